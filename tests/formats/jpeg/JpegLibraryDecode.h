#pragma once

// libjpeg's own decode of a datastream, driven plainly: a memory source, one row at a time, no
// bands and no fill of our own. For data that end early the reader promises whatever the
// library completes the image with, and this is that, from the library the reader links in the
// same process (djpeg's exit codes and warnings on such data are not ours to rely on).

#include "../JpegTestSupport.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace JpegTest {

namespace Detail {

struct LibraryErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline void jumpBack(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<LibraryErrors*>(cinfo->err)->jump, 1);
}

// Warnings (a premature end, corrupt data) say nothing the pixels do not.
inline void quiet(j_common_ptr) { }

// The library calls, in a frame that owns nothing to destroy: an error jumps back here.
inline bool libraryDecodeInto(jpeg_decompress_struct* d, LibraryErrors* errors, const QByteArray& jpeg,
                              unsigned denominator, Image* out)
{
    if (setjmp(errors->jump) != 0)
        return false;
    jpeg_mem_src(d, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(d, TRUE);
    d->scale_num = 1;
    d->scale_denom = denominator;
    jpeg_start_decompress(d);
    out->width = int(d->output_width);
    out->height = int(d->output_height);
    out->components = d->output_components;
    out->samples.assign(std::size_t(out->width) * std::size_t(out->height) * std::size_t(out->components), 0);
    while (d->output_scanline < d->output_height) {
        JSAMPROW row = out->samples.data() + std::size_t(d->output_scanline) * std::size_t(out->width) *
                                                 std::size_t(out->components);
        jpeg_read_scanlines(d, &row, 1);
    }
    return true;
}

} // namespace Detail

// The image libjpeg makes of the bytes at 1/denominator; empty when it refuses them.
inline Image libraryDecode(const QByteArray& jpeg, unsigned denominator = 1)
{
    jpeg_decompress_struct d{};
    Detail::LibraryErrors errors{};
    d.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &Detail::jumpBack;
    errors.manager.output_message = &Detail::quiet;
    jpeg_create_decompress(&d);
    Image out;
    if (!Detail::libraryDecodeInto(&d, &errors, jpeg, denominator, &out))
        out = Image{};
    jpeg_destroy_decompress(&d);
    return out;
}

} // namespace JpegTest

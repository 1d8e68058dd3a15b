// Baseline JPEG of DNG tiles and strips through the JPEG reader, against libjpeg's own decode
// of the same bytes (the test is its own reference caller of the library).

#include "RawTestSupport.h"

#include "formats/raw/codecs/LossyJpegCodecs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

using namespace RawTest;
namespace C = FF::Codecs;

namespace {

// Compresses a synthetic image in memory. A sample is 3 x its index in the row + 5 x the row +
// noise of 0 to 15, modulo 256, so the seed fixes the content and two seeds give two
// distinguishable strips.
Bytes encodeJpeg(unsigned int width, unsigned int height, int components, unsigned int seed)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set first. The quality comes
    // after, because the defaults install their own quantisation tables.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::mt19937 rng(seed);
    std::vector<unsigned char> row(std::size_t(width) * components);
    while (c.next_scanline < height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>((i * 3 + c.next_scanline * 5 + rng() % 16) & 0xFF);
        unsigned char* p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(mem, mem + size);
    // libjpeg allocated this buffer because jpeg_mem_dest got a null pointer, and destroying the
    // compressor does not release it. The pointer and size are final after jpeg_finish_compress,
    // so the copy sits between that call and this one.
    free(mem);
    return out;
}

std::vector<unsigned char> referenceDecode(const Bytes& data)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data.data(), data.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The output dimensions are settled by jpeg_start_decompress, so the buffer is sized after it.
    // Rows are packed without padding, which lets the tests address row r at r x width x
    // components.
    std::vector<unsigned char> out(std::size_t(d.output_width) * d.output_height * d.output_components);
    while (d.output_scanline < d.output_height) {
        unsigned char* p = out.data() + std::size_t(d.output_scanline) * d.output_width * d.output_components;
        jpeg_read_scanlines(&d, &p, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

} // namespace

TEST(LossyJpeg, tiles_decode_as_the_library_does_and_stop_at_the_count)
{
    for (int components : {1, 3}) {
        const Bytes tile = encodeJpeg(40, 24, components, unsigned(components));
        const std::vector<unsigned char> ref = referenceDecode(tile);
        // Two tiles one after the other: the reader moves to each.
        Bytes file = tile;
        file.insert(file.end(), tile.begin(), tile.end());
        ByteStream st(file, 0x4949);
        C::TileLossyJpegCodec codec(st.get());
        for (int k = 0; k < 2; ++k) {
            st->Seek(k * tile.size());
            // The 16 spare bytes hold 0xEE, so a write past the requested count shows up at
            // out[ref.size()].
            std::vector<unsigned char> out(ref.size() + 16, 0xEE);
            EXPECT_EQ(codec.DecodeRow(out.data(), int(ref.size())), int(ref.size()));
            EXPECT_TRUE(std::equal(ref.begin(), ref.end(), out.begin())) << components;
            EXPECT_EQ(out[ref.size()], 0xEE);
        }
        // A smaller count: whole scanlines that fit, nothing past it.
        st->Seek(0);
        const int line = 40 * components;
        std::vector<unsigned char> few(std::size_t(line) * 3 + 10 + 16, 0xEE);
        // With one component the request is 130 bytes: three lines of 40 fit and byte 120 keeps
        // its 0xEE, yet the call reports the 130 asked for, not the 120 written. With three
        // components it is 370 against 360.
        EXPECT_EQ(codec.DecodeRow(few.data(), line * 3 + 10), line * 3 + 10);
        EXPECT_TRUE(std::equal(ref.begin(), ref.begin() + line * 3, few.begin()));
        EXPECT_EQ(few[std::size_t(line) * 3], 0xEE);
        // 16-bit output is no form of this data.
        unsigned short wide[4];
        EXPECT_EQ(codec.DecodeRow(wide, 4), 0);
    }
    ByteStream junk(Bytes(100, 0x42));
    // Junk does not stop the tile codec from being constructed; the failure shows as a count of 0
    // from DecodeRow. The strip codec below throws from its constructor instead.
    C::TileLossyJpegCodec bad(junk.get());
    std::vector<unsigned char> out(64);
    EXPECT_EQ(bad.DecodeRow(out.data(), 64), 0);
}

TEST(LossyJpeg, strips_deliver_one_scanline_per_call_and_reopen_after_reset)
{
    const Bytes a = encodeJpeg(32, 8, 3, 5), b = encodeJpeg(32, 8, 3, 6);
    Bytes file = a;
    file.insert(file.end(), b.begin(), b.end());
    ByteStream st(file, 0x4949);
    C::StripLossyJpegCodec codec(st.get());
    for (const Bytes* strip : {&a, &b}) {
        if (strip == &b) {
            st->Seek(a.size());
            // The constructor opened the first strip; Reset opens the next one at the stream's
            // current position, so the Seek has to come before it.
            codec.Reset();
        }
        const std::vector<unsigned char> ref = referenceDecode(*strip);
        for (int row = 0; row < 8; ++row) {
            std::vector<unsigned char> out(96);
            ASSERT_EQ(codec.DecodeRow(out.data(), 96), 96);
            EXPECT_TRUE(std::equal(out.begin(), out.end(), ref.begin() + row * 96)) << row;
        }
        std::vector<unsigned char> extra(96);
        // Strip b follows directly in the file, but a ninth call must not run on into it without a
        // Reset.
        EXPECT_EQ(codec.DecodeRow(extra.data(), 96), 0); // past the strip's last scanline
    }
    ByteStream junk(Bytes(100, 0x42));
    // The exception is caught by hand so that its message can be checked: it must be there and
    // differ from the general text.
    try {
        C::StripLossyJpegCodec bad(junk.get());
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_FALSE(e.message.isEmpty());
        EXPECT_NE(e.message, QStringLiteral("Bad File Format"));
    }
}

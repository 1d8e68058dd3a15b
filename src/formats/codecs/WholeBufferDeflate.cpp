#include "formats/codecs/WholeBufferDeflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>

namespace Tavno::Document::FileFormat::Codecs {

std::vector<unsigned char> deflateWholeBuffer(const void* data, std::size_t size, int level)
{
    // zlib's levels 0 to 9 are libdeflate's; libdeflate goes further, zlib's default is 6.
    const int l = level < 0 ? 6 : std::min(level, 9);
    struct Compressor {
        libdeflate_compressor* c;
        ~Compressor()
        {
            if (c)
                libdeflate_free_compressor(c);
        }
    } compressor{libdeflate_alloc_compressor(l)};
    if (!compressor.c)
        throw std::bad_alloc();
    std::vector<unsigned char> out(libdeflate_zlib_compress_bound(compressor.c, size));
    const std::size_t written = libdeflate_zlib_compress(compressor.c, data, size, out.data(), out.size());
    if (written == 0)
        throw std::bad_alloc(); // cannot happen with the bound's room
    out.resize(written);
    return out;
}

} // namespace Tavno::Document::FileFormat::Codecs

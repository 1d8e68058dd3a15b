#include "formats/codecs/WholeBufferDeflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>

namespace Tavno::Document::FileFormat::Codecs {

namespace {

// zlib's levels 0 to 9 are libdeflate's: both scales run from stored blocks (0) through
// fastest (1) to slowest (9), with 6 as the default, and libdeflate at a level compresses at
// least as well as zlib at it. libdeflate's levels 10 to 12 are slower than anything zlib
// offers, so nothing maps there.
int libdeflateLevel(int level)
{
    return level < 0 ? 6 : std::min(level, 9);
}

// A compressor costs hundreds of kilobytes to set up: each thread keeps one per level.
struct Compressors {
    libdeflate_compressor* byLevel[10] = {};
    ~Compressors()
    {
        for (libdeflate_compressor* c : byLevel)
            if (c)
                libdeflate_free_compressor(c);
    }
    libdeflate_compressor* get(int level)
    {
        libdeflate_compressor*& c = byLevel[level];
        if (!c)
            c = libdeflate_alloc_compressor(level);
        if (!c)
            throw std::bad_alloc();
        return c;
    }
};

struct Decompressor {
    libdeflate_decompressor* d = nullptr;
    ~Decompressor()
    {
        if (d)
            libdeflate_free_decompressor(d);
    }
    libdeflate_decompressor* get()
    {
        if (!d)
            d = libdeflate_alloc_decompressor();
        if (!d)
            throw std::bad_alloc();
        return d;
    }
};

thread_local Compressors compressors;
thread_local Decompressor decompressor;

} // namespace

void deflateWholeBuffer(const void* data, std::size_t size, int level, std::vector<unsigned char>& out)
{
    libdeflate_compressor* c = compressors.get(libdeflateLevel(level));
    out.resize(libdeflate_zlib_compress_bound(c, size));
    const std::size_t written = libdeflate_zlib_compress(c, data, size, out.data(), out.size());
    if (written == 0)
        throw std::bad_alloc(); // cannot happen with the bound's room
    out.resize(written);
}

std::vector<unsigned char> deflateWholeBuffer(const void* data, std::size_t size, int level)
{
    std::vector<unsigned char> out;
    deflateWholeBuffer(data, size, level, out);
    return out;
}

bool inflateWholeBuffer(const void* in, std::size_t inSize, void* out, std::size_t outSize, bool raw,
                        std::size_t* consumed)
{
    libdeflate_decompressor* d = decompressor.get();
    std::size_t taken = 0;
    // No count of bytes out: anything but exactly outSize is refused.
    const libdeflate_result r = raw ? libdeflate_deflate_decompress_ex(d, in, inSize, out, outSize, &taken, nullptr)
                                    : libdeflate_zlib_decompress_ex(d, in, inSize, out, outSize, &taken, nullptr);
    if (r != LIBDEFLATE_SUCCESS)
        return false;
    if (consumed)
        *consumed = taken;
    return true;
}

} // namespace Tavno::Document::FileFormat::Codecs

#include "formats/codecs/WholeBufferDeflate.h"

#include "core/tasks/TaskScheduler.h"

#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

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

namespace {

[[noreturn]] void unexpectedStream()
{
    // libdeflate's own stream, walked here: cannot fail but by a fault in either.
    throw std::logic_error("deflate part not walked");
}

// Walks the blocks of a deflate stream (RFC 1951) without producing its output, to find where
// its last block begins and ends: each block's header and Huffman codes are read, every
// literal, length and distance code skipped with its extra bits.
class DeflateBlocks {
public:
    DeflateBlocks(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    void lastBlock(std::uint64_t& begin, std::uint64_t& end)
    {
        for (;;) {
            begin = pos_;
            const bool last = take(1) != 0;
            const unsigned type = take(2);
            if (type == 0) {
                pos_ = (pos_ + 7) & ~std::uint64_t(7);
                const unsigned length = take(16);
                if ((take(16) ^ 0xFFFFu) != length)
                    unexpectedStream();
                pos_ += std::uint64_t(length) * 8;
            } else if (type == 1) {
                unsigned char lengths[320];
                std::fill(lengths, lengths + 144, 8);
                std::fill(lengths + 144, lengths + 256, 9);
                std::fill(lengths + 256, lengths + 280, 7);
                std::fill(lengths + 280, lengths + 288, 8);
                std::fill(lengths + 288, lengths + 320, 5);
                literals_.build(lengths, 288);
                distances_.build(lengths + 288, 32);
                codes();
            } else if (type == 2) {
                dynamicTables();
                codes();
            } else {
                unexpectedStream();
            }
            if (pos_ > std::uint64_t(size_) * 8)
                unexpectedStream();
            if (last) {
                end = pos_;
                return;
            }
        }
    }

private:
    // A canonical Huffman code as a table of every 15-bit window (bits in stream order): the
    // symbol and its code length.
    struct Table {
        std::vector<std::uint32_t> entries = std::vector<std::uint32_t>(1u << 15);
        void build(const unsigned char* lengths, unsigned count)
        {
            unsigned perLength[16] = {};
            for (unsigned i = 0; i < count; ++i)
                ++perLength[lengths[i]];
            perLength[0] = 0;
            unsigned next[16] = {};
            for (unsigned l = 1, code = 0; l < 16; ++l) {
                code = (code + perLength[l - 1]) << 1;
                next[l] = code;
            }
            std::fill(entries.begin(), entries.end(), 0u);
            for (unsigned symbol = 0; symbol < count; ++symbol) {
                const unsigned l = lengths[symbol];
                if (l == 0)
                    continue;
                const unsigned code = next[l]++;
                unsigned reversed = 0;
                for (unsigned b = 0; b < l; ++b)
                    reversed |= ((code >> b) & 1u) << (l - 1 - b);
                for (unsigned i = reversed; i < (1u << 15); i += 1u << l)
                    entries[i] = (symbol << 4) | l;
            }
        }
    };

    unsigned peek15()
    {
        const std::size_t byte = std::size_t(pos_ / 8);
        if (byte + 4 <= size_) {
            // One load where four bytes remain: this walk runs over every compressed part.
            std::uint32_t w;
            std::memcpy(&w, data_ + byte, 4);
            return (qFromLittleEndian(w) >> (pos_ % 8)) & 0x7FFFu;
        }
        std::uint32_t w = 0;
        for (unsigned k = 0; k < 3; ++k)
            if (byte + k < size_)
                w |= std::uint32_t(data_[byte + k]) << (8 * k);
        return (w >> (pos_ % 8)) & 0x7FFFu;
    }
    unsigned take(unsigned n)
    {
        unsigned v = 0;
        for (unsigned i = 0; i < n; ++i, ++pos_) {
            const std::size_t byte = std::size_t(pos_ / 8);
            if (byte >= size_)
                unexpectedStream();
            v |= unsigned((data_[byte] >> (pos_ % 8)) & 1u) << i;
        }
        return v;
    }
    unsigned symbol(const Table& t)
    {
        const std::uint32_t e = t.entries[peek15()];
        if ((e & 15u) == 0)
            unexpectedStream();
        pos_ += e & 15u;
        return e >> 4;
    }

    void dynamicTables()
    {
        const unsigned literalCount = take(5) + 257, distanceCount = take(5) + 1, lengthCodes = take(4) + 4;
        static const unsigned char kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        unsigned char codeLengths[19] = {};
        for (unsigned i = 0; i < lengthCodes; ++i)
            codeLengths[kOrder[i]] = static_cast<unsigned char>(take(3));
        Table& lengthTable = literals_; // rebuilt below
        lengthTable.build(codeLengths, 19);
        unsigned char lengths[320] = {};
        for (unsigned i = 0; i < literalCount + distanceCount;) {
            const unsigned s = symbol(lengthTable);
            unsigned repeat = 1;
            unsigned char value = static_cast<unsigned char>(s);
            if (s == 16) {
                if (i == 0)
                    unexpectedStream();
                value = lengths[i - 1];
                repeat = 3 + take(2);
            } else if (s == 17) {
                value = 0;
                repeat = 3 + take(3);
            } else if (s == 18) {
                value = 0;
                repeat = 11 + take(7);
            } else if (s > 18) {
                unexpectedStream();
            }
            if (i + repeat > literalCount + distanceCount)
                unexpectedStream();
            std::fill(lengths + i, lengths + i + repeat, value);
            i += repeat;
        }
        literals_.build(lengths, literalCount);
        distances_.build(lengths + literalCount, distanceCount);
    }

    void codes()
    {
        static const unsigned char kLengthBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (;;) {
            const unsigned s = symbol(literals_);
            if (s < 256)
                continue;
            if (s == 256)
                return;
            if (s > 285)
                unexpectedStream();
            pos_ += kLengthBits[s - 257];
            const unsigned d = symbol(distances_);
            if (d > 29)
                unexpectedStream();
            pos_ += d < 4 ? 0 : (d - 2) / 2;
        }
    }

    const unsigned char* data_;
    std::size_t size_;
    std::uint64_t pos_ = 0;
    Table literals_, distances_;
};

// The part's deflate data as the beginning of a longer stream: its last block marked as not
// the last (bit 0 of the block's header), the bits after that block's end cleared and an empty
// stored block (three zero header bits, then the byte boundary, then the lengths 0 and 0xFFFF)
// after it, so the next part begins on a byte.
void joinable(std::vector<unsigned char>& packed)
{
    std::uint64_t begin = 0, end = 0;
    DeflateBlocks(packed.data(), packed.size()).lastBlock(begin, end);
    packed[std::size_t(begin / 8)] &= static_cast<unsigned char>(~(1u << (begin % 8)));
    const std::size_t bytes = std::size_t((end + 7) / 8);
    packed.resize(bytes);
    const int used = int(end % 8);
    if (used)
        packed[bytes - 1] &= static_cast<unsigned char>((1u << used) - 1);
    const int free = used ? 8 - used : 0;
    if (free < 3)
        packed.push_back(0);
    const unsigned char lengths[4] = {0x00, 0x00, 0xFF, 0xFF};
    packed.insert(packed.end(), lengths, lengths + 4);
}

} // namespace

std::vector<unsigned char> deflateWholeBufferInParts(const void* data, std::size_t size, int level)
{
    if (size <= kDeflatePart)
        return deflateWholeBuffer(data, size, level);
    const auto* in = static_cast<const unsigned char*>(data);
    return deflateInParts(size, level, [in](std::size_t begin, std::size_t, std::vector<unsigned char>&) {
        return in + begin;
    });
}

std::vector<unsigned char> deflateInParts(
    std::size_t size, int level,
    FunctionRef<const unsigned char*(std::size_t begin, std::size_t end, std::vector<unsigned char>& room)> part)
{
    if (size <= kDeflatePart) {
        std::vector<unsigned char> room;
        return deflateWholeBuffer(part(0, size, room), size, level);
    }
    const int l = libdeflateLevel(level);
    const std::int64_t parts = std::int64_t((size + kDeflatePart - 1) / kDeflatePart);
    std::vector<std::vector<unsigned char>> packed(static_cast<std::size_t>(parts));
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(parts));
    Tavno::Tasks::parallelFor(0, parts, 1, [&](std::int64_t first, std::int64_t last) {
        std::vector<unsigned char> room;
        for (std::int64_t i = first; i < last; ++i) {
            const std::size_t begin = std::size_t(i) * kDeflatePart;
            const std::size_t n = std::min(kDeflatePart, size - begin);
            const unsigned char* bytes = part(begin, begin + n, room);
            libdeflate_compressor* c = compressors.get(l);
            std::vector<unsigned char>& out = packed[std::size_t(i)];
            out.resize(libdeflate_deflate_compress_bound(c, n));
            const std::size_t written = libdeflate_deflate_compress(c, bytes, n, out.data(), out.size());
            if (written == 0)
                throw std::bad_alloc(); // cannot happen with the bound's room
            out.resize(written);
            if (i + 1 < parts)
                joinable(out);
            sums[std::size_t(i)] = std::uint32_t(libdeflate_adler32(1, bytes, n));
        }
    });
    // The zlib header libdeflate writes for the level (its level hint in the flags).
    const unsigned hint = l < 2 ? 0 : l < 6 ? 1 : l == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | (hint << 6);
    header += 31 - header % 31;
    std::size_t total = 6;
    for (const auto& p : packed)
        total += p.size();
    std::vector<unsigned char> out;
    out.reserve(total);
    out.push_back(static_cast<unsigned char>(header >> 8));
    out.push_back(static_cast<unsigned char>(header & 0xFF));
    uLong adler = sums[0];
    for (std::int64_t i = 0; i < parts; ++i) {
        out.insert(out.end(), packed[std::size_t(i)].begin(), packed[std::size_t(i)].end());
        std::vector<unsigned char>().swap(packed[std::size_t(i)]);
        if (i > 0)
            adler = adler32_combine(adler, sums[std::size_t(i)],
                                    z_off_t(std::min(kDeflatePart, size - std::size_t(i) * kDeflatePart)));
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>((adler >> shift) & 0xFF));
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

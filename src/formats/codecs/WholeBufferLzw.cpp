#include "formats/codecs/WholeBufferLzw.h"

#include <cstdint>
#include <cstring>

namespace Tavno::Document::FileFormat::Codecs {

namespace {

constexpr unsigned kClear = 256;
constexpr unsigned kEnd = 257;
constexpr unsigned kFirstFree = 258;
constexpr unsigned kCodes = 4096;
constexpr unsigned kMinWidth = 9;
constexpr unsigned kMaxWidth = 12;

// A code's string is the string of the code before it plus one byte, and both lie in the output
// one after the other: so every string made is a stretch of the output decoded so far, and a
// code is decoded by copying its stretch instead of walking a chain of prefixes.
struct Stretch {
    std::uint32_t offset;
    std::uint32_t length;
};

thread_local Stretch table[kCodes];

// Copies n bytes forward from from to to, where from < to: a string made by the code just
// read overlaps its own copy (to - from = n - 1), and a forward copy repeats its first byte as
// the encoder meant.
inline void copyForward(unsigned char* out, std::size_t to, std::size_t from, std::size_t n, std::size_t size)
{
    constexpr std::size_t kWord = 8;
    if (to - from >= kWord && to + n + kWord <= size) {
        if (n <= kWord) {
            std::memcpy(out + to, out + from, kWord);
            return;
        }
        // Whole words: each reads bytes written before it, and the last may write up to seven
        // bytes past the string, still inside the output and written over by what follows.
        for (std::size_t i = 0; i < n; i += kWord)
            std::memcpy(out + to + i, out + from + i, kWord);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        out[to + i] = out[from + i];
}

// Codes most significant bit first, taken from the stream four bytes at a time.
class Codes {
public:
    Codes(const unsigned char* in, std::size_t size) : in_(in), end_(in + size) {}

    // False when fewer than width bits are left.
    bool next(unsigned width, unsigned& code)
    {
        if (held_ < width) {
            if (end_ - in_ >= 4) {
                bits_ = (bits_ << 32) | (std::uint64_t(in_[0]) << 24) | (std::uint64_t(in_[1]) << 16) |
                        (std::uint64_t(in_[2]) << 8) | std::uint64_t(in_[3]);
                in_ += 4;
                held_ += 32;
            } else {
                while (held_ < width) {
                    if (in_ == end_)
                        return false;
                    bits_ = (bits_ << 8) | *in_++;
                    held_ += 8;
                }
            }
        }
        held_ -= width;
        code = unsigned(bits_ >> held_) & ((1u << width) - 1);
        return true;
    }

private:
    const unsigned char* in_;
    const unsigned char* end_;
    std::uint64_t bits_ = 0; // never more than 43 bits in use
    unsigned held_ = 0;
};

} // namespace

bool lzwDecodeWholeBuffer(const void* inData, std::size_t inSize, void* outData, std::size_t outSize)
{
    const auto* in = static_cast<const unsigned char*>(inData);
    auto* out = static_cast<unsigned char*>(outData);
    // libtiff takes such a start for the bit order of files older than TIFF 5.0. The strings'
    // places are kept in 32 bits.
    if ((inSize >= 2 && in[0] == 0 && (in[1] & 1) != 0) || outSize > 0xffffffffu)
        return false;
    Stretch* const t = table;
    Codes codes(in, inSize);
    unsigned width = kMinWidth;
    unsigned free = kFirstFree;
    unsigned code = 0;
    // Encoders begin with a clear code; a stream that does not is left to libtiff.
    if (!codes.next(width, code) || code != kClear)
        return false;
    std::size_t at = 0;
    std::size_t previous = 0; // the length of the string decoded last, which ends at `at`
    for (;;) {
        if (code != kClear) {
            if (code == kEnd)
                return at == outSize;
            // A code not yet in the table (libtiff finds no string there), or a table full
            // without a clear code: libtiff answers for those.
            if (code > free || free >= kCodes)
                return false;
            // The new string: the last one and the first byte of this one, which follows it.
            t[free] = {std::uint32_t(at - previous), std::uint32_t(previous + 1)};
            ++free;
            if (free == (1u << width) - 1 && width < kMaxWidth)
                ++width;
            if (code < 256) {
                if (at == outSize)
                    return false;
                out[at++] = std::uint8_t(code);
                previous = 1;
            } else {
                const Stretch string = t[code];
                if (string.length > outSize - at)
                    return false;
                copyForward(out, at, string.offset, string.length, outSize);
                at += string.length;
                previous = string.length;
            }
        } else {
            width = kMinWidth;
            free = kFirstFree;
            do {
                if (!codes.next(width, code))
                    return false;
            } while (code == kClear);
            if (code == kEnd)
                return at == outSize;
            if (code > 255 || at == outSize)
                return false;
            out[at++] = std::uint8_t(code);
            previous = 1;
        }
        if (!codes.next(width, code))
            return false;
    }
}

} // namespace Tavno::Document::FileFormat::Codecs

#include "formats/jpeg/JpegSymbolCounts.h"

#include "formats/FileFormatError.h"

#include <cstddef>

namespace Tavno::Document::FileFormat {

namespace {

// Zig-zag position k -> natural position (the order in which the AC coefficients are coded).
constexpr unsigned char kNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                        12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                        35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                        58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Bits of the magnitude; 8-bit samples give at most 11 (DC differences 12): more is no block
// the library codes.
inline int category(int v)
{
    unsigned int a = unsigned(v < 0 ? -v : v);
    int n = 0;
    while (a) {
        ++n;
        a >>= 1;
    }
    if (n > 15)
        ThrowFormatError("Write error!");
    return n;
}

} // namespace

void JpegSymbolCounts::addDifference(int difference)
{
    ++dc[category(difference)];
}

void JpegSymbolCounts::addBlocks(const short* blocks, unsigned int count)
{
    for (unsigned int b = 0; b < count; ++b) {
        const short* block = blocks + 64 * std::size_t(b);
        if (b > 0)
            addDifference(int(block[0]) - int(block[-64]));
        int run = 0;
        for (int k = 1; k < 64; ++k) {
            const int v = block[kNatural[k]];
            if (v == 0) {
                ++run;
                continue;
            }
            for (; run > 15; run -= 16)
                ++ac[0xF0];
            ++ac[(run << 4) + category(v)];
            run = 0;
        }
        if (run > 0)
            ++ac[0];
    }
}

void JpegSymbolCounts::add(const JpegSymbolCounts& other)
{
    for (int i = 0; i < 257; ++i) {
        dc[i] += other.dc[i];
        ac[i] += other.ac[i];
    }
}

} // namespace Tavno::Document::FileFormat

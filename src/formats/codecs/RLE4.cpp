#include "formats/codecs/RLE4.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/codecs/RleRowTail.h"

#include <algorithm>
#include <cstring>

namespace Tavno::Document::FileFormat::Codecs {

namespace {

// Pixel x of the row: high nibble for even x (the low one is cleared), low nibble for odd x.
inline void putNibble(unsigned char* row, long long x, unsigned v)
{
    unsigned char& b = row[x >> 1];
    if (x & 1)
        b = (unsigned char)((b & 0xF0u) | (v & 0x0Fu));
    else
        b = (unsigned char)((v & 0x0Fu) << 4);
}

// Zero pixels [x, x + k).
inline void zeroNibbles(unsigned char* row, long long x, long long k)
{
    const long long end = x + k;
    if (x < end && (x & 1))
        putNibble(row, x++, 0);
    const long long whole = (end - x) / 2;
    std::memset(row + (x >> 1), 0, std::size_t(whole));
    x += whole * 2;
    if (x < end)
        putNibble(row, x, 0);
}

} // namespace

RLE4::RLE4(BaseReadWrite* stream) : BaseCodec(stream)
{ }

RLE4::~RLE4() = default;

int RLE4::DecodeRow(unsigned char* row, int count)
{
    const long long n = count;
    const long long pixels = 2 * n;
    long long x = 0;
    // A row cut short by the end of the bitmap or of the data hands back its whole bytes; its
    // other pixels are 0, as every other reader has them (a started byte keeps its pixel in
    // the high nibble, where it belongs).
    auto shortRow = [&]() {
        zeroNibbles(row, x, pixels - x);
        return int(x / 2);
    };
    if (pending_ > 0 && n > 0) {
        const long long k = std::min(pixels, pending_);
        zeroNibbles(row, 0, k);
        x = k;
        pending_ -= k;
    }
    if (x >= pixels)
        return count;
    ByteWindow bytes(stream, window_, std::size_t(n) + std::size_t(n) / 64 + 8);
    unsigned char c, v, e, dx, dy;
    while (x < pixels) {
        if (!bytes.get(c))
            return shortRow();
        if (c != 0) {
            if (!bytes.get(v))
                return shortRow();
            const long long k = std::min<long long>(c, pixels - x);
            for (long long i = 0; i < k; ++i)
                putNibble(row, x + i, (i & 1) ? (v & 0x0Fu) : (v >> 4));
            x += k;
            if (x == pixels)
                TakeEndOfLine(bytes);
            continue;
        }
        if (!bytes.get(e))
            return shortRow();
        if (e == 0) {
            zeroNibbles(row, x, pixels - x);
            return count;
        }
        if (e == 1)
            return shortRow();
        if (e == 2) {
            if (!bytes.get(dx) || !bytes.get(dy))
                return shortRow();
            const long long skip = (long long)dy * pixels + dx;
            const long long k = std::min(skip, pixels - x);
            zeroNibbles(row, x, k);
            x += k;
            pending_ = skip - k;
            continue;
        }
        // An absolute run of e pixels in ((e + 3) / 4) * 2 bytes.
        const long long k = std::min<long long>(e, pixels - x);
        const long long taken = (k + 1) / 2;
        for (long long b = 0; b < taken; ++b) {
            if (!bytes.get(v))
                return shortRow();
            putNibble(row, x, v >> 4);
            ++x;
            if (2 * b + 1 < k) {
                putNibble(row, x, v & 0x0Fu);
                ++x;
            }
        }
        for (long long drop = ((long long)e + 3) / 4 * 2 - taken; drop > 0; --drop)
            if (!bytes.get(v))
                return shortRow();
        if (x == pixels)
            TakeEndOfLine(bytes);
    }
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

#include "formats/raw/codecs/SamsungCodec.h"

#include "formats/FileFormatError.h"
#include "formats/raw/codecs/RawBits.h"

#include <algorithm>

namespace Tavno::Document::FileFormat::Codecs {

namespace {

unsigned short held(const std::vector<unsigned short>& row, std::size_t col)
{
    return col < row.size() ? row[col] : 0;
}

long long signExtend(unsigned int v, int len)
{
    if (len == 0)
        return 0;
    return (v >> (len - 1)) & 1u ? (long long)v - (1LL << len) : (long long)v;
}

} // namespace

SamsungCodec::SamsungCodec(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }

SamsungCodec::~SamsungCodec() = default;

int SamsungCodec::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    const std::size_t n = std::size_t(count);
    current.assign(n, 0);
    bits.Clear();
    int len[4];
    std::fill(len, len + 4, rowCounter < 2 ? 7 : 4);
    try {
        for (std::size_t col = 0; col < n; col += 16) {
            const bool dir = bits.Bits(feed, 1) != 0;
            unsigned int op[4];
            for (unsigned int& o : op)
                o = bits.Bits(feed, 2);
            for (int c = 0; c < 4; ++c) {
                if (op[c] == 1)
                    ++len[c];
                else if (op[c] == 2)
                    --len[c];
                else if (op[c] == 3)
                    len[c] = int(bits.Bits(feed, 4));
                if (len[c] < 0 || len[c] > 32)
                    return 0;
            }
            // Even positions first, then odd.
            for (std::size_t parity = 0; parity < 2; ++parity) {
                for (std::size_t j = parity; j < 16; j += 2) {
                    const int l = len[2 * parity + (j < 8 ? 0 : 1)];
                    const long long value = signExtend(bits.Bits(feed, l), l);
                    const std::size_t pos = col + j;
                    int pred;
                    if (dir)
                        pred = parity == 0 ? held(previous, pos) : held(twoUp, pos);
                    else
                        pred = col == 0 ? 128 : current[col - 2 + parity];
                    if (pos < n)
                        current[pos] = static_cast<unsigned short>((long long)pred + value);
                }
            }
        }
    } catch (const FileFormatError&) {
        return 0;
    }
    std::copy(current.begin(), current.end(), out);
    std::swap(twoUp, previous);
    std::swap(previous, current);
    ++rowCounter;
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

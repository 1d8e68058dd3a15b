#include "formats/raw/codecs/SamsungCodec5.h"

#include "formats/FileFormatError.h"
#include "formats/io/BaseReadWrite.h"

#include <algorithm>

namespace Tavno::Document::FileFormat::Codecs {

namespace {

int heldAt(const std::vector<unsigned short>& row, long long col)
{
    return col >= 0 && (unsigned long long)col < row.size() ? row[std::size_t(col)] : 0;
}

} // namespace

SamsungCodec5::SamsungCodec5(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }

SamsungCodec5::~SamsungCodec5() = default;

void SamsungCodec5::Reset()
{
    FeedScope scope(feed);
    bits.Clear();
    try {
        for (int i = 0; i < 9; ++i)
            feed.Next();
        option = feed.Next();
        feed.NextWord();
        initial = feed.NextWord();
        feed.NextWord();
        broken = false;
    } catch (const FileFormatError&) {
        // The strip has no header: its rows cannot be decoded.
        broken = true;
    }
}

int SamsungCodec5::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0 || broken)
        return 0;
    static const int kOffsetA[7] = {-4, -2, -2, 0, 0, 2, 4};
    static const int kOffsetB[7] = {-4, -2, 0, 0, 2, 2, 4};
    const std::size_t n = std::size_t(count);
    unsigned long long end;
    const unsigned long long start = stream->Position();
    {
        FeedScope scope(feed);
        bits.Clear();
        current.assign(n, 0);
        const unsigned int odd = rowCounter & 1u;
        int lent[3][2];
        for (auto& l : lent)
            l[0] = l[1] = rowCounter < 2 ? 7 : 4;
        int len[4] = {lent[0][0], lent[0][0], lent[0][0], lent[0][0]};
        int mag = 0;
        int pmode = 7;
        try {
            for (std::size_t tab = 0; tab + 15 < n; tab += 16) {
                if (!(option & 4u) && tab % 64 == 0) {
                    const unsigned int i = bits.Bits(feed, 2);
                    // At most 2 per 64 columns outside a reset: no overflow in a row.
                    if (i == 3)
                        mag = int(bits.Bits(feed, 12));
                    else
                        mag += i == 1 ? -2 : i == 2 ? 2 : 0;
                }
                if (option & 2u)
                    pmode = 7 - 4 * int(bits.Bits(feed, 1));
                else if (!bits.Bits(feed, 1))
                    pmode = int(bits.Bits(feed, 3));
                if ((option & 1u) || !bits.Bits(feed, 1)) {
                    unsigned int v[4];
                    for (unsigned int& x : v)
                        x = bits.Bits(feed, 2);
                    for (unsigned int c = 0; c < 4; ++c) {
                        const unsigned int k = (odd * 2 + (c & 1u)) % 3;
                        len[c] = v[c] < 3 ? lent[k][0] + (v[c] == 1 ? 1 : v[c] == 2 ? -1 : 0) : int(bits.Bits(feed, 4));
                        lent[k][0] = lent[k][1];
                        lent[k][1] = len[c];
                    }
                }
                for (int l : len)
                    if (l < 0 || l > 32)
                        return 0;
                for (unsigned int c = 0; c < 16; ++c) {
                    const long long col = (long long)tab + ((((c & 7u) << 1) ^ (c >> 3) ^ odd));
                    int pred;
                    if (pmode == 7 || rowCounter < 2) {
                        pred = tab ? current[tab - 2 + std::size_t(col & 1)] : int(initial);
                    } else {
                        const bool above = (unsigned(col) & 1u) == odd;
                        const std::vector<unsigned short>& ref = above ? previous : twoUp;
                        const long long shift = above ? (odd ? -1 : 1) : 0;
                        const int a = heldAt(ref, col + shift + kOffsetA[pmode]);
                        const int b = heldAt(ref, col + shift + kOffsetB[pmode]);
                        pred = (a + b + 1) >> 1;
                    }
                    const int l = len[c >> 2];
                    long long diff = bits.Bits(feed, l);
                    if (l > 0 && ((diff >> (l - 1)) & 1))
                        diff -= 1LL << l;
                    diff = diff * (2LL * mag + 1) + mag;
                    current[std::size_t(col)] = static_cast<unsigned short>((long long)pred + diff);
                }
            }
        } catch (const FileFormatError&) {
            return 0;
        }
        end = feed.Position();
    }
    std::copy(current.begin(), current.end(), out);
    std::swap(twoUp, previous);
    std::swap(previous, current);
    ++rowCounter;
    // The next row starts 16-byte aligned relative to this row's start.
    stream->Skip((long long)((start - end) & 15u));
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

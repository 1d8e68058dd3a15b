#include "formats/raw/codecs/OlympusHuffmanCodec.h"

#include "formats/FileFormatError.h"

#include <algorithm>
#include <cstdlib>

namespace Tavno::Document::FileFormat::Codecs {

namespace {
// Walked with inverted bits: the symbol counts the 0 bits before the first 1, up to 12.
const unsigned char kCounts[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0};
const unsigned char kSymbols[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
} // namespace

OlympusHuffmanCodec::OlympusHuffmanCodec(BaseReadWrite* stream, unsigned int width)
    : BaseCodec(stream), feed(stream), tree(HuffmanNode::BuildTree(kCounts, kSymbols)), twoUp(width, 0),
      oneUp(width, 0)
{ }

OlympusHuffmanCodec::~OlympusHuffmanCodec() = default;

int OlympusHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0 || twoUp.empty())
        return 0;
    const int k = int(std::min<std::size_t>(std::size_t(count), twoUp.size()));
    FeedScope scope(feed);
    int carry[2][3] = {{0, 0, 0}, {0, 0, 0}};
    const HuffmanNode* root = tree.get();
    int col = 0;
    try {
        for (; col < k; ++col) {
            int* c = carry[col & 1];
            const int i = c[2] < 3 ? 2 : 0;
            int nbits = 2 + i;
            while ((unsigned(c[0]) & 0xFFFFu) >> (nbits + i))
                ++nbits;
            const unsigned int b = bits.Bits(feed, 3);
            const int low = int(b & 3u);
            const int sign = (b & 4u) ? -1 : 0;
            int high = int(WalkTree<true>(root, bits, feed));
            if (high == 12)
                high = int(bits.Bits(feed, 16 - nbits) >> 1);
            c[0] = (high << nbits) | int(bits.Bits(feed, nbits));
            const int diff = (c[0] ^ sign) + c[1];
            c[1] = (diff * 3 + c[1]) >> 5;
            c[2] = c[0] > 16 ? 0 : c[2] + 1;
            int pred;
            if (col < 2) {
                pred = twoUp[std::size_t(col)];
            } else {
                const int w = out[col - 2];
                const int n = twoUp[std::size_t(col)];
                const int nw = twoUp[std::size_t(col - 2)];
                if ((w < nw && nw < n) || (n < nw && nw < w)) {
                    if (std::abs(w - nw) > 32 || std::abs(n - nw) > 32)
                        pred = w + n - nw;
                    else
                        pred = (w + n) >> 1;
                } else {
                    pred = std::abs(w - nw) > std::abs(n - nw) ? w : n;
                }
            }
            out[col] = static_cast<unsigned short>(pred + (diff * 4 | low));
            if (col >= 2)
                twoUp[std::size_t(col - 2)] = out[col - 2];
        }
    } catch (const FileFormatError&) {
        return col;
    }
    for (int j = std::max(0, k - 2); j < k; ++j)
        twoUp[std::size_t(j)] = out[j];
    std::swap(twoUp, oneUp);
    return k;
}

} // namespace Tavno::Document::FileFormat::Codecs

#include "formats/raw/codecs/SonyHuffmanCodec.h"

#include "formats/FileFormatError.h"
#include "formats/io/BaseReadWrite.h"

#include <algorithm>
#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

HuffmanNode* SonyHuffmanCodec::MakeTree()
{
    static const unsigned char kCounts[16] = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0};
    static const unsigned char kSymbols[18] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    return HuffmanNode::BuildTree(kCounts, kSymbols);
}

SonyHuffmanCodec::SonyHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream), feed(stream), tree(MakeTree())
{ }

SonyHuffmanCodec::~SonyHuffmanCodec() = default;

int SonyHuffmanCodec::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    const HuffmanNode* root = tree.get();
    int done = 0;
    try {
        int col = 0;
        while (col < count) {
            const unsigned int s = WalkTree<true>(root, bits, feed);
            sum += unsigned(ReadDifference(bits, feed, s));
            row[col] = static_cast<unsigned short>(sum);
            ++done;
            col += 2;
            if (col == count)
                col = 1;
        }
    } catch (const FileFormatError&) {
        return done;
    }
    return count;
}

Sony8Bit::Sony8Bit(BaseReadWrite* stream, const std::vector<unsigned short>& points) : BaseCodec(stream), feed(stream)
{
    if (points.size() > 5) {
        curve.push_back(0);
        long long a = 0;
        for (int s = 0; s < 5; ++s) {
            const int steps = int(points[std::size_t(s) + 1]) - int(points[std::size_t(s)]);
            for (int j = 1; j <= steps; ++j)
                curve.push_back(static_cast<unsigned short>(a + (long long)j * (1LL << s)));
            if (steps > 0)
                a += (long long)steps * (1LL << s);
        }
    } else {
        curve.resize(4096);
        for (unsigned int i = 0; i < 4096; ++i)
            curve[i] = static_cast<unsigned short>(i);
    }
}

Sony8Bit::~Sony8Bit() = default;

unsigned int Sony8Bit::getBits(int n)
{
    unsigned int v = 0;
    for (int i = 0; i < n; ++i) {
        if (index > 7) {
            buffer = feed.Next();
            index = 0;
        }
        v |= ((buffer >> index++) & 1u) << i;
    }
    return v;
}

int Sony8Bit::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    const int last = std::min(int(curve.size()) - 1, 4095);
    int stored = 0;
    try {
        // Signed on purpose: a row shorter than 31 samples holds no block.
        for (int col = 0; col < count - 30; col += (col & 1) ? 31 : 1) {
            const int max = int(getBits(11));
            const int min = int(getBits(11));
            const int imax = int(getBits(4));
            const int imin = int(getBits(4));
            int sh = 0;
            while (sh < 4 && (128 << sh) <= max - min)
                ++sh;
            for (int i = 0; i < 16; ++i) {
                int index;
                if (i == imax)
                    index = 2 * max;
                else if (i == imin)
                    index = 2 * min;
                else
                    index = ((int(getBits(7)) << sh) + min) * 2;
                index = std::clamp(index, 0, std::max(last, 0));
                row[col + 2 * i] = static_cast<unsigned short>(curve.empty() ? 0 : curve[std::size_t(index)] >> 1);
                ++stored;
            }
        }
    } catch (const FileFormatError&) {
        return stored;
    }
    return count;
}

FujiCodec::FujiCodec(BaseReadWrite* stream) : BaseCodec(stream)
{ }

FujiCodec::~FujiCodec() = default;

int FujiCodec::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    const long long first = stream->ReadBuffer(row, (long long)count);
    if (first < count)
        return int(first < 0 ? 0 : first);
    std::vector<unsigned short> second(static_cast<std::size_t>(count));
    const long long got = stream->ReadBuffer(second.data(), (long long)count);
    const long long m = got < 0 ? 0 : got;
    for (long long i = 0; i < m; ++i)
        row[i] = static_cast<unsigned short>(row[i] + second[std::size_t(i)]);
    return int(m);
}

} // namespace Tavno::Document::FileFormat::Codecs

#include "formats/raw/codecs/SamsungHuffmanCodec.h"

#include "formats/FileFormatError.h"

#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

HuffmanNode* SamsungHuffmanCodec::MakeTree()
{
    // (length, left-aligned code) per symbol 0 to 13.
    static const std::vector<unsigned short> kCodes = {
        6, 0xD000, 5, 0xD800, 4, 0xF000, 4, 0xC000, 3, 0x0000, 2, 0x8000, 2, 0x4000,
        3, 0x2000, 4, 0xE000, 7, 0xD400, 8, 0xD600, 9, 0xD700, 10, 0xD780, 10, 0xD7C0,
    };
    return HuffmanNode::BuildTree(kCodes);
}

SamsungHuffmanCodec::SamsungHuffmanCodec(BaseReadWrite* stream) : BaseCodec(stream), feed(stream), tree(MakeTree())
{ }

SamsungHuffmanCodec::~SamsungHuffmanCodec() = default;

int SamsungHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    const HuffmanNode* root = tree.get();
    unsigned short* pair = vertical[rowCounter % 2];
    unsigned short horizontal[2] = {0, 0};
    int col = 0;
    try {
        for (; col < count; ++col) {
            const int diff = ReadDifference(bits, feed, WalkTree<false, true>(root, bits, feed));
            if (col < 2) {
                pair[col] = static_cast<unsigned short>(pair[col] + diff);
                horizontal[col] = pair[col];
            } else {
                horizontal[col & 1] = static_cast<unsigned short>(horizontal[col & 1] + diff);
            }
            out[col] = horizontal[col & 1];
        }
    } catch (const FileFormatError&) {
        return col;
    }
    ++rowCounter;
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

#include "formats/raw/codecs/NikonHuffmanCodec.h"

#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat::Codecs {

namespace {

// 16 counts, then the symbols in code order; a symbol's low nibble is the difference
// length, its high nibble a shift.
const unsigned char kTrees[6][32] = {
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12, 0},
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0x39, 0x5a, 0x38, 0x27, 0x16, 5, 4, 3, 2, 1, 0, 11, 12, 12},
    {0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 11, 12},
    {0, 1, 4, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 5, 6, 4, 7, 8, 3, 9, 2, 1, 0, 10, 11, 12, 13, 14},
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 8, 0x5c, 0x4b, 0x3a, 0x29, 7, 6, 5, 4, 3, 2, 1, 0, 13, 14},
    {0, 1, 4, 2, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 7, 6, 8, 5, 9, 4, 10, 3, 11, 12, 2, 0, 1, 13, 14},
};

} // namespace

HuffmanNode* NikonHuffmanCodec::MakeTree(unsigned int number)
{
    if (number > 5)
        return nullptr;
    return HuffmanNode::BuildTree(kTrees[number], kTrees[number] + 16);
}

NikonHuffmanCodec::NikonHuffmanCodec(BaseReadWrite* stream, unsigned int treeNo, unsigned int splitRow,
                                     const unsigned short* predictors, const std::vector<unsigned short>& curveIn)
    : BaseCodec(stream), feed(stream), tree(MakeTree(treeNo)), treeNumber(treeNo), splitRow(splitRow), curve(curveIn)
{
    if (curve.empty() || !predictors) {
        if (curve.empty()) {
            curve.resize(1000);
            for (unsigned int i = 0; i < 1000; ++i)
                curve[i] = static_cast<unsigned short>(4 * i);
        }
        vertical[0][0] = vertical[0][1] = vertical[1][0] = vertical[1][1] = 500;
    } else {
        vertical[0][0] = predictors[0];
        vertical[0][1] = predictors[1];
        vertical[1][0] = predictors[2];
        vertical[1][1] = predictors[3];
    }
    lastIndex = int(curve.size()) - 1;
}

NikonHuffmanCodec::~NikonHuffmanCodec() = default;

int NikonHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    if (splitRow != 0 && rowCounter == splitRow && !split) {
        tree.reset(MakeTree(treeNumber + 1));
        split = true;
    }
    ++rowCounter;
    const unsigned int p = rowCounter % 2;
    unsigned short horizontal[2] = {0, 0};
    const HuffmanNode* root = tree.get();
    int col = 0;
    try {
        for (; col < count; ++col) {
            const unsigned int symbol = WalkTree(root, bits, feed);
            const int len = int(symbol & 15u);
            const int shl = int(symbol >> 4);
            int diff = 0;
            if (len > 0) {
                // A shift above the length never comes from the fixed trees; read no bits then.
                const int extra = len > shl ? len - shl : 0;
                const int raw = len == shl ? 1 : int(2 * bits.Bits(feed, extra) + 1);
                diff = (raw << shl) >> 1;
                if (((diff >> (len - 1)) & 1) == 0)
                    diff -= (1 << len) - (shl == 0 ? 1 : 0);
            }
            if (col < 2) {
                vertical[p][col] = static_cast<unsigned short>(vertical[p][col] + diff);
                horizontal[col] = vertical[p][col];
            } else {
                horizontal[col & 1] = static_cast<unsigned short>(horizontal[col & 1] + diff);
            }
            int index = static_cast<short>(horizontal[col & 1]);
            if (index < 0)
                index = 0;
            else if (index > lastIndex)
                index = lastIndex;
            out[col] = curve[std::size_t(index)];
        }
    } catch (const FileFormatError&) {
        return col;
    }
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

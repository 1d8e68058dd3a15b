#include "formats/raw/codecs/PentaxHuffmanCodec.h"

#include "formats/FileFormatError.h"

#include <algorithm>
#include <utility>

namespace Tavno::Document::FileFormat::Codecs {

PentaxHuffmanCodec::PentaxHuffmanCodec(BaseReadWrite* stream, const std::vector<unsigned char>& table)
    : BaseCodec(stream), feed(stream)
{
    if (table.size() < 2)
        return;
    const std::size_t m = (table[1] + 12u) % 16u;
    if (table.size() < 14 + 3 * m)
        return;
    unsigned char counts[16] = {};
    std::vector<std::pair<unsigned int, unsigned char>> codes;
    for (std::size_t i = 0; i < m; ++i) {
        const unsigned int length = table[14 + 2 * m + i];
        if (length < 1 || length > 16)
            return;
        ++counts[length - 1];
        codes.emplace_back(unsigned(table[14 + 2 * i]) << 8 | table[15 + 2 * i], static_cast<unsigned char>(i));
    }
    // Sorted by code value, the codes' positions are the symbols in code order.
    std::stable_sort(codes.begin(), codes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    unsigned char symbols[16] = {};
    for (std::size_t i = 0; i < codes.size(); ++i)
        symbols[i] = codes[i].second;
    tree.reset(HuffmanNode::BuildTree(counts, symbols));
    usable = true;
}

PentaxHuffmanCodec::~PentaxHuffmanCodec() = default;

int PentaxHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0 || !usable)
        return 0;
    FeedScope scope(feed);
    const HuffmanNode* root = tree.get();
    unsigned short* pair = vertical[rowCounter % 2];
    unsigned short horizontal[2] = {0, 0};
    int col = 0;
    try {
        for (; col < count; ++col) {
            const int diff = ReadDifference(bits, feed, WalkTree(root, bits, feed));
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

#include "formats/raw/codecs/HuffmanNode.h"

#include <map>
#include <utility>

namespace Tavno::Document::FileFormat {

HuffmanNode::~HuffmanNode()
{
    delete child[0];
    delete child[1];
}

HuffmanNode* HuffmanNode::AddNode(HuffmanNode*& slot, unsigned int depth, unsigned short value)
{
    if (!slot)
        slot = new HuffmanNode;
    else if (!slot->child[0])
        return nullptr; // a leaf already: no room here or below

    if (depth == 0) {
        slot->value = value;
        return slot;
    }
    if (HuffmanNode* leaf = AddNode(slot->child[0], depth - 1, value))
        return leaf;
    return AddNode(slot->child[1], depth - 1, value);
}

HuffmanNode* HuffmanNode::BuildTree(const unsigned char* counts, const unsigned char* values)
{
    HuffmanNode* root = nullptr;
    unsigned int s = 0;
    for (unsigned int k = 0; k < 16; ++k) {
        for (unsigned int i = 0; i < counts[k]; ++i) {
            if (!AddNode(root, k + 1, values[s + i])) {
                delete root;
                return nullptr;
            }
        }
        s += counts[k];
    }
    return root;
}

namespace {

template <class T>
HuffmanNode* buildFromCodes(const std::vector<T>& codes)
{
    constexpr unsigned int kBits = sizeof(T) * 8;
    // Code -> (length, pair index); a later pair of the same code wins.
    std::map<unsigned int, std::pair<unsigned int, unsigned int>> byCode;
    for (std::size_t k = 0; k + 1 < codes.size(); k += 2)
        byCode[codes[k + 1]] = {unsigned(codes[k]) & 0xFFu, unsigned(k / 2)};
    HuffmanNode* root = new HuffmanNode;
    for (const auto& [code, entry] : byCode) {
        HuffmanNode* node = root;
        for (unsigned int b = 0; b < entry.first; ++b) {
            // Bits past the code's width read as 0.
            const unsigned int bit = b < kBits ? (code >> (kBits - 1 - b)) & 1u : 0u;
            if (!node->child[bit])
                node->child[bit] = new HuffmanNode;
            node = node->child[bit];
        }
        node->value = static_cast<unsigned short>(entry.second & 0xFFu);
    }
    return root;
}

} // namespace

HuffmanNode* HuffmanNode::BuildTree(const std::vector<unsigned short>& codes)
{
    return buildFromCodes(codes);
}

HuffmanNode* HuffmanNode::BuildTree(const std::vector<unsigned char>& codes)
{
    return buildFromCodes(codes);
}

} // namespace Tavno::Document::FileFormat

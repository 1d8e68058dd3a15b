#pragma once

#include <vector>

namespace Tavno::Document::FileFormat {

// One node of a two-branch decoding tree. A node owns its children: destroying it destroys the
// whole subtree. Trees built from code counts give every inner node a 0-branch, so there a
// node without one is a leaf; trees built from explicit codes may have inner nodes with only
// a 1-branch, and their users take a node as a leaf only when it has neither branch.
class HuffmanNode {
public:
    HuffmanNode() = default;
    ~HuffmanNode();
    HuffmanNode(const HuffmanNode&) = delete;
    HuffmanNode& operator=(const HuffmanNode&) = delete;

    // The canonical tree of 16 code counts (count k = codes of length k + 1) and the symbols in
    // code order, as a JPEG DHT table lays them out; null when the counts do not fit into 16
    // bits of code or are all 0. The symbols must hold as many entries as the counts add up to.
    static HuffmanNode* BuildTree(const unsigned char* counts, const unsigned char* values);
    // Explicit (length, code) pairs, pair k at 2k and 2k + 1, codes left-aligned in 16 bits
    // (or 8 bits): the leaf of a code holds its pair's index k. A later pair with the same code
    // replaces an earlier one. Never null.
    static HuffmanNode* BuildTree(const std::vector<unsigned short>& codes);
    static HuffmanNode* BuildTree(const std::vector<unsigned char>& codes);
    // Places a leaf of the value at the depth below the slot, leftmost first; the leaf, or null
    // when there is no room (leaves already fill every place of that depth).
    static HuffmanNode* AddNode(HuffmanNode*& slot, unsigned int depth, unsigned short value);

    unsigned short value = 0;
    HuffmanNode* child[2] = {nullptr, nullptr};
};

} // namespace Tavno::Document::FileFormat

// The decoding tree from code counts and from explicit codes, and the symbol walk over the bit
// readers of the decoders, checked against the JPEG canonical code assignment.

#include "RawTestSupport.h"

#include "formats/raw/codecs/HuffmanNode.h"
#include "formats/raw/codecs/RawBits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace RawTest;
using FF::HuffmanNode;
namespace C = FF::Codecs;

namespace {

// The leaf a code's bits reach, or null when the path leaves the tree.
const HuffmanNode* follow(const HuffmanNode* root, const std::string& bits)
{
    // Takes one branch per character, child[1] for '1' and child[0] otherwise. An empty string
    // gives the root itself.
    const HuffmanNode* n = root;
    for (char b : bits) {
        // Checked before each step only, so the result of the last step may be null and callers
        // have to expect that.
        if (!n)
            return nullptr;
        n = n->child[b == '1'];
    }
    return n;
}

bool isLeaf(const HuffmanNode* n)
{
    return n && !n->child[0] && !n->child[1];
}

} // namespace

TEST(HuffmanTree, canonical_counts_give_the_jpeg_codes)
{
    // Entry i is the number of codes of length i + 1: none of one bit, one of two, five of three,
    // one each of four to nine and two of ten, 14 in all. Symbols are handed out in that order.
    // After 00 the next code is (0 + 1) << 1, written 010.
    const unsigned char counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0};
    const unsigned char symbols[14] = {5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12, 0};
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(counts, symbols));
    ASSERT_TRUE(root);
    const struct {
        const char* code;
        unsigned short symbol;
    } cases[] = {{"00", 5},         {"010", 4},         {"011", 3},          {"100", 6},         {"101", 2},
                 {"110", 7},        {"1110", 1},        {"11110", 0},        {"111110", 8},      {"1111110", 9},
                 {"11111110", 11},  {"111111110", 10},  {"1111111110", 12},  {"1111111111", 0}};
    for (const auto& c : cases) {
        const HuffmanNode* leaf = follow(root.get(), c.code);
        ASSERT_TRUE(isLeaf(leaf)) << c.code;
        EXPECT_EQ(leaf->value, c.symbol) << c.code;
    }
    // Every other table too: random lengths, codes from the standard assignment.
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        const HuffTable t = HuffTable::Random(17, rng);
        std::unique_ptr<HuffmanNode> r(HuffmanNode::BuildTree(t.counts, t.symbols.data()));
        ASSERT_TRUE(r);
        for (const auto& [symbol, code] : t.code) {
            std::string bits;
            // The pair holds the code and its length, and the bits are written from the highest
            // down: code 5 of length 3 becomes "101".
            for (int i = code.second - 1; i >= 0; --i)
                bits += (code.first >> i) & 1u ? '1' : '0';
            const HuffmanNode* leaf = follow(r.get(), bits);
            ASSERT_TRUE(leaf && !leaf->child[0]) << bits;
            EXPECT_EQ(leaf->value, symbol);
        }
    }
}

TEST(HuffmanTree, counts_that_do_not_fit_or_are_empty_give_no_tree)
{
    // The array is longer than the largest number of codes claimed below, so reading a symbol for
    // each claimed code stays inside it.
    const unsigned char symbols[64] = {1, 2, 3, 4};
    // Two codes of length 1 use up both "0" and "1", which leaves no place for the code of length
    // 2.
    const unsigned char overfull[16] = {2, 1};
    const unsigned char empty[16] = {};
    unsigned char tooMany[16] = {};
    // Length 2 has only four codes, 00 to 11.
    tooMany[1] = 5; // five codes of length 2
    EXPECT_EQ(HuffmanNode::BuildTree(overfull, symbols), nullptr);
    EXPECT_EQ(HuffmanNode::BuildTree(empty, symbols), nullptr);
    EXPECT_EQ(HuffmanNode::BuildTree(tooMany, symbols), nullptr);
}

TEST(HuffmanTree, add_node_places_leftmost_and_refuses_below_a_leaf)
{
    HuffmanNode* root = nullptr;
    ASSERT_TRUE(HuffmanNode::AddNode(root, 1, 7));
    // Ownership is taken only after the first call, since AddNode creates the root through the
    // reference. Later calls add below the same root.
    std::unique_ptr<HuffmanNode> owner(root);
    EXPECT_EQ(root->child[0]->value, 7);
    // "0" is a leaf already, so the leftmost free place of length 2 is "10", and the next one
    // "11".
    ASSERT_TRUE(HuffmanNode::AddNode(root, 2, 8));
    EXPECT_EQ(root->child[1]->child[0]->value, 8);
    ASSERT_TRUE(HuffmanNode::AddNode(root, 2, 9));
    EXPECT_EQ(root->child[1]->child[1]->value, 9);
    // Both halves now end in leaves, so no place of length 3 is left and the answer is null.
    EXPECT_EQ(HuffmanNode::AddNode(root, 3, 1), nullptr);
}

TEST(HuffmanTree, explicit_codes_hold_the_pair_index_and_the_later_pair_wins)
{
    // Pairs of length and code, the code's bits starting at the top of the 16-bit word: 0x8000
    // with length 2 is "10", 0x2000 with length 3 is "001". A leaf's value is the index of its
    // pair, not a symbol.
    const std::vector<unsigned short> codes = {2, 0x8000, 3, 0x2000, 2, 0x8000, 1, 0x0000};
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(codes));
    ASSERT_TRUE(root);
    EXPECT_EQ(follow(root.get(), "10")->value, 2); // pair 2 replaced pair 0
    // "0" (pair 3) is a leaf and "001" sits below it: the tree keeps both paths.
    EXPECT_EQ(follow(root.get(), "0")->value, 3);
    EXPECT_EQ(follow(root.get(), "001")->value, 1);
    // With byte elements the code starts at the top of 8 bits instead: 0xA0 is 10100000, of which
    // three bits give "101".
    const std::vector<unsigned char> small = {3, 0xA0, 1, 0x00};
    std::unique_ptr<HuffmanNode> r8(HuffmanNode::BuildTree(small));
    EXPECT_EQ(follow(r8.get(), "101")->value, 0);
    EXPECT_EQ(follow(r8.get(), "0")->value, 1);
}

TEST(HuffmanTree, walk_of_a_missing_branch_gives_zero_with_its_bits_used)
{
    // Codes 0 -> 5 and 10 -> 6; "11" leads nowhere.
    const unsigned char counts[16] = {1, 1};
    const unsigned char symbols[2] = {5, 6};
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(counts, symbols));
    ByteStream s({0xB0}); // 1 0 | 1 1 | 0 | 000
    C::ByteFeed feed(s.get());
    C::PlainBitReader bits;
    EXPECT_EQ(C::WalkTree(root.get(), bits, feed), 6u);
    // Both bits of "11" are taken although no leaf is reached, and the 0 returned looks the same
    // as a real symbol 0.
    EXPECT_EQ(C::WalkTree(root.get(), bits, feed), 0u);
    EXPECT_EQ(C::WalkTree(root.get(), bits, feed), 5u);
    // The index names the next bit of the byte, counted down from 7: 7 - 5 = 2.
    EXPECT_EQ(bits.index, 2); // five bits taken
    // No tree: 0 without a bit.
    EXPECT_EQ(C::WalkTree(nullptr, bits, feed), 0u);
    EXPECT_EQ(bits.index, 2);
}

TEST(HuffmanTree, inverted_walk_counts_zeros_and_stops_at_twelve)
{
    // One code for each length from 1 to 11 and two of length 12. The plain codes are thus 0, 10,
    // 110 and so on, where the symbol is the number of leading ones; twelve ones need no closing
    // 0.
    const unsigned char counts[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    const unsigned char symbols[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(counts, symbols));
    // 001 | 000000000000 | 1
    ByteStream s({0x20, 0x01});
    C::ByteFeed feed(s.get());
    C::PlainBitReader bits;
    // Read inverted, 001 becomes 110, the code of symbol 2.
    EXPECT_EQ(C::WalkTree<true>(root.get(), bits, feed), 2u);
    EXPECT_EQ(C::WalkTree<true>(root.get(), bits, feed), 12u);
    // Fifteen bits used: the 1 after the twelve zeros is still there.
    EXPECT_EQ(bits.Bit(feed), 1u);
}

TEST(HuffmanTree, leaf_of_explicit_codes_needs_both_branches_absent)
{
    // "1" -> 0 and "01" -> 1: the node "0" has only a 1-branch and is no leaf.
    const std::vector<unsigned short> codes = {1, 0x8000, 2, 0x4000};
    std::unique_ptr<HuffmanNode> root(HuffmanNode::BuildTree(codes));
    ByteStream s({0x40});
    C::ByteFeed feed(s.get());
    C::PlainBitReader bits;
    // The first bit leads to node "0", which lacks a 0-branch; a leaf test on that branch alone
    // would stop there after one bit. The extra parentheses keep the macro from splitting at the
    // template's comma.
    EXPECT_EQ((C::WalkTree<false, true>(root.get(), bits, feed)), 1u);
    EXPECT_EQ(bits.index, 5);
}

TEST(BitReaders, jpeg_reader_drops_the_byte_after_ff_and_plain_reader_does_not)
{
    // One FF is followed by 00 and one by 37. The JPEG reader drops both followers, so six bytes
    // yield four.
    const Bytes data = {0xFF, 0x00, 0x12, 0xFF, 0x37, 0x80};
    {
        ByteStream s(data);
        C::ByteFeed feed(s.get());
        C::JpegBitReader bits;
        EXPECT_EQ(bits.Bits(feed, 8), 0xFFu);
        EXPECT_EQ(bits.Bits(feed, 8), 0x12u);
        EXPECT_EQ(bits.Bits(feed, 8), 0xFFu); // FF 37: the 37 is dropped
        EXPECT_EQ(bits.Bits(feed, 8), 0x80u);
        // All six bytes are used up, and running out of data is an error here, not a zero bit.
        EXPECT_THROW(bits.Bit(feed), FF::FileFormatError);
    }
    {
        ByteStream s(data);
        C::ByteFeed feed(s.get());
        C::PlainBitReader bits;
        std::vector<unsigned int> got;
        for (int i = 0; i < 6; ++i)
            got.push_back(bits.Bits(feed, 8));
        EXPECT_EQ(got, (std::vector<unsigned int>{0xFF, 0x00, 0x12, 0xFF, 0x37, 0x80}));
    }
}

TEST(BitReaders, zero_bits_read_nothing_and_a_row_goes_on_inside_a_byte)
{
    ByteStream s({0xA5, 0x0F});
    C::ByteFeed feed(s.get());
    C::PlainBitReader bits;
    EXPECT_EQ(bits.Bits(feed, 0), 0u);
    // A request for zero bits must not even make the feed read ahead.
    EXPECT_EQ(s->Position(), 0u);
    EXPECT_EQ(bits.Bits(feed, 3), 0x5u);
    // Release returns the feed's unread bytes to the stream, but the five bits left of 0xA5 stay
    // in the bit reader and start the next value.
    feed.Release();
    // Only the first byte was taken.
    EXPECT_EQ(s->Position(), 1u);
    EXPECT_EQ(bits.Bits(feed, 9), 0x050u); // 00101 then 0000
    EXPECT_EQ(bits.Bits(feed, 4), 0xFu);
}

TEST(BitReaders, feed_hands_back_the_bytes_it_read_ahead)
{
    Bytes data(100000);
    // As 7 is odd, the bytes take all 256 values before they repeat, so a position wrong by one
    // shows at once.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    ByteStream s(data);
    C::ByteFeed feed(s.get());
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(feed.Next(), data[std::size_t(i)]);
    // Counts the bytes handed out, not those the feed has already fetched.
    EXPECT_EQ(feed.Position(), 20000u);
    feed.Release();
    EXPECT_EQ(s->Position(), 20000u);
    // This byte is taken from the stream behind the feed's back. The feed must go on at 20001,
    // which shows that it keeps no old bytes after Release.
    EXPECT_EQ(s->GetChar(), data[20000]);
    EXPECT_EQ(feed.Next(), data[20001]);
}

#pragma once

// The bit readers and the tree walk shared by the raw-data decoders. Each reader takes a byte
// only when it needs a bit that it does not hold, so a row that ends inside a byte leaves the
// rest of that byte to the next row, and the end of the data shows exactly where the bit
// stream runs out.

#include "formats/FileFormatError.h"
#include "formats/raw/codecs/ByteFeed.h"
#include "formats/raw/codecs/HuffmanNode.h"

namespace Tavno::Document::FileFormat::Codecs {

// Thrown inside a decoder for data it cannot go on with. A format error like the end of the
// data ("Read error!"), so DecodeRow turns both into a short row with one handler, and any
// other exception (memory running out, a fault of the program) goes on to the reader.
struct DamagedData : FileFormatError {
    DamagedData() : FileFormatError(FormatText("Damaged file!")) { }
};

// Most significant bit first, one byte at a time. With Stuffed (JPEG entropy data) the byte
// after every 0xFF is read and dropped, whatever it is.
template <bool Stuffed>
struct MsbBitReader {
    unsigned char buffer = 0;
    int index = -1;

    void Clear() { index = -1; }

    unsigned int Bit(ByteFeed& feed)
    {
        if (index < 0)
            load(feed);
        return (buffer >> index--) & 1u;
    }

    // n from 0 to 32; the first bit is the most significant.
    unsigned int Bits(ByteFeed& feed, int n)
    {
        unsigned int v = 0;
        while (n > 0) {
            if (index < 0)
                load(feed);
            const int take = n < index + 1 ? n : index + 1;
            const unsigned int part = (unsigned(buffer) >> (index + 1 - take)) & ((1u << take) - 1u);
            v = (v << take) | part;
            index -= take;
            n -= take;
        }
        return v;
    }

private:
    void load(ByteFeed& feed)
    {
        buffer = feed.Next();
        if (Stuffed && buffer == 0xFF)
            feed.Next();
        index = 7;
    }
};

using JpegBitReader = MsbBitReader<true>;
using PlainBitReader = MsbBitReader<false>;

// One symbol: the tree walked bit by bit from the root. An absent tree gives 0 and reads
// nothing; a missing branch gives 0 with its bits consumed. Inverted walks take child[1] for
// a 0 bit. BothAbsent: a leaf is a node without either branch (trees of explicit codes);
// otherwise a node without a 0-branch.
template <bool Inverted = false, bool BothAbsent = false, class Reader>
inline unsigned int WalkTree(const HuffmanNode* root, Reader& reader, ByteFeed& feed)
{
    if (!root)
        return 0;
    const HuffmanNode* node = root;
    while (BothAbsent ? (node->child[0] || node->child[1]) : node->child[0] != nullptr) {
        unsigned int bit = reader.Bit(feed);
        if (Inverted)
            bit ^= 1u;
        node = node->child[bit];
        if (!node)
            return 0;
    }
    return node->value & 0xFFu;
}

// The difference of category s (JPEG): s bits t, negative when their top bit is 0. A category
// above 16 cannot come from sound data.
template <class Reader>
inline int ReadDifference(Reader& reader, ByteFeed& feed, unsigned int s)
{
    if (s == 0)
        return 0;
    if (s > 16)
        throw DamagedData();
    const int t = int(reader.Bits(feed, int(s)));
    return (t >> (s - 1)) & 1 ? t : t - (1 << s) + 1;
}

} // namespace Tavno::Document::FileFormat::Codecs

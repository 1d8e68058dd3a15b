#include "formats/raw/codecs/LosslessJpegFrame.h"

namespace Tavno::Document::FileFormat::Codecs {

namespace {

void skip(ByteFeed& feed, unsigned int n)
{
    while (n--)
        feed.Next();
}

} // namespace

void LosslessJpegFrame::Clear()
{
    tables.clear();
    bits.Clear();
}

bool LosslessJpegFrame::ReadHeader(ByteFeed& feed, unsigned short* restartInterval)
{
    bits.Clear();
    width = height = components = rowLength = 0;
    if (feed.NextBig(2) != 0xFFD8)
        return false;
    bool frame = false;
    for (;;) {
        const unsigned int marker = feed.NextBig(2);
        if ((marker >> 8) != 0xFF)
            return false;
        const unsigned int length = feed.NextBig(2);
        if (length < 2)
            return false;
        const unsigned int payload = length - 2;
        if (marker == 0xFFC4) {
            // One table of 1 to 64 symbols per segment.
            if (length < 20 || length > 83)
                return false;
            feed.Next(); // class and identifier play no part
            unsigned char counts[16];
            unsigned int total = 0;
            for (unsigned char& c : counts) {
                c = feed.Next();
                total += c;
            }
            const unsigned int symbolCount = length - 19;
            unsigned char symbols[64] = {};
            for (unsigned int i = 0; i < symbolCount; ++i)
                symbols[i] = feed.Next();
            if (total > symbolCount)
                return false;
            tables.emplace_back(HuffmanNode::BuildTree(counts, symbols));
        } else if (marker == 0xFFC3) {
            if (payload < 8)
                return false;
            const unsigned int p = feed.Next();
            height = feed.NextBig(2);
            width = feed.NextBig(2);
            const unsigned int count = feed.Next();
            feed.Next(); // first component's identifier
            const unsigned int sampling = feed.Next();
            extraLuma = ((sampling >> 4) * sampling + 3) % 4;
            components = count + extraLuma;
            precision = p;
            // 8 of the payload's bytes are read: the rest follows.
            skip(feed, payload - 8);
            if (width == 0 || count == 0 || components > kMaxPositions)
                return false;
            frame = true;
        } else if (marker == 0xFFDA) {
            std::vector<unsigned char> body(payload);
            for (unsigned char& b : body)
                b = feed.Next();
            if (!frame || payload < 1)
                return false;
            const unsigned int ns = body[0];
            if (payload < 2 * ns + 4)
                return false;
            predictor = body[2 * ns + 1];
            const unsigned int al = body[2 * ns + 3] & 15u;
            if (precision <= al || precision - al > 16)
                return false;
            precision -= al;
            break;
        } else if (marker == 0xFFDD && restartInterval && payload >= 2) {
            *restartInterval = static_cast<unsigned short>(feed.NextBig(2));
            skip(feed, payload - 2);
        } else {
            skip(feed, payload);
        }
    }
    if (!tables.empty()) {
        while (tables.size() < kMaxPositions)
            tables.push_back(tables.back());
        if (extraLuma) {
            // Luma positions use the first table, chroma the second.
            for (unsigned int i = 2; i < kMaxPositions; ++i)
                tables[i] = tables[1];
            for (unsigned int i = 1; i <= extraLuma; ++i)
                tables[i] = tables[0];
        }
    }
    rowLength = components * width;
    rows.assign(2 * std::size_t(rowLength), 0);
    return true;
}

const unsigned short* LosslessJpegFrame::DecodeRow(ByteFeed& feed, unsigned int row, bool restart, bool category16Bits)
{
    if (restart)
        for (unsigned int& start : rowStarts)
            start = 1u << (precision - 1);
    unsigned short* cur = rows.data() + (row & 1u) * std::size_t(rowLength);
    const unsigned short* prev = rows.data() + ((row & 1u) ^ 1u) * std::size_t(rowLength);
    const unsigned int comps = components;
    const HuffmanNode* trees[kMaxPositions];
    for (unsigned int c = 0; c < kMaxPositions; ++c)
        trees[c] = table(c);
    std::size_t i = 0;
    for (unsigned int x = 0; x < width; ++x) {
        for (unsigned int c = 0; c < comps; ++c, ++i) {
            const unsigned int s = WalkTree(trees[c], bits, feed);
            const int diff = s == 16 && !category16Bits ? -32768 : ReadDifference(bits, feed, s);
            unsigned int a;
            if (extraLuma && c <= extraLuma && !(x == 0 && c == 0)) {
                a = lastLuma;
            } else if (x > 0) {
                a = cur[i - comps];
            } else {
                a = rowStarts[c];
                rowStarts[c] += unsigned(diff);
            }
            if (row > 0 && x > 0) {
                const int ra = int(a);
                const int rb = prev[i];
                const int rc = prev[i - comps];
                switch (predictor) {
                case 1: break;
                case 2: a = unsigned(rb); break;
                case 3: a = unsigned(rc); break;
                case 4: a = unsigned(ra + rb - rc); break;
                case 5: a = unsigned(ra + ((rb - rc) >> 1)); break;
                case 6: a = unsigned(rb + ((ra - rc) >> 1)); break;
                case 7: a = unsigned((ra + rb) >> 1); break;
                default: a = 0; break;
                }
            }
            const unsigned short sample = static_cast<unsigned short>(a + unsigned(diff));
            cur[i] = sample;
            if (c <= extraLuma)
                lastLuma = sample;
        }
    }
    return cur;
}

} // namespace Tavno::Document::FileFormat::Codecs

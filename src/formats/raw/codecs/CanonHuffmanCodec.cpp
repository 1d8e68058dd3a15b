#include "formats/raw/codecs/CanonHuffmanCodec.h"

#include "formats/FileFormatError.h"

#include <algorithm>

namespace Tavno::Document::FileFormat::Codecs {

CanonHuffmanCodec::CanonHuffmanCodec(BaseReadWrite* stream, const std::vector<unsigned char>& dht,
                                     unsigned int initialPredictor, unsigned int width, unsigned int components,
                                     unsigned int extraLuma)
    : BaseCodec(stream), feed(stream), extraLuma(extraLuma), width(width), components(components)
{
    std::size_t at = 0;
    while (at < dht.size()) {
        if (dht.size() - at < 17) {
            usable = false;
            break;
        }
        const unsigned char* counts = dht.data() + at + 1;
        std::size_t total = 0;
        for (int k = 0; k < 16; ++k)
            total += counts[k];
        if (dht.size() - at - 17 < total) {
            usable = false;
            break;
        }
        tables.emplace_back(HuffmanNode::BuildTree(counts, dht.data() + at + 17));
        at += 17 + total;
    }
    if (width == 0 || components == 0 || components > kMaxPositions)
        usable = false;
    for (unsigned int c = 0; c < kMaxPositions; ++c) {
        tableChoice[c] = c <= extraLuma ? 0 : 1;
        rowStarts[c] = initialPredictor;
    }
    if (usable) {
        row.assign(std::size_t(width) * components, 0);
        readPosition = row.size();
    }
}

CanonHuffmanCodec::~CanonHuffmanCodec() = default;

void CanonHuffmanCodec::readScanline()
{
    const HuffmanNode* trees[kMaxPositions];
    for (unsigned int c = 0; c < kMaxPositions; ++c)
        trees[c] = tableChoice[c] < tables.size() ? tables[tableChoice[c]].get() : nullptr;
    std::size_t i = 0;
    for (unsigned int x = 0; x < width; ++x) {
        for (unsigned int c = 0; c < components; ++c, ++i) {
            const unsigned int s = WalkTree(trees[c], bits, feed);
            const int diff = ReadDifference(bits, feed, s);
            if (extraLuma && c <= extraLuma && !(x == 0 && c == 0)) {
                lastValues[c] = unsigned(diff) + lastLuma;
            } else if (x > 0) {
                lastValues[c] += unsigned(diff);
            } else {
                rowStarts[c] += unsigned(diff);
                lastValues[c] = rowStarts[c];
            }
            row[i] = static_cast<unsigned short>(lastValues[c]);
            if (c <= extraLuma)
                lastLuma = lastValues[c];
        }
    }
    readPosition = 0;
}

void CanonHuffmanCodec::ReadScanline()
{
    if (!usable)
        return;
    FeedScope scope(feed);
    readScanline();
}

int CanonHuffmanCodec::DecodeRow(unsigned short* out, int count)
{
    if (count <= 0 || !usable)
        return 0;
    FeedScope scope(feed);
    std::size_t done = 0;
    const std::size_t n = std::size_t(count);
    while (done < n) {
        if (readPosition >= row.size()) {
            try {
                readScanline();
            } catch (const FileFormatError&) {
                return int(done);
            }
        }
        const std::size_t take = std::min(row.size() - readPosition, n - done);
        std::copy(row.begin() + std::ptrdiff_t(readPosition), row.begin() + std::ptrdiff_t(readPosition + take),
                  out + done);
        readPosition += take;
        done += take;
    }
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

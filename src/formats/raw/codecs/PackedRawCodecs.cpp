#include "formats/raw/codecs/PackedRawCodecs.h"

#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat::Codecs {

namespace {

// Runs sample(k) for k = 0 .. count - 1 inside the feed's scope; the samples completed
// when the data ends.
template <class F>
int eachSample(ByteFeed& feed, int count, F sample)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    int k = 0;
    try {
        for (; k < count; ++k)
            sample(k);
    } catch (const FileFormatError&) {
        return k;
    }
    return count;
}

} // namespace

Raw12Bit::Raw12Bit(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }
Raw12Bit::~Raw12Bit() = default;

int Raw12Bit::DecodeRow(unsigned short* row, int count)
{
    return eachSample(feed, count, [&](int k) {
        if (!pending) {
            const unsigned int b0 = feed.Next();
            const unsigned int b1 = feed.Next();
            saved = static_cast<unsigned char>(b1);
            pending = 1;
            row[k] = static_cast<unsigned short>(b0 * 16 + (b1 >> 4));
        } else {
            const unsigned int b2 = feed.Next();
            pending = 0;
            row[k] = static_cast<unsigned short>((saved & 15u) * 256 + b2);
        }
    });
}

Raw12BitR::Raw12BitR(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }
Raw12BitR::~Raw12BitR() = default;

int Raw12BitR::DecodeRow(unsigned short* row, int count)
{
    return eachSample(feed, count, [&](int k) {
        const unsigned int b = feed.Next();
        if (!pending) {
            const unsigned int b1 = feed.Next();
            saved = static_cast<unsigned char>(b1);
            pending = 1;
            row[k] = static_cast<unsigned short>(b + (b1 & 15u) * 256);
        } else {
            pending = 0;
            row[k] = static_cast<unsigned short>((saved >> 4) + b * 16);
        }
    });
}

PackedRaw::PackedRaw(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }
PackedRaw::~PackedRaw() = default;

unsigned char PackedRaw::getByte()
{
    unsigned char b = feed.Next();
    if (++byteCounter % 16 == 0) {
        b = feed.Next();
        ++byteCounter;
    }
    return b;
}

int PackedRaw::DecodeRow(unsigned short* row, int count)
{
    return eachSample(feed, count, [&](int k) {
        const unsigned int b = getByte();
        if (!pending) {
            const unsigned int b1 = getByte();
            saved = static_cast<unsigned char>(b1);
            pending = 1;
            row[k] = static_cast<unsigned short>(b + (b1 & 15u) * 256);
        } else {
            pending = 0;
            row[k] = static_cast<unsigned short>((saved >> 4) + b * 16);
        }
    });
}

Packed12Bit::Packed12Bit(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }
Packed12Bit::~Packed12Bit() = default;

int Packed12Bit::DecodeRow(unsigned short* row, int n)
{
    return eachSample(feed, n, [&](int k) {
        if (count >= 12) {
            count -= 12;
            row[k] = static_cast<unsigned short>(buffer & 0xFFFu);
            buffer >>= 12;
        } else {
            const int b = count;
            const unsigned int v = feed.NextLong();
            row[k] = static_cast<unsigned short>((buffer + (v << b)) & 0xFFFu);
            buffer = v >> (12 - b);
            count = b - 12 + 32;
        }
    });
}

Packed12BitR::Packed12BitR(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }
Packed12BitR::~Packed12BitR() = default;

int Packed12BitR::DecodeRow(unsigned short* row, int n)
{
    return eachSample(feed, n, [&](int k) {
        if (count >= 12) {
            count -= 12;
            row[k] = static_cast<unsigned short>((buffer >> count) & 0xFFFu);
        } else {
            const int b = count;
            const unsigned int high = buffer << (12 - b);
            const unsigned int v = feed.NextLong();
            buffer = v;
            count = b - 12 + 32;
            row[k] = static_cast<unsigned short>(((v >> count) + high) & 0xFFFu);
        }
    });
}

Dng8Bit::Dng8Bit(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }
Dng8Bit::~Dng8Bit() = default;

template <class T>
int Dng8Bit::decode(T* row, int count)
{
    return eachSample(feed, count, [&](int k) { row[k] = feed.Next(); });
}

int Dng8Bit::DecodeRow(unsigned char* row, int count)
{
    return decode(row, count);
}

int Dng8Bit::DecodeRow(unsigned short* row, int count)
{
    return decode(row, count);
}

Dng10Bit::Dng10Bit(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }
Dng10Bit::~Dng10Bit() = default;

int Dng10Bit::DecodeRow(unsigned short* row, int count)
{
    return eachSample(feed, count, [&](int k) { row[k] = static_cast<unsigned short>(bits.Bits(feed, 10)); });
}

DngPackedBits::DngPackedBits(BaseReadWrite* stream, int width) : BaseCodec(stream), feed(stream), width(width)
{ }
DngPackedBits::~DngPackedBits() = default;

int DngPackedBits::DecodeRow(unsigned short* row, int count)
{
    return eachSample(feed, count, [&](int k) { row[k] = static_cast<unsigned short>(bits.Bits(feed, width)); });
}

} // namespace Tavno::Document::FileFormat::Codecs

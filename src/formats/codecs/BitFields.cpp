#include "formats/codecs/BitFields.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat::Codecs {

namespace {

int highestBit(std::uint32_t v)
{
    int b = -1;
    while (v) {
        v >>= 1;
        ++b;
    }
    return b;
}

int bitCount(std::uint32_t v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

} // namespace

BitFieldsBase::BitFieldsBase(BaseReadWrite* stream, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                             std::uint32_t alpha)
    : BaseCodec(stream)
{
    Setup(red, green, blue, alpha);
}

BitFieldsBase::BitFieldsBase(BaseReadWrite* stream) : BaseCodec(stream)
{
    const std::uint32_t red = stream->ReadLong();
    const std::uint32_t green = stream->ReadLong();
    const std::uint32_t blue = stream->ReadLong();
    const std::uint32_t alpha = stream->ReadLong();
    Setup(red, green, blue, alpha);
}

void BitFieldsBase::Setup(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    const std::uint32_t m[4] = {red, green, blue, alpha};
    for (int c = 0; c < 4; ++c) {
        masks_[c] = m[c];
        shifts_[c] = m[c] ? highestBit(m[c]) - 7 : 0;
        bits_[c] = bitCount(m[c]);
    }
}

unsigned BitFieldsBase::Channel(std::uint32_t pixel, int c) const
{
    const std::uint32_t masked = pixel & masks_[c];
    const int s = shifts_[c];
    unsigned v = s >= 0 ? unsigned(masked >> s) : unsigned(masked << -s);
    v &= 0xFFu;
    const int b = bits_[c];
    for (int k = b; k < 8; k += b)
        v |= v >> k;
    return v;
}

void BitFieldsBase::Expand(std::uint32_t pixel, unsigned char* out) const
{
    out[0] = masks_[2] ? (unsigned char)Channel(pixel, 2) : 0;
    out[1] = masks_[1] ? (unsigned char)Channel(pixel, 1) : 0;
    out[2] = masks_[0] ? (unsigned char)Channel(pixel, 0) : 0;
    out[3] = masks_[3] ? (unsigned char)Channel(pixel, 3) : 255;
}

BitFields16::BitFields16(BaseReadWrite* stream, unsigned short red, unsigned short green, unsigned short blue,
                         unsigned short alpha)
    : BitFieldsBase(stream, red, green, blue, alpha)
{ }

BitFields16::BitFields16(BaseReadWrite* stream) : BitFieldsBase(stream)
{ }

BitFields16::~BitFields16() = default;

int BitFields16::DecodeRow(unsigned char* row, int count)
{
    const long long pixels = count > 0 ? count / 4 : 0;
    stored_.resize(std::size_t(pixels));
    const long long got = stream->ReadBuffer(stored_.data(), pixels);
    for (long long i = 0; i < got; ++i)
        Expand(stored_[std::size_t(i)], row + 4 * i);
    if (got < pixels)
        ThrowFormatError("Read error!");
    return count;
}

BitFields32::BitFields32(BaseReadWrite* stream) : BitFieldsBase(stream)
{ }

BitFields32::BitFields32(BaseReadWrite* stream, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                         std::uint32_t alpha)
    : BitFieldsBase(stream, red, green, blue, alpha)
{ }

BitFields32::~BitFields32() = default;

int BitFields32::DecodeRow(unsigned char* row, int count)
{
    const long long pixels = count > 0 ? count / 4 : 0;
    stored_.resize(std::size_t(pixels));
    const long long got = stream->ReadBuffer(stored_.data(), pixels);
    for (long long i = 0; i < got; ++i)
        Expand(stored_[std::size_t(i)], row + 4 * i);
    if (got < pixels)
        ThrowFormatError("Read error!");
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

#include "formats/codecs/ZipPredCodec.h"

#include <cstring>

namespace Tavno::Document::FileFormat::Codecs {

ZipPredCodec::ZipPredCodec(BaseReadWrite* stream) : ZipCodec(stream)
{ }

ZipPredCodec::~ZipPredCodec() = default;

long long ZipPredCodec::EncodeRow(const unsigned char* row, int count)
{
    if (count <= 0)
        return deflateBytes(nullptr, 0);
    scratch8.resize(std::size_t(count));
    std::uint8_t previous = 0;
    for (int i = 0; i < count; ++i) {
        scratch8[std::size_t(i)] = std::uint8_t(row[i] - previous);
        previous = row[i];
    }
    return deflateBytes(scratch8.data(), count);
}

int ZipPredCodec::DecodeRow(unsigned char* row, int count)
{
    const long long got = inflateBytes(row, count);
    if (got >= 2 && count > 1)
        for (long long i = 1; i < got; ++i)
            row[i] = std::uint8_t(row[i] + row[i - 1]);
    return int(got);
}

long long ZipPredCodec::EncodeRow(const unsigned short* row, int count)
{
    if (count <= 0)
        return deflateBytes(nullptr, 0);
    diff16_.resize(std::size_t(count));
    std::uint16_t previous = 0;
    for (int i = 0; i < count; ++i) {
        diff16_[std::size_t(i)] = std::uint16_t(row[i] - previous);
        previous = row[i];
    }
    return deflateWords(diff16_.data(), count);
}

int ZipPredCodec::DecodeRow(unsigned short* row, int count)
{
    const long long got = inflateWords(row, count);
    if (got >= 2 && count > 1)
        for (long long i = 1; i < got; ++i)
            row[i] = std::uint16_t(row[i] + row[i - 1]);
    return int(got);
}

long long ZipPredCodec::EncodeRow(const float* row, int count)
{
    if (count <= 0)
        return deflateBytes(nullptr, 0);
    const std::size_t n = std::size_t(count);
    scratch8.resize(4 * n);
    // Plane p holds byte 3 - p of every sample's bit pattern.
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, row + i, 4);
        for (std::size_t p = 0; p < 4; ++p)
            scratch8[p * n + i] = std::uint8_t(bits >> (24 - 8 * p));
    }
    std::uint8_t previous = 0;
    for (std::size_t k = 0; k < 4 * n; ++k) {
        const std::uint8_t v = scratch8[k];
        scratch8[k] = std::uint8_t(v - previous);
        previous = v;
    }
    long long written = 0;
    for (std::size_t p = 0; p < 4; ++p)
        written += deflateBytes(scratch8.data() + p * n, count);
    return written;
}

int ZipPredCodec::DecodeRow(float* row, int count)
{
    if (count <= 0)
        return int(inflateBytes(nullptr, 0));
    const std::size_t n = std::size_t(count);
    scratch8.resize(4 * n);
    const long long got = inflateBytes(scratch8.data(), 4LL * count);
    if (got < 4LL * count)
        return 0; // a sample needs all four planes
    std::vector<std::uint32_t>& bits = scratch32;
    bits.assign(n, 0);
    std::uint8_t sum = 0;
    for (std::size_t p = 0; p < 4; ++p)
        for (std::size_t i = 0; i < n; ++i) {
            sum = std::uint8_t(sum + scratch8[p * n + i]);
            bits[i] = (bits[i] << 8) + sum;
        }
    std::memcpy(row, bits.data(), 4 * n);
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs

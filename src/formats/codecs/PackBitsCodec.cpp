#include "formats/codecs/PackBitsCodec.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/io/ByteSwap.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/ByteWindow.h"

#include <algorithm>

#include <cstring>

namespace Tavno::Document::FileFormat::Codecs {

PackBitsCodec::PackBitsCodec(BaseReadWrite* stream) : BaseCodec(stream)
{ }

PackBitsCodec::~PackBitsCodec() = default;

long long PackBitsCodec::decodeBytes(unsigned char* row, long long n)
{
    if (n <= 0)
        return 0;
    // Bytes come through a window of the stream, not one device read each; the stream is left
    // right behind the last byte taken, as a byte-by-byte read would leave it.
    ByteWindow bytes(stream, window_, std::size_t(n) + std::size_t(n) / 64 + 16);
    unsigned char c;
    auto next = [&]() {
        if (!bytes.get(c))
            ThrowFormatError("Read error!");
        return c;
    };
    long long filled = 0;
    while (filled < n) {
        const int h = static_cast<signed char>(next());
        if (h == -128)
            continue;
        if (h >= 0) {
            // A literal; what does not fit stays unread.
            const long long k = std::min<long long>(h + 1, n - filled);
            if ((long long)bytes.read(row + filled, std::size_t(k)) != k)
                ThrowFormatError("Read error!");
            filled += k;
        } else {
            // A repeat; what does not fit is dropped.
            const unsigned char v = next();
            const long long k = std::min<long long>(1 - h, n - filled);
            std::memset(row + filled, v, std::size_t(k));
            filled += k;
        }
    }
    return n;
}

void packBitsEncode(const unsigned char* row, long long n, std::vector<unsigned char>& out)
{
    out.clear();
    if (n <= 0)
        return;
    out.reserve(std::size_t(n + (n + 127) / 128 + 1));
    long long i = 0;
    while (i < n) {
        if (i == n - 1) {
            out.push_back(0);
            out.push_back(row[i]);
            break;
        }
        if (row[i] == row[i + 1]) {
            long long k = 2;
            while (k < 128 && i + k < n && row[i + k] == row[i])
                ++k;
            out.push_back(static_cast<unsigned char>(1 - k));
            out.push_back(row[i]);
            i += k;
            continue;
        }
        // A literal ends in front of the first pair of equal bytes; with fewer than two bytes
        // after it, it takes the rest of the row.
        long long m = 1;
        for (;;) {
            if (m >= 128)
                break;
            if (n - i - m < 2) {
                m = n - i;
                break;
            }
            if (row[i + m] == row[i + m + 1])
                break;
            ++m;
        }
        out.push_back(static_cast<unsigned char>(m - 1));
        out.insert(out.end(), row + i, row + i + m);
        i += m;
    }
}

long long PackBitsCodec::encodeBytes(const unsigned char* row, long long n)
{
    if (n <= 0)
        return 0;
    // The coded row is gathered and handed to the stream in one write: a byte at a time costs
    // more than the coding itself on large images.
    packBitsEncode(row, n, encoded_);
    const long long written = static_cast<long long>(encoded_.size());
    if (stream->WriteBuffer(encoded_.data(), written) != written)
        ThrowFormatError("Write error!");
    return written;
}

int PackBitsCodec::DecodeRow(unsigned char* row, int count)
{
    return int(decodeBytes(row, count));
}

int PackBitsCodec::DecodeRow(unsigned short* row, int count)
{
    const long long bytes = decodeBytes(reinterpret_cast<unsigned char*>(row), 2LL * count);
    if (bytes < 1)
        return int(bytes);
    const long long n = bytes / 2;
    if (stream->IsBigEndian())
        swapElements(reinterpret_cast<std::uint16_t*>(row), n);
    return int(n);
}

int PackBitsCodec::DecodeRow(float* row, int count)
{
    const long long bytes = decodeBytes(reinterpret_cast<unsigned char*>(row), 4LL * count);
    if (bytes < 1)
        return int(bytes);
    const long long n = bytes / 4;
    if (stream->IsBigEndian())
        swapElements(row, n);
    return int(n);
}

long long PackBitsCodec::EncodeRow(const unsigned char* row, int count)
{
    return encodeBytes(row, count);
}

long long PackBitsCodec::EncodeRow(const unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    scratch16_.resize(std::size_t(count));
    std::memcpy(scratch16_.data(), row, std::size_t(count) * 2);
    if (stream->IsBigEndian())
        swapElements(scratch16_.data(), count);
    return encodeBytes(reinterpret_cast<const unsigned char*>(scratch16_.data()), 2LL * count);
}

long long PackBitsCodec::EncodeRow(const float* row, int count)
{
    if (count <= 0)
        return 0;
    scratch32_.resize(std::size_t(count));
    std::memcpy(scratch32_.data(), row, std::size_t(count) * 4);
    if (stream->IsBigEndian())
        swapElements(scratch32_.data(), count);
    return encodeBytes(reinterpret_cast<const unsigned char*>(scratch32_.data()), 4LL * count);
}

} // namespace Tavno::Document::FileFormat::Codecs

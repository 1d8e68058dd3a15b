#include "formats/codecs/ZipCodec.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/io/ByteSwap.h"
#include "formats/codecs/ZlibStream.h"

#include <QtGlobal>

#include <cstring>

namespace Tavno::Document::FileFormat::Codecs {

ZipCodec::ZipCodec(BaseReadWrite* stream)
    : BaseCodec(stream), zlib(new ZlibStream(stream, false, false, Z_DEFAULT_COMPRESSION))
{ }

ZipCodec::~ZipCodec()
{
    try {
        ZipCodec::FlushData();
    } catch (...) {
        // A destructor must not throw; the stream's owner sees the short file.
        qCritical("ZipCodec::~ZipCodec() : exception caught\n");
    }
}

long long ZipCodec::FlushData()
{
    return zlib->flush();
}

long long ZipCodec::inflateBytes(unsigned char* out, long long n)
{
    return zlib->inflateBytes(out, n);
}

long long ZipCodec::deflateBytes(const unsigned char* in, long long n)
{
    return zlib->deflateBytes(in, n);
}

long long ZipCodec::deflateWords(const std::uint16_t* row, long long n)
{
    if (n <= 0)
        return deflateBytes(nullptr, 0);
    scratch16.resize(std::size_t(n));
    std::memcpy(scratch16.data(), row, std::size_t(n) * 2);
    if (stream->IsBigEndian())
        swapElements(scratch16.data(), n);
    return deflateBytes(reinterpret_cast<const unsigned char*>(scratch16.data()), 2 * n);
}

long long ZipCodec::deflateLongs(const std::uint32_t* row, long long n)
{
    if (n <= 0)
        return deflateBytes(nullptr, 0);
    scratch32.resize(std::size_t(n));
    std::memcpy(scratch32.data(), row, std::size_t(n) * 4);
    if (stream->IsBigEndian())
        swapElements(scratch32.data(), n);
    return deflateBytes(reinterpret_cast<const unsigned char*>(scratch32.data()), 4 * n);
}

long long ZipCodec::inflateWords(std::uint16_t* row, long long n)
{
    const long long bytes = inflateBytes(reinterpret_cast<unsigned char*>(row), 2 * n);
    if (bytes < 1)
        return bytes;
    const long long count = bytes / 2;
    if (stream->IsBigEndian())
        swapElements(row, count);
    return count;
}

long long ZipCodec::inflateLongs(std::uint32_t* row, long long n)
{
    const long long bytes = inflateBytes(reinterpret_cast<unsigned char*>(row), 4 * n);
    if (bytes < 1)
        return bytes;
    const long long count = bytes / 4;
    if (stream->IsBigEndian())
        swapElements(row, count);
    return count;
}

int ZipCodec::DecodeRow(unsigned char* row, int count)
{
    return int(inflateBytes(row, count));
}

int ZipCodec::DecodeRow(unsigned short* row, int count)
{
    return int(inflateWords(row, count));
}

int ZipCodec::DecodeRow(float* row, int count)
{
    return int(inflateLongs(reinterpret_cast<std::uint32_t*>(row), count));
}

long long ZipCodec::EncodeRow(const unsigned char* row, int count)
{
    return deflateBytes(row, count);
}

long long ZipCodec::EncodeRow(const unsigned short* row, int count)
{
    return deflateWords(row, count);
}

long long ZipCodec::EncodeRow(const float* row, int count)
{
    return deflateLongs(reinterpret_cast<const std::uint32_t*>(row), count);
}

} // namespace Tavno::Document::FileFormat::Codecs

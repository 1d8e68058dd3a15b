/*
 * Splits and rejoins the image data with one set of counters serving both directions. Reading,
 * bytesInChunk counts down the bytes still unread; writing, it counts up to the length that
 * CloseChunk() patches in. In both, chunkCrc runs over the chunk type and data, but not over the
 * length.
 */
#include "formats/png/PngProxy.h"

#include "formats/FileFormatError.h"
#include "formats/png/PngCrc.h"

#include <QtGlobal>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {
constexpr std::uint32_t kIDAT = 0x49444154u;
// A threshold, not a cap: writes are never split, so two of 5000 bytes give one chunk of 10000.
constexpr std::uint32_t kChunkFull = 8192;
} // namespace

PngProxy::PngProxy(QIODevice* device, std::vector<std::uint64_t> positions)
    : BaseReadWrite(device, 0x4D4D), chunkPositions(std::move(positions))
{ }

PngProxy::PngProxy(QIODevice* device) : BaseReadWrite(device, 0x4D4D)
{ }

PngProxy::~PngProxy()
{
    // An exception leaving a destructor would end the process, so a failed close is only logged
    // here. Call CloseChunk() first to learn of a failure.
    try {
        CloseChunk();
    } catch (...) {
        qCritical("PngProxy::~PngProxy() : exception caught\n");
    }
}

long long PngProxy::ReadBuffer(unsigned char* data, long long n)
{
    if (n <= 0)
        return 0;
    // Empty chunks are checked and passed over: the data goes on in the next one.
    while (bytesInChunk == 0) {
        if (nextChunk >= chunkPositions.size())
            return 0;
        if (!Seek(chunkPositions[nextChunk++]))
            return 0;
        bytesInChunk = ReadLong();
        unsigned char type[4];
        // The qualified call bypasses this override, which would count the type as image data.
        if (BaseReadWrite::ReadBuffer(type, 4) != 4)
            ThrowFormatError("Read error!");
        chunkCrc = PngCrc::Update(PngCrc::kStart, type, 4);
        if (bytesInChunk == 0 && ReadLong() != PngCrc::Value(chunkCrc))
            ThrowFormatError("CRC error!");
    }
    // With 100 bytes left, a request for 4096 returns 100, so callers must loop.
    const long long k = std::min<long long>(n, bytesInChunk);
    const long long got = BaseReadWrite::ReadBuffer(data, k);
    if (got <= 0) {
        // The file ends inside the chunk: no more data.
        bytesInChunk = 0;
        // Later calls then return 0 too.
        nextChunk = std::uint32_t(chunkPositions.size());
        return 0;
    }
    chunkCrc = PngCrc::Update(chunkCrc, data, std::size_t(got));
    bytesInChunk -= std::uint32_t(got);
    if (bytesInChunk == 0 && ReadLong() != PngCrc::Value(chunkCrc))
        ThrowFormatError("CRC error!");
    return got;
}

long long PngProxy::WriteBuffer(const unsigned char* data, long long n)
{
    if (n <= 0)
        return 0;
    if (!chunkOpen) {
        chunkStart = Position();
        WriteLong(0);
        WriteLong(kIDAT);
        static const unsigned char type[4] = {'I', 'D', 'A', 'T'};
        chunkCrc = PngCrc::Update(PngCrc::kStart, type, 4);
        bytesInChunk = 0;
        chunkOpen = true;
    }
    chunkCrc = PngCrc::Update(chunkCrc, data, std::size_t(n));
    const long long written = BaseReadWrite::WriteBuffer(data, n);
    bytesInChunk += std::uint32_t(written);
    if (bytesInChunk >= kChunkFull)
        CloseChunk();
    return written;
}

void PngProxy::CloseChunk()
{
    if (!chunkOpen)
        return;
    // Cleared before the writes, so that the destructor does not close the chunk again if one of
    // them throws.
    chunkOpen = false;
    WriteLong(PngCrc::Value(chunkCrc));
    const std::uint64_t end = Position();
    if (!Seek(chunkStart))
        ThrowFormatError("Write error!");
    WriteLong(bytesInChunk);
    if (!Seek(end))
        ThrowFormatError("Write error!");
    bytesInChunk = 0;
    chunkStart = 0;
}

} // namespace Tavno::Document::FileFormat

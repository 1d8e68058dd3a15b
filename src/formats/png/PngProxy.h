#pragma once

#include "formats/io/BaseReadWrite.h"

#include <cstdint>
#include <vector>

namespace Tavno::Document::FileFormat {

// The image data of a PNG file as one byte stream. Reading, it walks the IDAT chunks at the
// given positions in order and checks each chunk's CRC when its last byte has been read
// ("CRC error!"). Writing, it cuts what it is given into IDAT chunks of 8192 bytes or more
// (the codec writes at most 4096 bytes at a time), patching each length in place once the
// chunk is full, so the device must seek back; the destructor closes an open chunk.
class PngProxy : public BaseReadWrite {
public:
    // Reading over the file positions of the IDAT chunks' length fields, ascending.
    PngProxy(QIODevice* device, std::vector<std::uint64_t> positions);
    // Writing.
    explicit PngProxy(QIODevice* device);
    ~PngProxy() override;

    using BaseReadWrite::ReadBuffer;
    using BaseReadWrite::WriteBuffer;
    // Up to n bytes of image data, never past the open chunk; 0 after the last chunk.
    long long ReadBuffer(unsigned char* data, long long n) override;
    long long WriteBuffer(const unsigned char* data, long long n) override;

    // Closes the open chunk (writing); nothing when none is open.
    void CloseChunk();

private:
    std::uint32_t nextChunk = 0;
    std::uint32_t bytesInChunk = 0;
    std::uint32_t chunkCrc = 0;
    // A 64-bit position: chunks past 4 GiB are patched where they are.
    std::uint64_t chunkStart = 0;
    bool chunkOpen = false;
    std::vector<std::uint64_t> chunkPositions;
};

} // namespace Tavno::Document::FileFormat

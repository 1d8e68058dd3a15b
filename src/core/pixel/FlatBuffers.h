#pragma once

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

#include <QFlags>

namespace Tavno {

enum eFlipMode { FlipHorizontal = 1, FlipVertical = 2 };
Q_DECLARE_FLAGS(FlipModes, eFlipMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(FlipModes)

} // namespace Tavno

namespace Tavno::DataStorage {

class PixelFormat;

// Gathers count consecutive elements, starting at element offset of each tile, into count
// interleaved pixels of pf at flat. tiles holds one open tile per non-skipped entry of pf, in
// entry order. Bytes of skipped entries are left alone. Only formats of one element type
// among 8-bit, 16-bit and float move anything.
void channels2Flat(void* flat, const DataChannel::TileReadOnly* tiles, const PixelFormat& pf, int offset, int count);
// The reverse: scatters count interleaved pixels into the open tiles.
void flat2Channels(DataChannel::TileReadWrite* tiles, const void* flat, const PixelFormat& pf, int offset, int count);

// The calling thread's input and output scratch buffers of colour conversions: at least size
// bytes (never shrinking; the old contents are not kept when one grows), zero-filled over
// size bytes with clear. Valid on this thread until the next call that grows the same buffer
// or the end of the thread.
void* GetCMMInpBuf(unsigned long size, bool clear);
void* GetCMMOutBuf(unsigned long size, bool clear);

namespace Private {
// One per thread, freed when the thread ends.
struct cCMMBuffers {
    cCMMBuffers();
    ~cCMMBuffers();
    cCMMBuffers(const cCMMBuffers&) = delete;
    cCMMBuffers& operator=(const cCMMBuffers&) = delete;

    unsigned long long inputCapacity;
    unsigned long long outputCapacity;
    unsigned char* input;
    unsigned char* output;
};
} // namespace Private

// Copies srcRect of src to dstPos in dst, mirrored as mode says, converting the element type.
// Both rectangles are clipped to their channels keeping the mirror correspondence.
void flipCopy(DataChannel& dst, const DataChannel& src, const Detail::RectT<int>& srcRect,
              const Detail::PointT<int>& dstPos, Tavno::FlipModes mode);

} // namespace Tavno::DataStorage

#pragma once

// The public family that moves pixels between pixel planes, pyramid levels, data pyramids,
// single channels and caller buffers.
//
// Geometry: R is a rectangle in source coordinates whose top-left goes to the point; a region
// written after the source is in source coordinates (destination = source + offset), one
// written before the source in destination coordinates (source = destination - offset); the
// same for per-channel dirty regions. Every rectangle is clipped to both containers.
// Channel sets choose the channels; ids that either side lacks are skipped, and no operation
// adds a channel to a container. The forms without a channel set copy every channel of the
// source that the destination holds (colour conversion between them is the colour bridge's).
//
// Caller buffers: the pointer is the top-left corner of the rectangle passed, even where the
// rectangle is clipped; rows are stride bytes apart; pixels are laid out by the PixelFormat
// (4-byte 0xAARRGGBB words for the palette form). Buffer bytes of pixels outside the
// container, and of skipped entries, are neither read nor written; a missing Alpha reads as
// opaque (255, 65535 or 1.0).
//
// Writes into a level mark the written area changed (recomputed on the next read of the
// coarser levels); writes into a pyramid act on its base level and emit nothing except through
// a fast update: the writer calls NotifyChanges when done. No lock spans a call: callers keep
// other threads from changing either side meanwhile.

#include "core/channels/Channel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"

namespace Tavno::CMM {
class cProcessing;
}

namespace Tavno::DataStorage {

class ChannelSet;
class ChannelsDirty;
class DataChannel;
class DataPalette;
class DataPyramid;
class PixelFormat;
class PixelPlane;
class PyramidLevel;

// ---- pixel planes ---------------------------------------------------------------------------

void getData(const PixelPlane& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride, const PixelFormat& format);
void getData(const PixelPlane& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride, const DataPalette& palette);
void setData(PixelPlane& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format);
// One write of this many bytes or more goes past the caches where it can (interleaved 8-bit
// pixels): it is larger than the caches, which would only be filled with it at the cost of what
// the caller reads next.
constexpr long long kStreamedWriteBytes = 8ll << 20;
// setData for one of a series of writes that together fill a plane of kStreamedWriteBytes or
// more and that nothing reads back soon (a file loaded band by band): the write goes past the
// caches where it can, whatever its own size. The same bytes as setData.
void setDataPastCaches(PixelPlane& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
                       const PixelFormat& format);

void fill(PixelPlane& dst, const Detail::RectT<int>& rect, const void* value, const PixelFormat& format);
void fill(PixelPlane& dst, const Detail::tRegion<int>& region, const void* value, const PixelFormat& format);
void fill(PixelPlane& dst, const ChannelsDirty& dirty, const void* value, const PixelFormat& format);

void copy(PixelPlane& dst, const PixelPlane& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const PixelPlane& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const Detail::tRegion<int>& region, const PixelPlane& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelsDirty& dirty, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const Detail::PointT<int>& offset);

void copy(PixelPlane& dst, const PyramidLevel& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const PyramidLevel& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const Detail::tRegion<int>& region, const PyramidLevel& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelsDirty& dirty, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PyramidLevel& src, const Detail::PointT<int>& offset);

// A pyramid source is read as its level 0 where the shape follows the source, and through its
// base level where the shape comes first.
void copy(PixelPlane& dst, const DataPyramid& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const DataPyramid& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& channels, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const Detail::tRegion<int>& region, const DataPyramid& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const DataPyramid& src, const ChannelsDirty& dirty, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const DataPyramid& src, const Detail::PointT<int>& offset);

void copy(PixelPlane& dst, const DataChannel& src, Channel id, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const DataChannel& src, Channel id, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const Detail::tRegion<int>& region, const DataChannel& src, Channel id, const Detail::PointT<int>& offset);
void copy(DataChannel& dst, const PixelPlane& src, Channel id, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataChannel& dst, const PixelPlane& src, Channel id, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataChannel& dst, const Detail::tRegion<int>& region, const PixelPlane& src, Channel id, const Detail::PointT<int>& offset);

// ---- pyramid levels -------------------------------------------------------------------------

void getData(const PyramidLevel& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
             const PixelFormat& format);
void getData(const PyramidLevel& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
             const DataPalette& palette);
void setData(PyramidLevel& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
             const PixelFormat& format);

void fill(PyramidLevel& dst, const Detail::RectT<int>& rect, const void* value, const PixelFormat& format);
void fill(PyramidLevel& dst, const Detail::tRegion<int>& region, const void* value, const PixelFormat& format);
void fill(PyramidLevel& dst, const ChannelsDirty& dirty, const void* value, const PixelFormat& format);

void copy(PyramidLevel& dst, const PixelPlane& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PyramidLevel& dst, const PixelPlane& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PyramidLevel& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PyramidLevel& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(PyramidLevel& dst, const Detail::tRegion<int>& region, const PixelPlane& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);

void copy(PyramidLevel& dst, const PyramidLevel& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PyramidLevel& dst, const PyramidLevel& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PyramidLevel& dst, const PyramidLevel& src, const ChannelSet& channels, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(PyramidLevel& dst, const PyramidLevel& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(PyramidLevel& dst, const Detail::tRegion<int>& region, const PyramidLevel& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);

void copy(PyramidLevel& dst, const DataChannel& src, Channel id, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PyramidLevel& dst, const DataChannel& src, Channel id, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PyramidLevel& dst, const Detail::tRegion<int>& region, const DataChannel& src, Channel id, const Detail::PointT<int>& offset);
void copy(DataChannel& dst, const PyramidLevel& src, Channel id, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataChannel& dst, const PyramidLevel& src, Channel id, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataChannel& dst, const Detail::tRegion<int>& region, const PyramidLevel& src, Channel id, const Detail::PointT<int>& offset);

// ---- data pyramids (base level; the channel-set and channel forms try a fast update first) ---

void getData(const DataPyramid& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
             const PixelFormat& format);
void getData(const DataPyramid& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
             const DataPalette& palette);
void setData(DataPyramid& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
             const PixelFormat& format);

void fill(DataPyramid& dst, const Detail::RectT<int>& rect, const void* value, const PixelFormat& format);
void fill(DataPyramid& dst, const Detail::tRegion<int>& region, const void* value, const PixelFormat& format);
void fill(DataPyramid& dst, const ChannelsDirty& dirty, const void* value, const PixelFormat& format);

void copy(DataPyramid& dst, const PixelPlane& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const PixelPlane& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const Detail::tRegion<int>& region, const PixelPlane& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const PixelPlane& src, const ChannelsDirty& dirty, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const ChannelsDirty& dirty, const PixelPlane& src, const Detail::PointT<int>& offset);

void copy(DataPyramid& dst, const PyramidLevel& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const PyramidLevel& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const PyramidLevel& src, const ChannelSet& channels, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const PyramidLevel& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const Detail::tRegion<int>& region, const PyramidLevel& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const PyramidLevel& src, const ChannelsDirty& dirty, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const ChannelsDirty& dirty, const PyramidLevel& src, const Detail::PointT<int>& offset);

void copy(DataPyramid& dst, const DataPyramid& src, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const DataPyramid& src, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const DataPyramid& src, const ChannelSet& channels, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const DataPyramid& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const Detail::tRegion<int>& region, const DataPyramid& src, const ChannelSet& channels,
          const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const DataPyramid& src, const ChannelsDirty& dirty, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const ChannelsDirty& dirty, const DataPyramid& src, const Detail::PointT<int>& offset);

void copy(DataPyramid& dst, const DataChannel& src, Channel id, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const DataChannel& src, Channel id, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const Detail::tRegion<int>& region, const DataChannel& src, Channel id, const Detail::PointT<int>& offset);
void copy(DataChannel& dst, const DataPyramid& src, Channel id, const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataChannel& dst, const DataPyramid& src, Channel id, const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataChannel& dst, const Detail::tRegion<int>& region, const DataPyramid& src, Channel id, const Detail::PointT<int>& offset);

// ---- through a colour conversion ------------------------------------------------------------
//
// proc is made for the container's own colour channels (GetProcessingCMM): reading, the
// container's channels in the layout of proc's input word are converted into the buffer in
// the layout of its output word; writing and filling, the other way round; the value of a
// fill is one pixel of the input layout. Copies take the source's channels of proc's input
// word into the destination's channels of its output word; a region applies the rectangle
// form to each of its rectangles at offset plus the rectangle's top-left. A null proc does
// nothing. A pyramid source is read as its level 0.

void getData(const PixelPlane& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
             const Tavno::CMM::cProcessing* proc);
void setData(PixelPlane& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
             const Tavno::CMM::cProcessing* proc);
void fill(PixelPlane& dst, const Detail::RectT<int>& rect, const void* value, const Tavno::CMM::cProcessing* proc);
void fill(PixelPlane& dst, const Detail::tRegion<int>& region, const void* value, const Tavno::CMM::cProcessing* proc);
void copy(PixelPlane& dst, const PixelPlane& src, const Tavno::CMM::cProcessing* proc, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const PixelPlane& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const PyramidLevel& src, const Tavno::CMM::cProcessing* proc, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const PyramidLevel& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PixelPlane& dst, const DataPyramid& src, const Tavno::CMM::cProcessing* proc, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(PixelPlane& dst, const DataPyramid& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);

void getData(const PyramidLevel& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
             const Tavno::CMM::cProcessing* proc);
void setData(PyramidLevel& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
             const Tavno::CMM::cProcessing* proc);
void fill(PyramidLevel& dst, const Detail::RectT<int>& rect, const void* value, const Tavno::CMM::cProcessing* proc);
void fill(PyramidLevel& dst, const Detail::tRegion<int>& region, const void* value, const Tavno::CMM::cProcessing* proc);
void copy(PyramidLevel& dst, const PixelPlane& src, const Tavno::CMM::cProcessing* proc, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(PyramidLevel& dst, const PixelPlane& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(PyramidLevel& dst, const PyramidLevel& src, const Tavno::CMM::cProcessing* proc,
          const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(PyramidLevel& dst, const PyramidLevel& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);

void getData(const DataPyramid& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
             const Tavno::CMM::cProcessing* proc);
void setData(DataPyramid& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
             const Tavno::CMM::cProcessing* proc);
void fill(DataPyramid& dst, const Detail::RectT<int>& rect, const void* value, const Tavno::CMM::cProcessing* proc);
void fill(DataPyramid& dst, const Detail::tRegion<int>& region, const void* value, const Tavno::CMM::cProcessing* proc);
void copy(DataPyramid& dst, const PixelPlane& src, const Tavno::CMM::cProcessing* proc, const Detail::RectT<int>& rect,
          const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const PixelPlane& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const PyramidLevel& src, const Tavno::CMM::cProcessing* proc,
          const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const PyramidLevel& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
void copy(DataPyramid& dst, const DataPyramid& src, const Tavno::CMM::cProcessing* proc,
          const Detail::RectT<int>& rect, const Detail::PointT<int>& at);
void copy(DataPyramid& dst, const DataPyramid& src, const Tavno::CMM::cProcessing* proc,
          const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);

} // namespace Tavno::DataStorage

// Data exchange into and out of pixel planes.
#include "core/pixel/DataExchange.h"

#include "core/pixel/ContainerOps.h"

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;

void getData(const PixelPlane& src, const RectT<int>& rect, void* buffer, unsigned int stride, const PixelFormat& format)
{
    // format describes the pixels in buffer, and the pointer itself says nothing about them. Both
    // have to agree with the stride the caller passes.
    tGetData(src, rect, buffer, stride, format);
}

// The palette takes the place of the format as the last argument, so no PixelFormat is given for
// the buffer in this form.
void getData(const PixelPlane& src, const RectT<int>& rect, void* buffer, unsigned int stride, const DataPalette& palette)
{
    tGetData(src, rect, buffer, stride, palette);
}

void setData(PixelPlane& dst, const RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format)
{
    tSetData(dst, rect, buffer, stride, format);
}

void setDataPastCaches(PixelPlane& dst, const RectT<int>& rect, const void* buffer, unsigned int stride,
                       const PixelFormat& format)
{
    // The trailing true is the only difference from setData with a format. Rectangle, buffer,
    // stride and format mean the same in both, so a change to the argument list of one belongs in
    // the other too.
    tSetData(dst, rect, buffer, stride, format, true);
}

// value is read through format, so it has to point to one complete pixel in that layout and not to
// a single channel's value.
void fill(PixelPlane& dst, const RectT<int>& rect, const void* value, const PixelFormat& format)
{
    tFill(dst, rect, value, format);
}

void fill(PixelPlane& dst, const tRegion<int>& region, const void* value, const PixelFormat& format)
{
    tFill(dst, region, value, format);
}

// The dirty set takes the place of a region, so no separate area is passed along with it.
void fill(PixelPlane& dst, const ChannelsDirty& dirty, const void* value, const PixelFormat& format)
{
    tFill(dst, dirty, value, format);
}

// Without a channel set or a conversion the call goes to tCopyAll and not to tCopy. The overloads
// that name channels, a dirty set or a single id use tCopy.
void copy(PixelPlane& dst, const PixelPlane& src, const RectT<int>& rect, const PointT<int>& at)
{
    tCopyAll(dst, src, rect, at);
}

void copy(PixelPlane& dst, const PixelPlane& src, const tRegion<int>& region, const PointT<int>& offset)
{
    tCopyAll(dst, src, region, offset);
}

// The channel set is a reference in the place where the converting overload has a cProcessing
// pointer. That argument's type decides whether a call restricts the channels or converts colours.
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, channels, rect, at);
}

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const tRegion<int>& region, const PointT<int>& offset)
{
    tCopy(dst, src, channels, region, offset);
}

// The region stands next to dst here and after the channels in the overload above, and the call
// keeps that order. Moving the region in the call would still compile but would pick the other
// tCopy form.
void copy(PixelPlane& dst, const tRegion<int>& region, const PixelPlane& src, const ChannelSet& channels, const PointT<int>& offset)
{
    tCopy(dst, region, src, channels, offset);
}

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelsDirty& dirty, const PointT<int>& offset)
{
    tCopy(dst, src, dirty, offset);
}

// The place of the dirty set picks the form, as with regions: before the source here, after it in
// the overload above. Keep the order when forwarding.
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& offset)
{
    tCopy(dst, dirty, src, offset);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const RectT<int>& rect, const PointT<int>& at)
{
    tCopyAll(dst, src, rect, at);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const tRegion<int>& region, const PointT<int>& offset)
{
    tCopyAll(dst, src, region, offset);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, channels, rect, at);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const tRegion<int>& region, const PointT<int>& offset)
{
    tCopy(dst, src, channels, region, offset);
}

void copy(PixelPlane& dst, const tRegion<int>& region, const PyramidLevel& src, const ChannelSet& channels, const PointT<int>& offset)
{
    tCopy(dst, region, src, channels, offset);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelsDirty& dirty, const PointT<int>& offset)
{
    tCopy(dst, src, dirty, offset);
}

void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PyramidLevel& src, const PointT<int>& offset)
{
    tCopy(dst, dirty, src, offset);
}

void copy(PixelPlane& dst, const DataPyramid& src, const RectT<int>& rect, const PointT<int>& at)
{
    // The early return keeps level(0) from being asked of a pyramid without levels. dst is then
    // left as it was, and the caller gets no sign that nothing was copied.
    if (src.levelCount() == 0)
        return;
    tCopyAll(dst, src.level(0), rect, at);
}

void copy(PixelPlane& dst, const DataPyramid& src, const tRegion<int>& region, const PointT<int>& offset)
{
    if (src.levelCount() == 0)
        return;
    tCopyAll(dst, src.level(0), region, offset);
}

// Once level 0 is picked, this is the same tCopy call as for a single PyramidLevel source, so a
// channel set behaves alike for both kinds of source.
void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& channels, const RectT<int>& rect, const PointT<int>& at)
{
    if (src.levelCount() == 0)
        return;
    tCopy(dst, src.level(0), channels, rect, at);
}

void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& channels, const tRegion<int>& region, const PointT<int>& offset)
{
    if (src.levelCount() == 0)
        return;
    tCopy(dst, src.level(0), channels, region, offset);
}

// The region-first form passes the pyramid itself to tCopy. It neither tests levelCount() nor
// picks level 0 here, unlike the overloads with the region after the source.
void copy(PixelPlane& dst, const tRegion<int>& region, const DataPyramid& src, const ChannelSet& channels, const PointT<int>& offset)
{
    tCopy(dst, region, src, channels, offset);
}

void copy(PixelPlane& dst, const DataPyramid& src, const ChannelsDirty& dirty, const PointT<int>& offset)
{
    // A non-empty dirty set makes no difference when the source has no levels: the return comes
    // first and the set is not looked at.
    if (src.levelCount() == 0)
        return;
    tCopy(dst, src.level(0), dirty, offset);
}

// As in the region-first form, the pyramid is passed on whole and the dirty set stays ahead of it.
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const DataPyramid& src, const PointT<int>& offset)
{
    tCopy(dst, dirty, src, offset);
}

// A lone DataChannel is passed without saying which channel of a plane it stands for, so id has to
// travel with it to name the plane's side of the copy.
void copy(PixelPlane& dst, const DataChannel& src, Channel id, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, id, rect, at);
}

void copy(PixelPlane& dst, const DataChannel& src, Channel id, const tRegion<int>& region, const PointT<int>& offset)
{
    tCopy(dst, src, id, region, offset);
}

void copy(PixelPlane& dst, const tRegion<int>& region, const DataChannel& src, Channel id, const PointT<int>& offset)
{
    tCopy(dst, region, src, id, offset);
}

// The opposite direction: the plane is now the source, and id still refers to the plane, not to
// the channel being written.
void copy(DataChannel& dst, const PixelPlane& src, Channel id, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, id, rect, at);
}

void copy(DataChannel& dst, const PixelPlane& src, Channel id, const tRegion<int>& region, const PointT<int>& offset)
{
    tCopy(dst, src, id, region, offset);
}

// The region comes ahead of the source again, so all three area forms exist in both directions
// between a plane and a lone channel.
void copy(DataChannel& dst, const tRegion<int>& region, const PixelPlane& src, Channel id, const PointT<int>& offset)
{
    tCopy(dst, region, src, id, offset);
}

} // namespace Tavno::DataStorage

#pragma once

// How the copy, fill and data-exchange templates reach the three pixel containers: bounds,
// tile grid, which channels are held, and the channel for reading or writing a rectangle.
// Internal to pixel storage (included by the data-exchange sources only).

#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"

namespace Tavno::DataStorage {

template <typename X>
struct ContainerAccess;

template <>
struct ContainerAccess<PixelPlane> {
    static Detail::RectT<int> bounds(const PixelPlane& p) { return p.rect(); }
    static bool holds(const PixelPlane& p, int c) { return p.hasChannel(c); }
    static const DataChannel* read(const PixelPlane& p, const Detail::RectT<int>&, int c)
    {
        return p.channelReadOnly(c);
    }
    // Write-only when the rectangle is the whole plane: a shared channel is then replaced
    // without copying content about to be overwritten.
    static DataChannel* write(PixelPlane& p, const Detail::RectT<int>& r, int c)
    {
        return r == p.rect() ? p.channelWriteOnly(c) : p.channelReadWrite(c);
    }
    static int type(const PixelPlane& p) { return p.channelType(NoChannel); }
    static ChannelSet fullSet(const PixelPlane& p) { return p.channelSet(CF_Color | CF_AlphaMask | CF_User); }
    static PixelFormat colourFormat(const PixelPlane& p) { return p.pixelFormat(CF_Color); }
    static const Tavno::CMM::cProfileBase* profileObject(const PixelPlane& p) { return p.profile().get(); }
    static const Tavno::CMM::ProfilePtr& profile(const PixelPlane& p) { return p.profile(); }
    static bool hasPalette(const PixelPlane& p) { return bool(p.palette()); }
    // The pyramid whose levels a read validates; none for a plane.
    static const DataPyramid* pyramid(const PixelPlane&) { return nullptr; }
};

template <>
struct ContainerAccess<PyramidLevel> {
    static Detail::RectT<int> bounds(const PyramidLevel& l) { return l.rect(); }
    static bool holds(const PyramidLevel& l, int c) { return c <= PyramidLevel::kMaxChannel && l.hasChannel(c); }
    // Brings the rectangle up to date first.
    static const DataChannel* read(const PyramidLevel& l, const Detail::RectT<int>& r, int c)
    {
        return l.channelReadOnly(r, c);
    }
    // Records the rectangle as changed and makes the channel private to the level.
    static DataChannel* write(PyramidLevel& l, const Detail::RectT<int>& r, int c) { return l.channelWriteOnly(r, c); }
    static int type(const PyramidLevel& l) { return l.channelType(NoChannel); }
    static ChannelSet fullSet(const PyramidLevel& l) { return l.channelSet(CF_Color | CF_AlphaMask); }
    static PixelFormat colourFormat(const PyramidLevel& l) { return l.pixelFormat(CF_Color); }
    static const Tavno::CMM::cProfileBase* profileObject(const PyramidLevel& l) { return l.profile().get(); }
    static const Tavno::CMM::ProfilePtr& profile(const PyramidLevel& l) { return l.profile(); }
    static bool hasPalette(const PyramidLevel& l) { return bool(l.palette()); }
    static const DataPyramid* pyramid(const PyramidLevel& l) { return l.owner(); }
};

// A pyramid is reached through its base level; its channels are those of its first level.
template <>
struct ContainerAccess<DataPyramid> {
    static Detail::RectT<int> bounds(const DataPyramid& p)
    {
        return p.levelCount() ? p.level(p.baseLevel()).rect() : Detail::RectT<int>{};
    }
    static bool holds(const DataPyramid& p, int c)
    {
        return p.levelCount() > 0 && c <= PyramidLevel::kMaxChannel && p.level(0).hasChannel(c);
    }
    static const DataChannel* read(const DataPyramid& p, const Detail::RectT<int>& r, int c)
    {
        return p.channelReadOnly(r, c);
    }
    static DataChannel* write(DataPyramid& p, const Detail::RectT<int>& r, int c) { return p.channelWriteOnly(r, c); }
    static int type(const DataPyramid& p) { return p.levelCount() ? p.level(0).channelType(NoChannel) : 0; }
    static ChannelSet fullSet(const DataPyramid& p)
    {
        return p.levelCount() ? p.level(0).channelSet(CF_Color | CF_AlphaMask) : ChannelSet();
    }
    static PixelFormat colourFormat(const DataPyramid& p)
    {
        return p.levelCount() ? p.level(0).pixelFormat(CF_Color) : PixelFormat();
    }
    static const Tavno::CMM::cProfileBase* profileObject(const DataPyramid& p) { return p.profile().get(); }
    static const Tavno::CMM::ProfilePtr& profile(const DataPyramid& p) { return p.profile(); }
    static bool hasPalette(const DataPyramid& p) { return bool(p.palette()); }
    static const DataPyramid* pyramid(const DataPyramid& p) { return &p; }
};

} // namespace Tavno::DataStorage

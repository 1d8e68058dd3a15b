#pragma once

// What the two plane pyramids (PyramidPP, PyramidScaledPP) share about their levels: building
// them, pointing them back at their pyramid, and marking tile-aligned level-0 areas on them.

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "core/pyramid/PyramidGeometry.h"

#include <cstddef>
#include <vector>

namespace Tavno::DataStorage {

// A level-0 region aligned outward to the 64-pixel grid and clipped to the level-0 rectangle.
inline Detail::tRegion<int> alignedToTiles(const Detail::tRegion<int>& area, const Detail::RectT<int>& level0)
{
    Detail::tRegion<int> aligned = area;
    aligned.AlignTo(64, false);
    aligned.ClipTo(level0);
    return aligned;
}

// The same for every region of a dirty record.
inline ChannelsDirty alignedToTiles(const ChannelsDirty& dirty, const Detail::RectT<int>& level0)
{
    ChannelsDirty copy(dirty);
    if (!copy.colorRegion.isEmpty())
        copy.colorRegion.AlignTo(64, false);
    for (Detail::tRegion<int>& r : copy.auxRegions)
        if (!r.isEmpty())
            r.AlignTo(64, false);
    copy.ClipTo(level0);
    return copy;
}

// Adds the set and the regions of from to to; says whether some region grew.
inline bool addRegions(ChannelsDirty& to, const ChannelsDirty& from)
{
    static_cast<ChannelSet&>(to) |= from.channels();
    int grew = to.colorRegion.Include(from.colorRegion) ? 1 : 0;
    for (int k = 0; k < 4; ++k)
        grew += to.auxRegions[k].Include(from.auxRegions[k]) ? 1 : 0;
    return grew > 0;
}

// Marks an aligned level-0 region on level i's record; says whether it grew.
inline bool includeOnLevel(ChannelsDirty& levelDirty, const ChannelSet& channels, const Detail::tRegion<int>& aligned,
                           int level)
{
    bool changed = false;
    for (const Detail::RectT<int>& r : aligned)
        changed = levelDirty.Include(channels, mappedToLevel(r, level)) || changed;
    return changed;
}

// Marks an aligned level-0 record on levels 1 and up, for the colour and Alpha-type members of
// channels (the record's set before alignment); says whether some level grew.
template <typename Level>
bool includeOnCoarserLevels(std::vector<Level>& levels, const ChannelSet& channels, const ChannelsDirty& aligned)
{
    bool changed = false;
    const ChannelSet colour = channels.filter(CF_Color);
    if (!aligned.colorRegion.isEmpty())
        for (std::size_t i = 1; i < levels.size(); ++i)
            for (const Detail::RectT<int>& r : aligned.colorRegion)
                changed = levels[i].dirty.Include(colour, mappedToLevel(r, int(i))) || changed;
    for (int id : channels.filter(CF_AlphaMask)) {
        const Detail::tRegion<int>& region = aligned.auxRegions[id - Alpha];
        if (region.isEmpty())
            continue;
        for (std::size_t i = 1; i < levels.size(); ++i)
            for (const Detail::RectT<int>& r : region)
                changed = levels[i].dirty.Include(id, mappedToLevel(r, int(i))) || changed;
    }
    return changed;
}

// Points every level at its pyramid and its index again (after a copy or a swap).
template <typename Pyramid>
void repointLevels(Pyramid& pyramid)
{
    for (std::size_t i = 0; i < pyramid.levels.size(); ++i) {
        pyramid.levels[i].owner = &pyramid;
        pyramid.levels[i].index = int(i);
    }
}

// New planes of the format and profile on every level.
template <typename Pyramid>
void initLevels(Pyramid& pyramid, const Detail::SizeT<int>& size, const PixelFormat& format,
                const Tavno::CMM::ProfilePtr& profile, int minLevel)
{
    pyramid.minLevelSize = minLevel;
    const std::vector<Detail::SizeT<int>> sizes = planePyramidSizes(size, minLevel);
    pyramid.levels.resize(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i)
        pyramid.levels[i].Init(&pyramid, int(i), sizes[i], format, profile);
}

// The plane shared as level 0; new planes of its format and profile above it.
template <typename Pyramid>
void initLevels(Pyramid& pyramid, const PixelPlane& plane, int minLevel)
{
    pyramid.minLevelSize = minLevel;
    const std::vector<Detail::SizeT<int>> sizes = planePyramidSizes(plane.size(), minLevel);
    const PixelFormat format = plane.pixelFormat(CF_Color | CF_AlphaMask | CF_User);
    pyramid.levels.resize(sizes.size());
    pyramid.levels[0].Init(&pyramid, 0, plane);
    for (std::size_t i = 1; i < sizes.size(); ++i)
        pyramid.levels[i].Init(&pyramid, int(i), sizes[i], format, plane.profile());
}

template <typename Level>
Detail::RectT<int> level0Rect(const std::vector<Level>& levels)
{
    return levels.empty() ? Detail::RectT<int>{} : levels[0].plane.rect();
}

template <typename Level>
int levelForPlaneSize(const std::vector<Level>& levels, int size)
{
    std::vector<Detail::SizeT<int>> sizes;
    for (const Level& l : levels)
        sizes.push_back(l.plane.size());
    return levelForSize(sizes, size);
}

} // namespace Tavno::DataStorage

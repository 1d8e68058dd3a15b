/*
 * Keeps, for an image held at successive halved scales, a record per level of which areas are out
 * of date. A change arrives in level-0 coordinates, is widened to the tile grid, mapped onto the
 * coarser levels and added to their records, after which PackDirty limits how many rectangles a
 * record holds. The records grow until ClearDirty empties them. Levels point back to their
 * pyramid, so copying or swapping pyramids must repoint them as its last step.
 */
#include "core/pyramid/PyramidPP.h"

#include "core/pyramid/PlaneLevels.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tavno::DataStorage {

using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

// The pack step of a region: entries 0 to 3 for Alpha to Extra, 4 for the colour region.
constexpr int kColourStep = 4;

// Trades precision for a short rectangle list. With 100 rectangles at step 64 the step doubles
// first, so the region is aligned to a grid of 128, and to 256 if the next call still finds more
// than 99. With 99 or fewer the region stays as it is and only the step falls back, 256 to 128 to
// 64, one halving per call.
bool packRegion(tRegion<int>& region, std::int32_t& step)
{
    if (region.count() > 99) {
        step *= 2;
        region.AlignTo(step, true);
        return true;
    }
    if (step > 64)
        step = std::max(64, step / 2);
    return false;
}

} // namespace

// ---- level ----------------------------------------------------------------------------------

PyramidLevelPP::PyramidLevelPP() = default;

PyramidLevelPP::PyramidLevelPP(const PyramidLevelPP& other)
    : owner(other.owner), index(other.index), plane(other.plane), dirty(other.dirty)
{
    std::copy(std::begin(other.packSteps), std::end(other.packSteps), std::begin(packSteps));
}

PyramidLevelPP& PyramidLevelPP::operator=(const PyramidLevelPP& other)
{
    if (this != &other) {
        PyramidLevelPP temp(other);
        swap(temp);
    }
    return *this;
}

void PyramidLevelPP::swap(PyramidLevelPP& other)
{
    std::swap(owner, other.owner);
    std::swap(index, other.index);
    plane.swap(other.plane);
    dirty.swap(other.dirty);
    std::swap(packSteps, other.packSteps);
}

// Reads the channels and size from the plane, so both Init functions put the plane in place before
// calling it.
void PyramidLevelPP::setAllDirty()
{
    dirty.Set(plane.channelSet(CF_Color | CF_AlphaMask), plane.rect());
    std::fill(std::begin(packSteps), std::end(packSteps), 64);
}

void PyramidLevelPP::Init(PyramidPP* o, int i, const SizeT<int>& size, const PixelFormat& format,
                          const Tavno::CMM::ProfilePtr& profile)
{
    owner = o;
    index = i;
    // Built aside and swapped in, so an exception while constructing it leaves the previous plane
    // in place.
    PixelPlane fresh(format, size, profile);
    plane.swap(fresh);
    dirty.clear();
    setAllDirty();
}

void PyramidLevelPP::Init(PyramidPP* o, int i, const PixelPlane& p)
{
    owner = o;
    index = i;
    plane = p;
    dirty.clear();
    setAllDirty();
}

// Each region has a step of its own, so a fragmented colour region does not coarsen the auxiliary
// ones.
void PyramidLevelPP::PackDirty()
{
    packRegion(dirty.colorRegion, packSteps[kColourStep]);
    for (int k = 0; k < 4; ++k)
        packRegion(dirty.auxRegions[k], packSteps[k]);
}

// ---- pyramid --------------------------------------------------------------------------------

PyramidPP::PyramidPP() = default;

PyramidPP::PyramidPP(const PixelFormat& format, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile,
                     int minLevel)
{
    Init(size, format, profile, minLevel);
}

PyramidPP::PyramidPP(const PixelPlane& plane, int minLevel)
{
    Init(plane, minLevel);
}

PyramidPP::PyramidPP(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
                     const Tavno::CMM::ProfilePtr& profile, int minLevel)
{
    Init(size, PixelFormat(channels, type), profile, minLevel);
}

PyramidPP::PyramidPP(const PyramidPP& other) : minLevelSize(other.minLevelSize), levels(other.levels)
{
    // The copied levels still carry the owner pointer of the source pyramid.
    repointLevels(*this);
}

PyramidPP& PyramidPP::operator=(const PyramidPP& other)
{
    if (this != &other) {
        PyramidPP temp(other);
        swap(temp);
    }
    return *this;
}

PyramidPP& PyramidPP::operator=(const PixelPlane& plane)
{
    // The temporary is built with -1, not with this pyramid's minLevelSize, and the swap replaces
    // that member too.
    PyramidPP temp(plane, -1);
    swap(temp);
    return *this;
}

PyramidPP::~PyramidPP() = default;

void PyramidPP::Init(SizeT<int> size, const PixelFormat& format, const Tavno::CMM::ProfilePtr& profile, int minLevel)
{
    initLevels(*this, size, format, profile, minLevel);
}

void PyramidPP::Init(const PixelPlane& plane, int minLevel)
{
    initLevels(*this, plane, minLevel);
}

void PyramidPP::swap(PyramidPP& other)
{
    std::swap(minLevelSize, other.minLevelSize);
    levels.swap(other.levels);
    // The level objects changed pyramids together with their vectors, so the owner pointers on
    // both sides are now crossed.
    repointLevels(*this);
    repointLevels(other);
}

void PyramidPP::SetEmpty()
{
    levels.clear();
}

// ---- invalidation ---------------------------------------------------------------------------

void PyramidPP::InvalidateData(const RectT<int>& rect, const ChannelSet& channels)
{
    if (rect.isEmpty() || channels.isEmpty())
        return;
    // Widening happens once, on level 0, before mapping: on a large enough image x from 70 to 130
    // becomes 64 to 192, and the coarser levels are marked from that wider area.
    const RectT<int> a = alignedToTiles(rect, level0Rect(levels));
    if (a.isEmpty())
        return;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].dirty.Include(channels, i == 0 ? a : mappedToLevel(a, int(i))))
            levels[i].PackDirty();
}

void PyramidPP::InvalidateData(const tRegion<int>& region, const ChannelSet& channels)
{
    if (region.isEmpty() || channels.isEmpty())
        return;
    const tRegion<int> aligned = alignedToTiles(region, level0Rect(levels));
    if (aligned.isEmpty())
        return;
    // Level 0 is accessed without a check of its own; this relies on the aligned region being
    // empty when the pyramid has no levels.
    if (levels[0].dirty.Include(channels, aligned))
        levels[0].PackDirty();
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (includeOnLevel(levels[i].dirty, channels, aligned, int(i)))
            levels[i].PackDirty();
}

void PyramidPP::InvalidateData(const ChannelsDirty& dirty)
{
    if (dirty.isEmpty() || levels.empty())
        return;
    const ChannelsDirty copy = alignedToTiles(dirty, level0Rect(levels));
    if (copy.isEmpty())
        return;
    if (addRegions(levels[0].dirty, copy))
        levels[0].PackDirty();
    // One result stands for all coarser levels, so a true result packs each of them; a level with
    // few rectangles then merely has its steps halved towards 64.
    if (includeOnCoarserLevels(levels, dirty.channels(), copy))
        for (std::size_t i = 1; i < levels.size(); ++i)
            levels[i].PackDirty();
}

void PyramidPP::InvalidateData(const ChannelSet& channels)
{
    for (PyramidLevelPP& l : levels) {
        l.dirty.Set(channels, l.plane.rect());
        // A region that is now a single full-level rectangle needs no coarse grid, so its step
        // starts again at 64. The steps of channels that are not listed stay.
        if (!channels.filter(CF_Color).isEmpty())
            l.packSteps[kColourStep] = 64;
        for (int id : channels.filter(CF_AlphaMask))
            l.packSteps[id - Alpha] = 64;
    }
}

void PyramidPP::InvalidateData(const PyramidPP& other)
{
    // Records are paired by level index without mapping or alignment, which only makes sense when
    // equal indices mean equal sizes in both pyramids.
    const std::size_t n = std::min(levels.size(), other.levels.size());
    for (std::size_t i = 0; i < n; ++i)
        if (addRegions(levels[i].dirty, other.levels[i].dirty))
            levels[i].PackDirty();
}

void PyramidPP::ClearDirty()
{
    // The pack steps survive; later PackDirty calls bring them back to 64 step by step.
    for (PyramidLevelPP& l : levels)
        l.dirty.clear();
}

// ---- other members --------------------------------------------------------------------------

void PyramidPP::setProfile(const Tavno::CMM::ProfilePtr& profile)
{
    if (levels.empty())
        return;
    // Level 0 supplies the channel set for all levels, unlike setAllDirty, which asks each plane
    // for its own.
    const ChannelSet all = levels[0].plane.channelSet(CF_Color | CF_AlphaMask);
    for (PyramidLevelPP& l : levels) {
        l.plane.setProfile(profile);
        l.dirty.Set(all, l.plane.rect());
        std::fill(std::begin(l.packSteps), std::end(l.packSteps), 64);
    }
}

void PyramidPP::setPalette(const PalettePtr& palette)
{
    if (levels.empty())
        return;
    const ChannelSet all = levels[0].plane.channelSet(CF_Color | CF_AlphaMask);
    for (PyramidLevelPP& l : levels) {
        l.plane.setPalette(palette);
        l.dirty.Set(all, l.plane.rect());
        std::fill(std::begin(l.packSteps), std::end(l.packSteps), 64);
    }
}

const Tavno::CMM::ProfilePtr& PyramidPP::profile() const
{
    // Gives the returned reference a lasting null object to bind to when there are no levels.
    static const Tavno::CMM::ProfilePtr none;
    return levels.empty() ? none : levels[0].plane.profile();
}

PixelFormat PyramidPP::pixelFormat(int channelFilter) const
{
    return levels.empty() ? PixelFormat() : levels[0].plane.pixelFormat(channelFilter);
}

int PyramidPP::GetLevelForSize(int size) const
{
    return levelForPlaneSize(levels, size);
}

int PyramidPP::GetLevelForScale(double& scale) const
{
    return levelForScale(int(levels.size()), scale);
}

} // namespace Tavno::DataStorage

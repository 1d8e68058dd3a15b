/*
 * Computes the coarser scales of an image on demand, tile by tile, each level from the next finer
 * one. Invalidation marks areas dirty on the levels; validation walks down from the requested
 * level to the finer ones, notes a scaling job for each tile it must renew and updates the dirty
 * records during the walk. The pixels follow only when the outermost validation ends and runs the
 * collected jobs. The job list is shared through the owning pyramid's jobs_ pointer, which is set
 * only while a validation is collecting work.
 */
#include "core/pyramid/PyramidScaledPP.h"

#include "core/pyramid/PlaneLevels.h"
#include "core/scaling/ScaleData.h"
#include "core/scaling/ScalingJobs.h"

#include <algorithm>
#include <utility>

namespace Tavno::DataStorage {

using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

constexpr int kTile = 64;

// Rounds towards minus infinity where plain division rounds towards zero: with d = 64, -1 gives
// -1, -64 gives -1 and -65 gives -2.
int floorDiv(int v, int d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

} // namespace

// ---- level ----------------------------------------------------------------------------------

PyramidLevelScaledPP::PyramidLevelScaledPP() = default;

PyramidLevelScaledPP::PyramidLevelScaledPP(const PyramidLevelScaledPP& other)
    : owner(other.owner), index(other.index), plane(other.plane), dirty(other.dirty)
{
}

PyramidLevelScaledPP& PyramidLevelScaledPP::operator=(const PyramidLevelScaledPP& other)
{
    if (this != &other) {
        PyramidLevelScaledPP temp(other);
        swap(temp);
    }
    return *this;
}

void PyramidLevelScaledPP::swap(PyramidLevelScaledPP& other)
{
    std::swap(owner, other.owner);
    std::swap(index, other.index);
    plane.swap(other.plane);
    dirty.swap(other.dirty);
}

// Needs the plane in place already, since the channels and the rectangle come from it.
void PyramidLevelScaledPP::setAllDirty()
{
    dirty.clear();
    dirty.Set(plane.channelSet(CF_Color | CF_AlphaMask), plane.rect());
}

void PyramidLevelScaledPP::Init(PyramidScaledPP* o, int i, const SizeT<int>& size, const PixelFormat& format,
                                const Tavno::CMM::ProfilePtr& profile)
{
    owner = o;
    index = i;
    PixelPlane fresh(format, size, profile);
    plane.swap(fresh);
    setAllDirty();
}

void PyramidLevelScaledPP::Init(PyramidScaledPP* o, int i, const PixelPlane& p)
{
    owner = o;
    index = i;
    plane = p;
    // Level 0 is the source and has nothing finer to be computed from, so a plane handed in counts
    // as up to date.
    if (i == 0)
        dirty.clear();
    else
        setAllDirty();
}

// The outermost validation of a pyramid gathers the tiles its walk recomputes and computes
// them, in parallel, when it ends; nested calls add to it.
class PyramidLevelScaledPP::Batch {
public:
    explicit Batch(const PyramidLevelScaledPP& level)
    {
        // Only the first batch on a pyramid installs its list. A nested one finds jobs_ set, keeps
        // owner_ null, and its finish does nothing.
        if (level.owner && !level.owner->jobs_) {
            owner_ = level.owner;
            owner_->jobs_ = &jobs_;
        }
    }
    // Matters when the walk throws: tiles noted so far may already have left the dirty records, so
    // their jobs are still run, and the pyramid must not keep a pointer to a list about to be
    // destroyed.
    ~Batch()
    {
        try {
            finish();
        } catch (...) {
            // An exception is already on its way out, or a destructor has nobody to tell.
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void finish()
    {
        if (!owner_)
            return;
        // Both pointers are reset before the jobs run. If run throws, the pyramid holds no
        // dangling list and the destructor's second call to finish returns at once.
        owner_->jobs_ = nullptr;
        owner_ = nullptr;
        jobs_.run();
    }

private:
    const PyramidScaledPP* owner_ = nullptr;
    ScalingJobs jobs_;
};

// Must run under a live Batch, because it adds to owner->jobs_ without testing it. The recursion
// ends at level 0, or earlier where the finer level is not dirty in the source area.
void PyramidLevelScaledPP::recompute(const RectT<int>& r, int c, bool clean) const
{
    if (r.isEmpty())
        return;
    const tRegion<int>& stale = dirty[c];
    // One test covers the whole of r: if any part of it is dirty, every tile r touches is renewed,
    // including tiles that are themselves up to date.
    if (index > 0 && owner && index < int(owner->levels.size()) && stale.intersects(r)) {
        const PyramidLevelScaledPP& below = owner->levels[std::size_t(index - 1)];
        // A channel the planes do not hold has nothing to recompute.
        if (plane.hasChannel(c) && below.plane.hasChannel(c)) {
            const int w = plane.width();
            const int h = plane.height();
            // Start is rounded down and end rounded up to whole tiles, then clamped to the plane:
            // r from x = 70 to 130 gives tx0 = 1 and tx1 = 3, so tiles 1 and 2.
            const int ty0 = std::max(0, floorDiv(r.top, kTile));
            const int ty1 = std::min(plane.tilesY(), (r.bottom + kTile - 1) / kTile);
            const int tx0 = std::max(0, floorDiv(r.left, kTile));
            const int tx1 = std::min(plane.tilesX(), (r.right + kTile - 1) / kTile);
            const ScalingMethod method = plane.palette() ? HalveSample : HalveMean;
            for (int ty = ty0; ty < ty1; ++ty) {
                for (int tx = tx0; tx < tx1; ++tx) {
                    const RectT<int> target{kTile * tx, kTile * ty, std::min(w, kTile * tx + kTile),
                                            std::min(h, kTile * ty + kTile)};
                    // Halving needs twice the target in each direction: tile 0 of level 2 reads
                    // 128 x 128 pixels, four tiles, of level 1. The intersection handles odd
                    // sizes; a level 51 wide above one 101 wide would ask for 102 columns and gets
                    // 101.
                    RectT<int> source{2 * target.left, 2 * target.top, 2 * target.right, 2 * target.bottom};
                    if (!source.isEmpty())
                        source = source & below.plane.rect();
                    // The finer level goes first, so its jobs are noted before the job that reads
                    // their result. The channel pointers are fetched afterwards because this call
                    // may itself request the finer plane's channel for writing.
                    below.recompute(source, c, clean);
                    DataChannel* out = plane.channelReadWrite(c);
                    const DataChannel* in = below.plane.channelReadOnly(c);
                    owner->jobs_->add(index, method, out, in, target, source);
                }
            }
        }
    }
    // Also reached on level 0 and for channels the planes lack, where nothing is computed. Only r
    // is removed, not the whole tiles: validating a 10 x 10 area renews a full tile but leaves the
    // rest of it recorded as dirty.
    if (clean)
        dirty.Exclude(c, r);
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& rect, Channel c, bool clean) const
{
    Batch batch(*this);
    recompute(rect, c, clean);
    // Inside another validation this computes nothing yet; the pixels of the returned plane are
    // ready only once the outermost batch has finished.
    batch.finish();
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const tRegion<int>& region, Channel c, bool clean) const
{
    // A copy: the region may be this level's own dirty record, which cleaning changes.
    const tRegion<int> area = region;
    // A single batch spans all rectangles, so their tiles are computed in one run.
    Batch batch(*this);
    for (const RectT<int>& r : area)
        recompute(r, c, clean);
    batch.finish();
    return plane;
}

namespace {

template <typename Level, typename Area>
void validateSet(const Level& level, const Area& area, const ChannelSet& channels)
{
    const ChannelSet colour = channels.filter(CF_Color);
    // The colour channels share one dirty region. Cleaning it after the first channel would make
    // the remaining ones look up to date and skip them, so only the last one cleans. Auxiliary
    // channels have their own regions and clean at once.
    for (int c : colour)
        level.ValidateData(area, Channel(c), c == colour.last());
    for (int c : channels.filter(CF_AlphaMask))
        level.ValidateData(area, Channel(c), true);
}

} // namespace

const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& rect, const ChannelSet& channels) const
{
    // Opened before the per-channel calls so that their own batches are nested and all channels
    // are computed together.
    Batch batch(*this);
    validateSet(*this, rect, channels);
    batch.finish();
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const tRegion<int>& region, const ChannelSet& channels) const
{
    const tRegion<int> area = region;
    Batch batch(*this);
    validateSet(*this, area, channels);
    batch.finish();
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const ChannelsDirty& record) const
{
    const ChannelsDirty d = record; // may be this level's own record
    Batch batch(*this);
    const ChannelSet colour = d.filter(CF_Color);
    // The same rule as in validateSet, but with the area taken from the record: the shared region
    // for colour, a separate one for each auxiliary channel.
    for (int c : colour)
        ValidateData(d.colorRegion, Channel(c), c == colour.last());
    for (int c : d.filter(CF_AlphaMask))
        ValidateData(d[c], Channel(c), true);
    batch.finish();
    return plane;
}

// ---- pyramid --------------------------------------------------------------------------------

PyramidScaledPP::PyramidScaledPP() = default;

PyramidScaledPP::PyramidScaledPP(const PixelFormat& format, const SizeT<int>& size,
                                 const Tavno::CMM::ProfilePtr& profile, int minLevel)
{
    Init(size, format, profile, minLevel);
}

PyramidScaledPP::PyramidScaledPP(const PixelPlane& plane, int minLevel)
{
    Init(plane, minLevel);
}

PyramidScaledPP::PyramidScaledPP(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
                                 const Tavno::CMM::ProfilePtr& profile, int minLevel)
{
    Init(size, PixelFormat(channels, type), profile, minLevel);
}

PyramidScaledPP::PyramidScaledPP(const PyramidScaledPP& other) : minLevelSize(other.minLevelSize), levels(other.levels)
{
    // Only the owner pointers need correcting; jobs_ is not copied and starts null, so a copy
    // takes no part in a validation under way on the source.
    repointLevels(*this);
}

PyramidScaledPP& PyramidScaledPP::operator=(const PyramidScaledPP& other)
{
    if (this != &other) {
        PyramidScaledPP temp(other);
        swap(temp);
    }
    return *this;
}

PyramidScaledPP& PyramidScaledPP::operator=(const PixelPlane& plane)
{
    PyramidScaledPP temp(plane, -1);
    swap(temp);
    return *this;
}

PyramidScaledPP::~PyramidScaledPP() = default;

void PyramidScaledPP::Init(SizeT<int> size, const PixelFormat& format, const Tavno::CMM::ProfilePtr& profile,
                           int minLevel)
{
    initLevels(*this, size, format, profile, minLevel);
}

void PyramidScaledPP::Init(const PixelPlane& plane, int minLevel)
{
    initLevels(*this, plane, minLevel);
    // Coarser levels of an indexed plane carry its palette, so they are reduced by picking
    // indices, never by averaging them.
    for (std::size_t i = 1; i < levels.size(); ++i)
        levels[i].plane.setPalette(plane.palette());
}

void PyramidScaledPP::swap(PyramidScaledPP& other)
{
    std::swap(minLevelSize, other.minLevelSize);
    levels.swap(other.levels);
    repointLevels(*this);
    repointLevels(other);
}

void PyramidScaledPP::SetEmpty()
{
    levels.clear();
}

// ---- invalidation ---------------------------------------------------------------------------

void PyramidScaledPP::InvalidateData(const ChannelSet& channels, bool baseFresh)
{
    if (channels.isEmpty())
        return;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A fresh base empties level 0's record completely, whichever channels are listed.
        if (i == 0 && baseFresh)
            levels[0].dirty.clear();
        else
            levels[i].dirty.Set(channels, levels[i].plane.rect());
    }
}

void PyramidScaledPP::InvalidateData(const RectT<int>& rect, const ChannelSet& channels, bool baseFresh)
{
    if (rect.isEmpty() || channels.isEmpty())
        return;
    const RectT<int> a = alignedToTiles(rect, level0Rect(levels));
    if (a.isEmpty())
        return;
    // When level 0's Include returns false the coarser levels are skipped. This depends on
    // validation: cleaning a renewed tile also cleans its source area one level down, so an area
    // still dirty on level 0 is expected to be dirty above it as well.
    if (baseFresh)
        levels[0].dirty.clear();
    else if (!levels[0].dirty.Include(channels, a))
        return;
    for (std::size_t i = 1; i < levels.size(); ++i)
        levels[i].dirty.Include(channels, mappedToLevel(a, int(i)));
}

void PyramidScaledPP::InvalidateData(const tRegion<int>& region, const ChannelSet& channels, bool baseFresh)
{
    if (region.isEmpty() || channels.isEmpty())
        return;
    const tRegion<int> aligned = alignedToTiles(region, level0Rect(levels));
    if (aligned.isEmpty())
        return;
    if (baseFresh)
        levels[0].dirty.clear();
    else if (!levels[0].dirty.Include(channels, aligned))
        return;
    for (std::size_t i = 1; i < levels.size(); ++i)
        includeOnLevel(levels[i].dirty, channels, aligned, int(i));
}

void PyramidScaledPP::InvalidateData(const ChannelsDirty& dirty, bool baseFresh)
{
    if (dirty.isEmpty() || levels.empty())
        return;
    const ChannelsDirty copy = alignedToTiles(dirty, level0Rect(levels));
    if (copy.isEmpty())
        return;
    // The base is handled first here too, and a false result from addRegions ends the call before
    // the coarser levels.
    if (baseFresh)
        levels[0].dirty.clear();
    else if (!addRegions(levels[0].dirty, copy))
        return;
    includeOnCoarserLevels(levels, dirty.channels(), copy);
}

// ---- other members --------------------------------------------------------------------------

void PyramidScaledPP::setProfile(const Tavno::CMM::ProfilePtr& profile)
{
    for (PyramidLevelScaledPP& l : levels)
        l.plane.setProfile(profile);
}

void PyramidScaledPP::setPalette(const PalettePtr& palette)
{
    // Besides being stored, the palette selects the halving method for later validations, as
    // recompute tests it on the level being computed.
    for (PyramidLevelScaledPP& l : levels)
        l.plane.setPalette(palette);
}

int PyramidScaledPP::GetLevelForSize(int size) const
{
    return levelForPlaneSize(levels, size);
}

int PyramidScaledPP::GetLevelForScale(double& scale) const
{
    // The scale is passed on by reference, so the caller's variable may come back changed.
    return levelForScale(int(levels.size()), scale);
}

} // namespace Tavno::DataStorage

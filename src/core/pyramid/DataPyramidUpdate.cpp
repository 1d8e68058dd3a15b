// Fast updates of a data pyramid from the channels of another image, the assignments built on
// them, and tile-identity comparisons of whole pyramids.
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

// One side of zero or less is enough to replace the whole size, so 0 x 100 becomes 64 x 64 and not
// 64 x 100.
SizeT<int> effectiveSize(const SizeT<int>& size)
{
    return size.width > 0 && size.height > 0 ? size : SizeT<int>{64, 64};
}

// What a fast update reads of its source, whatever kind it is.
struct Source {
    const PixelPlane* plane = nullptr;
    const PyramidLevel* level = nullptr; // for a pyramid source: its level at our base index

    const DataChannel* channel(int c) const
    {
        return plane ? plane->channelReadOnly(c) : level ? level->slot(c) : nullptr;
    }
    // Must run before channel() is asked for the same channel: bringing a derived level up to date
    // can put a new object in its slot, and a pointer fetched earlier would miss the fresh pixels.
    // A plane has nothing to derive, so nothing happens for it.
    void validate(const tRegion<int>& region, int c) const
    {
        if (level)
            for (const RectT<int>& r : region)
                level->ValidateData(r, c);
    }
};

} // namespace

// ---- fast updates ---------------------------------------------------------------------------

DataPyramid& DataPyramid::FastUpdate(Channel id, const DataChannel& channel, const tRegion<int>& changed)
{
    if (levels_.empty() || id <= 0 || id > PyramidLevel::kMaxChannel)
        return *this;
    PyramidLevel& base = levels_[std::size_t(baseLevel_)];
    // The slot gets an object of its own here, whereas takeChannels puts the source's own object
    // in the slot.
    base.channels_[id] = new DataChannel(channel);
    for (const RectT<int>& r : changed)
        base.InvalidateData(r, id);
    // Tests the accumulated pending region and not the argument, so changes left from earlier
    // calls are announced even when changed is empty.
    if (!pending_.isEmpty())
        announce(&DataPyramid::Updated);
    return *this;
}

// The callers pass exactly one of the three sources. Channels land in the base level, whichever
// index that is, and the slots then share the source's objects; PyramidLevel::detach copies a
// shared object before this pyramid writes to it.
void DataPyramid::takeChannels(const PyramidLevel* levelSource, const PixelPlane* planeSource,
                               const DataPyramid* pyramidSource, const tRegion<int>& changed)
{
    Source s;
    s.plane = planeSource;
    s.level = levelSource;
    if (pyramidSource) {
        if (baseLevel_ >= pyramidSource->levelCount())
            return; // a source of another shape is outside the contract: refused
        s.level = &pyramidSource->level(baseLevel_);
    }
    PyramidLevel& base = levels_[std::size_t(baseLevel_)];
    bool first = true;
    // Level 0 decides which channels are taken, even when the base is a coarser level.
    for (int c : levels_[0].channelSet(CF_Color | CF_AlphaMask)) {
        s.validate(changed, c);
        const DataChannel* from = s.channel(c);
        if (from) // a source that lacks the channel leaves ours as it was
            base.channels_[c] = const_cast<DataChannel*>(from);
        // One call is enough for the whole set: a level keeps a single stale region for all its
        // channels, and InvalidateData clears the validity bits of all channels in a tile at once.
        if (first) {
            for (const RectT<int>& r : changed)
                base.InvalidateData(r, c);
            first = false;
        }
    }
}

// Makes at most one announcement, the widest that applies: profile before palette before plain
// pixels. It runs after takeChannels so that the new channels are already in place when the
// announcement goes out.
void DataPyramid::finishFastUpdate(const Tavno::CMM::ProfilePtr& sourceProfile, const PalettePtr& sourcePalette)
{
    // Profiles are compared by object, so an equal profile held in another object counts as a
    // change. This is also the one path on which a pyramid without a palette can receive one.
    if (sourceProfile.get() != profile_.get()) {
        profile_ = sourceProfile;
        palette_ = sourcePalette;
        announce(&DataPyramid::ProfileChanged);
        return;
    }
    // Without a palette of our own the source's is ignored. With one, a different object of the
    // same content keeps ours, while a null source palette replaces it.
    if (palette_ && palette_.get() != sourcePalette.get() &&
        (!sourcePalette || !palette_->sameContent(*sourcePalette))) {
        palette_ = sourcePalette;
        announce(&DataPyramid::PaletteChanged);
        return;
    }
    if (!pending_.isEmpty())
        announce(&DataPyramid::Updated);
}

DataPyramid& DataPyramid::FastUpdate(const PixelPlane& plane, const tRegion<int>& changed)
{
    if (levels_.empty())
        return *this;
    takeChannels(nullptr, &plane, nullptr, changed);
    finishFastUpdate(plane.profile(), plane.palette());
    return *this;
}

DataPyramid& DataPyramid::FastUpdate(const PyramidLevel& level, const tRegion<int>& changed)
{
    if (levels_.empty())
        return *this;
    takeChannels(&level, nullptr, nullptr, changed);
    finishFastUpdate(level.profile(), level.palette());
    return *this;
}

DataPyramid& DataPyramid::FastUpdate(const DataPyramid& source, const tRegion<int>& changed)
{
    if (levels_.empty())
        return *this;
    takeChannels(nullptr, nullptr, &source, changed);
    finishFastUpdate(source.profile(), source.palette());
    return *this;
}

// ---- fast-update tests ----------------------------------------------------------------------

namespace {

SizeT<int> baseSize(const DataPyramid& p)
{
    return p.levelCount() == 0 ? SizeT<int>{} : p.level(p.baseLevel()).size();
}

// Zero stands both for a pyramid without levels and for a level 0 without a typed channel, and
// tryFast refuses it in either case.
int level0Type(const DataPyramid& p)
{
    return p.levelCount() == 0 ? 0 : p.level(0).channelType(NoChannel);
}

ChannelSet level0Set(const DataPyramid& p)
{
    return p.levelCount() == 0 ? ChannelSet() : p.level(0).channelSet(CF_Color | CF_AlphaMask);
}

// The region has to be one rectangle starting at the origin: for 640 x 480 only {0, 0, 640, 480}
// passes, and the same area held as two rectangles does not.
bool wholeSingleRect(const tRegion<int>& region, const SizeT<int>& size)
{
    return region.count() == 1 && region[0] == RectT<int>{0, 0, size.width, size.height};
}

// Reduces the three kinds of source to one form so that tryFast can judge them alike. The profile
// serves only for an identity test, and of the palette only its presence counts.
struct SourceFacts {
    SizeT<int> size;
    int type;
    const CMM::cProfileBase* profile;
    bool palette;
    ChannelSet channels;
};

// Only tests and changes nothing, so after a false result the caller still has the pyramid as it
// was.
bool tryFast(DataPyramid& p, const SourceFacts& s, const ChannelSet& channels, const tRegion<int>& region,
             const PointT<int>& offset)
{
    if (!wholeSingleRect(region, s.size))
        return false;
    // Compares with the base level, not level 0, because that is where FastUpdate will put the
    // channels.
    if (baseSize(p) != s.size || offset != PointT<int>{0, 0})
        return false;
    if (s.type == 0 || s.type != level0Type(p))
        return false;
    // With the same profile object on both sides, the FastUpdate that follows cannot end in
    // ProfileChanged.
    if (s.profile != p.profile().get())
        return false;
    if (s.palette != bool(p.palette()))
        return false;
    // Source, request and pyramid must all name the same set; one extra alpha channel on any side
    // is enough to refuse.
    return s.channels == channels && level0Set(p) == channels;
}

} // namespace

// Unlike the other overloads this one takes a partial region, and it leaves profile and palette
// out of the test because a single channel brings neither.
bool TryFastUpdate(DataPyramid& pyramid, const DataChannel& channel, Channel id, const tRegion<int>& region,
                   const PointT<int>& offset)
{
    if (baseSize(pyramid) != channel.size() || offset != PointT<int>{0, 0})
        return false;
    const int type = level0Type(pyramid);
    // The level count has to be tested before level(0) is used below.
    if (pyramid.levelCount() == 0 || type == 0 || channel.type() != type)
        return false;
    if (id > PyramidLevel::kMaxChannel || !pyramid.level(0).hasChannel(id))
        return false;
    pyramid.FastUpdate(id, channel, region);
    return true;
}

bool TryFastUpdate(DataPyramid& pyramid, const PixelPlane& source, const ChannelSet& channels,
                   const tRegion<int>& region, const PointT<int>& offset)
{
    // User channels are asked for as well, although level0Set leaves them out, so that a plane
    // carrying them fails the comparison instead of losing them unnoticed.
    const SourceFacts s{source.size(), source.dataType(), source.profile().get(), bool(source.palette()),
                        source.channelSet(CF_Color | CF_AlphaMask | CF_User)};
    if (!tryFast(pyramid, s, channels, region, offset))
        return false;
    pyramid.FastUpdate(source, region);
    return true;
}

bool TryFastUpdate(DataPyramid& pyramid, const PyramidLevel& source, const ChannelSet& channels,
                   const tRegion<int>& region, const PointT<int>& offset)
{
    // Here user channels are filtered out, so their presence in the source level does not prevent
    // the fast path.
    const SourceFacts s{source.size(), source.channelType(NoChannel), source.profile().get(),
                        bool(source.palette()), source.channelSet(CF_Color | CF_AlphaMask)};
    if (!tryFast(pyramid, s, channels, region, offset))
        return false;
    pyramid.FastUpdate(source, region);
    return true;
}

bool TryFastUpdate(DataPyramid& pyramid, const DataPyramid& source, const ChannelSet& channels,
                   const tRegion<int>& region, const PointT<int>& offset)
{
    const SourceFacts s{baseSize(source), level0Type(source), source.profile().get(), bool(source.palette()),
                        level0Set(source)};
    if (!tryFast(pyramid, s, channels, region, offset))
        return false;
    pyramid.FastUpdate(source, region);
    return true;
}

// ---- assignment -----------------------------------------------------------------------------

DataPyramid& DataPyramid::operator=(const PixelPlane& plane)
{
    // The fast path keeps the existing levels and exchanges only channel objects, so size, type,
    // channel set and presence of a palette must agree. Profiles may differ; that only widens the
    // changed area.
    const bool fast = !levels_.empty() && levels_[0].size() == effectiveSize(plane.size()) &&
                      levels_[0].channelType(NoChannel) == plane.channelType(NoChannel) &&
                      plane.channelSet(CF_Color | CF_AlphaMask | CF_User) == levels_[0].channelSet(CF_Color | CF_AlphaMask) &&
                      bool(palette_) == bool(plane.palette());
    if (!fast) {
        // The replacement is built completely before the swap, so an exception during construction
        // leaves this pyramid untouched.
        DataPyramid fresh(plane);
        swap(fresh);
        return *this;
    }
    PyramidLevel& l0 = levels_[0];
    tRegion<int> changed;
    // The same numbers mean other colours under another profile, so all of level 0 counts as
    // changed and no tiles are compared.
    if (plane.profile().get() != profile_.get()) {
        changed = l0.rect();
    } else {
        // Starts from the areas already stale, because a tile that matches the plane may still not
        // have reached the other levels.
        changed = l0.unvalidated_;
        for (int c : l0.channelSet(CF_Color | CF_AlphaMask))
            if (const DataChannel* theirs = plane.channelReadOnly(c))
                l0.channels_[c]->fastAddDifferences(*theirs, changed);
    }
    pending_.Include(changed);
    // FastUpdate writes to the base level, and changed is in level-0 pixels, so the base has to be
    // 0 before the call.
    SetBaseLevel(0, false);
    return FastUpdate(plane, changed);
}

DataPyramid& DataPyramid::operator=(const PyramidLevel& level)
{
    const bool fast = !levels_.empty() && levels_[0].size() == effectiveSize(level.size()) &&
                      levels_[0].channelType(NoChannel) == level.channelType(NoChannel) &&
                      level.channelSet(CF_Color | CF_AlphaMask) == levels_[0].channelSet(CF_Color | CF_AlphaMask) &&
                      bool(palette_) == bool(level.palette());
    if (!fast) {
        DataPyramid fresh(level);
        swap(fresh);
        return *this;
    }
    // The level's channel objects become our pixels: bring them up to date everywhere first,
    // or tiles still to be derived in the source would be shown as they are.
    for (int c : level.channelSet(CF_Color | CF_AlphaMask))
        level.ValidateData(level.rect(), c);
    PyramidLevel& l0 = levels_[0];
    // A level without an owner counts as not smoothed.
    const int theirSmooth = level.owner() ? level.owner()->smooth() : 0;
    tRegion<int> changed;
    // The smoothing setting selects how coarser levels are computed, so a different one makes them
    // stale everywhere even if the level-0 pixels are identical.
    if (level.profile().get() == profile_.get() && theirSmooth == smooth_) {
        changed = l0.unvalidated_;
        for (int c : l0.channelSet(CF_Color | CF_AlphaMask))
            l0.channels_[c]->fastAddDifferences(*level.slot(c), changed);
    } else {
        changed = l0.rect();
    }
    pending_.Include(changed);
    SetBaseLevel(0, false);
    // Set before FastUpdate, whose announcement may cause levels to be derived with this setting.
    smooth_ = theirSmooth;
    return FastUpdate(level, changed);
}

DataPyramid& DataPyramid::operator=(const DataPyramid& source)
{
    if (&source == this)
        return *this;
    const SizeT<int> theirSize = effectiveSize(source.levelCount() ? source.level(0).size() : SizeT<int>{});
    const bool fast = !levels_.empty() && levels_[0].size() == theirSize &&
                      level0Type(*this) == level0Type(source) && level0Set(*this) == level0Set(source) &&
                      bool(palette_) == bool(source.palette_);
    if (!fast) {
        DataPyramid fresh(source);
        swap(fresh);
        return *this;
    }
    // Takes over the source's base level, where the assignments from a plane or a level return to
    // 0. The comparison therefore runs on level b of both pyramids.
    const int b = source.baseLevel_;
    PyramidLevel& mine = levels_[std::size_t(b)];
    const PyramidLevel& theirs = source.levels_[std::size_t(b)];
    tRegion<int> changed;
    if (source.profile_.get() == profile_.get() && source.smooth_ == smooth_) {
        changed = mine.unvalidated_;
        for (int c : mine.channelSet(CF_Color | CF_AlphaMask))
            if (theirs.channels_[c])
                mine.channels_[c]->fastAddDifferences(*theirs.channels_[c], changed);
    } else {
        changed = mine.rect();
    }
    // The pending region is in level-0 pixels and changed in level-b pixels, so they can be joined
    // directly only for b == 0. Otherwise InvalidateData scales during FastUpdate: {0, 0, 64, 64}
    // on level 1 is recorded as {0, 0, 128, 128}.
    if (b == 0)
        pending_.Include(changed);
    // Has to precede FastUpdate, which reads the source at our base index.
    SetBaseLevel(b, false);
    smooth_ = source.smooth_;
    return FastUpdate(source, changed);
}

DataPyramid& DataPyramid::operator=(const DataChannel& channel)
{
    const ChannelSet held = level0Set(*this);
    // A count of 1 also proves that levels_ is not empty, since level0Set gives an empty set for a
    // pyramid without levels.
    if (held.count() == 1 && levels_[0].size() == effectiveSize(channel.size()) &&
        level0Type(*this) == channel.type()) {
        const int c = held.first();
        PyramidLevel& l0 = levels_[0];
        tRegion<int> changed = l0.unvalidated_;
        l0.channels_[c]->fastAddDifferences(channel, changed);
        pending_.Include(changed);
        SetBaseLevel(0, false);
        return FastUpdate(Channel(c), channel, changed);
    }
    // Index values mean nothing without their palette, so palette and profile are carried into the
    // new pyramid.
    if (held.count() == 1 && held.first() == Indexed) {
        DataPyramid fresh(channel, palette_, profile_);
        swap(fresh);
    } else if (held.count() == 1) {
        DataPyramid fresh(channel, Channel(held.first()));
        swap(fresh);
    } else {
        // With no channel, or with several, there is no single id to keep, so the data becomes an
        // Alpha channel.
        DataPyramid fresh(channel, Alpha);
        swap(fresh);
    }
    return *this;
}

// ---- comparison -----------------------------------------------------------------------------

void DataPyramid::fastDifferent(const DataPyramid& other, tRegion<int>& out, bool levelZero) const
{
    // The result describes areas of this pyramid: it is empty if we have no levels, even when the
    // other has some, and the whole of level 0 if only the other has none.
    if (levels_.empty() || other.levels_.empty()) {
        out.clear();
        if (!levels_.empty())
            out = wholeLevel0();
        return;
    }
    // Both sides use their own base index; if these differ, the level comparison reports the whole
    // level. The result is in pixels of the chosen level.
    const int mine = levelZero ? 0 : baseLevel_;
    const int theirs = levelZero ? 0 : other.baseLevel_;
    levels_[std::size_t(mine)].fastDifferent(other.levels_[std::size_t(theirs)], out);
}

bool DataPyramid::fastIsClone(const DataPyramid& other, bool levelZero) const
{
    // Two pyramids without levels are clones; one with and one without are not.
    if (levels_.empty() || other.levels_.empty())
        return levels_.empty() && other.levels_.empty();
    const int mine = levelZero ? 0 : baseLevel_;
    const int theirs = levelZero ? 0 : other.baseLevel_;
    return levels_[std::size_t(mine)].fastIsClone(other.levels_[std::size_t(theirs)]);
}

} // namespace Tavno::DataStorage

/*
 * Keeps the channels of one pyramid level and derives their pixels tile by tile when they are
 * asked for. The owner's base level holds the pixels that count; other levels are computed from
 * the neighbour one step nearer the base. InvalidateData marks tiles stale and passes the change
 * to the neighbours, while ValidateData goes back towards the base and collects scaling jobs in
 * the owner. The access methods combine these two before handing out a channel, and detach keeps
 * writes away from shared objects.
 */
#include "core/pyramid/PyramidLevel.h"

#include "core/datachannel/ChannelSlots.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/scaling/ScaleData.h"

#include <algorithm>

namespace Tavno::DataStorage {

using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

constexpr int kTile = 64;

RectT<int> alignedOut(const RectT<int>& r)
{
    return {r.left & ~(kTile - 1), r.top & ~(kTile - 1), (r.right + kTile - 1) & ~(kTile - 1),
            (r.bottom + kTile - 1) & ~(kTile - 1)};
}

// Left and top round down, right and bottom up, so a partly covered pixel is included: {0, 0, 65,
// 65} gives {0, 0, 33, 33}. Coordinates must not be negative.
RectT<int> coarser(const RectT<int>& r)
{
    return {r.left / 2, r.top / 2, (r.right + 1) / 2, (r.bottom + 1) / 2};
}

RectT<int> finer(const RectT<int>& r)
{
    return {2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom};
}

RectT<int> clipTo(const RectT<int>& r, const SizeT<int>& size)
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, size.width), std::min(r.bottom, size.height)};
}

} // namespace

PyramidLevel::PyramidLevel() = default;

// Makes new channel objects but copies the owner pointer, so the copy still refers to the source's
// pyramid until Init or its holder changes that.
PyramidLevel::PyramidLevel(const PyramidLevel& other)
    : owner_(other.owner_), size_(other.size_), tilesX_(other.tilesX_), tilesY_(other.tilesY_), index_(other.index_),
      unvalidated_(other.unvalidated_), validMask_(other.validMask_)
{
    for (int c = 0; c <= kMaxChannel; ++c)
        if (other.channels_[c])
            channels_[c] = new DataChannel(*other.channels_[c]);
}

PyramidLevel& PyramidLevel::operator=(const PyramidLevel& other)
{
    if (this != &other) {
        PyramidLevel temp(other);
        swap(temp);
    }
    return *this;
}

PyramidLevel::~PyramidLevel() = default;

// Owner and index travel with the content, so levels exchanged between two pyramids need their
// owners set again afterwards.
void PyramidLevel::swap(PyramidLevel& other)
{
    std::swap(owner_, other.owner_);
    std::swap(size_, other.size_);
    std::swap(tilesX_, other.tilesX_);
    std::swap(tilesY_, other.tilesY_);
    std::swap(index_, other.index_);
    for (int c = 0; c <= kMaxChannel; ++c)
        channels_[c].swap(other.channels_[c]);
    unvalidated_.swap(other.unvalidated_);
    validMask_.swap(other.validMask_);
}

void PyramidLevel::Init(DataPyramid* owner, int index, const SizeT<int>& size, const PixelFormat& format,
                        bool noChannels)
{
    owner_ = owner;
    index_ = index;
    size_ = size;
    tilesX_ = (size.width + kTile - 1) / kTile;
    tilesY_ = (size.height + kTile - 1) / kTile;
    for (auto& slot : channels_)
        slot.reset();
    // noChannels has an effect on level 0 only, whose slots then stay empty; coarser levels get
    // their channels regardless.
    if (!(index == 0 && noChannels)) {
        for (int i = 0; i < format.count(); ++i) {
            const int c = format.channel(i);
            if (c > 0 && c <= kMaxChannel)
                channels_[c] = new DataChannel(size, format.type(i));
        }
    }
    unvalidated_.clear();
    unvalidated_.Include(rect());
    // Base tiles are not derived and need no validity bits; InvalidateData and noteValidation both
    // avoid the mask on the base level.
    if (owner_ && index == owner_->baseLevel_)
        validMask_.clear();
    else
        validMask_.assign(std::size_t(tilesX_) * std::size_t(tilesY_), 0u);
    if (owner_ && index == 0)
        owner_->pending_ = unvalidated_;
}

// ---- owner's state --------------------------------------------------------------------------

const PalettePtr& PyramidLevel::palette() const
{
    // Returned by reference, so the empty value has to outlive the call.
    static const PalettePtr none;
    return owner_ ? owner_->palette_ : none;
}

const Tavno::CMM::ProfilePtr& PyramidLevel::profile() const
{
    static const Tavno::CMM::ProfilePtr none;
    return owner_ ? owner_->profile_ : none;
}

bool PyramidLevel::isSmooth() const
{
    return owner_ && owner_->smooth_ != 0;
}

bool PyramidLevel::isBase() const
{
    // A level without an owner has nothing to derive from and therefore counts as a base.
    return !owner_ || index_ == owner_->baseLevel_;
}

// ---- queries --------------------------------------------------------------------------------

int PyramidLevel::channelType(int c) const
{
    if (c == NoChannel) {
        // The first channel found from 1 upward answers for the level; slot 0 is not looked at.
        for (int k = 1; k <= kMaxChannel; ++k)
            if (channels_[k])
                return channels_[k]->type();
        return 0;
    }
    if (c < 0 || c > kMaxChannel || !channels_[c])
        return 0;
    return channels_[c]->type();
}

int PyramidLevel::colorChannelType() const
{
    return sharedChannelType(channels_, Gray, Indexed);
}

bool PyramidLevel::hasChannel(int c) const
{
    return c >= 0 && c <= kMaxChannel && bool(channels_[c]);
}

int PyramidLevel::channelCount() const
{
    int n = 0;
    for (const auto& slot : channels_)
        n += slot ? 1 : 0;
    return n;
}

ChannelSet PyramidLevel::channelSet(int channelFilter) const
{
    return presentChannels(channels_, kMaxChannel).filter(channelFilter);
}

PixelFormat PyramidLevel::pixelFormat(int channelFilter) const
{
    // Room for channels 0 to kMaxChannel plus the end entry.
    ChannelDescriptor list[kMaxChannel + 2];
    int n = 0;
    for (int c : channelSet(channelFilter))
        list[n++] = {c, channels_[c]->type()};
    list[n] = {ChannelListEnd, 0};
    PixelFormat f;
    f.clear();
    f.addChannels(list);
    return f;
}

// ---- validity -------------------------------------------------------------------------------

RectT<int> PyramidLevel::clipped(const RectT<int>& r) const
{
    return clipTo(r, size_);
}

// Staleness is kept in whole tiles and for all channels together; c is merely passed along. The
// spreading ends where a level's region does not grow or where none of its tiles was valid.
void PyramidLevel::InvalidateData(const RectT<int>& r, int c)
{
    if (r.isEmpty())
        return;
    const RectT<int> a = clipped(alignedOut(r));
    const bool grew = !a.isEmpty() && unvalidated_.Include(a);
    if (owner_ && isBase() && !a.isEmpty()) {
        // Added whether or not the region grew: the pending region is the pyramid's record of
        // what to announce, not of what is stale.
        owner_->pending_.Include(RectT<int>{a.left << index_, a.top << index_, a.right << index_, a.bottom << index_});
    }
    if (!grew || !owner_)
        return;
    if (!isBase()) {
        bool any = false;
        for (int ty = a.top / kTile; ty < (a.bottom + kTile - 1) / kTile; ++ty) {
            for (int tx = a.left / kTile; tx < (a.right + kTile - 1) / kTile; ++tx) {
                std::uint32_t& m = validMask_[std::size_t(ty) * std::size_t(tilesX_) + std::size_t(tx)];
                if (m != 0) {
                    m = 0;
                    any = true;
                }
            }
        }
        // A tile farther from the base becomes valid only after the tiles it reads here, so if
        // none was valid here, nothing beyond depends on them.
        if (!any)
            return;
    }
    // Levels finer than the base also pass the change back up. With base 2, level 1 calls level 2
    // again, and that call ends because the region no longer grows.
    if (index_ + 1 < owner_->levelCount())
        owner_->levels_[std::size_t(index_ + 1)].InvalidateData(coarser(a), c);
    // At least 2, not at least 1: level 1 does not hand a change on to level 0.
    if (index_ >= 2 && index_ <= owner_->baseLevel_)
        owner_->levels_[std::size_t(index_ - 1)].InvalidateData(finer(a), c);
}

// Copy on write: fast updates leave slots sharing a source's object, and writing without this step
// would alter the source too. A pointer taken from the slot earlier may no longer be the current
// one.
DataChannel* PyramidLevel::detach(int c) const
{
    Tavno::SmartPtr<DataChannel>& slot = channels_[c];
    if (slot && slot->refCount() >= 2)
        slot = new DataChannel(*slot);
    return slot.get();
}

void PyramidLevel::ValidateData(const RectT<int>& r, int c) const
{
    if (r.isEmpty())
        return;
    // If jobs_ is already set, an outer validation is collecting, and this call only adds to it. A
    // base level has no pixels to compute.
    if (!owner_ || owner_->jobs_ || isBase()) {
        noteValidation(r, c);
        return;
    }
    // The outermost validation: bookkeeping first, then the pixels in parallel.
    DataPyramid::DeferredValidation scope(owner_);
    noteValidation(r, c);
    scope.finish();
}

// Needs owner_->jobs_ to be set unless this is a base level; ValidateData sees to that.
void PyramidLevel::noteValidation(const RectT<int>& r, int c) const
{
    // Also needed on the base level: InvalidateData passes a change on only if this region grows,
    // so an area never removed would hide later changes from levels derived in the meantime.
    unvalidated_.Exclude(alignedOut(r));
    if (isBase() || c <= 0 || c > kMaxChannel || !channels_[c])
        return;
    // One bit per channel in a 32-bit word, so kMaxChannel must stay below 32.
    const std::uint32_t bit = 1u << c;
    const int base = owner_->baseLevel_;
    // Derivation leads away from the base: with base 1, level 2 reads level 1, level 3 reads level
    // 2, and level 0 is enlarged from level 1.
    const bool fromFiner = index_ > base;
    const int neighbour = fromFiner ? index_ - 1 : index_ + 1;
    if (neighbour < 0 || neighbour >= owner_->levelCount())
        return;
    const PyramidLevel& src = owner_->levels_[std::size_t(neighbour)];
    if (!src.channels_[c])
        return;
    // Palette indices cannot be averaged, so a palette forces sampling even when smoothing is on.
    const bool pick = owner_->palette_ || owner_->smooth_ == 0;
    const ScalingMethod method = !fromFiner ? Nearest : (pick ? HalveSample : HalveMean);
    // A job at distance 2 reads what a job at distance 1 writes, so the distance tells which has
    // to come first.
    const int distance = fromFiner ? index_ - base : base - index_;

    for (int ty = std::max(r.top, 0) / kTile; ty < std::min((r.bottom + kTile - 1) / kTile, tilesY_); ++ty) {
        for (int tx = std::max(r.left, 0) / kTile; tx < std::min((r.right + kTile - 1) / kTile, tilesX_); ++tx) {
            std::uint32_t& m = validMask_[std::size_t(ty) * std::size_t(tilesX_) + std::size_t(tx)];
            if (m & bit)
                continue;
            const RectT<int> dst = clipped({kTile * tx, kTile * ty, kTile * tx + kTile, kTile * ty + kTile});
            const RectT<int> from = fromFiner ? clipTo(finer(dst), src.size_) : clipTo(coarser(dst), src.size_);
            // Comes before the source pointer is fetched for the job, because this call may
            // replace the source's channel object through detach.
            src.noteValidation(from, c);
            // Set when the job is recorded, before its pixels exist, so overlapping requests do
            // not add the tile twice.
            m |= bit;
            DataChannel* out = detach(c);
            owner_->jobs_->add(distance, method, out, src.channels_[c].get(), dst, from);
        }
    }
}

// ---- channel access -------------------------------------------------------------------------

const DataChannel* PyramidLevel::channelReadOnly(const RectT<int>& r, int c) const
{
    if (c < 0 || c > kMaxChannel)
        return nullptr;
    const RectT<int> a = clipped(r);
    if (!a.isEmpty())
        ValidateData(a, c);
    return channels_[c].get();
}

DataChannel* PyramidLevel::channelReadWrite(const RectT<int>& r, int c)
{
    if (c < 0 || c > kMaxChannel)
        return nullptr;
    const RectT<int> a = clipped(r);
    if (!a.isEmpty()) {
        // The order matters: validation fills in the pixels that the caller may read and removes
        // the area from the stale region, so it would erase the mark if it came second.
        ValidateData(a, c);
        InvalidateData(a, c);
    }
    return detach(c);
}

DataChannel* PyramidLevel::channelWriteOnly(const RectT<int>& r, int c)
{
    if (c < 0 || c > kMaxChannel)
        return nullptr;
    // No validation here, so the area may hold outdated pixels until the caller has overwritten
    // it.
    InvalidateData(r, c);
    return detach(c);
}

// ---- comparison -----------------------------------------------------------------------------

void PyramidLevel::fastDifferent(const PyramidLevel& other, tRegion<int>& out) const
{
    const RectT<int> whole = rect();
    // Areas on different levels or under different profiles cannot be compared tile by tile, so
    // everything counts as different.
    if (index_ != other.index_ || profile().get() != other.profile().get()) {
        out = whole;
        return;
    }
    out.clear();
    for (int c = 0; c <= kMaxChannel; ++c) {
        const bool mine = bool(channels_[c]);
        const bool theirs = bool(other.channels_[c]);
        if (!mine && !theirs)
            continue;
        if (mine != theirs) {
            out = whole;
            return;
        }
        if (!isBase()) {
            ValidateData(whole, c);
            other.ValidateData(other.rect(), c);
        }
        channels_[c]->fastAddDifferences(*other.channels_[c], out);
    }
}

bool PyramidLevel::fastIsClone(const PyramidLevel& other) const
{
    if (index_ != other.index_ || profile().get() != other.profile().get())
        return false;
    // The indices are equal at this point, so the same owner means the same level and no tiles
    // need deriving.
    if (owner_ && owner_ == other.owner_)
        return true;
    for (int c = 0; c <= kMaxChannel; ++c) {
        const bool mine = bool(channels_[c]);
        const bool theirs = bool(other.channels_[c]);
        if (!mine && !theirs)
            continue;
        if (mine != theirs)
            return false;
        if (!isBase()) {
            ValidateData(rect(), c);
            other.ValidateData(other.rect(), c);
        }
        if (!channels_[c]->fastIsClone(*other.channels_[c]))
            return false;
    }
    return true;
}

bool isCompatible(const PyramidLevel& level, const Tavno::CMM::ProfilePtr& profile)
{
    // A level of size 0 x 0 accepts any profile, and a missing profile suits any level.
    if ((level.width() == 0 && level.height() == 0) || !profile)
        return true;
    const std::uint32_t wanted = iccSignatureOf(level.channelSet(CF_Color | CF_AlphaMask).colorSpace());
    // A signature of 0 means the channels have no matching ICC colour space, so no profile fits
    // them.
    return wanted != 0 && profile->dataColorSpaceSignature() == wanted;
}

// These four overloads do nothing; calling them leaves the level and its stale region unchanged.
void markMonotones(PyramidLevel&, const RectT<int>&) {}
void markMonotones(PyramidLevel&, const tRegion<int>&) {}
void markMonotones(PyramidLevel&, const RectT<int>&, const ChannelSet&) {}
void markMonotones(PyramidLevel&, const tRegion<int>&, const ChannelSet&) {}

} // namespace Tavno::DataStorage

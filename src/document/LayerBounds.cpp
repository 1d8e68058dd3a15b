// The cached bounds of a layer and of its mask.
#include "document/Layer.h"

#include "core/base/Locking.h"
#include "core/datachannel/OpacityBounds.h"

namespace Tavno::Document {

using Detail::RectT;
using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::opacityBounds;

// The cache lock must be recursive: DoOpacityBounds, called here with the lock held, takes it
// again on the way to updateBounds. The rectangle is returned by value, so the copy is made under
// the lock.
RectT<int> Layer::OpacityBounds() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    // The none bit also leads to an update, so a channel that has appeared since is picked up.
    // While there is still none, updateBounds returns at once.
    if (state_.load() & (LS_BoundsNone | LS_BoundsDirty))
        DoOpacityBounds(nullptr);
    return bounds_;
}

RectT<int> Layer::MaskOpacityBounds() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    if (state_.load() & (LS_MaskBoundsNone | LS_MaskBoundsDirty))
        DoMaskOpacityBounds(nullptr);
    return maskBounds_;
}

// Only the mark is set. The old rectangle stays, because updateBounds can extend it when it is
// told which area changed.
void Layer::SetDirtyOpacityBounds() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    setBits(LS_BoundsDirty);
}

void Layer::SetDirtyMaskOpacityBounds() const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    setBits(LS_MaskBoundsDirty);
}

void Layer::SetOpacityBounds(const RectT<int>& bounds, bool computed) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    bounds_ = bounds;
    // Without computed the marks stay as they are, so if one is set the next query replaces the
    // rectangle just stored.
    if (computed)
        clearBits(LS_BoundsNone | LS_BoundsDirty);
}

void Layer::SetMaskOpacityBounds(const RectT<int>& bounds, bool computed) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    maskBounds_ = bounds;
    if (computed)
        clearBits(LS_MaskBoundsNone | LS_MaskBoundsDirty);
}

void Layer::DoOpacityBounds(const DataChannel* channel, const RectT<int>* changed) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    updateBounds(channel, changed, bounds_, LS_BoundsNone, LS_BoundsDirty);
}

void Layer::DoMaskOpacityBounds(const RectT<int>* changed) const
{
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    updateBounds(mask_.get(), changed, maskBounds_, LS_MaskBoundsNone, LS_MaskBoundsDirty);
}

// Brings one cached rectangle up to date with as little scanning as the change allows. The changed
// area must cover everything altered since the cache was last correct, because most paths clear
// the dirty bit without looking elsewhere. The caller holds the cache lock.
void Layer::updateBounds(const DataChannel* channel, const RectT<int>* changed, RectT<int>& cache,
                         unsigned noneBit, unsigned dirtyBit) const
{
    const unsigned both = noneBit | dirtyBit;
    if (!channel || channel->width() <= 0 || channel->height() <= 0) {
        if (state_.load() & noneBit)
            return;
        cache = RectT<int>(0, 0, 0, 0);
        setBits(noneBit);
        clearBits(dirtyBit);
        return;
    }
    // With the none bit set the cache describes no channel, so a partial scan has nothing to build
    // on and the whole channel is read.
    if (!changed || changed->isEmpty() || (state_.load() & noneBit)) {
        cache = opacityBounds(*channel, channel->rect());
        clearBits(both);
        return;
    }
    const RectT<int>& r = *changed;
    // An empty cache means the last scan found nothing opaque, so opaque pixels can only be inside
    // the changed area.
    if (cache.isEmpty()) {
        cache = opacityBounds(*channel, r);
        clearBits(both);
        return;
    }
    // The comparisons are strict: for a cache spanning 0 to 100 on both axes, a change from 10 to
    // 20 keeps it, but one starting at 0 may have erased the pixels that define an edge.
    if (r.left > cache.left && r.right < cache.right && r.top > cache.top && r.bottom < cache.bottom) {
        // The pixels that define the cached edges lie outside the change.
        clearBits(dirtyBit);
        return;
    }
    const bool overlaps = r.right > cache.left && r.left < cache.right && r.bottom > cache.top && r.top < cache.bottom;
    if (overlaps) {
        // The change may have erased an edge as well as added pixels, so the union is scanned
        // again and the result can shrink. A cache from 10 to 50 and a change from 40 to 60 mean a
        // scan from 10 to 60.
        cache = opacityBounds(*channel, cache | r);
        clearBits(both);
        return;
    }
    // The change lies wholly outside the cached rectangle, so the old edges still hold and only
    // the new area is read. A cache from 0 to 10 and opaque pixels found from 22 to 25 give 0 to
    // 25.
    const RectT<int> found = opacityBounds(*channel, r);
    if (found.isEmpty())
        return; // stays marked: the next query scans the whole channel
    cache = cache | found;
    clearBits(both);
}

} // namespace Tavno::Document

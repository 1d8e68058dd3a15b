// The accessors of a run of one channel's tiles, opened and let go together.
#include "core/datachannel/DataChannel.h"

#include "core/tiles/FreshTiles.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileRefBatch.h"

#include <algorithm>

namespace Tavno::DataStorage {

namespace {

// Slots that share a stripe: see stripeOf.
constexpr int kStripeRun = 4;
// Records let go at once by doneRun.
constexpr int kLetGo = 32;
// Records requested ahead of their letting go.
constexpr int kLetGoAhead = 8;

} // namespace

// Opens the accessors of tiles [first, end), which must lie in one stripe, since a single guard
// covers them. Unshared tiles are held, locked as a batch and handed to startWrite; a shared tile
// either has its slot filled from fresh at once or is marked in alone for switchRun to open.
void DataChannel::TileReadWrite::openStripe(TileReadWrite* run, int first, int end, const bool* overwrite,
                                            FreshTiles& fresh, std::size_t& more, bool* alone)
{
    DataChannel* ch = run[0].channel_;
    TileDescriptor* held[kStripeRun];
    int heldAt[kStripeRun];
    int h = 0;
    SlotGuard guard(ch, first);
    for (int j = 0; j < end - first; ++j) {
        TileReadWrite& a = run[j];
        const int tile = first + j;
        // doneRun can clear descriptor_ and leave tile_ as it was, so a matching tile number alone
        // does not show that the accessor is open.
        if (a.descriptor_ && a.tile_ == tile)
            continue;
        a.tile_ = tile;
        TileRef& slot = ch->tiles_[std::size_t(tile)];
        // Below two references the tile is not shared and can be written in place; writing to a
        // shared one would change what its other owners see.
        if (slot->refCount() < 2) {
            TileDescriptor* d = slot.get();
            d->hold();
            held[h] = d;
            heldAt[h++] = j;
            continue;
        }
        // A tile of fresh's run goes in at once; one still to be made is opened alone, as are
        // the shared tiles whose contents are kept.
        if (overwrite[j] && fresh.elementSize() == ch->elementSize_ && fresh.ready()) {
            TileRef made = fresh.next();
            // The raw pointer is read first, because the assignment to the slot gives made away.
            a.descriptor_ = made.get();
            a.data_ = a.descriptor_->data();
            TileRefBatch::assign(slot, std::move(made));
            if (more > 0)
                --more;
            continue;
        }
        alone[j] = true;
    }
    bool locked[kStripeRun];
    // One call tries all h locks and reports in locked which it got; only the others go through
    // lockHeld, one by one.
    TileDataAllocator::tilesLocked(held, std::size_t(h), TileDescriptor::WriteLock, locked);
    for (int q = 0; q < h; ++q) {
        if (!locked[q]) {
            try {
                held[q]->lockHeld(TileDescriptor::WriteLock);
            } catch (...) {
                // The ones already locked are their accessors' to let go, the rest only held.
                for (int r = q + 1; r < h; ++r) {
                    if (locked[r])
                        run[heldAt[r]].startWrite(held[r]);
                    else
                        held[r]->dropHold();
                }
                throw;
            }
        }
        run[heldAt[q]].startWrite(held[q]);
    }
}

// Moves the accessors to tiles first, first + 1 and so on; all must belong to run[0]'s channel.
// One already open on its tile stays open, the others are let go before anything new is locked.
void DataChannel::TileReadWrite::switchRun(TileReadWrite* run, int count, int first, const bool* overwrite,
                                           FreshTiles& fresh, std::size_t& more)
{
    if (count < 1)
        return;
    DataChannel* ch = run[0].channel_;
    for (int j = 0; j < count; ++j)
        if (run[j].descriptor_ && run[j].tile_ != first + j)
            run[j].done();
    const int last = std::min(first + count, ch ? ch->tileCount() : 0);
    // Places past the channel's end get no tile: with first 10, count 8 and 14 tiles, last is 14
    // and accessors 4 to 7 get -1. A null channel makes last at most 0.
    for (int j = std::max(0, last - first); j < count; ++j)
        run[j].tile_ = -1;
    if (first < 0 || first >= last)
        return;
    ch->requestTiles(first, last);
    for (int t = first; t < last;) {
        // Cuts at multiples of kStripeRun, not every four tiles from first: tiles 6 to 13 go as
        // [6, 8), [8, 12), [12, 14).
        const int end = std::min(last, (t / kStripeRun + 1) * kStripeRun);
        const int j0 = t - first;
        bool alone[kStripeRun] = {};
        openStripe(run + j0, t, end, overwrite + j0, fresh, more, alone);
        for (int j = 0; j < end - t; ++j) {
            if (!alone[j])
                continue;
            TileReadWrite& a = run[j0 + j];
            if (overwrite[j0 + j]) {
                // open sees more with this tile still counted. The count stops at zero, as the
                // unsigned value would wrap.
                a.open(true, &fresh, more);
                if (more > 0)
                    --more;
            } else {
                a.open();
            }
        }
        t = end;
    }
}

// Ends the writes of a run. KnownMixed accessors are detached and their records gathered, so 70 of
// them are let go as 32, 32 and 6; the others go through done() at once. Closed accessors are
// skipped.
void DataChannel::TileReadWrite::doneRun(TileReadWrite* run, int count)
{
    // A tile known mixed ends its write with the unlock alone (done()'s first two cases).
    const TileDescriptor* letGo[kLetGo] = {};
    int k = 0;
    auto release = [&] {
        TileDataAllocator::tilesUnlocked(letGo, std::size_t(k), TileDescriptor::WriteLock);
        for (int i = 0; i < k; ++i)
            letGo[i]->dropHold();
        k = 0;
    };
    for (int j = 0; j < count; ++j) {
        // The records went out of the caches while the tiles were written: each is asked for,
        // to be changed, a few tiles before its counts are.
        if (j + kLetGoAhead < count && run[j + kLetGoAhead].descriptor_)
            __builtin_prefetch(run[j + kLetGoAhead].descriptor_, 1);
        TileReadWrite& a = run[j];
        if (!a.descriptor_)
            continue;
        if (a.strategy_ != KnownMixed) {
            a.done();
            continue;
        }
        letGo[k++] = a.descriptor_;
        a.descriptor_ = nullptr;
        a.data_ = nullptr;
        if (k == kLetGo)
            release();
    }
    release();
}

// Fills uniform[j] and, where it is true, element j of values, leaving that accessor closed; the
// other tiles in range are opened for reading. A place outside the channel has uniform false too,
// but its accessor is closed with tile_ -1. Unlike switchRun, it closes every accessor first, even
// one already on its tile.
void DataChannel::TileReadOnly::switchRunUnlessUniform(TileReadOnly* run, int count, int first, void* values,
                                                       bool* uniform)
{
    if (count < 1)
        return;
    const DataChannel* ch = run[0].channel_;
    closeRun(run, count);
    const int last = std::min(first + count, ch ? ch->tileCount() : 0);
    for (int j = 0; j < count; ++j) {
        uniform[j] = false;
        run[j].tile_ = first + j < last && first + j >= 0 ? first + j : -1;
    }
    if (first < 0 || first >= last)
        return;
    const std::size_t e = ch->elementSize_;
    auto* out = static_cast<unsigned char*>(values);
    ch->requestTiles(first, last);
    // Holds taken under the stripes, the locks after them, as switchToUnlessUniform does.
    constexpr int kHeld = 64;
    const TileDescriptor* held[kHeld];
    int heldAt[kHeld];
    bool locked[kHeld];
    int h = 0;
    auto lockHeld = [&] {
        TileDataAllocator::tilesLocked(held, std::size_t(h), TileDescriptor::ReadLock, locked);
        // Locks already won go to their accessors before any wait, so if lockHeld throws, only the
        // holds of later unlocked records remain to be dropped.
        for (int q = 0; q < h; ++q) {
            if (!locked[q])
                continue;
            run[heldAt[q]].descriptor_ = const_cast<TileDescriptor*>(held[q]);
            run[heldAt[q]].data_ = held[q]->data();
        }
        for (int q = 0; q < h; ++q) {
            if (locked[q])
                continue;
            try {
                held[q]->lockHeld(TileDescriptor::ReadLock);
            } catch (...) {
                for (int r = q + 1; r < h; ++r)
                    if (!locked[r])
                        held[r]->dropHold();
                h = 0;
                throw;
            }
            run[heldAt[q]].descriptor_ = const_cast<TileDescriptor*>(held[q]);
            run[heldAt[q]].data_ = held[q]->data();
        }
        h = 0;
    };
    for (int t = first; t < last;) {
        const int end = std::min(last, (t / kStripeRun + 1) * kStripeRun);
        // Leaves room for a whole stripe: with 60 held the next four still fit, with 61 the batch
        // is locked first.
        if (h + kStripeRun > kHeld)
            lockHeld();
        {
            SlotGuard guard(ch, t);
            for (int tile = t; tile < end; ++tile) {
                ch->resolve(tile);
                TileDescriptor* d = ch->tiles_[std::size_t(tile)].get();
                const int j = tile - first;
                // Values of up to 4 bytes are read right here under the guard, with no hold or
                // lock.
                if (d->uniformState() != 0 && e <= 4) {
                    d->getMonotoneValue(out + std::size_t(j) * e);
                    uniform[j] = true;
                    continue;
                }
                d->hold();
                held[h] = d;
                heldAt[h++] = j;
            }
        }
        // Larger uniform values are read from the data, under a lock of their own.
        for (int q = 0; q < h; ++q) {
            if (held[q]->uniformState() == 0 || held[q]->elementSize() <= 4)
                continue;
            const TileDescriptor* d = held[q];
            const int j = heldAt[q];
            // The last entry fills the gap and q steps back so that it is checked too: with h 5
            // and q 1, entry 4 moves to 1 and is looked at next. This breaks tile order, so
            // accessors are found through heldAt.
            held[q--] = held[--h];
            heldAt[q + 1] = heldAt[h];
            try {
                d->getMonotoneValue(out + std::size_t(j) * e);
            } catch (...) {
                d->dropHold();
                // Nothing in held is locked yet, so dropping the holds is enough; accessors opened
                // by earlier batches keep their tiles.
                for (int r = 0; r < h; ++r)
                    held[r]->dropHold();
                throw;
            }
            d->dropHold();
            uniform[j] = true;
        }
        t = end;
    }
    lockHeld();
}

// The reading counterpart of doneRun: it detaches open accessors and unlocks in batches, leaving
// tile_ unchanged.
void DataChannel::TileReadOnly::closeRun(TileReadOnly* run, int count)
{
    const TileDescriptor* letGo[kLetGo] = {};
    int k = 0;
    auto release = [&] {
        TileDataAllocator::tilesUnlocked(letGo, std::size_t(k), TileDescriptor::ReadLock);
        for (int i = 0; i < k; ++i)
            letGo[i]->dropHold();
        k = 0;
    };
    for (int j = 0; j < count; ++j) {
        if (!run[j].descriptor_)
            continue;
        letGo[k++] = run[j].descriptor_;
        run[j].descriptor_ = nullptr;
        run[j].data_ = nullptr;
        if (k == kLetGo)
            release();
    }
    release();
}

} // namespace Tavno::DataStorage

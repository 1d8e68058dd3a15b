#pragma once

#include "core/tiles/TileDescriptor.h"

#include <cstdint>

namespace Tavno::DataStorage {

// While a batch is open on a thread (usually for one block of a parallel loop), the references
// to uniform tiles that the thread's slot changes give up and take are settled in the thread's
// own hands: a uniform tile (the zero tile of a new channel, the tile of a fill value) is
// shared by every slot that holds its value, and every thread changing such slots would
// otherwise trade the one cache line of its counts for each slot. A hand keeps the references
// given up and a reserve of references taken in one step, and gives the rest back in one step
// when the outermost batch of the thread ends (or the hand is needed for another tile). The
// counts of such a tile are thus too high for a while, never too low: it lives at least as
// long, and a writer finding it shared makes a private copy, which is always allowed.
// Batches nest; without one every change is counted at once, as before.
//
// Tiles whose last hold goes while a batch is open are destroyed together, a few hundred at a
// time and when the outermost batch ends: their slots are freed chunk by chunk and their
// records returned under one look at the pool, instead of one lock of each per tile.
class TileRefBatch {
public:
    TileRefBatch();
    ~TileRefBatch();
    TileRefBatch(const TileRefBatch&) = delete;
    TileRefBatch& operator=(const TileRefBatch&) = delete;

    // Gives up slot's reference (the slot becomes null).
    static void drop(TileRef& slot);
    // slot = tile, the old reference given up as drop does. Precondition: the caller keeps
    // tile alive during the call (it holds a reference, or the tile is in its hands).
    static void assign(TileRef& slot, const TileRef& tile);
    // slot = tile for a reference the caller gives over (tile becomes null).
    static void assign(TileRef& slot, TileRef&& tile);
    // The uniform tile of elementSize bytes and value that the thread holds in its hands, or
    // null (also without an open batch, or for elements of more than four bytes). While the
    // hand holds references the tile stays the cache's tile of that value.
    static const TileDescriptor* inHand(int elementSize, const void* value);
    // slot = a tile in the thread's hands (from inHand), taken from the hand's reserve.
    static void assignFromHand(TileRef& slot, const TileDescriptor* tile);
    // Takes a descriptor whose last hold has gone, to be destroyed with the batch: false (and
    // nothing taken) without an open batch.
    static bool collect(const TileDescriptor* tile);
};

} // namespace Tavno::DataStorage

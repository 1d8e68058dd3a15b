#pragma once

#include "core/tiles/TileDescriptor.h"

#include <cstddef>

namespace Tavno::DataStorage {

// New tiles of one element size for a writer that fills many of them whole (a file being
// loaded), handed out one at a time, each write-locked and marked changed as a write accessor
// leaves a tile it opens. They are made a run at a time (TileDescriptor::createWriting), so the
// locks of the descriptor pool and of the tile memory are taken once a run instead of once a
// tile. Tiles not handed out are unlocked and let go when it goes.
class FreshTiles {
public:
    static constexpr std::size_t kRun = 32;

    explicit FreshTiles(unsigned int elementSize) : elementSize_(elementSize) {}
    ~FreshTiles();
    FreshTiles(const FreshTiles&) = delete;
    FreshTiles& operator=(const FreshTiles&) = delete;

    unsigned int elementSize() const { return elementSize_; }
    // A new tile. more: how many the caller may still take, this one included, so that no run
    // is longer than what can be used. Throws as TileDescriptor's constructor does.
    TileRef take(std::size_t more);
    // take in two steps, for a caller that takes the tile under a lock it holds only briefly:
    // make (a run when no tile is left; may throw) outside the lock, next (one of the run,
    // without a lock or a throw) under it. Precondition of next: ready().
    void make(std::size_t more);
    bool ready() const { return next_ < count_; }
    TileRef next() noexcept { return std::move(tiles_[next_++]); }

private:
    unsigned int elementSize_;
    TileRef tiles_[kRun];
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

} // namespace Tavno::DataStorage

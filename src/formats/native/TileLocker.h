#pragma once

#include "core/tiles/TileDescriptor.h"

namespace Tavno::Document::FileFormat {

// Holds a tile and a read lock on it: its data stay in memory (brought back from the swap file
// when needed) until the guard ends. Postcondition of the constructor: the tile is resident and
// read-locked.
class TileLocker {
public:
    explicit TileLocker(const Tavno::DataStorage::TileRef& tile) : tile_(tile)
    {
        tile_->lock(Tavno::DataStorage::TileDescriptor::ReadLock);
    }
    ~TileLocker() { tile_->unlock(Tavno::DataStorage::TileDescriptor::ReadLock); }
    TileLocker(const TileLocker&) = delete;
    TileLocker& operator=(const TileLocker&) = delete;

    const void* data() const { return tile_->data(); }

private:
    Tavno::DataStorage::TileRef tile_;
};

} // namespace Tavno::Document::FileFormat

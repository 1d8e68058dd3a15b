#pragma once

#include "core/tiles/TileDescriptor.h"

#include <cstdint>
#include <map>

namespace Tavno::DataStorage {

// The process-wide set of uniform tiles, one per element size and value: every channel slot
// whose tile holds one value shares the cached tile of that value, so flat areas cost nothing
// and equal uniform tiles compare equal by identity.
class cMonotoneCache {
public:
    struct CacheElement {
        int elementSize;
        TileRef tile;
    };

    static std::uint32_t key(int elementSize, const void* value);

    bool Find(TileRef& tile, std::uint32_t& key, int elementSize, const void* value) const;
    void cacheMonotone(TileRef& tile, int elementSize);
    void getMonotone(TileRef& tile, int elementSize, const void* value);
    int dropUnused();
    bool isExist(const TileDescriptor* tile) const;
    int size() const { return int(entries_.size()); }

private:
    // Drops every entry nobody else references, restarting from the front after each drop.
    int purgeUnused();

    std::multimap<std::uint32_t, CacheElement> entries_;
};

// Static entry points; each holds the cache's recursive mutex throughout. Lock order: a
// channel's spin lock, then this mutex, then tile memory.
class MonotoneCache {
public:
    // Offers a tile just found uniform: the reference is replaced by the cached tile of the
    // same value when there is one, else the tile becomes the cached one.
    static void cacheMonotone(TileRef& tile, int elementSize);
    // Points the reference to the uniform tile of that value (null: all-zero bytes), making and
    // listing it when needed.
    static void getMonotone(TileRef& tile, int elementSize, const void* value);
    static int dropUnused();
    static bool isExist(const TileDescriptor* tile);
    static int size();
};

} // namespace Tavno::DataStorage

/*
 * Lets callers that need a tile filled with one repeated value share a single tile per value and
 * element size. The static MonotoneCache functions take the runtime's cacheMutex and forward to
 * the one cMonotoneCache, which does no locking of its own. Lookups go through a packed key and,
 * where that is ambiguous, a comparison of the full value. Tiles that nobody else references are
 * dropped on request or when a tile is offered to a crowded list.
 */
#include "core/tiles/MonotoneCache.h"

#include "core/base/Locking.h"
#include "core/fill/FillBySample.h"
#include "core/tiles/StorageRuntime.h"

#include <cstring>

namespace Tavno::DataStorage {

namespace {

// Stands in for a null value; Find compares e bytes of it, so an element size may not exceed 256.
const unsigned char g_zero[256] = {};

// The cache instance, created on first use; several threads may race here, one wins.
cMonotoneCache* cacheInstance(StorageRuntime& rt)
{
    cMonotoneCache* c = rt.cache.load();
    if (c || rt.cacheClosed.load())
        return c;
    auto* fresh = new cMonotoneCache;
    cMonotoneCache* expected = nullptr;
    if (rt.cache.compare_exchange_strong(expected, fresh))
        return fresh;
    delete fresh;
    // The failed exchange has stored the winner's pointer in expected.
    return expected;
}

TileRef makeUniformTile(int e, const void* value)
{
    TileRef fresh(new TileDescriptor(unsigned(e)));
    fresh->lock(TileDescriptor::WriteLock);
    Tavno::fillBySample(fresh->data(), value, e, TileDescriptor::kElements);
    fresh->markAsChanged();
    fresh->setMonotone(true);
    fresh->unlock(TileDescriptor::WriteLock);
    return fresh;
}

} // namespace

std::uint32_t cMonotoneCache::key(int e, const void* value)
{
    const auto* b = static_cast<const unsigned char*>(value);
    if (e == 1)
        return (std::uint32_t(b[0]) << 8) | 1u;
    if (e == 2) {
        std::uint16_t v;
        std::memcpy(&v, b, 2);
        return (std::uint32_t(v) << 8) | 2u;
    }
    // Only three bytes of the value fit beside the size: Find compares full values.
    std::uint32_t v = 0;
    // For e = 4 on a little-endian machine, 0x11223344 and 0x99223344 both give the key
    // 0x22334404, since the shift drops the top byte.
    std::memcpy(&v, b, e < 4 ? std::size_t(e) : 4);
    return (v << 8) | (std::uint32_t(e) & 0xFFu);
}

bool cMonotoneCache::Find(TileRef& tile, std::uint32_t& k, int e, const void* value) const
{
    // Set even on a miss, so that the callers can insert under k without computing it again.
    k = key(e, value);
    auto it = entries_.lower_bound(k);
    if (it == entries_.end() || it->first != k)
        return false;
    // For these sizes the key holds the whole value, so equal keys need no comparison.
    if (e == 1 || e == 2) {
        tile = it->second.tile;
        return true;
    }
    unsigned char buffer[256];
    for (; it != entries_.end() && it->first == k; ++it) {
        if (it->second.elementSize != e)
            continue;
        it->second.tile->getMonotoneValue(buffer);
        if (std::memcmp(buffer, value, std::size_t(e)) == 0) {
            tile = it->second.tile;
            return true;
        }
    }
    return false;
}

int cMonotoneCache::purgeUnused()
{
    int dropped = 0;
    auto it = entries_.begin();
    while (it != entries_.end()) {
        // A count of 1 is the list's own reference.
        if (it->second.tile->refCount() == 1) {
            entries_.erase(it);
            ++dropped;
            // Erasing invalidated the iterator, so the scan starts over from the front.
            it = entries_.begin();
        } else {
            ++it;
        }
    }
    return dropped;
}

void cMonotoneCache::cacheMonotone(TileRef& tile, int e)
{
    unsigned char value[256] = {};
    tile->getMonotoneValue(value);
    std::uint32_t k = 0;
    // On a hit the caller's reference now points to the listed tile instead of its own.
    if (Find(tile, k, e, value))
        return;
    // Not a hard cap: tiles still in use stay, and getMonotone adds without this check.
    if (entries_.size() >= 101)
        purgeUnused();
    entries_.emplace(k, CacheElement{e, tile});
}

void cMonotoneCache::getMonotone(TileRef& tile, int e, const void* value)
{
    if (!value)
        value = g_zero;
    std::uint32_t k = 0;
    if (Find(tile, k, e, value))
        return;
    tile = makeUniformTile(e, value);
    entries_.emplace(k, CacheElement{e, tile});
}

int cMonotoneCache::dropUnused()
{
    return purgeUnused();
}

bool cMonotoneCache::isExist(const TileDescriptor* t) const
{
    // Looks for this very tile by address; another tile of equal value does not count.
    for (const auto& entry : entries_)
        if (entry.second.tile.get() == t)
            return true;
    return false;
}

void MonotoneCache::cacheMonotone(TileRef& tile, int e)
{
    StorageRuntime& rt = StorageRuntime::instance();
    Tavno::RecursiveMutexLocker guard(&rt.cacheMutex);
    // Once the cache is closed and gone, the caller simply keeps its own tile.
    if (cMonotoneCache* c = cacheInstance(rt))
        c->cacheMonotone(tile, e);
}

void MonotoneCache::getMonotone(TileRef& tile, int e, const void* value)
{
    StorageRuntime& rt = StorageRuntime::instance();
    Tavno::RecursiveMutexLocker guard(&rt.cacheMutex);
    if (cMonotoneCache* c = cacheInstance(rt)) {
        c->getMonotone(tile, e, value);
        return;
    }
    // Exit has begun: serve an unlisted tile.
    tile = makeUniformTile(e, value ? value : g_zero);
}

int MonotoneCache::dropUnused()
{
    StorageRuntime& rt = StorageRuntime::instance();
    Tavno::RecursiveMutexLocker guard(&rt.cacheMutex);
    // Read directly rather than through cacheInstance, so that dropping never creates a cache.
    cMonotoneCache* c = rt.cache.load();
    return c ? c->dropUnused() : 0;
}

bool MonotoneCache::isExist(const TileDescriptor* t)
{
    StorageRuntime& rt = StorageRuntime::instance();
    Tavno::RecursiveMutexLocker guard(&rt.cacheMutex);
    cMonotoneCache* c = rt.cache.load();
    return c && c->isExist(t);
}

int MonotoneCache::size()
{
    StorageRuntime& rt = StorageRuntime::instance();
    Tavno::RecursiveMutexLocker guard(&rt.cacheMutex);
    cMonotoneCache* c = rt.cache.load();
    return c ? c->size() : 0;
}

} // namespace Tavno::DataStorage

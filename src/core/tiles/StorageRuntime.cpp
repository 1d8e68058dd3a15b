#include "core/tiles/StorageRuntime.h"

#include "core/base/Locking.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/TileDescriptor.h"

#include <new>

namespace Tavno::DataStorage {

TileAllocatorState::~TileAllocatorState()
{
    // The chunks' memory goes back with the memory object itself.
    for (std::uint32_t i = 0; i < chunkCount.load(); ++i)
        delete chunks[i];
    for (TileDataChunk* c : spare)
        delete c;
}

StorageRuntime::StorageRuntime()
    : pool_(sizeof(TileDescriptor))
{
    SwapFile::removeStaleFiles(SwapFile::defaultFolder());
    swap_ = std::make_unique<SwapFile>(SwapFile::defaultFileName(), SwapFile::fallbackFolder());
}

StorageRuntime::~StorageRuntime()
{
    MonotoneCache::dropUnused();
    {
        Tavno::RecursiveMutexLocker guard(&cacheMutex);
        cacheClosed = true;
        delete cache.exchange(nullptr);
    }
}

StorageRuntime& StorageRuntime::instance()
{
    static StorageRuntime runtime;
    return runtime;
}

namespace {
// Start-up before main: clean stale swap files and open this run's one.
const bool g_started = (StorageRuntime::instance(), true);
} // namespace

} // namespace Tavno::DataStorage

#pragma once

// Process-wide state of pixel storage, created on first use (and from a static initializer,
// so that stale swap files go at start-up) and torn down in a fixed order at exit:
// the uniform-tile cache first (its tiles free slots and swap chains), then the descriptor
// pool, the tile memory and last the swap file, which everything before may still use.
// Internal to the storage layer.

#include "core/base/SpinLock.h"
#include "core/swap/SwapFile.h"
#include "core/tiles/ChunkMemory.h"
#include "core/tiles/MemoryBudget.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileDescriptorPool.h"

#include <QMutex>
#include <QReadWriteLock>
#include <QRecursiveMutex>

#include <atomic>
#include <memory>
#include <vector>

namespace Tavno::DataStorage {

class cMonotoneCache;

struct TileAllocatorState {
    TileAllocatorState() = default;
    TileAllocatorState(const TileAllocatorState&) = delete;
    TileAllocatorState& operator=(const TileAllocatorState&) = delete;
    // At exit: the tile memory goes back (nothing may use tiles any more).
    ~TileAllocatorState();

    TileDataChunk* chunks[TileDataAllocator::kMaxChunks] = {};
    std::atomic<std::uint32_t> chunkCount{0};
    // The fixed cap, or less where the machine's memory budget is smaller.
    std::atomic<std::uint32_t> chunkLimit{MemoryBudget::tileChunkLimit()};
    TileBinLink bins[TileDataAllocator::kBins];
    // Over chunks, chunkCount and bin membership. Not recursive.
    QReadWriteLock listLock;
    // Serialises every change of a bin's links (also the fast path's, under the read lock).
    // Held for a few pointer updates only, by every allocation: a busy lock.
    Tavno::SpinLock binLock;
    std::uint32_t preyCursor = 0;
    // Retired chunk objects, their memory already returned. A stale chunk pointer read by a
    // locker before the chunk was emptied may still be locked and compared, so chunk objects
    // are recycled instead of deleted.
    std::vector<TileDataChunk*> spare;
    // The memory of every chunk. Megabytes of freed chunks are kept for the next new chunks,
    // at most kRetainedChunks and never more than the limit leaves room for beside the live
    // chunks: their pages are already in place, so that work which writes a large result
    // after dropping the last one (a new composition, a blur's scratch channel) does not fault
    // them in again page by page.
    static constexpr std::size_t kRetainedChunks = 256;
    ChunkMemory memory;
};

class StorageRuntime {
public:
    static StorageRuntime& instance();

    SwapFile& swap() { return *swap_; }
    TileAllocatorState& allocator() { return allocator_; }
    TileDescriptorPool& pool() { return pool_; }

    QRecursiveMutex cacheMutex;
    // Created on first use by whichever thread wins; never again after exit began.
    std::atomic<cMonotoneCache*> cache{nullptr};
    std::atomic<bool> cacheClosed{false};

private:
    StorageRuntime();
    ~StorageRuntime();

    std::unique_ptr<SwapFile> swap_;
    TileAllocatorState allocator_;
    TileDescriptorPool pool_;
};

} // namespace Tavno::DataStorage

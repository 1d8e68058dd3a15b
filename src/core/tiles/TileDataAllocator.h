#pragma once

#include <QMutex>
#include <QReadWriteLock>
#include <QRecursiveMutex>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class TileDescriptor;
class SwapFile;

// Links of a bin's circular list; a bin head is a bare link with no free slots.
struct TileBinLink {
    TileBinLink* next = this;
    TileBinLink* prev = this;
    std::atomic<std::uint32_t> freeSlots{0};
};

// 1 MiB of tile memory holding floor(256 / E) tiles of element size E in slots.
class TileDataChunk : public TileBinLink {
public:
    static constexpr std::uint32_t kBytes = 1u << 20;
    static constexpr int kMaxSlots = 256;

    // Uses 1 MiB of memory (kBytes, page aligned) that the allocator owns.
    TileDataChunk(unsigned int elementSize, unsigned char* memory);
    ~TileDataChunk();
    TileDataChunk(const TileDataChunk&) = delete;
    TileDataChunk& operator=(const TileDataChunk&) = delete;

    // All slots free, nothing dirty, links to itself. Takes the chunk's mutex.
    void init();
    unsigned int slotCount() const { return 256u / elementSize.load(); }
    unsigned char* slotData(unsigned int slot) const { return data + std::size_t(slot) * elementSize.load() * 4096u; }

    unsigned char* data = nullptr;
    std::atomic<std::uint32_t> elementSize;
    // Locks on the chunk's tiles. Counted without the mutex on the fast path of tileLocked;
    // never reset, so that a stale locker's undo cannot underflow it.
    std::atomic<std::uint32_t> lockCount{0};
    // Set under the mutex while the chunk is saved or emptied: lockers then take the mutex.
    std::atomic<std::uint8_t> evicting{0};
    // Set under the mutex when eviction has emptied the chunk for re-use, cleared when it is
    // initialised again: no slot may be taken from it in between.
    std::atomic<std::uint8_t> retired{0};
    std::atomic<std::uint32_t> dirtyCount{0};
    std::atomic<std::uint8_t> referenced{0};
    // The thread filling the chunk with new tiles (its token), null when none: a hint that
    // keeps other allocating threads off it, never relied on for correctness.
    std::atomic<const void*> claim{nullptr};
    QRecursiveMutex mutex;
    std::uint16_t freeHead = 65535;
    std::uint16_t nextFree[kMaxSlots] = {};
    std::atomic<std::uint8_t> dirty[kMaxSlots] = {};
    TileDescriptor* owner[kMaxSlots] = {};
};

// Process-wide tile memory: at most chunkLimit() chunks of 1 MiB, grouped in bins by element
// size with chunks that have free slots first. When the limit is reached a whole chunk is
// evicted to the swap file, chosen by a clock scan with a second chance; its tiles come back
// on their next lock.
//
// Lock order: listLock (read for the fast path, write for every change of the chunk list),
// then a chunk's mutex, then the bin-link mutex or the swap file's mutex. Eviction never
// takes the uniform-tile cache's mutex.
class TileDataAllocator {
public:
    static constexpr std::uint32_t kMaxChunks = 1536;
    static constexpr std::uint32_t kMinChunks = 32;
    static constexpr int kBins = 128;

    // Gives the tile a free slot of its element size. Throws std::logic_error
    // ("findPrey() failed") when no memory can be found.
    static void allocateTileData(TileDescriptor* tile);
    // The same for tiles just made, each counted as write-locked and changed (as tileLocked and
    // tileChanged would count it), a chunk's mutex taken once for the run of them it takes.
    // placed: how many got their slot and counts (all of them unless it throws).
    static void allocateWritingTiles(TileDescriptor** tiles, std::size_t count, std::size_t& placed);
    // Frees the tile's slot (nothing when not resident) and the chunk when it becomes empty.
    static void deallocateTileData(TileDescriptor* tile);
    // The same for many tiles that are going away, taking each chunk's mutex once for all of
    // its tiles among them (the order of the array changes).
    static void deallocateTiles(TileDescriptor** tiles, std::size_t count);
    // Precondition: the caller holds a hold on the tile. Postcondition: the tile is resident,
    // counted as locked, and its chunk cannot be evicted until tileUnlocked. A resident tile
    // whose chunk is not being evicted is locked without the chunk's mutex.
    static void tileLocked(const TileDescriptor* tile, int lock);
    // tileLocked's fast path for tiles [0, count), each held by the caller: a run of tiles of
    // one chunk has the chunk's lock count raised in one step and its evicting flag read once.
    // locked[i] tells whether tile i was locked; the caller locks the others itself (lockHeld),
    // for they are not resident or their chunk is being emptied.
    static void tilesLocked(const TileDescriptor* const* tiles, std::size_t count, int lock, bool* locked);
    // True while some lock on the tile remains.
    static bool tileUnlocked(const TileDescriptor* tile, int lock);
    // tileUnlocked for tiles [0, count), the lock count of a run of tiles of one chunk lowered
    // in one step.
    static void tilesUnlocked(const TileDescriptor* const* tiles, std::size_t count, int lock);
    // Precondition: the tile is write-locked.
    static void tileChanged(const TileDescriptor* tile);
    // Frees the slot and the swap chain of a tile that is going away.
    static void tileDropped(TileDescriptor* tile);
    // Brings an evicted tile back (allocation plus read from the swap file).
    static void restoreTileData(const TileDescriptor* tile);
    // Writes one resident tile to its swap chain.
    static bool dumpToSwap(const TileDescriptor* tile);

    // Eviction steps. Precondition of all four: listLock is held for writing.
    static bool saveDirties(TileDataChunk* chunk);
    static bool makeChunkFree(int chunkIndex);
    static int preparePrey();
    static bool dropChunk(int chunkIndex);

    // Lowering the memory limit: the limit is clamped to [32, 1536]; chunks beyond it are
    // emptied into the swap file and freed.
    static bool shrinkTileData();
    static void setLimit(unsigned int chunks);
    static unsigned int limit();

    // While one is alive on any thread, the memory of freed chunks that goes back to the
    // system goes back in few calls when the last one ends (ChunkMemory::Deferral): for
    // freeing many tiles on many threads at once.
    class DeferredReleases {
    public:
        DeferredReleases();
        ~DeferredReleases();
        DeferredReleases(const DeferredReleases&) = delete;
        DeferredReleases& operator=(const DeferredReleases&) = delete;
    };

    // Gives back the memory of freed chunks beyond keep megabytes (ChunkMemory::trim).
    static std::size_t releaseUnused(std::size_t keep);
    // Frees the chunks that hold fewer tiles than a quarter of their slots and none locked: the
    // tiles go to the swap file and come back, packed into other chunks, when next locked. For
    // the chunks a closed document leaves behind, pinned by a few tiles of what stays open.
    // Returns the chunks freed. Precondition: listLock is not held.
    static unsigned compactSparse();

    // Inspection.
    static unsigned int chunkCount();
    // Free megabytes that still hold their pages, for the next chunks.
    static std::size_t keptCount();
    static SwapFile& swapFile();

private:
    static TileDataChunk* allocate(TileDescriptor* tile, bool keepChunkLocked);
    // Gives the tile a slot of the chunk and records it in the tile; releases the chunk's
    // mutex unless asked to keep it. Precondition: the chunk's mutex and listLock are held.
    static TileDataChunk* bindTileToChunk(TileDescriptor* tile, TileDataChunk* chunk, bool keepChunkLocked);
};

} // namespace Tavno::DataStorage

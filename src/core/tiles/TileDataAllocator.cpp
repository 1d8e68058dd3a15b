#include "core/tiles/TileDataAllocator.h"

#include "core/base/Locking.h"
#include "core/swap/SwapFile.h"
#include "core/tiles/StorageRuntime.h"
#include "core/tiles/TileDescriptor.h"

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>

namespace Tavno::DataStorage {

namespace {

TileAllocatorState& state()
{
    return StorageRuntime::instance().allocator();
}

// The memory of a new chunk: a kept megabyte when there is one.
unsigned char* takeChunkMemory(TileAllocatorState& st)
{
    return st.memory.take();
}

// The memory of a freed chunk: kept while the limit leaves room for it beside the live chunks
// (and fewer than kRetainedChunks are kept), else given back.
void giveChunkMemory(TileAllocatorState& st, unsigned char* memory)
{
    const std::size_t live = st.chunkCount.load();
    const std::size_t limit = st.chunkLimit.load();
    const std::size_t room = limit > live ? limit - live : 0;
    st.memory.give(memory, std::min(room, TileAllocatorState::kRetainedChunks));
}

// Bin links. Precondition: the bin-link mutex is held.
void unlink(TileBinLink* c)
{
    c->prev->next = c->next;
    c->next->prev = c->prev;
    c->next = c;
    c->prev = c;
}

void linkFront(TileBinLink* head, TileBinLink* c)
{
    c->next = head->next;
    c->prev = head;
    head->next->prev = c;
    head->next = c;
}

void linkBack(TileBinLink* head, TileBinLink* c)
{
    c->prev = head->prev;
    c->next = head;
    head->prev->next = c;
    head->prev = c;
}

// Links a freshly initialised chunk into the bin of its element size: in front when it has
// free slots, at the back otherwise. Precondition: listLock held for writing.
void attachChunk(TileAllocatorState& st, TileDataChunk* c)
{
    Tavno::SpinPairGuard bins(&st.binLock);
    TileBinLink* head = &st.bins[c->elementSize.load()];
    if (c->freeSlots.load() > 0)
        linkFront(head, c);
    else
        linkBack(head, c);
}

void detachChunk(TileAllocatorState& st, TileDataChunk* c)
{
    Tavno::SpinPairGuard bins(&st.binLock);
    unlink(c);
}

int chunkNo(const TileAllocatorState& st, const TileDataChunk* c)
{
    const std::uint32_t n = st.chunkCount.load();
    for (std::uint32_t i = 0; i < n; ++i)
        if (st.chunks[i] == c)
            return int(i);
    return -1;
}

// A chunk that has just become full goes behind the chunks with free slots, so that the fast
// path looks at one chunk only. Precondition: the chunk's mutex is held.
void keepFullChunkBack(TileAllocatorState& st, TileDataChunk* c)
{
    Tavno::SpinPairGuard bins(&st.binLock);
    TileBinLink* head = &st.bins[c->elementSize.load()];
    if (c->next != c && c->next != head && c->next->freeSlots.load() > 0) {
        unlink(c);
        linkBack(head, c);
    }
}

// Gives the tile a slot of the chunk. Precondition: the chunk's mutex is held and listLock is
// held (read or write).
void takeSlot(TileAllocatorState& st, TileDescriptor* tile, TileDataChunk* c, std::uint16_t& slotOut)
{
    const std::uint16_t slot = c->freeHead;
    c->freeHead = c->nextFree[slot];
    c->freeSlots.fetch_sub(1);
    c->owner[slot] = tile;
    slotOut = slot;
    if (c->freeSlots.load() == 0)
        keepFullChunkBack(st, c);
}

// Finds a chunk to evict, clock order with a second chance, and empties it into the swap file.
// A prey that cannot be emptied (a tile was locked after the scan looked at it, or the swap
// file refused a write) is passed over and the scan goes on.
// Precondition: listLock held for writing.
int findAndEmptyPrey(TileAllocatorState& st)
{
    const std::uint32_t count = st.chunkCount.load();
    if (count == 0)
        return -1;
    for (int step = 0; step < int(3 * TileDataAllocator::kMaxChunks); ++step) {
        st.preyCursor = st.preyCursor + 1 >= st.chunkCount.load() ? 0 : st.preyCursor + 1;
        TileDataChunk* c = st.chunks[st.preyCursor];
        if (c->lockCount.load() != 0)
            continue;
        if (c->referenced.load() != 0) {
            c->referenced.store(0);
            continue;
        }
        if (TileDataAllocator::makeChunkFree(int(st.preyCursor)))
            return int(st.preyCursor);
    }
    return -1;
}

// Allocation holds a chunk's mutex for a few updates, eviction for much longer: a thread
// tries for a short while before it sleeps, so that the workers of a parallel loop taking
// slots from the same chunk do not queue for wake-ups.
// The chunk each thread fills, by element size (claimed with the thread's token), so that the
// workers of a parallel loop writing new tiles keep to chunks of their own instead of queueing
// on one chunk's mutex and trading its cache lines.
thread_local TileDataChunk* t_lastChunk[TileDataAllocator::kBins] = {};
thread_local char t_token = 0;

// How far along a bin a thread looks for a chunk with free slots that no thread fills.
constexpr int kClaimScan = 64;

const void* threadToken()
{
    return &t_token;
}

void giveUpClaim(TileDataChunk* c)
{
    const void* mine = threadToken();
    c->claim.compare_exchange_strong(mine, nullptr);
}

void lockChunk(TileDataChunk* c)
{
    for (int spin = 0; spin < 128; ++spin) {
        if (c->mutex.tryLock()) {
            Tavno::tsanAcquire(&c->mutex);
            return;
        }
    }
    c->mutex.lock();
    Tavno::tsanAcquire(&c->mutex);
}

void unlockChunk(TileDataChunk* c)
{
    Tavno::tsanRelease(&c->mutex);
    c->mutex.unlock();
}

class ChunkGuard {
public:
    explicit ChunkGuard(TileDataChunk* c) : c_(c) { lockChunk(c_); }
    ~ChunkGuard() { unlockChunk(c_); }
    ChunkGuard(const ChunkGuard&) = delete;
    ChunkGuard& operator=(const ChunkGuard&) = delete;

private:
    TileDataChunk* c_;
};

// The list's read lock on the allocation path, likewise tried before sleeping: a writer holds
// it only to add a chunk, which is quick unless it evicts.
class ListReadGuard {
public:
    explicit ListReadGuard(QReadWriteLock* l) : l_(l)
    {
        bool locked = false;
        for (int spin = 0; spin < 128 && !locked; ++spin)
            locked = l_->tryLockForRead();
        if (!locked)
            l_->lockForRead();
        Tavno::tsanAcquire(l_);
    }
    ~ListReadGuard()
    {
        Tavno::tsanRelease(l_);
        l_->unlock();
    }
    ListReadGuard(const ListReadGuard&) = delete;
    ListReadGuard& operator=(const ListReadGuard&) = delete;

private:
    QReadWriteLock* l_;
};

} // namespace

TileDataChunk::TileDataChunk(unsigned int size, unsigned char* memory) : data(memory), elementSize(size)
{
    init();
}

// The memory is the allocator's to give back (at exit, with the memory object).
TileDataChunk::~TileDataChunk() = default;

void TileDataChunk::init()
{
    Tavno::RecursiveMutexLocker guard(&mutex);
    if (!data)
        return;
    dirtyCount.store(0);
    retired.store(0);
    referenced.store(0);
    claim.store(nullptr);
    next = this;
    prev = this;
    const unsigned int s = slotCount();
    freeSlots.store(s);
    for (unsigned int i = 0; i < s; ++i)
        nextFree[i] = std::uint16_t(i + 1 < s ? i + 1 : 65535);
    freeHead = 0;
    // No tile has a slot here yet and every other look at the flags takes the mutex.
    for (int i = 0; i < kMaxSlots; ++i) {
        dirty[i].store(0, std::memory_order_relaxed);
        owner[i] = nullptr;
    }
}

TileDataChunk* TileDataAllocator::bindTileToChunk(TileDescriptor* tile, TileDataChunk* c, bool keepChunkLocked)
{
    std::uint16_t slot = 0;
    takeSlot(state(), tile, c, slot);
    tile->slot_.store(slot);
    tile->chunk_.store(c);
    if (!keepChunkLocked)
        unlockChunk(c);
    return c;
}

TileDataChunk* TileDataAllocator::allocate(TileDescriptor* tile, bool keepChunkLocked)
{
    TileAllocatorState& st = state();
    const unsigned int e = tile->elementSize();
    TileBinLink* head = &st.bins[e];

    const void* me = threadToken();

    // Fastest path: the chunk this thread fills. Chunk objects are never deleted, so the
    // remembered pointer is safe to look at; under the chunk's mutex a chunk with memory, this
    // size and a free slot is a live chunk of this bin unless eviction has retired it
    // (emptied, to be re-initialised): all three change only under the chunk's mutex, so the
    // list's lock is not needed here.
    if (TileDataChunk* mine = t_lastChunk[e]) {
        if (mine->freeSlots.load() > 0 && mine->elementSize.load() == e && mine->claim.load() == me) {
            lockChunk(mine);
            if (!mine->retired.load() && mine->data && mine->elementSize.load() == e && mine->freeSlots.load() > 0)
                return bindTileToChunk(tile, mine, keepChunkLocked);
            unlockChunk(mine);
        }
        // Full or re-used: other threads may fill it once slots free up again.
        giveUpClaim(mine);
        t_lastChunk[e] = nullptr;
    }

    // Fast path: a chunk of the bin with free slots that no other thread fills, under the
    // list's read lock (chunks with free slots come first in a bin). The tries absorb races
    // with other threads taking the last slot.
    for (int tries = 0; tries < 5; ++tries) {
        const ListReadGuard list(&st.listLock);
        TileDataChunk* found = nullptr;
        TileDataChunk* first = nullptr;
        {
            Tavno::SpinPairGuard bins(&st.binLock);
            int seen = 0;
            for (TileBinLink* l = head->next; l != head && seen < kClaimScan && l->freeSlots.load() > 0;
                 l = l->next, ++seen) {
                auto* c = static_cast<TileDataChunk*>(l);
                if (!first)
                    first = c;
                const void* none = nullptr;
                if (c->claim.load() == nullptr && c->claim.compare_exchange_strong(none, me)) {
                    found = c;
                    break;
                }
            }
        }
        if (!found) {
            // Every chunk with free slots in reach is being filled: while chunks may still be
            // added, this thread starts one of its own; at the limit it shares the first.
            if (!first || st.chunkCount.load() < st.chunkLimit.load())
                break;
            lockChunk(first);
            if (!first->retired.load() && first->data && first->elementSize.load() == e && first->freeSlots.load() > 0)
                return bindTileToChunk(tile, first, keepChunkLocked);
            unlockChunk(first);
            continue;
        }
        lockChunk(found);
        if (!found->retired.load() && found->data && found->elementSize.load() == e && found->freeSlots.load() > 0) {
            t_lastChunk[e] = found;
            return bindTileToChunk(tile, found, keepChunkLocked);
        }
        unlockChunk(found);
        giveUpClaim(found);
    }

    // A new chunk while under the limit.
    if (st.chunkCount.load() < st.chunkLimit.load()) {
        unsigned char* memory = nullptr;
        try {
            memory = takeChunkMemory(st);
        } catch (const std::bad_alloc&) {
            memory = nullptr;
        } catch (...) {
            qCritical("TileDataAllocator::allocateTileData() : exception catched\n");
            memory = nullptr;
        }
        if (memory) {
            Tavno::WriteLocker list(&st.listLock);
            if (st.chunkCount.load() < st.chunkLimit.load()) {
                TileDataChunk* c;
                if (!st.spare.empty()) {
                    c = st.spare.back();
                    st.spare.pop_back();
                    c->elementSize.store(e);
                    c->data = memory;
                } else {
                    c = new TileDataChunk(e, memory);
                }
                lockChunk(c);
                st.chunks[st.chunkCount.load()] = c;
                st.chunkCount.fetch_add(1);
                c->init();
                c->claim.store(me);
                t_lastChunk[e] = c;
                {
                    Tavno::SpinPairGuard bins(&st.binLock);
                    linkFront(head, c);
                }
                return bindTileToChunk(tile, c, keepChunkLocked);
            }
            giveChunkMemory(st, memory);
        }
    }

    // Eviction: a whole chunk goes to the swap file and is reused for this size.
    Tavno::WriteLocker list(&st.listLock);
    const int prey = preparePrey();
    if (prey < 0) {
        qCritical("findPrey() failed\n");
        throw std::logic_error("findPrey() failed");
    }
    TileDataChunk* c = st.chunks[prey];
    lockChunk(c);
    c->elementSize.store(e);
    c->init();
    c->claim.store(me);
    t_lastChunk[e] = c;
    attachChunk(st, c);
    return bindTileToChunk(tile, c, keepChunkLocked);
}

void TileDataAllocator::allocateTileData(TileDescriptor* tile)
{
    allocate(tile, false);
}

void TileDataAllocator::allocateWritingTiles(TileDescriptor** tiles, std::size_t count, std::size_t& placed)
{
    placed = 0;
    while (placed < count) {
        TileDataChunk* c = allocate(tiles[placed], true);
        // More slots of the same chunk for the next tiles. They are new: no other thread sees
        // them but through the chunk's owners, read under its mutex, so their fields are set
        // plainly, and the chunk's count once.
        std::size_t end = placed + 1;
        const std::size_t last = std::min<std::size_t>(count, end + c->freeSlots.load());
        for (; end < last; ++end) {
            const std::uint16_t slot = c->freeHead;
            c->freeHead = c->nextFree[slot];
            c->owner[slot] = tiles[end];
            tiles[end]->slot_.store(slot, std::memory_order_relaxed);
            tiles[end]->chunk_.store(c, std::memory_order_relaxed);
        }
        if (end > placed + 1 && c->freeSlots.fetch_sub(std::uint32_t(end - placed - 1)) == end - placed - 1)
            keepFullChunkBack(state(), c);
        // Under the chunk's mutex, so that no eviction sees the run's slots without their locks.
        c->lockCount.fetch_add(std::uint32_t(end - placed));
        std::uint32_t dirtied = 0;
        for (std::size_t k = placed; k < end; ++k) {
            std::atomic<std::uint8_t>& dirty = c->dirty[tiles[k]->slot_.load(std::memory_order_relaxed)];
            if (dirty.load(std::memory_order_relaxed) == 0) {
                dirty.store(1, std::memory_order_relaxed);
                ++dirtied;
            }
        }
        if (dirtied)
            c->dirtyCount.fetch_add(dirtied);
        unlockChunk(c);
        placed = end;
    }
}

void TileDataAllocator::deallocateTileData(TileDescriptor* tile)
{
    TileAllocatorState& st = state();
    TileDataChunk* c = tile->chunk_.load();
    if (!c)
        return;
    bool hadFree = false;
    bool empty = false;
    {
        const ChunkGuard guard(c);
        if (tile->chunk_.load() != c)
            return; // evicted meanwhile: no slot to free
        hadFree = c->freeSlots.load() > 0;
        const std::uint16_t slot = tile->slot_.load();
        tile->chunk_.store(nullptr);
        tile->slot_.store(TileDescriptor::kNoSlot);
        c->nextFree[slot] = c->freeHead;
        c->freeHead = slot;
        c->owner[slot] = nullptr;
        c->freeSlots.fetch_add(1);
        if (c->dirty[slot].exchange(0))
            c->dirtyCount.fetch_sub(1);
        empty = c->freeSlots.load() == c->slotCount();
    }
    if (hadFree && !empty)
        return;

    Tavno::WriteLocker list(&st.listLock);
    // The chunk may have been freed or re-purposed between the two lock phases: only a chunk
    // still in the list is looked at (chunk objects are recycled, never deleted, so the
    // pointer comparison is safe).
    const int index = chunkNo(st, c);
    if (index < 0)
        return;
    if (c->freeSlots.load() == c->slotCount()) {
        dropChunk(index);
        return;
    }
    if (hadFree)
        return;
    Tavno::RecursiveMutexLocker guard(&c->mutex);
    Tavno::SpinPairGuard bins(&st.binLock);
    TileBinLink* head = &st.bins[c->elementSize.load()];
    if (c->freeSlots.load() == 1 && c->prev != head && c->prev != c && c->prev->freeSlots.load() == 0) {
        unlink(c);
        linkFront(head, c);
    }
}

void TileDataAllocator::deallocateTiles(TileDescriptor** tiles, std::size_t count)
{
    TileAllocatorState& st = state();
    // Grouped by the chunk each tile was in when looked at; under the chunk's mutex a tile
    // evicted meanwhile (chunk changed) has no slot to free, as in deallocateTileData.
    std::vector<std::pair<TileDataChunk*, TileDescriptor*>> byChunk;
    byChunk.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (TileDataChunk* c = tiles[i]->chunk_.load())
            byChunk.emplace_back(c, tiles[i]);
    std::sort(byChunk.begin(), byChunk.end(),
              [](const auto& a, const auto& b) { return std::less<TileDataChunk*>()(a.first, b.first); });
    std::size_t i = 0;
    while (i < byChunk.size()) {
        TileDataChunk* c = byChunk[i].first;
        std::size_t end = i;
        while (end < byChunk.size() && byChunk[end].first == c)
            ++end;
        bool hadFree = false;
        bool empty = false;
        bool freed = false;
        {
            const ChunkGuard guard(c);
            hadFree = c->freeSlots.load() > 0;
            // The tiles are going away: no other thread holds them, and every other change of
            // the chunk's slots and counts waits for its mutex, so the run's changes are made
            // plainly and counted once.
            std::uint32_t slots = 0, cleaned = 0;
            for (std::size_t k = i; k < end; ++k) {
                TileDescriptor* tile = byChunk[k].second;
                if (tile->chunk_.load(std::memory_order_relaxed) != c)
                    continue;
                const std::uint16_t slot = tile->slot_.load(std::memory_order_relaxed);
                tile->chunk_.store(nullptr, std::memory_order_release);
                tile->slot_.store(TileDescriptor::kNoSlot, std::memory_order_release);
                c->nextFree[slot] = c->freeHead;
                c->freeHead = slot;
                c->owner[slot] = nullptr;
                ++slots;
                if (c->dirty[slot].load(std::memory_order_relaxed)) {
                    c->dirty[slot].store(0, std::memory_order_relaxed);
                    ++cleaned;
                }
            }
            if (slots) {
                c->freeSlots.fetch_add(slots);
                freed = true;
            }
            if (cleaned)
                c->dirtyCount.fetch_sub(cleaned);
            empty = c->freeSlots.load() == c->slotCount();
        }
        i = end;
        if (!freed || (hadFree && !empty))
            continue;
        Tavno::WriteLocker list(&st.listLock);
        const int index = chunkNo(st, c);
        if (index < 0)
            continue;
        if (c->freeSlots.load() == c->slotCount()) {
            dropChunk(index);
            continue;
        }
        if (hadFree)
            continue;
        // It was full: in front of the full chunks again, where the fast path finds it.
        Tavno::RecursiveMutexLocker guard(&c->mutex);
        Tavno::SpinPairGuard bins(&st.binLock);
        TileBinLink* head = &st.bins[c->elementSize.load()];
        if (c->freeSlots.load() > 0 && c->prev != head && c->prev != c && c->prev->freeSlots.load() == 0) {
            unlink(c);
            linkFront(head, c);
        }
    }
}

void TileDataAllocator::tileLocked(const TileDescriptor* constTile, int lock)
{
    auto* tile = const_cast<TileDescriptor*>(constTile);
    for (;;) {
        TileDataChunk* c = tile->chunk_.load();
        if (!c) {
            std::uint8_t expected = 0;
            if (!tile->restoring_.compare_exchange_strong(expected, 1)) {
                std::this_thread::yield(); // another thread is bringing it back
                continue;
            }
            if (tile->chunk_.load()) {
                tile->restoring_.store(0);
                continue;
            }
            TileDataChunk* nc = nullptr;
            try {
                nc = allocate(tile, true);
            } catch (...) {
                tile->restoring_.store(0);
                throw;
            }
            // The new chunk's mutex is held: a locker that sees the tile's new chunk waits on
            // it until the data is back.
            const unsigned int bytes = tile->elementSize() * 4096u;
            const int block = tile->swapBlock_.load();
            unsigned char* dst = nc->slotData(tile->slot_.load());
            if (block > 0) {
                if (!StorageRuntime::instance().swap().restoreFromSwap(block, dst, bytes))
                    qCritical("TileDataAllocator::restoreTileData() failed\n");
            } else {
                // Evicted while still clean and never saved: its contents were undefined.
                std::memset(dst, 0, bytes);
            }
            tile->restoring_.store(0);
            nc->lockCount.fetch_add(1);
            (lock == TileDescriptor::WriteLock ? tile->writeLocks_ : tile->readLocks_).fetch_add(1);
            unlockChunk(nc);
            return;
        }
        // Fast path: count the lock first, then confirm that the chunk is not being emptied
        // and still holds the tile with its data in place. An evictor raises evicting before
        // it reads lockCount (all sequentially consistent), so either it sees this count and
        // gives up, or this sees its flag or the tile already gone and undoes the count.
        c->lockCount.fetch_add(1);
        if (c->evicting.load() == 0 && tile->chunk_.load() == c && tile->restoring_.load() == 0) {
            (lock == TileDescriptor::WriteLock ? tile->writeLocks_ : tile->readLocks_).fetch_add(1);
            return;
        }
        c->lockCount.fetch_sub(1);
        lockChunk(c);
        if (tile->chunk_.load() == c) {
            c->lockCount.fetch_add(1);
            (lock == TileDescriptor::WriteLock ? tile->writeLocks_ : tile->readLocks_).fetch_add(1);
            unlockChunk(c);
            return;
        }
        unlockChunk(c);
    }
}

void TileDataAllocator::tilesLocked(const TileDescriptor* const* tiles, std::size_t count, int lock, bool* locked)
{
    std::size_t i = 0;
    while (i < count) {
        TileDataChunk* c = tiles[i]->chunk_.load();
        if (!c) {
            locked[i++] = false;
            continue;
        }
        std::size_t end = i + 1;
        while (end < count && tiles[end]->chunk_.load() == c)
            ++end;
        // As tileLocked's fast path, the run's counts raised before the flag and the tiles'
        // places are looked at, so that an evictor either sees them or is seen.
        c->lockCount.fetch_add(std::uint32_t(end - i));
        const bool evicting = c->evicting.load() != 0;
        std::uint32_t undo = 0;
        for (; i < end; ++i) {
            auto* tile = const_cast<TileDescriptor*>(tiles[i]);
            locked[i] = !evicting && tile->chunk_.load() == c && tile->restoring_.load() == 0;
            if (locked[i])
                (lock == TileDescriptor::WriteLock ? tile->writeLocks_ : tile->readLocks_).fetch_add(1);
            else
                ++undo;
        }
        if (undo)
            c->lockCount.fetch_sub(undo);
    }
}

void TileDataAllocator::tilesUnlocked(const TileDescriptor* const* tiles, std::size_t count, int lock)
{
    std::size_t i = 0;
    while (i < count) {
        TileDataChunk* c = tiles[i]->chunk_.load();
        if (c->referenced.load(std::memory_order_relaxed) == 0)
            c->referenced.store(1);
        std::uint32_t run = 0;
        for (; i < count && tiles[i]->chunk_.load() == c; ++i, ++run)
            (lock == TileDescriptor::WriteLock ? tiles[i]->writeLocks_ : tiles[i]->readLocks_).fetch_sub(1);
        c->lockCount.fetch_sub(run);
    }
}

bool TileDataAllocator::tileUnlocked(const TileDescriptor* tile, int lock)
{
    TileDataChunk* c = tile->chunk_.load();
    // Written only when it changes: every unlock of every tile of the chunk passes here.
    if (c->referenced.load(std::memory_order_relaxed) == 0)
        c->referenced.store(1);
    std::int32_t remaining;
    std::int32_t other;
    if (lock == TileDescriptor::WriteLock) {
        remaining = tile->writeLocks_.fetch_sub(1) - 1;
        other = tile->readLocks_.load();
    } else {
        remaining = tile->readLocks_.fetch_sub(1) - 1;
        other = tile->writeLocks_.load();
    }
    c->lockCount.fetch_sub(1);
    return remaining > 0 || other > 0;
}

void TileDataAllocator::tileChanged(const TileDescriptor* tile)
{
    TileDataChunk* c = tile->chunk_.load();
    const std::uint16_t slot = tile->slot_.load();
    // Read first: a tile written again is already dirty, and the flags of a chunk's tiles share
    // cache lines that other writers may be using.
    if (c->dirty[slot].load() == 0 && c->dirty[slot].exchange(1) == 0)
        c->dirtyCount.fetch_add(1);
}

void TileDataAllocator::tileDropped(TileDescriptor* tile)
{
    deallocateTileData(tile);
    // Most tiles never went to the swap file: no locked exchange for them.
    const int block = tile->swapBlock_.load() != 0 ? tile->swapBlock_.exchange(0) : 0;
    if (block != 0)
        StorageRuntime::instance().swap().dropFromSwap(block, tile->elementSize() * 4096u);
}

void TileDataAllocator::restoreTileData(const TileDescriptor* tile)
{
    tileLocked(tile, TileDescriptor::ReadLock);
    tileUnlocked(tile, TileDescriptor::ReadLock);
}

bool TileDataAllocator::dumpToSwap(const TileDescriptor* constTile)
{
    auto* tile = const_cast<TileDescriptor*>(constTile);
    TileDataChunk* c = tile->chunk_.load();
    if (!c)
        return false;
    Tavno::RecursiveMutexLocker guard(&c->mutex);
    if (tile->chunk_.load() != c)
        return false;
    SwapFile& swap = StorageRuntime::instance().swap();
    const unsigned int bytes = tile->elementSize() * 4096u;
    const unsigned char* src = c->slotData(tile->slot_.load());
    const int block = tile->swapBlock_.load();
    if (block != 0)
        return swap.saveToSwap(block, src, bytes);
    const int first = swap.saveToSwap(src, bytes);
    if (first < 1)
        return false;
    tile->swapBlock_.store(first);
    return true;
}

namespace {

// Raises a chunk's evicting flag for a scope (restoring what it was), so that lockers take
// the chunk's mutex meanwhile. Precondition: the chunk's mutex is held.
class EvictingScope {
public:
    explicit EvictingScope(TileDataChunk* c) : c_(c), previous_(c->evicting.exchange(1)) {}
    ~EvictingScope() { c_->evicting.store(previous_); }
    EvictingScope(const EvictingScope&) = delete;
    EvictingScope& operator=(const EvictingScope&) = delete;

private:
    TileDataChunk* c_;
    std::uint8_t previous_;
};

} // namespace

bool TileDataAllocator::saveDirties(TileDataChunk* c)
{
    Tavno::RecursiveMutexLocker guard(&c->mutex);
    const EvictingScope evicting(c);
    if (c->lockCount.load() != 0)
        return false;
    if (c->dirtyCount.load() == 0)
        return true;
    SwapFile& swap = StorageRuntime::instance().swap();
    const unsigned int s = c->slotCount();
    const unsigned int bytes = c->elementSize.load() * 4096u;
    for (unsigned int i = 0; i < s; ++i) {
        if (!c->dirty[i].load() || !c->owner[i])
            continue;
        TileDescriptor* t = c->owner[i];
        const int block = t->swapBlock_.load();
        if (block != 0) {
            if (!swap.saveToSwap(block, c->slotData(i), bytes))
                return false;
        } else {
            const int first = swap.saveToSwap(c->slotData(i), bytes);
            if (first < 1)
                return false;
            t->swapBlock_.store(first);
        }
        c->dirty[i].store(0);
        c->dirtyCount.fetch_sub(1);
    }
    return true;
}

bool TileDataAllocator::makeChunkFree(int index)
{
    TileAllocatorState& st = state();
    TileDataChunk* c = st.chunks[index];
    if (c->lockCount.load() != 0)
        return false;
    Tavno::RecursiveMutexLocker guard(&c->mutex);
    const EvictingScope evicting(c);
    if (c->lockCount.load() != 0)
        return false;
    if (c->freeSlots.load() == c->slotCount()) {
        c->retired.store(1);
        return true;
    }
    if (!saveDirties(c))
        return false;
    const unsigned int s = c->slotCount();
    for (unsigned int i = 0; i < s; ++i) {
        TileDescriptor* t = c->owner[i];
        if (!t)
            continue;
        c->nextFree[i] = c->freeHead;
        c->freeHead = std::uint16_t(i);
        c->owner[i] = nullptr;
        c->freeSlots.fetch_add(1);
        if (c->dirty[i].exchange(0))
            c->dirtyCount.fetch_sub(1);
        t->slot_.store(TileDescriptor::kNoSlot);
        t->chunk_.store(nullptr);
    }
    c->retired.store(1);
    return true;
}

int TileDataAllocator::preparePrey()
{
    TileAllocatorState& st = state();
    const int prey = findAndEmptyPrey(st);
    if (prey >= 0)
        detachChunk(st, st.chunks[prey]);
    return prey;
}

bool TileDataAllocator::dropChunk(int index)
{
    TileAllocatorState& st = state();
    if (index < 0 || std::uint32_t(index) >= st.chunkCount.load())
        return false;
    TileDataChunk* c = st.chunks[index];
    {
        Tavno::RecursiveMutexLocker guard(&c->mutex);
        if (c->freeSlots.load() != c->slotCount())
            return false;
        detachChunk(st, c);
        giveChunkMemory(st, c->data);
        c->data = nullptr;
        c->retired.store(1);
    }
    st.spare.push_back(c);
    const std::uint32_t n = st.chunkCount.load();
    for (std::uint32_t j = std::uint32_t(index) + 1; j < n; ++j)
        st.chunks[j - 1] = st.chunks[j];
    st.chunks[n - 1] = nullptr;
    st.chunkCount.fetch_sub(1);
    if (st.preyCursor >= st.chunkCount.load())
        st.preyCursor = 0;
    return true;
}

TileDataAllocator::DeferredReleases::DeferredReleases()
{
    state().memory.openDeferral();
}

TileDataAllocator::DeferredReleases::~DeferredReleases()
{
    state().memory.closeDeferral();
}

bool TileDataAllocator::shrinkTileData()
{
    TileAllocatorState& st = state();
    if (st.chunkCount.load() < 33)
        return false;
    Tavno::WriteLocker list(&st.listLock);
    for (;;) {
        const int prey = preparePrey();
        if (prey < 0)
            return false;
        if (dropChunk(prey))
            return true;
    }
}

void TileDataAllocator::setLimit(unsigned int n)
{
    TileAllocatorState& st = state();
    const unsigned int limit = std::max(kMinChunks, std::min(n, kMaxChunks));
    while (st.chunkCount.load() > limit && shrinkTileData()) {
    }
    st.chunkLimit.store(limit);
}

unsigned int TileDataAllocator::limit()
{
    return state().chunkLimit.load();
}

unsigned TileDataAllocator::compactSparse()
{
    TileAllocatorState& st = state();
    Tavno::WriteLocker list(&st.listLock);
    unsigned freed = 0;
    for (std::uint32_t i = st.chunkCount.load(); i-- > 0;) {
        TileDataChunk* c = st.chunks[i];
        const unsigned used = c->slotCount() - c->freeSlots.load();
        if (used * 4 >= c->slotCount() || c->lockCount.load() != 0)
            continue;
        // Emptied into the swap file (a chunk whose tile was locked meanwhile is passed over),
        // then taken off its bin and given back.
        if (!makeChunkFree(int(i)))
            continue;
        if (dropChunk(int(i)))
            ++freed;
    }
    return freed;
}

std::size_t TileDataAllocator::releaseUnused(std::size_t keep)
{
    return state().memory.trim(keep);
}

std::size_t TileDataAllocator::keptCount()
{
    return state().memory.keptCount();
}

unsigned int TileDataAllocator::chunkCount()
{
    return state().chunkCount.load();
}

SwapFile& TileDataAllocator::swapFile()
{
    return StorageRuntime::instance().swap();
}

} // namespace Tavno::DataStorage

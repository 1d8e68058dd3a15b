#pragma once

#include "core/base/SmartPtr.h"
#include "core/geometry/Rect.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tavno::DataStorage {

class TileDataChunk;
class TileDescriptor;
using TileRef = SmartPtr<TileDescriptor>;

// One 64 x 64 tile of elements of one size (1 to 127 bytes). Its data lives in a slot of a
// tile-memory chunk and may be evicted to the swap file; it is valid only between lock() and
// unlock(). A descriptor lives while it is referenced (SmartPtr) or locked: the last release
// of either kind destroys it.
//
// Uniform state: 0 not uniform (or not examined since a write began), 1 uniform, 2 undecided
// (examined on demand by monotoneState()).
class TileDescriptor {
public:
    enum TileLock { ReadLock = 0, WriteLock = 1 };
    static constexpr int kSide = 64;
    static constexpr int kElements = kSide * kSide;
    static constexpr std::uint16_t kNoSlot = 65535;

    // A new resident tile, contents undefined, not dirty. Throws std::logic_error when no tile
    // memory can be found ("findPrey() failed") or no descriptor ("TileDescriptor limit reached").
    explicit TileDescriptor(unsigned int elementSize);
    ~TileDescriptor();
    // count (at most kMaxCreated) new resident tiles of one element size, as count
    // constructions would give, each already write-locked once and marked as changed (as
    // lock(WriteLock) and markAsChanged leave a tile) and held by the one reference put in
    // out; their records and slots are taken a run at a time. Throws as the constructor does,
    // having made none.
    static constexpr std::size_t kMaxCreated = 64;
    static void createWriting(unsigned int elementSize, TileRef* out, std::size_t count);
    TileDescriptor(const TileDescriptor&) = delete;
    TileDescriptor& operator=(const TileDescriptor&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size);

    // Reference counting for SmartPtr.
    void addRef() const { counts_.fetch_add(kReference | 1u); }
    void release() const
    {
        if ((counts_.fetch_sub(kReference | 1u) & kHoldMask) == 1u)
            destroy();
    }
    std::uint32_t refCount() const { return std::uint32_t(counts_.load() >> 32); }
    // n references taken or given up in one atomic step (n >= 1).
    void addRefs(std::uint32_t n) const { counts_.fetch_add(n * (kReference | 1u)); }
    void releaseRefs(std::uint32_t n) const
    {
        if ((counts_.fetch_sub(n * (kReference | 1u)) & kHoldMask) == n)
            destroy();
    }

    // Address of the tile's first element. Valid only while the tile is locked.
    void* data() const;
    // After lock() the tile is resident until the matching unlock().
    void lock(TileLock kind) const;
    void unlock(TileLock kind) const;
    // Keeps the descriptor alive without a reference: taken where a reference is known to be
    // held (under a channel's slot lock), so that the lock can follow once that lock is let go
    // without a reference being taken and dropped in between. lockHeld turns the hold into a
    // lock (on failure the hold is dropped); dropHold gives it up.
    void hold() const { counts_.fetch_add(1u); }
    void lockHeld(TileLock kind) const;
    void dropHold() const
    {
        if ((counts_.fetch_sub(1u) & kHoldMask) == 1u)
            destroy();
    }
    // Called after every write, while the tile is write-locked.
    void markAsChanged();

    // State 1 (recording the uniform value for sizes up to 4; the tile must be locked) or 0.
    void setMonotone(bool uniform) const;
    // Full check in state 2 (true at once in state 1, false at once in state 0). The tile must
    // be locked. On success the state becomes 1.
    bool checkMonotone(unsigned int elementSize) const;
    // Whether the part of the tile under rect (channel coordinates inside this tile) holds one
    // value; true at once in state 1. Changes nothing. The tile must be locked.
    bool checkMonotone(unsigned int elementSize, const Detail::RectT<int>& rect) const;
    // Examines an undecided tile under a read lock. Returns 3 when this call found the tile
    // uniform, otherwise 0 or 1.
    int monotoneState() const;
    // The single value (elementSize bytes) of a uniform tile.
    void getMonotoneValue(void* out) const;

    unsigned int elementSize() const { return elementSize_; }
    int uniformState() const { return uniformState_.load(); }
    void setUniformState(int state) const { uniformState_.store(state); }
    std::int32_t readLocks() const { return readLocks_.load(); }
    std::int32_t writeLocks() const { return writeLocks_.load(); }
    std::int32_t swapBlock() const { return swapBlock_.load(); }
    bool isResident() const { return chunk_.load() != nullptr; }

private:
    friend class TileDataAllocator;

    static constexpr std::uint64_t kReference = std::uint64_t(1) << 32;
    static constexpr std::uint64_t kHoldMask = 0xFFFFFFFFu;

    // A tile of createWriting before it has a slot: one reference and one write lock counted.
    struct Writing {};
    TileDescriptor(unsigned int elementSize, Writing);

    void destroy() const;

    // References (high half) and holds (low half: references plus locks plus pending holds)
    // in one word, so that taking or dropping a reference is one atomic step. Whoever takes
    // the holds to zero destroys the descriptor, so a release and an unlock racing on the
    // last hold cannot both (or neither) delete it.
    mutable std::atomic<std::uint64_t> counts_{0};
    mutable std::atomic<std::int32_t> readLocks_{0};
    mutable std::atomic<std::int32_t> writeLocks_{0};
    std::atomic<std::int32_t> swapBlock_{0};
    std::atomic<TileDataChunk*> chunk_{nullptr};
    mutable std::atomic<std::uint32_t> uniformValue_{0};
    std::atomic<std::uint16_t> slot_{kNoSlot};
    mutable std::atomic<std::int32_t> uniformState_{0};
    std::uint8_t elementSize_;
    // Set while one thread brings the evicted tile back, so that it gets exactly one slot.
    mutable std::atomic<std::uint8_t> restoring_{0};
};

} // namespace Tavno::DataStorage

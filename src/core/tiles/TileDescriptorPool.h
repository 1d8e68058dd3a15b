#pragma once

#include "core/base/SpinLock.h"
#include "core/base/StripedReadLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tavno::DataStorage {

// One block of descriptor records. Records are raw storage of a tile descriptor's size. The
// records are split into lanes of consecutive records, each with its own free list and busy
// lock on a cache line of its own: a record always returns to the lane it belongs to, and each
// thread takes records from its own lane first, so that the workers of a parallel loop
// creating tiles seldom meet on one lock. A lane's free list is a stack of record numbers
// beside the records, not links in them: a run of takes reads the stack, instead of waiting
// for each record (long out of the caches) to learn where the next one is.
class TileDescriptorChunk {
public:
    static constexpr std::uint32_t kRecordCount = 104857;
    static constexpr std::uint32_t kLanes = Tavno::StripedReadLock::kStripes;
    static constexpr std::uint32_t kLaneRecords = (kRecordCount + kLanes - 1) / kLanes;

    explicit TileDescriptorChunk(std::size_t recordSize);
    ~TileDescriptorChunk();
    TileDescriptorChunk(const TileDescriptorChunk&) = delete;
    TileDescriptorChunk& operator=(const TileDescriptorChunk&) = delete;

    // A record from lane `first`, else from the next lane that has one; null when the chunk
    // has no free record. Takes the lane's lock.
    void* allocateElement(std::uint32_t first = 0);
    // Up to count records the same way, each lane's run under one take of its lock; returns how
    // many were taken (into records).
    std::size_t allocateElements(std::uint32_t first, void** records, std::size_t count);
    // Zeroes a record (element size 0) before it is freed; needs no lock.
    void clearElement(void* record) const;
    // Returns a cleared record to its lane (taking the lane's lock). True when every record of
    // the chunk was free afterwards.
    bool freeElement(void* record);
    // The same for records of this chunk, each lane's run of them under one take of its lock.
    bool freeElements(void* const* records, std::size_t count);

    bool contains(const void* record) const;
    std::uint32_t freeCount() const;

private:
    std::size_t laneOf(const void* record) const;

    // Held for a free-list push or pop only, so a busy lock.
    struct alignas(64) Lane {
        Tavno::SpinLock lock;
        std::uint32_t* free = nullptr;     // numbers of the free records, the next to take last
        std::atomic<std::uint32_t> count{0}; // free records
        std::uint32_t size = 0;
    };

    unsigned char* records_;
    std::size_t recordSize_;
    std::unique_ptr<std::uint32_t[]> free_; // the lanes' stacks
    Lane lanes_[kLanes];
};

// Where tile descriptors come from: at most 32 chunks of 104,857 records, so the number of
// live tiles is bounded. A chunk is released as soon as its last record returns.
class TileDescriptorPool {
public:
    static constexpr std::uint32_t kMaxChunks = 32;

    // recordSize: bytes per record (the tile descriptor's size).
    explicit TileDescriptorPool(std::size_t recordSize);
    ~TileDescriptorPool();
    TileDescriptorPool(const TileDescriptorPool&) = delete;
    TileDescriptorPool& operator=(const TileDescriptorPool&) = delete;

    // The process-wide pool of tile descriptors.
    static TileDescriptorPool& instance();

    // Throws std::logic_error("TileDescriptor limit reached") when all chunks are full.
    void* newTileDescriptor();
    // count records into records, as count calls would give, under one look at the chunk list
    // and one take of each lane's lock where the chunks have them. Throws as newTileDescriptor
    // does, having taken none.
    void newTileDescriptors(void** records, std::size_t count);
    void deleteTileDescriptor(void* record);
    // The same for many records under one look at the chunk list.
    void deleteTileDescriptors(void* const* records, std::size_t count);
    // Precondition: the pool's lock is held (read or write).
    TileDescriptorChunk* findChunk(const void* record) const;
    void printMap() const {}

    std::uint32_t chunkCount() const;
    std::uint32_t used() const;
    // The chunk at an index, for inspection; null past the live ones.
    const TileDescriptorChunk* chunkAt(std::uint32_t index) const;

private:
    // Records handed out, counted per thread stripe (a stripe's count may go below zero when
    // other threads delete its records); used() adds them up.
    struct alignas(64) Used {
        std::atomic<std::int64_t> count{0};
    };

    TileDescriptorChunk* chunks_[kMaxChunks] = {};
    std::uint32_t chunkCount_ = 0;
    Used used_[Tavno::StripedReadLock::kStripes];
    // Over the chunk array and count: read by every take and return, written only when a
    // chunk is added or released.
    Tavno::StripedReadLock lock_;
    std::size_t recordSize_;
};

// Releases a block of the general heap; kept for interface completeness.
void tileAwareDeallocate(void* pointer);

} // namespace Tavno::DataStorage

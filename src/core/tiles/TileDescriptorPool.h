#pragma once

#include "core/base/SpinLock.h"

#include <QReadWriteLock>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tavno::DataStorage {

// One block of descriptor records with its own free list. Records are raw storage of a
// tile descriptor's size; a free record holds the link to the next free one.
class TileDescriptorChunk {
public:
    static constexpr std::uint32_t kRecordCount = 104857;

    explicit TileDescriptorChunk(std::size_t recordSize);
    ~TileDescriptorChunk();
    TileDescriptorChunk(const TileDescriptorChunk&) = delete;
    TileDescriptorChunk& operator=(const TileDescriptorChunk&) = delete;

    // Precondition: the chunk's lock is held.
    void* allocateElement();
    // Zeroes a record (element size 0) before it is freed; needs no lock.
    void clearElement(void* record) const;
    // Precondition: the chunk's lock is held; the record was cleared.
    void freeElement(void* record);

    bool contains(const void* record) const;
    std::uint32_t freeCount() const { return freeCount_; }

    // Held for a free-list push or pop only, so a busy lock: descriptors of new tiles are
    // taken by every worker of a parallel loop at once, and a sleeping lock would make each
    // of them wait for a wake-up many times longer than the list operation.
    Tavno::SpinLock lock;

private:
    unsigned char* records_;
    std::size_t recordSize_;
    std::uint32_t freeCount_ = 0;
    void* freeHead_ = nullptr;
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
    void deleteTileDescriptor(void* record);
    // Precondition: the pool's lock is held (read or write).
    TileDescriptorChunk* findChunk(const void* record) const;
    void printMap() const {}

    std::uint32_t chunkCount() const;
    std::uint32_t used() const { return used_.load(); }
    // The chunk at an index, for inspection; null past the live ones.
    const TileDescriptorChunk* chunkAt(std::uint32_t index) const;

private:
    TileDescriptorChunk* chunks_[kMaxChunks] = {};
    std::uint32_t chunkCount_ = 0;
    std::atomic<std::uint32_t> used_{0};
    mutable QReadWriteLock lock_;
    std::size_t recordSize_;
};

// Releases a block of the general heap; kept for interface completeness.
void tileAwareDeallocate(void* pointer);

} // namespace Tavno::DataStorage

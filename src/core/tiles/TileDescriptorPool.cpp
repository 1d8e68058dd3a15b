/*
 * Hands out zeroed descriptor records from chunks whose records are split into lanes, each with
 * its own spin lock and stack of free indices. A thread's stripe picks the lane it tries first and
 * the usage counter it changes, which spreads threads over the locks. Taking or returning a record
 * needs the pool's lock at least for reading, while adding or releasing a chunk needs it for
 * writing, so the chunk list stands still under a reader. Records are cleared on their way back,
 * and a chunk found entirely free is checked again under the write lock before it is deleted.
 */
#include "core/tiles/TileDescriptorPool.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Tavno::DataStorage {

using Tavno::StripedReadLocker;
using Tavno::StripedWriteLocker;

TileDescriptorChunk::TileDescriptorChunk(std::size_t recordSize)
    : records_(nullptr), recordSize_(recordSize < sizeof(void*) ? sizeof(void*) : recordSize),
      free_(new std::uint32_t[kRecordCount])
{
    records_ = static_cast<unsigned char*>(::operator new(recordSize_ * kRecordCount, std::align_val_t(16)));
    std::memset(records_, 0, recordSize_ * kRecordCount);
    for (std::uint32_t l = 0; l < kLanes; ++l) {
        Lane& lane = lanes_[l];
        const std::uint32_t first = l * kLaneRecords;
        // The last lane may be short: with, say, 100 records in lanes of 30, lane 3 gets 90 to 99.
        // Its stack then runs from 99 at the bottom to 90 on top, and 90 is taken first. A lane
        // starting past the end gets size 0.
        const std::uint32_t end = first + kLaneRecords < kRecordCount ? first + kLaneRecords : kRecordCount;
        Tavno::SpinPairGuard guard(&lane.lock);
        lane.size = end > first ? end - first : 0;
        lane.free = free_.get() + first;
        // Taken from the top: the lane's records in address order.
        for (std::uint32_t i = 0; i < lane.size; ++i)
            lane.free[i] = end - 1 - i;
        lane.count.store(lane.size);
    }
}

// The alignment given here must match the one used to obtain the block.
TileDescriptorChunk::~TileDescriptorChunk()
{
    ::operator delete(records_, std::align_val_t(16));
}

// Goes once round the lanes from the given one and may return fewer than count, or 0; the caller
// then tries another chunk.
std::size_t TileDescriptorChunk::allocateElements(std::uint32_t first, void** records, std::size_t count)
{
    std::size_t taken = 0;
    for (std::uint32_t k = 0; k < kLanes && taken < count; ++k) {
        Lane& lane = lanes_[(first + k) % kLanes];
        // A look without the lock, to pass empty lanes cheaply. It may be out of date, so the
        // count is read again under the lock, and a record freed just now can be missed.
        if (lane.count.load(std::memory_order_relaxed) == 0)
            continue;
        Tavno::SpinPairGuard guard(&lane.lock);
        // Every change of the count is made under the lock: read and written plainly.
        std::uint32_t n = lane.count.load(std::memory_order_relaxed);
        // The records themselves are written next, each far from the last: fetched now, all at once.
        for (; taken < count && n > 0; ++taken) {
            records[taken] = records_ + std::size_t(lane.free[--n]) * recordSize_;
            __builtin_prefetch(records[taken], 1);
        }
        lane.count.store(n, std::memory_order_relaxed);
    }
    return taken;
}

void* TileDescriptorChunk::allocateElement(std::uint32_t first)
{
    void* record = nullptr;
    return allocateElements(first, &record, 1) ? record : nullptr;
}

void TileDescriptorChunk::clearElement(void* record) const
{
    std::memset(record, 0, recordSize_);
}

bool TileDescriptorChunk::freeElement(void* record)
{
    return freeElements(&record, 1);
}

// Precondition: the records belong to this chunk, are in use and appear once each, since indices
// are pushed without looking at what the stack holds. Neighbours in the array that share a lane go
// back under one lock: lanes A, A, B, A take three locks, one held at a time.
bool TileDescriptorChunk::freeElements(void* const* records, std::size_t count)
{
    bool laneFull = false;
    for (std::size_t i = 0; i < count;) {
        const std::size_t lane = laneOf(records[i]);
        Lane& l = lanes_[lane];
        Tavno::SpinPairGuard guard(&l.lock);
        std::uint32_t n = l.count.load(std::memory_order_relaxed);
        for (; i < count && laneOf(records[i]) == lane; ++i)
            l.free[n++] = std::uint32_t(std::size_t(static_cast<unsigned char*>(records[i]) - records_) / recordSize_);
        l.count.store(n, std::memory_order_relaxed);
        laneFull = laneFull || n == l.size;
    }
    // Only a lane that has just become entirely free can make the whole chunk free.
    return laneFull && freeCount() == kRecordCount;
}

std::size_t TileDescriptorChunk::laneOf(const void* record) const
{
    // Byte offset to record index to lane: with 64-byte records in lanes of 30, offset 6080 is
    // record 95, in lane 3.
    return std::size_t(static_cast<const unsigned char*>(record) - records_) / recordSize_ / kLaneRecords;
}

bool TileDescriptorChunk::contains(const void* record) const
{
    const auto* p = static_cast<const unsigned char*>(record);
    return p >= records_ && p < records_ + recordSize_ * kRecordCount;
}

std::uint32_t TileDescriptorChunk::freeCount() const
{
    // The lanes are read one after another without their locks, so the sum is exact only while
    // nobody else takes or returns records, as under the pool's write lock.
    std::uint32_t n = 0;
    for (const Lane& lane : lanes_)
        n += lane.count.load(std::memory_order_relaxed);
    return n;
}

TileDescriptorPool::TileDescriptorPool(std::size_t recordSize) : recordSize_(recordSize) {}

TileDescriptorPool::~TileDescriptorPool()
{
    StripedWriteLocker guard(&lock_);
    for (std::uint32_t i = 0; i < chunkCount_; ++i) {
        delete chunks_[i];
        chunks_[i] = nullptr;
    }
    chunkCount_ = 0;
}

void* TileDescriptorPool::newTileDescriptor()
{
    const unsigned stripe = Tavno::StripedReadLock::threadStripe();
    for (;;) {
        // The pool's read lock is held until the record is taken, so the chunk found here
        // cannot be released by a concurrent delete in between.
        {
            StripedReadLocker read(&lock_);
            // Searching in list order gathers new records in the earlier chunks, so later ones can
            // run empty.
            for (std::uint32_t i = 0; i < chunkCount_; ++i) {
                if (void* record = chunks_[i]->allocateElement(stripe)) {
                    used_[stripe].count.fetch_add(1, std::memory_order_relaxed);
                    return record;
                }
            }
        }
        // The read lock had to be let go first, so the list may have changed in between; a free
        // record found now sends the thread back to the search instead of adding a chunk.
        StripedWriteLocker write(&lock_);
        bool hasFree = false;
        for (std::uint32_t i = 0; i < chunkCount_ && !hasFree; ++i)
            hasFree = chunks_[i]->freeCount() != 0; // another thread may have added one
        if (hasFree)
            continue;
        if (chunkCount_ == kMaxChunks)
            throw std::logic_error("TileDescriptor limit reached");
        auto* c = new TileDescriptorChunk(recordSize_);
        chunks_[chunkCount_++] = c;
        used_[stripe].count.fetch_add(1, std::memory_order_relaxed);
        // Taken while the write lock is still held, so no other thread can drain the new chunk
        // first.
        return c->allocateElement(stripe);
    }
}

void TileDescriptorPool::newTileDescriptors(void** records, std::size_t count)
{
    const unsigned stripe = Tavno::StripedReadLock::threadStripe();
    std::size_t taken = 0;
    {
        StripedReadLocker read(&lock_);
        for (std::uint32_t i = 0; i < chunkCount_ && taken < count; ++i)
            taken += chunks_[i]->allocateElements(stripe, records + taken, count - taken);
    }
    // Covers just the records taken above, as newTileDescriptor counts its own. Done before the
    // loop, so that a failure's deleteTileDescriptors subtracts what was added.
    used_[stripe].count.fetch_add(std::int64_t(taken), std::memory_order_relaxed);
    // The rest one at a time, adding chunks as they are needed.
    try {
        for (; taken < count; ++taken)
            records[taken] = newTileDescriptor();
    } catch (...) {
        // taken advances only after a success, so it is exactly the number of records to give
        // back.
        deleteTileDescriptors(records, taken);
        throw;
    }
}

void TileDescriptorPool::deleteTileDescriptor(void* record)
{
    if (!record)
        return;
    bool chunkEmpty = false;
    {
        StripedReadLocker read(&lock_);
        TileDescriptorChunk* c = findChunk(record);
        // A pointer that lies in no chunk is ignored: neither cleared nor counted.
        if (!c)
            return;
        // The record is the caller's alone until it is on the free list: cleared unlocked.
        c->clearElement(record);
        used_[Tavno::StripedReadLock::threadStripe()].count.fetch_sub(1, std::memory_order_relaxed);
        chunkEmpty = c->freeElement(record);
    }
    if (!chunkEmpty)
        return;
    StripedWriteLocker write(&lock_);
    // Without a lock in between, the chunk may have been used again or already released. The
    // record now serves as a bare address to find the chunk by, and is not read.
    for (std::uint32_t i = 0; i < chunkCount_; ++i) {
        TileDescriptorChunk* c = chunks_[i];
        if (!c->contains(record))
            continue;
        if (c->freeCount() == TileDescriptorChunk::kRecordCount) {
            // Closes the gap, so that entries 0 to chunkCount_ - 1 stay filled and in order.
            for (std::uint32_t j = i + 1; j < chunkCount_; ++j)
                chunks_[j - 1] = chunks_[j];
            chunks_[--chunkCount_] = nullptr;
            delete c;
        }
        break;
    }
}

void TileDescriptorPool::deleteTileDescriptors(void* const* records, std::size_t count)
{
    void* emptied = nullptr; // a record of a chunk found entirely free, at most one per call
    std::size_t more = 0;
    {
        StripedReadLocker read(&lock_);
        TileDescriptorChunk* c = nullptr;
        std::int64_t returned = 0;
        for (std::size_t i = 0; i < count;) {
            void* record = records[i];
            // The chunk of the previous run is tried first, so an array grouped by chunk needs one
            // search per chunk. Null and foreign records are skipped.
            if (record && (!c || !c->contains(record)))
                c = findChunk(record);
            if (!record || !c) {
                ++i;
                continue;
            }
            // The run of records of this chunk goes back under one lock a lane.
            std::size_t end = i + 1;
            // A null entry or a record of another chunk ends the run.
            while (end < count && records[end] && c->contains(records[end]))
                ++end;
            for (std::size_t k = i; k < end; ++k)
                c->clearElement(records[k]);
            returned += std::int64_t(end - i);
            if (c->freeElements(records + i, end - i)) {
                if (!emptied)
                    emptied = record;
                else
                    ++more;
            }
            i = end;
        }
        used_[Tavno::StripedReadLock::threadStripe()].count.fetch_sub(returned, std::memory_order_relaxed);
    }
    if (!emptied)
        return;
    // Chunks that became free are released as deleteTileDescriptor does; with more than one,
    // every free chunk is looked at.
    StripedWriteLocker write(&lock_);
    // Runs downwards because a removal shifts the later chunks, already looked at, down by one.
    // With A, B, C and the last two free, C goes at 2, B at 1, and none is passed over.
    for (std::uint32_t i = chunkCount_; i-- > 0;) {
        TileDescriptorChunk* c = chunks_[i];
        if ((more || c->contains(emptied)) && c->freeCount() == TileDescriptorChunk::kRecordCount) {
            for (std::uint32_t j = i + 1; j < chunkCount_; ++j)
                chunks_[j - 1] = chunks_[j];
            chunks_[--chunkCount_] = nullptr;
            delete c;
        }
    }
}

// The caller holds the pool's lock, for otherwise a chunk could be deleted during the scan.
TileDescriptorChunk* TileDescriptorPool::findChunk(const void* record) const
{
    for (std::uint32_t i = 0; i < chunkCount_; ++i)
        if (chunks_[i]->contains(record))
            return chunks_[i];
    return nullptr;
}

std::uint32_t TileDescriptorPool::chunkCount() const
{
    StripedReadLocker read(&lock_);
    return chunkCount_;
}

std::uint32_t TileDescriptorPool::used() const
{
    // A record may be returned on another stripe than it was taken on, so one counter can be
    // negative while the sum is right: 5 taken on one stripe and 3 returned on another give 5 - 3
    // = 2.
    std::int64_t n = 0;
    for (const Used& u : used_)
        n += u.count.load(std::memory_order_relaxed);
    return std::uint32_t(n);
}

// The lock covers the lookup alone; the chunk returned can still be released once all its records
// are free. An index past the end gives null.
const TileDescriptorChunk* TileDescriptorPool::chunkAt(std::uint32_t index) const
{
    StripedReadLocker read(&lock_);
    return index < chunkCount_ ? chunks_[index] : nullptr;
}

// For memory from the malloc family, or null. Pool records do not qualify, as they lie inside a
// chunk's block.
void tileAwareDeallocate(void* pointer)
{
    std::free(pointer);
}

} // namespace Tavno::DataStorage

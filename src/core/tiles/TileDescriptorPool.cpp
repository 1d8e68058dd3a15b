#include "core/tiles/TileDescriptorPool.h"

#include "core/base/Locking.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Tavno::DataStorage {

using Tavno::ReadLocker;
using Tavno::WriteLocker;

TileDescriptorChunk::TileDescriptorChunk(std::size_t recordSize)
    : records_(nullptr), recordSize_(recordSize < sizeof(void*) ? sizeof(void*) : recordSize)
{
    records_ = static_cast<unsigned char*>(::operator new(recordSize_ * kRecordCount, std::align_val_t(16)));
    Tavno::SpinPairGuard guard(&lock);
    std::memset(records_, 0, recordSize_ * kRecordCount);
    for (std::uint32_t i = 0; i + 1 < kRecordCount; ++i) {
        void* next = records_ + (i + 1) * recordSize_;
        std::memcpy(records_ + i * recordSize_, &next, sizeof next);
    }
    freeHead_ = records_;
    freeCount_ = kRecordCount;
}

TileDescriptorChunk::~TileDescriptorChunk()
{
    ::operator delete(records_, std::align_val_t(16));
}

void* TileDescriptorChunk::allocateElement()
{
    void* record = freeHead_;
    if (!record)
        return nullptr;
    std::memcpy(&freeHead_, record, sizeof freeHead_);
    --freeCount_;
    return record;
}

void TileDescriptorChunk::clearElement(void* record) const
{
    std::memset(record, 0, recordSize_);
}

void TileDescriptorChunk::freeElement(void* record)
{
    std::memcpy(record, &freeHead_, sizeof freeHead_);
    freeHead_ = record;
    ++freeCount_;
}

bool TileDescriptorChunk::contains(const void* record) const
{
    const auto* p = static_cast<const unsigned char*>(record);
    return p >= records_ && p < records_ + recordSize_ * kRecordCount;
}

TileDescriptorPool::TileDescriptorPool(std::size_t recordSize) : recordSize_(recordSize) {}

TileDescriptorPool::~TileDescriptorPool()
{
    WriteLocker guard(&lock_);
    for (std::uint32_t i = 0; i < chunkCount_; ++i) {
        delete chunks_[i];
        chunks_[i] = nullptr;
    }
    chunkCount_ = 0;
}

void* TileDescriptorPool::newTileDescriptor()
{
    for (;;) {
        // The pool's read lock is held until the record is taken, so the chunk found here
        // cannot be released by a concurrent delete in between.
        {
            ReadLocker read(&lock_);
            for (std::uint32_t i = 0; i < chunkCount_; ++i) {
                TileDescriptorChunk* c = chunks_[i];
                Tavno::SpinPairGuard chunkGuard(&c->lock);
                if (c->freeCount() != 0) {
                    used_.fetch_add(1);
                    return c->allocateElement();
                }
            }
        }
        WriteLocker write(&lock_);
        bool hasFree = false;
        for (std::uint32_t i = 0; i < chunkCount_ && !hasFree; ++i)
            hasFree = chunks_[i]->freeCount() != 0; // another thread may have added one
        if (hasFree)
            continue;
        if (chunkCount_ == kMaxChunks)
            throw std::logic_error("TileDescriptor limit reached");
        auto* c = new TileDescriptorChunk(recordSize_);
        chunks_[chunkCount_++] = c;
        Tavno::SpinPairGuard chunkGuard(&c->lock);
        used_.fetch_add(1);
        return c->allocateElement();
    }
}

void TileDescriptorPool::deleteTileDescriptor(void* record)
{
    if (!record)
        return;
    bool chunkEmpty = false;
    {
        ReadLocker read(&lock_);
        TileDescriptorChunk* c = findChunk(record);
        if (!c)
            return;
        // The record is the caller's alone until it is on the free list: cleared unlocked.
        c->clearElement(record);
        Tavno::SpinPairGuard chunkGuard(&c->lock);
        c->freeElement(record);
        used_.fetch_sub(1);
        chunkEmpty = c->freeCount() == TileDescriptorChunk::kRecordCount;
    }
    if (!chunkEmpty)
        return;
    WriteLocker write(&lock_);
    for (std::uint32_t i = 0; i < chunkCount_; ++i) {
        TileDescriptorChunk* c = chunks_[i];
        if (!c->contains(record))
            continue;
        if (c->freeCount() == TileDescriptorChunk::kRecordCount) {
            for (std::uint32_t j = i + 1; j < chunkCount_; ++j)
                chunks_[j - 1] = chunks_[j];
            chunks_[--chunkCount_] = nullptr;
            delete c;
        }
        break;
    }
}

TileDescriptorChunk* TileDescriptorPool::findChunk(const void* record) const
{
    for (std::uint32_t i = 0; i < chunkCount_; ++i)
        if (chunks_[i]->contains(record))
            return chunks_[i];
    return nullptr;
}

std::uint32_t TileDescriptorPool::chunkCount() const
{
    ReadLocker read(&lock_);
    return chunkCount_;
}

const TileDescriptorChunk* TileDescriptorPool::chunkAt(std::uint32_t index) const
{
    ReadLocker read(&lock_);
    return index < chunkCount_ ? chunks_[index] : nullptr;
}

void tileAwareDeallocate(void* pointer)
{
    std::free(pointer);
}

} // namespace Tavno::DataStorage

#include "core/tiles/ChunkMemory.h"

#include "core/matrix/BlockReserve.h"
#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace Tavno::DataStorage {

namespace {

// From this many blocks their pages are dropped in parallel before they are unmapped: the
// size from which other large blocks spread the giving back of their pages too.
constexpr std::size_t kParallelBlocks = kParallelReleaseBytes / ChunkMemory::kBlock;

// Calls f(start, bytes) for each run of neighbouring blocks among the sorted blocks[first, last).
template <class F>
void forEachRun(const std::vector<unsigned char*>& blocks, std::size_t first, std::size_t last, F f)
{
    for (std::size_t i = first; i < last;) {
        unsigned char* const start = blocks[i];
        unsigned char* end = start + ChunkMemory::kBlock;
        for (++i; i < last && blocks[i] == end; ++i)
            end += ChunkMemory::kBlock;
        f(start, std::size_t(end - start));
    }
}

// count fresh blocks of kBlock bytes at kBlock boundaries, in one mapping: one block more is
// mapped and the ends beyond the aligned blocks are unmapped again.
unsigned char* mapBlocks(std::size_t count)
{
    const std::size_t span = (count + 1) * ChunkMemory::kBlock;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<unsigned char*>(raw);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
    auto* block = reinterpret_cast<unsigned char*>((address + ChunkMemory::kBlock - 1) & ~(ChunkMemory::kBlock - 1));
    if (block > start)
        ::munmap(start, std::size_t(block - start));
    unsigned char* end = block + count * ChunkMemory::kBlock;
    if (end < start + span)
        ::munmap(end, std::size_t(start + span - end));
#ifdef MADV_NOHUGEPAGE
    ::madvise(block, count * ChunkMemory::kBlock, MADV_NOHUGEPAGE);
#endif
    return block;
}

} // namespace

ChunkMemory::~ChunkMemory()
{
    for (const auto& entry : used_)
        ::munmap(entry.first, kBlock);
    for (unsigned char* block : fresh_)
        ::munmap(block, kBlock);
    for (unsigned char* block : waiting_)
        ::munmap(block, kBlock);
}

unsigned char* ChunkMemory::take()
{
    {
        Tavno::SpinPairGuard guard(&lock_);
        if (!free_.empty()) {
            unsigned char* piece = free_.back();
            free_.pop_back();
            cold_ = std::min(cold_, free_.size());
            ++used_[blockOf(piece)];
            return piece;
        }
    }
    unsigned char* block = nullptr;
    {
        Tavno::SpinPairGuard guard(&lock_);
        // A waiting block has its pages still: better than a fresh one.
        if (!waiting_.empty()) {
            block = waiting_.back();
            waiting_.pop_back();
        } else if (!fresh_.empty()) {
            block = fresh_.back();
            fresh_.pop_back();
        }
    }
    if (!block) {
        // A large block an earlier stage gave back comes with its pages already faulted in;
        // else fresh ones, mapped outside the lock. Threads that race here each add their
        // spare blocks.
        std::size_t bytes = 0;
        block = static_cast<unsigned char*>(Tavno::BlockReserve::takeWhole(bytes));
        if (block) {
            static_assert(kBlock == Tavno::BlockReserve::kGranule, "kept blocks split into chunk blocks");
#ifdef MADV_NOHUGEPAGE
            ::madvise(block, bytes, MADV_NOHUGEPAGE);
#endif
        } else {
            bytes = kFreshBlocks * kBlock;
            block = mapBlocks(kFreshBlocks);
        }
        const std::size_t count = bytes / kBlock;
        Tavno::SpinPairGuard guard(&lock_);
        for (std::size_t i = count; i-- > 1;)
            fresh_.push_back(block + i * kBlock);
    }
    Tavno::SpinPairGuard guard(&lock_);
    used_[block] = 1;
    free_.push_back(block + kPiece);
    return block;
}

void ChunkMemory::give(unsigned char* piece, std::size_t keep)
{
    unsigned char* release = nullptr; // a whole block for the system
    unsigned char* const block = blockOf(piece);
    {
        Tavno::SpinPairGuard guard(&lock_);
        const std::uint8_t left = --used_[block];
        if (free_.size() - cold_ < keep) {
            free_.push_back(piece);
            return;
        }
        // Over the count: a block with both megabytes free goes back, this one's first.
        if (left == 0) {
            release = block;
        } else {
            for (unsigned char* p : free_) {
                const auto it = used_.find(blockOf(p));
                if (it != used_.end() && it->second == 0) {
                    release = it->first;
                    break;
                }
            }
        }
        if (release) {
            if (release != block)
                free_.push_back(piece);
            if (retire(release))
                return;
        } else {
            // Counted as in use until its pages are gone: the block's other half, given
            // meanwhile, must not send the block back with this megabyte outside free_.
            ++used_[block];
        }
    }
    if (release) {
        ::munmap(release, kBlock);
        return;
    }
    // Only half blocks are free: this megabyte gives up its pages (before anyone can take it)
    // and waits without them for its block's other half or the next chunk.
    ::madvise(piece, kPiece, MADV_DONTNEED);
    {
        Tavno::SpinPairGuard guard(&lock_);
        if (--used_[block] > 0) {
            free_.insert(free_.begin(), piece);
            ++cold_;
            return;
        }
        // The other half came back meanwhile, on the same way: the whole block is free and
        // goes back, else neither give would ever send it.
        if (retire(block))
            return;
    }
    ::munmap(block, kBlock);
}

bool ChunkMemory::retire(unsigned char* block)
{
    for (std::size_t i = free_.size(); i-- > 0;) {
        if (blockOf(free_[i]) != block)
            continue;
        if (i < cold_)
            --cold_;
        free_.erase(free_.begin() + std::ptrdiff_t(i));
    }
    used_.erase(block);
    if (deferrals_ == 0)
        return false;
    try {
        waiting_.push_back(block);
        return true;
    } catch (const std::bad_alloc&) {
        return false; // unmapped at once instead
    }
}

void ChunkMemory::openDeferral()
{
    Tavno::SpinPairGuard guard(&lock_);
    ++deferrals_;
}

void ChunkMemory::closeDeferral()
{
    std::vector<unsigned char*> blocks;
    {
        Tavno::SpinPairGuard guard(&lock_);
        if (--deferrals_ > 0)
            return;
        blocks.swap(waiting_);
    }
    std::sort(blocks.begin(), blocks.end());
    // Unmapping frees the pages under a lock that lets one call in at a time; dropping them
    // does not take it, so many threads drop them first and the unmapping that follows has
    // only the addresses left to remove.
    if (blocks.size() >= kParallelBlocks) {
        try {
            Tasks::parallelFor(0, std::int64_t(blocks.size()), 4, [&blocks](std::int64_t b, std::int64_t e) {
                forEachRun(blocks, std::size_t(b), std::size_t(e), [](unsigned char* start, std::size_t bytes) {
                    ::madvise(start, bytes, MADV_DONTNEED);
                });
            });
        } catch (...) {
            // The unmapping below frees the pages anyway.
        }
    }
    forEachRun(blocks, 0, blocks.size(), [](unsigned char* start, std::size_t bytes) { ::munmap(start, bytes); });
}

std::size_t ChunkMemory::trim(std::size_t keep)
{
    std::vector<unsigned char*> pieces;
    std::vector<unsigned char*> blocks;
    {
        Tavno::SpinPairGuard guard(&lock_);
        // The longest-free megabytes with pages go first; each counts as in use while its
        // pages go, so that nobody takes it meanwhile.
        const std::size_t warm = free_.size() - cold_;
        if (warm > keep) {
            const auto first = free_.begin() + std::ptrdiff_t(cold_);
            const auto last = first + std::ptrdiff_t(warm - keep);
            pieces.assign(first, last);
            free_.erase(first, last);
            for (unsigned char* piece : pieces)
                ++used_[blockOf(piece)];
        }
        blocks.swap(fresh_);
    }
    for (unsigned char* piece : pieces)
        ::madvise(piece, kPiece, MADV_DONTNEED);
    {
        Tavno::SpinPairGuard guard(&lock_);
        for (unsigned char* piece : pieces) {
            --used_[blockOf(piece)];
            free_.insert(free_.begin(), piece);
            ++cold_;
        }
        // Blocks whose two megabytes are free hold nothing but addresses now (or a kept
        // megabyte, which stays).
        std::vector<unsigned char*> empty;
        for (std::size_t i = 0; i < cold_; ++i) {
            unsigned char* const block = blockOf(free_[i]);
            const auto it = used_.find(block);
            if (it != used_.end() && it->second == 0 &&
                std::find(empty.begin(), empty.end(), block) == empty.end())
                empty.push_back(block);
        }
        for (unsigned char* block : empty) {
            // Both halves must be among the cold ones: a warm half is part of the reserve.
            const auto warmHalf = std::find_if(free_.begin() + std::ptrdiff_t(cold_), free_.end(),
                                               [&](unsigned char* p) { return blockOf(p) == block; });
            if (warmHalf != free_.end())
                continue;
            if (!retire(block))
                blocks.push_back(block);
        }
    }
    for (unsigned char* block : blocks)
        ::munmap(block, kBlock);
    return pieces.size();
}

std::size_t ChunkMemory::waitingCount() const
{
    Tavno::SpinPairGuard guard(&lock_);
    return waiting_.size();
}

std::size_t ChunkMemory::keptCount() const
{
    Tavno::SpinPairGuard guard(&lock_);
    return free_.size() - cold_;
}

std::size_t ChunkMemory::blockCount() const
{
    Tavno::SpinPairGuard guard(&lock_);
    return used_.size();
}

} // namespace Tavno::DataStorage

#include "engine/common/LinearAllocator.h"

#include "core/matrix/BlockReserve.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Tavno {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);

std::size_t roundUp(std::size_t n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

// Every block starts with its link word (the next block) and its size in bytes, padded to the
// node alignment.
constexpr std::size_t kHeader = (2 * sizeof(void*) + kAlign - 1) / kAlign * kAlign;

void*& linkOf(void* block)
{
    return static_cast<void**>(block)[0];
}
std::size_t& bytesOf(void* block)
{
    return reinterpret_cast<std::size_t*>(block)[1];
}

// Blocks from this size on are mapped from the system and unmapped with their pool. From the C
// library's heap, a run's hundreds of megabytes of nodes stayed with the arenas of the threads
// that took them once freed, and the next run, on other threads, took as much again beside
// them: each run on one document peaked higher than the last.
constexpr std::size_t kMappedBytes = std::size_t(256) << 10;

char* takeBlock(std::size_t bytes) noexcept
{
    char* block = nullptr;
#if defined(__linux__)
    if (bytes >= kMappedBytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        block = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    } else
#endif
        block = static_cast<char*>(std::malloc(bytes));
    if (block)
        bytesOf(block) = bytes;
    return block;
}

// count blocks of `bytes` each into out, in one mapping where they are mapped: every call that
// changes the mappings holds up the page faults of the threads filling the nodes. Each block
// starts on a page of its own, so that any of them can go back alone. Fewer than count when the
// system has no more.
void takeBlocks(std::size_t bytes, std::size_t count, std::vector<char*>& out)
{
#if defined(__linux__)
    const long page = ::sysconf(_SC_PAGESIZE);
    if (bytes >= kMappedBytes && count > 1 && page > 0) {
        const std::size_t stride = (bytes + std::size_t(page) - 1) / std::size_t(page) * std::size_t(page);
        if (stride <= std::numeric_limits<std::size_t>::max() / count) {
            // Pages an earlier stage faulted in and gave back serve first, as many blocks as
            // they hold; a part's last block takes the rest of the part with it, so that it
            // goes back whole.
            std::size_t left = count;
            while (left > 0) {
                std::size_t got = 0;
                char* const part = static_cast<char*>(Tavno::BlockReserve::takeUpTo(stride * left, stride, got));
                if (!part)
                    break;
                const std::size_t n = std::min(left, got / stride);
                for (std::size_t k = 0; k < n; ++k) {
                    char* block = part + k * stride;
                    bytesOf(block) = k + 1 < n ? stride : got - k * stride;
                    out.push_back(block);
                }
                left -= n;
            }
            if (left == 0)
                return;
            // The rest is fresh.
            void* p = ::mmap(nullptr, stride * left, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                for (std::size_t k = 0; k < left; ++k) {
                    char* block = static_cast<char*>(p) + k * stride;
                    bytesOf(block) = stride;
                    out.push_back(block);
                }
                return;
            }
            count = left;
        }
    }
#endif
    for (std::size_t k = 0; k < count; ++k) {
        char* block = takeBlock(bytes);
        if (!block)
            return;
        out.push_back(block);
    }
}

// Gives a chain of blocks (linked through their link words) back. Mapped blocks that lie side
// by side go in one call: every unmapping interrupts each core that runs one of the program's
// threads, and the system places new mappings next to each other.
void giveBlocks(void* first) noexcept
{
#if defined(__linux__)
    std::vector<std::pair<char*, std::size_t>> mapped;
    try {
        for (void* b = first; b; b = linkOf(b))
            if (bytesOf(b) >= kMappedBytes)
                mapped.emplace_back(static_cast<char*>(b), bytesOf(b));
    } catch (...) {
        mapped.clear(); // no room for the list: one call a block below
    }
#endif
    while (first) {
        void* next = linkOf(first);
#if defined(__linux__)
        if (bytesOf(first) >= kMappedBytes) {
            if (mapped.empty())
                ::munmap(first, bytesOf(first));
        } else
#endif
            std::free(first);
        first = next;
    }
#if defined(__linux__)
    std::sort(mapped.begin(), mapped.end());
    for (std::size_t i = 0; i < mapped.size();) {
        char* start = mapped[i].first;
        char* end = start + mapped[i].second;
        for (++i; i < mapped.size() && mapped[i].first == end; ++i)
            end += mapped[i].second;
        // Kept for the run's later stages while it keeps its blocks; else the pages go first,
        // which other threads' page faults wait for only page by page, and the unmapping then
        // holds them all up only while it removes the addresses.
        Tavno::BlockReserve::giveMapping(start, std::size_t(end - start));
    }
#endif
}
} // namespace

xf_tLinearAllocator::xf_tLinearAllocator(std::size_t nodeSize, unsigned nodesPerBlock)
    // A free node holds the free-list link, so it is at least a pointer wide.
    : nodeSize_(roundUp(nodeSize < sizeof(void*) ? sizeof(void*) : nodeSize)),
      nodesPerBlock_(nodesPerBlock ? nodesPerBlock : 1)
{
}

xf_tLinearAllocator::~xf_tLinearAllocator()
{
    release();
}

void* xf_tLinearAllocator::allocate()
{
    if (!free_)
        grow();
    void* node = free_;
    free_ = *static_cast<void**>(node);
    --freeCount_;
    return node;
}

void xf_tLinearAllocator::deallocate(void* node) noexcept
{
    if (!node)
        return;
    *static_cast<void**>(node) = free_;
    free_ = node;
    ++freeCount_;
}

void xf_tLinearAllocator::release() noexcept
{
    Blocks freed = detach();
}

xf_tLinearAllocator::Blocks xf_tLinearAllocator::detach() noexcept
{
    Blocks taken;
    taken.first_ = blocks_;
    blocks_ = nullptr;
    free_ = nullptr;
    freeCount_ = 0;
    blockCount_ = 0;
    return taken;
}

xf_tLinearAllocator::Blocks::~Blocks()
{
    giveBlocks(first_);
}

namespace {

// The bytes of a block of nodes, after its link word.
std::size_t blockBytes(std::size_t header, std::size_t nodeSize, unsigned nodes)
{
    if (nodeSize > (std::numeric_limits<std::size_t>::max() - header) / nodes)
        throw std::bad_alloc();
    return header + nodeSize * nodes;
}

// Threads the nodes of the blocks in address order, each block's last node to the next
// block's first and the last block's to rest, the blocks in parallel.
void threadBlocks(const std::vector<char*>& blocks, std::size_t header, std::size_t nodeSize, unsigned nodes,
                  void* rest)
{
    Tavno::Tasks::parallelFor(0, std::int64_t(blocks.size()), 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            char* first = blocks[std::size_t(k)] + header;
            for (unsigned i = 0; i + 1 < nodes; ++i)
                *reinterpret_cast<void**>(first + std::size_t(i) * nodeSize) = first + std::size_t(i + 1) * nodeSize;
            *reinterpret_cast<void**>(first + std::size_t(nodes - 1) * nodeSize) =
                std::size_t(k) + 1 < blocks.size() ? static_cast<void*>(blocks[std::size_t(k) + 1] + header) : rest;
        }
    });
}

} // namespace

void xf_tLinearAllocator::grow()
{
    const std::size_t header = kHeader;
    char* block = takeBlock(blockBytes(header, nodeSize_, nodesPerBlock_));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<void**>(block) = blocks_;
    blocks_ = block;
    ++blockCount_;
    // Threaded so that the block's nodes are handed out in address order.
    char* first = block + header;
    for (unsigned i = nodesPerBlock_; i-- > 0;) {
        void* node = first + std::size_t(i) * nodeSize_;
        *static_cast<void**>(node) = free_;
        free_ = node;
    }
    freeCount_ += nodesPerBlock_;
}

void xf_tLinearAllocator::reserve(std::size_t nodes)
{
    if (nodes <= freeCount_)
        return;
    const std::size_t header = kHeader;
    const std::size_t bytes = blockBytes(header, nodeSize_, nodesPerBlock_);
    const std::size_t count = (nodes - freeCount_ + nodesPerBlock_ - 1) / nodesPerBlock_;
    std::vector<char*> fresh;
    fresh.reserve(count);
    takeBlocks(bytes, count, fresh);
    void* const rest = free_;
    try {
        threadBlocks(fresh, header, nodeSize_, nodesPerBlock_, rest);
    } catch (...) {
        for (std::size_t k = 0; k + 1 < fresh.size(); ++k)
            linkOf(fresh[k]) = fresh[k + 1];
        if (!fresh.empty()) {
            linkOf(fresh.back()) = nullptr;
            giveBlocks(fresh.front());
        }
        throw;
    }
    // The chain of blocks, the last one taken first (as grow leaves it).
    for (char* block : fresh) {
        *reinterpret_cast<void**>(block) = blocks_;
        blocks_ = block;
        ++blockCount_;
    }
    if (!fresh.empty()) {
        free_ = fresh.front() + header;
        freeCount_ += fresh.size() * nodesPerBlock_;
    }
    if (fresh.size() < count)
        throw std::bad_alloc();
}

void xf_tManyNodes::prefault(std::size_t from, std::size_t to) const noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    from = std::max(from, free_.size()) - free_.size();
    to = std::min(to, size_) > free_.size() ? std::min(to, size_) - free_.size() : 0;
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    while (from < to) {
        const std::size_t block = from / perBlock_;
        const std::size_t end = std::min(to, (block + 1) * perBlock_);
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(blocks_[block] + (from % perBlock_) * nodeSize_);
        const std::uintptr_t last = first + (end - from) * nodeSize_;
        // Whole pages only: the block's first page holds its header, written already.
        const std::uintptr_t start = (first + page - 1) & ~(page - 1);
        if (last > start)
            ::madvise(reinterpret_cast<void*>(start), std::size_t(last - start), MADV_POPULATE_WRITE);
        from = end;
    }
#else
    (void)from;
    (void)to;
#endif
}

void xf_tLinearAllocator::allocateMany(std::size_t n, xf_tManyNodes& out)
{
    const std::size_t fromFree = n < freeCount_ ? n : freeCount_;
    const std::size_t rest = n - fromFree;
    const std::size_t header = kHeader;
    const std::size_t bytes = blockBytes(header, nodeSize_, nodesPerBlock_);
    const std::size_t count = (rest + nodesPerBlock_ - 1) / nodesPerBlock_;
    xf_tManyNodes made;
    made.free_.reserve(fromFree);
    made.blocks_.reserve(count);
    takeBlocks(bytes, count, made.blocks_);
    if (made.blocks_.size() < count) {
        void* chain = nullptr;
        for (char* b : made.blocks_) {
            linkOf(b) = chain;
            chain = b;
        }
        giveBlocks(chain);
        throw std::bad_alloc();
    }
    for (char*& b : made.blocks_)
        b += header;
    for (std::size_t i = 0; i < fromFree; ++i)
        made.free_.push_back(allocate());
    for (std::size_t k = 0; k < count; ++k) {
        char* block = made.blocks_[k] - header;
        *reinterpret_cast<void**>(block) = blocks_;
        blocks_ = block;
        ++blockCount_;
    }
    if (count > 0) {
        // The last block's other nodes, free in address order.
        char* first = made.blocks_.back();
        const std::size_t used = rest - (count - 1) * nodesPerBlock_;
        for (std::size_t i = nodesPerBlock_; i-- > used;) {
            void* node = first + i * nodeSize_;
            *static_cast<void**>(node) = free_;
            free_ = node;
            ++freeCount_;
        }
    }
    made.nodeSize_ = nodeSize_;
    made.perBlock_ = nodesPerBlock_;
    made.size_ = n;
    out = std::move(made);
}

} // namespace Tavno

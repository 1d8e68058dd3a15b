#include "engine/common/LinearAllocator.h"

#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace Tavno {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);

std::size_t roundUp(std::size_t n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

// Blocks are taken from the system in groups, one allocation for all the blocks that one call
// needs: a block at a time, a large pool would be a thousand allocations in a row, each
// growing the heap or mapping memory under the process's address-space lock, which stalls every
// thread faulting in pages meanwhile. Each block starts with its link word (the next block in
// the pool's chain) and its group word: the group's bytes on the group's first block, 0 on the
// others. A group's blocks are chained first block last, so the chain reaches all of them
// before the group goes.
struct BlockHeader {
    void* next;
    std::size_t groupBytes;
};
const std::size_t kHeader = roundUp(sizeof(BlockHeader));

BlockHeader& headerOf(void* block)
{
    return *static_cast<BlockHeader*>(block);
}

// A group of count blocks of bytes each, its first block's group word set; null when the
// system has none.
char* takeGroup(std::size_t count, std::size_t bytes)
{
    if (count == 0 || bytes > std::numeric_limits<std::size_t>::max() / count)
        return nullptr;
    const std::size_t total = count * bytes;
    void* group = total >= kParallelReleaseBytes ? mapLargeBlock(total) : std::malloc(total);
    if (!group)
        return nullptr;
    for (std::size_t k = 0; k < count; ++k)
        headerOf(static_cast<char*>(group) + k * bytes).groupBytes = k == 0 ? total : 0;
    return static_cast<char*>(group);
}

// Freed on whichever thread the pool or its detached blocks go: the release thread's, or this
// one's at process exit, when the task scheduler may already be gone.
void freeGroup(void* group) noexcept
{
    const std::size_t total = headerOf(group).groupBytes;
    if (total >= kParallelReleaseBytes)
        unmapLargeBlockInPieces(group, total);
    else
        std::free(group);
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
    while (first_) {
        void* next = headerOf(first_).next;
        if (headerOf(first_).groupBytes != 0)
            freeGroup(first_);
        first_ = next;
    }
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
    char* block = takeGroup(1, blockBytes(header, nodeSize_, nodesPerBlock_));
    if (!block)
        throw std::bad_alloc();
    headerOf(block).next = blocks_;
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
    char* const group = takeGroup(count, bytes);
    if (!group)
        throw std::bad_alloc();
    std::vector<char*> fresh;
    try {
        fresh.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
            fresh.push_back(group + k * bytes);
        threadBlocks(fresh, header, nodeSize_, nodesPerBlock_, free_);
    } catch (...) {
        freeGroup(group);
        throw;
    }
    // The chain of blocks, the last one taken first (as grow leaves it), so the group's first
    // block comes last.
    for (char* block : fresh) {
        headerOf(block).next = blocks_;
        blocks_ = block;
        ++blockCount_;
    }
    free_ = group + header;
    freeCount_ += count * nodesPerBlock_;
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
    if (count > 0) {
        char* const group = takeGroup(count, bytes);
        if (!group)
            throw std::bad_alloc();
        for (std::size_t k = 0; k < count; ++k)
            made.blocks_.push_back(group + k * bytes + header);
    }
    for (std::size_t i = 0; i < fromFree; ++i)
        made.free_.push_back(allocate());
    // The group's first block comes last in the chain.
    for (std::size_t k = 0; k < count; ++k) {
        char* block = made.blocks_[k] - header;
        headerOf(block).next = blocks_;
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

#include "engine/common/LinearAllocator.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace Tavno {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);

std::size_t roundUp(std::size_t n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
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
    return node;
}

void xf_tLinearAllocator::deallocate(void* node) noexcept
{
    if (!node)
        return;
    *static_cast<void**>(node) = free_;
    free_ = node;
}

void xf_tLinearAllocator::release() noexcept
{
    while (blocks_) {
        void* next = *static_cast<void**>(blocks_);
        std::free(blocks_);
        blocks_ = next;
    }
    free_ = nullptr;
    blockCount_ = 0;
}

void xf_tLinearAllocator::grow()
{
    const std::size_t header = roundUp(sizeof(void*));
    if (nodeSize_ > (std::numeric_limits<std::size_t>::max() - header) / nodesPerBlock_)
        throw std::bad_alloc();
    char* block = static_cast<char*>(std::malloc(header + nodeSize_ * nodesPerBlock_));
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
}

} // namespace Tavno

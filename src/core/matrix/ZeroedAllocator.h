#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace Tavno {

// Gives the whole pages inside a block of at least kParallelReleaseBytes back to the system,
// spread over the task scheduler's threads: freeing a block of hundreds of megabytes otherwise
// clears its page tables on one thread while the others wait. Those pages read as zero
// afterwards; bytes of pages the block shares with its neighbours are left alone. Smaller
// blocks, and systems without the call, are left as they are.
constexpr std::size_t kParallelReleaseBytes = std::size_t(16) << 20;
void releaseBlockPages(void* block, std::size_t bytes) noexcept;

// From this size a zeroed block comes from the block reserve (mapLargeBlock), not from calloc:
// calloc clears a block it takes from the heap's free memory on the calling thread, and once
// the heap's free pages went back to the system every page of it faults in there, a 12 MB
// mask's 3,000 pages in 8 ms on one thread while a parallel stage waits. The reserve clears
// the pages it holds on all threads and leaves fresh ones to the first writes.
constexpr std::size_t kReservedZeroedBytes = std::size_t(4) << 20;

// Asks for large pages over the whole 2 MiB stretches inside a block of at least
// kParallelReleaseBytes, before anything touches it: its first writes then fault in 2 MiB at a
// time instead of 4 KiB, and threads filling a plane in parallel no longer queue on the page
// faults. Contents are unchanged (a fresh block reads as zero either way).
void adviseLargePages(void* block, std::size_t bytes) noexcept;

// Takes that advice back, before anything touches the block, for memory that is only walked
// in order: a fresh large page costs far more to fault in than its small pages do, and the
// walks gain nothing from the fewer misses of the address cache.
void adviseSmallPages(void* block, std::size_t bytes) noexcept;

// A block of at least kReservedZeroedBytes from the system or kept by an open
// BlockReserve::Scope, zeroed (null when the system has none), and its return, which gives
// the pages back unless a scope keeps them. Advice given to its pages then never reaches
// memory that the C library hands out again to others.
void* mapLargeBlock(std::size_t bytes) noexcept;
void unmapLargeBlock(void* block, std::size_t bytes) noexcept;

// Storage that the system hands over already zeroed (calloc, and a mapping of its own for a
// large block, whose fresh pages are not even touched), so that value-initialising elements
// of trivial types writes nothing and the pages are first touched by whoever fills them, in
// parallel where that is parallel.
// Elements of other types are constructed as usual. Memory taken back into use without a new
// block (a vector shrunk, then grown within its capacity) holds what it held: the owner zeroes
// such elements itself.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t), "calloc aligns to max_align_t only");

    ZeroedAllocator() noexcept = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (n >= kReservedZeroedBytes / sizeof(T)) {
            void* p = mapLargeBlock(n * sizeof(T));
            if (!p)
                throw std::bad_alloc();
            adviseLargePages(p, n * sizeof(T));
            return static_cast<T*>(p);
        }
        void* p = std::calloc(n > 0 ? n : 1, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (p && n >= kReservedZeroedBytes / sizeof(T)) {
            unmapLargeBlock(p, n * sizeof(T));
            return;
        }
        std::free(p);
    }

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        if constexpr (!(std::is_trivially_default_constructible_v<U> && std::is_scalar_v<U>))
            ::new (static_cast<void*>(p)) U();
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const ZeroedAllocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace Tavno

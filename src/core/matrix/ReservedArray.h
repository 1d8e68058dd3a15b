#pragma once

#include "core/matrix/BlockReserve.h"
#include "core/matrix/ZeroedAllocator.h"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace Tavno {

// Frees a ReservedArray: a large one goes back to the BlockReserve (kept with its pages while
// a scope is open, else its pages go on all threads), a small one to the heap.
struct ReservedArrayDeleter {
    std::size_t bytes = 0; // of a large block; 0 for the heap's

    template <class T>
    void operator()(T* p) const noexcept
    {
        if (bytes)
            BlockReserve::give(p, bytes);
        else
            delete[] p;
    }
};

// An array of n elements of a trivial type, left uninitialised for the code that fills it;
// from kParallelReleaseBytes on, its block comes from the BlockReserve, its pages those a stage
// before gave back where there are such (not cleared: the owner writes every element before
// reading it). Smaller ones come from the heap, whose free memory earlier stages left resident.
template <class T>
using ReservedArray = std::unique_ptr<T[], ReservedArrayDeleter>;

// With reservedFrom, arrays of that many bytes on take the reserve's block too: for work arrays
// made while a stage holds kept pages, which they take instead of faulting in fresh heap pages.
template <class T>
ReservedArray<T> makeReservedArray(std::size_t n, std::size_t reservedFrom = kParallelReleaseBytes)
{
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                  "the block holds no constructed objects");
    static_assert(alignof(T) <= alignof(std::max_align_t), "blocks align to max_align_t at least");
    if (n > std::size_t(-1) / sizeof(T))
        throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < reservedFrom || bytes == 0)
        return ReservedArray<T>(new T[n], ReservedArrayDeleter{0});
    void* p = BlockReserve::takeFilled(bytes);
    if (!p)
        throw std::bad_alloc();
    return ReservedArray<T>(static_cast<T*>(p), ReservedArrayDeleter{bytes});
}

} // namespace Tavno

/*
 * Takes storage from the aligned form of operator new and gives it back through the matching
 * aligned delete; the object holds no state, so one instance can free what another of the same
 * alignment allocated.
 */
#pragma once

#include <cstddef>
#include <new>

namespace Tavno::DataStorage {

// Standard allocator with a fixed alignment, for buffers that vector loads and stores use.
template <typename T, std::size_t Alignment>
struct AlignedAllocator {
    using value_type = T;
    // Spelled out because std::allocator_traits cannot rebind a template that has a non-type
    // parameter.
    template <typename U>
    struct rebind {
        using other = AlignedAllocator<U, Alignment>;
    };

    AlignedAllocator() = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U, Alignment>&) {}

    T* allocate(std::size_t n)
    {
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(Alignment)));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(Alignment)); }

    template <typename U>
    bool operator==(const AlignedAllocator<U, Alignment>&) const { return true; }
    template <typename U>
    bool operator!=(const AlignedAllocator<U, Alignment>&) const { return false; }
};

} // namespace Tavno::DataStorage

#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace Tavno {

// Storage that the system hands over already zeroed (calloc: fresh pages of a large block are
// not even touched), so that value-initialising elements of trivial types writes nothing and
// the pages are first touched by whoever fills them, in parallel where that is parallel.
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
        void* p = std::calloc(n > 0 ? n : 1, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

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

#pragma once

#include <atomic>
#include <cstdint>

namespace Tavno {

// Lock policies of the reference count.
struct MultiThreadedLocks {
    using counter_t = std::atomic<std::int32_t>;
    static std::int32_t increment(counter_t& c) { return c.fetch_add(1) + 1; }
    static std::int32_t decrement(counter_t& c) { return c.fetch_sub(1) - 1; }
    static std::int32_t load(const counter_t& c) { return c.load(); }
};

// Plain count, for objects that never leave the thread that made them.
struct SingleThreadedLocks {
    using counter_t = std::int32_t;
    static std::int32_t increment(counter_t& c) { return ++c; }
    static std::int32_t decrement(counter_t& c) { return --c; }
    static std::int32_t load(const counter_t& c) { return c; }
};

// Base of shared objects. The object deletes itself when the last owning pointer lets go.
// The count belongs to the object's identity, never to its value: a copy starts at 0 and
// assignment leaves both counts alone.
template <typename LockPolicy = MultiThreadedLocks>
class RefCounted {
public:
    RefCounted() noexcept : count_(0) {}
    RefCounted(const RefCounted&) noexcept : count_(0) {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() = default;

    void addRef() const noexcept { LockPolicy::increment(count_); }
    // Deletes the object when this was the last reference.
    void release() const noexcept
    {
        if (LockPolicy::decrement(count_) == 0)
            delete this;
    }
    std::int32_t refCount() const noexcept { return LockPolicy::load(count_); }

private:
    mutable typename LockPolicy::counter_t count_;
};

} // namespace Tavno

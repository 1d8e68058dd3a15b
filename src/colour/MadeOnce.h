#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace Tavno::CMM {

// A value derived from an object that never changes once built, made by the first caller
// that asks and kept, a null result included; a copy starts empty. Any number of threads may
// ask at once: when two make it together, one result is kept and the other dropped, so that
// nobody waits.
template <class T>
class tMadeOnce {
public:
    tMadeOnce() = default;
    tMadeOnce(const tMadeOnce&) {}
    tMadeOnce& operator=(const tMadeOnce&) = delete;
    ~tMadeOnce() { delete m_Made.load(); }

    // Not while another thread asks either one.
    void swap(tMadeOnce& o)
    {
        sMade* mine = m_Made.load();
        m_Made.store(o.m_Made.load());
        o.m_Made.store(mine);
    }

    // make() returns a std::unique_ptr<T>, null for no value.
    template <class Make>
    const T* Get(Make&& make) const
    {
        sMade* made = m_Made.load(std::memory_order_acquire);
        if (made)
            return made->value.get();
        std::unique_ptr<sMade> fresh(new sMade{std::forward<Make>(make)()});
        if (m_Made.compare_exchange_strong(made, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
            return fresh.release()->value.get();
        return made->value.get();
    }

private:
    struct sMade {
        std::unique_ptr<T> value;
    };
    mutable std::atomic<sMade*> m_Made{nullptr};
};

} // namespace Tavno::CMM

#pragma once

// The process-wide objects of the view (capability records, context stack, scratch buffers,
// texture cache entries): made on first use, published by an atomic compare-and-swap of their
// pointer (a second creator deletes its own), freed at exit. Only the GUI thread uses them, so
// nothing else is locked.

#include <atomic>

namespace Tavno::GPU::Private {

template <class T>
T& ProcessWide(std::atomic<T*>& slot)
{
    T* current = slot.load(std::memory_order_acquire);
    if (current)
        return *current;
    T* fresh = new T();
    if (!slot.compare_exchange_strong(current, fresh, std::memory_order_acq_rel)) {
        delete fresh;
        return *current;
    }
    // Registered once, by the creator that won.
    static struct Reaper {
        std::atomic<T*>* slot;
        ~Reaper() { delete slot->exchange(nullptr); }
    } reaper{&slot};
    return *fresh;
}

} // namespace Tavno::GPU::Private

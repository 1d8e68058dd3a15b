#include "LargestAllocation.h"

#include <atomic>
#include <cerrno>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

namespace LargestAllocation {
bool tracking()
{
    return false;
}
void reset()
{ }
std::size_t largest()
{
    return 0;
}
std::size_t requested()
{
    return 0;
}
void refuseAbove(std::size_t)
{ }
void observe(void (*)(std::size_t))
{ }
} // namespace LargestAllocation

#else

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_requested{0};
std::atomic<std::size_t> g_refused{0};
std::atomic<void (*)(std::size_t)> g_observer{nullptr};

bool refused(std::size_t n)
{
    const std::size_t limit = g_refused.load(std::memory_order_relaxed);
    if (limit == 0 || n <= limit)
        return false;
    errno = ENOMEM;
    return true;
}

void note(std::size_t n)
{
    // An overflowing calloc counts as 2^48 bytes: enough to fail any bound, short of wrapping.
    g_requested.fetch_add(n < (std::size_t(1) << 48) ? n : std::size_t(1) << 48, std::memory_order_relaxed);
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (n > seen && !g_largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) { }
    if (void (*observer)(std::size_t) = g_observer.load(std::memory_order_acquire))
        observer(n);
}
} // namespace

extern "C" void* malloc(std::size_t n)
{
    note(n);
    return refused(n) ? nullptr : __libc_malloc(n);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    const std::size_t n = size != 0 && count > ~std::size_t(0) / size ? ~std::size_t(0) : count * size;
    note(n);
    return refused(n) ? nullptr : __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t n)
{
    note(n);
    return refused(n) ? nullptr : __libc_realloc(p, n);
}

namespace LargestAllocation {
bool tracking()
{
    return true;
}
void reset()
{
    g_largest.store(0);
    g_requested.store(0);
}
std::size_t largest()
{
    return g_largest.load();
}
std::size_t requested()
{
    return g_requested.load();
}
void refuseAbove(std::size_t bytes)
{
    g_refused.store(bytes);
}
void observe(void (*observer)(std::size_t))
{
    g_observer.store(observer, std::memory_order_release);
}
} // namespace LargestAllocation

#endif

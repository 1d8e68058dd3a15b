#include "core/matrix/ZeroedAllocator.h"

#include "core/tasks/TaskScheduler.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Tavno {

void releaseBlockPages(void* block, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    if (!block || bytes < kParallelReleaseBytes)
        return;
    const long size = ::sysconf(_SC_PAGESIZE);
    if (size <= 0)
        return;
    const std::uintptr_t page = std::uintptr_t(size);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (last <= first)
        return;
    // 8 MiB a task: enough to be worth a thread, few enough tasks to spread.
    const std::int64_t pages = std::int64_t((last - first) / page);
    const std::int64_t perTask = std::int64_t((std::uintptr_t(8) << 20) / page);
    try {
        Tasks::parallelFor(0, pages, perTask > 0 ? perTask : 1, [&](std::int64_t b, std::int64_t e) {
            ::madvise(reinterpret_cast<void*>(first + std::uintptr_t(b) * page), std::size_t(e - b) * page,
                      MADV_DONTNEED);
        });
    } catch (...) {
        // The free that follows gives the pages back anyway.
    }
#else
    (void)block;
    (void)bytes;
#endif
}

void adviseLargePages(void* block, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!block || bytes < kParallelReleaseBytes)
        return;
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kLarge - 1) / kLarge * kLarge;
    const std::uintptr_t last = (begin + bytes) / kLarge * kLarge;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), std::size_t(last - first), MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace Tavno

#include "core/matrix/ZeroedAllocator.h"

#include "core/matrix/BlockReserve.h"

#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Tavno {

void* mapLargeBlock(std::size_t bytes) noexcept
{
    return BlockReserve::take(bytes);
}

void unmapLargeBlock(void* block, std::size_t bytes) noexcept
{
    BlockReserve::give(block, bytes);
}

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
    // 8 MiB a task: enough to be worth a thread, few enough tasks to spread. The pieces end on
    // multiples of 8 MiB, so that no large page is split between two tasks (splitting one
    // takes a lock the tasks would queue on).
    constexpr std::uintptr_t kPiece = std::uintptr_t(8) << 20;
    const std::uintptr_t base = first / kPiece * kPiece;
    const std::int64_t pieces = std::int64_t((last - 1 - base) / kPiece + 1);
    try {
        Tasks::parallelFor(0, pieces, 1, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t k = b; k < e; ++k) {
                const std::uintptr_t lo = std::max(first, base + std::uintptr_t(k) * kPiece);
                const std::uintptr_t hi = std::min(last, base + std::uintptr_t(k + 1) * kPiece);
                ::madvise(reinterpret_cast<void*>(lo), std::size_t(hi - lo), MADV_DONTNEED);
            }
        });
    } catch (...) {
        // The free that follows gives the pages back anyway.
    }
#else
    (void)block;
    (void)bytes;
#endif
}

namespace {

// Large or small pages over the whole 2 MiB stretches inside a block of at least
// kParallelReleaseBytes; nothing where the system has no such advice.
void adviseStretches(void* block, std::size_t bytes, bool large) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    if (!block || bytes < kParallelReleaseBytes)
        return;
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kLarge - 1) / kLarge * kLarge;
    const std::uintptr_t last = (begin + bytes) / kLarge * kLarge;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), std::size_t(last - first), large ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
    (void)block;
    (void)bytes;
    (void)large;
#endif
}

} // namespace

void adviseLargePages(void* block, std::size_t bytes) noexcept
{
    adviseStretches(block, bytes, true);
}

void adviseSmallPages(void* block, std::size_t bytes) noexcept
{
    adviseStretches(block, bytes, false);
}

} // namespace Tavno

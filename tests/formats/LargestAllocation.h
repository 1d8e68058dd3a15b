#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstddef>

// The largest single heap request since the last reset, seen by interposing malloc, calloc
// and realloc in this test program. Not available under AddressSanitizer, which owns the
// allocator (there its own limits apply): tracking() is then false.
namespace LargestAllocation {
bool tracking();
void reset();
std::size_t largest();
// Requests above this many bytes fail as when memory runs out (0: none fail), until changed.
void refuseAbove(std::size_t bytes);

// What one hostile file may cost at most, refused or loaded.
#ifdef TAVNO_SLOW_SANITIZER
constexpr double kLoadSeconds = 10;
#else
constexpr double kLoadSeconds = 2;
#endif
constexpr long kLoadKilobytes = 200 * 1024;

// The peak resident size of this process so far.
inline long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What one call cost: its time, its largest single request (0 when not tracking) and how far
// it raised the peak resident size.
struct Cost {
    double seconds = 0;
    std::size_t largestRequest = 0;
    long peakGrowthKilobytes = 0;
};

template <class F>
Cost costOf(F&& call)
{
    reset();
    const long before = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    call();
    Cost cost;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.largestRequest = largest();
    cost.peakGrowthKilobytes = peakKilobytes() - before;
    return cost;
}
} // namespace LargestAllocation

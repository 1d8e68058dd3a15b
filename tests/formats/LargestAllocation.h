#pragma once

#include <sys/resource.h>

#include <cstddef>

// The largest single heap request since the last reset, and the bytes of all of them, seen by
// interposing malloc, calloc and realloc in this test program. Not available under the
// sanitizers, which own the allocator (there their own limits apply): tracking() is then false.
namespace LargestAllocation {
bool tracking();
void reset();
std::size_t largest();
std::size_t requested();
// Requests above this many bytes fail as when memory runs out (0: none fail), until changed.
void refuseAbove(std::size_t bytes);
// Calls observer(bytes) on the requesting thread before each request is served (null: none),
// until changed. It must not ask for memory itself.
void observe(void (*observer)(std::size_t bytes));

// What one hostile file may cost at most, refused or loaded. Its work is judged by what it
// does (rows decoded, bytes requested), never by the clock, which a busy machine stretches.
constexpr long kLoadKilobytes = 200 * 1024;

// The peak resident size of this process so far.
inline long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What one call cost: its largest single request and the bytes of all its requests (0 when not
// tracking), and how far it raised the peak resident size.
struct Cost {
    std::size_t largestRequest = 0;
    std::size_t requestedBytes = 0;
    long peakGrowthKilobytes = 0;
};

template <class F>
Cost costOf(F&& call)
{
    reset();
    const long before = peakKilobytes();
    call();
    Cost cost;
    cost.largestRequest = largest();
    cost.requestedBytes = requested();
    cost.peakGrowthKilobytes = peakKilobytes() - before;
    return cost;
}
} // namespace LargestAllocation

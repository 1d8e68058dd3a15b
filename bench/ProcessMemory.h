#pragma once

// The process's memory as the kernel and the allocator count it, for the benchmarks' memory
// figures and the tests' memory bounds.

#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BENCH_MEMORY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BENCH_MEMORY_SANITIZED 1
#endif

#ifdef BENCH_MEMORY_SANITIZED
#include <cstddef>
// The sanitizer runtimes export it; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <fstream>
#include <string>

namespace BenchMemory {

// The peak resident size so far.
inline double peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The resident size now.
inline double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Bytes handed out by the heap and not yet freed: unlike the resident size, it does not
// hide growth in memory freed earlier, nor count blocks a sanitizer holds in quarantine.
inline double heapInUseMiB()
{
#ifdef BENCH_MEMORY_SANITIZED
    return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#endif
}

} // namespace BenchMemory

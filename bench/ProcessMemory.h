#pragma once

// The process's memory as the kernel counts it, for the benchmarks' memory figures.

#include <sys/resource.h>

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

} // namespace BenchMemory

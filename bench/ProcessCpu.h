#pragma once

// The CPU time of the whole process, every thread, over a benchmark's loop: on a loaded machine
// a parallel run's wall time depends on the share of the cores it gets, its CPU time much less,
// so the two side by side tell a slow kernel from a busy machine.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace BenchCpu {

inline double processSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Made before the loop; report() after it sets the counter "cpu_ms": process CPU milliseconds
// per iteration (idle workers that spin before they sleep count too).
class ProcessCpu {
public:
    explicit ProcessCpu(benchmark::State& state) : state_(state), start_(processSeconds()) {}
    void report() const
    {
        const double iterations = double(state_.iterations());
        if (iterations > 0)
            state_.counters["cpu_ms"] = 1e3 * (processSeconds() - start_) / iterations;
    }

private:
    benchmark::State& state_;
    double start_;
};

} // namespace BenchCpu

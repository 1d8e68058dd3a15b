#pragma once

// The thread counts a benchmark runs on: one, and every thread the task scheduler would use.

#include "core/tasks/TaskScheduler.h"

#include <benchmark/benchmark.h>

namespace BenchThreads {

inline void oneAndAll(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1);
    if (Tavno::Tasks::threadCount() > 1)
        b->Arg(Tavno::Tasks::threadCount());
}

} // namespace BenchThreads

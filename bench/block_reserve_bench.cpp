// Taking a large zeroed block (a 12-megapixel run's region map, 96 MB) and writing it on the
// threads, again and again as a masking run's stages do: from the block reserve with a keeping
// scope open, so that the block comes back with its pages and only needs clearing, beside the
// C library's calloc and free of the same block, whose fresh pages fault in every time. The
// argument is 0 for one thread, 1 for every core.
#include "core/matrix/BlockReserve.h"
#include "core/tasks/TaskScheduler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

constexpr std::size_t kBytes = std::size_t(96) << 20;

int threadsOf(const benchmark::State& state)
{
    return state.range(0) ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
}

// Every element written, row bands on the threads, as the stages fill their maps.
void writeAll(unsigned char* block)
{
    Tavno::Tasks::parallelFor(0, std::int64_t(kBytes / 8), std::int64_t(1) << 17, [&](std::int64_t b, std::int64_t e) {
        auto* words = reinterpret_cast<std::uint64_t*>(block);
        for (std::int64_t i = b; i < e; ++i)
            words[i] = std::uint64_t(i);
    });
}

template <class Take, class Give>
void timeCycles(benchmark::State& state, Take&& take, Give&& give)
{
    Tavno::Tasks::ScopedThreadCount count(threadsOf(state));
    state.counters["threads"] = threadsOf(state);
    for (auto _ : state) {
        auto* block = static_cast<unsigned char*>(take());
        if (!block) {
            state.SkipWithError("no memory");
            break;
        }
        writeAll(block);
        benchmark::DoNotOptimize(block[kBytes - 1]);
        give(block);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

void BM_BlockReserveKept(benchmark::State& state)
{
    const Tavno::BlockReserve::Scope keeping;
    timeCycles(
        state, [] { return Tavno::BlockReserve::take(kBytes); },
        [](void* block) { Tavno::BlockReserve::give(block, kBytes); });
}
BENCHMARK(BM_BlockReserveKept)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The peer: glibc's calloc maps a block this large afresh and free unmaps it.
void BM_CallocFree(benchmark::State& state)
{
    timeCycles(
        state, [] { return std::calloc(kBytes, 1); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_CallocFree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

// Giving back a large zeroed block (the size of a 24-megapixel run's region map, 192 MB) that
// was written on every thread: our parallel release of its pages, then the free, beside the C
// library's free alone, which unmaps it on one thread. The second argument 1 puts the block in
// large pages, as ZeroedAllocator asks for them; 0 in small pages (a system without large
// pages), where unmapping on one thread is slow.
#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace {

constexpr std::size_t kBytes = std::size_t(192) << 20;

int threadsOf(const benchmark::State& state)
{
    return state.range(0) ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
}

// A fresh block, its pages first written by the threads.
unsigned char* writtenBlock(bool large)
{
    Tavno::ZeroedAllocator<unsigned char> alloc;
    unsigned char* block = alloc.allocate(kBytes);
    if (!large)
        ::madvise(block + (std::uintptr_t(-reinterpret_cast<std::uintptr_t>(block)) & 4095), kBytes - 8192,
                  MADV_NOHUGEPAGE);
    Tavno::Tasks::parallelFor(0, std::int64_t(kBytes), std::int64_t(1) << 20, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; i += 4096)
            block[i] = 1;
    });
    return block;
}

// Times give(block) for fresh blocks written on the threads, in the pages the second argument says.
template <class Give>
void timeRelease(benchmark::State& state, Give&& give)
{
    Tavno::Tasks::ScopedThreadCount count(threadsOf(state));
    state.counters["threads"] = threadsOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        unsigned char* block = writtenBlock(state.range(1) != 0);
        state.ResumeTiming();
        give(block);
    }
}

void BM_ZeroedAllocatorRelease(benchmark::State& state)
{
    timeRelease(state, [](unsigned char* block) { Tavno::ZeroedAllocator<unsigned char>().deallocate(block, kBytes); });
}
BENCHMARK(BM_ZeroedAllocatorRelease)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LibcFree(benchmark::State& state)
{
    timeRelease(state, [](unsigned char* block) { std::free(block); });
}
BENCHMARK(BM_LibcFree)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

/*
 * Times sample conversion between 8-bit, 16-bit and float buffers, with memcpy as the floor for
 * the float copy. Two templates carry the contiguous cases: convertRun for a tile and a longer
 * run, and convertPlane for 24 million samples under a chosen thread count. The interleaved cases
 * call convertMemory2D directly with byte steps. Source and destination are allocated and filled
 * before the timed loop, and the rates count samples and, in the contiguous cases, bytes read plus
 * bytes written.
 */
#include "core/convert/ConvertMemory.h"
#include "core/tasks/TaskScheduler.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

using Tavno::DataStorage::convertMemory;
using Tavno::DataStorage::convertMemory2D;

namespace {

// Type codes handed to the converters at run time. They must agree with the element types of the
// buffers, which the compiler cannot check through the pointers and int arguments.
constexpr int kU8 = -1;
constexpr int kU16 = -2;
constexpr int kF32 = -3;

constexpr int kTile = 64 * 64;
constexpr int kLongRun = 1 << 20;

// The fixed seed gives every run the same data. Floats fall on 0 to 1 with both ends included, as
// 0 / 999 and 999 / 999; integers keep the low bits of the generator's output and so span their
// whole range.
template <typename T>
std::vector<T> samples(int n)
{
    std::mt19937 rng(5);
    std::vector<T> v(static_cast<size_t>(n));
    for (auto& x : v) {
        if constexpr (std::is_floating_point_v<T>)
            x = T(rng() % 1000) / T(999);
        else
            x = T(rng());
    }
    return v;
}

// D and S must name the same types as dstType and srcType, destination first in both lists, since
// the vectors are sized by the former and the conversion is driven by the latter.
template <typename D, typename S>
void convertRun(benchmark::State& state, int dstType, int srcType)
{
    const int n = static_cast<int>(state.range(0));
    const auto src = samples<S>(n);
    std::vector<D> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        convertMemory(dst.data(), src.data(), dstType, srcType, n);
        benchmark::DoNotOptimize(dst.data());
        // Together with DoNotOptimize on the pointer, this makes the compiler treat the written
        // samples as observed, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Counts both directions: 8-bit to float is 1 + 4 = 5 bytes a sample, or 20480 bytes for a
    // tile of 4096.
    state.SetBytesProcessed(state.iterations() * n * std::int64_t(sizeof(D) + sizeof(S)));
}

} // namespace

static void BM_U8ToFloat(benchmark::State& s) { convertRun<float, std::uint8_t>(s, kF32, kU8); }
static void BM_FloatToU8(benchmark::State& s) { convertRun<std::uint8_t, float>(s, kU8, kF32); }
static void BM_U16ToU8(benchmark::State& s) { convertRun<std::uint8_t, std::uint16_t>(s, kU8, kU16); }
static void BM_SameTypeCopy(benchmark::State& s) { convertRun<float, float>(s, kF32, kF32); }
BENCHMARK(BM_U8ToFloat)->Arg(kTile)->Arg(kLongRun);
BENCHMARK(BM_FloatToU8)->Arg(kTile)->Arg(kLongRun);
BENCHMARK(BM_U16ToU8)->Arg(kTile)->Arg(kLongRun);
BENCHMARK(BM_SameTypeCopy)->Arg(kTile)->Arg(kLongRun);

// The floor for the same-type copy.
static void BM_Memcpy(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto src = samples<float>(n);
    std::vector<float> dst(static_cast<size_t>(n));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), size_t(n) * sizeof(float));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Read plus written, as in convertRun, so this rate can be set directly beside
    // BM_SameTypeCopy.
    state.SetBytesProcessed(state.iterations() * n * std::int64_t(2 * sizeof(float)));
}
BENCHMARK(BM_Memcpy)->Arg(kTile)->Arg(kLongRun);

// One component of an interleaved RGBA float buffer into a u8 tile (the pixel-buffer write path).
static void BM_InterleavedFloatToU8Tile(benchmark::State& state)
{
    const auto src = samples<float>(kTile * 4);
    std::vector<std::uint8_t> tile(kTile);
    for (auto _ : state) {
        // The last four arguments are steps in bytes: 1 and 16 between pixels, 64 and 1024 between
        // rows, for destination and source. Starting one float in selects the second component.
        // The pixel at x = 3, y = 2 lies 2 * 1024 + 3 * 16 = 2096 bytes on, which is float 525 of
        // the buffer, and lands in tile[131].
        convertMemory2D(tile.data(), src.data() + 1, kU8, kF32, 64, 64, 1, 16, 64, 64 * 16);
        benchmark::DoNotOptimize(tile.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTile);
}
BENCHMARK(BM_InterleavedFloatToU8Tile);

// ---- large buffers on one thread and on all threads -------------------------------------------
//
// A 24-megapixel plane's worth of samples converted in one call, which splits it into fixed
// chunks over the task scheduler, beside memcpy of the same bytes split into the same chunks
// over the same threads: the memory-bandwidth floor.

namespace {

constexpr int kPlane = 6000 * 4000;
// A multiple of the float size, so a cut at this step never splits a sample. The 96,000,000 bytes
// of a float plane make 367 such chunks, the last of 55,296 bytes.
constexpr std::int64_t kCopyChunk = std::int64_t(1) << 18; // bytes

template <typename D, typename S>
void convertPlane(benchmark::State& state, int dstType, int srcType)
{
    const auto src = samples<S>(kPlane);
    std::vector<D> dst(static_cast<size_t>(kPlane));
    // Must be a named object: the thread count holds for its lifetime, and an unnamed temporary
    // would end before the loop starts.
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    for (auto _ : state) {
        convertMemory(dst.data(), src.data(), dstType, srcType, kPlane);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPlane);
    state.SetBytesProcessed(state.iterations() * kPlane * std::int64_t(sizeof(D) + sizeof(S)));
}

} // namespace

static void BM_PlaneU8ToFloat(benchmark::State& s) { convertPlane<float, std::uint8_t>(s, kF32, kU8); }
static void BM_PlaneFloatToU8(benchmark::State& s) { convertPlane<std::uint8_t, float>(s, kU8, kF32); }
static void BM_PlaneFloatCopy(benchmark::State& s) { convertPlane<float, float>(s, kF32, kF32); }
// Wall time is reported because the work is spread over scheduler threads, which the calling
// thread's CPU time would leave out.
BENCHMARK(BM_PlaneU8ToFloat)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneFloatToU8)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneFloatCopy)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// One block of a plane's rows out of an interleaved RGBA float buffer into 8-bit samples.
static void BM_PlaneInterleavedFloatToU8(benchmark::State& state)
{
    const int w = 6000, h = 4000;
    // The count is an int: 6000 * 4000 * 4 = 96,000,000 floats still fits, but a much larger plane
    // would overflow it.
    const auto src = samples<float>(w * h * 4);
    std::vector<std::uint8_t> dst(static_cast<size_t>(w) * h);
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    for (auto _ : state) {
        // The same byte steps as in the tile case with a row of 6000 pixels: 6000 bytes in the
        // destination, 96,000 in the source.
        convertMemory2D(dst.data(), src.data() + 1, kU8, kF32, w, h, 1, 16, w, w * 16);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(w) * h);
}
BENCHMARK(BM_PlaneInterleavedFloatToU8)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: memcpy of the float copy's bytes in fixed chunks on the same threads.
static void BM_PlaneMemcpyFloor(benchmark::State& state)
{
    const auto src = samples<float>(kPlane);
    std::vector<float> dst(static_cast<size_t>(kPlane));
    const std::int64_t bytes = std::int64_t(kPlane) * std::int64_t(sizeof(float));
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    for (auto _ : state) {
        // The body receives a half-open range of byte offsets, hence the char pointers. The ranges
        // do not overlap, so the copies need no locking.
        Tavno::Tasks::parallelFor(0, bytes, kCopyChunk, [&](std::int64_t b, std::int64_t e) {
            std::memcpy(reinterpret_cast<char*>(dst.data()) + b, reinterpret_cast<const char*>(src.data()) + b,
                        size_t(e - b));
        });
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPlane);
    // Twice the 96,000,000 bytes gives 192,000,000 an iteration, the figure convertPlane reports
    // for float to float at 8 bytes a sample.
    state.SetBytesProcessed(state.iterations() * bytes * 2);
}
BENCHMARK(BM_PlaneMemcpyFloor)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

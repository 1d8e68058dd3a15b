// A 24-megapixel RGB 8-bit plane read a row at a time into interleaved rows, as the format
// writers read planes, a band of 64 rows at a time and the whole plane at once, on one thread
// and on all threads (the argument), beside OpenCV merging the same rows, or the whole image,
// out of three channel planes (a benchmark-only reference).
// Each run also counts the process's CPU time per iteration (cpu_ms), every thread's together:
// work handed to threads that it does not keep busy shows there, not in the wall time.
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"

#include "BenchImages.h"
#include "BenchPlanes.h"
#include "BenchThreads.h"
#include "CompetingLoad.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sys/resource.h>

using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

const PixelFormat& Rgb8()
{
    return BenchPlanes::rgb8();
}

const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> image = BenchImages::photoRgb8(kWidth, kHeight);
    return image;
}

const PixelPlane& Plane()
{
    static const PixelPlane plane = BenchPlanes::rgbPlane(Pixels(), kWidth, kHeight);
    return plane;
}

double processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3 +
           (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

// Reads the whole plane in bands of `rows` rows, each into the same band buffer.
void readInBands(benchmark::State& state, int rows)
{
    const PixelPlane& plane = Plane();
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    std::vector<std::uint8_t> band(std::size_t(kWidth) * 3 * std::size_t(rows));
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += rows) {
            const int bottom = std::min(kHeight, y + rows);
            getData(plane, Tavno::Detail::RectT<int>(0, y, kWidth, bottom), band.data(), unsigned(kWidth * 3), Rgb8());
            benchmark::DoNotOptimize(band.data());
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter((processCpuMs() - cpu0) / double(state.iterations()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void BM_PlaneRowReads(benchmark::State& state)
{
    readInBands(state, 1);
}
BENCHMARK(BM_PlaneRowReads)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaneBandReads(benchmark::State& state)
{
    readInBands(state, 64);
}
BENCHMARK(BM_PlaneBandReads)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole plane in one read, as a whole image is saved or shown.
void BM_PlaneWholeReads(benchmark::State& state)
{
    readInBands(state, kHeight);
}
BENCHMARK(BM_PlaneWholeReads)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same rows interleaved from three planes, as the plane keeps its channels,
// one cv::merge a row.
void BM_OpenCVRowMerges(benchmark::State& state)
{
    const cv::Mat image(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(Pixels().data()));
    std::vector<cv::Mat> planes;
    cv::split(image, planes);
    cv::Mat row(1, kWidth, CV_8UC3);
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const cv::Mat rows[3] = {planes[0].row(y), planes[1].row(y), planes[2].row(y)};
            cv::merge(rows, 3, row);
            benchmark::DoNotOptimize(row.data);
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter((processCpuMs() - cpu0) / double(state.iterations()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_OpenCVRowMerges)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer of the whole read: one cv::merge of the three planes.
void BM_OpenCVWholeMerge(benchmark::State& state)
{
    const cv::Mat image(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(Pixels().data()));
    std::vector<cv::Mat> planes;
    cv::split(image, planes);
    cv::Mat merged(kHeight, kWidth, CV_8UC3);
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        cv::merge(planes, merged);
        benchmark::DoNotOptimize(merged.data);
    }
    state.counters["cpu_ms"] = benchmark::Counter((processCpuMs() - cpu0) / double(state.iterations()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_OpenCVWholeMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

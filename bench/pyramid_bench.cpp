// Building every level of an image pyramid of a 6000 x 4000 RGBA 8-bit plane, against
// OpenCV's area-averaging resize halving the same image level by level. Both run on one
// thread and on all threads (the argument), ours through the task scheduler, OpenCV through
// its own pool (cv::setNumThreads).
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tasks/TaskScheduler.h"

#include "BenchImages.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth gradients with noise: no tile is uniform, as in a photograph.
const std::vector<std::uint8_t>& sourcePixels()
{
    static const std::vector<std::uint8_t> pixels = BenchImages::gradientRgba8(kWidth, kHeight);
    return pixels;
}

const PixelPlane& sourcePlane()
{
    static const PixelPlane plane = [] {
        PixelPlane p(ChannelSet(4u, Red, Green, Blue, Alpha), CT_UInt8, {kWidth, kHeight});
        const Channel rgba[] = {Red, Green, Blue, Alpha, ChannelListEnd};
        setData(p, {0, 0, kWidth, kHeight}, sourcePixels().data(), kWidth * 4, PixelFormat(rgba, CT_UInt8));
        return p;
    }();
    return plane;
}

void BM_DataPyramidAllLevels(benchmark::State& state)
{
    const PixelPlane& plane = sourcePlane();
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    int levels = 0;
    for (auto _ : state) {
        DataPyramid pyramid(plane); // shares the plane's channels: level 0 costs nothing
        for (int i = 1; i < pyramid.levelCount(); ++i)
            pyramid.internalValidateLevel(i);
        levels = pyramid.levelCount();
        benchmark::DoNotOptimize(pyramid.level(levels - 1).slot(Red));
    }
    state.counters["levels"] = levels;
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_DataPyramidAllLevels)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvAreaHalving(benchmark::State& state)
{
    // 0 would switch OpenCV's threading off, not on: the count is always given.
    const int previous = cv::getNumThreads();
    cv::setNumThreads(int(state.range(0)));
    const cv::Mat source(kHeight, kWidth, CV_8UC4, const_cast<std::uint8_t*>(sourcePixels().data()));
    const int levels = CalcPyramidLevels({kWidth, kHeight});
    for (auto _ : state) {
        cv::Mat level = source;
        for (int i = 1; i < levels; ++i) {
            cv::Mat next;
            cv::resize(level, next, cv::Size((level.cols + 1) / 2, (level.rows + 1) / 2), 0, 0, cv::INTER_AREA);
            level = next;
        }
        benchmark::DoNotOptimize(level.data);
    }
    cv::setNumThreads(previous);
    state.counters["levels"] = levels;
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_OpenCvAreaHalving)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

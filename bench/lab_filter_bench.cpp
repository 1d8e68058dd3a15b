// The edge-preserving truncated average that the Lab working plane is made with, on a
// 24-megapixel RGB photograph-like plane, on one thread and on all, beside OpenCV's
// bilateralFilter over the same 13-pixel reach on one thread and on all (a benchmark-only
// reference: a different edge-preserving average, the nearest a library offers).
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/MegatileProcessing.h"

#include "CompetingLoad.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace DS = Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth light, shapes with hard edges and mild noise, interleaved RGB.
const std::vector<std::uint8_t>& pixels()
{
    static const std::vector<std::uint8_t> p = [] {
        std::vector<std::uint8_t> v(std::size_t(kWidth) * kHeight * 3);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool shape = ((x / 400) + (y / 300)) % 3 == 0;
                const int base[3] = {shape ? 200 : 60 + 100 * y / kHeight, shape ? 40 : 90 + 80 * x / kWidth,
                                     shape ? 90 : 180 - 60 * y / kHeight};
                std::uint8_t* o = &v[(std::size_t(y) * kWidth + std::size_t(x)) * 3];
                for (int c = 0; c < 3; ++c)
                    o[c] = std::uint8_t(std::clamp(base[c] + noise(random), 0, 255));
            }
        return v;
    }();
    return p;
}

const DS::ChannelSet& rgb()
{
    static const DS::ChannelSet set(3, DS::Red, DS::Green, DS::Blue);
    return set;
}

int allThreads()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void BM_TruncatedAverage(benchmark::State& state)
{
    const int threads = state.range(0) ? allThreads() : 1;
    Tavno::Tasks::ScopedThreadCount count(threads);
    DS::PixelPlane source(rgb(), DS::CT_UInt8, {kWidth, kHeight});
    DS::setData(source, source.rect(), pixels().data(), unsigned(kWidth * 3), DS::PixelFormat(rgb(), DS::CT_UInt8));
    for (auto _ : state) {
        DS::PixelPlane destination(source);
        Tavno::Transcate_PP<unsigned char, 75> filter(&source, &destination, rgb());
        benchmark::DoNotOptimize(filter.process(source.rect(), nullptr));
    }
    state.counters["threads"] = threads;
}

void BM_OpenCVBilateralFilter(benchmark::State& state)
{
    const int threads = state.range(0) ? allThreads() : 1;
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    const cv::Mat src(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(pixels().data()));
    cv::Mat dst;
    for (auto _ : state) {
        cv::bilateralFilter(src, dst, 13, 75.0, 6.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
    cv::setNumThreads(previous);
    state.counters["threads"] = threads;
}

// Args: all threads (1) or one (0).
BENCHMARK(BM_TruncatedAverage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCVBilateralFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

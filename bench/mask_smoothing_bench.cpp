// The smoothing of the engine's byte masks (rows, then columns, Gaussian of radius 2 and 15)
// on a 24-megapixel mask, on one thread and on all, beside OpenCV's sepFilter2D with the same
// weights on one thread and on all (OpenCV is a benchmark-only reference). Ours rounds to bytes
// after each pass; OpenCV keeps the row pass in its working precision. Two masks: the hard one
// step 1 draws, mostly one value, and a soft one of noise, where nothing is one value.
#include "core/tasks/TaskScheduler.h"
#include "engine/common/GaussKernel1D.h"
#include "engine/common/MaskSmoothing.h"
#include "core/matrix/MatrixDynamic.h"

#include "CompetingLoad.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A hard mask of a round object with a few holes, as step 1 draws it.
const std::vector<std::uint8_t>& maskPixels()
{
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double r = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
                const bool hole = std::hypot(x % 500 - 250.0, y % 400 - 200.0) < 40.0;
                p[std::size_t(y) * kWidth + x] = r < 1700 + 60 * std::sin(x * 0.01) && !hole ? 255 : 0;
            }
        return p;
    }();
    return pixels;
}

// A soft mask with no run of one value: every stretch of every pass is summed.
const std::vector<std::uint8_t>& softPixels()
{
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(std::size_t(kWidth) * kHeight);
        std::uint32_t s = 2463534242u;
        for (std::uint8_t& v : p) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            v = std::uint8_t(s >> 24);
        }
        return p;
    }();
    return pixels;
}

const std::vector<std::uint8_t>& pixelsOf(std::int64_t kind)
{
    return kind ? softPixels() : maskPixels();
}

int allThreads()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void BM_SmoothMask(benchmark::State& state)
{
    const int r = int(state.range(0));
    const int threads = state.range(1) ? allThreads() : 1;
    const std::vector<std::uint8_t>& pixels = pixelsOf(state.range(2));
    Tavno::Tasks::ScopedThreadCount count(threads);
    Tavno::MatrixDynamic<unsigned char> m(Tavno::Detail::SizeT<int>{kWidth, kHeight});
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(pixels.begin(), pixels.end(), m.data());
        state.ResumeTiming();
        benchmark::DoNotOptimize(Tavno::smoothMask(m, r, nullptr));
    }
    state.counters["threads"] = threads;
}

void BM_OpenCVSepFilter2D(benchmark::State& state)
{
    const int r = int(state.range(0));
    const int threads = state.range(1) ? allThreads() : 1;
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    const Tavno::GaussKernel1D k(2 * r + 1, 3.0f);
    const cv::Mat kernel(1, k.size(), CV_32F, const_cast<float*>(k.data()));
    cv::Mat src(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(pixelsOf(state.range(2)).data()));
    cv::Mat dst;
    for (auto _ : state) {
        cv::sepFilter2D(src, dst, CV_8U, kernel, kernel, cv::Point(-1, -1), 0.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
    cv::setNumThreads(previous);
    state.counters["threads"] = threads;
}

// Args: radius, all threads (1) or one (0), the hard mask (0) or the soft one (1).
BENCHMARK(BM_SmoothMask)->ArgsProduct({{2, 15}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCVSepFilter2D)->ArgsProduct({{2, 15}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

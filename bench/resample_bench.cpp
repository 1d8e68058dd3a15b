// The extended-box blur and plane rescaling of a 6000 x 4000 RGBA 8-bit plane, against
// OpenCV's GaussianBlur and resize on the same pixels (OpenCV is a benchmark-only reference).
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "resample/PlaneBoxBlur.h"
#include "resample/PlaneRescale.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const Channel kRGBA[] = {Red, Green, Blue, Alpha, ChannelListEnd};

struct Source {
    int w, h;
    std::vector<std::uint8_t> pixels;
    PixelPlane plane;
    cv::Mat mat;

    Source(int width, int height) : w(width), h(height), pixels(BenchImages::gradientRgba8(width, height))
    {
        plane = PixelPlane(ChannelSet(4u, Red, Green, Blue, Alpha), CT_UInt8, {w, h});
        setData(plane, {0, 0, w, h}, pixels.data(), unsigned(w * 4), PixelFormat(kRGBA, CT_UInt8));
        mat = cv::Mat(h, w, CV_8UC4, pixels.data()).clone();
    }
};

const Source& full()
{
    static const Source s(kWidth, kHeight);
    return s;
}

const Source& half()
{
    static const Source s(kWidth / 2, kHeight / 2);
    return s;
}

void BM_ExtendedBoxBlur(benchmark::State& state)
{
    const Source& s = full();
    const float sigma = float(state.range(0));
    const ChannelSet all(4u, Red, Green, Blue, Alpha);
    for (auto _ : state) {
        PixelPlane dst(s.plane);
        Bluring_CLT<std::uint8_t, PixelPlane, PixelPlane>(&s.plane, &dst, {sigma, sigma}, dst.rect(), all, nullptr, true);
        benchmark::DoNotOptimize(dst.channelReadOnly(Red));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ExtendedBoxBlur)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVGaussianBlur(benchmark::State& state)
{
    const Source& s = full();
    const double sigma = double(state.range(0));
    cv::Mat dst;
    for (auto _ : state) {
        cv::GaussianBlur(s.mat, dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_OpenCVGaussianBlur)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2x down: a boxed reduction.
void BM_RescaleBicubicHalf(benchmark::State& state)
{
    const Source& s = full();
    for (auto _ : state) {
        PixelPlane dst(ChannelSet(4u, Red, Green, Blue, Alpha), CT_UInt8, {kWidth / 2, kHeight / 2});
        rescaleBicubic<std::uint8_t, PixelPlane, PixelPlane>(&s.plane, &dst, nullptr, false);
        benchmark::DoNotOptimize(dst.channelReadOnly(Red));
    }
}
BENCHMARK(BM_RescaleBicubicHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVResizeAreaHalf(benchmark::State& state)
{
    const Source& s = full();
    cv::Mat dst;
    for (auto _ : state) {
        cv::resize(s.mat, dst, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_OpenCVResizeAreaHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2x up of a 3000 x 2000 plane.
void BM_RescaleBicubicDouble(benchmark::State& state)
{
    const Source& s = half();
    for (auto _ : state) {
        PixelPlane dst(ChannelSet(4u, Red, Green, Blue, Alpha), CT_UInt8, {kWidth, kHeight});
        rescaleBicubic<std::uint8_t, PixelPlane, PixelPlane>(&s.plane, &dst, nullptr, false);
        benchmark::DoNotOptimize(dst.channelReadOnly(Red));
    }
}
BENCHMARK(BM_RescaleBicubicDouble)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVResizeCubicDouble(benchmark::State& state)
{
    const Source& s = half();
    cv::Mat dst;
    for (auto _ : state) {
        cv::resize(s.mat, dst, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_CUBIC);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_OpenCVResizeCubicDouble)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

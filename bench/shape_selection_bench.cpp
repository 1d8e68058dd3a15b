// The shape selections' rasterising on a 6000 x 4000 mask: a lasso over most of the image
// (hard and antialiased, feather 0 and 50), an antialiased ellipse, and a contiguous magic wand
// on a photograph-like image with flat areas; beside OpenCV in the same run: cv::fillPoly,
// cv::ellipse (filled, LINE_AA), cv::GaussianBlur of the filled polygon (sigma 50) and
// cv::floodFill (4-connected, fixed range) from the same seed.
#include "BenchImages.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "tools/MagicWand.h"
#include "tools/ShapeRasterizer.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::ShapeRasterizer;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

constexpr int kW = 6000, kH = 4000;

// A wobbly closed loop covering most of the image, 4000 samples.
const std::vector<PointT<double>>& lasso()
{
    static const std::vector<PointT<double>> p = [] {
        std::vector<PointT<double>> v;
        const int n = 4000;
        for (int i = 0; i <= n; ++i) {
            const double a = 2 * M_PI * (i % n) / n;
            const double r = 0.45 + 0.03 * std::sin(17 * a);
            v.push_back({kW / 2 + r * kW * std::cos(a), kH / 2 + r * kH * std::sin(a)});
        }
        return v;
    }();
    return p;
}

void BM_Lasso(benchmark::State& state)
{
    const bool aa = state.range(0) != 0;
    const int feather = int(state.range(1));
    for (auto _ : state) {
        DS::DataChannel mask({kW, kH}, DS::CT_UInt8);
        ShapeRasterizer fill(&mask);
        fill.antialias = aa;
        fill.feather = feather;
        fill.FillPolylines(lasso());
        fill.Feather();
        benchmark::DoNotOptimize(fill.filledRect);
    }
}
BENCHMARK(BM_Lasso)->ArgNames({"aa", "feather"})->Args({0, 0})->Args({1, 0})->Args({0, 50})->Unit(benchmark::kMillisecond);

void BM_OpenCV_FillPoly(benchmark::State& state)
{
    const bool aa = state.range(0) != 0;
    const int feather = int(state.range(1));
    std::vector<cv::Point> pts;
    for (const PointT<double>& p : lasso())
        pts.emplace_back(int(p.x), int(p.y));
    for (auto _ : state) {
        cv::Mat mask(kH, kW, CV_8UC1, cv::Scalar(0));
        cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{pts}, cv::Scalar(255), aa ? cv::LINE_AA : cv::LINE_8);
        if (feather > 0)
            cv::GaussianBlur(mask, mask, cv::Size(0, 0), feather);
        benchmark::DoNotOptimize(mask.data);
    }
}
BENCHMARK(BM_OpenCV_FillPoly)->ArgNames({"aa", "feather"})->Args({0, 0})->Args({1, 0})->Args({0, 50})->Unit(benchmark::kMillisecond);

void BM_EllipseAntialiased(benchmark::State& state)
{
    for (auto _ : state) {
        DS::DataChannel mask({kW, kH}, DS::CT_UInt8);
        ShapeRasterizer fill(&mask);
        fill.antialias = true;
        fill.FillEllipse({300.5, 200.5, 5700.5, 3800.5});
        benchmark::DoNotOptimize(fill.filledRect);
    }
}
BENCHMARK(BM_EllipseAntialiased)->Unit(benchmark::kMillisecond);

void BM_OpenCV_Ellipse(benchmark::State& state)
{
    for (auto _ : state) {
        cv::Mat mask(kH, kW, CV_8UC1, cv::Scalar(0));
        cv::ellipse(mask, cv::Point(3000, 2000), cv::Size(2700, 1800), 0, 0, 360, cv::Scalar(255), cv::FILLED,
                    cv::LINE_AA);
        benchmark::DoNotOptimize(mask.data);
    }
}
BENCHMARK(BM_OpenCV_Ellipse)->Unit(benchmark::kMillisecond);

const std::vector<std::uint8_t>& grey()
{
    static const std::vector<std::uint8_t> g = [] {
        const std::vector<std::uint8_t> rgb = BenchImages::photoWithFlatAreasRgb8(kW, kH);
        // The red of the interleaved RGB pixels.
        std::vector<std::uint8_t> red(std::size_t(kW) * kH);
        for (std::size_t i = 0; i < red.size(); ++i)
            red[i] = rgb[3 * i];
        return red;
    }();
    return g;
}

// Inside a flat block, so the region spans uniform tiles and the noisy photo around them.
const PointT<int> kSeed{700, 700};

void BM_WandContiguous(benchmark::State& state)
{
    DS::PixelPlane plane(DS::ChannelSet(1, DS::Gray), DS::CT_UInt8, {kW, kH});
    DS::setData(*plane.channelReadWrite(DS::Gray), plane.rect(), grey().data(), unsigned(kW));
    DS::DataChannel map;
    for (auto _ : state) {
        const RectT<int> box = DS::magicWandMap(map, plane, kSeed, 20, true, false, 0);
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(BM_WandContiguous)->Unit(benchmark::kMillisecond);

void BM_OpenCV_FloodFill(benchmark::State& state)
{
    const cv::Mat src(kH, kW, CV_8UC1, const_cast<std::uint8_t*>(grey().data()));
    for (auto _ : state) {
        cv::Mat mask(kH + 2, kW + 2, CV_8UC1, cv::Scalar(0));
        cv::Mat image = src.clone();
        cv::floodFill(image, mask, cv::Point(kSeed.x, kSeed.y), cv::Scalar(255), nullptr, cv::Scalar(20),
                      cv::Scalar(20), 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(mask.data);
    }
}
BENCHMARK(BM_OpenCV_FloodFill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

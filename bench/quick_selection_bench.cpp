// The quick-selection brush on a 6000 x 4000 photograph-like image with flat areas: time per
// stroke record (tolerance 25 floods, tolerance 0 the plain brush; pens 20 and 200) and per
// Apply (holes over the whole map, then the merge), beside OpenCV's cv::floodFill (4-connected,
// fixed range) from the same seeds in the same run; the area marking of a flood map beside
// cv::connectedComponentsWithStats (4-connected). The three 8-bit planes stand in for the Lab
// copy: the kernels treat every channel alike but for the weight of the first.
#include "BenchImages.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "tools/MarkAreas.h"
#include "tools/SmartTool.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::SmartTool;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

constexpr int kW = 6000, kH = 4000;

const std::vector<std::uint8_t>& pixels()
{
    static const std::vector<std::uint8_t> p = BenchImages::photoWithFlatAreasRgb8(kW, kH);
    return p;
}

DS::DataChannel channelOf(const std::vector<std::uint8_t>& plane)
{
    DS::DataChannel c(SizeT<int>{kW, kH}, DS::CT_UInt8);
    DS::setData(c, c.rect(), plane.data(), unsigned(kW));
    for (int t = 0; t < c.tileCount(); ++t) {
        const RectT<int> r = c.tileRect(t) & c.rect();
        const std::uint8_t first = plane[std::size_t(r.top) * kW + r.left];
        bool same = true;
        for (int y = r.top; y < r.bottom && same; ++y)
            for (int x = r.left; x < r.right && same; ++x)
                same = plane[std::size_t(y) * kW + x] == first;
        if (same)
            c.tileFill(t, &first);
    }
    return c;
}

const DS::PixelPlane& labPlane()
{
    static const DS::PixelPlane plane = [] {
        DS::PixelPlane p(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt8, SizeT<int>{kW, kH});
        const int ids[3] = {DS::L, DS::A, DS::B};
        for (int c = 0; c < 3; ++c) {
            std::vector<std::uint8_t> one(std::size_t(kW) * kH);
            for (std::size_t i = 0; i < one.size(); ++i)
                one[i] = pixels()[i * 3 + std::size_t(c)];
            *p.channelReadWrite(ids[c]) = channelOf(one);
        }
        return p;
    }();
    return plane;
}

const cv::Mat& photoMat()
{
    static const cv::Mat m(kH, kW, CV_8UC3, const_cast<std::uint8_t*>(pixels().data()));
    return m;
}

// A stroke across flat blocks and textured ones, one record every 8 pixels.
std::vector<PointT<float>> strokePath()
{
    std::vector<PointT<float>> pts;
    for (float x = 300.0f; x < 2300.0f; x += 8.0f)
        pts.emplace_back(x, 700.0f + (x - 300.0f) * 0.3f);
    return pts;
}

void prepare(SmartTool& tool)
{
    tool.SelectionWork() = DS::DataChannel(SizeT<int>{kW, kH}, DS::CT_UInt8);
    tool.FloodMap() = DS::DataChannel(SizeT<int>{kW, kH}, DS::CT_UInt8);
    tool.LabPlane() = labPlane();
    tool.DirtyRegion().clear();
}

void OursRecords(benchmark::State& state)
{
    const int tolerance = int(state.range(0));
    const float r = float(state.range(1)) * 0.5f;
    const std::vector<PointT<float>> pts = strokePath();
    SmartTool tool(nullptr);
    tool.setLambda(tolerance);
    std::int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(tool);
        state.ResumeTiming();
        tool.penCircle(SmartTool::Add, pts.front(), r);
        for (std::size_t i = 1; i < pts.size(); ++i)
            tool.penStroke(SmartTool::Add, pts[i - 1], pts[i], r);
        records += std::int64_t(pts.size());
    }
    state.SetItemsProcessed(records);
}

void OursApply(benchmark::State& state)
{
    const int tolerance = int(state.range(0));
    const float r = float(state.range(1)) * 0.5f;
    const std::vector<PointT<float>> pts = strokePath();
    SmartTool tool(nullptr);
    tool.setLambda(tolerance);
    prepare(tool);
    tool.penCircle(SmartTool::Add, pts.front(), r);
    for (std::size_t i = 1; i < pts.size(); ++i)
        tool.penStroke(SmartTool::Add, pts[i - 1], pts[i], r);
    const DS::DataChannel map = tool.FloodMap();
    const auto dirty = tool.DirtyRegion();
    for (auto _ : state) {
        state.PauseTiming();
        tool.FloodMap() = map;
        tool.SelectionWork() = DS::DataChannel(SizeT<int>{kW, kH}, DS::CT_UInt8);
        tool.DirtyRegion() = dirty;
        state.ResumeTiming();
        tool.Apply(SmartTool::Add);
    }
}

// The seeds OpenCV starts from: the records' positions, each flooded unless an earlier fill
// already reached it (the mask), with a fixed range of +-5 per channel (about t = 100).
void OpenCVFloodFill(benchmark::State& state)
{
    const std::vector<PointT<float>> pts = strokePath();
    std::int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat image = photoMat().clone();
        cv::Mat mask = cv::Mat::zeros(kH + 2, kW + 2, CV_8U);
        state.ResumeTiming();
        for (const PointT<float>& p : pts) {
            const int x = int(p.x), y = int(p.y);
            if (mask.at<std::uint8_t>(y + 1, x + 1))
                continue;
            cv::floodFill(image, mask, cv::Point(x, y), cv::Scalar(255, 255, 255), nullptr, cv::Scalar(5, 5, 5),
                          cv::Scalar(5, 5, 5), 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        }
        records += std::int64_t(pts.size());
    }
    state.SetItemsProcessed(records);
}

// A flood map with holes: the stroke of tolerance 25, pen 20.
const DS::DataChannel& floodMap()
{
    static const DS::DataChannel map = [] {
        SmartTool tool(nullptr);
        tool.setLambda(25);
        prepare(tool);
        const std::vector<PointT<float>> pts = strokePath();
        tool.penCircle(SmartTool::Add, pts.front(), 10.0f);
        for (std::size_t i = 1; i < pts.size(); ++i)
            tool.penStroke(SmartTool::Add, pts[i - 1], pts[i], 10.0f);
        return tool.FloodMap();
    }();
    return map;
}

void OursMarkAreas(benchmark::State& state)
{
    const DS::DataChannel& map = floodMap();
    for (auto _ : state) {
        DS::DataChannel labels;
        std::vector<DS::MarkedArea> areas;
        DS::markAreas(labels, areas, &map, 255, DS::MarkedArea::NotEqual, DS::MarkedArea::StatBounds);
        benchmark::DoNotOptimize(areas.data());
    }
}

void OpenCVConnectedComponents(benchmark::State& state)
{
    std::vector<std::uint8_t> flat(std::size_t(kW) * kH);
    DS::getData(floodMap(), RectT<int>(0, 0, kW, kH), flat.data(), unsigned(kW));
    // The areas other than 255 as the foreground of a binary image.
    for (auto& v : flat)
        v = v == 255 ? 0 : 255;
    const cv::Mat binary(kH, kW, CV_8U, flat.data());
    for (auto _ : state) {
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(OursRecords)->Args({25, 20})->Args({25, 200})->Args({0, 20})->Args({0, 200})->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCVFloodFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursApply)->Args({25, 20})->Args({25, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(OursMarkAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCVConnectedComponents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

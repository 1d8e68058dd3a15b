// Pencil strokes of 5-pixel steps, straight and diagonal, with pens 1, 10, 100 and 500 on a
// 6000 x 4000 stroke channel, beside OpenCV's cv::line (thickness = pen) on a CV_8U Mat, in the
// same run: segments per second. Then the copy of a stroke's changed tiles into the stroke
// pyramid's channel, as the progress report does it.
#include "core/datachannel/DataChannel.h"
#include "tools/StrokeTool.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::SizeT;

// Each benchmark builds its list of pen positions once, before its timing loop, and then works
// through neighbouring pairs of points. Ours and OpenCV draw the whole path in every iteration
// onto a fresh canvas made while the clock is paused, and report segments per second. ReportCopy
// draws once up front and times just the copying of the region that stroke marked dirty.
constexpr int kW = 6000, kH = 4000;

// Straight paths run from x = 200 to 5795 at one height, which gives 1120 points. Diagonal ones
// start at (300, 200) and move 1.5 pixels across for each pixel down. Half of the 500 pen is 250,
// more than the 200 left at the start, so that pen also covers drawing over the canvas edge.
std::vector<PointT<float>> path(bool diagonal)
{
    std::vector<PointT<float>> pts;
    if (diagonal)
        for (float t = 200.0f; t < 3800.0f; t += 5.0f / 1.41421356f)
            pts.emplace_back(t * 1.5f, t);
    else
        for (float x = 200.0f; x < 5800.0f; x += 5.0f)
            pts.emplace_back(x, 2000.3f);
    return pts;
}

void Ours(benchmark::State& state)
{
    const int pen = int(state.range(0));
    const bool diagonal = state.range(1) != 0;
    const std::vector<PointT<float>> pts = path(diagonal);
    Tavno::StrokeTool tool(nullptr);
    std::int64_t segments = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Channel and dirty region are both renewed, so no iteration inherits marks or dirty area
        // from the one before.
        tool.WorkStrokes() = DS::DataChannel(SizeT<int>{kW, kH}, DS::CT_UInt8);
        tool.DirtyRegion().clear();
        state.ResumeTiming();
        // The id cycles 1, 2, 3, 1 over successive iterations.
        const int id = 1 + (round++ % 3);
        tool.penCircle(id, pts.front(), pen * 0.5f);
        for (std::size_t i = 1; i < pts.size(); ++i)
            tool.penStroke(id, pts[i - 1], pts[i], pen * 0.5f, false);
        // The opening circle counts as one item: with 1119 strokes it makes 1120 on the straight
        // path.
        segments += std::int64_t(pts.size());
    }
    state.SetItemsProcessed(segments);
}

void OpenCV(benchmark::State& state)
{
    const int pen = int(state.range(0));
    const bool diagonal = state.range(1) != 0;
    const std::vector<PointT<float>> pts = path(diagonal);
    std::int64_t segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat m(kH, kW, CV_8U, cv::Scalar(0));
        state.ResumeTiming();
        // Coordinates are cut to whole pixels: (305.3, 203.5) becomes (305, 203).
        for (std::size_t i = 1; i < pts.size(); ++i)
            cv::line(m, cv::Point(int(pts[i - 1].x), int(pts[i - 1].y)), cv::Point(int(pts[i].x), int(pts[i].y)),
                     cv::Scalar(2), pen, cv::LINE_8);
        benchmark::DoNotOptimize(m.data);
        segments += std::int64_t(pts.size());
    }
    state.SetItemsProcessed(segments);
}

// The changed tiles of one whole stroke copied into the pyramid's channel.
void ReportCopy(benchmark::State& state)
{
    const int pen = int(state.range(0));
    const std::vector<PointT<float>> pts = path(state.range(1) != 0);
    Tavno::StrokeTool tool(nullptr);
    tool.WorkStrokes() = DS::DataChannel(SizeT<int>{kW, kH}, DS::CT_UInt8);
    for (std::size_t i = 1; i < pts.size(); ++i)
        tool.penStroke(3, pts[i - 1], pts[i], pen * 0.5f, false);
    // Held as a copy, taken after the last segment, so every iteration copies the same rectangles.
    const Tavno::Detail::tRegion<int> dirty = tool.DirtyRegion();
    for (auto _ : state) {
        state.PauseTiming();
        DS::DataChannel target(SizeT<int>{kW, kH}, DS::CT_UInt8);
        state.ResumeTiming();
        // Each rectangle lands at its own position in the target.
        for (const auto& r : dirty)
            target.copy(tool.WorkStrokes(), r, r.topLeft());
        benchmark::DoNotOptimize(&target);
    }
}

void Args(benchmark::internal::Benchmark* b)
{
    // Eight cases per benchmark; the order {pen, diagonal} must match range(0) and range(1) above.
    for (int diagonal : {0, 1})
        for (int pen : {1, 10, 100, 500})
            b->Args({pen, diagonal});
    b->ArgNames({"pen", "diagonal"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Ours)->Apply(Args);
BENCHMARK(OpenCV)->Apply(Args);
BENCHMARK(ReportCopy)->Apply(Args);

} // namespace

// Marching ants of a 6000 x 4000 mask with thousands of separate areas:
//  - tracing and mapping: cVectorSelection::Init + Transform (the whole image at the fitting
//    zoom 0.2, which draws the simplified outline, and at zoom 1), beside OpenCV's
//    findContours of the same mask (RETR_LIST, CHAIN_APPROX_SIMPLE), on one thread and on all;
//  - the frame time of the ants in a 1280 x 800 viewport over an image, beside QPainter
//    drawing OpenCV's contours as a dashed black-and-white line into an image of the same size;
//  - a one-pixel noise mask of the same size (every element set with chance one half, as a
//    colour-range selection of a noisy photograph gives): tracing, joining and mapping apart,
//    beside findContours of that mask, with the points a tick of the ants draws beside the
//    pixels of the view, and the frame time of its ants.
// Runs on the X display: xvfb-run -a -s "-screen 0 1600x1000x24" mattecore_bench_ants
#include "colour/ProcessingCMM.h"
#include "core/datachannel/DataChannel.h"
#include "core/outline/Vectorizer.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tasks/TaskScheduler.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/SelectionDI.h"
#include "view/gpu/VectorSelection.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace Tavno::DataStorage;
using namespace Tavno::GPU;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kViewW = 1280, kViewH = 800;

// Discs of many sizes, some overlapping, and a large soft-edged ellipse.
const std::vector<std::uint8_t>& MaskBytes()
{
    static const std::vector<std::uint8_t> mask = [] {
        std::vector<std::uint8_t> m(std::size_t(kWidth) * kHeight, 0);
        std::uint64_t s = 20240607;
        for (int k = 0; k < 5000; ++k) {
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            const int cx = int((s >> 33) % kWidth), cy = int((s >> 11) % kHeight), r = 3 + int((s >> 52) % 30);
            for (int y = std::max(0, cy - r); y < std::min(kHeight, cy + r + 1); ++y)
                for (int x = std::max(0, cx - r); x < std::min(kWidth, cx + r + 1); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        m[std::size_t(y) * kWidth + std::size_t(x)] = 255;
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double dx = (x - 3000) / 1500.0, dy = (y - 2000) / 900.0;
                if (dx * dx + dy * dy < 1.0)
                    m[std::size_t(y) * kWidth + std::size_t(x)] = 200;
            }
        return m;
    }();
    return mask;
}

// A mask pyramid of the picture's size holding the given bytes.
DataPyramid* PyramidOf(const std::vector<std::uint8_t>& bytes)
{
    Channel ids[] = {Mask, ChannelListEnd};
    const PixelFormat f(ids, CT_UInt8);
    auto* q = new DataPyramid(f, Tavno::Detail::SizeT<int>{kWidth, kHeight});
    setData(*q, RectT<int>(0, 0, kWidth, kHeight), bytes.data(), unsigned(kWidth), f);
    q->NotifyChanges();
    return q;
}

DataPyramid& MaskPyramid()
{
    static DataPyramid* p = PyramidOf(MaskBytes());
    return *p;
}

Tavno::tAffineTransform<double> Zoom(double z)
{
    Tavno::tAffineTransform<double> m;
    m.m[0] = z;
    m.m[4] = z;
    return m;
}

// ---- tracing --------------------------------------------------------------------------------

void BM_Ours_InitTransform(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    const double zoom = double(state.range(1)) / 10.0;
    const DataChannel* channel = MaskPyramid().channelReadOnly(Mask);
    int polylines = 0;
    for (auto _ : state) {
        cVectorSelection outline;
        outline.Init(channel);
        outline.Transform(RectT<int>(0, 0, kWidth, kHeight), RectT<int>(0, 0, kViewW, kViewH), Zoom(zoom));
        polylines = outline.PolylineCount();
        benchmark::DoNotOptimize(outline.Shapes().data());
    }
    state.counters["polylines"] = polylines;
    state.counters["threads"] = Tavno::Tasks::threadCount();
}

void BM_OpenCV_findContours(benchmark::State& state)
{
    const cv::Mat mask(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(MaskBytes().data()));
    cv::Mat binary;
    cv::threshold(mask, binary, 127, 255, cv::THRESH_BINARY);
    std::size_t contours = 0;
    for (auto _ : state) {
        std::vector<std::vector<cv::Point>> found;
        cv::findContours(binary, found, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
        contours = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["contours"] = double(contours);
}

// ---- one-pixel noise ------------------------------------------------------------------------

const std::vector<std::uint8_t>& NoiseBytes()
{
    static const std::vector<std::uint8_t> mask = [] {
        std::vector<std::uint8_t> m(std::size_t(kWidth) * kHeight);
        std::uint64_t s = 88172645463325252ull;
        for (std::uint8_t& v : m) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            v = (s >> 40) & 1 ? 255 : 0;
        }
        return m;
    }();
    return mask;
}

DataPyramid& NoisePyramid()
{
    static DataPyramid* p = PyramidOf(NoiseBytes());
    return *p;
}

const DataChannel& NoiseChannel()
{
    return *NoisePyramid().channelReadOnly(Mask);
}

void BM_Noise_Make(benchmark::State& state)
{
    std::vector<Vectorizer::sSegment> segments;
    for (auto _ : state)
        Vectorizer::Make(NoiseChannel(), RectT<int>(0, 0, kWidth, kHeight), 127, segments);
    state.counters["segments"] = double(segments.size());
}

void BM_Noise_PolylineSegments(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    std::vector<Vectorizer::sSegment> segments;
    Vectorizer::Make(NoiseChannel(), RectT<int>(0, 0, kWidth, kHeight), 127, segments);
    std::vector<Vectorizer::sPolyPoint> points;
    int polylines = 0;
    for (auto _ : state)
        polylines = Vectorizer::PolylineSegments(segments, points);
    state.counters["polylines"] = polylines;
    state.counters["threads"] = Tavno::Tasks::threadCount();
}

void BM_Noise_Init(benchmark::State& state)
{
    int polylines = 0;
    for (auto _ : state) {
        cVectorSelection outline;
        outline.Init(&NoiseChannel());
        polylines = outline.PolylineCount();
    }
    state.counters["polylines"] = polylines;
}

// The drawables of the whole image at the fitting zoom 0.2, and of the view's part at zoom 1
// and 8; "points" is what each tick of the ants draws, "viewPixels" the pixels it can reach.
void BM_Noise_Transform(benchmark::State& state)
{
    const double zoom = double(state.range(0)) / 10.0;
    cVectorSelection outline;
    outline.Init(&NoiseChannel());
    const int vw = std::min(kWidth, int(std::ceil(kViewW / zoom))), vh = std::min(kHeight, int(std::ceil(kViewH / zoom)));
    const RectT<int> visible(0, 0, vw, vh);
    const Tavno::tAffineTransform<double> m = Zoom(zoom);
    std::size_t points = 0;
    for (auto _ : state) {
        outline.Transform(RectT<int>(), RectT<int>(), m); // a new key every round
        outline.Transform(visible, RectT<int>(0, 0, kViewW, kViewH), m);
        points = 0;
        for (const auto& shape : outline)
            points += shape.segments.size() + shape.strip.size();
    }
    state.counters["points"] = double(points);
    state.counters["viewPixels"] = double(std::min(kViewW, int(vw * zoom)) * std::min(kViewH, int(vh * zoom)));
}

void BM_Noise_OpenCV_findContours(benchmark::State& state)
{
    const cv::Mat mask(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(NoiseBytes().data()));
    cv::Mat binary;
    cv::threshold(mask, binary, 127, 255, cv::THRESH_BINARY);
    std::size_t contours = 0, points = 0;
    for (auto _ : state) {
        std::vector<std::vector<cv::Point>> found;
        cv::findContours(binary, found, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        contours = found.size();
        points = 0;
        for (const auto& c : found)
            points += c.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["contours"] = double(contours);
    state.counters["points"] = double(points);
}

// A plain pass over the noise that counts the pixel edges between inside and outside: the
// least any tracing must read and decide.
void BM_Noise_CountEdges(benchmark::State& state)
{
    const std::uint8_t* m = NoiseBytes().data();
    std::size_t edges = 0;
    for (auto _ : state) {
        edges = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool in = m[std::size_t(y) * kWidth + std::size_t(x)] > 127;
                const bool right = x + 1 < kWidth && m[std::size_t(y) * kWidth + std::size_t(x) + 1] > 127;
                const bool below = y + 1 < kHeight && m[std::size_t(y + 1) * kWidth + std::size_t(x)] > 127;
                edges += (in != right) + (in != below);
            }
        benchmark::DoNotOptimize(edges);
    }
    state.counters["edges"] = double(edges);
}

// ---- frames ---------------------------------------------------------------------------------

DataPyramid& Image()
{
    static DataPyramid* p = [] {
        static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8);
        auto* q = new DataPyramid(f, Tavno::Detail::SizeT<int>{kWidth, kHeight});
        const std::vector<std::uint8_t> pixels = BenchImages::gradientRgba8(kWidth, kHeight);
        setData(*q, RectT<int>(0, 0, kWidth, kHeight), pixels.data(), unsigned(kWidth * 4), f);
        q->NotifyChanges();
        return q;
    }();
    return *p;
}

// A shown viewport on the picture with the given selection.
FastViewport* ViewportOn(DataPyramid& selection)
{
    auto* w = new FastViewport;
    w->resize(kViewW, kViewH);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        std::abort();
    w->activateWindow();
    // Without a window manager activation may never come; the frames are drawn anyway.
    (void)QTest::qWaitForWindowActive(w);
    w->Connect(&Image(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    w->Connect(&selection, PointT<double>(0, 0), Tavno::DataView::deSelection, 1.0f);
    return w;
}

FastViewport& Viewport()
{
    static FastViewport* v = ViewportOn(MaskPyramid());
    return *v;
}

void Paint(FastViewport& v)
{
    v.MakeCurrentGPU();
    v.OnPaintGPU();
    glFinish();
    v.DoneCurrentGPU();
}

void BM_Ours_AntsFrame(benchmark::State& state)
{
    FastViewport& v = Viewport();
    v.SetImagePivotZoom(PointT<double>(kWidth / 2.0, kHeight / 2.0), double(state.range(0)) / 10.0, true);
    for (int i = 0; i < 50; ++i)
        Paint(v); // textures filled, outline traced
    for (auto _ : state)
        Paint(v);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A tick of the ants of the noise mask: the whole frame drawn again, as the outline asks.
void BM_Noise_AntsFrame(benchmark::State& state)
{
    static FastViewport* v = ViewportOn(NoisePyramid());
    v->SetImagePivotZoom(PointT<double>(kWidth / 2.0, kHeight / 2.0), double(state.range(0)) / 10.0, true);
    for (int i = 0; i < 5; ++i)
        Paint(*v); // textures filled, outline traced
    for (auto _ : state)
        Paint(*v);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_QPainter_ContourFrame(benchmark::State& state)
{
    const double zoom = double(state.range(0)) / 10.0;
    const cv::Mat mask(kHeight, kWidth, CV_8U, const_cast<std::uint8_t*>(MaskBytes().data()));
    cv::Mat binary;
    cv::threshold(mask, binary, 127, 255, cv::THRESH_BINARY);
    std::vector<std::vector<cv::Point>> found;
    cv::findContours(binary, found, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<QPolygonF> polygons;
    const double x0 = kWidth / 2.0 - kViewW / 2.0 / zoom, y0 = kHeight / 2.0 - kViewH / 2.0 / zoom;
    for (const auto& c : found) {
        QPolygonF p;
        for (const cv::Point& q : c)
            p << QPointF((q.x - x0) * zoom, (q.y - y0) * zoom);
        if (!p.isEmpty())
            p << p.front();
        polygons.push_back(p);
    }
    const QImage background = QImage(kViewW, kViewH, QImage::Format_RGB32);
    QImage frame(kViewW, kViewH, QImage::Format_RGB32);
    int phase = 0;
    for (auto _ : state) {
        frame = background.copy();
        QPainter painter(&frame);
        QPen white(Qt::white), black(Qt::black);
        black.setDashPattern({4.0, 4.0});
        black.setDashOffset(phase++ % 8);
        const QRectF view(0, 0, kViewW, kViewH);
        for (const QPolygonF& p : polygons) {
            if (!p.boundingRect().intersects(view))
                continue;
            painter.setPen(white);
            painter.drawPolyline(p);
            painter.setPen(black);
            painter.drawPolyline(p);
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Ours_InitTransform)
    ->Args({1, 2})
    ->Args({0, 2})
    ->Args({1, 10})
    ->Args({0, 10})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();
BENCHMARK(BM_OpenCV_findContours)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Noise_Make)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Noise_PolylineSegments)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Noise_Init)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Noise_Transform)->Arg(2)->Arg(10)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Noise_OpenCV_findContours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Noise_CountEdges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours_AntsFrame)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Noise_AntsFrame)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainter_ContourFrame)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Tavno::CMM::initPixelColourManagement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The four correction brushes on a 6000 x 4000 masking document (8-bit and 16-bit planes) with
// pens 50 and 500: the time of one stroke record (the dabs of a 10-pixel segment and the
// brush's application), of one flush of the changed tiles into the document, and of building
// a dab of radius 250. Beside them, in the same run, OpenCV on the box one record touches:
// cv::GaussianBlur (sigma 15, the blur brush's widest), cv::multiply (the eraser's product) and
// cv::addWeighted (the restore brush's blend). Magic: Keep & Drop with 4 + 4 colours and colour
// recovery; eraser: with colour sampling; blur radius 15.
#include "MaskingSession.h"

#include "colour/ProcessingCMM.h"
#include "tools/BrushTool.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::BrushTool;
using Tavno::Detail::PointT;
using Tavno::Detail::SizeT;

constexpr int kW = 6000, kH = 4000;

QApplication& app()
{
    static int argc = 3;
    static char name[] = "brush_bench", opt[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, opt, offscreen, nullptr};
    static QApplication* a = [] {
        auto* p = new QApplication(argc, argv);
        Tavno::CMM::initPixelColourManagement();
        return p;
    }();
    return *a;
}

DS::PixelPlane photo(int type)
{
    DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), type, SizeT<int>{kW, kH});
    const int ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    std::vector<std::uint16_t> row16(kW);
    std::vector<std::uint8_t> row8(kW);
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int v = c == 3 ? 255 : ((x * (c + 3) + y * (7 - c)) / 5) & 255;
                row8[std::size_t(x)] = std::uint8_t(v);
                row16[std::size_t(x)] = std::uint16_t(v * 257);
            }
            if (type == DS::CT_UInt8)
                DS::setData(*plane.channelReadWrite(ids[c]), {0, y, kW, y + 1}, row8.data(), kW);
            else
                DS::setData(*plane.channelReadWrite(ids[c]), {0, y, kW, y + 1}, row16.data(), kW * 2);
        }
    return plane;
}

// One masking session per plane type, made once.
TestSupport::Session& session(int type)
{
    app();
    static std::unique_ptr<TestSupport::Session> s8, s16;
    std::unique_ptr<TestSupport::Session>& s = type == DS::CT_UInt8 ? s8 : s16;
    if (!s) {
        s.reset(new TestSupport::Session(photo(type)));
        for (int i = 0; i < 4; ++i) {
            s->du.keepColors.push_back(QColor(40 + 50 * i, 200 - 30 * i, 60));
            s->du.dropColors.push_back(QColor(200 - 40 * i, 30 + 20 * i, 220 - 50 * i));
        }
    }
    return *s;
}

class BenchBrush : public BrushTool {
public:
    BenchBrush(TestSupport::Session& s, int id, int pen) : BrushTool(nullptr)
    {
        setDataProv(&s.du);
        toolId = id;
        setMaxSize(1000);
        setPenSize(pen);
        setPenHard(50);
        setBlurRadius(15.0);
        setSampling(true);
        setTolerance(40);
        setDecont(true);
        setRecovery(60);
        setPenOpacity(80);
        // The carry-over check of a segment asks whether the job context runs.
        InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), true, QThread::LowPriority);
    }
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
    void flushNow()
    {
        NodeInfo n;
        SignalFromWorkThread(-4, &n);
    }
};

// A stroke along rows in 10-pixel records, wrapping to the next band at the right edge.
struct Walk {
    int pen;
    double x = 0, y = 0;
    explicit Walk(int p) : pen(p) { reset(); }
    void reset()
    {
        x = pen;
        y = pen;
    }
    bool step(BrushTool::NodeInfo& a, BrushTool::NodeInfo& b)
    {
        a.pos = {x, y};
        x += 10;
        b.pos = {x, y};
        if (x + pen >= kW) {
            x = pen;
            y += 2 * pen;
            if (y + pen >= kH) {
                reset();
                return false;
            }
        }
        return true;
    }
};

void Record(benchmark::State& state)
{
    const int id = int(state.range(0)), type = int(state.range(1)), pen = int(state.range(2));
    TestSupport::Session& s = session(type);
    BenchBrush brush(s, id, pen);
    Walk walk(pen);
    brush.prepareStroke(id, {walk.x, walk.y});
    BrushTool::NodeInfo a, b;
    a.toolId = b.toolId = id;
    brush.DrawOne(a);
    for (auto _ : state) {
        if (!walk.step(a, b)) {
            state.PauseTiming();
            brush.prepareStroke(id, {walk.x, walk.y});
            state.ResumeTiming();
        }
        brush.DrawPair(a, b);
        brush.Apply(id);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(id == 6 ? "magic" : id == 7 ? "restore" : id == 8 ? "eraser" : "blur");
}

void Flush(benchmark::State& state)
{
    const int id = int(state.range(0)), type = int(state.range(1)), pen = int(state.range(2));
    TestSupport::Session& s = session(type);
    BenchBrush brush(s, id, pen);
    Walk walk(pen);
    brush.prepareStroke(id, {walk.x, walk.y});
    s.ws.BeginTransaction(QStringLiteral("bench"), QString(), Tavno::Document::bmToolEdit);
    BrushTool::NodeInfo a, b;
    for (auto _ : state) {
        state.PauseTiming();
        if (!walk.step(a, b))
            brush.prepareStroke(id, {walk.x, walk.y});
        brush.DrawPair(a, b);
        brush.Apply(id);
        state.ResumeTiming();
        brush.flushNow();
    }
    s.ws.Rollback();
    state.SetLabel(id == 6 ? "magic" : id == 7 ? "restore" : id == 8 ? "eraser" : "blur");
}

void DabBuild(benchmark::State& state)
{
    BrushTool::MaskRecord m;
    for (auto _ : state) {
        m.buildMaskForBrush(125.0f, 250.0f);
        benchmark::DoNotOptimize(m.mask.data());
    }
}

// The box one record touches: the pen's dab moved by 10 pixels.
cv::Size recordBox(int pen)
{
    return {pen + 12, pen + 2};
}

void OpenCV_GaussianBlur(benchmark::State& state)
{
    const int depth = state.range(1) == DS::CT_UInt8 ? CV_8U : CV_16U;
    const cv::Size box = recordBox(int(state.range(2)));
    // Read with the blur's margin, as the brush reads the starting mask.
    cv::Mat src(box.height + 90, box.width + 90, depth), dst;
    cv::randu(src, 0, depth == CV_8U ? 255 : 65535);
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(0, 0), 15.0);
        benchmark::DoNotOptimize(dst.data);
    }
}

void OpenCV_Multiply(benchmark::State& state)
{
    const int depth = state.range(1) == DS::CT_UInt8 ? CV_8U : CV_16U;
    const cv::Size box = recordBox(int(state.range(2)));
    cv::Mat a(box, depth), w(box, depth), dst;
    cv::randu(a, 0, 255);
    cv::randu(w, 0, 255);
    for (auto _ : state) {
        cv::multiply(a, w, dst, 1.0 / 255.0);
        benchmark::DoNotOptimize(dst.data);
    }
}

void OpenCV_AddWeighted(benchmark::State& state)
{
    const int depth = state.range(1) == DS::CT_UInt8 ? CV_8U : CV_16U;
    const cv::Size box = recordBox(int(state.range(2)));
    cv::Mat a(box, CV_MAKETYPE(depth, 4)), b(box, CV_MAKETYPE(depth, 4)), dst;
    cv::randu(a, 0, 255);
    cv::randu(b, 0, 255);
    for (auto _ : state) {
        cv::addWeighted(a, 0.2, b, 0.8, 0.0, dst);
        benchmark::DoNotOptimize(dst.data);
    }
}

void brushArgs(benchmark::internal::Benchmark* b)
{
    for (int id : {6, 7, 8, 9})
        for (int type : {int(DS::CT_UInt8), int(DS::CT_UInt16)})
            for (int pen : {50, 500})
                b->Args({id, type, pen});
    b->ArgNames({"id", "type", "pen"})->Unit(benchmark::kMicrosecond)->MinTime(0.2);
}

// A flush is short beside the record that precedes it, which runs untimed: a fixed count.
void flushArgs(benchmark::internal::Benchmark* b)
{
    for (int id : {6, 7, 8, 9})
        for (int type : {int(DS::CT_UInt8), int(DS::CT_UInt16)})
            for (int pen : {50, 500})
                b->Args({id, type, pen});
    b->ArgNames({"id", "type", "pen"})->Unit(benchmark::kMicrosecond)->Iterations(300);
}

void peerArgs(benchmark::internal::Benchmark* b)
{
    for (int type : {int(DS::CT_UInt8), int(DS::CT_UInt16)})
        for (int pen : {50, 500})
            b->Args({0, type, pen});
    b->ArgNames({"id", "type", "pen"})->Unit(benchmark::kMicrosecond)->MinTime(0.2);
}

} // namespace

BENCHMARK(Record)->Apply(brushArgs);
BENCHMARK(Flush)->Apply(flushArgs);
BENCHMARK(DabBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCV_GaussianBlur)->Apply(peerArgs);
BENCHMARK(OpenCV_Multiply)->Apply(peerArgs);
BENCHMARK(OpenCV_AddWeighted)->Apply(peerArgs);

// The fast viewport showing a 6000 x 4000 RGBA 8-bit image in 1280 x 800, beside a minimal
// QOpenGLWidget that draws the same image as one mipmapped QOpenGLTexture quad:
//  - the first complete frame (the peer's upload and mipmaps included);
//  - frames while panning by 1 and by 128 pixels, each step drawn completely;
//  - a sweep through the 21 zoom steps from 0.05 to 16;
//  - a 10 x 10 change of the image shown (the peer re-uploads the pixels and its mipmaps).
// Every frame is painted into the widget's framebuffer at once and finished (glFinish) before
// the clock stops.
// Runs on the X display: xvfb-run -a -s "-screen 0 1600x1000x24" mattecore_bench_viewport
#include "app/base/ImageScale.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tasks/TaskScheduler.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/TextureGrid.h"
#include "view/gpu/VirtualImage.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QOpenGLTexture>
#include <QOpenGLWidget>
#include <QTest>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace Tavno::DataStorage;
using namespace Tavno::GPU;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kViewW = 1280, kViewH = 800;

const PixelFormat& Rgba()
{
    static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8);
    return f;
}

const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> p = BenchImages::gradientRgba8(kWidth, kHeight);
    return p;
}

DataPyramid& Pyramid()
{
    static DataPyramid* p = [] {
        auto* q = new DataPyramid(Rgba(), Tavno::Detail::SizeT<int>{kWidth, kHeight});
        setData(*q, RectT<int>(0, 0, kWidth, kHeight), Pixels().data(), unsigned(kWidth * 4), Rgba());
        q->NotifyChanges();
        return q;
    }();
    return *p;
}

void Show(QWidget& w)
{
    w.resize(kViewW, kViewH);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::abort();
    w.activateWindow();
    QTest::qWaitForWindowActive(&w);
}

// ---- ours -----------------------------------------------------------------------------------

FastViewport& Viewport()
{
    static FastViewport* v = [] {
        auto* w = new FastViewport;
        Show(*w);
        w->Connect(&Pyramid(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
        return w;
    }();
    return *v;
}

const cTextureGrid& Grid(FastViewport& v)
{
    return static_cast<const VirtualImage*>(v.Sources()[0])->Grid();
}

// Paints into the surface until every node in view is filled and drawn, then waits for the
// GPU.
int CompleteFrame(FastViewport& v)
{
    int frames = 0;
    v.MakeCurrentGPU();
    do {
        v.OnPaintGPU();
        ++frames;
    } while ((Grid(v).DirtyCount() > 0 || Grid(v).NodeRange().isEmpty()) && frames < 10000);
    glFinish();
    v.DoneCurrentGPU();
    return frames;
}

void BM_Viewport_FirstFrame(benchmark::State& state)
{
    FastViewport& v = Viewport();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        v.Disconnect(&Pyramid());
        v.SetImagePivotZoom(PointT<double>(kWidth / 2.0, kHeight / 2.0), 1.0, true);
        state.ResumeTiming();
        v.Connect(&Pyramid(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
        v.SetImagePivotZoom(PointT<double>(kWidth / 2.0, kHeight / 2.0), 1.0, true);
        frames = CompleteFrame(v);
    }
    state.counters["paints"] = frames;
    state.counters["threads"] = Tavno::Tasks::threadCount();
}

void BM_Viewport_Pan(benchmark::State& state)
{
    FastViewport& v = Viewport();
    const double step = double(state.range(0));
    v.SetImagePivotZoom(PointT<double>(kWidth / 2.0, kHeight / 2.0), 1.0, true);
    CompleteFrame(v);
    double x = kWidth / 2.0, direction = 1.0;
    for (auto _ : state) {
        if (x + direction * step > kWidth - kViewW / 2.0 || x + direction * step < kViewW / 2.0)
            direction = -direction;
        x += direction * step;
        v.SetImagePivot(PointT<double>(x, kHeight / 2.0), false);
        CompleteFrame(v);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Viewport_ZoomSweep(benchmark::State& state)
{
    FastViewport& v = Viewport();
    for (auto _ : state) {
        Tavno::ImageScale z = Tavno::ImageScale::MaxZoomOut();
        for (;;) {
            v.SetImagePivotZoom(PointT<double>(kWidth / 2.0, kHeight / 2.0), z.value(), true);
            CompleteFrame(v);
            if (z.value() >= Tavno::ImageScale::MaxZoomIn().value())
                break;
            z = z.ZoomIn();
        }
    }
}

void BM_Viewport_Update10(benchmark::State& state)
{
    FastViewport& v = Viewport();
    v.SetImagePivotZoom(PointT<double>(kWidth / 2.0, kHeight / 2.0), 1.0, true);
    CompleteFrame(v);
    std::vector<std::uint8_t> patch(10 * 10 * 4);
    std::uint8_t value = 0;
    for (auto _ : state) {
        std::fill(patch.begin(), patch.end(), ++value);
        setData(Pyramid(), RectT<int>(3000, 2000, 3010, 2010), patch.data(), 40, Rgba());
        Pyramid().NotifyChanges();
        CompleteFrame(v);
    }
}

// ---- the peer: one mipmapped texture --------------------------------------------------------

class PeerView : public QOpenGLWidget {
public:
    void Upload(const QImage& image)
    {
        makeCurrent();
        m_Texture.reset(new QOpenGLTexture(image, QOpenGLTexture::GenerateMipMaps));
        m_Texture->setMinMagFilters(QOpenGLTexture::LinearMipMapLinear, QOpenGLTexture::Nearest);
        doneCurrent();
    }
    void Drop()
    {
        makeCurrent();
        m_Texture.reset();
        doneCurrent();
    }
    void SetView(double cx, double cy, double zoom)
    {
        m_Cx = cx;
        m_Cy = cy;
        m_Zoom = zoom;
    }
    void Change(const RectT<int>& r, const void* rgba)
    {
        makeCurrent();
        m_Texture->bind();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.width(), r.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        m_Texture->generateMipMaps();
        doneCurrent();
    }
    // One frame into the widget's framebuffer, finished.
    void Frame()
    {
        makeCurrent();
        paintGL();
        glFinish();
        doneCurrent();
    }

protected:
    void paintGL() override
    {
        glClearColor(0.53f, 0.53f, 0.53f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_Texture)
            return;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width(), height(), 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const double left = width() / 2.0 - m_Cx * m_Zoom, top = height() / 2.0 - m_Cy * m_Zoom;
        const double right = left + kWidth * m_Zoom, bottom = top + kHeight * m_Zoom;
        glEnable(GL_TEXTURE_2D);
        m_Texture->bind();
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2d(left, top);
        glTexCoord2f(1, 0);
        glVertex2d(right, top);
        glTexCoord2f(1, 1);
        glVertex2d(right, bottom);
        glTexCoord2f(0, 1);
        glVertex2d(left, bottom);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }

private:
    std::unique_ptr<QOpenGLTexture> m_Texture;
    double m_Cx = kWidth / 2.0, m_Cy = kHeight / 2.0, m_Zoom = 1.0;
};

const QImage& PeerImage()
{
    static const QImage image = [] {
        QImage i(kWidth, kHeight, QImage::Format_RGBA8888);
        for (int y = 0; y < kHeight; ++y)
            std::copy(Pixels().begin() + std::ptrdiff_t(y) * kWidth * 4,
                      Pixels().begin() + std::ptrdiff_t(y + 1) * kWidth * 4, i.scanLine(y));
        return i;
    }();
    return image;
}

PeerView& Peer()
{
    static PeerView* p = [] {
        auto* w = new PeerView;
        Show(*w);
        w->Upload(PeerImage());
        return w;
    }();
    return *p;
}

void PeerFrame(PeerView& p)
{
    p.Frame();
}

void BM_Peer_FirstFrame(benchmark::State& state)
{
    PeerView& p = Peer();
    p.SetView(kWidth / 2.0, kHeight / 2.0, 1.0);
    for (auto _ : state) {
        state.PauseTiming();
        p.Drop();
        state.ResumeTiming();
        p.Upload(PeerImage());
        PeerFrame(p);
    }
}

void BM_Peer_Pan(benchmark::State& state)
{
    PeerView& p = Peer();
    const double step = double(state.range(0));
    double x = kWidth / 2.0, direction = 1.0;
    for (auto _ : state) {
        if (x + direction * step > kWidth - kViewW / 2.0 || x + direction * step < kViewW / 2.0)
            direction = -direction;
        x += direction * step;
        p.SetView(x, kHeight / 2.0, 1.0);
        PeerFrame(p);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Peer_ZoomSweep(benchmark::State& state)
{
    PeerView& p = Peer();
    for (auto _ : state) {
        Tavno::ImageScale z = Tavno::ImageScale::MaxZoomOut();
        for (;;) {
            p.SetView(kWidth / 2.0, kHeight / 2.0, z.value());
            PeerFrame(p);
            if (z.value() >= Tavno::ImageScale::MaxZoomIn().value())
                break;
            z = z.ZoomIn();
        }
    }
}

void BM_Peer_Update10(benchmark::State& state)
{
    PeerView& p = Peer();
    p.SetView(kWidth / 2.0, kHeight / 2.0, 1.0);
    std::vector<std::uint8_t> patch(10 * 10 * 4);
    std::uint8_t value = 0;
    for (auto _ : state) {
        std::fill(patch.begin(), patch.end(), ++value);
        p.Change(RectT<int>(3000, 2000, 3010, 2010), patch.data());
        PeerFrame(p);
    }
}

} // namespace

BENCHMARK(BM_Viewport_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Peer_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Viewport_Pan)->Arg(1)->Arg(128)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Peer_Pan)->Arg(1)->Arg(128)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Viewport_ZoomSweep)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Peer_ZoomSweep)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Viewport_Update10)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Peer_Update10)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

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

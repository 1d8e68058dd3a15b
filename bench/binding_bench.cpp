// Binding a 6000 x 4000 masking document to an image window and a navigator until both views
// show it (the compositor composes the level the window's zoom asks for on its job thread,
// the viewports upload what they show), beside the plain way: the compositor validated at once
// (level 0 composed on the calling thread) and one QOpenGLTexture upload of the composite.
// Each iteration starts from a work space that has just taken the document.
// Runs on the X display: xvfb-run -a -s "-screen 0 1600x1000x24" mattecore_bench_binding
#include "colour/ProcessingCMM.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "core/qimage/QImageBridge.h"
#include "core/tasks/TaskScheduler.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/DefaultProfile.h"
#include "document/workspace/WorkSpace.h"
#include "engine/WorkingLayers.h"
#include "view/gpu/Context.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "view/window/WorkSpaceViewLink.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QOpenGLTexture>
#include <QOpenGLWidget>
#include <QTest>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace DV = Tavno::DataView;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Times how long a document takes to reach the screen along two paths, both fed from one shared
// document. The first attaches a new work space to a window and a navigator and pumps events until
// nothing is pending; the second turns level 0 of the composite into a QImage and uploads it as a
// texture. The widgets are created on first use and kept for later iterations, so main needs its
// QApplication in place before the benchmarks run.
constexpr int kWidth = 6000, kHeight = 4000;

// The masking document of an opaque RGBA photograph with some structure.
Doc::shared_ptr<Doc::DocumentData> MaskingState()
{
    // The pixels are filled on the first call only, which falls in a paused stretch of the timing;
    // later work spaces are given the same DocumentData.
    static Doc::shared_ptr<Doc::DocumentData> state = [] {
        const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
        DS::PixelPlane::ptr_t plane(new DS::PixelPlane(rgba, DS::CT_UInt8, SizeT<int>(kWidth, kHeight)));
        for (int k = 0; k < 4; ++k) {
            const int c = k == 3 ? int(DS::Alpha) : int(DS::Red) + k;
            const std::uint8_t base = k == 3 ? 255 : std::uint8_t(60 + 50 * k);
            plane->channelReadWrite(c)->fillRect(plane->rect(), &base);
            // Every 512 rows a 200-row band is 40 levels brighter, so the first colour alternates
            // between 60 and 100. The k < 3 in the condition keeps alpha at a flat 255.
            for (int y = 0; y < kHeight && k < 3; y += 512) {
                const std::uint8_t band = std::uint8_t(base + 40);
                plane->channelReadWrite(c)->fillRect(RectT<int>(0, y, kWidth, std::min(kHeight, y + 200)), &band);
            }
        }
        Doc::shared_ptr<Doc::DocumentData> s(new Doc::DocumentData);
        s->SetChannelSet(rgba);
        s->SetChannelType(DS::CT_UInt8);
        s->SetSize(plane->size());
        s->SetProfile(Doc::DefaultDocumentProfile(rgba.colorSpace()));
        s->SetMetaData(Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData));
        Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
        auto* raster = static_cast<Doc::RasterLayer*>(layer.get());
        raster->SetPlane(plane);
        raster->SetBlendChannels(rgba);
        raster->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
        const unsigned id = s->internalAddLayer(layer, 0, 0, Doc::IM_Above);
        s->rwActiveLayers().SetSingleActiveLayer(id);
        Tavno::WorkingLayers layers;
        if (!Tavno::MakeWorkingLayers(s, layers))
            std::fprintf(stderr, "no masking document\n");
        return s;
    }();
    return state;
}

std::unique_ptr<Doc::WorkSpace> FreshWorkSpace()
{
    std::unique_ptr<Doc::WorkSpace> ws(new Doc::WorkSpace);
    ws->SetGenerateThumbnail(false);
    Doc::snapshots_t list;
    list.snapshots.emplace_back(MaskingState(), QString());
    ws->SetDocuments(list, QStringLiteral("bench"), true);
    return ws;
}

struct Views {
    std::unique_ptr<DV::ImageWindow> window;
    std::unique_ptr<DV::Navigator> navigator;
    Views()
    {
        DV::initWorkSpaceView();
        window.reset(new DV::ImageWindow);
        window->resize(1280, 800);
        window->show();
        navigator.reset(new DV::Navigator);
        navigator->resize(240, 260);
        navigator->show();
        // Waiting for exposure here, before the timed loop starts, keeps the mapping of the
        // windows out of the first iteration.
        if (!QTest::qWaitForWindowExposed(window.get()) || !QTest::qWaitForWindowExposed(navigator.get()))
            std::fprintf(stderr, "the views were not shown\n");
    }
};

// The object is never deleted, so no widget destructor runs after main's QApplication has gone.
Views& TheViews()
{
    static Views* v = new Views;
    return *v;
}

// A frame painted and read back: the viewport shows what it has.
void Show(Tavno::GPU::FastViewport* v)
{
    // Grabbing the framebuffer makes the widget render and reads the pixels back, so the frame has
    // to be finished. A viewport without a context or surface is passed over.
    if (QOpenGLWidget* surface = v->Context() ? v->Context()->Surface() : nullptr)
        benchmark::DoNotOptimize(surface->grabFramebuffer());
}

void BM_BindUntilShown(benchmark::State& state)
{
    Views& views = TheViews();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Doc::WorkSpace> ws = FreshWorkSpace();
        state.ResumeTiming();
        ws->SetImageWindow(views.window.get());
        ws->SetNavigator(views.navigator.get());
        views.window->Fit2Viewport(false);
        // Both conditions are tested again after each slice of at most 5 ms of event handling. The
        // events have to be pumped here because this thread is also the one that runs the views.
        while (!(ws->SceneGraph().State() == 4 && ws->DeferredViewWork() == 0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        Show(views.window->MasterViewport());
        Show(views.navigator->Viewport());
        glFinish();
        state.PauseTiming();
        // The views outlive each work space, so they are detached before it is destroyed. The
        // events left over from the teardown are then drained while the clock is stopped, or they
        // would count towards the next iteration.
        ws->SetNavigator(nullptr);
        ws->SetImageWindow(nullptr);
        ws.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

class PeerView : public QOpenGLWidget {
public:
    void Upload(const QImage& image)
    {
        makeCurrent();
        {
            // The inner scope destroys the texture while the context is still current, which
            // releasing the GL object requires. glFinish makes the upload complete inside the
            // timed stretch instead of merely being queued.
            QOpenGLTexture texture(image, QOpenGLTexture::DontGenerateMipMaps);
            glFinish();
        }
        doneCurrent();
    }
};

void BM_PeerValidateAndUpload(benchmark::State& state)
{
    static PeerView* peer = [] {
        auto* p = new PeerView;
        p->resize(1280, 800);
        p->show();
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("the peer's window was not shown: its uploads go to no surface");
        return p;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Doc::WorkSpace> ws = FreshWorkSpace();
        state.ResumeTiming();
        DS::DataPyramid& composite = ws->SG_DataPyramid();
        QImage image;
        Tavno::DataStorage::DataStorage2QImage(image, composite.level(0), true);
        peer->Upload(image);
        state.PauseTiming();
        ws.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

// Wall time is the measure because work done on other threads would not show in the CPU time of
// this one.
BENCHMARK(BM_BindUntilShown)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_PeerValidateAndUpload)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Qt reads this attribute and the platform variable while the application object is
    // constructed, so both are set before it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt is given a count of 1 and sees just the program name; the benchmark flags stay in argv
    // for benchmark::Initialize.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Tavno::CMM::initPixelColourManagement();
    std::printf("threads: %d\n", Tavno::Tasks::threadCount());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

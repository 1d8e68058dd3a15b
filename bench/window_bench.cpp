// The image window's application event filter sees every event of the program. Its cost,
// beside an application filter that returns false at once (the least any filter costs), and
// beside no filter at all:
//  - per foreign event: a mouse move delivered to a plain widget outside the window;
//  - per viewport move: a mouse move delivered to the window's master viewport, dispatched to
//    a bound tool that does nothing (the peer filter lets the same move reach the viewport).
// Events are delivered as the platform delivers them (spontaneous, through QApplication::notify).
// Runs on the X display: xvfb-run -a -s "-screen 0 1600x1000x24" mattecore_bench_window
#include "colour/ProcessingCMM.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/DataPyramid.h"
#include "view/gpu/FastViewport.h"
#include "view/window/AbstractTool.h"
#include "view/window/ImageWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
namespace DV = Tavno::DataView;

namespace {

class IdleTool : public DV::AbstractTool {
public:
    void UpdateCursor(DV::eCursorUpdateMode) override {}
};

class FalseFilter : public QObject {
protected:
    bool eventFilter(QObject*, QEvent*) override { return false; }
};

struct Scene {
    std::unique_ptr<DataPyramid> image;
    std::unique_ptr<DV::ImageWindow> window;
    std::unique_ptr<QWidget> foreign;
    IdleTool tool;

    Scene()
    {
        const PixelFormat rgba(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8);
        image.reset(new DataPyramid(rgba, Tavno::Detail::SizeT<int>{2000, 1500}, {}));
        std::vector<std::uint8_t> pixels(std::size_t(2000) * 1500 * 4, 128);
        setData(*image, Tavno::Detail::RectT<int>(0, 0, 2000, 1500), pixels.data(), 2000 * 4, rgba);
        window.reset(new DV::ImageWindow);
        window->resize(800, 600);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::fprintf(stderr, "the window was not shown\n");
        window->MasterViewport()->Connect(image.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
        window->SetTool(&tool);
        foreign.reset(new QWidget);
        foreign->resize(200, 200);
        foreign->show();
        if (!QTest::qWaitForWindowExposed(foreign.get()))
            std::fprintf(stderr, "the foreign widget was not shown\n");
        QCoreApplication::processEvents();
    }
    ~Scene()
    {
        window->SetTool(nullptr);
        window->MasterViewport()->Disconnect(image.get());
    }
};

Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

void Moves(benchmark::State& state, QWidget* target)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), QPointF(target->mapToGlobal(QPoint(100, 100))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&move);
    for (auto _ : state) {
        QApplication::instance()->notify(target, &move);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Which filter is installed for a run: the window's own, a filter returning false, or none.
enum Filter { WindowFilter, PeerFilter, NoFilter };

void Use(Filter filter, FalseFilter& peer)
{
    Scene& s = TheScene();
    qApp->removeEventFilter(s.window.get());
    qApp->removeEventFilter(&peer);
    if (filter == WindowFilter)
        qApp->installEventFilter(s.window.get());
    else if (filter == PeerFilter)
        qApp->installEventFilter(&peer);
}

void BM_ForeignEvent(benchmark::State& state)
{
    FalseFilter peer;
    Use(Filter(state.range(0)), peer);
    Moves(state, TheScene().foreign.get());
    Use(WindowFilter, peer);
}

void BM_ViewportMove(benchmark::State& state)
{
    FalseFilter peer;
    Use(Filter(state.range(0)), peer);
    Moves(state, TheScene().window->MasterViewport());
    Use(WindowFilter, peer);
}

} // namespace

BENCHMARK(BM_ForeignEvent)->ArgName("imagewindow0_falsefilter1_none2")->Arg(WindowFilter)->Arg(PeerFilter)->Arg(NoFilter);
BENCHMARK(BM_ViewportMove)->ArgName("imagewindow0_falsefilter1_none2")->Arg(WindowFilter)->Arg(PeerFilter)->Arg(NoFilter);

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

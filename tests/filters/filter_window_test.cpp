// Both matte-filter panels over a masking document made from a PNG file, bound to a shown
// image window and navigator on the X display: the result reaches the document, the progress
// bar comes and goes with a long pass, the view modes switch the work space's display, and
// closing restores the document's channels.
#include "WindowTestSupport.h"

#include "WorkSpaceBindingSupport.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"
#include "view/window/Navigator.h"

#include "EventWaits.h"
#include "FilterTestSupport.h"
#include "Gate.h"

#include "ui_ChromaKeyUI.h"
#include "ui_RefineEdgeUI.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace WindowTest;
namespace DS = Tavno::DataStorage;

namespace {

bool processUntil(const std::function<bool()>& done, int ms = 120000)
{
    return TestSupport::waitUntil(done, ms);
}

// The masking document of a PNG file bound to a shown window, as the main window has it.
struct Shown {
    QTemporaryDir dir;
    std::unique_ptr<Tavno::Document::WorkSpace> ws{new Tavno::Document::WorkSpace};
    Tavno::WorkingLayers layers;
    Tavno::DataUtils du{ws.get()};
    std::unique_ptr<DV::ImageWindow> window;
    std::unique_ptr<DV::Navigator> navigator;

    Shown()
    {
        DV::initWorkSpaceView();
        const QString path = dir.filePath(QStringLiteral("scene.png"));
        FilterTest::sceneImage(200, 150, false).save(path);
        BindingTest::SetMaskingDocument(*ws, FilterTest::planeFromPng(path, DS::CT_UInt8), layers);
        du.idOriginal = layers.originalId;
        du.idForeground = layers.foregroundId;
        du.idBackground = layers.backgroundId;
        du.srcPyramid = ws->GetDocument()->GetLayer(layers.originalId)->RasterPlane();
        du.srcPyramid.setProfile(ws->GetDocument()->GetProfile());
        du.Resize(ws->GetDocument()->GetSize());
        window = ShowWindow(420, 340);
        navigator.reset(new DV::Navigator);
        navigator->resize(220, 260);
        navigator->show();
        ws->SetImageWindow(window.get());
        ws->SetNavigator(navigator.get());
        EXPECT_TRUE(BindingTest::WaitValid(*ws));
        Rest();
    }
    ~Shown()
    {
        ws->SetNavigator(nullptr);
        ws->SetImageWindow(nullptr);
    }
    std::vector<std::uint8_t> mask() const
    {
        return TestSupport::bytesOf(*ws->GetDocument()->GetLayer(layers.foregroundId)->Mask());
    }
};

} // namespace

using FilterWindow = WindowFixture;

TEST_F(FilterWindow, ChromaKeyWritesItsResultSwitchesTheViewAndCommits)
{
    FilterTest::TempSettings settings;
    settings.store->setValue(QStringLiteral("ChromaKey/ChromaKey0"), QColor(20, 190, 30));
    Shown shown;
    const std::vector<std::uint8_t> before = shown.mask();
    ChromaKeyUI panel;
    panel.show();
    panel.OnConnect(&shown.du, shown.window.get(), shown.navigator.get());
    ASSERT_TRUE(processUntil([&] { return panel.idle(); }));
    const std::vector<std::uint8_t> keyed = shown.mask();
    EXPECT_NE(keyed, before);
    EXPECT_EQ(keyed[0], 0);
    EXPECT_EQ(keyed[75 * 200 + 100], 255);
    EXPECT_EQ(shown.window->ProgressWidget(), nullptr);
    panel.form()->cbViewMode->setCurrentIndex(6);
    QMetaObject::invokeMethod(panel.form()->cbViewMode, "activated", Q_ARG(int, 6));
    EXPECT_EQ(int(shown.ws->DrawExtraMode_Mask()), 3);
    EXPECT_TRUE(shown.ws->WorkingChannels() == DS::ChannelSet(1, DS::Mask));
    Rest();
    panel.OnDisconnect(true);
    EXPECT_FALSE(shown.ws->InTransaction());
    EXPECT_EQ(shown.mask(), keyed);
    EXPECT_TRUE(shown.ws->WorkingChannels() == shown.ws->GetDocument()->GetChannelSet());
    EXPECT_EQ(settings.stored(QStringLiteral("ChromaKey/ViewMode")).toInt(), 6);
}

TEST_F(FilterWindow, ALongRefinePassShowsTheProgressBarAndCancelRollsBack)
{
    FilterTest::TempSettings settings;
    settings.store->setValue(QStringLiteral("RefineEdge/Shift"), 40);
    Shown shown;
    const std::vector<std::uint8_t> before = shown.mask();
    const auto* stateBefore = shown.ws->GetDocument().get();
    // The pass is held at its end until the bar has shown; the gate outlives the panel and
    // opens on every way out, before the panel goes.
    TestSupport::Gate held;
    RefineEdgeUI panel;
    panel.show();
    struct Opener {
        TestSupport::Gate& gate;
        ~Opener() { gate.open(); }
    } opener{held};
    panel.worker()->beforeEnd = [&held] { held.wait(); };
    panel.OnConnect(&shown.du, shown.window.get(), shown.navigator.get());
    QWidget* bar = shown.window->ProgressWidget();
    ASSERT_NE(bar, nullptr);
    // Shown once the pass has taken a second.
    EXPECT_TRUE(processUntil([&] { return bar->isVisible(); }));
    held.open();
    ASSERT_TRUE(processUntil([&] { return panel.idle(); }));
    EXPECT_EQ(shown.window->ProgressWidget(), nullptr);
    panel.worker()->beforeEnd = nullptr;
    FilterTest::userSets(panel.form()->vContrast, 60);
    ASSERT_TRUE(processUntil([&] { return panel.idle(); }));
    Rest();
    panel.OnDisconnect(false);
    EXPECT_FALSE(shown.ws->InTransaction());
    EXPECT_EQ(shown.ws->GetDocument().get(), stateBefore);
    EXPECT_EQ(shown.mask(), before);
}

// The quick-selection brush in a real image window on the X display: spontaneous press, move
// and release events become one stroke on its job thread that selects what the coverage rule
// gives at the window's own mapping of the event points; the right-button popup holds the mode
// buttons and the tolerance; Escape restores the tolerance and mode it opened with, Return keeps
// the changes.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "MaskingSession.h"
#include "SmartTestSupport.h"

#include "core/qimage/QImageBridge.h"
#include "document/Selection.h"
#include "widgets/TavnoParam.h"

#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace WindowTest;
namespace Doc = Tavno::Document;

namespace {

using SmartTest::Flat;
using SmartTest::SmartTool;

// Binds a smart tool to a session's data under tool id 5. The name and class set here return in
// the history text as "Quick Selection{TC}PluginUIClass", which the stroke test compares
// literally, so changing either string changes that expectation too.
class Quick : public SmartTool {
public:
    explicit Quick(TestSupport::Session& s) : SmartTool(nullptr)
    {
        setName(5, "PluginUIClass", "Quick Selection");
        setIconName(5, "tools/smart_brush");
        toolId = 5;
        setDataProv(&s.du);
    }
};

// Sends a flat picture through a real PNG on disk, so the session's pixels come from the same
// decode a loaded photo gets. The temporary directory goes away on return, so the file has to be
// decoded into the plane before that. A failed save, conversion or session setup gives null, which
// Scene passes on to its tests.
std::unique_ptr<TestSupport::Session> sessionFromPng(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(120, 160, 90));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.png"));
    if (!image.save(file))
        return nullptr;
    Tavno::DataStorage::PixelPlane plane;
    if (!Tavno::DataStorage::QImage2DataStorage(plane, QImage(file), false, false))
        return nullptr;
    auto s = std::make_unique<TestSupport::Session>(plane);
    if (!s->made || !s->du.makeSrcLab(nullptr))
        return nullptr;
    return s;
}

// Gives the active selection as one flat array. No active selection (id 0) and a selection without
// a raster both read as width times height zeros, so a missing selection shows up as a pixel
// mismatch instead of a null dereference.
Flat selectionOf(const TestSupport::Session& s)
{
    const Doc::DocumentData& doc = *s.ws.GetDocument();
    const unsigned id = s.ws.ActiveSelection();
    const Doc::shared_ptr<Doc::Selection> sel = id ? doc.GetSelection(id, false) : Doc::shared_ptr<Doc::Selection>();
    if (!sel || !sel->Raster())
        return Flat(std::size_t(doc.GetSize().width) * doc.GetSize().height, 0);
    return SmartTest::flatOf(*sel->Raster());
}

bool waitFor(const std::function<bool()>& done)
{
    return TestSupport::waitUntil(done);
}

// Holds a session, an image, a window and the tool bound to it. Members die in reverse order, the
// tool first and the session last, and the destructor body runs before that, so the tool is
// unbound while window and tool both still exist. Without a session the constructor stops early
// and leaves window, master and tool null; tests must assert the session before using them.
struct Scene {
    static constexpr int kW = 400, kH = 300;
    std::unique_ptr<TestSupport::Session> session = sessionFromPng(kW, kH);
    std::unique_ptr<Tavno::DataStorage::DataPyramid> image = Solid(kW, kH, {120, 160, 90, 255});
    std::unique_ptr<DV::ImageWindow> window;
    Tavno::GPU::FastViewport* master = nullptr;
    std::unique_ptr<Quick> tool;

    Scene()
    {
        if (!session)
            return;
        tool = std::make_unique<Quick>(*session);
        window = ShowToolWindow(image.get(), tool.get(), PointT<double>(200, 150));
        master = window->MasterViewport();
    }
    ~Scene()
    {
        UnbindToolWindow(window.get());
    }
    // Maps a viewport position with the window's own transform, so expected strokes need no
    // assumption about zoom or scroll.
    PointT<double> at(QPoint p) const { return window->Viewport2Image(PointT<double>(p.x(), p.y())); }
};

} // namespace

using SmartToolWindow = WindowFixture;

TEST_F(SmartToolWindow, DraggedStrokeBecomesOneStepSelectingThePensPath)
{
    Scene sc;
    ASSERT_TRUE(sc.session);
    sc.tool->setLambda(0);
    sc.tool->setPenSize(9);
    // Taken before the press, so the later comparison counts just the steps this stroke adds.
    const auto steps = sc.session->historyTexts().size();
    Press(sc.master, QPoint(100, 100));
    Mouse(sc.master, QEvent::MouseMove, QPoint(160, 120), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    Release(sc.master, QPoint(160, 120));
    // The stroke is worked off on a job thread, so both signs are awaited: the stroke closed and
    // its history step present. Reading the selection earlier could catch it half done.
    ASSERT_TRUE(waitFor([&] { return !sc.tool->StrokeOpen() && sc.session->historyTexts().size() == steps + 1; }));
    EXPECT_EQ(sc.session->historyTexts().back(), "Quick Selection{TC}PluginUIClass");
    const std::vector<PointT<double>> path = {sc.at(QPoint(100, 100)), sc.at(QPoint(160, 120))};
    // The radius 4.5 is half the pen size of 9 set above.
    const Flat expected = SmartTest::brushFlat(Flat(std::size_t(Scene::kW) * Scene::kH, 0), Scene::kW, Scene::kH,
                                               path, 4.5f, false);
    EXPECT_EQ(selectionOf(*sc.session), expected);
    // A fresh tool starts in Replace, as the popup test shows; after this first stroke the mode
    // has become Add.
    EXPECT_EQ(sc.tool->Mode(), SmartTool::Add);
}

TEST_F(SmartToolWindow, PopupHoldsModesAndToleranceEscapeRestoresThemAndReturnKeepsThem)
{
    Scene sc;
    ASSERT_TRUE(sc.session);
    PointerAt(sc.master, QPoint(120, 120));
    Press(sc.master, QPoint(120, 120), Qt::RightButton);
    Release(sc.master, QPoint(120, 120), Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sc.tool->ContextUI() && sc.tool->ContextUI()->isVisible(); },
                                TestSupport::kLongWaitMs));
    QWidget* popup = sc.tool->ContextUI();
    ASSERT_NE(sc.tool->ContextToleranceParam(), nullptr);
    EXPECT_EQ(sc.tool->ContextToleranceParam()->intValue(), 25);
    EXPECT_TRUE(sc.tool->ContextModeButton(SmartTool::Replace)->isChecked());
    EXPECT_EQ(sc.tool->ContextModeButton(SmartTool::Add)->parentWidget(), popup);
    // Set on the tool and not in the popup, so the check for 60 below proves that the open popup
    // follows the tool's value.
    sc.tool->setLambda(60);
    sc.tool->ContextModeButton(SmartTool::Subtract)->click();
    EXPECT_EQ(sc.tool->Mode(), SmartTool::Subtract);
    EXPECT_EQ(sc.tool->ContextToleranceParam()->intValue(), 60);
    // Escape has to undo two edits made while the popup was open: the tolerance goes from 60 back
    // to 25 and the mode from Subtract back to Replace, with the mode button following.
    Key(popup, QEvent::KeyPress, Qt::Key_Escape);
    TestSupport::drainPostedEvents();
    EXPECT_EQ(sc.tool->Lambda(), 25);
    EXPECT_EQ(sc.tool->Mode(), SmartTool::Replace);
    EXPECT_TRUE(sc.tool->ContextModeButton(SmartTool::Replace)->isChecked());
    EXPECT_FALSE(popup->isVisible());
    // Opened again and confirmed with Return, the changes stay.
    Press(sc.master, QPoint(120, 120), Qt::RightButton);
    Release(sc.master, QPoint(120, 120), Qt::RightButton);
    // The pointer from the first opening is used again, so this also relies on the tool showing
    // the same popup widget each time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, TestSupport::kLongWaitMs));
    // Escape put back 25 and Replace, so both edits are made again before Return is tried.
    sc.tool->setLambda(60);
    sc.tool->ContextModeButton(SmartTool::Subtract)->click();
    Key(popup, QEvent::KeyPress, Qt::Key_Return);
    TestSupport::drainPostedEvents();
    EXPECT_EQ(sc.tool->Lambda(), 60);
    EXPECT_EQ(sc.tool->Mode(), SmartTool::Subtract);
    EXPECT_FALSE(popup->isVisible());
}

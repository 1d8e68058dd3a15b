// Pen-tablet input through a real image window to the keep pencil: each tablet event is
// delivered as the platform delivers it, followed by the mouse event made of it. The pencil
// uses no pen data, so a tablet stroke paints what the same mouse stroke paints, whatever
// pressure, tilt or pointer the driver reports, and is one history step; a stroke whose
// release a modal window took ends where it was drawn last.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "MaskingSession.h"
#include "PostedStrokes.h"

#include "core/qimage/QImageBridge.h"
#include "tools/StrokeTool.h"

#include <QDialog>
#include <QImage>
#include <QTabletEvent>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace WindowTest;
namespace DS = Tavno::DataStorage;

namespace {

// The keep pencil, tool id 3, bound to a session's data. PostedStrokes adds WaitForPostedNodes,
// which the tests call before they read what a stroke left behind.
class WindowPencil : public ToolTest::PostedStrokes<Tavno::StrokeTool> {
public:
    explicit WindowPencil(TestSupport::Session& s) : PostedStrokes(nullptr)
    {
        setName(3, "PluginUIClass", "Keep Area Pencil");
        setIconName(3, ":/png/Resources/blue_pen");
        toolId = 3;
        setDataProv(&s.du);
    }
};

// What the driver reports for a pen; the defaults are full pressure, no tilt and the tip. The
// offset moves the tablet position alone by a fraction of a pixel, while the mouse event that
// follows keeps the whole-pixel point.
struct Pen {
    double pressure = 1.0;
    int xTilt = 0, yTilt = 0;
    QTabletEvent::PointerType pointer = QTabletEvent::Pen;
    QPointF offset{0.0, 0.0};
};

// Owns what one stroke needs. The session is declared first and so outlives the window and the
// tool, and the destructor body unbinds the tool before any member goes. If the picture can't be
// converted, the session and everything after it stay null, so tests assert the session first.
struct Scene {
    static constexpr int kW = 300, kH = 200;
    std::unique_ptr<TestSupport::Session> session;
    std::unique_ptr<DS::DataPyramid> image = Solid(kW, kH, {120, 160, 90, 255});
    std::unique_ptr<DV::ImageWindow> window;
    Tavno::GPU::FastViewport* master = nullptr;
    std::unique_ptr<WindowPencil> tool;

    Scene()
    {
        QImage picture(kW, kH, QImage::Format_RGB32);
        picture.fill(qRgb(120, 160, 90));
        DS::PixelPlane plane;
        if (!DS::QImage2DataStorage(plane, picture, false, false))
            return;
        session = std::make_unique<TestSupport::Session>(plane);
        tool = std::make_unique<WindowPencil>(*session);
        tool->setPenSize(9);
        window = ShowToolWindow(image.get(), tool.get(), PointT<double>(kW / 2.0, kH / 2.0));
        master = window->MasterViewport();
    }
    ~Scene()
    {
        UnbindToolWindow(window.get());
    }
    std::vector<std::uint8_t> strokes() const
    {
        return TestSupport::bytesOf(*session->du.strokesPyramid.channelReadOnly(DS::Indexed));
    }
    void tablet(QEvent::Type type, QPoint p, const Pen& pen, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The position is in viewport coordinates, and the same offset is added to the global one,
        // so the two describe one spot.
        const QPointF local = QPointF(p) + pen.offset;
        QTabletEvent t(type, local, QPointF(master->mapToGlobal(p)) + pen.offset, QTabletEvent::Stylus, pen.pointer,
                       pen.pressure, pen.xTilt, pen.yTilt, 0.0, 0.0, 0, Qt::NoModifier, 1, button, buttons);
        // A Qt event starts out accepted; clearing the flag leaves it to the receiving widget to
        // accept the tablet event.
        t.setAccepted(false);
        Deliver(master, &t);
    }
    // A stroke through the points, by the pen (each mouse event after its tablet event) or
    // by the mouse alone.
    void stroke(const std::vector<QPoint>& points, const Pen* pen)
    {
        // The path needs at least one point. Press uses the first and release repeats the last, so
        // the release brings no new position.
        if (pen)
            tablet(QEvent::TabletPress, points.front(), *pen, Qt::LeftButton, Qt::LeftButton);
        Press(master, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (pen)
                tablet(QEvent::TabletMove, points[i], *pen, Qt::NoButton, Qt::LeftButton);
            Mouse(master, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
        }
        if (pen)
            tablet(QEvent::TabletRelease, points.back(), *pen, Qt::LeftButton, Qt::NoButton);
        Release(master, points.back());
        // Posted nodes may still be waiting when the release returns; without this wait the
        // strokes and the history could be read too early.
        tool->WaitForPostedNodes();
    }
    // One sample through the window system: the pen's tablet event, when there is a pen, then
    // the mouse event, each delivered before the call returns as a driver's would be.
    void platform(QPoint p, Qt::MouseButtons buttons, QEvent::Type mouseType, const Pen* pen)
    {
        using Sync = QWindowSystemInterface::SynchronousDelivery;
        QWindow* handle = window->windowHandle();
        const QPointF global(master->mapToGlobal(p));
        // The event goes to the top-level window, so the position is taken from the viewport
        // through global coordinates into that window's own. Passing the viewport position
        // directly would be off by the viewport's place in the window.
        const QPointF local(window->mapFromGlobal(master->mapToGlobal(p)));
        if (pen) {
            QWindowSystemInterface::handleTabletEvent(handle, local, global, int(QTabletEvent::Stylus),
                                                      int(pen->pointer), buttons, pen->pressure, pen->xTilt,
                                                      pen->yTilt, 0.0, 0.0, 0, 1, Qt::NoModifier);
            // The tablet event may just be queued, while the mouse event below is delivered
            // synchronously. Without the flush the mouse event could overtake the tablet event it
            // belongs to.
            QWindowSystemInterface::flushWindowSystemEvents();
        }
        // The buttons argument is the state after the event: empty for a release and for hovering.
        // Each call names the left button as the one concerned, and the event type tells press,
        // move and release apart.
        QWindowSystemInterface::handleMouseEvent<Sync>(handle, local, global, buttons, Qt::LeftButton, mouseType);
    }
};

// The stroke channel after the same path drawn with the mouse; empty without a session.
std::vector<std::uint8_t> strokesOfMouse(const std::vector<QPoint>& path)
{
    // Drawing the reference through the same platform route gives it the same coordinate
    // conversion as the strokes it is compared with. The scene ends with this call, so its window
    // is gone before the caller opens its own.
    Scene sc;
    if (!sc.session)
        return {};
    sc.platform(path.front(), Qt::LeftButton, QEvent::MouseButtonPress, nullptr);
    for (std::size_t i = 1; i < path.size(); ++i)
        sc.platform(path[i], Qt::LeftButton, QEvent::MouseMove, nullptr);
    sc.platform(path.back(), Qt::NoButton, QEvent::MouseButtonRelease, nullptr);
    sc.tool->WaitForPostedNodes();
    return sc.strokes();
}

} // namespace

using TabletWindow = WindowFixture;

TEST_F(TabletWindow, PenStrokesPaintWhatTheMouseStrokePaintsAsOneStepWhateverTheDriverReports)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Pressures run from zero over values outside 0 to 1 to NaN and both infinities, and are
    // combined with extreme tilts and other pointer types. The offsets stay below half a pixel, so
    // the tablet position still rounds to the point of its mouse event.
    const std::vector<Pen> pens = {
        {1.0, 0, 0, QTabletEvent::Pen, {}},
        {0.0, 0, 0, QTabletEvent::Pen, {}},
        {1.0000001, 60, -60, QTabletEvent::Pen, {}},
        {-0.5, 90, 127, QTabletEvent::Eraser, {}},
        {nan, -128, 0, QTabletEvent::Cursor, {0.49, 0.49}},
        {inf, 0, 0, QTabletEvent::UnknownPointer, {-0.49, 0.3}},
        {-inf, 0, 0, QTabletEvent::Pen, {0.25, -0.25}},
    };
    const std::vector<QPoint> path = {{100, 100}, {140, 110}, {180, 160}, {230, 120}};
    std::vector<std::uint8_t> byMouse;
    {
        // This block closes the mouse scene before the first pen scene opens, so two tool windows
        // never compete for events here.
        Scene sc;
        ASSERT_TRUE(sc.session);
        sc.stroke(path, nullptr);
        byMouse = sc.strokes();
    }
    for (std::size_t i = 0; i < pens.size(); ++i) {
        // A fresh scene for each pen keeps one pen's pixels from hiding what another fails to
        // paint.
        Scene sc;
        ASSERT_TRUE(sc.session);
        const auto steps = sc.session->historyTexts().size();
        const std::vector<std::uint8_t> before = sc.strokes();
        sc.stroke(path, &pens[i]);
        EXPECT_EQ(sc.strokes(), byMouse) << "pen " << i;
        // Each sample arrives twice, as a tablet and as a mouse event, yet the pair must count as
        // one stroke and leave one step.
        EXPECT_EQ(sc.session->historyTexts().size(), steps + 1) << "pen " << i;
        // Undo must remove the whole stroke and redo bring it back, which shows that the one step
        // holds all of its pixels.
        sc.session->ws.Undo();
        EXPECT_EQ(sc.strokes(), before) << "pen " << i;
        sc.session->ws.Redo();
        EXPECT_EQ(sc.strokes(), byMouse) << "pen " << i;
    }
}


// Presses and drags with the button held, then lets a modal dialog take the release. Once the
// dialog is gone, moves without a button arrive, and the tool must have ended the stroke at its
// last drawn point instead of following the pointer.
TEST_F(TabletWindow, AStrokeWhoseReleaseAModalWindowTookEndsWhereItWasDrawnLastAsOneStep)
{
    struct Case {
        const char* name;
        bool withPen;
        Pen pen;
        bool leavesProximity;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"mouse", false, {}, false},
        {"pen", true, {0.6, 20, -35, QTabletEvent::Pen, {}}, false},
        {"eraser end without pressure", true, {nan, 0, 0, QTabletEvent::Eraser, {}}, false},
        {"pen leaving proximity under the window", true, {1.0, 0, 0, QTabletEvent::Pen, {}}, true},
    };
    const std::vector<QPoint> path = {{100, 100}, {140, 110}, {180, 160}, {230, 120}};
    const std::vector<QPoint> hover = {{240, 60}, {80, 180}, {60, 40}};
    const std::vector<std::uint8_t> byMouse = strokesOfMouse(path);
    // An empty result means the reference scene had no session, and the comparisons below would
    // then have nothing valid to match.
    ASSERT_FALSE(byMouse.empty());
    for (const Case& c : cases) {
        Scene sc;
        ASSERT_TRUE(sc.session);
        const Pen* pen = c.withPen ? &c.pen : nullptr;
        const auto steps = sc.session->historyTexts().size();
        // A first move without a button puts the pointer at the starting point before the press.
        sc.platform(path.front(), Qt::NoButton, QEvent::MouseMove, pen);
        sc.platform(path.front(), Qt::LeftButton, QEvent::MouseButtonPress, pen);
        for (std::size_t i = 1; i < path.size(); ++i)
            sc.platform(path[i], Qt::LeftButton, QEvent::MouseMove, pen);
        {
            // While this modal child is open, the scene's window is blocked for input. The
            // enclosing block destroys the dialog before the hover moves, which therefore reach
            // the viewport again.
            QDialog dialog(sc.window.get());
            dialog.setModal(true);
            dialog.resize(120, 80);
            dialog.show();
            // The release must come after the dialog is really on screen; sent sooner, it could
            // still reach the viewport and the case would test an ordinary stroke.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestSupport::kLongWaitMs)) << c.name;
            sc.platform(path.back(), Qt::NoButton, QEvent::MouseButtonRelease, pen);
            // The device, pointer type and id 1 repeat those of the tablet events, so the pen that
            // leaves is the one that was drawing. It comes back with the same values after the
            // dialog has closed.
            if (c.leavesProximity)
                QWindowSystemInterface::handleTabletLeaveProximityEvent(int(QTabletEvent::Stylus),
                                                                        int(c.pen.pointer), 1);
            QWindowSystemInterface::flushWindowSystemEvents();
        }
        TestSupport::drainPostedEvents();
        if (c.leavesProximity)
            QWindowSystemInterface::handleTabletEnterProximityEvent(int(QTabletEvent::Stylus), int(c.pen.pointer), 1);
        QWindowSystemInterface::flushWindowSystemEvents();
        // Confirms that Qt itself regards the button as up, so the hover moves that follow are
        // hovering and not a continued drag.
        ASSERT_EQ(QApplication::mouseButtons(), Qt::NoButton) << c.name;
        for (QPoint p : hover)
            sc.platform(p, Qt::NoButton, QEvent::MouseMove, pen);
        sc.tool->WaitForPostedNodes();
        EXPECT_FALSE(sc.tool->Drawing()) << c.name;
        EXPECT_FALSE(sc.tool->StrokeOpen()) << c.name;
        EXPECT_FALSE(sc.session->ws.InTransaction()) << c.name;
        // The reference had its release delivered at the last path point, so equality shows that
        // the lost release costs no pixels and that the hover points, which lie away from the
        // path, add none.
        EXPECT_EQ(sc.strokes(), byMouse) << c.name << ": the hover after the lost release painted";
        EXPECT_EQ(sc.session->historyTexts().size(), steps + 1) << c.name;
    }
}

// Takes the pen out of proximity at the end of a stroke, with or without a release first, then
// brings it back somewhere else. The stroke has to be finished by the time the pen is gone, and
// nothing on its return may paint or add a step.
TEST_F(TabletWindow, APenLiftedOutOfReachWithItsTipDownEndsTheStrokeWhereItWasDrawnLast)
{
    // Only the pen's tablet events, as the driver gives them; Qt makes the mouse events.
    struct Sample {
        QPoint at;
        Qt::MouseButtons buttons;
    };
    struct Case {
        const char* name;
        // True sends a sample without buttons before the pen leaves. False lets the pen leave with
        // its tip still reported down, so leaving proximity is the one sign that the stroke is
        // over.
        bool releaseBeforeLeaving;
        std::vector<Sample> back; // where the pen comes back
    };
    // The third case returns with the tip already down and moves before lifting. It is held to the
    // same pixels and the same single step, so this contact may neither carry on the old stroke
    // nor start a new one.
    const std::vector<Case> cases = {
        {"lifted as drivers tell it", true, {{{240, 60}, Qt::NoButton}, {{60, 180}, Qt::NoButton}}},
        {"back hovering elsewhere", false, {{{240, 60}, Qt::NoButton}, {{60, 180}, Qt::NoButton}}},
        {"back touching elsewhere",
         false,
         {{{240, 60}, Qt::LeftButton}, {{200, 180}, Qt::LeftButton}, {{200, 180}, Qt::NoButton}}},
    };
    const std::vector<QPoint> path = {{100, 100}, {140, 110}, {180, 160}};
    const std::vector<std::uint8_t> byMouse = strokesOfMouse(path);
    ASSERT_FALSE(byMouse.empty());
    const int stylus = int(QTabletEvent::Stylus), pen = int(QTabletEvent::Pen);
    for (const Case& c : cases) {
        Scene sc;
        ASSERT_TRUE(sc.session);
        QWindow* handle = sc.window->windowHandle();
        // Sends one pen sample to the window and flushes it, so Qt has handled it, including the
        // mouse event it makes, before the next one. The press is not sent as such: it follows
        // from the buttons changing from none to left between two samples.
        auto sample = [&](QPoint p, Qt::MouseButtons buttons) {
            const QPointF global(sc.master->mapToGlobal(p));
            QWindowSystemInterface::handleTabletEvent(handle, QPointF(sc.window->mapFromGlobal(global.toPoint())),
                                                      global, stylus, pen, buttons, 0.8, 0, 0, 0.0, 0.0, 0, 1,
                                                      Qt::NoModifier);
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        const auto steps = sc.session->historyTexts().size();
        // Hovering first sets the button state to none, so the first sample of the path below
        // counts as a press.
        sample(path.front(), Qt::NoButton);
        for (QPoint p : path)
            sample(p, Qt::LeftButton);
        if (c.releaseBeforeLeaving)
            sample(path.back(), Qt::NoButton);
        QWindowSystemInterface::handleTabletLeaveProximityEvent(stylus, pen, 1);
        QWindowSystemInterface::flushWindowSystemEvents();
        sc.tool->WaitForPostedNodes();
        // Checked before the pen returns, so the stroke must have ended by the pen's leaving and
        // not by some later event.
        EXPECT_FALSE(sc.tool->Drawing()) << c.name << ": the stroke waits for a pen that is gone";
        EXPECT_FALSE(sc.session->ws.InTransaction()) << c.name;
        // Not flushed on its own: the first returning sample flushes the queue, and the order
        // there puts the entry before it.
        QWindowSystemInterface::handleTabletEnterProximityEvent(stylus, pen, 1);
        for (const Sample& s : c.back)
            sample(s.at, s.buttons);
        sc.tool->WaitForPostedNodes();
        EXPECT_FALSE(sc.tool->Drawing()) << c.name;
        EXPECT_FALSE(sc.tool->StrokeOpen()) << c.name;
        EXPECT_FALSE(sc.session->ws.InTransaction()) << c.name;
        EXPECT_EQ(sc.strokes(), byMouse) << c.name << ": painted where the pen came back";
        // One step in all, counted after the return, also rules out a second stroke that changed
        // no pixels but was still recorded.
        EXPECT_EQ(sc.session->historyTexts().size(), steps + 1) << c.name;
    }
}

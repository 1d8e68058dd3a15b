// The thread tool in a real image window on the X display, with spontaneous input events: the
// pen cursor's shapes at zoom 1, the travel a move needs before it posts, the Shift constraint,
// the Shift joint to the previous stroke, and the size popup. Expected positions are the
// window's own mapping of the event points; sizes and thresholds are the pen rules' values.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "tools/ThreadTool.h"
#include "widgets/PowerParam.h"
#include "view/gpu/DecoShape.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::GPU::FastViewport;

namespace {

// Records what it posts; the job thread never runs.
class PostingTool : public Tavno::ThreadTool {
public:
    PostingTool() : ThreadTool(nullptr) {}
    ~PostingTool() override { StopJobContext(); }
    void DrawOne(const NodeInfo&) override {}
    void DrawPair(const NodeInfo&, const NodeInfo&) override {}
    std::vector<NodeInfo> posted;

protected:
    // The base is not called, so a post is complete when the input event has been handled and the
    // tests can count records without waiting.
    void DoFillJobData(const void* data) override { posted.push_back(*static_cast<const NodeInfo*>(data)); }
    void SignalFromWorkThread(int, const void*) override {}
};

// Members are destroyed in reverse order: the tool first, then the window, then the image. The
// destructor body therefore unbinds the window while the tool is still alive.
struct Painting {
    std::unique_ptr<DataPyramid> image = Solid(800, 600, {90, 90, 90, 255});
    std::unique_ptr<DV::ImageWindow> window;
    FastViewport* master = nullptr;
    PostingTool tool;

    Painting()
    {
        window = ShowToolWindow(image.get(), &tool, PointT<double>(400, 300));
        master = window->MasterViewport();
    }
    ~Painting()
    {
        UnbindToolWindow(window.get());
    }
    PointT<double> at(QPoint p) const { return window->Viewport2Image(PointT<double>(p.x(), p.y())); }
    void MoveHeld(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // A move has no button that caused it, so the held left button goes in the button state
        // only.
        Mouse(master, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
    }
};

double pieDiameter(const Tavno::GPU::Decoration& d, int id)
{
    const Tavno::GPU::cDecoShape* s = d.FindShape(Tavno::GPU::cDecoShape::kPie, id);
    // A missing shape gives -1, which fails the size comparison instead of reading through a null
    // pointer.
    return s ? s->LocalBounds().width() : -1.0;
}

} // namespace

using ThreadToolWindow = WindowFixture;

TEST_F(ThreadToolWindow, CursorAtZoomOneShowsCrosshairCircleOrBothBySizeAndTheHardCoreForBrushes)
{
    Painting p;
    // At zoom 1 an image pixel is a viewport pixel, so the diameters below can be compared with
    // pen sizes directly.
    ASSERT_DOUBLE_EQ(p.master->ImageZoom(), 1.0);
    struct Case {
        int size;
        bool cross;
        bool outer;
    };
    // Shape 1 is the crosshair, 3 the outer circle and 2 the hard core. The sizes sample each
    // combination but do not pin the exact switching points.
    for (const Case c : {Case{5, true, false}, Case{20, false, true}, Case{40, true, true}}) {
        p.tool.setPenSize(c.size);
        EXPECT_EQ(p.tool.Cursor().IsVisible(1), c.cross) << c.size;
        EXPECT_EQ(p.tool.Cursor().IsVisible(3), c.outer) << c.size;
        EXPECT_FALSE(p.tool.Cursor().IsVisible(2)) << c.size;
        if (c.outer)
            EXPECT_NEAR(pieDiameter(p.tool.Cursor(), 3), c.size, 1.5) << c.size;
    }
    p.tool.setBrush(true);
    p.tool.setPenHard(50);
    p.tool.setPenSize(40);
    EXPECT_TRUE(p.tool.Cursor().IsVisible(2));
    // Hardness 50 of size 40 gives a core 20 wide. The crosshair, shown for the plain pen at this
    // same size, is gone for a brush.
    EXPECT_NEAR(pieDiameter(p.tool.Cursor(), 2), 20.0, 1.5);
    EXPECT_FALSE(p.tool.Cursor().IsVisible(1));
}

TEST_F(ThreadToolWindow, MovesPostOnlyBeyondFiveViewportPixelsFromTheLastAcceptedSample)
{
    Painting p;
    Press(p.master, QPoint(100, 100));
    ASSERT_EQ(p.tool.posted.size(), 1u);
    EXPECT_EQ(p.tool.posted[0].kind, 1);
    // Both moves lie exactly 5 pixels from the press, the second as a 3-4-5 triangle, so neither
    // is beyond the limit.
    p.MoveHeld(QPoint(105, 100));
    p.MoveHeld(QPoint(103, 104));
    EXPECT_EQ(p.tool.posted.size(), 1u);
    // Offset 4,4 is about 5.66 pixels from the press and posts, though it is 1 pixel from the
    // previous move: refused moves do not shift the reference point.
    p.MoveHeld(QPoint(104, 104));
    ASSERT_EQ(p.tool.posted.size(), 2u);
    EXPECT_EQ(p.tool.posted[1].kind, 2);
    // Now measured from the accepted sample at 104,104, a distance of 6.
    p.MoveHeld(QPoint(110, 104));
    ASSERT_EQ(p.tool.posted.size(), 3u);
    const PointT<double> q = p.at(QPoint(110, 104));
    EXPECT_DOUBLE_EQ(p.tool.posted[2].pos.x, q.x);
    EXPECT_DOUBLE_EQ(p.tool.posted[2].pos.y, q.y);
    // The release is at distance 0 from the last sample and still posts, so the travel limit does
    // not hold back the end of a stroke.
    Release(p.master, QPoint(110, 104));
    ASSERT_EQ(p.tool.posted.size(), 4u);
    EXPECT_EQ(p.tool.posted[3].kind, 3);
}

TEST_F(ThreadToolWindow, ShiftKeepsAMostlyHorizontalStrokeOnThePressRowEndIncluded)
{
    Painting p;
    const PointT<double> anchor = p.at(QPoint(100, 100));
    Press(p.master, QPoint(100, 100), Qt::LeftButton, Qt::ShiftModifier);
    // The offsets from the press are 20 by 6, 40 by 18 and, at the release, 50 by 25: horizontal
    // is the larger each time, so y stays on the press row.
    p.MoveHeld(QPoint(120, 106), Qt::ShiftModifier);
    p.MoveHeld(QPoint(140, 118), Qt::ShiftModifier);
    Release(p.master, QPoint(150, 125), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(p.tool.posted.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(p.tool.posted[i].pos.y, anchor.y) << i;
    // Only y is held; x still follows the pointer to the release point.
    EXPECT_DOUBLE_EQ(p.tool.posted[3].pos.x, p.at(QPoint(150, 125)).x);
}

TEST_F(ThreadToolWindow, ShiftPressJoinsTheLastEndToThePressPoint)
{
    Painting p;
    Press(p.master, QPoint(60, 60));
    Release(p.master, QPoint(80, 70));
    const PointT<double> end = p.at(QPoint(80, 70));
    // Drops the first stroke's records, so the indices below count from the Shift press.
    p.tool.posted.clear();
    Press(p.master, QPoint(150, 120), Qt::LeftButton, Qt::ShiftModifier);
    // One Shift press posts two records: a press at the old end, then a continue at the pointer.
    // The joining line is thus part of the new stroke.
    ASSERT_EQ(p.tool.posted.size(), 2u);
    EXPECT_EQ(p.tool.posted[0].kind, 1);
    EXPECT_DOUBLE_EQ(p.tool.posted[0].pos.x, end.x);
    EXPECT_DOUBLE_EQ(p.tool.posted[0].pos.y, end.y);
    EXPECT_EQ(p.tool.posted[1].kind, 2);
    EXPECT_DOUBLE_EQ(p.tool.posted[1].pos.x, p.at(QPoint(150, 120)).x);
    Release(p.master, QPoint(150, 120), Qt::LeftButton, Qt::ShiftModifier);
}

TEST_F(ThreadToolWindow, RightPressOpensThePopupNotWithControlAndEscapeRestoresThePen)
{
    Painting p;
    p.tool.setPenSize(30);
    p.tool.setPenHard(40);
    PointerAt(p.master, QPoint(120, 120));
    Press(p.master, QPoint(120, 120), Qt::RightButton, Qt::ControlModifier);
    Release(p.master, QPoint(120, 120), Qt::RightButton, Qt::ControlModifier);
    // A popup would have been asked for in a posted call.
    TestSupport::drainPostedEvents();
    // The popup may not have been created yet or may exist hidden; either means it did not open.
    EXPECT_TRUE(p.tool.ContextUI() == nullptr || !p.tool.ContextUI()->isVisible());
    Press(p.master, QPoint(120, 120), Qt::RightButton);
    Release(p.master, QPoint(120, 120), Qt::RightButton);
    // The popup is opened from a posted call, so it need not be there when the release returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.tool.ContextUI() && p.tool.ContextUI()->isVisible(); },
                                TestSupport::kLongWaitMs));
    QWidget* popup = p.tool.ContextUI();
    EXPECT_EQ(p.tool.ContextSizeParam()->intValue(), 30);
    // Changes both values while the popup is up, so that Escape has something to take back: 77 and
    // 90 must return to 30 and 40.
    p.tool.setPenSize(77);
    p.tool.setPenHard(90);
    Key(popup, QEvent::KeyPress, Qt::Key_Escape);
    TestSupport::drainPostedEvents();
    EXPECT_EQ(p.tool.PenSize(), 30);
    EXPECT_EQ(p.tool.PenHard(), 40);
    // The widget is read after Escape, so closing must hide the popup, not delete it.
    EXPECT_FALSE(popup->isVisible());
}

// The hand bound as the window's tool: panning, a pan that comes back asks for nothing, zooming
// clicks with Control and Alt around the clicked point, the limits of the ladder with their
// cursor, Escape, and the cursors it shows.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "core/qimage/ResourceCursor.h"
#include "view/window/MoveTool.h"

#include <QSignalSpy>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::GPU::FastViewport;

namespace {

// Drives the hand tool with synthetic mouse, key and wheel events and reads the outcome back from
// the window's pivot, zoom and cursor. Panned builds the common setup: a 3000x3000 image connected
// to the master viewport of a shown window, the hand bound as the window's tool and the pointer
// entered. Most tests then choose a pivot and zoom, send events to the master viewport and
// compare. Image and tool are handed over as raw pointers, so the order of the members and the
// unbinding in the destructor matter.
struct Panned {
    std::unique_ptr<DataPyramid> image = Solid(3000, 3000, {60, 60, 60, 255});
    std::unique_ptr<DV::ImageWindow> window;
    FastViewport* master = nullptr;
    DV::MoveTool hand;

    // The image is connected before the hand gets its first event, since a press over a view
    // without an image starts no pan.
    Panned()
    {
        window = ShowWindow(420, 340);
        master = window->MasterViewport();
        master->Connect(image.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
        QCoreApplication::processEvents();
        window->SetTool(&hand);
        Enter(master, QPoint(100, 100));
    }
    // Members are destroyed in reverse order, the hand first, so the tool is unbound here while it
    // still exists. The image is declared first and therefore outlives the window that shows it.
    ~Panned() { window->SetTool(nullptr); }
};

// Compares shape and hot spot first and then the pixels as images, so two cursors made separately
// from the same drawing count as equal.
bool SameCursor(const QCursor& a, const QCursor& b)
{
    return a.shape() == b.shape() && a.hotSpot() == b.hotSpot() && a.pixmap().toImage() == b.pixmap().toImage();
}

} // namespace

using MoveToolTest = WindowFixture;

// The image follows the pointer, so the pivot moves the opposite way, divided by the zoom: 30 / 2
// gives -15 in x and -10 / 2 gives +5 in y.
TEST_F(MoveToolTest, dragging_by_30_and_minus_10_pixels_at_scale_2_moves_the_pivot_by_minus_15_and_5)
{
    Panned p;
    p.window->SetImagePivotZoom(PointT<double>(1000, 1000), 2.0, false);
    const PointT<double> before = p.window->ImagePivot();
    Press(p.master, QPoint(100, 100));
    EXPECT_TRUE(p.hand.Dragging());
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorHandClosed()));
    Mouse(p.master, QEvent::MouseMove, QPoint(115, 95), Qt::NoButton, Qt::LeftButton);
    // The way is split into two moves and the release repeats the last point, so the pivot must
    // follow the total offset from the press and count no part of it twice.
    Mouse(p.master, QEvent::MouseMove, QPoint(130, 90), Qt::NoButton, Qt::LeftButton);
    Release(p.master, QPoint(130, 90));
    const PointT<double> after = p.window->ImagePivot();
    EXPECT_DOUBLE_EQ(after.x - before.x, -15.0);
    EXPECT_DOUBLE_EQ(after.y - before.y, 5.0);
    EXPECT_FALSE(p.hand.Dragging());
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorHandOpen()));
}

TEST_F(MoveToolTest, a_pan_that_returns_to_its_start_asks_for_no_update_and_a_real_pan_for_one)
{
    Panned p;
    p.window->SetImagePivotZoom(PointT<double>(1000, 1000), 1.0, false);
    // The rest comes before the spy is made, so that an update due to the setup is not counted.
    Rest();
    QSignalSpy updates(p.window.get(), &DV::ImageWindow::DefferedUpdate);
    Press(p.master, QPoint(100, 100));
    Mouse(p.master, QEvent::MouseMove, QPoint(140, 120), Qt::NoButton, Qt::LeftButton);
    // A release carries a position too: this one takes the pan from (140, 120) back to the press
    // point, which leaves a net offset of zero.
    Release(p.master, QPoint(100, 100));
    // The update comes deferred, so its absence can be judged only after a rest.
    Rest();
    EXPECT_EQ(updates.count(), 0);
    // This pan has no move event at all. The offset of (40, 20) arrives with the release alone and
    // must still count.
    Press(p.master, QPoint(100, 100));
    Release(p.master, QPoint(140, 120));
    EXPECT_TRUE(QTest::qWaitFor([&] { return updates.count() == 1; }, TestSupport::kLongWaitMs));
}

TEST_F(MoveToolTest, a_control_click_zooms_in_one_step_keeping_the_clicked_point_and_stops_at_16_with_the_none_cursor)
{
    Panned p;
    p.window->SetImagePivotZoom(PointT<double>(1000, 1000), 1.0, false);
    Key(p.master, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // The mode follows the key event, before any click: 1 zooms in, -1 zooms out and 0 is the
    // plain hand.
    EXPECT_EQ(p.hand.ZoomMode(), 1);
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorZoomIn()));
    const QPoint at(150, 90);
    // The image point under the click is taken before the zoom changes. Mapped back afterwards it
    // must land on the clicked pixel again, within half a pixel.
    const PointT<double> image = p.window->Viewport2Image(PointT<double>(at.x(), at.y()));
    Press(p.master, at, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(p.window->ImageZoom(), 1.0) << "the zoom comes at the release";
    Release(p.master, at, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(p.window->ImageZoom(), 1.25);
    const PointT<double> back = p.window->Image2Viewport(image);
    EXPECT_NEAR(back.x, at.x(), 0.5);
    EXPECT_NEAR(back.y, at.y(), 0.5);

    // Control is still held, so the hand is in its zoom mode while the window changes the zoom by
    // itself. At 16 no step inwards is left, and the cursor must show that without a further mouse
    // or key event.
    p.window->SetImageZoom(16.0, false);
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorZoomNone())) << "the zoom change refreshes the cursor";
    Press(p.master, at, Qt::LeftButton, Qt::ControlModifier);
    Release(p.master, at, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(p.window->ImageZoom(), 16.0);
    // Releasing either key leaves the zoom mode.
    Key(p.master, QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier);
    EXPECT_EQ(p.hand.ZoomMode(), 0);
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorHandOpen()));
    Key(p.master, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
}

TEST_F(MoveToolTest, an_alt_click_at_0_06_zooms_out_to_0_05_where_the_none_cursor_shows)
{
    Panned p;
    p.window->SetImagePivotZoom(PointT<double>(1500, 1500), 0.06, false);
    Key(p.master, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(p.hand.ZoomMode(), -1);
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorZoomOut()));
    Press(p.master, QPoint(100, 100), Qt::LeftButton, Qt::AltModifier);
    Release(p.master, QPoint(100, 100), Qt::LeftButton, Qt::AltModifier);
    // The comparison is exact: the step must land on the ladder's end value itself. Alt is still
    // held, so the cursor checked next already tells that no further step out exists.
    EXPECT_EQ(p.window->ImageZoom(), 0.05);
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorZoomNone()));
    Key(p.master, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
}

TEST_F(MoveToolTest, escape_stops_a_pan_where_it_is_and_the_wheel_during_a_pan_is_swallowed)
{
    Panned p;
    p.window->SetImagePivotZoom(PointT<double>(1000, 1000), 1.0, false);
    Press(p.master, QPoint(100, 100));
    Mouse(p.master, QEvent::MouseMove, QPoint(120, 100), Qt::NoButton, Qt::LeftButton);
    // At zoom 1 the 20 pixels to the right take the pivot from x = 1000 to 980. The wheel, Escape
    // and the later moves must all leave it there.
    const PointT<double> moved = p.window->ImagePivot();
    Wheel(p.master, QPoint(120, 100), QPoint(0, -120));
    EXPECT_EQ(p.window->ImagePivot(), moved);
    // Escape keeps the pivot reached so far instead of returning to the start of the drag. The
    // next move still has the left button down, yet must no longer pan.
    Key(p.master, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(p.hand.Dragging());
    Mouse(p.master, QEvent::MouseMove, QPoint(160, 100), Qt::NoButton, Qt::LeftButton);
    Release(p.master, QPoint(160, 100));
    EXPECT_EQ(p.window->ImagePivot(), moved);
    // The same wheel turn that was swallowed above now acts: a delta of -120 moves the pivot down
    // by 20 image pixels at zoom 1.
    Wheel(p.master, QPoint(120, 100), QPoint(0, -120));
    EXPECT_EQ(p.window->ImagePivot().y, moved.y + 20) << "without a pan the window scrolls";
}

TEST_F(MoveToolTest, a_pan_whose_release_went_elsewhere_ends_at_the_first_buttonless_move_and_the_hover_pans_nothing)
{
    Panned p;
    p.window->SetImagePivotZoom(PointT<double>(1000, 1000), 1.0, false);
    Rest();
    QSignalSpy updates(p.window.get(), &DV::ImageWindow::DefferedUpdate);
    Press(p.master, QPoint(100, 100));
    Mouse(p.master, QEvent::MouseMove, QPoint(130, 110), Qt::NoButton, Qt::LeftButton);
    // The pan of (30, 10) at zoom 1 has put the pivot at (970, 990), which the hovering must not
    // change.
    const PointT<double> panned = p.window->ImagePivot();
    // The release never comes (the window was minimised mid-drag); the pointer hovers.
    Mouse(p.master, QEvent::MouseMove, QPoint(200, 160), Qt::NoButton, Qt::NoButton);
    Mouse(p.master, QEvent::MouseMove, QPoint(60, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(p.window->ImagePivot(), panned);
    EXPECT_FALSE(p.hand.Dragging());
    EXPECT_TRUE(SameCursor(p.master->cursor(), p.hand.CursorHandOpen()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return updates.count() == 1; }, TestSupport::kLongWaitMs))
        << "the view the pan left is brought up to date as after a release";
    // The next drag starts from its own press.
    Press(p.master, QPoint(100, 100));
    // Ten pixels to the left add 10 to the pivot that the first pan left, so x goes from 970 to
    // 980, not on from the 1000 where the first pan began.
    Mouse(p.master, QEvent::MouseMove, QPoint(90, 100), Qt::NoButton, Qt::LeftButton);
    Release(p.master, QPoint(90, 100));
    EXPECT_DOUBLE_EQ(p.window->ImagePivot().x - panned.x, 10.0);
    EXPECT_DOUBLE_EQ(p.window->ImagePivot().y, panned.y);
}

TEST_F(MoveToolTest, without_an_image_or_with_another_button_a_press_starts_nothing)
{
    auto w = ShowWindow(300, 200);
    DV::MoveTool hand;
    w->SetTool(&hand);
    bool handled = false;
    // The handler is called directly so that its handled flag can be read: it must stay false,
    // which leaves the press to others. Here the button is right but the image is missing; below,
    // the image is there but the button is wrong.
    hand.OnMousePress(PointT<int>(10, 10), Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, handled, 0, nullptr);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(hand.Dragging());
    auto image = Solid(500, 500, {1, 2, 3, 255});
    w->MasterViewport()->Connect(image.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    hand.OnMousePress(PointT<int>(10, 10), Qt::RightButton, Qt::NoModifier, Qt::RightButton, handled, 0, nullptr);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(hand.Dragging());
    // The hand and the image were made after the window and are destroyed before it, so both are
    // detached by hand.
    w->SetTool(nullptr);
    w->MasterViewport()->Disconnect(image.get());
}

TEST(ToolCursors, the_five_cursors_are_the_projects_own_drawings_with_their_hot_spots_and_a_missing_one_is_the_arrow)
{
    DV::MoveTool hand;
    struct Expect {
        const QCursor* cursor;
        QPoint hotSpot;
    };
    // The hot spot is part of the drawing's meaning: the hands point with their centre (8, 8), the
    // magnifiers with (6, 6), the point about which the sign is drawn.
    for (const Expect& e : {Expect{&hand.CursorHandOpen(), {8, 8}}, Expect{&hand.CursorHandClosed(), {8, 8}},
                            Expect{&hand.CursorZoomNone(), {6, 6}}, Expect{&hand.CursorZoomIn(), {6, 6}},
                            Expect{&hand.CursorZoomOut(), {6, 6}}}) {
        EXPECT_EQ(e.cursor->shape(), Qt::BitmapCursor);
        EXPECT_EQ(e.cursor->pixmap().size(), QSize(16, 16));
        EXPECT_EQ(e.cursor->hotSpot(), e.hotSpot);
    }
    // The magnifiers differ only by their sign: plus, minus, nothing.
    const QImage in = hand.CursorZoomIn().pixmap().toImage(), out = hand.CursorZoomOut().pixmap().toImage(),
                 none = hand.CursorZoomNone().pixmap().toImage();
    // Pixel (6, 4) lies on the upright stroke that only the plus has, and (4, 6) on the level
    // stroke that the minus has and the empty glass lacks. A stroke is black (0), the glass white
    // (255).
    EXPECT_EQ(qGray(in.pixel(6, 4)), 0);
    EXPECT_EQ(qGray(out.pixel(6, 4)), 255);
    EXPECT_EQ(qGray(out.pixel(4, 6)), 0);
    EXPECT_EQ(qGray(none.pixel(4, 6)), 255);

    // The log must exist before the load, so that the message about the missing drawing is caught.
    ViewTest::MessageLog log;
    const QCursor missing = Tavno::DataStorage::LoadResourceCursor("NoSuchCursor.png", 1, 1);
    EXPECT_EQ(missing.shape(), Qt::ArrowCursor);
    EXPECT_TRUE(log.Mentions(QStringLiteral("NoSuchCursor.png")));
}

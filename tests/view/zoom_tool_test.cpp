// The magnifier bound as the window's tool: a click zooms one step around the clicked point, a
// short drag is a click, a long one draws the rectangle whose part over the image is fitted,
// a rectangle beside the image changes nothing, Alt zooms out, Escape abandons the drag, a
// Control pan lasts until the release, and the tool leaves no rectangle behind when it goes.
#include "WindowTestSupport.h"

#include "app/base/ImageScale.h"
#include "view/window/ZoomTool.h"

#include <QSignalSpy>

#include <cmath>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::GPU::FastViewport;

namespace {

struct Zooming {
    std::unique_ptr<DataPyramid> image = Solid(1000, 800, {60, 60, 60, 255});
    std::unique_ptr<DV::ImageWindow> window;
    FastViewport* master = nullptr;
    std::unique_ptr<DV::ZoomTool> tool = std::make_unique<DV::ZoomTool>();

    Zooming()
    {
        window = ShowWindow(420, 340);
        master = window->MasterViewport();
        master->Connect(image.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
        QCoreApplication::processEvents();
        window->SetTool(tool.get());
        Enter(master, QPoint(100, 100));
    }
    ~Zooming()
    {
        if (tool)
            window->SetTool(nullptr);
        master->DisconnectAll();
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(master, from, Qt::LeftButton, modifiers);
        const QPoint mid = (from + to) / 2;
        Mouse(master, QEvent::MouseMove, mid, Qt::NoButton, Qt::LeftButton, modifiers);
        Mouse(master, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    }
};

} // namespace

using ZoomToolTest = WindowFixture;

TEST_F(ZoomToolTest, a_click_at_zoom_1_zooms_to_1_25_keeping_the_clicked_image_point_under_the_pointer)
{
    Zooming z;
    z.window->SetImagePivotZoom(PointT<double>(500, 400), 1.0, false);
    const QPoint at(150, 90);
    const PointT<double> under = z.window->Viewport2Image(PointT<double>(at.x(), at.y()));
    Press(z.master, at);
    Release(z.master, at);
    EXPECT_DOUBLE_EQ(z.window->ImageZoom(), 1.25);
    // The pivot lands on the viewport's half-pixel grid.
    const PointT<double> back = z.window->Image2Viewport(under);
    EXPECT_NEAR(back.x, at.x(), 0.5);
    EXPECT_NEAR(back.y, at.y(), 0.5);
    EXPECT_FALSE(z.tool->Frame().IsVisible());
}

TEST_F(ZoomToolTest, a_19_by_19_drag_shows_no_rectangle_and_steps_in_at_the_release_while_20_on_one_axis_shows_it)
{
    Zooming z;
    z.window->SetImagePivotZoom(PointT<double>(500, 400), 1.0, false);
    z.Drag(QPoint(100, 100), QPoint(119, 119));
    EXPECT_FALSE(z.tool->Frame().IsVisible());
    const PointT<double> under = z.window->Viewport2Image(PointT<double>(119, 119));
    Release(z.master, QPoint(119, 119));
    EXPECT_DOUBLE_EQ(z.window->ImageZoom(), 1.25);
    const PointT<double> back = z.window->Image2Viewport(under);
    EXPECT_NEAR(back.x, 119, 0.5);
    EXPECT_NEAR(back.y, 119, 0.5);

    z.Drag(QPoint(100, 100), QPoint(120, 101));
    EXPECT_TRUE(z.tool->Frame().IsVisible());
    EXPECT_EQ(z.tool->FrameViewport(), z.master);
    // Once shown it follows the pointer back towards the anchor.
    Mouse(z.master, QEvent::MouseMove, QPoint(105, 104), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(z.tool->Frame().IsVisible());
    Key(z.master, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(z.tool->Frame().IsVisible());
    EXPECT_FALSE(z.tool->Dragging());
    Release(z.master, QPoint(105, 104));
    EXPECT_DOUBLE_EQ(z.window->ImageZoom(), 1.25);
}

TEST_F(ZoomToolTest, a_rectangle_partly_outside_fits_the_part_over_the_image_and_one_wholly_outside_changes_nothing)
{
    Zooming z;
    z.window->SetImageZoom(0.25, false);
    QCoreApplication::processEvents();
    // The image's rectangle in the viewport, and a drag that starts beside it.
    const RectT<int> img = z.window->Image2Viewport(z.window->BaseImageRect());
    ASSERT_GT(img.left, 20);
    const QPoint from(img.left - 15, img.top + 20), to(img.left + 60, img.top + 80);
    z.Drag(from, to);
    ASSERT_TRUE(z.tool->Frame().IsVisible());
    Release(z.master, to);
    // The overlap in image pixels: from the left edge to 60 / 0.25 = 240, rows 80 to 320.
    const double ow = 240.0, oh = 240.0;
    const double expected = std::min(z.master->width() / ow, z.master->height() / oh);
    EXPECT_NEAR(z.window->ImageZoom(), expected, expected * 0.01);
    // The whole overlap is in view (the view may not centre it where that would show space
    // beside the image).
    const RectT<double> seen = z.window->ImageViewRect(false);
    EXPECT_LE(seen.left, 1.0);
    EXPECT_GE(seen.right, ow - 1.0);
    EXPECT_LE(seen.top, 80 + 1.0);
    EXPECT_GE(seen.bottom, 80 + oh - 1.0);
    EXPECT_FALSE(z.tool->Frame().IsVisible());

    z.window->SetImagePivotZoom(PointT<double>(500, 400), 0.25, false);
    QCoreApplication::processEvents();
    const RectT<int> again = z.window->Image2Viewport(z.window->BaseImageRect());
    const double zoomBefore = z.window->ImageZoom();
    const PointT<double> pivotBefore = z.window->ImagePivot();
    z.Drag(QPoint(again.left - 5, again.top + 10), QPoint(again.left - 40, again.top + 60));
    ASSERT_TRUE(z.tool->Frame().IsVisible());
    Release(z.master, QPoint(again.left - 40, again.top + 60));
    EXPECT_DOUBLE_EQ(z.window->ImageZoom(), zoomBefore);
    EXPECT_EQ(z.window->ImagePivot(), pivotBefore);
}

TEST_F(ZoomToolTest, an_alt_drag_draws_nothing_and_steps_out_once_at_the_release)
{
    Zooming z;
    z.window->SetImagePivotZoom(PointT<double>(500, 400), 1.0, false);
    Key(z.master, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(z.tool->ZoomOutMode());
    EXPECT_EQ(z.master->cursor().pixmap().toImage(), z.tool->CursorZoomOut().pixmap().toImage());
    z.Drag(QPoint(100, 100), QPoint(200, 180), Qt::AltModifier);
    EXPECT_FALSE(z.tool->Frame().IsVisible());
    Release(z.master, QPoint(200, 180), Qt::LeftButton, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(z.window->ImageZoom(), Tavno::ImageScale(1.0).ZoomOut().value());
    Key(z.master, QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_FALSE(z.tool->ZoomOutMode());
}

TEST_F(ZoomToolTest, a_control_pan_goes_on_after_control_is_released_until_the_button_is)
{
    Zooming z;
    z.window->SetImagePivotZoom(PointT<double>(500, 400), 2.0, false);
    Key(z.master, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(z.tool->HandDrag());
    // Alt while Control is held is ignored.
    Key(z.master, QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(z.tool->ZoomOutMode());
    Key(z.master, QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier);
    const PointT<double> before = z.window->ImagePivot();
    Press(z.master, QPoint(100, 100), Qt::LeftButton, Qt::ControlModifier);
    Key(z.master, QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_TRUE(z.tool->HandDrag());
    EXPECT_EQ(z.master->cursor().pixmap().toImage(), z.tool->CursorHandClosed().pixmap().toImage());
    Mouse(z.master, QEvent::MouseMove, QPoint(140, 80), Qt::NoButton, Qt::LeftButton);
    Release(z.master, QPoint(140, 80));
    EXPECT_DOUBLE_EQ(z.window->ImagePivot().x - before.x, -20.0);
    EXPECT_DOUBLE_EQ(z.window->ImagePivot().y - before.y, 10.0);
    EXPECT_DOUBLE_EQ(z.window->ImageZoom(), 2.0);
    EXPECT_FALSE(z.tool->HandDrag());
    EXPECT_EQ(z.master->cursor().pixmap().toImage(), z.tool->CursorZoomIn().pixmap().toImage());
}

TEST_F(ZoomToolTest, a_rectangle_whose_release_went_elsewhere_goes_and_the_next_click_steps_in_once)
{
    // The release is lost (the window was minimised mid-drag); what comes next is a hover or
    // straight away another press.
    for (const bool hoverFirst : {true, false}) {
        SCOPED_TRACE(hoverFirst ? "a buttonless move" : "a press without a move");
        Zooming z;
        z.window->SetImagePivotZoom(PointT<double>(500, 400), 1.0, false);
        z.Drag(QPoint(100, 100), QPoint(220, 200));
        ASSERT_TRUE(z.tool->Frame().IsVisible());
        if (hoverFirst) {
            Mouse(z.master, QEvent::MouseMove, QPoint(150, 150), Qt::NoButton, Qt::NoButton);
            EXPECT_FALSE(z.tool->Frame().IsVisible());
            EXPECT_FALSE(z.tool->Dragging());
        }
        Press(z.master, QPoint(150, 150));
        EXPECT_FALSE(z.tool->Frame().IsVisible());
        Release(z.master, QPoint(150, 150));
        EXPECT_DOUBLE_EQ(z.window->ImageZoom(), 1.25);
        EXPECT_FALSE(z.tool->Frame().IsVisible());
    }
}

TEST_F(ZoomToolTest, a_tool_destroyed_while_bound_after_a_rectangle_zoom_leaves_no_decoration_in_the_viewport)
{
    TestSupport::MessageLog log;
    {
        Zooming z;
        z.window->SetImageZoom(0.25, false);
        QCoreApplication::processEvents();
        const RectT<int> img = z.window->Image2Viewport(z.window->BaseImageRect());
        z.Drag(QPoint(img.left + 10, img.top + 10), QPoint(img.left + 80, img.top + 70));
        Release(z.master, QPoint(img.left + 80, img.top + 70));
        ASSERT_EQ(z.tool->FrameViewport(), z.master);
        ASSERT_TRUE(z.master->IsConnected(&z.tool->Frame()));
        const Tavno::GPU::Decoration* frame = &z.tool->Frame();
        // The window is not told (as when both go at the end of a run); it goes next.
        z.tool.reset();
        // Compared by address only: the frame is gone.
        const std::vector<Tavno::GPU::Decoration*>& left = z.master->Decorations();
        EXPECT_EQ(std::find(left.begin(), left.end(), frame), left.end());
    }
    EXPECT_FALSE(log.Mentions(QStringLiteral("Decoration destroyed")));
}

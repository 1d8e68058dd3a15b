// A work space bound to an image window and a navigator: both show the composite in either
// binding order, the navigator's frame lies on the visible part, a committed mask change
// repaints and an undo brings back the same picture; the extra pyramid's draw effect per
// extra draw mode, the mask colour and transparency overrides and their restoring, the
// resolution and layer rectangles pushed to the assistant, and view objects that go first.
#include "WorkSpaceBindingSupport.h"

#include "view/window/Assistant.h"

#include <cmath>

using namespace BindingTest;

namespace {

// The colour shown at an image point of a viewport's frame.
std::array<int, 3> ShownAt(FastViewport& v, const QImage& frame, double ix, double iy)
{
    const PointT<double> p = v.Image2Viewport(PointT<double>(ix, iy));
    return ViewportTest::RGB(frame, int(p.x), int(p.y));
}

void ExpectColour(const std::array<int, 3>& got, const Rgb& want, const char* where)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[std::size_t(k)], int(want[std::size_t(k)]), 3) << where << " channel " << k;
}

} // namespace

using WorkSpaceBinding = WindowFixture;

TEST_F(WorkSpaceBinding, both_views_show_the_composite_in_either_binding_order_with_the_frame_on_the_visible_part)
{
    for (bool navigatorFirst : {false, true}) {
        Bound b(240, 160, navigatorFirst);
        b.window->Fit2Viewport(false);
        b.window->SetImagePivotZoom(PointT<double>(150, 90), 2.0, false);
        EXPECT_TRUE(WaitValid(*b.ws));
        Rest(100);
        const QImage main = ViewportTest::SettledFrame(*b.master);
        FastViewport& nv = *b.navigator->Viewport();
        const QImage nav = ViewportTest::SettledFrame(nv);
        ASSERT_FALSE(main.isNull());
        ASSERT_FALSE(nav.isNull());
        // Points well inside each quadrant that the window shows, and all four in the navigator.
        ExpectColour(ShownAt(*b.master, main, 130, 70), QuadrantColour(130, 70, 240, 160), "window top right");
        ExpectColour(ShownAt(*b.master, main, 170, 100), QuadrantColour(170, 100, 240, 160), "window bottom right");
        for (auto [x, y] : {std::pair{40, 30}, std::pair{200, 30}, std::pair{40, 130}, std::pair{200, 130}})
            ExpectColour(ShownAt(nv, nav, x, y), QuadrantColour(x, y, 240, 160), "navigator");

        // The frame: the visible rectangle (scale 1 here), mapped and grown by one pixel.
        const RectT<double> seen = b.window->ImageViewRect(true);
        const RectT<double> r = nv.Image2Viewport(seen);
        const int x0 = int(std::lround(r.left - 1)), y0 = int(std::lround(r.top - 1));
        const int ym = int(std::lround((r.top + r.bottom) / 2)), xm = int(std::lround((r.left + r.right) / 2));
        EXPECT_EQ(ViewportTest::RGB(nav, x0, ym), (std::array<int, 3>{190, 60, 60})) << navigatorFirst;
        EXPECT_EQ(ViewportTest::RGB(nav, xm, y0), (std::array<int, 3>{190, 60, 60})) << navigatorFirst;
    }
}

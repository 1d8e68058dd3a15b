// The viewport as the compositor's image viewport: the level composed for display is the one
// the viewport's zoom picks, and the viewport shows it.
#include "ViewportTestSupport.h"

#include "scenegraph_support.h"

using namespace SGTest;
using Tavno::Document::Detail::cSceneGraph;
using Tavno::Document::Detail::SGBM_Rebuild;

TEST(ViewportCompositor, a_shown_viewport_at_a_quarter_makes_the_compositor_compose_the_level_its_zoom_picks)
{
    JobsTest::Watchdog watchdog("viewport level");
    auto v = ViewportTest::ShowViewport(400, 300);
    const SizeT<int> size(1024, 1024);
    auto background = rasterLayer(1, solidPlane(size, RectT<int>(0, 0, 1024, 1024), {0, 0, 255, 255}));
    auto foreground = rasterLayer(2, solidPlane(size, RectT<int>(0, 0, 512, 1024), {255, 0, 0, 255}));
    auto doc = document(size, {foreground, background});
    cSceneGraph sg;
    sg.SetImageViewport(v.get());
    sg.BuildTree(doc, 0, active(2), SGBM_Rebuild);
    sg.Validate(false);
    ASSERT_EQ(sg.CompositePyramid().baseLevel(), 0);
    v->Connect(&sg.CompositePyramid(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    v->SetImageZoom(0.25, true);
    ASSERT_EQ(v->ImageZoom(), 0.25);

    double zoom = 0.25;
    const int expected = sg.ResultCache().GetLevelForScale(zoom);
    ASSERT_GT(expected, 0);
    paint(*foreground->rwPlane(), RectT<int>(0, 0, 512, 512), {0, 255, 0, 255});
    sg.InvalidateLayer(2, rgba(), RectT<int>(0, 0, 512, 512));
    ASSERT_TRUE(waitFor([&] { return sg.CompositePyramid().baseLevel() == expected; }));
    settle(sg);
    EXPECT_EQ(sg.CompositePyramid().baseLevel(), expected);

    // 1024 x 1024 at a quarter: 256 x 256 centred in 400 x 300, from (72, 22).
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "compositor_quarter.png");
    EXPECT_EQ(ViewportTest::RGB(f, 72 + 64, 22 + 64), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(ViewportTest::RGB(f, 72 + 64, 22 + 192), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(ViewportTest::RGB(f, 72 + 192, 22 + 64), (std::array<int, 3>{0, 0, 255}));

    v->Disconnect(&sg.CompositePyramid());
    // The compositor keeps a plain pointer: unset before the viewport goes.
    sg.SetImageViewport(nullptr);
}

// Virtual images out of view, hidden or minified; the line, dot, rectangle and pie primitives
// and the state they leave; a clipper followed by an unclipped item; a viewport of no width;
// resizes and the size signal.
#include "EventWaits.h"
#include "ViewportTestSupport.h"

#include "view/gpu/Decoration.h"
#include "view/gpu/VirtualImage.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

using namespace Tavno::GPU;
using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::tRegion;
using ViewportTest::RGB;
namespace DV = Tavno::DataView;

namespace {

using Triple = std::array<int, 3>;
const PointT<double> kOrigin(0.0, 0.0);

// Matches items by the pyramid they show, and gives null both when no item shows it and when the
// item is not a VirtualImage. The tests dereference the result at once, so they call it only while
// the pyramid is connected.
const VirtualImage* ItemOf(const FastViewport& v, const DataPyramid* p)
{
    for (DrawItemWO* item : v.Sources())
        if (item->Object() == p)
            return dynamic_cast<const VirtualImage*>(item);
    return nullptr;
}

// Draws whatever the test asks for, over the whole view.
class Painter : public Decoration {
public:
    explicit Painter(std::function<void(FastViewport*)> body) : m_Body(std::move(body)) {}
    bool AddDirtyBackgroundGPU(FastViewport*, tRegion<int>& dirty, const RectT<int>& view, bool, int&) override
    {
        dirty.Include(view);
        return true;
    }
    bool CanPaintGPU(const tRegion<int>&) const override { return true; }
    void PaintGPU(FastViewport* v, const tRegion<int>&) override { m_Body(v); }

private:
    std::function<void(FastViewport*)> m_Body;
};

std::unique_ptr<DataPyramid> Grey(int w, int h, std::uint8_t g)
{
    return ViewportTest::RgbaPyramid(w, h, [g](int, int) { return ViewportTest::Rgba{g, g, g, 255}; });
}

} // namespace

TEST(ViewportItems, an_image_scrolled_out_of_view_reports_nothing_and_a_hidden_one_empties_its_area)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    auto base = Grey(200, 200, 40);
    auto far = Grey(64, 64, 250);
    auto near = Grey(64, 64, 250);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(far.get(), PointT<double>(5000, 10), DV::deOverlay, 1.0f);
    v->Connect(near.get(), PointT<double>(10, 10), DV::deOverlay, 1.0f);
    QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_TRUE(ItemOf(*v, far.get())->PaintedArea().isEmpty());
    EXPECT_FALSE(ItemOf(*v, far.get())->IsResourcesGPU());
    // The overlay's 64 pixels start at 10 and end before 74, as right and bottom are exclusive.
    EXPECT_EQ(ItemOf(*v, near.get())->PaintedArea(), RectT<int>(10, 10, 74, 74));
    EXPECT_EQ(RGB(f, 20, 20), (Triple{250, 250, 250}));

    v->SetVisible(near.get(), false, true);
    f = ViewportTest::SettledFrame(*v);
    EXPECT_TRUE(ItemOf(*v, near.get())->PaintedArea().isEmpty());
    EXPECT_EQ(RGB(f, 20, 20), (Triple{40, 40, 40}));
    // Locals are destroyed in reverse order, so the pyramids go before the viewport, which was
    // given plain pointers to them; each is disconnected while both sides exist.
    for (auto* p : {far.get(), near.get(), base.get()})
        v->Disconnect(p);
}

TEST(ViewportItems, minification_is_linear_only_for_a_pyramid_that_allows_smoothing)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    auto image = Grey(300, 300, 90);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->SetImageZoom(0.75, false);
    ViewportTest::SettledFrame(*v);
    // The grid is held by reference and read again after later frames, so the item must stay
    // connected until the last check.
    const cTextureGrid& grid = ItemOf(*v, image.get())->Grid();
    ASSERT_EQ(grid.Level(), 0) << "0.75 is drawn from level 0, minified";
    const cTextureGrid::sNodeInfo* node = grid.Node(grid.NodeRange().left, grid.NodeRange().top);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->texture->FilterMin(), eTexFilter_Linear);
    EXPECT_EQ(node->texture->FilterMag(), eTexFilter_Nearest);
    image->setSmooth(0);
    v->SetFullRedraw();
    ViewportTest::SettledFrame(*v);
    EXPECT_EQ(node->texture->FilterMin(), eTexFilter_Nearest);
    // The value 3 sets bits 0 and 1; bit 1 is the one that shows here, since zoom 2 magnifies.
    image->setSmooth(3);
    v->SetImageZoom(2.0, false);
    ViewportTest::SettledFrame(*v);
    // Looked up afresh because the zoom changes which part of the image is in view, and with it
    // the grid's node range.
    const cTextureGrid::sNodeInfo* zoomed = grid.Node(grid.NodeRange().left, grid.NodeRange().top);
    EXPECT_EQ(zoomed->texture->FilterMag(), eTexFilter_Linear) << "bit 1 asks for smooth magnification";
    v->Disconnect(image.get());
}

TEST(ViewportItems, lines_dots_rectangles_and_pies_land_on_the_pixels_they_name)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    auto base = Grey(100, 100, 100);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    // Written inside the painter's body, which runs while the frame is drawn, so they hold a
    // result only after SettledFrame returns.
    bool blendAfterStyleZero = false, alphaTestAfterStyleZero = false;
    Painter painter([&](FastViewport* fv) {
        // The end point is at 30 and the last pixel probed is 29; the row below is probed too, to
        // show that the line is one pixel thick.
        const PointT<float> h[2] = {{10, 10}, {30, 10}};
        fv->Draw_LineOverlay(h, 2, false, QColor(255, 0, 0), DV::LineStyle(0x1FFFFu), 1.0f);
        // Stipple 0x00FF: eight pixels on, eight off.
        const PointT<float> s[2] = {{0, 20}, {64, 20}};
        fv->Draw_LineOverlay(s, 2, true, QColor(0, 0, 255), DV::LineStyle(0x100FFu), 1.0f);
        // Both states are switched on first so that the call with an empty stipple can be seen to
        // leave them on; they are switched off afterwards so that the next primitives start
        // without them.
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        const PointT<float> z[2] = {{10, 40}, {90, 40}};
        fv->Draw_LineOverlay(z, 2, false, QColor(0, 255, 0), DV::LineStyle(0x10000u), 1.0f);
        blendAfterStyleZero = glIsEnabled(GL_BLEND);
        alphaTestAfterStyleZero = glIsEnabled(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        // The dots are two pixels apart with a size of 5, which would cover the pixel between them
        // if the size counted.
        const PointT<float> dots[2] = {{50, 50}, {52, 50}};
        fv->Draw_DotsOverlay(dots, 2, QColor(255, 255, 0), 5.0f);
        // The right edge at 70 is exclusive, so pixel 69 is the last one covered and 70 keeps the
        // base grey. Inside, red at alpha 128 gives 255 x 128/255 + 100 x 127/255 = 178 for red
        // and 50 for green.
        const PointT<float> quad[4] = {{60, 60}, {70, 60}, {70, 70}, {60, 70}};
        fv->Draw_RectOverlay(quad, QColor(255, 0, 0, 128));
        const PointT<float> c(20, 80);
        PointT<float> rim[41];
        // Forty steps make 41 points, the last falling on the first at (30, 80), which closes the
        // circle of radius 10. The sine is subtracted because y grows downward.
        for (int i = 0; i <= 40; ++i)
            rim[i] = {float(20 + 10 * std::cos(i * 2 * M_PI / 40)), float(80 - 10 * std::sin(i * 2 * M_PI / 40))};
        fv->Draw_PieOverlay(c, rim, 41, QColor(0, 0, 0));
        const PointT<float> inv[2] = {{80, 5}, {80, 30}};
        fv->Draw_LineContrast(inv, 2, true, DV::LineStyle(), 1.0f);
    });
    v->Connect(&painter);
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "primitives.png");
    EXPECT_EQ(RGB(f, 10, 10), (Triple{255, 0, 0}));
    EXPECT_EQ(RGB(f, 29, 10), (Triple{255, 0, 0}));
    EXPECT_EQ(RGB(f, 20, 11), (Triple{100, 100, 100}));
    EXPECT_EQ(RGB(f, 3, 20), (Triple{0, 0, 255}));
    // The pattern repeats every 16 pixels: 3 is in the lit half, 11 in the dark half, and 19 is 3
    // again in the second period.
    EXPECT_EQ(RGB(f, 11, 20), (Triple{100, 100, 100}));
    EXPECT_EQ(RGB(f, 19, 20), (Triple{0, 0, 255}));
    EXPECT_EQ(RGB(f, 50, 40), (Triple{100, 100, 100})) << "style 0 draws nothing";
    EXPECT_TRUE(blendAfterStyleZero);
    EXPECT_TRUE(alphaTestAfterStyleZero);
    EXPECT_EQ(RGB(f, 50, 50), (Triple{255, 255, 0}));
    EXPECT_EQ(RGB(f, 51, 50), (Triple{100, 100, 100})) << "points are one pixel whatever the size";
    EXPECT_TRUE(std::abs(RGB(f, 65, 65)[0] - 178) <= 1 && std::abs(RGB(f, 65, 65)[1] - 50) <= 1);
    EXPECT_EQ(RGB(f, 70, 65), (Triple{100, 100, 100}));
    EXPECT_EQ(RGB(f, 20, 80), (Triple{0, 0, 0}));
    // (26, 74) is about 8.5 from the centre and so inside the radius of 10; (20, 92) is 12 below
    // it and outside.
    EXPECT_EQ(RGB(f, 26, 74), (Triple{0, 0, 0}));
    EXPECT_EQ(RGB(f, 20, 92), (Triple{100, 100, 100}));
    const bool square = v->getGPUCaps()->extensions & OGL::eExt_NV_blend_square;
    EXPECT_TRUE(std::abs(RGB(f, 80, 15)[0] - (square ? 255 : 155)) <= 1) << "contrast over grey 100";
    v->Disconnect(&painter);
    v->Disconnect(base.get());
}

TEST(ViewportItems, an_unclipped_item_after_a_clipped_one_draws_everywhere)
{
    auto v = ViewportTest::ShowViewport(80, 80);
    auto base = Grey(80, 80, 30);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    ClipperItem clip;
    clip.BeginConstruct(true);
    clip.SetArea(0, 0, 39, 79);
    clip.EndConstruct();
    // Returns a body that holds its colour by value, since the painter calls it after flood has
    // returned. The corners at 80 cover pixels 0 to 79, the whole view.
    auto flood = [](QColor c) {
        return [c](FastViewport* fv) {
            const PointT<float> q[4] = {{0, 0}, {80, 0}, {80, 80}, {0, 80}};
            fv->Draw_RectOverlay(q, c);
        };
    };
    Painter clipped(flood(QColor(255, 0, 0))), free(flood(QColor(0, 255, 0, 128)));
    clipped.SetClipperItem(&clip);
    // The half transparent green has to be drawn over the clipped red for the left probe to hold
    // both colours, so the clipped painter is connected first.
    v->Connect(&clipped);
    v->Connect(&free);
    const QImage f = ViewportTest::SettledFrame(*v);
    // Green at half over red on the left, over grey 30 on the right.
    EXPECT_TRUE(std::abs(RGB(f, 10, 10)[0] - 127) <= 1 && std::abs(RGB(f, 10, 10)[1] - 128) <= 1);
    // On the right 30 x 127/255 = 15 for red and 128 + 15 = 143 for green. A clip left in force
    // from the first painter would leave 30 in both.
    EXPECT_TRUE(std::abs(RGB(f, 70, 10)[0] - 15) <= 1 && std::abs(RGB(f, 70, 10)[1] - 143) <= 1);
    clipped.SetClipperItem(nullptr);
    v->Disconnect(&free);
    v->Disconnect(&clipped);
    v->Disconnect(base.get());
}

TEST(ViewportItems, a_viewport_of_no_width_paints_nothing_and_clears_its_full_redraw_flag)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    auto base = Grey(100, 100, 30);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    ViewportTest::SettledFrame(*v);
    v->resize(0, 100);
    ViewTest::GLScope scope(*v);
    ASSERT_TRUE(scope.ok());
    // The flag is set after the resize and the paint is called by hand within the GL scope, so the
    // check does not depend on a paint event reaching a widget with no width.
    v->SetFullRedraw();
    v->OnPaintGPU();
    EXPECT_FALSE(v->FullRedraw());
    v->Disconnect(base.get());
}

TEST(ViewportItems, a_resize_announces_the_size_only_with_a_base_image_and_keeps_the_transform_rules)
{
    auto v = ViewportTest::ShowViewport(300, 200);
    // The spy starts after the viewport is shown, so signals sent while it was shown are not
    // counted.
    QSignalSpy sized(v.get(), &FastViewport::ViewportSized);
    v->resize(320, 210);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->width() == 320; }, TestSupport::kLongWaitMs));
    EXPECT_EQ(sized.count(), 0);
    auto image = Grey(100, 100, 30);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->resize(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sized.count() > 0; }, TestSupport::kLongWaitMs));
    const ISize last = sized.last().at(0).value<ISize>();
    EXPECT_EQ(last, ISize(400, 300));
    // Half the image less half the view: 50 - 200 = -150 and 50 - 150 = -100.
    EXPECT_EQ(v->ViewTranslation(), PointT<double>(-150, -100)) << "centred again for the new size";
    v->Disconnect(image.get());
}

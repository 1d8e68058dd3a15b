// The viewport's transform and its sources: clamped pivots, rounding of the mappings, snapped
// and unsnapped zooms, fitting, the base image among several, draw-order classes, the first
// show, and input that must change nothing.
#include "EventWaits.h"
#include "ViewportTestSupport.h"

#include "view/gpu/SelectionDI.h"
#include "view/gpu/VirtualImage.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace Tavno::GPU;
using namespace Tavno::DataStorage;
using Tavno::DataView::DrawEffect;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
namespace DV = Tavno::DataView;

namespace {

// One colour is enough for most of these tests, as they look at geometry and order, not at the
// picture. The caller owns the pyramid and has to keep it alive while it is connected.
std::unique_ptr<DataPyramid> Solid(int w, int h, ViewportTest::Rgba c = {90, 90, 90, 255})
{
    return ViewportTest::RgbaPyramid(w, h, [c](int, int) { return c; });
}

const PointT<double> kOrigin(0.0, 0.0);

} // namespace

// One pivot request at scale 1, the translation it must lead to, and the pivot read back
// afterwards. A negative pivotAfter.x means that the pivot is not checked.
struct PivotCase {
    int imageW, imageH;
    PointT<double> pivot;
    PointT<double> translation;
    PointT<double> pivotAfter;
};

// In each direction the translation is the pivot minus half the view, 250, kept between 0 and the
// image size minus 500. For the 1000 by 800 image, pivot (2000, 2000) gives (500, 300), and the
// pivot read back is that plus 250, (750, 550). An image smaller than the view is centred whatever
// the pivot: 400 by 300 gives (400 - 500) / 2 = -50 and (300 - 500) / 2 = -100.
class PivotClamp : public ::testing::TestWithParam<PivotCase> {};

TEST_P(PivotClamp, a_pivot_in_a_500_by_500_view_is_clamped_to_whole_pixels_and_the_shown_centre_becomes_the_pivot)
{
    const PivotCase c = GetParam();
    auto v = ViewportTest::ShowViewport(500, 500);
    auto image = Solid(c.imageW, c.imageH);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->SetImagePivot(c.pivot, false);
    EXPECT_EQ(v->ViewTranslation(), c.translation);
    if (c.pivotAfter.x >= 0)
        EXPECT_EQ(v->ImagePivot(), c.pivotAfter);
    // The image is declared after the viewport and so destroyed before it; without this call the
    // viewport would be left with a pointer to a dead pyramid.
    v->Disconnect(image.get());
}

INSTANTIATE_TEST_SUITE_P(Viewport, PivotClamp,
                         ::testing::Values(PivotCase{1000, 800, {0, 0}, {0, 0}, {250, 250}},
                                           PivotCase{1000, 800, {2000, 2000}, {500, 300}, {750, 550}},
                                           PivotCase{400, 300, {0, 0}, {-50, -100}, {-1, -1}},
                                           PivotCase{400, 300, {3000, -70}, {-50, -100}, {-1, -1}},
                                           PivotCase{1000, 800, {-400, 600}, {0, 300}, {250, 550}}));

TEST(ViewportTransform, integer_mappings_round_half_away_one_way_and_truncate_the_other)
{
    auto v = ViewportTest::ShowViewport(300, 200);
    // Without a base image the translation stays (0, 0).
    v->SetImageZoom(0.5, false);
    ASSERT_EQ(v->ViewTranslation(), PointT<double>(0, 0));
    // Half of 3 is 1.5 and becomes 2, and -1.5 becomes -2; in the mixed case below, 2.5 becomes 3
    // and -0.5 becomes -1.
    EXPECT_EQ(v->Image2Viewport(PointT<int>(3, 3)), PointT<int>(2, 2));
    EXPECT_EQ(v->Image2Viewport(PointT<int>(-3, -3)), PointT<int>(-2, -2));
    EXPECT_EQ(v->Image2Viewport(PointT<int>(5, -1)), PointT<int>(3, -1));
    v->SetImageZoom(2.0, false);
    EXPECT_EQ(v->Viewport2Image(PointT<int>(5, 5)), PointT<int>(2, 2));
    // The cut is towards zero, not down: -2.5 becomes -2. Viewport positions -1 and 1 therefore
    // both fall on image pixel 0 at this zoom.
    EXPECT_EQ(v->Viewport2Image(PointT<int>(-5, -5)), PointT<int>(-2, -2));
    // Each edge is cut on its own: -2.5, -1.5, 2.5 and 3.5 become -2, -1, 2 and 3.
    EXPECT_EQ(v->Viewport2Image(RectT<int>(-5, -3, 5, 7)), RectT<int>(-2, -1, 2, 3));
    EXPECT_EQ(v->Image2Viewport(SizeT<int>(3, 5)), SizeT<int>(6, 10));
    EXPECT_EQ(v->Viewport2Image(SizeT<int>(3, 5)), SizeT<int>(2, 3)) << "sizes round both ways";
}

TEST(ViewportTransform, matrix_forms_map_points_as_the_point_mappings_do)
{
    auto v = ViewportTest::ShowViewport(640, 480);
    auto base = Solid(3000, 2000);
    auto overlay = Solid(200, 100);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(overlay.get(), PointT<double>(37.5, -12.25), DV::deOverlay, 1.0f);
    v->SetImagePivotZoom(PointT<double>(1234.5, 777.0), 1.75, true);
    // A null source stands for the base image's own coordinates; the overlay adds its offset to
    // them.
    const DataPyramid* sources[] = {nullptr, base.get(), overlay.get()};
    for (const DataPyramid* s : sources) {
        const Tavno::tAffineTransform<double> to = v->Image2Viewport(s);
        const Tavno::tAffineTransform<double> from = v->Viewport2Image(s);
        // Points outside the images are mapped too, as the transform is plain arithmetic and does
        // not clip to an image.
        for (const PointT<double>& p : {PointT<double>(0, 0), PointT<double>(10.5, -3.25), PointT<double>(900, 400)}) {
            const PointT<double> q = v->Image2Viewport(p, s);
            EXPECT_NEAR(to.mapX(p.x, p.y), q.x, 1e-9);
            EXPECT_NEAR(to.mapY(p.x, p.y), q.y, 1e-9);
            // Going there and back must return the starting point, which also shows that the two
            // directions are inverse to each other and not merely consistent with their matrices.
            const PointT<double> back = v->Viewport2Image(q, s);
            EXPECT_NEAR(from.mapX(q.x, q.y), back.x, 1e-9);
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
        }
    }
    // The offset moves the overlay's image point (0, 0) onto the base point (37.5, -12.25).
    const PointT<double> a = v->Image2Viewport(kOrigin, overlay.get());
    const PointT<double> b = v->Image2Viewport(PointT<double>(37.5, -12.25), nullptr);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    v->Disconnect(overlay.get());
    v->Disconnect(base.get());
}

// A requested zoom, whether it is to be snapped, and the exact scale that must result.
struct ZoomCase {
    double zoom;
    bool snap;
    double scale;
};

class ZoomSnap : public ::testing::TestWithParam<ZoomCase> {};

// No image is connected, so the zoom rules are seen without any base image taking part.
TEST_P(ZoomSnap, a_zoom_is_snapped_to_three_decimals_within_the_ladder_or_truncated_to_six)
{
    const ZoomCase c = GetParam();
    auto v = ViewportTest::ShowViewport(300, 200);
    v->SetImageZoom(c.zoom, c.snap);
    // The comparison is exact, so the result has to be the same double as the decimal literal in
    // the table, with no rounding residue.
    EXPECT_EQ(v->ImageZoom(), c.scale);
    EXPECT_EQ(v->ImageScale().y, c.scale);
}

// Snapping holds the zoom between 0.05 and 16. Without it digits are cut, 0.12345678 to 0.123456,
// but a value next to one becomes exactly one: 0.9999995 gives 1.0, where a plain cut would give
// 0.999999.
INSTANTIATE_TEST_SUITE_P(Viewport, ZoomSnap,
                         ::testing::Values(ZoomCase{0.01, true, 0.05}, ZoomCase{20.0, true, 16.0},
                                           ZoomCase{0.12345, true, 0.123}, ZoomCase{0.9999995, false, 1.0},
                                           ZoomCase{0.12345678, false, 0.123456}, ZoomCase{1.0000004, true, 1.0},
                                           ZoomCase{3.33333333, false, 3.333333}));

TEST(ViewportTransform, fitting_4000_by_3000_into_800_by_500_snaps_to_0_167_around_the_centre)
{
    auto v = ViewportTest::ShowViewport(800, 500);
    auto image = Solid(4000, 3000);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    // The spy is created after Connect, so it counts only the signals of the fit.
    QSignalSpy zoomed(v.get(), &FastViewport::ImageZoomed);
    v->Fit2Viewport(true);
    // The smaller ratio decides: 800 / 4000 is 0.2 and 500 / 3000 is 0.1667, which snaps up to
    // 0.167. The image is then 668 by 501, so it exceeds the view by one row.
    EXPECT_DOUBLE_EQ(v->ImageZoom(), 0.167);
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(zoomed.takeFirst().at(0).toDouble(), 0.167);
    // Centred across; 501 rows at 0.167 leave half a pixel to scroll, rounded to one.
    EXPECT_EQ(v->ViewTranslation(), PointT<double>(-66, 1));
    EXPECT_NEAR(v->ImagePivot().x, 2000.0, 1e-9);
    // The shown centre lies at (1 + 250) / 0.167, about 1502.99, so the whole-pixel translation
    // moves the pivot by almost three image rows.
    EXPECT_NEAR(v->ImagePivot().y, 1500.0, 3.0);
    v->FitWidth2Viewport(false);
    // Only the width counts here, 800 / 4000, and the height may run out of the view.
    EXPECT_DOUBLE_EQ(v->ImageZoom(), 0.2);
    v->Reset();
    EXPECT_EQ(v->ImageZoom(), 1.0);
    EXPECT_EQ(v->ImagePivot(), PointT<double>(2000, 1500));
    v->Disconnect(image.get());
}

TEST(ViewportTransform, a_non_finite_zoom_or_pivot_and_an_empty_fit_change_nothing)
{
    auto v = ViewportTest::ShowViewport(400, 300);
    auto image = Solid(1000, 1000);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->SetImagePivotZoom(PointT<double>(300, 400), 0.5, false);
    // The state is read back instead of being compared with the request, because the pivot is
    // clamped: 300 * 0.5 - 200 is -50, which becomes 0.
    const PointT<double> scale = v->ImageScale(), pivot = v->ImagePivot(), t = v->ViewTranslation();
    QSignalSpy moved(v.get(), &FastViewport::ViewportMoved);
    QSignalSpy zoomed(v.get(), &FastViewport::ImageZoomed);
    // Every ordered comparison with NaN is false, so a range check alone can let it through.
    // Infinity with snapping must be refused as well, not clamped to an end of the ladder.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    v->SetImageZoom(nan, true);
    v->SetImageZoom(nan, false);
    v->SetImageZoom(inf, false);
    v->SetImageZoom(-inf, true);
    v->SetImagePivot(PointT<double>(nan, 10), false);
    v->SetImagePivot(PointT<double>(10, inf), false);
    // One bad component is enough to refuse the whole call; the finite pivot must not be taken
    // over on its own.
    v->SetImagePivotScale(PointT<double>(10, 10), PointT<double>(1.0, nan), true);
    // The deferred setter needs the refresh after it to show that no bad value was stored for
    // later.
    v->SetDefferedImagePivotScale(PointT<double>(nan, nan), PointT<double>(inf, 2));
    v->RefreshImageTransform();
    // This rectangle has no width or height to divide the view by, and the next one has its edges
    // reversed, giving a size of -80.
    v->FitRect2Viewport(RectT<int>(50, 50, 50, 50), true);
    v->FitRect2Viewport(RectT<int>(90, 90, 10, 10), false);
    EXPECT_EQ(v->ImageScale(), scale);
    EXPECT_EQ(v->ImagePivot(), pivot);
    EXPECT_EQ(v->ViewTranslation(), t);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(zoomed.count(), 0);
    v->Disconnect(image.get());
}

TEST(ViewportSources, a_second_base_image_is_connected_hidden_and_takes_over_when_the_first_hides)
{
    auto v = ViewportTest::ShowViewport(400, 300);
    auto first = Solid(640, 480);
    auto second = Solid(320, 200);
    QSignalSpy base(v.get(), &FastViewport::SetBaseImage);
    v->Connect(first.get(), kOrigin, DV::deMainPlane, 1.0f);
    EXPECT_EQ(base.count(), 1);
    // Only one main-plane image is shown at a time. The later one is connected but stays hidden,
    // and no signal is sent because the base has not changed.
    v->Connect(second.get(), kOrigin, DV::deMainPlane, 1.0f);
    EXPECT_EQ(base.count(), 1);
    EXPECT_TRUE(v->IsVisible(first.get()));
    EXPECT_FALSE(v->IsVisible(second.get()));
    EXPECT_EQ(v->BaseImageSize(), SizeT<int>(640, 480));

    v->SetVisible(first.get(), false, true);
    EXPECT_EQ(base.count(), 2);
    EXPECT_TRUE(v->IsVisible(second.get()));
    EXPECT_EQ(v->BaseImageSize(), SizeT<int>(320, 200));

    // A zoom other than 1 is set first, so that the return to scale 1 below can be told from a
    // scale that never changed.
    v->SetImageZoom(2.0, false);
    v->Disconnect(second.get());
    // Losing the base image is announced too, even though none takes its place.
    EXPECT_EQ(base.count(), 3);
    EXPECT_FALSE(v->IsVisible(first.get())) << "no other base image is shown in its place";
    EXPECT_EQ(v->BaseImageSize(), SizeT<int>(0, 0));
    EXPECT_EQ(v->ImageScale(), PointT<double>(1, 1));
    EXPECT_EQ(v->ImagePivot(), PointT<double>(0, 0));
    v->Disconnect(first.get());
}

TEST(ViewportSources, sources_stand_in_draw_order_classes_and_move_only_across_classes)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    std::vector<std::unique_ptr<DataPyramid>> p;
    for (int i = 0; i < 7; ++i)
        p.push_back(Solid(64, 64));
    // Lists the sources from first to last as indices into p; a source that is not in p leaves no
    // entry.
    auto order = [&] {
        std::vector<int> out;
        for (DrawItemWO* item : v->Sources())
            for (int i = 0; i < int(p.size()); ++i)
                if (item->Object() == p[std::size_t(i)].get())
                    out.push_back(i);
        return out;
    };
    v->Connect(p[0].get(), kOrigin, DV::deDirect, 1.0f);
    v->Connect(p[1].get(), kOrigin, DV::deOverlayTop, 1.0f);
    v->Connect(p[2].get(), kOrigin, DV::deMask, 1.0f);
    v->Connect(p[3].get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(p[4].get(), kOrigin, DV::deOverlay, 1.0f);
    // The order of connection matters only within a class: the direct image 0 and the mask 2 share
    // one, and 0 came first. The main plane leads and the top overlay ends the list.
    EXPECT_EQ(order(), (std::vector<int>{3, 4, 0, 2, 1}));
    // Before a reference of the same class; a reference of another class is dropped.
    v->Connect(p[5].get(), kOrigin, DV::deMaskInverse, 1.0f, eInsertBefore, p[2].get());
    EXPECT_EQ(order(), (std::vector<int>{3, 4, 0, 5, 2, 1}));
    v->Connect(p[6].get(), kOrigin, DV::deDirect, 1.0f, eInsertBefore, p[1].get());
    EXPECT_EQ(order(), (std::vector<int>{3, 4, 0, 5, 2, 6, 1})) << "at the end of class 3, next to the class-7 reference";

    v->SetDrawEffect(p[0].get(), DV::deMask, true);
    EXPECT_EQ(order(), (std::vector<int>{3, 4, 0, 5, 2, 6, 1})) << "3 to 5 keeps the place";
    EXPECT_EQ(v->DrawEffect(p[0].get()), DV::deMask);
    v->SetDrawEffect(p[6].get(), DV::deOverlayTop, true);
    EXPECT_EQ(order(), (std::vector<int>{3, 4, 0, 5, 2, 1, 6})) << "to the end of the effect-7 sources";

    // Opacity belongs to the effects 1, 2 and 7 only.
    v->SetOpacity(p[2].get(), 0.5f, true);
    EXPECT_EQ(v->Opacity(p[2].get()), 1.0f);
    v->SetOpacity(p[4].get(), 0.5f, true);
    EXPECT_EQ(v->Opacity(p[4].get()), 0.5f);
    for (auto& q : p)
        v->Disconnect(q.get());
    EXPECT_TRUE(v->Sources().empty());
    // Queries of what is not connected.
    EXPECT_FALSE(v->IsConnected(p[0].get()));
    // What is not connected gets neutral defaults. The main-plane effect is one of them, so only
    // IsConnected tells whether a source is present.
    EXPECT_EQ(v->DrawEffect(p[0].get()), DV::deMainPlane);
    EXPECT_EQ(v->Opacity(p[0].get()), 1.0f);
    EXPECT_EQ(v->BaseOffset(p[0].get()), kOrigin);
    EXPECT_TRUE(v->ChannelsFilter(p[0].get()).isEmpty());
}

TEST(ViewportSources, a_base_image_connected_while_hidden_is_announced_at_the_first_show)
{
    // The viewport is built directly because ShowViewport would show it at once, and the time
    // before the first show is what matters here.
    FastViewport v;
    v.resize(300, 200);
    auto image = Solid(100, 80);
    QSignalSpy base(&v, &FastViewport::SetBaseImage);
    QSignalSpy moved(&v, &FastViewport::ViewportMoved);
    v.Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    EXPECT_EQ(base.count(), 0);
    EXPECT_EQ(v.BaseImageState(), -1);
    v.show();
    // show() returns before the window is on screen, so the checks wait until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v, TestSupport::kLongWaitMs));
    EXPECT_EQ(base.count(), 1);
    EXPECT_EQ(v.BaseImageState(), 1);
    // The image is smaller than the view and is centred: (100 - 300) / 2 and (80 - 200) / 2.
    EXPECT_EQ(v.ViewTranslation(), PointT<double>(-100, -60));
    EXPECT_GE(moved.count(), 1);
    v.Disconnect(image.get());
}

TEST(ViewportSources, the_main_image_keeps_offset_zero_and_logs_the_attempt_once)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    auto image = Solid(64, 64);
    // The log has to exist before Connect, which writes the message.
    ViewTest::MessageLog log;
    v->Connect(image.get(), PointT<double>(5, 0), DV::deMainPlane, 1.0f);
    EXPECT_EQ(log.Count(QStringLiteral("At base image, offset not allowed\n")), 1);
    // Only the offset is refused; the image itself is connected.
    EXPECT_EQ(v->BaseOffset(image.get()), kOrigin);
    v->Disconnect(image.get());
}

TEST(ViewportSources, a_pyramid_without_levels_draws_nothing_and_takes_no_place_as_base)
{
    auto v = ViewportTest::ShowViewport(200, 150);
    DataPyramid empty;
    v->Connect(&empty, kOrigin, DV::deMainPlane, 1.0f);
    // Being connected does not make it the base: there is no size to fit, scroll or centre.
    EXPECT_EQ(v->BaseImageSize(), SizeT<int>(0, 0));
    v->SetChannelsFilter(&empty, ChannelSet(1, Red), true);
    EXPECT_TRUE(v->ChannelsFilter(&empty).isEmpty()) << "only a pyramid with levels takes a filter";
    const QImage frame = ViewportTest::SettledFrame(*v);
    ASSERT_FALSE(frame.isNull());
    for (const QPoint p : {QPoint(0, 0), QPoint(100, 75), QPoint(199, 149)})
        EXPECT_EQ(ViewportTest::RGB(frame, p.x(), p.y()), (std::array<int, 3>{136, 136, 136}));
    v->Disconnect(&empty);
}

TEST(ViewportSources, switching_to_and_from_the_outline_effect_rebuilds_the_item_keeping_offset_and_visibility)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    auto base = Solid(200, 200);
    auto mask = Solid(64, 64);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(mask.get(), PointT<double>(5, 6), DV::deOverlay, 0.5f);
    v->SetVisible(mask.get(), false, true);
    // The base image is at index 0 and the overlay at 1. This pointer is kept only for the
    // comparison below and must not be followed after the effect changes, as the item may be gone.
    const DrawItemWO* before = v->Sources()[1];
    v->SetDrawEffect(mask.get(), DV::deSelection, true);
    ASSERT_EQ(v->Sources().size(), 2u);
    EXPECT_NE(v->Sources()[1], before);
    // The outline is drawn by another item class than pictures are, so the item cannot simply
    // change its effect. A new one has to take over the offset and the visibility.
    EXPECT_NE(dynamic_cast<const SelectionDI*>(v->Sources()[1]), nullptr);
    EXPECT_EQ(v->BaseOffset(mask.get()), PointT<double>(5, 6));
    EXPECT_FALSE(v->IsVisible(mask.get()));
    EXPECT_EQ(v->AntsBounds(), RectT<double>(0, 0, 0, 0)) << "an outline that draws nothing has no bounds";
    // Leaving the outline effect replaces the item once more, so the same state has to survive the
    // way back.
    v->SetDrawEffect(mask.get(), DV::deMask, true);
    EXPECT_NE(dynamic_cast<const VirtualImage*>(v->Sources()[1]), nullptr);
    EXPECT_EQ(v->BaseOffset(mask.get()), PointT<double>(5, 6));
    EXPECT_FALSE(v->IsVisible(mask.get()));
    v->Disconnect(mask.get());
    v->Disconnect(base.get());
}

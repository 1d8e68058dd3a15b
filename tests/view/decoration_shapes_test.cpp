// The vector shapes of decorations on the X display: their screen points and bounds at the
// edge cases, hit tests by kind, dirty areas and repaint requests of shape updates, and what
// they draw over the background: alpha-blended areas, inverting contrast lines, ants.
#include "ViewportTestSupport.h"

#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "view/gpu/ClipperItem.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/GPUCaps.h"
#include "view/gpu/ShapeImage.h"
#include "view/gpu/VectorShapes.h"

#include <QSignalSpy>

#include <cmath>

using namespace Tavno::GPU;
using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::tRegion;
using ViewportTest::RGB;
namespace DV = Tavno::DataView;

namespace {

using Triple = std::array<int, 3>;
using Matrix = Tavno::tAffineTransform<double>;
// The colour of viewport pixels that nothing covers. Tests compare with it exactly to show that a
// shape left a pixel untouched.
const Triple kBackground{136, 136, 136};

// A point maps to x' = m0 * x + m3 * y + m6 and y' = m1 * x + m4 * y + m7. The elements not set
// here keep what the default constructor gives them.
Matrix Affine(double m0, double m1, double m3, double m4, double m6, double m7)
{
    Matrix t;
    t.m[0] = m0;
    t.m[1] = m1;
    t.m[3] = m3;
    t.m[4] = m4;
    t.m[6] = m6;
    t.m[7] = m7;
    return t;
}

// Runs the decoration's dirty-background pass, which brings stale screen points up to date.
bool DirtyPass(Decoration& d, FastViewport& v, tRegion<int>& region, int* requests = nullptr)
{
    // Takes the request count when the caller passes no counter, since the call needs something to
    // write to.
    int local = 0;
    return d.AddDirtyBackgroundGPU(&v, region, RectT<int>(0, 0, v.width(), v.height()), false,
                                   requests ? *requests : local);
}

// Reads as many points as the expected list holds and doesn't know the real length of the array,
// so the caller must be sure that it has at least that many. The comparison is exact.
void ExpectPoints(const PointT<float>* got, std::initializer_list<PointT<float>> want)
{
    int i = 0;
    for (const PointT<float>& w : want) {
        EXPECT_EQ(got[i].x, w.x) << "point " << i;
        EXPECT_EQ(got[i].y, w.y) << "point " << i;
        ++i;
    }
}

// A grey value after the inverting contrast passes over an 8-bit framebuffer: with the blend-square
// extension, doubled, squared eight times and inverted; without it, only inverted.
int ContrastOver(int grey, bool blendSquare)
{
    // Grey 136 doubles to 272, is clamped to 255, stays there through the squarings and inverts to
    // 0. Grey 68 doubles to 136, then falls through 73, 21 and 2 to 0 and inverts to 255. Without
    // the extension the two give 119 and 187.
    int v = grey;
    if (blendSquare) {
        v = std::min(255, 2 * v);
        for (int i = 0; i < 8; ++i)
            v = int(std::lround(double(v) * v / 255.0));
    }
    return 255 - v;
}

// The tolerance applies to each channel separately, not to the sum of the differences.
bool Near(const Triple& a, const Triple& b, int tolerance)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tolerance)
            return false;
    return true;
}

} // namespace

// ---- geometry -------------------------------------------------------------------------------

TEST(DecorationShapes, an_unfilled_area_runs_through_its_last_pixels_and_a_rotated_one_takes_the_second_pull_in)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    Decoration plain, rotated, filled;
    for (Decoration* d : {&plain, &rotated, &filled}) {
        d->BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
        // The corners name the first and last pixel, so 9 is stored as a far edge of 10. The three
        // decorations differ only in fill and transform.
        d->DrawArea(0, 0, 9, 9, d == &filled, true, -1);
        d->EndConstruct();
    }
    // The first edge points down the screen: local (x, y) goes to (100 - y, 100 + x).
    rotated.SetTransform(Affine(0, 1, -1, 0, 100, 100));
    tRegion<int> region;
    // Screen points are brought up to date by this pass, so it has to run after SetTransform and
    // before the points are read.
    for (Decoration* d : {&plain, &rotated, &filled})
        DirtyPass(*d, *v, region);
    auto points = [](const Decoration& d) {
        return static_cast<const cShapeArea*>(d.FindShape(cDecoShape::kArea, -1))->ScreenPoints();
    };
    EXPECT_EQ(plain.LocalBounds(), RectT<double>(0, 0, 10, 10)) << "right and bottom inclusive";
    // The unfilled outline pulls its far edges in from 10 to 9 and repeats the first corner to
    // close itself. The filled one below keeps the full 10 and has four points.
    ExpectPoints(points(plain), {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}});
    // Corners (100, 100), (100, 110), (90, 110), (90, 100); 90 degrees pulls in x of the third,
    // x and y of the fourth and y of the first.
    ExpectPoints(points(rotated), {{100, 99}, {100, 110}, {89, 110}, {89, 99}, {100, 99}});
    ExpectPoints(points(filled), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    plain.CleanupGPU(v.get());
}

TEST(DecorationShapes, point_kinds_are_bounded_by_half_the_width_and_one_pixel_more_on_the_far_side)
{
    Decoration d;
    const PointT<double> negative[2] = {{-10, -10}, {-5, -8}};
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    d.DrawPolyline(negative, 2, true, -1);
    d.EndConstruct();
    // With width 1 the near side is -10 - 0.5 = -10.5. The far sides are -5 + 0.5 + 1 = -3.5 and
    // -8 + 0.5 + 1 = -6.5.
    EXPECT_EQ(d.LocalBounds(), RectT<double>(-10.5, -10.5, -3.5, -6.5));

    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    d.SetLineWidth(4.0);
    d.DrawDots(negative, 2, true, -1);
    d.DrawLine(0, 0, 0, 0, false, -2);
    // A null array with a count of 5 must be accepted and leave an empty shape.
    d.DrawLines(nullptr, 5, true, -3);
    d.EndConstruct();
    // Half of width 4 gives -10 - 2 = -12 on the near side, and -5 + 2 + 1 = -2 and -8 + 2 + 1 =
    // -5 on the far sides.
    EXPECT_EQ(d.LocalBounds(), RectT<double>(-12, -12, -2, -5)) << "invisible and empty shapes add nothing";
    d.BeginUpdate();
    d.UpdateVisible(-2, true);
    d.EndUpdate();
    // The line at the origin now counts with (-2, -2, 3, 3). The union keeps the dots' near corner
    // and takes the line's far one.
    EXPECT_EQ(d.LocalBounds(), RectT<double>(-12, -12, 3, 3));
}

TEST(DecorationShapes, a_line_with_coincident_ends_keeps_its_old_screen_points_and_is_neither_hit_nor_drawn)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    d.SetLineColor(QColor(255, 0, 0));
    d.DrawLine(10, 20, 60, 20, true, -1);
    d.EndConstruct();
    tRegion<int> region;
    DirtyPass(d, *v, region);
    // The pointer is used again after the update below, which relies on UpdateLine changing the
    // shape in place.
    const auto* line = static_cast<const cShapeLine*>(d.FindShape(cDecoShape::kLine, -1));
    ExpectPoints(line->ScreenPoints(), {{10, 20}, {60, 20}});
    d.BeginUpdate();
    d.UpdateLine(-1, 40, 40, 40, 40);
    d.EndUpdate();
    DirtyPass(d, *v, region);
    // The second pass finds no direction in the new line and leaves the earlier points standing,
    // so they no longer describe the shape.
    ExpectPoints(line->ScreenPoints(), {{10, 20}, {60, 20}});
    EXPECT_TRUE(d.HitTest(PointT<double>(40, 40), Decoration::eHitOutline).empty());
    v->Connect(&d);
    const QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 40, 40), kBackground);
    // This pixel lies on the old line. It shows that the kept points aren't painted by mistake.
    EXPECT_EQ(RGB(f, 30, 20), kBackground);
    // The decoration is destroyed before the viewport, being declared later, so it is disconnected
    // while both still exist.
    v->Disconnect(&d);
}

TEST(DecorationShapes, pies_compute_points_unless_radius_and_angles_both_fail_and_paint_only_real_arcs)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    // The three pies separate the conditions: radius 0 with a real angle range, a real radius with
    // a real range, and radius 0 with equal angles.
    d.DrawPie(PointT<double>(30, 40), 0.0, 1.0, 0.0, 1.0, true, true, -1);
    d.DrawPie(PointT<double>(60, 40), 1.0, 1.0, 0.0, M_PI / 2, false, true, -2);
    d.DrawPie(PointT<double>(60, 40), 0.0, 1.0, 1.0, 1.0, true, true, -3);
    d.EndConstruct();
    tRegion<int> region;
    DirtyPass(d, *v, region);
    const auto* zero = static_cast<const cShapePie*>(d.FindShape(cDecoShape::kPie, -1));
    const auto* one = static_cast<const cShapePie*>(d.FindShape(cDecoShape::kPie, -2));
    const auto* none = static_cast<const cShapePie*>(d.FindShape(cDecoShape::kPie, -3));
    EXPECT_TRUE(zero->LocalBounds().isEmpty());
    // Radius 0: the minimum of 6 segments, 7 points all at the centre, which close by themselves.
    ASSERT_EQ(zero->PointCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(zero->ScreenPoints()[i], PointT<float>(30, 40));
    // Radius 1: round(sqrt(1 / 600) x 250) = 10 segments, 11 points and the closing one.
    EXPECT_EQ(one->PointCount(), 12);
    // The first point lies at the start angle 0, one radius to the right of the centre.
    EXPECT_EQ(one->ScreenPoints()[0], PointT<float>(61, 40));
    // With neither a radius nor an angle range no points are computed, unlike the first pie, which
    // still gets its seven.
    EXPECT_EQ(none->PointCount(), 0);
    v->Connect(&d);
    const QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 30, 40), kBackground) << "radius 0 paints nothing";
    v->Disconnect(&d);
}

TEST(DecorationShapes, an_image_of_the_whole_source_shares_it_and_a_part_is_copied)
{
    auto source = ViewportTest::RgbaPyramid(40, 30, [](int x, int y) {
        // Red encodes the column and green the row. The largest values, 39 * 5 = 195 and 29 * 7 =
        // 203, fit in 8 bits, so a copy taken from the wrong offset shows up in the bytes.
        return ViewportTest::Rgba{std::uint8_t(x * 5), std::uint8_t(y * 7), 9, 255};
    });
    Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    d.DrawImage(*source, RectT<int>(0, 0, 40, 30), PointT<double>(0, 0), true, -1);
    d.DrawImage(*source, RectT<int>(10, 5, 30, 25), PointT<double>(3, 4), true, -2);
    // The rectangle runs past the 40 x 30 source. Only columns 30 to 39 and rows 20 to 29 exist,
    // hence the 10 x 10 size expected below.
    d.DrawImage(*source, RectT<int>(30, 20, 90, 90), PointT<double>(0, 0), true, -3);
    d.EndConstruct();
    EXPECT_TRUE(d.internalGetPyramid(-1)->fastIsClone(*source, true));
    const DataPyramid* part = d.internalGetPyramid(-2);
    EXPECT_FALSE(part->fastIsClone(*source, true));
    ASSERT_EQ(part->size(), (Tavno::Detail::SizeT<int>(20, 20)));
    const PixelFormat rgba = ViewTest::Format({Red, Green, Blue, Alpha}, CT_UInt8);
    std::vector<std::uint8_t> got(20 * 20 * 4), want(20 * 20 * 4);
    // The stride of 80 is 20 pixels of 4 bytes. Both reads use the same format, so the buffers can
    // be compared byte by byte.
    getData(*part, RectT<int>(0, 0, 20, 20), got.data(), 80, rgba);
    getData(*source, RectT<int>(10, 5, 30, 25), want.data(), 80, rgba);
    EXPECT_EQ(got, want);
    // The point (3, 4) of the part lands on the local origin, so the 20 x 20 image spans -3 to 17
    // and -4 to 16.
    EXPECT_EQ(d.FindShape(cDecoShape::kImage, -2)->LocalBounds(), RectT<double>(-3, -4, 17, 16)) << "origin at 0, 0";
    EXPECT_EQ(d.internalGetPyramid(-3)->size(), (Tavno::Detail::SizeT<int>(10, 10))) << "clipped to the source";
    EXPECT_EQ(d.internalGetPyramid(7), nullptr);
}

// ---- hit tests ------------------------------------------------------------------------------

TEST(DecorationShapes, hit_tests_follow_each_kind_s_tolerance_and_only_negative_ids_count)
{
    // No viewport is shown and no dirty pass is run here, so hit tests have to work without
    // prepared screen points.
    Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    d.SetLineWidth(10.0);
    d.DrawLine(100, 100, 200, 100, true, -1); // tolerance 6.25
    d.SetLineWidth(1.0);
    d.DrawLine(100, 300, 200, 300, true, -2); // tolerance 2.5
    d.DrawLine(100, 400, 200, 400, true, 2);  // positive: never
    d.SetLineWidth(3.0);
    const PointT<double> dots[2] = {{500, 100}, {600, 100}};
    d.DrawDots(dots, 2, true, -3); // 1.5 + 2.5
    d.SetLineWidth(1.0);
    const PointT<double> poly[3] = {{500, 200}, {600, 200}, {600, 260}};
    d.DrawPolyline(poly, 3, true, -4);
    // The points are taken in pairs as two separate lines at y = 300 and y = 340. The probe at y =
    // 320 between them must miss.
    const PointT<double> pairs[4] = {{500, 300}, {600, 300}, {500, 340}, {600, 340}};
    d.DrawLines(pairs, 4, true, -5);
    d.DrawArea(300, 500, 339, 539, false, true, -6); // stored (300, 500, 340, 540)
    // Inside means the arc side of the chord: (730, 470) hits, while (705, 495) lies in the sector
    // but on the centre's side and misses. The outline test goes by distance from the centre:
    // (651, 500) is 49 away and hits, although it lies opposite the drawn quarter.
    d.DrawPie(PointT<double>(700, 500), 50, 1.0, 0.0, M_PI / 2, true, true, -7);
    d.DrawLine(50, 50, 50, 50, true, -8);
    d.EndConstruct();

    // An empty ids list means that the probe must hit nothing.
    struct Probe {
        double x, y;
        Decoration::eHitTestType type;
        std::vector<int> ids;
    };
    const auto in = Decoration::eHitInside, on = Decoration::eHitOutline;
    // Many probes stand just on either side of a limit. The area's outline at x = 339 with
    // tolerance 2.5 ends at 341.5, so 341.4 hits and 341.6 misses. The probe at (150, 400) is
    // right on a line, but that line's id is positive.
    const Probe probes[] = {
        {150, 106.2, in, {-1}},
        {150, 106.3, in, {}},
        {206.2, 100, on, {-1}},
        {150, 302.5, in, {-2}},
        {150, 302.6, in, {}},
        {150, 400, in, {}},
        {504, 100, in, {-3}},
        {504.1, 100, in, {}},
        {602.5, 230, in, {-4}},
        {550, 202.6, on, {}},
        {550, 342.4, in, {-5}},
        {550, 320, in, {}},
        // Area: inside for type 0; the outline runs through (339, 539) for the others.
        {339.9, 520, in, {-6}},
        {340, 520, in, {}},
        {341.4, 520, on, {-6}},
        {341.6, 520, on, {}},
        {320, 520, on, {}},
        {320, 541.4, on, {-6}},
        // Pie from 0 to 90 degrees: the arc side of the chord from (750, 500) to (700, 450).
        {730, 470, in, {-7}},
        {705, 495, in, {}},
        {680, 520, in, {}},
        {651, 500, on, {-7}},
        {700, 500, on, {}},
        {50, 50, on, {}},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(d.HitTest(PointT<double>(p.x, p.y), p.type), p.ids) << p.x << ", " << p.y << " type " << p.type;

    // A construction without shapes is a valid state: nothing can be hit and the decoration
    // doesn't count as visible.
    Decoration empty;
    empty.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    empty.EndConstruct();
    EXPECT_TRUE(empty.HitTest(PointT<double>(0, 0), in).empty());
    EXPECT_FALSE(empty.IsActuallyVisible());

    // An exclusive clipper that covers the whole decoration hides every shape.
    ClipperItem clipper;
    clipper.BeginConstruct(false);
    clipper.SetArea(0, 0, 1000, 1000);
    clipper.EndConstruct();
    d.SetClipperItem(&clipper);
    EXPECT_TRUE(d.HitTest(PointT<double>(150, 100), in).empty());
    // The clipper is declared after the decoration and destroyed first, so it is detached here.
    // The hit that returns also shows that the clipper hid the shapes without changing them.
    d.SetClipperItem(nullptr);
    EXPECT_EQ(d.HitTest(PointT<double>(150, 100), in), std::vector<int>{-1});
}

// ---- dirty areas and repaint requests -------------------------------------------------------

TEST(DecorationShapes, shape_updates_repaint_where_the_shape_was_and_is_and_emit_only_at_the_batch_end)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    // Width 1: bounds (10.2, 10.7, 20.5, 30.0).
    d.DrawLine(10.7, 11.2, 19.0, 28.5, true, -1);
    // An empty shape that reserves the id -2, so that UpdateDots has something to fill later.
    d.DrawDots(nullptr, 0, true, -2);
    d.EndConstruct();
    tRegion<int> region;
    EXPECT_TRUE(DirtyPass(d, *v, region));
    // The dirty rectangle encloses the bounds with room to spare: 10.2 and 10.7 go out to 8, 20.5
    // to 24 and 30.0 to 32.
    EXPECT_EQ(region.BoundsBox(), RectT<int>(8, 8, 24, 32));

    // The spy is set up before Connect, so the count of 0 inside the batch also covers the
    // connection itself.
    QSignalSpy repaint(&d, &Decoration::Repaint);
    v->Connect(&d);
    d.BeginUpdate();
    d.UpdateLine(-1, 100.7, 51.2, 109.0, 68.5);
    const PointT<double> dot(150, 150);
    d.UpdateDots(-2, &dot, 1);
    d.UpdateLineColor(-1, QColor(0, 0, 255));
    EXPECT_EQ(repaint.count(), 0) << "nothing inside a batch";
    d.EndUpdate();
    // Three updates of two shapes are gathered into one signal when the batch ends.
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_FALSE(repaint.takeFirst().at(0).toBool()) << "painted before: a partial repaint";
    // The region accumulates, so without this the old area would still be there from the first
    // pass and the next check would prove nothing.
    region.clear();
    EXPECT_TRUE(DirtyPass(d, *v, region));
    EXPECT_TRUE(region.intersects(RectT<int>(8, 8, 24, 32))) << "where it was";
    EXPECT_TRUE(region.intersects(RectT<int>(150, 150, 151, 151))) << "where it is";
    // Colour, style, opacity and effect changes mark nothing stale.
    d.BeginUpdate();
    d.UpdateOpacity(-1, 0.5f);
    d.UpdateDrawEffect(-1, DV::deContrast);
    d.EndUpdate();
    // The dirty pass above has already cleared the stale flags left by the moved line, so a flag
    // seen here could only come from the opacity or effect change.
    EXPECT_EQ(d.State() & (Decoration::kScreenBoundsStale | Decoration::kScreenCoordStale), 0u);
    EXPECT_EQ(d.DrawEffect(-1), DV::deContrast);
    v->Disconnect(&d);
}

// ---- drawing --------------------------------------------------------------------------------

TEST(DecorationShapes, a_half_transparent_black_area_halves_the_background_and_contrast_lines_invert_what_is_below)
{
    auto v = ViewportTest::ShowViewport(120, 100);
    Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    // Black at alpha 128 leaves 136 * (1 - 128 / 255) = 67.7, which is the 68 expected below.
    d.SetLineColor(QColor(0, 0, 0, 128));
    d.DrawArea(10, 10, 49, 49, true, true, -1);
    // Opaque black at opacity 128/255: the same colour.
    d.SetLineColor(QColor(0, 0, 0));
    d.SetOpacity(128.0f / 255.0f);
    d.DrawArea(60, 10, 99, 49, true, true, -2);
    d.SetOpacity(1.0f);
    d.SetDrawEffect(DV::deContrast);
    // The line crosses both areas and the bare background at y = 30. It is drawn after the areas,
    // so it inverts their blended result.
    d.DrawLine(0, 30, 119, 30, true, -3);
    d.SetDrawEffect(DV::deSelection);
    const PointT<double> dots[3] = {{5, 80}, {6, 80}, {7, 80}};
    d.DrawDots(dots, 3, true, -4);
    d.DrawLine(20, 70, 100, 70, true, -5);
    d.SetDrawEffect(DV::deMask);
    d.DrawLine(20, 90, 100, 90, true, -6);
    d.EndConstruct();
    v->Connect(&d);
    v->SetFullRedraw();
    ViewportTest::Settle(*v, 200);
    const QImage f = ViewportTest::Frame(*v);
    ViewportTest::Save(f, "decoration_area_contrast.png");

    const Triple half{68, 68, 68};
    EXPECT_TRUE(Near(RGB(f, 30, 20), half, 1)) << RGB(f, 30, 20)[0];
    EXPECT_TRUE(Near(RGB(f, 80, 20), half, 1)) << RGB(f, 80, 20)[0];
    // The area's last column is 49, so 50 is the first pixel outside it.
    EXPECT_EQ(RGB(f, 50, 20), kBackground) << "the right edge is exclusive";
    const bool square = v->getGPUCaps()->extensions & OGL::eExt_NV_blend_square;
    // The expected value over the area starts from the grey actually drawn, not from the ideal 68,
    // so a rounding step in the blending isn't counted twice.
    const int overBackground = ContrastOver(136, square), overArea = ContrastOver(RGB(f, 30, 20)[0], square);
    if (square) {
        EXPECT_EQ(overBackground, 0);
        EXPECT_EQ(overArea, 255);
    }
    EXPECT_LE(std::abs(RGB(f, 5, 30)[0] - overBackground), 1) << RGB(f, 5, 30)[0];
    EXPECT_LE(std::abs(RGB(f, 30, 30)[0] - overArea), 1) << RGB(f, 30, 30)[0];
    EXPECT_EQ(RGB(f, 6, 80), kBackground) << "dots draw no ants";
    // An ants line leaves gaps, so single pixels can't be predicted. More than half of the 80
    // pixels from 20 to 99 must differ from the background.
    int ants = 0;
    for (int x = 20; x < 100; ++x)
        ants += RGB(f, x, 70) != kBackground;
    EXPECT_GT(ants, 40) << "an ants line";
    EXPECT_EQ(RGB(f, 50, 90), kBackground) << "an effect vector shapes do not draw";
    v->Disconnect(&d);
}

TEST(DecorationShapes, shapes_over_a_photograph_blend_their_colours_with_its_pixels)
{
    QImage photo(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/coffee.png"));
    ASSERT_FALSE(photo.isNull());
    photo = photo.convertToFormat(QImage::Format_ARGB32);
    PixelPlane plane;
    ASSERT_TRUE(QImage2DataStorage(plane, photo, false, true));
    DataPyramid image(plane);
    auto v = ViewportTest::ShowViewport(400, 300);
    // The photograph goes to the main plane and the shapes to the overlay, so the shapes blend
    // over its pixels.
    v->Connect(&image, PointT<double>(0, 0), DV::deMainPlane, 1.0f);
    // At zoom 1 one image pixel covers one screen pixel, which lets the checks below compare with
    // the photograph directly.
    v->SetImagePivotZoom(PointT<double>(300.0, 200.0), 1.0, true);

    // Drawn in image coordinates through the viewport's transform.
    Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Decoration::ePriorityCursor);
    d.SetLineColor(QColor(255, 0, 0, 128));
    d.DrawArea(150, 100, 229, 159, true, true, -1);
    d.SetLineColor(QColor(255, 255, 0));
    d.DrawArea(240, 100, 319, 159, false, true, -2);
    d.SetLineWidth(3.0);
    d.SetLineColor(QColor(0, 200, 255));
    const PointT<double> zigzag[5] = {{150, 300}, {200, 250}, {250, 300}, {300, 250}, {350, 300}};
    d.DrawPolyline(zigzag, 5, true, -3);
    d.SetLineWidth(1.0);
    d.SetLineColor(QColor(0, 255, 0, 160));
    d.DrawPie(PointT<double>(420, 150), 40, 1.0, 0.25, 2.5, true, true, -4);
    d.SetDrawEffect(DV::deContrast);
    d.DrawPie(PointT<double>(420, 280), 40, 0.6, 0.0, 2 * M_PI, false, true, -5);
    d.SetLineStyle(DV::LineStyle(0x100FFu));
    d.DrawLine(130, 200, 470, 200, true, -6);
    d.SetDrawEffect(DV::deSelection);
    d.DrawArea(140, 90, 479, 339, false, true, -7);
    d.EndConstruct();
    // The transform is handed over as it stands now, so the pivot and zoom must be set first. The
    // cast of the null pointer picks the overload for a pyramid.
    d.SetTransform(v->Image2Viewport(static_cast<const DataPyramid*>(nullptr)));
    v->Connect(&d);
    TestSupport::drainPostedEvents();
    const QImage f = ViewportTest::Frame(*v);
    ViewportTest::Save(f, "shapes_over_photo.png");

    // The image origin's place on screen. At zoom 1 adding it turns an image pixel into a frame
    // pixel.
    const PointT<double> o = v->Image2Viewport(PointT<double>(0, 0), nullptr);
    auto at = [&](int ix, int iy) { return RGB(f, ix + int(o.x), iy + int(o.y)); };
    // Red at alpha 128 over the photograph's pixel.
    for (const auto& p : {std::pair<int, int>{160, 110}, {200, 140}, {228, 158}}) {
        const QRgb c = photo.pixel(p.first, p.second);
        const double a = 128.0 / 255.0;
        // Red gains 255 * 128 / 255 = 128 and keeps about half of the photograph's value. Green
        // and blue only keep their half, because the area has none of either.
        const Triple want{int(std::lround(255 * a + qRed(c) * (1 - a))), int(std::lround(qGreen(c) * (1 - a))),
                          int(std::lround(qBlue(c) * (1 - a)))};
        EXPECT_TRUE(Near(at(p.first, p.second), want, 1)) << p.first << "," << p.second;
    }
    EXPECT_EQ(at(240, 130), (Triple{255, 255, 0})) << "the outline's left column";
    EXPECT_EQ(at(319, 130), (Triple{255, 255, 0})) << "its right column, the last inside";
    // Column 319 is the outline's last, so the photograph must show unchanged one pixel further
    // right.
    const QRgb beside = photo.pixel(320, 130);
    EXPECT_EQ(at(320, 130), (Triple{qRed(beside), qGreen(beside), qBlue(beside)}));
    v->Disconnect(&d);
    v->Disconnect(&image);
}

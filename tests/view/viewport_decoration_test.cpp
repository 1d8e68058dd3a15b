// Decorations in a viewport: the 8-pixel dirty areas, the repaint requests of update batches,
// hiding and moving; list order by priority; a rebuilt decoration listed once; a decoration
// destroyed while connected; decorations among the sources; hit tests. And clippers: segment
// counts of pies, areas, the dirty rectangles they widen, their signals, and depth-buffer
// clipping of what a decoration draws.
#include "ViewportTestSupport.h"

#include "core/pixel/PixelPlane.h"
#include "view/gpu/ClipperItem.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/DecorationProxyDI.h"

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
const PointT<double> kOrigin(0.0, 0.0);

// A plane of w x h opaque pixels of one colour.
PixelPlane Plane(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Red, green, blue and alpha are separate channels, so the colour goes in one channel at a
    // time. Each fill reads a single value through the pointer it gets, and one byte is right only
    // because the plane is made with CT_UInt8.
    PixelPlane plane(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8, {w, h});
    const std::uint8_t values[4] = {r, g, b, 255};
    const int ids[4] = {Red, Green, Blue, Alpha};
    for (int k = 0; k < 4; ++k)
        plane.channelReadWrite(ids[k])->fillRect(RectT<int>(0, 0, w, h), &values[k]);
    return plane;
}

// A decoration of one image shape.
void BuildImage(Decoration& d, const PixelPlane& plane, Decoration::ePriority priority = Decoration::ePriorityCursor,
                int id = -1)
{
    // Also used to rebuild a decoration that is already connected. Starting the construction then
    // ends the connection, so the caller has to connect it again. The default id of -1 is
    // negative, which makes the shape visible to hit tests.
    d.BeginConstruct(DV::deOverlay, 1.0f, true, priority);
    d.DrawImage(plane, RectT<int>(0, 0, plane.width(), plane.height()), kOrigin, true, id);
    d.EndConstruct();
}

// Scales about the origin, then moves. An image of w x h pixels drawn at the origin covers (dx,
// dy) to (dx + sx * w, dy + sy * h): a single pixel under ScaleMove(10.3, 19.3, 10.2, 10.7) ends
// at (20.5, 30.0).
Tavno::tAffineTransform<double> ScaleMove(double sx, double sy, double dx, double dy)
{
    Tavno::tAffineTransform<double> t;
    t.m[0] = sx;
    t.m[4] = sy;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

// Fills the whole view with a colour wherever it may draw.
class Flood : public Decoration {
public:
    explicit Flood(QColor c) : m_Colour(c) {}
    bool AddDirtyBackgroundGPU(FastViewport*, tRegion<int>& dirty, const RectT<int>& view, bool, int&) override
    {
        // The view is remembered here for PaintGPU, which is not handed it. Before the first call
        // m_View has no usable size, so this has to run ahead of any painting.
        dirty.Include(view);
        m_View = view;
        return true;
    }
    bool CanPaintGPU(const tRegion<int>&) const override { return true; }
    void PaintGPU(FastViewport* v, const tRegion<int>&) override
    {
        ++paints;
        // Only the right and bottom edges are used, so the quad covers the view as long as that
        // starts at (0, 0).
        const PointT<float> quad[4] = {{0, 0}, {float(m_View.right), 0}, {float(m_View.right), float(m_View.bottom)},
                                       {0, float(m_View.bottom)}};
        v->Draw_RectOverlay(quad, m_Colour);
    }
    int paints = 0;

private:
    QColor m_Colour;
    RectT<int> m_View;
};

// Counts how often the clipper is asked to draw its mask and leaves the drawing itself to the base
// class.
class CountingClipper : public ClipperItem {
public:
    void PaintGPU(FastViewport* v, const tRegion<int>& r) override
    {
        ++paints;
        ClipperItem::PaintGPU(v, r);
    }
    int paints = 0;
};

} // namespace

// ---- decorations ----------------------------------------------------------------------------

TEST(ViewportDecoration, dirty_areas_snap_outward_to_8_pixels_and_cover_where_the_decoration_was)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    // The test calls the decoration's GPU methods itself rather than through a frame, so the scope
    // has to be open first and outlive them, including the cleanup at the end.
    ViewTest::GLScope scope(*v);
    ASSERT_TRUE(scope.ok());
    Decoration d;
    BuildImage(d, Plane(1, 1, 1, 2, 3));
    // Screen bounds (10.2, 10.7, 20.5, 30.0).
    d.SetTransform(ScaleMove(10.3, 19.3, 10.2, 10.7));
    tRegion<int> dirty;
    int requests = 0;
    EXPECT_TRUE(d.AddDirtyBackgroundGPU(v.get(), dirty, RectT<int>(0, 0, 200, 200), false, requests));
    // Left and top go down to a multiple of 8, right and bottom up: 10.2 and 10.7 give 8, 20.5
    // gives 24, 30.0 gives 32.
    EXPECT_EQ(dirty.BoundsBox(), RectT<int>(8, 8, 24, 32));
    EXPECT_EQ(d.LastPaintedArea(), RectT<int>(8, 8, 24, 32));

    // Moved: the old and the new place.
    d.SetTransform(ScaleMove(10.3, 19.3, 100.2, 50.7));
    dirty.clear();
    EXPECT_TRUE(d.AddDirtyBackgroundGPU(v.get(), dirty, RectT<int>(0, 0, 200, 200), false, requests));
    // The new place is (100.2, 50.7, 110.5, 70.0), snapped to (96, 48, 112, 72). Its union with
    // the old (8, 8, 24, 32) has this box. The box alone would not show that both places are in
    // the region, hence the two checks that follow.
    EXPECT_EQ(dirty.BoundsBox(), RectT<int>(8, 8, 112, 72));
    EXPECT_TRUE(dirty.intersects(RectT<int>(8, 8, 24, 32)));
    EXPECT_TRUE(dirty.intersects(RectT<int>(98, 48, 112, 72)));

    // Hidden: the last area once, then nothing.
    d.SetVisible(false);
    dirty.clear();
    // A hidden decoration still has to report the place it was last painted, or its pixels would
    // stay on the screen. Reporting it uses it up, so the next call has nothing to add and returns
    // false.
    EXPECT_TRUE(d.AddDirtyBackgroundGPU(v.get(), dirty, RectT<int>(0, 0, 200, 200), false, requests));
    EXPECT_EQ(dirty.BoundsBox(), RectT<int>(96, 48, 112, 72));
    dirty.clear();
    EXPECT_FALSE(d.AddDirtyBackgroundGPU(v.get(), dirty, RectT<int>(0, 0, 200, 200), false, requests));
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_FALSE(d.CanPaintGPU(tRegion<int>(RectT<int>(0, 0, 200, 200))));
    EXPECT_EQ(requests, 0);
    // This decoration was never connected, so the test does the cleanup for the viewport itself,
    // while the scope is still open.
    d.CleanupGPU(v.get());
}

TEST(ViewportDecoration, update_batches_emit_once_at_the_end_full_before_the_first_paint)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    Decoration d;
    BuildImage(d, Plane(4, 4, 9, 9, 9));
    QSignalSpy repaint(&d, &Decoration::Repaint);
    d.BeginUpdate();
    d.UpdateOpacity(-1, 0.5f);
    d.SetTransform(ScaleMove(1, 1, 5, 5));
    d.SetVisible(false);
    d.SetVisible(true);
    d.EndUpdate();
    EXPECT_EQ(repaint.count(), 0) << "not connected";
    v->Connect(&d);
    d.BeginUpdate();
    // A width of 0 is not kept: it reads back as 1.0.
    d.UpdateLineWidth(-1, 0.0);
    EXPECT_EQ(d.LineWidth(-1), 1.0);
    d.SetTransform(ScaleMove(1, 1, 9, 9));
    EXPECT_EQ(repaint.count(), 0);
    d.EndUpdate();
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.takeFirst().at(0).toBool()) << "never painted: a full repaint";
    // A real paint is needed here: it sets the last painted area, and from then on a batch may ask
    // for less than a full repaint.
    ViewportTest::SettledFrame(*v);
    EXPECT_FALSE(d.LastPaintedArea().isEmpty());
    // Even an empty batch emits at its end, now with false because the decoration has been
    // painted. takeFirst removed the earlier signal, so the count starts from 0 again.
    d.BeginUpdate();
    d.EndUpdate();
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_FALSE(repaint.takeFirst().at(0).toBool());
    // Outside a batch the change emits at once, and a change of visibility asks for a full
    // repaint.
    d.SetVisible(false);
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.takeFirst().at(0).toBool());
    v->Disconnect(&d);
    EXPECT_FALSE(d.IsConnectedFlag());
}

TEST(ViewportDecoration, decorations_are_kept_by_priority_and_insert_mode)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    Decoration a, b, c, e, f, g, h;
    const PixelPlane plane = Plane(2, 2, 0, 0, 0);
    BuildImage(a, plane, Decoration::ePriorityCursor);
    BuildImage(b, plane, Decoration::ePriorityFrame);
    for (Decoration* d : {&c, &e, &f, &g})
        BuildImage(*d, plane, Decoration::ePriorityGuides);
    BuildImage(h, plane, Decoration::ePriorityFrame);
    v->Connect(&a);
    v->Connect(&b);
    // After b stands a of another priority: the reference is dropped, c goes after its class.
    v->Connect(&c, eInsertAfter, &b);
    // The reference has the same priority, so it is honoured: b, e, c, a.
    v->Connect(&e, eInsertBefore, &c);
    // The reference b is of another priority, but what follows it is e, a guide like f, so the
    // place fits: b, f, e, c, a.
    v->Connect(&f, eInsertAfter, &b);
    // Here the neighbour before a is c, also a guide, so g goes between them: b, f, e, c, g, a.
    // The frame h then joins the end of its own class, directly after b.
    v->Connect(&g, eInsertBefore, &a);
    // After the last one: no usable reference.
    v->Connect(&h, eInsertAfter, &a);
    const std::vector<Decoration*> want{&b, &h, &f, &e, &c, &g, &a};
    EXPECT_EQ(v->Decorations(), want);
    // The decorations are declared after the viewport and so are destroyed before it. Each must be
    // disconnected by then.
    for (Decoration* d : want)
        v->Disconnect(d);
    EXPECT_TRUE(v->Decorations().empty());
}

TEST(ViewportDecoration, a_decoration_rebuilt_while_connected_stays_listed_once_and_goes_with_one_disconnect)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    Decoration d;
    BuildImage(d, Plane(3, 3, 1, 1, 1));
    v->Connect(&d);
    // The second construction drops the connection on both sides: the decoration's flag and the
    // viewport's answer both turn false. Connecting again must not leave a second entry in the
    // list.
    BuildImage(d, Plane(5, 5, 2, 2, 2));
    EXPECT_FALSE(d.IsConnectedFlag());
    EXPECT_FALSE(v->IsConnected(&d));
    v->Connect(&d);
    EXPECT_EQ(v->Decorations().size(), 1u);
    EXPECT_TRUE(v->IsConnected(&d));
    QSignalSpy repaint(&d, &Decoration::Repaint);
    d.BeginUpdate();
    d.EndUpdate();
    EXPECT_EQ(repaint.count(), 1) << "connected again, it asks for repaints again";
    v->Disconnect(&d);
    EXPECT_TRUE(v->Decorations().empty());
    EXPECT_FALSE(v->IsConnected(&d));
}

TEST(ViewportDecoration, a_decoration_destroyed_while_connected_is_dropped_with_a_critical_message)
{
    auto v = ViewportTest::ShowViewport(120, 100);
    auto image = ViewportTest::RgbaPyramid(120, 100, [](int, int) { return ViewportTest::Rgba{50, 60, 70, 255}; });
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    // The log has to be there before the inner block ends, since the messages come from the
    // destructors.
    ViewTest::MessageLog log;
    {
        auto listed = std::make_unique<Decoration>();
        auto wrapped = std::make_unique<Decoration>();
        BuildImage(*listed, Plane(10, 10, 255, 0, 0));
        BuildImage(*wrapped, Plane(10, 10, 0, 255, 0));
        v->Connect(listed.get());
        // This overload puts the decoration among the sources, the one above into the decoration
        // list. So there are two sources, the image and this one, and each of the two places must
        // cope with the destruction.
        v->Connect(wrapped.get(), DV::deOverlay, nullptr);
        ViewportTest::SettledFrame(*v);
        EXPECT_EQ(v->Sources().size(), 2u);
    }
    EXPECT_EQ(log.Count(QStringLiteral("Decoration destroyed before disconnect from viewport\n")), 2);
    EXPECT_TRUE(v->Decorations().empty());
    EXPECT_EQ(v->Sources().size(), 1u);
    EXPECT_TRUE(v->FullRedraw());
    const QImage f = ViewportTest::SettledFrame(*v);
    // Both decorations covered this pixel. The image's own colour shows that neither is drawn any
    // more.
    EXPECT_EQ(RGB(f, 5, 5), (Triple{50, 60, 70}));
    v->Disconnect(image.get());
}

TEST(ViewportDecoration, a_decoration_among_the_sources_draws_in_its_place_and_only_its_own_visibility_counts)
{
    auto v = ViewportTest::ShowViewport(64, 64);
    auto base = ViewportTest::RgbaPyramid(64, 64, [](int, int) { return ViewportTest::Rgba{20, 20, 20, 255}; });
    // Opaque on the left half only, so x = 10 shows whether this source lies above the decoration
    // and x = 50 shows the decoration through it.
    auto top = ViewportTest::RgbaPyramid(64, 64, [](int x, int) {
        return x < 32 ? ViewportTest::Rgba{0, 0, 200, 255} : ViewportTest::Rgba{0, 0, 0, 0};
    });
    Decoration d;
    BuildImage(d, Plane(64, 64, 200, 0, 0), Decoration::ePriorityFrame, 7);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(top.get(), kOrigin, DV::deOverlayTop, 1.0f);
    // Class 2, before the effect-7 source.
    v->Connect(&d, DV::deOverlay, top.get());
    ASSERT_EQ(v->Sources().size(), 3u);
    auto* proxy = dynamic_cast<DecorationProxyDI*>(v->Sources()[1]);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(v->IsConnected(&d));
    // The proxy ignores its own setter and answers with the decoration's visibility, so hiding has
    // to go through the decoration.
    proxy->SetVisible(false);
    EXPECT_TRUE(proxy->IsVisible());
    QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 10, 10), (Triple{0, 0, 200}));
    EXPECT_EQ(RGB(f, 50, 10), (Triple{200, 0, 0}));
    d.SetVisible(false);
    EXPECT_FALSE(proxy->IsVisible());
    f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 50, 10), (Triple{20, 20, 20}));
    EXPECT_TRUE(v->HitTest(PointT<double>(50, 10), Decoration::eHitInside).empty()) << "sources are not hit-tested";
    v->Disconnect(&d);
    EXPECT_EQ(v->Sources().size(), 2u);
    v->Disconnect(top.get());
    v->Disconnect(base.get());
}

TEST(ViewportDecoration, hit_tests_report_shapes_with_negative_ids_inside_their_bounds)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    Decoration grab, fixed;
    // Both images lie on the same place and differ only in the sign of the id, so the single hit
    // can come only from that.
    BuildImage(grab, Plane(10, 10, 0, 0, 0), Decoration::ePriorityCursor, -3);
    BuildImage(fixed, Plane(10, 10, 0, 0, 0), Decoration::ePriorityCursor, 3);
    grab.SetTransform(ScaleMove(2, 2, 20, 20));
    fixed.SetTransform(ScaleMove(2, 2, 20, 20));
    v->Connect(&grab);
    v->Connect(&fixed);
    // Ten pixels scaled by 2 and moved by 20 cover 20 up to but not including 40. So y = 39.5
    // still hits, while x = 40 does not.
    std::vector<sHitTestResult> hits = v->HitTest(PointT<double>(25, 39.5), Decoration::eHitOutline);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].decoration, &grab);
    EXPECT_EQ(hits[0].ids, std::vector<int>{-3});
    EXPECT_TRUE(v->HitTest(PointT<double>(40, 25), Decoration::eHitInside).empty()) << "right edge excluded";
    grab.SetVisible(false);
    EXPECT_TRUE(v->HitTest(PointT<double>(25, 25), Decoration::eHitInside).empty());
    v->Disconnect(&grab);
    v->Disconnect(&fixed);
}

// ---- clippers -------------------------------------------------------------------------------

TEST(ClipperItem, pie_segments_follow_the_square_root_rule)
{
    struct Case {
        float radius;
        int segments;
    };
    // Doubling the radius multiplies the count by about 1.41: 1 to 2 gives 10 to 14, 300 to 600
    // gives 177 to 250. The count stays from 6, reached even at radius 0, to 250, however large
    // the radius.
    for (const Case c : {Case{300.0f, 177}, Case{0.25f, 6}, Case{600.0f, 250}, Case{1.0f, 10}, Case{1e6f, 250},
                         Case{2.0f, 14}, Case{0.0f, 6}})
        EXPECT_EQ(cClipShapePie::SegmentCount(c.radius), c.segments) << c.radius;
}

TEST(ClipperItem, a_quarter_pie_gets_a_closing_point_and_a_full_circle_none)
{
    ClipperItem clipper;
    clipper.BeginConstruct(true);
    clipper.SetPie(PointT<double>(400, 400), 300, 1.0, 0.0, M_PI / 2);
    clipper.SetPie(PointT<double>(400, 400), 300, 0.5, 0.0, 2 * M_PI);
    // A radius of 0 gives no points and empty bounds, although SegmentCount answers 6 for it.
    clipper.SetPie(PointT<double>(400, 400), 0.0, 1.0, 0.0, 1.0);
    clipper.SetArea(0, 0, 9, 9);
    clipper.EndConstruct();
    tRegion<int> none;
    RectT<int> rect;
    clipper.GetDirtyBackground(rect, RectT<int>(0, 0, 800, 800));
    // Shapes are kept in the order of the Set calls. The casts are unchecked, so a change of that
    // order above must be followed here.
    const auto* quarter = static_cast<const cClipShapePie*>(clipper.Shapes()[0].get());
    const auto* full = static_cast<const cClipShapePie*>(clipper.Shapes()[1].get());
    const auto* empty = static_cast<const cClipShapePie*>(clipper.Shapes()[2].get());
    // A radius of 300 gives 177 segments for the quarter as for the full circle. That makes 178
    // points along the arc, and the closing point is the 179th.
    EXPECT_EQ(quarter->PointCount(), 179);
    EXPECT_FLOAT_EQ(quarter->ScreenPoints()[0].x, 700.0f);
    EXPECT_NEAR(quarter->ScreenPoints()[177].y, 100.0f, 1e-3) << "angles grow counter-clockwise on screen";
    EXPECT_EQ(quarter->ScreenPoints()[178].x, quarter->ScreenPoints()[0].x);
    EXPECT_EQ(full->PointCount(), 178);
    EXPECT_EQ(empty->PointCount(), 0);
    EXPECT_TRUE(empty->LocalBounds().isEmpty());
    // The third argument of SetPie scales the height: 300 * 0.5 = 150 above and below the centre
    // at 400.
    EXPECT_EQ(full->LocalBounds(), RectT<double>(100, 250, 700, 550));
    EXPECT_EQ(clipper.Shapes()[3]->LocalBounds(), RectT<double>(0, 0, 10, 10)) << "right and bottom inclusive";
    // The left and top come from the area, the 700 at the bottom from the quarter pie. Its arc
    // runs only from y = 400 up to 100, so a partial pie counts with the bounds of its whole
    // circle.
    EXPECT_EQ(clipper.LocalBounds(), RectT<double>(0, 0, 700, 700));
}

TEST(ClipperItem, an_exclusive_clipper_widens_to_the_view_and_an_inclusive_one_to_its_snapped_bounds)
{
    ClipperItem inclusive, exclusive;
    inclusive.BeginConstruct(true);
    inclusive.SetArea(10.5, 20, 30, 40.2);
    inclusive.EndConstruct();
    exclusive.BeginConstruct(false);
    exclusive.SetArea(10, 20, 30, 40);
    exclusive.EndConstruct();
    const RectT<int> view(0, 0, 500, 400);
    RectT<int> r;
    inclusive.GetDirtyBackground(r, view);
    // Bounds (10.5, 20, 31, 41.2), a pixel wider, snapped.
    EXPECT_EQ(r, RectT<int>(8, 16, 32, 48));
    // The rectangle is both input and result: the clipper's (8, 16, 32, 48) is joined to what is
    // already in it. It is set anew before each call for that reason.
    r = RectT<int>(100, 100, 120, 110);
    inclusive.GetDirtyBackground(r, view);
    EXPECT_EQ(r, RectT<int>(8, 16, 120, 110));
    r = RectT<int>(100, 100, 120, 110);
    // Outside an exclusive shape drawing may reach any part of the view, so the size of the shape
    // does not matter.
    exclusive.GetDirtyBackground(r, view);
    EXPECT_EQ(r, view);
}

TEST(ClipperItem, construction_emits_once_at_its_end_and_a_later_transform_once_more)
{
    ClipperItem clipper;
    QSignalSpy invalidated(&clipper, &ClipperItem::Invalidate);
    clipper.BeginConstruct(true);
    clipper.SetArea(0, 0, 9, 9);
    clipper.SetTransform(ScaleMove(2, 2, 0, 0));
    EXPECT_EQ(invalidated.count(), 0);
    clipper.EndConstruct();
    EXPECT_EQ(invalidated.count(), 1);
    clipper.SetTransform(ScaleMove(1, 1, 5, 0));
    EXPECT_EQ(invalidated.count(), 2);
    // The new transform replaces the earlier scale by 2 instead of adding to it: the 10 x 10 area
    // is only moved by 5.
    EXPECT_EQ(clipper.ScreenBounds(), RectT<double>(5, 0, 15, 10));
}

TEST(ClipperItem, inclusive_and_exclusive_clippers_limit_drawing_to_inside_and_outside_their_shapes)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    auto base = ViewportTest::RgbaPyramid(100, 100, [](int, int) { return ViewportTest::Rgba{30, 30, 30, 255}; });
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    CountingClipper area;
    area.BeginConstruct(true);
    area.SetArea(20, 20, 59, 59);
    area.EndConstruct();
    // Both flood the whole view, so only the clipper can keep the base image visible. Green is
    // connected later and covers red.
    Flood red(QColor(255, 0, 0)), green(QColor(0, 255, 0));
    red.SetClipperItem(&area);
    green.SetClipperItem(&area);
    v->Connect(&red);
    v->Connect(&green);
    ViewportTest::SettledFrame(*v);
    // Counting starts after the view has settled. The full redraw then makes both items paint in
    // the one frame taken, so a count of 1 means one mask served two items.
    area.paints = 0;
    v->SetFullRedraw();
    QImage f = ViewportTest::Frame(*v);
    ViewportTest::Save(f, "clip_inclusive.png");
    EXPECT_EQ(RGB(f, 20, 20), (Triple{0, 255, 0}));
    EXPECT_EQ(RGB(f, 59, 59), (Triple{0, 255, 0}));
    EXPECT_EQ(RGB(f, 60, 40), (Triple{30, 30, 30}));
    EXPECT_EQ(RGB(f, 19, 40), (Triple{30, 30, 30}));
    EXPECT_EQ(area.paints, 1) << "consecutive items under one clipper share its mask";
    EXPECT_GE(red.paints, 1);

    // Exclusive, a pie: drawn outside it only.
    ClipperItem pie;
    pie.BeginConstruct(false);
    // The pie spans x from 30 to 70 at its middle, so 64 lies inside and keeps the base image,
    // while 5 and 95 lie outside and turn red.
    pie.SetPie(PointT<double>(50, 50), 20, 1.0, 0.0, 2 * M_PI);
    pie.EndConstruct();
    red.SetClipperItem(&pie);
    green.SetClipperItem(nullptr);
    v->Disconnect(&green);
    f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "clip_exclusive_pie.png");
    EXPECT_EQ(RGB(f, 50, 50), (Triple{30, 30, 30}));
    EXPECT_EQ(RGB(f, 64, 50), (Triple{30, 30, 30}));
    EXPECT_EQ(RGB(f, 5, 5), (Triple{255, 0, 0}));
    EXPECT_EQ(RGB(f, 95, 50), (Triple{255, 0, 0}));
    // The pie is declared after red and is destroyed first, so red must let go of it before the
    // test ends.
    red.SetClipperItem(nullptr);
    v->Disconnect(&red);
    v->Disconnect(base.get());
}

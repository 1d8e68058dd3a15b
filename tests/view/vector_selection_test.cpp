// The outline of a mask as drawables: how polylines are packed, where zoomed points land, when
// the drawables are rebuilt, what is left to repaint when an outline goes, which channel of a
// pyramid or plane is traced, and masks of other element types.
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tasks/TaskScheduler.h"
#include "view/gpu/VectorSelection.h"

#include "NoiseMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::GPU::cVectorSelection;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::tRegion;

namespace {

using Matrix = Tavno::tAffineTransform<double>;

// Elements 0 and 4 are the scales and 6 and 7 the translation, so x goes to s * x + dx: with s = 2
// and dx = 10, x = 5 lands on 20. The other elements stay as the constructor leaves them.
Matrix ScaleMove(double s, double dx, double dy)
{
    Matrix m;
    m.m[0] = s;
    m.m[4] = s;
    m.m[6] = dx;
    m.m[7] = dy;
    return m;
}

// An 8-bit mask of w x h with the rectangles set to 255.
DataChannel MaskOf(int w, int h, const std::vector<RectT<int>>& rects)
{
    // Rectangles exclude their right and bottom edge: (2, 3, 5, 6) sets columns 2 to 4 and rows 3
    // to 5. Overlapping ones merge, as they write the same value. Everything outside them keeps
    // the value a new channel starts with.
    DataChannel c({w, h}, CT_UInt8);
    const std::uint8_t on = 255;
    for (const RectT<int>& r : rects)
        c.fillRect(r, &on);
    return c;
}

// n separate 2 x 2 blocks, ten to a row, five pixels apart.
std::vector<RectT<int>> Blocks(int n)
{
    // Block 13, for example, starts at x = 17, y = 7. The three clear pixels between neighbours
    // keep every block an outline of its own, and 101 blocks end at row 54, inside the 60 x 60
    // mask used below.
    std::vector<RectT<int>> out;
    for (int k = 0; k < n; ++k) {
        const int x = 2 + 5 * (k % 10), y = 2 + 5 * (k / 10);
        out.emplace_back(x, y, x + 2, y + 2);
    }
    return out;
}

// The list must not be empty, as the first point starts the box. Right and bottom are the largest
// coordinates themselves, not one past them as in a pixel rectangle.
RectT<double> PointBox(const std::vector<PointT<float>>& points)
{
    RectT<double> box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const PointT<float>& p : points)
        box = {std::min(box.left, double(p.x)), std::min(box.top, double(p.y)), std::max(box.right, double(p.x)),
               std::max(box.bottom, double(p.y))};
    return box;
}

} // namespace

TEST(VectorSelection, below_fifty_polylines_each_is_a_strip_from_fifty_on_they_share_fifty_segment_packs)
{
    // The counts lie on both sides of the limit of fifty, and 101 leaves some of the packs empty.
    for (const int n : {1, 49, 50, 101}) {
        SCOPED_TRACE(n);
        const DataChannel mask = MaskOf(60, 60, Blocks(n));
        cVectorSelection outline;
        ASSERT_TRUE(outline.Init(&mask));
        ASSERT_EQ(outline.PolylineCount(), n) << "one closed outline per separate block";
        outline.Transform(RectT<int>(0, 0, 60, 60), RectT<int>(0, 0, 60, 60), ScaleMove(1.0, 0.0, 0.0));
        const auto& groups = outline.Groups();
        const auto& shapes = outline.Shapes();
        ASSERT_EQ(int(groups.size()), n);
        if (n < 50) {
            ASSERT_EQ(int(shapes.size()), n);
            for (int k = 0; k < n; ++k) {
                EXPECT_EQ(shapes[k].flags, cVectorSelection::kHasLines);
                // Below the limit shape k belongs to group k, and its strip holds each point of
                // the group once.
                EXPECT_EQ(int(shapes[k].strip.size()), groups[k].count);
                EXPECT_TRUE(shapes[k].segments.empty());
            }
            continue;
        }
        ASSERT_EQ(int(shapes.size()), 50);
        // Each pack takes ceil(n / 50) polylines in order: one each for 50, for 101 three each
        // in the first 33, two in the 34th and none after.
        const int per = (n + 49) / 50;
        for (int k = 0; k < 50; ++k) {
            std::size_t want = 0;
            // For a pack past the last polyline the range is empty and want stays 0. A polyline of
            // 5 points has 4 segments, and each is stored as its two end points, which makes 8.
            for (int g = k * per; g < std::min(n, (k + 1) * per); ++g)
                want += 2 * std::size_t(groups[g].count - 1);
            EXPECT_EQ(shapes[k].segments.size(), want) << k;
            EXPECT_TRUE(shapes[k].strip.empty());
            // An empty pack keeps its place among the fifty, but has no flag and no screen area.
            EXPECT_EQ(shapes[k].flags, want ? cVectorSelection::kHasLines : 0u) << k;
            EXPECT_EQ(shapes[k].screen.isEmpty(), want == 0) << k;
        }
        if (n == 101) {
            EXPECT_EQ(per, 3);
            // Pack 33 starts at polyline 99 and takes the last two; pack 34 would start at 102.
            EXPECT_FALSE(shapes[33].segments.empty());
            EXPECT_TRUE(shapes[34].segments.empty());
        }
    }
}

TEST(VectorSelection, zoomed_in_points_move_to_the_last_screen_pixel_of_their_image_pixel_and_zoomed_out_simplify)
{
    // Pixels 2..4 by 3..5.
    const DataChannel mask = MaskOf(16, 16, {RectT<int>(2, 3, 5, 6)});
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    // The bounds are in image pixels and known from Init on, before any Transform.
    EXPECT_EQ(outline.GroupsBounds(), RectT<double>(2, 3, 5, 6));
    const RectT<int> all(0, 0, 16, 16);

    // Zoom 1: on the boundary pixels themselves.
    outline.Transform(all, all, ScaleMove(1.0, 0.0, 0.0));
    // The three shifts checked here fit 1 - 1 / zoom: 0 at zoom 1, 0.75 at zoom 4 and -3 at a
    // quarter. At zoom 4 a point of pixel 4 on the far side is thus drawn at 4 * 4.75 = 19, the
    // last screen pixel of that image pixel.
    EXPECT_EQ(outline.LastShift(), 0.0);
    ASSERT_EQ(outline.Shapes().size(), 1u);
    EXPECT_EQ(PointBox(outline.Shapes()[0].strip), RectT<double>(2, 3, 4, 5));

    // Zoom 4: image pixel x covers screen pixels 4x .. 4x + 3; the outline runs through the
    // outermost screen pixels of the area, 8 .. 19 by 12 .. 23.
    outline.Transform(all, all, ScaleMove(4.0, 0.0, 0.0));
    EXPECT_EQ(outline.LastShift(), 0.75);
    // A reference into the current shapes, used only up to the next Transform, which builds them
    // anew.
    const auto& strip = outline.Shapes()[0].strip;
    EXPECT_EQ(PointBox(strip), RectT<double>(8, 12, 19, 23));
    // The outline turns only at the four corner pixels, and passes through each.
    const PointT<float> corners[4] = {{8, 12}, {19, 12}, {19, 23}, {8, 23}};
    for (const PointT<float>& p : strip)
        EXPECT_NE(std::find(corners, corners + 4, p), corners + 4) << p.x << "," << p.y;
    for (const PointT<float>& c : corners)
        EXPECT_NE(std::find(strip.begin(), strip.end(), c), strip.end()) << c.x << "," << c.y;
    EXPECT_EQ(outline.Shapes()[0].screen, RectT<int>(8, 12, 20, 24)) << "the group's bounds mapped";
    EXPECT_EQ(strip.front(), strip.back()) << "closed";

    // Zoom 1/4: the simplified copy, and a negative shift of 1 - 4.
    outline.Transform(all, all, ScaleMove(0.25, 0.0, 0.0));
    EXPECT_TRUE(outline.IsSimplified());
    EXPECT_EQ(outline.LastShift(), -3.0);
    EXPECT_EQ(outline.SimplifiedCount(), 1);
    EXPECT_EQ(outline.Shapes().size(), 1u);
    // Back above zoom 1 the full outline is used again, so simplifying must leave the traced
    // groups intact.
    outline.Transform(all, all, ScaleMove(2.0, 0.0, 0.0));
    EXPECT_FALSE(outline.IsSimplified());
    EXPECT_EQ(outline.Groups().size(), 1u);
}

TEST(VectorSelection, drawables_are_rebuilt_only_when_rectangle_scale_or_rounded_translation_change)
{
    const DataChannel mask = MaskOf(40, 40, {RectT<int>(5, 5, 20, 20)});
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    const RectT<int> all(0, 0, 40, 40);
    // The translation rounds to (10, 5), which is what the following calls are measured against.
    outline.Transform(all, all, ScaleMove(2.0, 10.2, 5.3));
    ASSERT_EQ(outline.GeometryBuilds(), 1u);
    // A copy, because the rebuild further down replaces the strip.
    const std::vector<PointT<float>> before = outline.Shapes()[0].strip;
    // A fractional scroll that rounds to the same translation keeps the shapes.
    outline.Transform(all, all, ScaleMove(2.0 + 1e-7, 10.4, 5.45));
    EXPECT_EQ(outline.GeometryBuilds(), 1u);
    EXPECT_EQ(outline.Shapes()[0].strip, before);
    // 10.6 rounds to 11, so the shapes are rebuilt, and each point moves right by exactly one
    // pixel.
    outline.Transform(all, all, ScaleMove(2.0, 10.6, 5.3));
    EXPECT_EQ(outline.GeometryBuilds(), 2u);
    ASSERT_EQ(outline.Shapes()[0].strip.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(outline.Shapes()[0].strip[i].x, before[i].x + 1.0f);
    // From here one argument changes at a time: first the image rectangle alone, then the scale
    // alone.
    outline.Transform(RectT<int>(0, 0, 30, 40), all, ScaleMove(2.0, 10.6, 5.3));
    EXPECT_EQ(outline.GeometryBuilds(), 3u);
    outline.Transform(RectT<int>(0, 0, 30, 40), all, ScaleMove(2.1, 10.6, 5.3));
    EXPECT_EQ(outline.GeometryBuilds(), 4u);
}

// An outline that vanishes leaves its pixels on the screen, so the selection has to remember where
// it was last drawn until that area has been handed out for repainting.
TEST(VectorSelection, an_emptied_mask_fails_to_trace_and_leaves_the_old_area_to_repaint_once)
{
    DataChannel mask = MaskOf(64, 64, {RectT<int>(10, 10, 30, 20)});
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    const RectT<int> all(0, 0, 64, 64);
    // The translation moves the block from (10, 10, 30, 20) to (13, 14, 33, 24), the screen
    // rectangle expected below.
    outline.Transform(all, all, ScaleMove(1.0, 3.0, 4.0));
    tRegion<int> region;
    EXPECT_TRUE(outline.AddDirtyBackground(region, all));
    const RectT<int> shown = outline.Shapes()[0].screen;
    EXPECT_EQ(shown, RectT<int>(13, 14, 33, 24));
    EXPECT_EQ(region.BoundsBox(), shown);

    const std::uint8_t zero = 0;
    mask.fillRect(all, &zero);
    outline.MarkFullDirty(1);
    EXPECT_TRUE(outline.NeedsRebuild());
    EXPECT_TRUE(outline.GroupsBounds().isEmpty()) << "pending";
    // The first Init does the pending trace, finds no outline and returns false. That attempt also
    // settles the rebuild, so the second has nothing to do and returns true. A caller cannot read
    // the later true as a sign that there is an outline.
    EXPECT_FALSE(outline.Init(&mask));
    EXPECT_TRUE(outline.Init(&mask)) << "nothing left to trace";
    // Transform drops the shapes of the gone outline but keeps their old area for the next
    // request.
    outline.Transform(all, all, ScaleMove(1.0, 3.0, 4.0));
    EXPECT_TRUE(outline.Shapes().empty());
    // The calls add to the region they are given, so it is emptied before each new check.
    region.clear();
    EXPECT_TRUE(outline.AddLastDirtyBackground(region, RectT<int>(0, 0, 20, 64)));
    EXPECT_EQ(region.BoundsBox(), RectT<int>(13, 14, 20, 24)) << "clipped to the view";
    region.clear();
    EXPECT_FALSE(outline.AddDirtyBackground(region, all)) << "once only";
    EXPECT_TRUE(region.isEmpty());
}

TEST(VectorSelection, the_traced_channel_is_gray_a_single_one_the_first_of_two_alpha_likes_or_the_first_colour)
{
    // Each channel holds a block at its own place: the bounds tell which one was traced.
    auto blockOf = [](int id) { return RectT<int>(id, 2 * id, id + 3, 2 * id + 3); };
    // The channels present, whether they are traced from a plane or through a pyramid, and the id
    // whose block the outline has to follow.
    struct Case {
        std::vector<int> ids;
        bool plane;
        int traced;
    };
    // Gray is traced whatever stands beside it. Of exactly two channels the first is taken, so red
    // comes before alpha there, while alpha is preferred to the colours in the set of five.
    const Case cases[] = {
        {{Gray, Alpha}, false, Gray},
        {{Red, Green, Blue, Alpha, Mask}, false, Alpha},
        {{Red, Alpha}, false, Red},
        {{Mask}, false, Mask},
        {{Red, Green, Blue}, true, Red},
        {{Alpha, Selection, Extra}, true, Alpha},
        {{17}, true, 17},
        {{Gray, Mask, Selection}, true, Gray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first id " << c.ids[0] << ", plane " << c.plane);
        ChannelSet set;
        for (int id : c.ids)
            set.add(id);
        PixelPlane plane(set, CT_UInt8, {48, 48});
        const std::uint8_t on = 200;
        for (int id : c.ids)
            plane.channelReadWrite(id)->fillRect(blockOf(id), &on);
        cVectorSelection outline;
        if (c.plane) {
            EXPECT_TRUE(outline.Init(&plane));
        } else {
            // The pyramid is built after the blocks are painted. It ends with this branch, before
            // the bounds are read, so the outline must hold its result itself.
            const DataPyramid pyramid(plane);
            EXPECT_TRUE(outline.Init(&pyramid));
        }
        const RectT<int> b = blockOf(c.traced);
        EXPECT_EQ(outline.GroupsBounds(), RectT<double>(b.left, b.top, b.right, b.bottom));
    }
}

TEST(VectorSelection, sixteen_bit_and_float_masks_give_the_outline_of_their_eight_bit_values)
{
    // Values around the threshold: 127 is outside, 128 inside.
    const int w = 70, h = 50;
    DataChannel bytes({w, h}, CT_UInt8), words({w, h}, CT_UInt16), floats({w, h}, CT_Float);
    const int values[] = {127, 128, 255, 100, 200};
    for (int k = 0; k < 5; ++k) {
        // Each rectangle is ten pixels wide with three clear columns to the next, so no two of
        // them join into one outline. The last reaches x = 65 and y = 38.
        const RectT<int> r(3 + 13 * k, 5 + 3 * k, 13 + 13 * k, 30 + 2 * k);
        const std::uint8_t b = std::uint8_t(values[k]);
        // Multiplying by 257 spreads 0..255 over 0..65535: 127 becomes 32639 and 128 becomes
        // 32896. The float mask maps the same values to 0..1.
        const std::uint16_t u = std::uint16_t(values[k] * 257);
        const float f = float(values[k]) / 255.0f;
        bytes.fillRect(r, &b);
        words.fillRect(r, &u);
        floats.fillRect(r, &f);
    }
    cVectorSelection a, b, c;
    ASSERT_TRUE(a.Init(&bytes));
    ASSERT_TRUE(b.Init(&words));
    ASSERT_TRUE(c.Init(&floats));
    EXPECT_EQ(a.PolylineCount(), 3) << "128, 255 and 200";
    for (const cVectorSelection* o : {&b, &c}) {
        ASSERT_EQ(o->Points().size(), a.Points().size());
        // Points are compared index by index, so the order of the tracing has to agree between the
        // element types, not only the shape.
        for (std::size_t i = 0; i < a.Points().size(); ++i) {
            EXPECT_EQ(o->Points()[i].x, a.Points()[i].x);
            EXPECT_EQ(o->Points()[i].y, a.Points()[i].y);
            EXPECT_EQ(o->Points()[i].flags, a.Points()[i].flags);
        }
    }
}

TEST(VectorSelection, nothing_to_trace_is_a_success_with_no_polylines)
{
    cVectorSelection outline;
    const DataPyramid empty;
    EXPECT_TRUE(outline.Init(&empty));
    EXPECT_TRUE(outline.Groups().empty());
    // The mark makes the next Init look at its input again instead of keeping the earlier result.
    // The cast chooses the overload, as a bare nullptr would fit more than one pointer type.
    outline.MarkFullDirty(0);
    EXPECT_TRUE(outline.Init(static_cast<const PixelPlane*>(nullptr)));
    outline.Transform(RectT<int>(0, 0, 10, 10), RectT<int>(0, 0, 10, 10), ScaleMove(1.0, 0.0, 0.0));
    EXPECT_TRUE(outline.Shapes().empty());
    tRegion<int> region;
    EXPECT_FALSE(outline.AddDirtyBackground(region, RectT<int>(0, 0, 10, 10)));
}

TEST(VectorSelection, drawables_are_the_same_on_one_thread_and_on_all)
{
    // Many blobs of many sizes, some touching.
    std::vector<RectT<int>> rects;
    // A fixed start value gives the same rectangles on every run; the unsigned product wraps by
    // definition. Positions stay below 1180 and 780 and sizes at 17 and 13 or less, so everything
    // lies inside the mask.
    std::uint64_t s = 12345;
    for (int k = 0; k < 900; ++k) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const int x = int((s >> 33) % 1180), y = int((s >> 13) % 780);
        const int w = 1 + int((s >> 50) % 17), h = 1 + int((s >> 5) % 13);
        rects.emplace_back(x, y, x + w, y + h);
    }
    const DataChannel mask = MaskOf(1200, 800, rects);
    // The guard covers both the tracing and the building of the drawables, and restores the thread
    // count on return. EXPECT_TRUE is used because ASSERT_TRUE contains a plain return, which does
    // not compile in a lambda that returns a value.
    auto build = [&](int threads, double zoom) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        cVectorSelection o;
        EXPECT_TRUE(o.Init(&mask));
        o.Transform(RectT<int>(100, 50, 1100, 700), RectT<int>(0, 0, 900, 700), ScaleMove(zoom, -33.0, 17.0));
        return o;
    };
    for (const double zoom : {1.0, 3.0, 0.3}) {
        const cVectorSelection one = build(1, zoom), all = build(0, zoom);
        // With fewer than fifty polylines the shapes would be strips, and the comparison below
        // would only match empty segment lists.
        ASSERT_GE(one.PolylineCount(), 50);
        ASSERT_EQ(one.Shapes().size(), all.Shapes().size());
        for (std::size_t k = 0; k < one.Shapes().size(); ++k) {
            EXPECT_EQ(one.Shapes()[k].segments, all.Shapes()[k].segments);
            EXPECT_EQ(one.Shapes()[k].screen, all.Shapes()[k].screen);
            EXPECT_EQ(one.Shapes()[k].flags, all.Shapes()[k].flags);
        }
    }
}

TEST(VectorSelection, a_mask_of_many_thousand_edges_traces_to_the_same_points_on_one_thread_and_on_all)
{
    std::vector<RectT<int>> rects;
    std::uint64_t s = 777;
    for (int k = 0; k < 12000; ++k) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const int x = int((s >> 33) % 2990), y = int((s >> 13) % 1990);
        rects.emplace_back(x, y, x + 1 + int((s >> 50) % 9), y + 1 + int((s >> 5) % 7));
    }
    const DataChannel mask = MaskOf(3000, 2000, rects);
    cVectorSelection one, all;
    {
        // The guard ends with its block, so the second selection is traced with the usual number
        // of threads.
        Tavno::Tasks::ScopedThreadCount guard(1);
        ASSERT_TRUE(one.Init(&mask));
    }
    ASSERT_TRUE(all.Init(&mask));
    ASSERT_GT(one.Points().size(), 40000u) << "more ends than one sorting block holds";
    ASSERT_EQ(one.Points().size(), all.Points().size());
    // Differences are counted rather than expected point by point, so that a failure prints one
    // number instead of thousands of lines.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < one.Points().size(); ++i) {
        const auto &a = one.Points()[i], &b = all.Points()[i];
        differing += a.x != b.x || a.y != b.y || a.flags != b.flags;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(one.PolylineCount(), all.PolylineCount());
}

namespace {

using ViewTest::NoiseMask;

} // namespace

TEST(VectorSelection, a_noisy_mask_zoomed_out_draws_a_few_segments_a_screen_pixel)
{
    const int w = 800, h = 600;
    const DataChannel mask = NoiseMask(w, h);
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    ASSERT_GT(outline.PolylineCount(), 10000);
    for (const double zoom : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(zoom);
        outline.Transform(RectT<int>(0, 0, w, h), RectT<int>(0, 0, w, h), ScaleMove(zoom, 3.0, 2.0));
        std::size_t segments = 0;
        // Two stored points make one segment.
        for (const auto& shape : outline)
            segments += shape.segments.size() / 2;
        // At zoom 0.25 the view covers 200 x 150 = 30000 pixels, so between 15000 and 75000
        // segments are accepted. The lower limit catches a reduction that drops visible parts of
        // the outline.
        const double pixels = std::ceil(w * zoom) * std::ceil(h * zoom);
        // Each tick of the ants draws them all: with every edge of the noise, three to five a
        // pixel at zoom 0.5 and less.
        EXPECT_LT(double(segments), 2.5 * pixels);
        EXPECT_GT(double(segments), 0.5 * pixels) << "the outline covers the view";
    }
}

TEST(VectorSelection, at_zoom_one_a_noisy_mask_drops_only_segments_drawn_again_later_in_their_drawable)
{
    const int w = 300, h = 200;
    const DataChannel mask = NoiseMask(w, h);
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    // A translation other than zero, in whole pixels, so that the expected positions are exact in
    // float. The view is larger by the same amount, which keeps the whole mask on the screen.
    const int dx = 7, dy = 5;
    outline.Transform(RectT<int>(0, 0, w, h), RectT<int>(0, 0, w + dx, h + dy), ScaleMove(1.0, dx, dy));
    const auto& groups = outline.Groups();
    const auto& points = outline.Points();
    const int n = int(groups.size());
    // Only from fifty polylines on are there packs of segments, which the loop below takes apart
    // in the same division.
    ASSERT_GE(n, 50);
    const int per = (n + 49) / 50;
    std::size_t dropped = 0;
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        // Every segment of the shape's polylines, on the screen: at zoom 1 the points only move.
        std::vector<std::pair<PointT<float>, PointT<float>>> all;
        // Rebuilds what pack k would hold with nothing left out: its polylines in order, each
        // point paired with the one before it.
        for (int g = k * per; g < std::min(n, (k + 1) * per); ++g)
            for (int i = 1; i < groups[g].count; ++i) {
                const auto& a = points[std::size_t(groups[g].start + i - 1)];
                const auto& b = points[std::size_t(groups[g].start + i)];
                all.push_back({PointT<float>(float(a.x + dx), float(a.y + dy)),
                               PointT<float>(float(b.x + dx), float(b.y + dy))});
            }
        const auto& kept = outline.Shapes()[std::size_t(k)].segments;
        ASSERT_EQ(kept.size() % 2, 0u);
        // From the end: the kept segments in order, and each one left out drawn again after it.
        std::ptrdiff_t j = std::ptrdiff_t(kept.size() / 2) - 1;
        // The segments already matched, which are the ones drawn after the current position. For A
        // B A kept as B A, the walk matches the last A, then B, and finds the first A in this
        // list.
        std::vector<std::pair<PointT<float>, PointT<float>>> later;
        for (std::size_t i = all.size(); i-- > 0;) {
            // Both ends have to agree in order, so a segment drawn in the opposite direction does
            // not count as the same one.
            if (j >= 0 && kept[std::size_t(2 * j)] == all[i].first && kept[std::size_t(2 * j + 1)] == all[i].second) {
                later.push_back(all[i]);
                --j;
                continue;
            }
            ++dropped;
            EXPECT_NE(std::find(later.begin(), later.end(), all[i]), later.end())
                << all[i].first.x << "," << all[i].first.y << " to " << all[i].second.x << "," << all[i].second.y;
        }
        // j reaches -1 when every kept segment has been matched; it is signed for that reason.
        EXPECT_EQ(j, -1) << "every kept segment is one of the outline's, in its order";
    }
    EXPECT_GT(dropped, 0u) << "islands of one pixel give the same segment four times";
}

// The outline of a mask of many small islands, packed into its fifty drawables: the heap
// requests of building them stay within a small multiple of the points they hold, so a
// selection of a noisy 24-megapixel picture does not hold the window for seconds.
#include "LargestAllocation.h"

#include "core/datachannel/DataChannel.h"
#include "core/outline/Vectorizer.h"
#include "view/gpu/VectorSelection.h"

#include "NoiseMask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::GPU::cVectorSelection;
using Tavno::Detail::RectT;

TEST(VectorSelectionCost, packing_many_polylines_requests_memory_in_proportion_to_their_points)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    // 200 x 100 islands of one pixel, two apart: 20 000 polylines, 400 to a drawable.
    const int w = 400, h = 200;
    DataChannel mask({w, h}, CT_UInt8);
    const std::uint8_t on = 255;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2)
            mask.fillRect(RectT<int>(x, y, x + 1, y + 1), &on);
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    ASSERT_EQ(outline.PolylineCount(), (w / 2) * (h / 2));
    for (const double zoom : {1.0, 3.0}) {
        SCOPED_TRACE(zoom);
        Tavno::tAffineTransform<double> m;
        m.m[0] = zoom;
        m.m[4] = zoom;
        m.m[6] = 0.5;
        m.m[7] = 0.5;
        const LargestAllocation::Cost cost = LargestAllocation::costOf(
            [&] { outline.Transform(RectT<int>(0, 0, w, h), RectT<int>(0, 0, 2000, 1000), m); });
        std::size_t held = 0, shapes = 0;
        for (const auto& shape : outline) {
            held += shape.segments.size() * sizeof(shape.segments[0]);
            ++shapes;
        }
        ASSERT_EQ(shapes, 50u);
        ASSERT_GT(held, 0u);
        // Growth by doubling asks for up to four times what it keeps (all its steps twice the
        // last capacity, that capacity up to twice the points: 4.2 times here at zoom 1), and the
        // count takes in what the program's other threads ask for meanwhile. A reallocation per
        // polyline asks for about half the polylines of a drawable times as much (200 here).
        EXPECT_LT(cost.requestedBytes, 6 * held + (64u << 10));
    }
}

TEST(VectorSelectionCost, joining_the_segments_of_one_pixel_noise_requests_memory_in_proportion_to_them)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    // Every element set with chance one half, as a colour-range selection of a noisy photograph
    // gives: most segment ends meet one other, some three.
    const int w = 1500, h = 1000;
    const DataChannel mask = ViewTest::NoiseMask(w, h);
    std::vector<Vectorizer::sSegment> segments;
    Vectorizer::Make(mask, RectT<int>(0, 0, w, h), 127, segments);
    ASSERT_GT(segments.size(), std::size_t(w) * h / 2);
    std::vector<Vectorizer::sPolyPoint> points;
    int polylines = 0;
    const LargestAllocation::Cost cost =
        LargestAllocation::costOf([&] { polylines = Vectorizer::PolylineSegments(segments, points); });
    ASSERT_GT(polylines, 0);
    const std::size_t n = segments.size();
    // The list itself holds a point per segment and two more per polyline.
    ASSERT_EQ(points.size(), n + 2 * std::size_t(polylines));
    // Sorting a copy of every end with its position, beside a table of where each end went and
    // a list grown by doubling, asked for about 140 bytes a segment, 24 of them at once: memory
    // the join goes through on the window's thread.
    EXPECT_LT(cost.requestedBytes, 80 * n);
    EXPECT_LT(cost.largestRequest, 20 * n);
}

TEST(VectorSelectionCost, the_drawables_of_a_zoomed_out_noisy_mask_hold_room_for_about_the_points_they_draw)
{
    // One-pixel noise fitted into a window: about four segments made for each one a drawable
    // keeps, as most are drawn again over the same screen pixels.
    const int w = 3000, h = 2000;
    const DataChannel mask = ViewTest::NoiseMask(w, h);
    cVectorSelection outline;
    ASSERT_TRUE(outline.Init(&mask));
    for (const double zoom : {0.2, 0.4}) {
        SCOPED_TRACE(zoom);
        Tavno::tAffineTransform<double> m;
        m.m[0] = zoom;
        m.m[4] = zoom;
        outline.Transform(RectT<int>(0, 0, w, h), RectT<int>(0, 0, 1600, 1000), m);
        ASSERT_EQ(outline.Shapes().size(), 50u);
        std::size_t points = 0, room = 0;
        for (const auto& shape : outline) {
            points += shape.segments.size();
            room += shape.segments.capacity();
        }
        ASSERT_GT(points, 0u);
        // Kept in the list made for all of them, the drawables held several times as much as
        // they draw for as long as the view stayed.
        EXPECT_LE(room, points + points / 4);
    }
}

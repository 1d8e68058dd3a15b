/*
 * Checks the path from a channel of elements to thinned outlines. Make turns the borders between
 * elements above a threshold and the rest into horizontal and vertical segments, PolylineSegments
 * joins those into a flat list of polylines, and Simplify drops points from such a list. The order
 * matters, as each step reads what the one before wrote, and joining also marks the segments as
 * used. Random masks are checked against an area counted directly from the elements, small shapes
 * against coordinates worked out by hand. The helpers build masks, sum areas and cut the flat list
 * back into single polylines.
 */
#include "core/outline/Vectorizer.h"

#include "core/datachannel/DataChannel.h"
#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace Tavno::DataStorage;
using namespace Tavno::DataStorage::Vectorizer;
using namespace PixelTest;
using Tavno::Detail::Rect;

namespace {

// Elements not listed have to read as 0, since some callers pass threshold 0 and count on them
// being outside.
DataChannel maskOf(int w, int h, const std::vector<std::pair<int, int>>& inside, std::uint8_t value = 255)
{
    DataChannel ch({w, h}, CT_UInt8);
    for (const auto& p : inside)
        setPixel<std::uint8_t>(ch, p.first, p.second, value);
    return ch;
}

// Works only on the horizontal segments; the vertical ones are skipped because the horizontal
// pairs already give the whole area.
long long signedArea(const std::vector<sSegment>& segs)
{
    long long area = 0;
    for (const sSegment& s : segs) {
        if (!(s.flags & Horizontal))
            continue;
        const long long len = s.x1 - s.x0;
        // On a horizontal segment the flag says the inside lies above it, which makes it a bottom
        // edge. A square over 10..20 both ways gives 20 * 10 - 10 * 10 = 100.
        area += (s.flags & InsideLeftOrAbove) ? s.y0 * len : -s.y0 * len;
    }
    return area;
}

struct Polyline {
    std::vector<sPolyPoint> points;
};

// Walks the flat list by its headers. A header's y is the index of the next header, counted from
// the start of the list, and the last one holds the list's size.
std::vector<Polyline> splitPolylines(const std::vector<sPolyPoint>& list)
{
    std::vector<Polyline> out;
    size_t h = 0;
    while (h < list.size()) {
        EXPECT_EQ(list[h].x, kHeaderX);
        EXPECT_EQ(list[h].flags, PolylineHeader);
        const size_t next = size_t(list[h].y);
        EXPECT_GT(next, h);
        EXPECT_LE(next, list.size());
        // A failed EXPECT does not stop the function, so the walk has to end here itself: a link
        // that doesn't move forward would loop for ever, and one past the end would give invalid
        // iterators.
        if (next <= h || next > list.size())
            break;
        out.push_back({std::vector<sPolyPoint>(list.begin() + long(h) + 1, list.begin() + long(next))});
        h = next;
    }
    return out;
}

} // namespace

// The signed area of the horizontal segments is the number of inside elements: a top edge
// counts -y per unit of length, a bottom edge +y, so each inside element adds (y + 1) - y.
TEST(Vectorizer, signed_area_of_random_masks_counts_the_inside_elements)
{
    std::mt19937 rng(99);
    struct Shape {
        int w, h;
    };
    // Tiles are 64 wide, so these sizes cover less than one tile, exactly one, and one that spills
    // a single element into the next (65 and 129).
    const Shape shapes[] = {{1, 1}, {7, 5}, {150, 200}, {64, 64}, {200, 67}, {65, 129}};
    for (const Shape& s : shapes) {
        for (int round = 0; round < 4; ++round) {
            std::vector<std::uint8_t> px(size_t(s.w) * size_t(s.h));
            const int density = std::uniform_int_distribution<int>(1, 9)(rng);
            for (auto& v : px)
                v = std::uint8_t(std::uniform_int_distribution<int>(0, 9)(rng) < density ? 200 : 20);
            // Blobs, so that long runs and band-crossing edges occur, not only noise.
            for (int b = 0; b < 3; ++b) {
                const int x0 = std::uniform_int_distribution<int>(0, s.w - 1)(rng);
                const int y0 = std::uniform_int_distribution<int>(0, s.h - 1)(rng);
                const int x1 = std::uniform_int_distribution<int>(x0, s.w)(rng);
                const int y1 = std::uniform_int_distribution<int>(y0, s.h)(rng);
                // Only the middle blob is inside, the other two cut holes. A blob may be empty,
                // since x1 can equal x0.
                const std::uint8_t v = b % 2 ? 250 : 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        px[size_t(y) * s.w + x] = v;
            }
            DataChannel ch({s.w, s.h}, CT_UInt8);
            writeChannel(ch, px);
            // The fill goes through fillRect rather than element by element. px gets the same
            // values because the expected count is taken from it.
            if (round == 3 && s.w >= 64 && s.h >= 64) {
                const std::uint8_t full = 255; // a uniform inside tile
                ch.fillRect({0, 0, 64, 64}, &full);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x)
                        px[size_t(y) * s.w + x] = full;
            }
            // Any value in 20..199 splits the mask the same way: 20 is not above 20, and 200 is
            // above 199.
            const unsigned char threshold = std::uint8_t(std::uniform_int_distribution<int>(20, 199)(rng));
            long long inside = 0;
            for (std::uint8_t v : px)
                inside += v > threshold;
            std::vector<sSegment> segs;
            Make(ch, ch.rect(), threshold, segs);
            EXPECT_EQ(signedArea(segs), inside) << s.w << "x" << s.h << " round " << round;

            // Every segment is joined exactly once: m segments give m + 1 points per polyline.
            std::vector<sPolyPoint> points;
            const int n = PolylineSegments(segs, points);
            // The second extra entry per polyline is its header: one element gives 4 segments, 5
            // points and 1 header, so 6 = 4 + 2 * 1.
            EXPECT_EQ(points.size(), segs.size() + 2 * size_t(n));
            EXPECT_EQ(int(splitPolylines(points).size()), n);
            for (const sSegment& seg : segs)
                ASSERT_TRUE(seg.flags & Used);
        }
    }
}

TEST(Vectorizer, nothing_inside_gives_nothing)
{
    DataChannel ch({100, 100}, CT_UInt8);
    const std::uint8_t v = 127;
    ch.fillRect({0, 0, 100, 100}, &v); // equal to the threshold: outside
    // Starts with a stale entry, so the empty result shows that Make clears its output.
    std::vector<sSegment> segs{{1, 2, 3, 4, 5}};
    Make(ch, ch.rect(), 127, segs);
    EXPECT_TRUE(segs.empty());
    Make(maskOf(10, 10, {{3, 3}}), Rect{}, 0, segs);
    EXPECT_TRUE(segs.empty());
    std::vector<sPolyPoint> points{{1, 1, 1}};
    EXPECT_EQ(PolylineSegments(segs, points), 0);
    EXPECT_TRUE(points.empty());
    Make(DataChannel({10, 10}, CT_Float), Rect{0, 0, 10, 10}, 0, segs);
    EXPECT_TRUE(segs.empty());
}

TEST(Vectorizer, a_single_element_gives_its_four_edges_in_order)
{
    std::vector<sSegment> segs;
    Make(maskOf(20, 20, {{5, 7}}), Rect{0, 0, 20, 20}, 127, segs);
    ASSERT_EQ(segs.size(), 4u);
    // The order is top, left, right, bottom. Flag value 2 marks a horizontal segment and 1 an
    // inside to its left or above, so the bottom edge has both.
    const sSegment want[] = {{5, 7, 6, 7, 2}, {5, 7, 5, 8, 0}, {6, 7, 6, 8, 1}, {5, 8, 6, 8, 3}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(segs[size_t(k)].x0, want[k].x0) << k;
        EXPECT_EQ(segs[size_t(k)].y0, want[k].y0) << k;
        EXPECT_EQ(segs[size_t(k)].x1, want[k].x1) << k;
        EXPECT_EQ(segs[size_t(k)].y1, want[k].y1) << k;
        EXPECT_EQ(segs[size_t(k)].flags, want[k].flags) << k;
    }
    std::vector<sPolyPoint> points;
    ASSERT_EQ(PolylineSegments(segs, points), 1);
    const std::vector<Polyline> lines = splitPolylines(points);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 5u);
    // Segments lie on grid lines but polyline points name the inside pixel beside them, so all
    // four corners of the element, and the repeated closing point, fall on (5, 7).
    for (const sPolyPoint& p : lines[0].points) {
        EXPECT_EQ(p.x, 5);
        EXPECT_EQ(p.y, 7);
    }
}

TEST(Vectorizer, a_square_becomes_one_closed_polyline_through_its_boundary_pixels)
{
    std::vector<std::pair<int, int>> inside;
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            inside.push_back({x, y});
    std::vector<sSegment> segs;
    Make(maskOf(40, 40, inside), Rect{0, 0, 40, 40}, 0, segs);
    std::vector<sPolyPoint> points;
    ASSERT_EQ(PolylineSegments(segs, points), 1);
    const std::vector<Polyline> lines = splitPolylines(points);
    ASSERT_EQ(lines.size(), 1u);
    std::set<std::pair<int, int>> corners;
    for (const sPolyPoint& p : lines[0].points)
        corners.insert({p.x, p.y});
    const std::set<std::pair<int, int>> want = {{10, 10}, {19, 10}, {19, 19}, {10, 19}};
    EXPECT_EQ(corners, want);
}

TEST(Vectorizer, areas_at_the_channel_edges_and_across_tile_bands)
{
    // Touching every edge of a 130 x 150 channel: the rows above and below count as outside.
    DataChannel ch({130, 150}, CT_UInt8);
    const std::uint8_t v = 255;
    ch.fillRect(ch.rect(), &v);
    std::vector<sSegment> segs;
    Make(ch, ch.rect(), 0, segs);
    long long top = 0, bottom = 0;
    bool left = false, right = false;
    for (const sSegment& s : segs) {
        // Lengths are summed, so the border may come in one piece or several; the vertical checks
        // below insist on a single segment.
        if ((s.flags & Horizontal) && s.y0 == 0)
            top += s.x1 - s.x0;
        if ((s.flags & Horizontal) && s.y0 == 150)
            bottom += s.x1 - s.x0;
        left = left || (!(s.flags & Horizontal) && s.x0 == 0 && s.y0 == 0 && s.y1 == 150);
        right = right || (!(s.flags & Horizontal) && s.x0 == 130 && s.y0 == 0 && s.y1 == 150);
    }
    EXPECT_EQ(top, 130);
    EXPECT_EQ(bottom, 130);
    EXPECT_TRUE(left);  // one vertical segment spans all three tile bands
    EXPECT_TRUE(right);
    std::vector<sPolyPoint> points;
    EXPECT_EQ(PolylineSegments(segs, points), 1);
}

TEST(Vectorizer, corner_neighbours_are_separate_polylines)
{
    std::vector<sSegment> segs;
    // The two elements touch only at grid point (6, 6), where four segments meet. Joining has to
    // stay with the element it came from there, or all eight would end up in one polyline.
    Make(maskOf(20, 20, {{5, 5}, {6, 6}}), Rect{0, 0, 20, 20}, 127, segs);
    EXPECT_EQ(segs.size(), 8u);
    std::vector<sPolyPoint> points;
    ASSERT_EQ(PolylineSegments(segs, points), 2);
    for (const Polyline& l : splitPolylines(points))
        EXPECT_EQ(l.points.size(), 5u); // four segments each
}

TEST(Vectorizer, segments_are_clipped_to_the_rectangle)
{
    std::vector<std::pair<int, int>> inside;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            inside.push_back({x, y});
    std::vector<sSegment> segs;
    const Rect R{10, 10, 20, 40};
    Make(maskOf(50, 50, inside), R, 0, segs);
    ASSERT_FALSE(segs.empty());
    // Right and bottom are allowed as coordinates because segments lie on grid lines: the line at
    // 20 closes element 19, the last one inside R.
    for (const sSegment& s : segs) {
        EXPECT_GE(s.x0, R.left);
        EXPECT_LE(s.x1, R.right);
        EXPECT_GE(s.y0, R.top);
        EXPECT_LE(s.y1, R.bottom);
    }
    // The area's bottom edge at y = 30 crosses R from x = 10 to 20.
    bool bottom = false;
    for (const sSegment& s : segs)
        bottom = bottom || ((s.flags & Horizontal) && s.y0 == 30 && s.x0 == 10 && s.x1 == 20);
    EXPECT_TRUE(bottom);
}

TEST(Vectorizer, simplify_keeps_points_off_the_chord)
{
    auto list = [](std::vector<std::pair<int, int>> pts) {
        std::vector<sPolyPoint> l{{kHeaderX, kHeaderX, PolylineHeader}};
        for (const auto& p : pts)
            l.push_back({p.first, p.second, 0});
        // With a single polyline the header's link is the list's own size, 4 for three points.
        l[0].y = std::int32_t(l.size());
        return l;
    };
    std::vector<sPolyPoint> out;
    EXPECT_EQ(Simplify(out, list({{0, 0}, {5, 0}, {10, 0}}), 0), 1);
    const std::vector<Polyline> straight = splitPolylines(out);
    ASSERT_EQ(straight.size(), 1u);
    ASSERT_EQ(straight[0].points.size(), 2u);
    EXPECT_EQ(straight[0].points[1].x, 10);

    out.clear();
    // The chord is 10 long and the middle point 2 off it, so the product is 10 * 2 = 20, against 1
    // * 10 allowed.
    Simplify(out, list({{0, 0}, {5, 2}, {10, 0}}), 1); // cross product 20 > tolerance 10
    EXPECT_EQ(splitPolylines(out)[0].points.size(), 3u);

    out.clear();
    // Here the product is 10 * 1 = 10, which only equals the bound, so the point goes.
    Simplify(out, list({{0, 0}, {5, 1}, {10, 0}}), 1); // within a pixel of the chord
    EXPECT_EQ(splitPolylines(out)[0].points.size(), 2u);

    // A closed piece: inner points far from the start are kept.
    out.clear();
    // Start and end coincide, so the chord has no length and a cross product with it is 0 for
    // every point. Distance from the start has to decide instead.
    Simplify(out, list({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}), 0);
    EXPECT_GT(splitPolylines(out)[0].points.size(), 2u);

    // Two lists joined: the second is walked too; a one-point polyline is skipped.
    std::vector<sPolyPoint> two = list({{0, 0}, {3, 0}, {6, 0}});
    const std::vector<sPolyPoint> single = list({{1, 1}});
    const int base = int(two.size());
    for (sPolyPoint p : single) {
        // Links count from the start of the list, so the appended header must move by the first
        // list's size: 2 + 4 = 6, the size of the joined list.
        if (p.x == kHeaderX)
            p.y += base;
        two.push_back(p);
    }
    out.clear();
    // The return value counts the polylines walked, including the skipped one, while the output
    // holds just one.
    EXPECT_EQ(Simplify(out, two, 0), 2);
    EXPECT_EQ(splitPolylines(out).size(), 1u);

    // A damaged header link ends the walk.
    std::vector<sPolyPoint> bad = list({{0, 0}, {1, 1}});
    // The list has 3 entries, so 999 points past its end. The link is judged before its polyline
    // is counted or written, hence 0 and an empty output.
    bad[0].y = 999;
    out.clear();
    EXPECT_EQ(Simplify(out, bad, 0), 0);
    EXPECT_TRUE(out.empty());
}

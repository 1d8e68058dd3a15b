// The shape fills, the feather and the merge into a selection raster, each against a
// brute-force raster of its definition (pixel-centre tests, winding numbers, flat-array merges)
// or a value the behaviour is defined by.

#include "tools/ShapeRasterizer.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "resample/TiledBoxBlur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::ShapeRasterizer;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

using Raster = std::vector<std::uint8_t>;

// The copy is row-major with a stride equal to the width, so the tests reach pixel (x, y) as y *
// width + x.
Raster readAll(const DS::DataChannel& c)
{
    Raster r(std::size_t(c.width()) * std::size_t(c.height()));
    DS::getData(c, c.rect(), r.data(), unsigned(c.width()));
    return r;
}

// A new channel is taken to read as 0 everywhere. The tests that expect nothing to be written rest
// on it: they look for a monotone 0 without having filled the mask first.
DS::DataChannel makeMask(int w, int h)
{
    return DS::DataChannel({w, h}, DS::CT_UInt8);
}

struct RectCase {
    RectT<double> shape;
    RectT<int> expected;
};

TEST(ShapeFill, RectangleCoversTruncatedLeftTopAndRoundedRightBottom)
{
    // Left and top drop their fraction, right and bottom round to nearest. In the first case 10.2
    // and 10.7 both become 10, 20.4 becomes 20 and 20.6 becomes 21, so columns 10 to 19 and rows
    // 10 to 20 are set. The second case lies on either side of the half: 5.49 gives 5 and 5.5
    // gives 6.
    const RectCase cases[] = {
        {{10.2, 10.7, 20.4, 20.6}, {10, 10, 20, 21}},
        {{0.0, 0.0, 5.49, 5.5}, {0, 0, 5, 6}},
        {{-20.0, -3.0, 7.0, 4.2}, {0, 0, 7, 4}},     // clipped at the image's top left
        {{90.0, 50.0, 300.0, 70.0}, {90, 50, 100, 70}}, // clipped at the right
    };
    for (const RectCase& c : cases) {
        DS::DataChannel mask = makeMask(100, 80);
        ShapeRasterizer fill(&mask);
        fill.FillRect(c.shape);
        EXPECT_EQ(fill.filledRect, c.expected);
        const Raster r = readAll(mask);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(r[std::size_t(y * 100 + x)], c.expected.contains(x, y) ? 255 : 0) << x << "," << y;
    }
}

TEST(ShapeFill, RectangleOutsideTheImageWritesNothing)
{
    DS::DataChannel mask = makeMask(50, 50);
    ShapeRasterizer fill(&mask);
    fill.FillRect({60.0, 10.0, 80.0, 20.0});
    EXPECT_TRUE(fill.filledRect.isEmpty());
    // v starts at 1 so that the 0 checked below can only have come from isMonotone, which hands
    // the common value back through the pointer.
    std::uint8_t v = 1;
    EXPECT_TRUE(mask.isMonotone(&v));
    EXPECT_EQ(v, 0);
}

TEST(ShapeFill, EllipseSetsExactlyThePixelsWhoseCentreLiesInside)
{
    // The first ellipse is one pixel in size, the third and fourth reach past the 130 x 100 mask,
    // and the last is a single column: its centre is x = 20.5, so column 20 has u = 0, and row 20
    // has v = (20.5 - 55) / 35 = -0.99, still inside. Rows 20 to 89 are therefore set.
    const RectT<double> shapes[] = {
        {10.0, 10.0, 11.0, 11.0}, {3.3, 4.1, 57.8, 30.2}, {-20.0, -10.0, 40.0, 70.0}, {60.0, 5.0, 140.0, 21.0},
        {20.0, 20.0, 21.0, 90.0},
    };
    for (const RectT<double>& e : shapes) {
        DS::DataChannel mask = makeMask(130, 100);
        ShapeRasterizer fill(&mask);
        fill.FillEllipse(e);
        const Raster r = readAll(mask);
        const double cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
        const double rx = (e.right - e.left) / 2, ry = (e.bottom - e.top) / 2;
        int set = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 130; ++x) {
                const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
                const double q = u * u + v * v;
                const std::uint8_t got = r[std::size_t(y * 130 + x)];
                set += got == 255;
                if (std::abs(q - 1.0) < 1e-5)
                    continue; // a centre on the curve: single-precision rounding decides
                ASSERT_EQ(got, q <= 1.0 ? 255 : 0) << x << "," << y;
            }
        EXPECT_EQ(fill.filledRect.isEmpty(), set == 0);
    }
    DS::DataChannel tiny = makeMask(20, 20);
    ShapeRasterizer fill(&tiny);
    fill.FillEllipse({10.0, 10.0, 11.0, 11.0});
    const Raster r = readAll(tiny);
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(r[std::size_t(i)], i == 10 * 20 + 10 ? 255 : 0);
}

TEST(ShapeFill, AntialiasedEllipseFollowsTheAreaCoveredInEachPixel)
{
    const RectT<double> e{8.3, 6.0, 91.7, 55.4};
    DS::DataChannel mask = makeMask(100, 64);
    ShapeRasterizer fill(&mask);
    fill.antialias = true;
    fill.FillEllipse(e);
    const Raster r = readAll(mask);
    const double cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
    const double rx = (e.right - e.left) / 2, ry = (e.bottom - e.top) / 2;
    const RectT<int> pixels = ShapeRasterizer::pixelRect(e);
    double total = 0.0, expectedTotal = 0.0;
    int partial = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 100; ++x) {
            // 40 x 40 samples per pixel: a finer count than the fill's own.
            int inside = 0;
            for (int j = 0; j < 40; ++j)
                for (int i = 0; i < 40; ++i) {
                    const double u = (x + (i + 0.5) / 40 - cx) / rx, v = (y + (j + 0.5) / 40 - cy) / ry;
                    inside += u * u + v * v <= 1.0;
                }
            // 1600 samples map to 0..255: a pixel with 800 samples inside expects 127.5. The
            // tolerance of 12 below is about 5 percent of a whole pixel and leaves room for the
            // fill's coarser count.
            const double coverage = inside / 1600.0 * 255.0;
            const int got = r[std::size_t(y * 100 + x)];
            if (!pixels.contains(x, y)) {
                ASSERT_EQ(got, 0) << x << "," << y; // the fill keeps to the shape's pixel rectangle
                continue;
            }
            EXPECT_NEAR(got, coverage, 12.0) << x << "," << y;
            partial += got > 0 && got < 255;
            total += got;
            expectedTotal += coverage;
        }
    EXPECT_GT(partial, 100);
    // The per-pixel tolerance would let through a fill that is a little too heavy or too light all
    // along the rim. The sums would show that, as scattered errors cancel out while a bias adds
    // up; they must agree to half a percent.
    EXPECT_NEAR(total / expectedTotal, 1.0, 0.005);
}

// Winding number of the closed polygon around (px, py).
int winding(const std::vector<PointT<double>>& poly, double px, double py)
{
    // Counts the edges that cross the horizontal ray going right from the point: +1 where y grows
    // along the edge, -1 where it falls. For the edge (0, 0) to (0, 10) and the point (-1, 5),
    // cross is 0 * 5 - (-1) * 10 = 10, so it adds 1. The list must repeat its first point at the
    // end, since the closing edge is not added here.
    int w = 0;
    for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
        const PointT<double> a = poly[i], b = poly[i + 1];
        // The y tests are half-open, with one end <= py and the other > py. Where the outline
        // passes through a vertex at exactly py, one of the two edges is counted and not both, and
        // a horizontal edge is never counted.
        const double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        if (a.y <= py && b.y > py && cross > 0)
            ++w;
        else if (a.y > py && b.y <= py && cross < 0)
            --w;
    }
    return w;
}

// Projects the point on each segment's line and clamps the position t to the segment, so beyond an
// end the distance is that to the end point. For (0, 0) to (10, 0) and the point (13, 4), t is
// 1.3, clamped to 1, and the distance is hypot(3, 4) = 5.
double distanceToOutline(const std::vector<PointT<double>>& poly, double px, double py)
{
    double best = 1e30;
    for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
        const PointT<double> a = poly[i], b = poly[i + 1];
        const double vx = b.x - a.x, vy = b.y - a.y, len = vx * vx + vy * vy;
        // len is the squared length. A segment whose ends coincide has len 0 and would divide by
        // zero, so t = 0 measures to its point instead.
        double t = len > 0 ? ((px - a.x) * vx + (py - a.y) * vy) / len : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(px - a.x - t * vx, py - a.y - t * vy));
    }
    return best;
}

// Points where two non-adjacent segments cross: the rasterised lines may pinch off a few cells
// of the outside there.
std::vector<PointT<double>> crossings(const std::vector<PointT<double>>& poly)
{
    std::vector<PointT<double>> out;
    const std::size_t n = poly.size() - 1;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            // Starting j at i + 2 skips the segment that shares an end with segment i. The first
            // and the last segment also meet, at the closing point, and have to be skipped by
            // hand.
            if (i == 0 && j == n - 1)
                continue;
            const PointT<double> a = poly[i], b = poly[i + 1], c = poly[j], d = poly[j + 1];
            const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
            if (den == 0)
                continue;
            // t and u are the positions of the crossing along the two segments; both must lie
            // strictly between 0 and 1. For (0, 0)-(10, 10) and (0, 10)-(10, 0), den is -200 and
            // both come to -100 / -200 = 0.5, which gives the point (5, 5).
            const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
            const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
            if (t > 0 && t < 1 && u > 0 && u < 1)
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    return out;
}

struct OutlineCase {
    const char* name;
    std::vector<PointT<double>> points;
};

// Each step turns by 144 degrees and so skips a corner, which makes the sides cross. k runs to 5
// to close the outline: five steps make 720 degrees, two full turns. The middle is wound round
// twice and would be left empty by an even-odd rule, so the star tells the two rules apart.
std::vector<PointT<double>> star(double cx, double cy, double radius)
{
    std::vector<PointT<double>> p;
    for (int k = 0; k <= 5; ++k) {
        const double a = -M_PI / 2 + k * 4 * M_PI / 5;
        p.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return p;
}

TEST(ShapeFill, AntialiasedEllipseIsItsOwnMirrorAndItsTransposeIsTheTransposedEllipse)
{
    // Ellipses about the point (50, 50) of a 100 x 100 mask: pixel x mirrors to 99 - x. Some of
    // their outlines pass exactly through sub-samples of rim pixels, where rounding decides.
    const int n = 100;
    const double sizes[][2] = {{1, 60}, {2, 60}, {3, 41}, {5, 9}, {9, 17}, {17, 60}, {40, 41}};
    auto fillEllipse = [&](double w, double h) {
        DS::DataChannel mask = makeMask(n, n);
        ShapeRasterizer fill(&mask);
        fill.antialias = true;
        fill.FillEllipse({50 - w / 2, 50 - h / 2, 50 + w / 2, 50 + h / 2});
        return readAll(mask);
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        const Raster r = fillEllipse(size[0], size[1]);
        const Raster t = fillEllipse(size[1], size[0]);
        int mirrored = 0, transposed = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::uint8_t v = r[std::size_t(y * n + x)];
                mirrored += v != r[std::size_t(y * n + (n - 1 - x))];
                mirrored += v != r[std::size_t((n - 1 - y) * n + x)];
                transposed += v != t[std::size_t(x * n + y)];
            }
        EXPECT_EQ(mirrored, 0);
        EXPECT_EQ(transposed, 0);
    }
}

TEST(ShapeFill, OutlineFillsEveryEnclosedRegionWhateverTheCrossings)
{
    // The figure-eight's lobes are walked in opposite directions and have winding numbers +1 and
    // -1. The reference fills where the number is not 0, so both belong to the shape.
    const OutlineCase cases[] = {
        {"figure-eight", {{10.2, 10.5}, {70.7, 60.1}, {70.3, 10.9}, {10.6, 60.4}, {10.2, 10.5}}},
        {"star", star(50.3, 45.6, 38.2)},
        {"partly outside", {{-30.0, 20.0}, {60.0, -25.0}, {70.5, 75.5}, {-30.0, 20.0}}},
        {"square", {{5.0, 5.0}, {40.0, 5.0}, {40.0, 40.0}, {5.0, 40.0}, {5.0, 5.0}}},
    };
    for (const OutlineCase& c : cases) {
        DS::DataChannel mask = makeMask(96, 90);
        ShapeRasterizer fill(&mask);
        ASSERT_TRUE(fill.FillPolylines(c.points));
        const Raster r = readAll(mask);
        const std::vector<PointT<double>> cross = crossings(c.points);
        int inner = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 96; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double d = distanceToOutline(c.points, px, py);
                if (d < 1.5)
                    continue; // the outline's own cells
                bool nearCrossing = false;
                for (const PointT<double>& k : cross)
                    nearCrossing |= std::hypot(px - k.x, py - k.y) < 4.0;
                if (nearCrossing)
                    continue;
                const int expected = winding(c.points, px, py) != 0 ? 255 : 0;
                inner += expected == 255;
                ASSERT_EQ(r[std::size_t(y * 96 + x)], expected) << c.name << " " << x << "," << y;
            }
        EXPECT_GT(inner, 100) << c.name;
    }
}

TEST(ShapeFill, OutlineWritesOnlyInsideItsBoxClippedToTheImage)
{
    DS::DataChannel mask = makeMask(80, 80);
    // A background of 7 is neither 0 nor 255, so a pixel outside the box that was cleared or set
    // by mistake would show.
    const std::uint8_t seven = 7;
    mask.fillRect(mask.rect(), &seven);
    ShapeRasterizer fill(&mask);
    const std::vector<PointT<double>> tri{{20.0, 30.0}, {50.0, 30.0}, {35.0, 60.0}, {20.0, 30.0}};
    ASSERT_TRUE(fill.FillPolylines(tri));
    // The outline's own cells belong to the fill. Its largest x, 50.0, lies in cell 50 and its
    // largest y, 60.0, in cell 60, so the half-open box ends at 51 and 61. FillRect would end at
    // 50 and 60 for the same numbers.
    const RectT<int> box{20, 30, 51, 61};
    EXPECT_EQ(fill.filledRect, box);
    const Raster r = readAll(mask);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (!box.contains(x, y))
                ASSERT_EQ(r[std::size_t(y * 80 + x)], 7);
}

TEST(ShapeFill, OutlineAntialiasingOnlyLowersEdgeCells)
{
    const std::vector<PointT<double>> poly{{12.0, 8.0}, {70.0, 30.0}, {40.0, 75.0}, {6.0, 50.0}, {12.0, 8.0}};
    DS::DataChannel hard = makeMask(90, 90), soft = makeMask(90, 90);
    ShapeRasterizer hardFill(&hard), softFill(&soft);
    softFill.antialias = true;
    ASSERT_TRUE(hardFill.FillPolylines(poly));
    ASSERT_TRUE(softFill.FillPolylines(poly));
    const Raster h = readAll(hard), s = readAll(soft);
    int between = 0, lowered = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        // Antialiasing may take coverage away but not add any: the hard fill is the upper bound at
        // each index. The counts below make sure that the softening took place at all.
        ASSERT_LE(s[i], h[i]);
        lowered += s[i] < h[i];
        between += s[i] > 0 && s[i] < 255;
    }
    EXPECT_GT(between, 40);
    EXPECT_GT(lowered, 40);
    // Far inside stays whole.
    EXPECT_EQ(s[std::size_t(40 * 90 + 35)], 255);
}

TEST(ShapeFill, OutlineTooFarAwayIsRefusedWithoutWriting)
{
    DS::DataChannel mask = makeMask(40, 40);
    ShapeRasterizer fill(&mask);
    // 3.0e12 does not fit a 32-bit int, unlike the 2.0e5 of the huge outlines in the next test,
    // which must be accepted. Refusal is told by the return value false.
    const std::vector<PointT<double>> far{{5.0, 5.0}, {3.0e12, 10.0}, {10.0, 3.0e12}, {5.0, 5.0}};
    EXPECT_FALSE(fill.FillPolylines(far));
    EXPECT_TRUE(fill.filledRect.isEmpty());
    std::uint8_t v = 1;
    EXPECT_TRUE(mask.isMonotone(&v));
    EXPECT_EQ(v, 0);
}

// A lasso around a small image at a small zoom: its box has up to billions of cells, but only
// the part the image covers is the result, and the cells outside are told by the outline.
TEST(ShapeFill, OutlineWithAHugeBoxAroundTheImageFillsWhatItEncloses)
{
    struct Case {
        const char* name;
        std::vector<PointT<double>> points;
        int expected; // every pixel of the 64 x 48 image
    };
    // The first box alone has 400,000 * 300,000 = 1.2e11 cells, so a buffer with a byte for each
    // would take 120 GB. In the last case the exact lines leave a gap one unit high, but the arm's
    // corner cell (100000, -50) and the wall's top cell (100000, -49) are neighbours, so on the
    // cell grid the pocket is closed and the image counts as enclosed.
    const Case cases[] = {
        {"a frame 400,000 x 300,000 around it",
         {{-2.0e5, -1.5e5}, {2.0e5, -1.5e5}, {2.0e5, 1.5e5}, {-2.0e5, 1.5e5}, {-2.0e5, -1.5e5}},
         255},
        // The pocket of a U holds the image and opens 100,000 pixels away: the image is outside.
        {"the pocket of a huge U",
         {{-1.0e5, -1.0e5}, {1.0e5, -1.0e5}, {1.0e5, -50.0}, {-50.0, -50.0}, {-50.0, 100.0}, {1.0e5, 100.0},
          {1.0e5, 1.0e5}, {-1.0e5, 1.0e5}, {-1.0e5, -1.0e5}},
         0},
        // The same U closed by a thin wall far away: now it encloses the image.
        {"the pocket of a huge U closed far away",
         {{-1.0e5, -1.0e5}, {1.0e5, -1.0e5}, {1.0e5, -50.0}, {-50.0, -50.0}, {-50.0, 100.0}, {1.0e5, 100.0},
          {1.0e5, -49.0}, {1.0e5 + 1.0, -49.0}, {1.0e5 + 1.0, 1.0e5}, {-1.0e5, 1.0e5}, {-1.0e5, -1.0e5}},
         255},
    };
    for (const Case& c : cases)
        for (const bool antialias : {false, true}) {
            // Antialiasing walks the whole outline; once is enough to show it stays in bounds.
            if (antialias && &c != &cases[0])
                continue;
            SCOPED_TRACE(std::string(c.name) + (antialias ? ", antialiased" : ""));
            DS::DataChannel mask = makeMask(64, 48);
            ShapeRasterizer fill(&mask);
            fill.antialias = antialias;
            ASSERT_TRUE(fill.FillPolylines(c.points));
            // filledRect is the outline's box clipped to the image and says nothing about what was
            // set: it is the whole image even for the open U, whose pixels are expected to be 0.
            EXPECT_EQ(fill.filledRect, (RectT<int>{0, 0, 64, 48}));
            const Raster r = readAll(mask);
            for (std::size_t i = 0; i < r.size(); ++i)
                ASSERT_EQ(r[i], c.expected) << i;
        }
}

// The image's part of a fill does not depend on how much of the outline's box the image covers:
// random outlines, crossing themselves and the image's edges, filled into an image that holds
// the whole box and into a small one that sees a piece of it.
TEST(ShapeFill, OutlinePartSeenByASmallImageEqualsTheSamePartOfALargeOne)
{
    std::mt19937 random(20270101);
    // Whole coordinates: a shift by whole pixels then moves every cell alike (truncation of
    // fractions toward zero would not).
    std::uniform_int_distribution<int> coordinate(0, 400);
    std::uniform_int_distribution<int> corners(3, 40);
    int mixed = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<PointT<double>> points(std::size_t(corners(random)));
        for (PointT<double>& p : points)
            p = {double(coordinate(random)), double(coordinate(random))};
        points.push_back(points.front());
        const bool antialias = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round));
        DS::DataChannel large = makeMask(420, 420);
        ShapeRasterizer whole(&large);
        whole.antialias = antialias;
        ASSERT_TRUE(whole.FillPolylines(points));
        const Raster big = readAll(large);
        // The small image sees the box from (ox, oy): the outline moved by the opposite.
        const int ox = 90 + 7 * (round % 20), oy = 150 - 5 * (round % 11);
        // ox runs from 90 to 223 and oy from 100 to 150, so the 73 x 51 window ends at column 296
        // and row 201 at most and stays inside the large image, which the index in the comparison
        // relies on.
        std::vector<PointT<double>> moved = points;
        for (PointT<double>& p : moved)
            p = {p.x - ox, p.y - oy};
        DS::DataChannel small = makeMask(73, 51);
        ShapeRasterizer piece(&small);
        piece.antialias = antialias;
        ASSERT_TRUE(piece.FillPolylines(moved));
        const Raster r = readAll(small);
        bool sawIn = false, sawOut = false;
        for (int y = 0; y < 51; ++y)
            for (int x = 0; x < 73; ++x) {
                const std::uint8_t v = r[std::size_t(y * 73 + x)];
                ASSERT_EQ(v, big[std::size_t((y + oy) * 420 + (x + ox))]) << x << "," << y;
                sawIn |= v == 255;
                sawOut |= v == 0;
            }
        mixed += sawIn && sawOut;
    }
    // Most pieces hold both sides of the outline.
    EXPECT_GT(mixed, 30);
}

TEST(ShapeFill, CancelledFillWritesNothing)
{
    DS::DataChannel mask = makeMask(60, 60);
    DS::ProgressData progress;
    progress.setCancelled(true);
    ShapeRasterizer fill(&mask);
    fill.progress = &progress;
    // A cancelled fill still returns true. In these tests false stands for a refused outline, so a
    // caller has to look at filledRect or the progress to learn that nothing was written.
    EXPECT_TRUE(fill.FillPolylines({{5.0, 5.0}, {50.0, 5.0}, {30.0, 50.0}, {5.0, 5.0}}));
    fill.FillEllipse({5.0, 5.0, 50.0, 50.0});
    EXPECT_TRUE(fill.filledRect.isEmpty());
    std::uint8_t v = 1;
    EXPECT_TRUE(mask.isMonotone(&v));
    EXPECT_EQ(v, 0);
}

TEST(ShapeFill, FeatherGrowsTheRectangleByThreeRadiiAndSeesNothingBeyondTheImage)
{
    struct Case {
        RectT<double> shape;
        RectT<int> grown;
    };
    // grown is the shape widened by 3 * 5 = 15 on each side and clipped to the 120 x 110 mask:
    // 40..80 becomes 25..95, while 2..30 becomes -13..45 and starts at 0.
    const Case cases[] = {
        {{40.0, 40.0, 80.0, 70.0}, {25, 25, 95, 85}}, // fits: blurred in place
        {{2.0, 30.0, 30.0, 60.0}, {0, 15, 45, 75}},   // at the left edge: through a padded copy
    };
    // Wider than the blur's reach of 15, so that the blurred rectangle does not come near the
    // border of the padded channel, where the handling of the edge would show in the reference.
    const int margin = 40;
    for (const Case& c : cases) {
        DS::DataChannel mask = makeMask(120, 110);
        ShapeRasterizer fill(&mask);
        fill.feather = 5;
        fill.FillRect(c.shape);
        fill.Feather();
        EXPECT_EQ(fill.filledRect, c.grown);
        // The same rectangle inside a zero margin, blurred as a whole, then cut back.
        DS::DataChannel padded = makeMask(120 + 2 * margin, 110 + 2 * margin);
        const std::uint8_t full = 255;
        const RectT<int> px = ShapeRasterizer::pixelRect(c.shape) & mask.rect();
        padded.fillRect(px.translated(margin, margin), &full);
        DS::Bluring_CLT<unsigned char>(&padded, &padded, {5.0f, 5.0f}, padded.rect(), nullptr, false);
        Raster expected(120 * 110);
        DS::getData(padded, {margin, margin, margin + 120, margin + 110}, expected.data(), 120);
        const Raster got = readAll(mask);
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 120; ++x) {
                const std::size_t i = std::size_t(y * 120 + x);
                if (c.grown.contains(x, y))
                    ASSERT_NEAR(got[i], expected[i], 1) << x << "," << y;
                else
                    ASSERT_EQ(got[i], 0);
            }
        // The edge is soft: just outside the rectangle is partly selected.
        const std::uint8_t soft = got[std::size_t(((px.top + px.bottom) / 2) * 120 + px.right + 1)];
        EXPECT_GT(soft, 0);
        EXPECT_LT(soft, 255);
    }
}

// Flat-array merges: the raster lies at an offset; the mask is image-sized.
struct MergeCase {
    // mode 0 replaces, 1 adds, 2 subtracts and 3 intersects. With combine false the shape replaces
    // the old values whatever the mode.
    int mode;
    bool combine;
};

TEST(ShapeMerge, ModesMatchTheirCoverageFormulasAtTheRasterOffset)
{
    const MergeCase cases[] = {{0, true}, {1, false}, {1, true}, {2, true}, {3, true}};
    const int W = 150, H = 120, RW = 100, RH = 90;
    // At offset (30, 20) the 100 x 90 raster covers 30..130 x 20..110 of the image. filled lies
    // inside it and oldBounds is larger than filled, so the raster has three zones to check: the
    // shape, the ring between the two rectangles, and the rest.
    const PointT<int> offset{30, 20};
    const RectT<int> filled{50, 40, 110, 100};
    const RectT<int> oldBounds{35, 25, 120, 105};
    for (const MergeCase& c : cases) {
        DS::DataChannel raster = makeMask(RW, RH), mask = makeMask(W, H);
        Raster a(std::size_t(RW * RH)), b(std::size_t(W * H));
        for (int y = 0; y < RH; ++y)
            for (int x = 0; x < RW; ++x)
                a[std::size_t(y * RW + x)] = std::uint8_t((x * 7 + y * 13) % 256);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                b[std::size_t(y * W + x)] = filled.contains(x, y) ? std::uint8_t((x * 5 + y * 3) % 256) : 0;
        DS::setData(raster, raster.rect(), a.data(), RW);
        DS::setData(mask, mask.rect(), b.data(), W);
        ShapeRasterizer::Merge(raster, offset, mask, filled, c.mode, c.combine, oldBounds);
        const Raster got = readAll(raster);
        for (int y = 0; y < RH; ++y)
            for (int x = 0; x < RW; ++x) {
                const int ix = x + offset.x, iy = y + offset.y;
                const int av = a[std::size_t(y * RW + x)];
                const int bv = (ix < W && iy < H) ? b[std::size_t(iy * W + ix)] : 0;
                const bool inShape = filled.contains(ix, iy);
                // Worked with av = 100 and bv = 200: adding gives 100 + 200 - 20000 / 255 = 221.6,
                // subtracting 100 * 55 / 255 = 21.6, intersecting min(100, 200) = 100. Outside the
                // shape the old value stays, which is why av is the default.
                double expected = av;
                if (inShape) {
                    if (!c.combine || c.mode == 0)
                        expected = bv;
                    else if (c.mode == 1)
                        expected = av + bv - av * bv / 255.0;
                    else if (c.mode == 2)
                        expected = av * (255 - bv) / 255.0;
                    else
                        expected = std::min(av, bv);
                } else if (c.combine && c.mode == 3 && oldBounds.contains(ix, iy)) {
                    // Intersecting must also clear what was selected before and lies outside the
                    // shape. That is done within oldBounds only: beyond it the test puts nonzero
                    // values in the raster and expects them unchanged.
                    expected = 0;
                }
                ASSERT_NEAR(got[std::size_t(y * RW + x)], expected, 1.0)
                    << "mode " << c.mode << " at " << x << "," << y;
            }
    }
}

} // namespace

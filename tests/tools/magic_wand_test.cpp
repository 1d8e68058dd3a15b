// The magic wand against flat-array references: a breadth-first flood and a per-pixel test of
// the tolerance rule, a brute-force disk widening and the rim grades computed from their
// definition.

#include "tools/MagicWand.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

using Map = std::vector<std::uint8_t>;

Map readMap(const DS::DataChannel& c)
{
    Map m(std::size_t(c.width()) * std::size_t(c.height()));
    DS::getData(c, c.rect(), m.data(), unsigned(c.width()));
    return m;
}

// A blocky two-channel image (values from a few levels, so tolerances matter), with whole
// uniform tiles on the left so the tile shortcuts run.
template <typename T>
DS::PixelPlane makePlane(int type, int w, int h, double scale, unsigned seed,
                         std::vector<std::vector<double>>& values)
{
    DS::PixelPlane plane(DS::ChannelSet(2, DS::Red, DS::Green), type, {w, h});
    std::mt19937 rng(seed);
    values.assign(2, std::vector<double>(std::size_t(w) * std::size_t(h)));
    for (int c = 0; c < 2; ++c) {
        std::vector<T> data(std::size_t(w) * std::size_t(h));
        for (int by = 0; by < h; by += 8)
            for (int bx = 0; bx < w; bx += 8) {
                const int level = bx < 128 ? 3 : int(rng() % 6);
                for (int y = by; y < std::min(h, by + 8); ++y)
                    for (int x = bx; x < std::min(w, bx + 8); ++x) {
                        const int jitter = bx < 128 ? 0 : int(rng() % 3);
                        const double v = (level * 40 + jitter) * scale;
                        data[std::size_t(y * w + x)] = T(v);
                        values[std::size_t(c)][std::size_t(y * w + x)] = double(T(v));
                    }
            }
        DS::setData(*plane.channelReadWrite(c == 0 ? DS::Red : DS::Green), plane.rect(), data.data(),
                    unsigned(w * int(sizeof(T))));
    }
    return plane;
}

Map referenceWand(const std::vector<std::vector<double>>& v, int w, int h, PointT<int> seed, double tol, bool contiguous)
{
    auto pass = [&](std::size_t i) {
        const std::size_t s = std::size_t(seed.y * w + seed.x);
        for (const auto& c : v)
            if (std::abs(c[i] - c[s]) > tol)
                return false;
        return true;
    };
    Map m(std::size_t(w) * std::size_t(h), 0);
    if (!contiguous) {
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i] = pass(i) ? 255 : 0;
        return m;
    }
    std::deque<PointT<int>> queue{seed};
    m[std::size_t(seed.y * w + seed.x)] = 255;
    while (!queue.empty()) {
        const PointT<int> p = queue.front();
        queue.pop_front();
        const PointT<int> next[] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
        for (const PointT<int>& n : next) {
            if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h)
                continue;
            const std::size_t i = std::size_t(n.y * w + n.x);
            if (m[i] == 0 && pass(i)) {
                m[i] = 255;
                queue.push_back(n);
            }
        }
    }
    return m;
}

RectT<int> boxOf(const Map& m, int w, int h)
{
    RectT<int> box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m[std::size_t(y * w + x)])
                box |= RectT<int>{x, y, x + 1, y + 1};
    return box;
}

struct WandCase {
    int type;
    int tolerance;
    bool contiguous;
};

class MagicWandTolerance : public ::testing::TestWithParam<WandCase> {};

TEST_P(MagicWandTolerance, SelectsThePixelsWithinTheConvertedToleranceOfTheSeed)
{
    const WandCase c = GetParam();
    const int w = 200, h = 150;
    std::vector<std::vector<double>> values;
    DS::PixelPlane plane;
    double tol = 0;
    if (c.type == DS::CT_UInt8) {
        plane = makePlane<std::uint8_t>(c.type, w, h, 1.0, 7, values);
        tol = c.tolerance & 255;
    } else if (c.type == DS::CT_UInt16) {
        plane = makePlane<std::uint16_t>(c.type, w, h, 257.0, 7, values);
        tol = c.tolerance * 257.0;
    } else {
        plane = makePlane<float>(c.type, w, h, 1.0 / 255.0, 7, values);
        tol = double(float(c.tolerance) / 255.0f);
    }
    for (const PointT<int> seed : {PointT<int>{10, 10}, PointT<int>{150, 100}}) {
        DS::DataChannel map;
        const RectT<int> box = DS::magicWandMap(map, plane, seed, c.tolerance, c.contiguous, false, 0);
        const Map expected = referenceWand(values, w, h, seed, tol, c.contiguous);
        ASSERT_EQ(map.width(), w);
        ASSERT_EQ(map.type(), DS::CT_UInt8);
        const Map got = readMap(map);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "pixel " << i % std::size_t(w) << "," << i / std::size_t(w);
        EXPECT_EQ(box, boxOf(expected, w, h));
    }
}

INSTANTIATE_TEST_SUITE_P(Tolerances, MagicWandTolerance,
                         ::testing::Values(WandCase{DS::CT_UInt8, 0, true}, WandCase{DS::CT_UInt8, 0, false},
                                           WandCase{DS::CT_UInt8, 41, true}, WandCase{DS::CT_UInt8, 297, false},
                                           WandCase{DS::CT_UInt16, 40, true}, WandCase{DS::CT_UInt16, 42, false},
                                           WandCase{DS::CT_Float, 41, true}, WandCase{DS::CT_Float, 255, false}));

TEST(MagicWand, SixteenBitToleranceOneAccepts257)
{
    DS::PixelPlane plane(DS::ChannelSet(1, DS::Gray), DS::CT_UInt16, {3, 1});
    const std::uint16_t row[3] = {1000, 1257, 1258};
    DS::setData(*plane.channelReadWrite(DS::Gray), plane.rect(), row, sizeof(row));
    DS::DataChannel map;
    DS::magicWandMap(map, plane, {0, 0}, 1, false, false, 0);
    EXPECT_EQ(readMap(map), (Map{255, 255, 0}));
}

TEST(MagicWand, EmptyChannelSetLetsEveryPixelPass)
{
    std::vector<std::vector<double>> values;
    const DS::PixelPlane plane = makePlane<std::uint8_t>(DS::CT_UInt8, 90, 70, 1.0, 3, values);
    for (const bool contiguous : {true, false}) {
        DS::DataChannel map;
        const RectT<int> box = DS::magicWandMap(map, plane, DS::ChannelSet(), {40, 30}, 0, contiguous, false, 0);
        std::uint8_t v = 0;
        EXPECT_TRUE(map.isMonotone(&v));
        EXPECT_EQ(v, 255);
        EXPECT_EQ(box, (RectT<int>{0, 0, 90, 70}));
    }
}

TEST(MagicWand, UnsupportedElementTypeGivesAnEmptyMapAndTheSeedPixel)
{
    DS::PixelPlane plane(DS::ChannelSet(1, DS::Gray), DS::CT_Double, {20, 20});
    DS::DataChannel map({5, 5}, DS::CT_UInt16);
    const RectT<int> box = DS::magicWandMap(map, plane, {4, 6}, 10, true, true, 3);
    EXPECT_EQ(box, (RectT<int>{4, 6, 5, 7}));
    EXPECT_EQ(map.size(), (Tavno::Detail::SizeT<int>{20, 20}));
    EXPECT_EQ(map.type(), DS::CT_UInt8);
    std::uint8_t v = 1;
    EXPECT_TRUE(map.isMonotone(&v));
    EXPECT_EQ(v, 0);
}

// A gray plane holding one bright shape; everything else differs by more than any tolerance.
DS::PixelPlane shapePlane(int w, int h, const std::vector<RectT<int>>& parts, std::vector<std::uint8_t>& pixels)
{
    pixels.assign(std::size_t(w) * std::size_t(h), 0);
    for (const RectT<int>& r : parts)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels[std::size_t(y * w + x)] = 200;
    DS::PixelPlane plane(DS::ChannelSet(1, DS::Gray), DS::CT_UInt8, {w, h});
    DS::setData(*plane.channelReadWrite(DS::Gray), plane.rect(), pixels.data(), unsigned(w));
    return plane;
}

TEST(MagicWand, HardDiskWideningAddsEveryPixelWithinOneAndAQuarterOfAnEdge)
{
    const int w = 140, h = 100;
    std::vector<std::uint8_t> px;
    // Crosses tile borders at x = 64 and y = 64, and touches the map's right edge.
    const DS::PixelPlane plane = shapePlane(w, h, {{50, 40, 80, 75}, {70, 60, 140, 66}, {20, 10, 23, 90}}, px);
    for (const int radius : {1, 3}) {
        DS::DataChannel map;
        const RectT<int> box = DS::magicWandMap(map, plane, {55, 45}, 0, false, false, radius);
        const Map got = readMap(map);
        // Edge pixels: selected with a 4-neighbour inside the map that is not.
        auto sel = [&](int x, int y) { return px[std::size_t(y * w + x)] == 200; };
        std::vector<PointT<int>> edges;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!sel(x, y))
                    continue;
                const PointT<int> n[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const PointT<int>& q : n)
                    if (q.x >= 0 && q.y >= 0 && q.x < w && q.y < h && !sel(q.x, q.y)) {
                        edges.push_back({x, y});
                        break;
                    }
            }
        const double limit = (radius + 0.25) * (radius + 0.25);
        RectT<int> selBox;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool near = sel(x, y);
                if (sel(x, y))
                    selBox |= RectT<int>{x, y, x + 1, y + 1};
                for (std::size_t e = 0; e < edges.size() && !near; ++e) {
                    const double dx = x - edges[e].x, dy = y - edges[e].y;
                    near = dx * dx + dy * dy <= limit;
                }
                ASSERT_EQ(got[std::size_t(y * w + x)], near ? 255 : 0) << radius << ": " << x << "," << y;
            }
        const RectT<int> grown = RectT<int>{selBox.left - radius, selBox.top - radius, selBox.right + radius,
                                            selBox.bottom + radius} &
                                 RectT<int>{0, 0, w, h};
        EXPECT_EQ(box, grown);
    }
}

TEST(MagicWand, AntialiasedDiskGivesAGradedRingAndKeepsTheSelection)
{
    const int w = 90, h = 90;
    std::vector<std::uint8_t> px;
    const DS::PixelPlane plane = shapePlane(w, h, {{30, 30, 60, 60}}, px);
    DS::DataChannel hardMap, softMap;
    DS::magicWandMap(hardMap, plane, {40, 40}, 0, true, false, 4);
    DS::magicWandMap(softMap, plane, {40, 40}, 0, true, true, 4);
    const Map hard = readMap(hardMap), soft = readMap(softMap);
    int graded = 0;
    for (std::size_t i = 0; i < soft.size(); ++i) {
        if (px[i] == 200)
            ASSERT_EQ(soft[i], 255);
        graded += soft[i] > 0 && soft[i] < 255;
    }
    EXPECT_GT(graded, 30);
    // Straight along the top edge, 2 pixels out is inside the disk, 6 out beyond it.
    EXPECT_EQ(soft[std::size_t(28 * w + 45)], 255);
    EXPECT_EQ(soft[std::size_t(24 * w + 45)], 0);
    EXPECT_EQ(hard[std::size_t(28 * w + 45)], 255);
}

TEST(MagicWand, DiskKernelCellsFollowTheirCoverage)
{
    for (const int r : {1, 2, 5}) {
        const std::vector<std::uint8_t> k = DS::wandDiskKernel(r, true);
        const int n = 2 * r + 1;
        ASSERT_EQ(k.size(), std::size_t(n * n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // 100 x 100 samples of the cell against the circle of radius r about the centre.
                int inside = 0;
                for (int a = 0; a < 100; ++a)
                    for (int b = 0; b < 100; ++b) {
                        const double x = j + (b + 0.5) / 100 - (r + 0.5), y = i + (a + 0.5) / 100 - (r + 0.5);
                        inside += x * x + y * y <= double(r) * r;
                    }
                const double d = std::hypot(double(i - r), double(j - r));
                const int v = k[std::size_t(i * n + j)];
                if (d <= r - 0.71)
                    EXPECT_EQ(v, 250);
                else if (d > r + 0.71)
                    EXPECT_EQ(v, 0);
                else
                    // 9 x 9 sub-samples: within one row of them (9 / 81 of 250).
                    EXPECT_NEAR(v, inside / 10000.0 * 250.0, 28.0) << r << ": " << i << "," << j;
            }
    }
}

TEST(MagicWand, RimGradesStretchFromClosestToFarthestColour)
{
    // One selected pixel; its eight neighbours at distinct distances from its colour.
    const int w = 7, h = 7;
    std::vector<std::uint8_t> px(std::size_t(w * h), 255);
    const int ring[8] = {100, 110, 130, 160, 20, 60, 220, 40};
    const PointT<int> at[8] = {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
    px[std::size_t(3 * w + 3)] = 100;
    for (int i = 0; i < 8; ++i)
        px[std::size_t(at[i].y * w + at[i].x)] = std::uint8_t(ring[i] + 5);
    DS::PixelPlane plane(DS::ChannelSet(1, DS::Gray), DS::CT_UInt8, {w, h});
    DS::setData(*plane.channelReadWrite(DS::Gray), plane.rect(), px.data(), unsigned(w));
    DS::DataChannel map;
    const RectT<int> box = DS::magicWandMap(map, plane, {3, 3}, 0, true, true, 0);
    EXPECT_EQ(box, (RectT<int>{2, 2, 5, 5}));
    const Map got = readMap(map);
    std::vector<int> grades;
    for (int i = 0; i < 8; ++i)
        grades.push_back(1 + std::abs(ring[i] + 5 - 100) * 250 / 255);
    const int lo = *std::min_element(grades.begin(), grades.end()), hi = *std::max_element(grades.begin(), grades.end());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(got[std::size_t(at[i].y * w + at[i].x)], 255 - (grades[std::size_t(i)] - lo) * 255 / (hi - lo));
    EXPECT_EQ(got[std::size_t(3 * w + 3)], 255);
    EXPECT_EQ(got[0], 0);
}

TEST(MagicWand, RimWithEqualGradesKeepsThemRawAndTheBounds)
{
    std::vector<std::uint8_t> px;
    const DS::PixelPlane plane = shapePlane(30, 30, {{10, 10, 15, 15}}, px);
    DS::DataChannel map;
    const RectT<int> box = DS::magicWandMap(map, plane, {12, 12}, 0, true, true, 0);
    EXPECT_EQ(box, (RectT<int>{10, 10, 15, 15}));
    const Map got = readMap(map);
    const int raw = 1 + 200 * 250 / 255;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 10 && y < 15;
            const bool ring = !inside && x >= 9 && x < 16 && y >= 9 && y < 16;
            EXPECT_EQ(got[std::size_t(y * 30 + x)], inside ? 255 : ring ? raw : 0) << x << "," << y;
        }
    // A selection covering the whole map has no rim.
    DS::DataChannel all;
    const RectT<int> whole = DS::magicWandMap(all, plane, {2, 2}, 255, false, true, 0);
    EXPECT_EQ(whole, (RectT<int>{0, 0, 30, 30}));
    std::uint8_t v = 0;
    EXPECT_TRUE(all.isMonotone(&v));
    EXPECT_EQ(v, 255);
}

} // namespace

namespace {

TEST(MagicWand, PyramidSourceGivesTheSameMapAsItsPlaneAndNoLevelsGiveTheSeedPixel)
{
    std::vector<std::vector<double>> values;
    const DS::PixelPlane plane = makePlane<std::uint8_t>(DS::CT_UInt8, 150, 110, 1.0, 5, values);
    const DS::DataPyramid pyramid(plane);
    for (const bool contiguous : {true, false}) {
        DS::DataChannel fromPlane, fromPyramid;
        const RectT<int> a = DS::magicWandMap(fromPlane, plane, {140, 100}, 30, contiguous, true, 0);
        const RectT<int> b = DS::magicWandMap(fromPyramid, pyramid, {140, 100}, 30, contiguous, true, 0);
        EXPECT_EQ(a, b);
        EXPECT_EQ(readMap(fromPlane), readMap(fromPyramid));
        // The colour channels of the plane, as the reference flood over both of them sees them.
        const Map hard = referenceWand(values, 150, 110, {140, 100}, 30, contiguous);
        const Map got = readMap(fromPlane);
        for (std::size_t i = 0; i < got.size(); ++i)
            if (hard[i] == 255)
                ASSERT_EQ(got[i], 255);
    }
    DS::DataChannel map({4, 4}, DS::CT_UInt8);
    const RectT<int> none = DS::magicWandMap(map, DS::DataPyramid(), {3, 2}, 10, true, false, 0);
    EXPECT_EQ(none, (RectT<int>{3, 2, 4, 3}));
    EXPECT_EQ(map.width(), 0);
}

} // namespace

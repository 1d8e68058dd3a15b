// The quick-selection brush's kernels on small synthetic Lab images: the weighted colour
// distance at the threshold, pixels under the pen that only get marked, floods that stop at t
// from their own start colour, holes below 400 pixels, Add strokes that keep out of the
// selection, and the selection merge and binary map against their per-pixel rules on flat
// arrays.
#include "SmartTestSupport.h"
#include "ToolTestSupport.h"

#include "tools/ByColorPotting.h"
#include "tools/SelectionKernels.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace SmartTest;

struct DistanceCase {
    int dL, da, db;
    bool accepted;
};

class ToleranceOne : public ::testing::TestWithParam<DistanceCase> {};

// Tolerance 1 (t = 4), terms floor(dL^2 / 13) + da^2 + db^2: 5,1,1 gives 3 and 6,1,1 gives 4;
// 3,1,1 gives 2 and 7,1,0 gives 4. A one-pixel pen on pixel 0 floods into pixel 1 exactly when the colour
// of pixel 1 is accepted.
TEST_P(ToleranceOne, FloodEntersTheNeighbourExactlyWhenItsDistanceIsBelowFour)
{
    ToolTest::application();
    const DistanceCase c = GetParam();
    const Lab base{100, 120, 130};
    Brush b(8, 1, [&](int x, int) { return x == 1 ? Lab{base[0] + c.dL, base[1] + c.da, base[2] + c.db} : (x == 0 ? base : Lab{0, 0, 0}); });
    b.tool.setLambda(1);
    b.tool.penCircle(SmartTool::Add, PointT<float>(0.5f, 0.5f), 0.5f);
    const Flat map = b.map();
    EXPECT_EQ(map[0], 255);
    EXPECT_EQ(map[1] == 255, c.accepted);
    const int a[3] = {base[0], base[1], base[2]}, q[3] = {base[0] + c.dL, base[1] + c.da, base[2] + c.db};
    const int w[3] = {13, 1, 1};
    EXPECT_EQ(Tavno::weightedColourDistance(a, q, w, 3) < 4, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Distances, ToleranceOne,
                         ::testing::Values(DistanceCase{5, 1, 1, true}, DistanceCase{6, 1, 1, false},
                                           DistanceCase{-5, -1, 1, true}, DistanceCase{0, 2, 0, false},
                                           DistanceCase{3, 1, 1, true}, DistanceCase{7, 1, 0, false}));

TEST(SmartKernels, PixelsUnderThePenUnlikeTheReferenceAreMarkedButStartNoFlood)
{
    ToolTest::application();
    // Left of x = 50 grey, right of it a saturated colour far away.
    const int w = 120, h = 80;
    Brush b(w, h, [](int x, int) { return x < 50 ? Lab{150, 128, 128} : Lab{120, 200, 40}; });
    b.tool.setLambda(25);
    const PointT<float> from(60.f, 40.f), to(45.f, 40.f); // the newest position is grey
    const float r = 6.f;
    b.tool.penStroke(SmartTool::Add, from, to, r);
    const Flat map = b.map();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool underPen = segmentDist2(x + 0.5f, y + 0.5f, from, to) <= r * r;
            const bool expected = x < 50 || underPen;
            ASSERT_EQ(map[std::size_t(y) * w + x] == 255, expected) << x << "," << y;
        }
}

TEST(SmartKernels, AFloodStopsAtTFromItsOwnStartColourNotFromTheStrokesReference)
{
    ToolTest::application();
    // a rises by one per column; with t = 100 a run reaches |da| <= 9 around its start.
    const int w = 64, h = 16;
    Brush b(w, h, [](int x, int) { return Lab{128, 60 + x, 128}; });
    b.tool.setLambda(25);
    // A one-pixel pen from column 20 to column 26: the reference is column 26, the first run
    // starts at column 20 and takes every column within 9 of it.
    b.tool.penStroke(SmartTool::Add, PointT<float>(20.5f, 8.5f), PointT<float>(26.5f, 8.5f), 0.5f);
    const Flat map = b.map();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(map[std::size_t(y) * w + x] == 255, x >= 11 && x <= 29) << x << "," << y;
}

TEST(SmartKernels, HolesOfAtMost399PixelsAreFilledAnd400AreNot)
{
    ToolTest::application();
    const int w = 200, h = 120;
    Brush b(w, h, [](int, int) { return Lab{0, 0, 0}; });
    Flat map(std::size_t(w) * h, 0);
    const RectT<int> frame(10, 10, 190, 110), hole399(20, 20, 41, 39), hole400(100, 50, 120, 70);
    ASSERT_EQ(hole399.width() * hole399.height(), 399);
    ASSERT_EQ(hole400.width() * hole400.height(), 400);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (frame.contains(x, y) && !hole399.contains(x, y) && !hole400.contains(x, y))
                map[std::size_t(y) * w + x] = 255;
    b.setMap(map);
    RectT<int> changed;
    EXPECT_TRUE(b.tool.DeleteSmallHoles(changed, 255));
    EXPECT_EQ(changed, hole399);
    Flat expected = map;
    for (int y = hole399.top; y < hole399.bottom; ++y)
        for (int x = hole399.left; x < hole399.right; ++x)
            expected[std::size_t(y) * w + x] = 255;
    EXPECT_EQ(b.map(), expected);
    // A rectangle given in is widened by the filled bounds.
    b.setMap(map);
    RectT<int> given(150, 5, 160, 8);
    b.tool.DeleteSmallHoles(given, 255);
    EXPECT_EQ(given, RectT<int>(20, 5, 160, 39));
}

TEST(SmartKernels, AddStrokesNeitherEnterNorCrossSelectedPixels)
{
    ToolTest::application();
    // One colour everywhere; a selected band splits the image.
    const int w = 192, h = 128;
    Brush b(w, h, [](int, int) { return Lab{90, 140, 110}; });
    Flat sel(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 60; x < 70; ++x)
            sel[std::size_t(y) * w + x] = 255;
    b.setSelection(sel);
    Tavno::makeBinaryMap(b.tool.FloodMap(), b.tool.SelectionWork(), 255, RectT<int>(0, 0, w, h));
    EXPECT_EQ(b.map(), sel);
    b.tool.setLambda(25);
    b.tool.penCircle(SmartTool::Add, PointT<float>(20.f, 20.f), 3.f);
    const Flat map = b.map();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(map[std::size_t(y) * w + x], x < 70 ? 255 : 0) << x << "," << y;
    b.tool.Apply(SmartTool::Add);
    const Flat after = b.selection();
    const RectT<int> merged = b.tool.DirtyRegion().BoundsBox();
    EXPECT_EQ(after, mergeFlat(map, sel, w, false, merged));
    for (int y = 0; y < h; ++y)
        for (int x = 60; x < 70; ++x)
            ASSERT_EQ(after[std::size_t(y) * w + x], 255);
}

struct MarkCase {
    bool subtract;
    std::uint8_t before, expected;
};

class SingleMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(SingleMark, OneMarkMidTileSoftensToItsNinthOnTheBlockAroundIt)
{
    const MarkCase c = GetParam();
    const int w = 192, h = 192;
    Flat map(std::size_t(w) * h, 0);
    map[std::size_t(96) * w + 96] = 255;
    DS::DataChannel mapChannel = channelOf(map, w, h);
    DS::DataChannel sel = channelOf(Flat(std::size_t(w) * h, c.before), w, h);
    Tavno::applySelect(sel, mapChannel, c.subtract, RectT<int>(0, 0, w, h));
    const Flat out = flatOf(sel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool block = std::abs(x - 96) <= 1 && std::abs(y - 96) <= 1;
            ASSERT_EQ(out[std::size_t(y) * w + x], block ? c.expected : c.before) << x << "," << y;
        }
}

// floor((255 + 4) / 9) = 28; subtracting lowers 255 to 255 - 28.
INSTANTIATE_TEST_SUITE_P(Modes, SingleMark,
                         ::testing::Values(MarkCase{false, 0, 28}, MarkCase{true, 255, 227}, MarkCase{false, 40, 40},
                                           MarkCase{true, 200, 200}));

// Random flood maps and selections with uniform tiles of every kind.
Flat randomTiles(std::mt19937& rng, int w, int h, bool binary)
{
    Flat v(std::size_t(w) * h);
    const int across = (w + 63) / 64;
    std::vector<int> kind(std::size_t(across) * ((h + 63) / 64));
    for (int& k : kind)
        k = int(rng() % 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = kind[std::size_t(y / 64) * across + x / 64];
            std::uint8_t value;
            if (k == 0)
                value = 0;
            else if (k == 1)
                value = 255;
            else if (k == 2 && !binary)
                value = 130;
            else if (binary)
                value = (rng() % 4 == 0) ? 0 : 255;
            else
                value = std::uint8_t(rng() % 256);
            v[std::size_t(y) * w + x] = value;
        }
    return v;
}

TEST(SmartKernels, MergeAgreesWithThePerPixelRuleOnRandomMapsAndIsIdempotent)
{
    std::mt19937 rng(9);
    for (int round = 0; round < 24; ++round) {
        const int w = 60 + int(rng() % 260), h = 60 + int(rng() % 200);
        const Flat map = randomTiles(rng, w, h, true);
        const Flat sel = randomTiles(rng, w, h, false);
        const bool subtract = round % 2;
        RectT<int> rect;
        if (round % 3 == 0) {
            rect = RectT<int>(0, 0, w, h);
        } else if (round % 3 == 1) {
            // Tile aligned, clipped at the image.
            const int l = int(rng() % unsigned((w + 63) / 64)) * 64, t = int(rng() % unsigned((h + 63) / 64)) * 64;
            rect = RectT<int>(l, t, std::min(w, l + 64 * (1 + int(rng() % 3))), std::min(h, t + 64 * (1 + int(rng() % 3))));
        } else {
            const int l = int(rng() % unsigned(w - 10)), t = int(rng() % unsigned(h - 10));
            rect = RectT<int>(l, t, l + 1 + int(rng() % unsigned(w - l)), t + 1 + int(rng() % unsigned(h - t)));
        }
        DS::DataChannel mapChannel = channelOf(map, w, h);
        DS::DataChannel selChannel = channelOf(sel, w, h);
        Tavno::applySelect(selChannel, mapChannel, subtract, rect);
        const Flat expected = mergeFlat(map, sel, w, subtract, rect);
        ASSERT_EQ(flatOf(selChannel), expected) << "round " << round;
        Tavno::applySelect(selChannel, mapChannel, subtract, rect);
        ASSERT_EQ(flatOf(selChannel), expected) << "second run, round " << round;
    }
}

TEST(SmartKernels, BinaryMapMarksExactlyThePixelsHoldingTheTarget)
{
    std::mt19937 rng(5);
    for (int target : {0, 255}) {
        const int w = 230, h = 150;
        const Flat sel = randomTiles(rng, w, h, false);
        DS::DataChannel selChannel = channelOf(sel, w, h);
        DS::DataChannel map = channelOf(Flat(std::size_t(w) * h, 77), w, h);
        Tavno::makeBinaryMap(map, selChannel, std::uint8_t(target), RectT<int>(0, 0, w, h));
        const Flat out = flatOf(map);
        for (std::size_t i = 0; i < sel.size(); ++i)
            ASSERT_EQ(out[i], sel[i] == target ? 255 : 0) << i;
    }
}

} // namespace

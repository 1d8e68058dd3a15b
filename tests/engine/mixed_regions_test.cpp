// Flattened areas and regions under both kinds of strokes divided between them: each pixel goes
// with the kind of stroke nearest to it inside the area, a pixel as near to both with the drop
// strokes; each side of a region is cut along the region's drop strokes, its runs that hold keep
// strokes one piece with them; the pieces take their own pixel counts and means; other regions
// stay whole; a mirrored map is divided as the mirror image; a flat area's colour running on
// past a drop loop is held with the loop up to where the area's outline, continued, would be.
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/SegmentGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;

namespace {

// One region over the rows above `split`, one over the rows from it, on a picture whose left
// and right halves differ in colour; strokes given by code.
struct Scene {
    Scene(int w, int h, int split, std::vector<std::uint8_t> codes) : img(w, h), strokes(std::move(codes))
    {
        top = &regions.emplace_back();
        bottom = &regions.emplace_back();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                map(x, y) = y < split ? top : bottom;
                img.set(x, y, x < w / 2 ? 0x802010u : 0x1060A0u);
            }
        plane = makePlane(img);
        const DataChannel channel = makeChannel(w, h, strokes);
        ok = MattecoreStep1::SplitMixedRegions(regions, map, plane, channel);
    }
    Rgb img;
    std::vector<std::uint8_t> strokes;
    PixelPlane plane;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{img.width, img.height}};
    Node* top;
    Node* bottom;
    bool ok = false;
};

// The pixels of the scene's map that lie in piece n.
std::uint64_t pixelsOn(const Scene& s, const Node* n)
{
    std::uint64_t count = 0;
    for (int y = 0; y < s.img.height; ++y)
        for (int x = 0; x < s.img.width; ++x)
            count += s.map(x, y) == n;
    return count;
}

// A picture of one colour.
PixelPlane flatPlane(int w, int h)
{
    Rgb img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, 0x305070u);
    return makePlane(img);
}

std::vector<std::uint8_t> codesOf(int w, int h, const std::vector<std::pair<int, int>>& drop,
                                  const std::vector<std::pair<int, int>>& keep)
{
    std::vector<std::uint8_t> c(std::size_t(w) * std::size_t(h), 0);
    for (const auto& [x, y] : drop)
        c[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
    for (const auto& [x, y] : keep)
        c[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 2;
    return c;
}

// Regions of a picture of one colour, one for each area number of `areas` (0: none), each
// pixel's given by `label` (an index into `areas`), counted; split along the drop strokes
// `drop` on 1 and 8 threads, `check` looking at each result with the regions as made.
// `counted` may change the counts before the split.
template <class Label, class Check>
void splitFlatOnThreadCounts(int w, int h, const std::vector<std::uint32_t>& areas,
                             const std::vector<std::pair<int, int>>& drop, Label label, Check check,
                             void (*counted)(const std::vector<Node*>&) = nullptr)
{
    const PixelPlane plane = flatPlane(w, h);
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        Tavno::Tasks::setThreadCount(threads);
        MattecoreStep1::RegionList regions;
        std::vector<Node*> made;
        for (const std::uint32_t area : areas) {
            made.push_back(&regions.emplace_back());
            made.back()->plateau = area;
        }
        MattecoreStep1::RegionMap map{SizeT<int>{w, h}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                map(x, y) = made[std::size_t(label(x, y))];
                ++map(x, y)->pixelCount;
            }
        if (counted)
            counted(made);
        ASSERT_TRUE(MattecoreStep1::SplitMixedRegions(regions, map, plane, makeChannel(w, h, codesOf(w, h, drop, {}))));
        check(regions, map, made);
    }
    Tavno::Tasks::setThreadCount(0);
}

TEST(MixedRegions, each_pixel_goes_with_the_nearest_stroke_inside_its_region)
{
    // 100 x 20 across two tiles: drop strokes down the first two columns of the top region,
    // keep strokes down the last two; the bottom region has drop strokes only.
    const int W = 100, H = 20, split = 12;
    std::vector<std::pair<int, int>> drop, keep;
    for (int y = 0; y < H; ++y) {
        drop.push_back({0, y});
        if (y < split) {
            drop.push_back({1, y});
            keep.push_back({98, y});
            keep.push_back({99, y});
        }
    }
    Scene s(W, H, split, codesOf(W, H, drop, keep));
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.regions.size(), 4u);
    // Columns up to 49 are nearer the drop strokes (x - 1 steps against 98 - x); the stroked
    // columns are a piece of their own.
    const Node* stroked = s.map(0, 0);
    const Node* left = s.map(2, 0);
    const Node* right = s.map(W - 1, 0);
    EXPECT_NE(left, right);
    EXPECT_NE(stroked, left);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(s.map(x, y), y >= split ? s.bottom : x <= 1 ? stroked : x <= 49 ? left : right) << x << "," << y;
    // The first piece in the order of the scan keeps the region's node.
    EXPECT_EQ(stroked, s.top);
    EXPECT_EQ(stroked->pixelCount, 2u * split);
    EXPECT_EQ(left->pixelCount, 48u * split);
    EXPECT_EQ(right->pixelCount, 50u * split);
    EXPECT_EQ(left->color, 0xFF802010u);
    EXPECT_EQ(right->color, 0xFF1060A0u);
}

TEST(MixedRegions, a_pixel_as_near_to_both_goes_with_the_drop_strokes)
{
    const int W = 11, H = 1;
    Scene s(W, H, H, codesOf(W, H, {{0, 0}}, {{10, 0}}));
    ASSERT_TRUE(s.ok);
    for (int x = 1; x < W; ++x)
        EXPECT_EQ(s.map(x, 0), x <= 5 ? s.map(1, 0) : s.map(10, 0)) << x;
    EXPECT_NE(s.map(1, 0), s.map(10, 0));
    EXPECT_NE(s.map(0, 0), s.map(1, 0));
}

// A drop stroke across a region parts the runs of its side: the pixels beyond the stroke are a
// piece of their own, which the cut may leave on either side of the stroke.
TEST(MixedRegions, a_drop_stroke_across_a_region_parts_its_side)
{
    // 60 x 6, one region: keep strokes down column 5, drop strokes down column 40. Nearer the
    // keep strokes: x up to 22 (x - 5 steps against 40 - x, a tie with the drop).
    const int W = 60, H = 6;
    std::vector<std::pair<int, int>> drop, keep;
    for (int y = 0; y < H; ++y) {
        drop.push_back({40, y});
        keep.push_back({5, y});
    }
    Scene s(W, H, H, codesOf(W, H, drop, keep));
    ASSERT_TRUE(s.ok);
    const Node* kept = s.map(0, 0);
    const Node* before = s.map(23, 0);
    const Node* stroke = s.map(40, 0);
    const Node* beyond = s.map(41, 0);
    EXPECT_EQ(std::set<const Node*>({kept, before, stroke, beyond}).size(), 4u);
    EXPECT_EQ(s.regions.size(), 5u); // with the bottom region, off the map
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(s.map(x, y), x <= 22 ? kept : x < 40 ? before : x == 40 ? stroke : beyond) << x << "," << y;
    EXPECT_EQ(beyond->pixelCount, 19u * H);
}

// The runs of the keep side that hold keep strokes are one piece, wherever a drop stroke parts
// them; the drop side's runs stay apart.
TEST(MixedRegions, runs_that_hold_keep_strokes_are_one_piece)
{
    // One row: keep at 2 and 12, drop at 7. Keep side: x 0..4 and 10..14 (x = 5 is 3 steps from
    // the keep stroke at 2 and 2 from the drop; x = 10 is 2 steps from 12 and 3 from 7).
    const int W = 15, H = 1;
    Scene s(W, H, H, codesOf(W, H, {{7, 0}}, {{2, 0}, {12, 0}}));
    ASSERT_TRUE(s.ok);
    const Node* kept = s.map(0, 0);
    for (int x : {1, 2, 3, 4, 10, 11, 12, 13, 14})
        EXPECT_EQ(s.map(x, 0), kept) << x;
    EXPECT_EQ(s.map(5, 0), s.map(6, 0));
    EXPECT_EQ(s.map(8, 0), s.map(9, 0));
    EXPECT_EQ(std::set<const Node*>({kept, s.map(5, 0), s.map(7, 0), s.map(8, 0)}).size(), 4u);
    EXPECT_EQ(kept->pixelCount, 10u);
}

TEST(MixedRegions, regions_under_one_kind_of_strokes_stay_whole)
{
    const int W = 40, H = 10;
    Scene s(W, H, 5, codesOf(W, H, {{0, 0}, {39, 9}}, {{20, 2}}));
    ASSERT_TRUE(s.ok);
    // The top region holds a drop and a keep stroke (its drop-stroked pixel and its two sides),
    // the bottom one a drop stroke only.
    EXPECT_EQ(s.regions.size(), 4u);
    for (int y = 5; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(s.map(x, y), s.bottom);
}

// Two regions of one flattened area, one under a drop stroke, the other under a keep stroke:
// the area is divided, each region along the line between the strokes.
TEST(MixedRegions, the_regions_of_one_flattened_area_are_divided_between_its_strokes)
{
    // 60 x 10: the top region rows 0..4, the bottom one rows 5..9, one plateau number. Drop
    // down column 0 of the top region, keep down column 59 of the bottom one: the line lies
    // where the steps to both are equal, between columns 29 and 30 (a tie goes with the drop).
    const int W = 60, H = 10, split = 5;
    std::vector<std::pair<int, int>> drop, keep;
    for (int y = 0; y < split; ++y)
        drop.push_back({0, y});
    for (int y = split; y < H; ++y)
        keep.push_back({59, y});
    Rgb img(W, H);
    MattecoreStep1::RegionList regions;
    Node* top = &regions.emplace_back();
    Node* bottom = &regions.emplace_back();
    Node* other = &regions.emplace_back(); // of another area, not on the map
    top->plateau = bottom->plateau = 1;
    other->plateau = 3;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            map(x, y) = y < split ? top : bottom;
            img.set(x, y, 0x305070u);
        }
    const PixelPlane plane = makePlane(img);
    ASSERT_TRUE(MattecoreStep1::SplitMixedRegions(regions, map, plane, makeChannel(W, H, codesOf(W, H, drop, keep))));
    // Each region's two sides, and the drop-stroked column of the top one.
    EXPECT_EQ(regions.size(), 6u);
    std::set<const Node*> pieces;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Node* n = map(x, y);
            pieces.insert(n);
            // Steps to the drop stroke: x (+ the rows down to the top region); to the keep
            // stroke: 59 - x (+ the rows down to the bottom region).
            const int toDrop = x + std::max(0, y - (split - 1)), toKeep = 59 - x + std::max(0, split - y);
            const bool keepSide = toKeep < toDrop;
            const Node* expected = y < split && x == 0 ? map(0, 0)
                                   : keepSide          ? map(59, y < split ? 0 : H - 1)
                                                       : map(1, y < split ? 0 : H - 1);
            ASSERT_EQ(n, expected) << x << "," << y;
            EXPECT_EQ(n->plateau, 1u);
        }
    EXPECT_EQ(pieces.size(), 5u);
}

// A flattened area under drop strokes alone is cut along them as well, its drop-stroked pixels
// one marked piece; a region of such an area too small for a piece the energy could let go stays
// whole and marked; a region of no area under a drop stroke stays whole.
TEST(MixedRegions, a_drop_stroke_across_a_flattened_area_alone_parts_it)
{
    // 200 x 50 (a piece under 5 pixels is small): the top region rows 0..4 on area 1, drop
    // strokes down its column 20; the small region (100..103, 30) on area 2, a drop stroke at
    // its first pixel; the bottom region, the rest of rows 5..49, on no area, a drop stroke at
    // (3, 7).
    const int W = 200, H = 50, split = 5;
    std::vector<std::pair<int, int>> drop{{3, 7}, {100, 30}};
    for (int y = 0; y < split; ++y)
        drop.push_back({20, y});
    Rgb img(W, H);
    MattecoreStep1::RegionList regions;
    Node* top = &regions.emplace_back();
    Node* bottom = &regions.emplace_back();
    Node* small = &regions.emplace_back();
    top->plateau = 1;
    small->plateau = 2;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            map(x, y) = y < split ? top : y == 30 && x >= 100 && x < 104 ? small : bottom;
            ++map(x, y)->pixelCount; // as the segmentation leaves them
            img.set(x, y, 0x305070u);
        }
    const PixelPlane plane = makePlane(img);
    ASSERT_TRUE(MattecoreStep1::SplitMixedRegions(regions, map, plane, makeChannel(W, H, codesOf(W, H, drop, {}))));
    EXPECT_EQ(regions.size(), 5u);
    const Node* left = map(0, 0);
    const Node* stroke = map(20, 0);
    const Node* right = map(199, 0);
    EXPECT_EQ(std::set<const Node*>({left, stroke, right}).size(), 3u);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Node* expected = y >= split ? (y == 30 && x >= 100 && x < 104 ? small : bottom)
                                   : x < 20   ? left
                                   : x == 20  ? stroke
                                              : right;
            ASSERT_EQ(map(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(stroke->strokePiece, 1);
    EXPECT_EQ(small->strokePiece, 1);
    EXPECT_EQ(left->strokePiece, 0);
    EXPECT_EQ(right->strokePiece, 0);
    EXPECT_EQ(bottom->strokePiece, 0);
    EXPECT_EQ(left->pixelCount, 20u * split);
    EXPECT_EQ(right->pixelCount, 179u * split);
    EXPECT_EQ(small->pixelCount, 4u);
    for (const Node* n : {left, stroke, right})
        EXPECT_EQ(n->plateau, 1u);
}

// A piece of a drop-stroked area that runs far on past its region's drop strokes is marked
// long whatever its pixels (a stripe's band across an object); one that stays near them, or
// runs along them, is not.
TEST(MixedRegions, a_piece_running_far_past_its_drop_strokes_is_long)
{
    // 400 x 100: a piece reaches 20 pixels (a tenth of the side) past the strokes to be long.
    // Area 1, rows 0..1 across the picture, a drop stroke down column 380: the piece on its left
    // reaches 380 pixels past it, the one on its right 19. Area 2, rows 50..51 from column 100
    // to 300, a drop stroke along row 50: the piece of row 51 is 201 pixels long but lies beside
    // the stroke all along.
    std::vector<std::pair<int, int>> drop{{380, 0}, {380, 1}};
    for (int x = 100; x <= 300; ++x)
        drop.push_back({x, 50});
    const auto label = [](int x, int y) { return y < 2 ? 0 : (y == 50 || y == 51) && x >= 100 && x <= 300 ? 1 : 2; };
    splitFlatOnThreadCounts(400, 100, {1, 2, 0}, drop, label, [](const MattecoreStep1::RegionList&,
                                                                 const MattecoreStep1::RegionMap& map,
                                                                 const std::vector<Node*>&) {
        const Node* left = map(0, 0);
        const Node* right = map(399, 1);
        const Node* beside = map(200, 51);
        ASSERT_EQ(std::set<const Node*>({left, map(380, 0), right, map(200, 50), beside}).size(), 5u);
        EXPECT_EQ(left->longPiece, 1);
        EXPECT_EQ(right->longPiece, 0);
        EXPECT_EQ(beside->longPiece, 0);
        EXPECT_EQ(map(380, 0)->longPiece, 0);
        EXPECT_EQ(map(200, 50)->longPiece, 0);
        EXPECT_EQ(map(50, 50)->longPiece, 0);
        EXPECT_EQ(left->pixelCount, 2u * 380u);
        EXPECT_EQ(right->pixelCount, 2u * 19u);
        EXPECT_EQ(beside->pixelCount, 201u);
    });
}

// A region of a drop-stroked area too small to be let go is still cut where it runs far on past
// its drop strokes (a stripe's band, a few rows high, across a whole object); a small one that
// does not stays whole, a drop-stroked piece.
TEST(MixedRegions, a_small_region_running_far_past_its_drop_strokes_is_cut)
{
    // 1000 x 1000: a piece under 500 pixels is small, one reaching 100 pixels past its strokes
    // long. Area 1, row 10 from column 0 to 299 (300 pixels), a drop stroke at column 290; area
    // 2, the 10 x 10 square at (500, 500), a drop stroke at its corner; area 3, row 700 from
    // column 0 to 149, a drop stroke along it from column 50 (its rest 50 pixels past it).
    std::vector<std::pair<int, int>> drop{{290, 10}, {500, 500}};
    for (int x = 50; x < 150; ++x)
        drop.push_back({x, 700});
    const auto label = [](int x, int y) {
        return y == 10 && x < 300 ? 0 : x >= 500 && x < 510 && y >= 500 && y < 510 ? 1 : y == 700 && x < 150 ? 2 : 3;
    };
    // A count below the band's own pixels, as a region made outside the segmentation may carry:
    // the pieces count their pixels afresh, and the search through it goes on.
    const auto undercount = [](const std::vector<Node*>& made) { made[0]->pixelCount = 101; };
    splitFlatOnThreadCounts(
        1000, 1000, {1, 2, 3, 0}, drop, label,
        [](const MattecoreStep1::RegionList& regions, const MattecoreStep1::RegionMap& map,
           const std::vector<Node*>& made) {
            const Node* square = made[1];
            const Node* shortBand = made[2];
            const Node* rest = made[3];
            EXPECT_EQ(regions.size(), 6u);
            const Node* left = map(0, 10);
            const Node* right = map(299, 10);
            ASSERT_EQ(std::set<const Node*>({left, map(290, 10), right}).size(), 3u);
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(map(x, 10), x < 290 ? left : x == 290 ? map(290, 10) : right) << x;
            EXPECT_EQ(map(290, 10)->strokePiece, 1);
            EXPECT_EQ(left->strokePiece, 0);
            EXPECT_EQ(left->longPiece, 1);
            EXPECT_EQ(left->pixelCount, 290u);
            EXPECT_EQ(right->longPiece, 0);
            EXPECT_EQ(right->pixelCount, 9u);
            for (int y = 500; y < 510; ++y)
                for (int x = 500; x < 510; ++x)
                    ASSERT_EQ(map(x, y), square) << x << "," << y;
            EXPECT_EQ(square->strokePiece, 1);
            EXPECT_EQ(square->pixelCount, 100u);
            for (int x = 0; x < 150; ++x)
                ASSERT_EQ(map(x, 700), shortBand) << x;
            EXPECT_EQ(shortBand->pixelCount, 150u);
            for (const Node& n : regions)
                EXPECT_EQ(n.queued, 0); // as the solve expects them
            EXPECT_EQ(shortBand->strokePiece, 1);
            EXPECT_EQ(rest->strokePiece, 0);
        },
        undercount);
}

// The same for regions whose box is far larger than their pixels, whose strokes are read by
// rows: a staircase of 200 steps down to the right from a drop stroke on its first pixel, a
// piece of 399 pixels reaching 200 past it; and one of 60 steps from a stroke on its middle
// step, whose halves reach 30 past it, which stays whole.
TEST(MixedRegions, a_small_staircase_running_far_past_its_drop_strokes_is_cut)
{
    // (x, y) on a staircase of `steps` steps from (x0, y0 - 1): each step a pixel down, then one
    // to the right.
    const auto onStairs = [](int x, int y, int x0, int y0, int steps) {
        const int dx = x - x0, dy = y - y0;
        return dx >= 0 && dx < steps && (dy == dx || dy == dx - 1);
    };
    const auto label = [&](int x, int y) {
        return onStairs(x, y, 100, 100, 200) ? 0 : onStairs(x, y, 600, 600, 60) ? 1 : 2;
    };
    splitFlatOnThreadCounts(
        1000, 1000, {1, 2, 0}, {{100, 99}, {630, 629}}, label,
        [&](const MattecoreStep1::RegionList& regions, const MattecoreStep1::RegionMap& map,
            const std::vector<Node*>& made) {
            EXPECT_EQ(regions.size(), 4u);
            const Node* stroke = map(100, 99);
            const Node* stairs = map(299, 299);
            ASSERT_NE(stroke, stairs);
            for (int y = 0; y < 1000; ++y)
                for (int x = 0; x < 1000; ++x)
                    if (label(x, y) == 0)
                        ASSERT_EQ(map(x, y), x == 100 && y == 99 ? stroke : stairs) << x << "," << y;
            EXPECT_EQ(stroke->strokePiece, 1);
            EXPECT_EQ(stairs->strokePiece, 0);
            EXPECT_EQ(stairs->longPiece, 1);
            EXPECT_EQ(stairs->pixelCount, 399u);
            const Node* small = made[1];
            for (int y = 0; y < 1000; ++y)
                for (int x = 0; x < 1000; ++x)
                    if (label(x, y) == 1)
                        ASSERT_EQ(map(x, y), small) << x << "," << y;
            EXPECT_EQ(small->strokePiece, 1);
            EXPECT_EQ(small->pixelCount, 120u);
        });
}

// Distances are taken inside the region: round the other regions, not across them.
TEST(MixedRegions, distances_go_round_the_other_regions)
{
    // The top region is a U: rows 0..2 whole, below them the arms x 0..9 and x 13..29 down to
    // row 14; the gap x 10..12 belongs to the other region. Drop at (0, 0), keep at (13, 14).
    // (9, 14) is 4 steps from the keep stroke across the gap, but 28 round the U, against 23
    // from the drop stroke: it goes with the drop stroke.
    const int W = 30, H = 15;
    Rgb img(W, H);
    MattecoreStep1::RegionList regions;
    Node* u = &regions.emplace_back();
    Node* gap = &regions.emplace_back();
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            map(x, y) = y < 3 || x < 10 || x >= 13 ? u : gap;
            img.set(x, y, 0x404040u);
        }
    const PixelPlane plane = makePlane(img);
    const DataChannel strokes = makeChannel(W, H, codesOf(W, H, {{0, 0}}, {{13, 14}}));
    ASSERT_TRUE(MattecoreStep1::SplitMixedRegions(regions, map, plane, strokes));
    const Node* dropSide = map(1, 0);
    const Node* keepSide = map(13, 14);
    EXPECT_NE(dropSide, keepSide);
    EXPECT_NE(map(0, 0), dropSide);
    EXPECT_EQ(map(9, 14), dropSide);
    EXPECT_EQ(map(0, 14), dropSide);
    EXPECT_EQ(map(29, 14), keepSide);
    for (int y = 3; y < H; ++y)
        for (int x = 10; x < 13; ++x)
            ASSERT_EQ(map(x, y), gap);
}

TEST(MixedRegions, a_mirrored_map_is_divided_as_the_mirror_image)
{
    const int W = 90, H = 70;
    // Scattered strokes of both kinds over one region, so that the division has many borders.
    std::vector<std::pair<int, int>> drop, keep;
    for (int k = 0; k < 12; ++k) {
        drop.push_back({(k * 37) % W, (k * 23) % H});
        keep.push_back({(k * 53 + 11) % W, (k * 29 + 5) % H});
    }
    auto mirrored = [&](std::vector<std::pair<int, int>> v) {
        for (auto& p : v)
            p.first = W - 1 - p.first;
        return v;
    };
    // A drop line parts the region too, so that the division has runs on both sides of it.
    for (int y = 0; y < H; ++y)
        drop.push_back({30, y});
    Scene a(W, H, H, codesOf(W, H, drop, keep));
    Scene b(W, H, H, codesOf(W, H, mirrored(drop), mirrored(keep)));
    ASSERT_TRUE(a.ok && b.ok);
    // The pieces of the one and of the mirror image correspond one to one.
    std::map<const Node*, const Node*> same, back;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Node* p = a.map(x, y);
            const Node* q = b.map(W - 1 - x, y);
            ASSERT_EQ(same.emplace(p, q).first->second, q) << x << "," << y;
            ASSERT_EQ(back.emplace(q, p).first->second, p) << x << "," << y;
        }
    EXPECT_GE(same.size(), 4u);
    EXPECT_EQ(a.regions.size(), b.regions.size());
}

// A division large enough that its pieces' pixels fall into many blocks of work and the region
// list grows past a block of regions: every piece's count and mean are those of its pixels on
// the map, on one thread as on many, and the blocks given back are those of the grown list.
TEST(MixedRegions, large_pieces_take_the_counts_and_means_of_their_pixels_on_any_thread_count)
{
    const int W = 420, H = 300;
    Rgb img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.set(x, y, (std::uint32_t(x * 7 + y * 3) & 0xFFu) << 16 | (std::uint32_t(x ^ y) & 0xFFu) << 8 |
                              (std::uint32_t(x * y) & 0xFFu));
    // Keep strokes down column 10, drop strokes down columns 200 and 330, scattered keep strokes
    // beyond them: the region is divided into pieces of tens of thousands of pixels.
    std::vector<std::pair<int, int>> drop, keep;
    for (int y = 0; y < H; ++y) {
        keep.push_back({10, y});
        drop.push_back({200, y});
        drop.push_back({330, y});
    }
    for (int k = 0; k < 9; ++k)
        keep.push_back({260 + (k * 17) % 60, (k * 31 + 7) % H});
    const std::vector<std::uint8_t> codes = codesOf(W, H, drop, keep);
    const PixelPlane plane = makePlane(img);
    const DataChannel channel = makeChannel(W, H, codes);

    struct Result {
        std::vector<std::vector<const Node*>> blocks;
        std::vector<const Node*> listed;
        std::vector<std::size_t> mapIndex; // each pixel's region by its place in the list
        std::vector<std::uint32_t> counts, colours;
    };
    auto divide = [&](int threads) {
        const Tavno::Tasks::ScopedThreadCount scoped(threads);
        MattecoreStep1::RegionList regions;
        // Regions off the map before the one divided, so that the pieces cross a block's end.
        for (std::size_t k = 0; k + 2 < 2 * RegionBlocks::kRegionsPerBlock; ++k)
            regions.emplace_back();
        Node* whole = &regions.emplace_back();
        MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                map(x, y) = whole;
        RegionBlocks blocks(regions);
        EXPECT_TRUE(MattecoreStep1::SplitMixedRegions(regions, map, plane, channel, &blocks));
        Result r;
        EXPECT_TRUE(blocks.covers(regions));
        r.blocks.resize(blocks.count());
        blocks.run([&](std::size_t b, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
            for (; it != end; ++it)
                r.blocks[b].push_back(&*it);
        });
        std::map<const Node*, std::size_t> place;
        for (const Node& n : regions) {
            place.emplace(&n, r.listed.size());
            r.listed.push_back(&n);
            r.counts.push_back(n.pixelCount);
            r.colours.push_back(n.color);
        }
        // The counts and means recounted from the map.
        std::map<const Node*, std::uint64_t> count, red, green, blue;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Node* n = map(x, y);
                r.mapIndex.push_back(place.at(n));
                ++count[n];
                red[n] += img.r[img.at(x, y)];
                green[n] += img.g[img.at(x, y)];
                blue[n] += img.b[img.at(x, y)];
            }
        EXPECT_GE(count.size(), 4u);
        // The pieces are numbered in the order of their first pixels: the list holds them in
        // the order the scan meets them. Each is a 4-connected run, but for the drop strokes' and
        // the one the keep strokes join.
        std::vector<const Node*> met;
        std::set<const Node*> seen;
        std::vector<std::size_t> firstPixel;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (seen.insert(map(x, y)).second) {
                    met.push_back(map(x, y));
                    firstPixel.push_back(std::size_t(y) * W + std::size_t(x));
                }
        std::vector<const Node*> listedOnMap;
        for (const Node* n : r.listed)
            if (seen.count(n))
                listedOnMap.push_back(n);
        EXPECT_EQ(listedOnMap, met);
        std::set<const Node*> keptByStrokes;
        for (const auto& [x, y] : keep)
            keptByStrokes.insert(map(x, y));
        EXPECT_EQ(keptByStrokes.size(), 1u);
        for (std::size_t k = 0; k < met.size(); ++k) {
            if (met[k]->strokePiece || keptByStrokes.count(met[k]))
                continue;
            std::vector<std::uint8_t> reached(std::size_t(W) * H, 0);
            std::vector<std::size_t> open{firstPixel[k]};
            reached[firstPixel[k]] = 1;
            std::uint64_t found = 0;
            while (!open.empty()) {
                const std::size_t i = open.back();
                open.pop_back();
                ++found;
                const int x = int(i % W), y = int(i / W);
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int d = 0; d < 4; ++d) {
                    if (nx[d] < 0 || ny[d] < 0 || nx[d] >= W || ny[d] >= H)
                        continue;
                    const std::size_t j = std::size_t(ny[d]) * W + std::size_t(nx[d]);
                    if (!reached[j] && map(nx[d], ny[d]) == met[k]) {
                        reached[j] = 1;
                        open.push_back(j);
                    }
                }
            }
            EXPECT_EQ(found, count[met[k]]) << "piece " << k << " is not one run";
        }
        for (const auto& [n, c] : count) {
            EXPECT_EQ(n->pixelCount, c);
            Node expected{};
            expected.pixelCount = std::uint32_t(c);
            expected.sumRed = red[n];
            expected.sumGreen = green[n];
            expected.sumBlue = blue[n];
            setMeanColour(expected);
            EXPECT_EQ(n->color, expected.color);
        }
        return r;
    };
    const Result one = divide(1);
    const Result many = divide(8);
    // The list grew past its second block; the blocks hold every region once, in list order,
    // the first of block b being region b * kRegionsPerBlock.
    ASSERT_GT(one.listed.size(), 2 * RegionBlocks::kRegionsPerBlock);
    for (const Result* r : {&one, &many}) {
        ASSERT_EQ(r->blocks.size(), 3u);
        EXPECT_EQ(r->blocks[0].size(), RegionBlocks::kRegionsPerBlock);
        EXPECT_EQ(r->blocks[1].size(), RegionBlocks::kRegionsPerBlock);
        std::vector<const Node*> visited;
        for (const auto& b : r->blocks)
            visited.insert(visited.end(), b.begin(), b.end());
        EXPECT_EQ(visited, r->listed);
    }
    EXPECT_EQ(one.mapIndex, many.mapIndex);
    EXPECT_EQ(one.counts, many.counts);
    EXPECT_EQ(one.colours, many.colours);
}

// An area of hundreds of thousands of pixels, a backdrop's, is parted and joined as a small one:
// its runs go on across every row, and its keep strokes far apart join one piece.
TEST(MixedRegions, an_area_of_many_rows_is_parted_and_joined_across_them)
{
    const int W = 1000, H = 700;
    // Under drop strokes alone: a flattened area, drop strokes down column 300 and along row 350
    // to its right. The left part, the two right ones and the strokes' pixels are four pieces.
    std::vector<std::pair<int, int>> drop;
    for (int y = 0; y < H; ++y)
        drop.push_back({300, y});
    for (int x = 301; x < W; ++x)
        drop.push_back({x, 350});
    splitFlatOnThreadCounts(W, H, {1}, drop, [](int, int) { return 0; },
                            [&](const MattecoreStep1::RegionList&, const MattecoreStep1::RegionMap& map,
                                const std::vector<Node*>&) {
                                const Node* left = map(0, 0);
                                const Node* stroke = map(300, 0);
                                const Node* above = map(W - 1, 0);
                                const Node* below = map(W - 1, H - 1);
                                ASSERT_EQ(std::set<const Node*>({left, stroke, above, below}).size(), 4u);
                                for (int y = 0; y < H; ++y)
                                    for (int x = 0; x < W; ++x) {
                                        const Node* expected = x < 300                      ? left
                                                               : x == 300 || y == 350       ? stroke
                                                               : y < 350                    ? above
                                                                                            : below;
                                        ASSERT_EQ(map(x, y), expected) << x << "," << y;
                                    }
                                EXPECT_EQ(left->pixelCount, 300u * H);
                                EXPECT_EQ(below->pixelCount, 699u * 349u);
                                EXPECT_EQ(stroke->strokePiece, 1);
                            });

    // Under both kinds: keep strokes near the top and the bottom edge, a drop stroke along the
    // middle row. The keep side round each keep stroke is one piece with the other.
    std::vector<std::pair<int, int>> middle, keep;
    for (int x = 0; x < W; ++x)
        middle.push_back({x, 350});
    for (int x = 100; x < 110; ++x) {
        keep.push_back({x, 10});
        keep.push_back({x, 690});
    }
    for (const int threads : {1, 8}) {
        const Tavno::Tasks::ScopedThreadCount scoped(threads);
        Scene s(W, H, H, codesOf(W, H, middle, keep));
        ASSERT_TRUE(s.ok);
        const Node* kept = s.map(100, 10);
        EXPECT_EQ(s.map(109, 690), kept) << threads << " threads";
        EXPECT_EQ(s.map(0, 0), kept) << threads << " threads";
        EXPECT_EQ(s.map(0, H - 1), kept) << threads << " threads";
        EXPECT_EQ(kept->strokePiece, 0);
        EXPECT_EQ(s.map(0, 350)->strokePiece, 1);
        EXPECT_NE(s.map(0, 349), kept) << threads << " threads";
        EXPECT_EQ(kept->pixelCount, pixelsOn(s, kept)) << threads << " threads";
    }
}

// An area whose widest rows lie far down its pixels, past the first blocks of the list: a column
// 200 wide and an arm off its right side halfway down, cut by a drop stroke across it. The arm's
// end past the stroke is a piece of its own, the column and the arm's root another.
TEST(MixedRegions, an_arm_far_down_an_area_widens_its_box)
{
    const int W = 500, H = 1200, armTop = 598, armBottom = 602, strokeX = 350;
    const auto inArea = [&](int x, int y) { return x < 200 || (y >= armTop && y <= armBottom); };
    std::vector<std::pair<int, int>> drop;
    for (int y = armTop; y <= armBottom; ++y)
        drop.push_back({strokeX, y});
    splitFlatOnThreadCounts(W, H, {1, 0}, drop, [&](int x, int y) { return inArea(x, y) ? 0 : 1; },
                            [&](const MattecoreStep1::RegionList&, const MattecoreStep1::RegionMap& map,
                                const std::vector<Node*>& made) {
                                const Node* column = map(0, 0);
                                const Node* stroke = map(strokeX, armTop);
                                const Node* end = map(W - 1, armTop);
                                ASSERT_EQ(std::set<const Node*>({column, stroke, end, made[1]}).size(), 4u);
                                for (int y = 0; y < H; ++y)
                                    for (int x = 0; x < W; ++x) {
                                        const Node* expected = !inArea(x, y)   ? made[1]
                                                               : x < strokeX   ? column
                                                               : x == strokeX  ? stroke
                                                                               : end;
                                        ASSERT_EQ(map(x, y), expected) << x << "," << y;
                                    }
                                const std::uint64_t armRows = armBottom - armTop + 1;
                                EXPECT_EQ(end->pixelCount, armRows * (W - 1 - strokeX));
                                EXPECT_EQ(column->pixelCount, 200u * H + armRows * (strokeX - 200));
                            });
}

// A drop stroke down from the top edge that ends above the bottom, keep strokes down the left
// edge: the pixels on the drop side round the stroke's end are one piece, its two legs met only
// below the stroke, in the pixels' second block of work. The right leg's pixels there were given
// their leg before the legs met, so their piece is found through the first block.
TEST(MixedRegions, a_run_round_the_end_of_a_drop_stroke_is_one_piece)
{
    const int W = 300, H = 400;
    std::vector<std::pair<int, int>> drop, keep;
    for (int y = 0; y < H; ++y) {
        keep.push_back({10, y});
        if (y < 300)
            drop.push_back({150, y});
    }
    const std::vector<std::uint8_t> codes = codesOf(W, H, drop, keep);
    for (const int threads : {1, 8}) {
        const Tavno::Tasks::ScopedThreadCount scoped(threads);
        Scene s(W, H, H, codes);
        ASSERT_TRUE(s.ok);
        const Node* left = s.map(140, 250);
        const Node* right = s.map(160, 250);
        EXPECT_EQ(left, right) << threads << " threads";
        EXPECT_EQ(s.map(160, 10), right) << threads << " threads";
        EXPECT_EQ(s.map(150, 350), right) << threads << " threads";
        EXPECT_NE(s.map(150, 100), right) << threads << " threads";
        EXPECT_NE(s.map(10, 250), right) << threads << " threads";
        EXPECT_EQ(right->pixelCount, pixelsOn(s, right)) << threads << " threads";
    }
}

} // namespace

// A flat disc whose colour runs on as a bar to the picture's edge, a drop ring round the disc
// some way out (crossing the bar), keep strokes inside: the bar inside the ring, where the disc's
// outline keeps the ring's distance, joins the ring's drop-stroked piece; the disc and the bar
// past the ring do not.
TEST(MixedRegions, the_bar_inside_a_drop_loop_joins_the_loops_piece)
{
    const int W = 400, H = 300;
    const double cx = 150, cy = 150, r = 60;
    Rgb img(W, H);
    MattecoreStep1::RegionList regions;
    Node* flat = &regions.emplace_back();
    Node* background = &regions.emplace_back();
    flat->plateau = 1;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    std::vector<std::pair<int, int>> drop, keep;
    auto rhoOf = [&](int x, int y) { return std::hypot(x - cx, y - cy); };
    auto onFlat = [&](int x, int y) { return rhoOf(x, y) <= r || (x >= cx && std::abs(y - cy) < 20); };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            map(x, y) = onFlat(x, y) ? flat : background;
            img.set(x, y, onFlat(x, y) ? 0xE09040u : 0x2050A0u);
            if (rhoOf(x, y) >= r + 12 && rhoOf(x, y) < r + 15)
                drop.push_back({x, y});
            else if (std::abs(y - cy) < 2 && std::abs(x - cx) < 30)
                keep.push_back({x, y});
        }
    const PixelPlane plane = makePlane(img);
    ASSERT_TRUE(MattecoreStep1::SplitMixedRegions(regions, map, plane, makeChannel(W, H, codesOf(W, H, drop, keep))));
    const Node* ring = map(int(cx + r + 13), int(cy));
    ASSERT_EQ(ring->strokePiece, 1);
    std::size_t joined = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!onFlat(x, y))
                continue;
            const double rho = rhoOf(x, y);
            if (rho < r - 1.5 || rho >= r + 16)
                ASSERT_NE(map(x, y), ring) << x << "," << y;
            else if (rho > r + 1.5 && rho < r + 12) {
                ASSERT_EQ(map(x, y), ring) << x << "," << y;
                ++joined;
            }
        }
    EXPECT_GT(joined, 300u);
}

// Which kind of stroke lies nearest each region, against every pair of pixels measured directly.
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/NearestStrokes.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/Side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Step1Test;

namespace {

// One generated picture for the comparison with the direct measure. The seed fixes its regions,
// strokes and sizes of rectangles, so a failure named by its text can be run again exactly.
struct Layout {
    const char* what;
    int w, h;
    int regions;     // pixels are given to regions in random rectangles; -1: a region a pixel
    // The share is a chance drawn for each pixel, not a quota: 0 gives no strokes and 1000 strokes
    // every pixel, while 1 in a small picture may well give none.
    int strokesOf1k; // of every 1,000 pixels, how many are stroked, half of each kind
    unsigned seed;
};

// The least squared distance from each region's pixels to each kind, over every pair, clamped
// where the transform stops telling distances apart; the nearer kind's into leastSquared.
std::vector<std::uint8_t> measured(int W, int H, const std::vector<int>& owner, int regions,
                                   const std::vector<std::uint8_t>& strokes, const std::vector<bool>& asked,
                                   std::vector<std::uint32_t>& leastSquared)
{
    // The smallest squared distance that no longer counts. A stroke exactly kReach away measures
    // kReach * kReach, which is below it, and one kReach + 1 away along a line only equals it, the
    // same as having no stroke.
    const std::int64_t limit = std::int64_t(NearestStrokes::kReach + 1) * (NearestStrokes::kReach + 1);
    // Both lists start at the limit, so a region without pixels, or a kind without strokes, needs
    // no case of its own: its entry is never lowered.
    std::vector<std::int64_t> least[2] = {std::vector<std::int64_t>(std::size_t(regions), limit),
                                          std::vector<std::int64_t>(std::size_t(regions), limit)};
    // Index 0 holds strokes of value 1, which count as drop, and index 1 those of value 2, which
    // count as keep. Gathering them first lets the loop below pair pixels with strokes only, and
    // other values fall out here.
    std::vector<int> xs[2], ys[2];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t s = strokes[std::size_t(y) * std::size_t(W) + std::size_t(x)];
            if (s == 1 || s == 2) {
                xs[s - 1].push_back(x);
                ys[s - 1].push_back(y);
            }
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int r = owner[std::size_t(y) * std::size_t(W) + std::size_t(x)];
            for (int c = 0; c < 2; ++c)
                for (std::size_t k = 0; k < xs[c].size(); ++k) {
                    const std::int64_t dx = x - xs[c][k], dy = y - ys[c][k];
                    // The minimum against the starting limit is also the clamp: a larger squared
                    // distance cannot get in. A stroke on the region's own pixel gives 0.
                    least[c][std::size_t(r)] = std::min(least[c][std::size_t(r)], dx * dx + dy * dy);
                }
        }
    std::vector<std::uint8_t> side(static_cast<std::size_t>(regions));
    leastSquared.assign(std::size_t(regions), std::uint32_t(limit));
    for (int r = 0; r < regions; ++r) {
        const std::int64_t drop = least[0][std::size_t(r)], keep = least[1][std::size_t(r)];
        // A region that is not asked keeps the limit as its squared distance, even when a stroke
        // lies inside it.
        if (asked[std::size_t(r)])
            leastSquared[std::size_t(r)] = std::uint32_t(std::min(drop, keep));
        // Only a strictly smaller distance picks a kind. With drop at 9 and keep at 16 the answer
        // is Drop; equal distances give None, and so do two kinds both left at the limit.
        const Side s = !asked[std::size_t(r)] ? Side::None : drop < keep ? Side::Drop : keep < drop ? Side::Keep : Side::None;
        side[std::size_t(r)] = std::uint8_t(valueOf(s));
    }
    return side;
}

} // namespace

// Sizes that are no multiple of the bands' rows, a row or a column alone, strokes farther off
// than the transform reaches, more regions than a block of them holds, and regions that wind
// between others: every asked region gets the kind the direct measure gives, on any thread count.
TEST(NearestStrokes, every_asked_region_gets_the_kind_of_stroke_nearest_its_pixels)
{
    // In the 1 x 1 entry the only pixel is surely stroked, so its distance is 0. The sparse
    // entries stay affordable for the direct measure because its work is pixels times strokes: 200
    // x 400 at 1 in 1,000 is about 80,000 times 80 pairs.
    const Layout layouts[] = {
        {"37 x 23, sparse strokes", 37, 23, 12, 20, 1},
        {"130 x 71, dense strokes", 130, 71, 40, 150, 2},
        {"17 x 49, few regions", 17, 49, 3, 40, 3},
        {"90 x 70, a region a pixel", 90, 70, -1, 30, 4},
        {"1 x 300", 1, 300, 7, 30, 5},
        {"300 x 1", 300, 1, 7, 30, 6},
        {"1 x 1", 1, 1, 1, 1000, 7},
        {"64 x 33, no strokes", 64, 33, 9, 0, 8},
        {"1 x 2000, a region a pixel, strokes far apart", 1, 2000, -1, 3, 9},
        {"2000 x 1, a region a pixel, strokes far apart", 2000, 1, -1, 3, 10},
        {"200 x 400, a region a pixel, strokes far apart", 200, 400, -1, 1, 11},
    };
    for (const Layout& l : layouts) {
        // All draws below come from this one generator in a fixed order, so adding or moving a
        // draw changes every later part of the layout.
        std::mt19937 rng(l.seed);
        const int regions = l.regions < 0 ? l.w * l.h : l.regions;
        std::vector<int> owner(std::size_t(l.w) * std::size_t(l.h), 0);
        if (l.regions < 0) {
            for (std::size_t i = 0; i < owner.size(); ++i)
                owner[i] = int(i);
        } else {
            // Later rectangles paint over earlier ones, which cuts regions into pieces and may
            // leave some with no pixel at all. What no rectangle covers stays with region 0.
            for (int k = 0; k < 4 * regions; ++k) {
                const int x0 = int(rng() % unsigned(l.w)), y0 = int(rng() % unsigned(l.h));
                // A side is 1 to a third of the picture plus 1, cut at the edge: 37 wide gives 1
                // to 13. The added 1 inside the remainder also keeps a width of 1 from dividing by
                // zero.
                const int x1 = std::min(l.w, x0 + 1 + int(rng() % unsigned(l.w / 3 + 1)));
                const int y1 = std::min(l.h, y0 + 1 + int(rng() % unsigned(l.h / 3 + 1)));
                const int r = int(rng() % unsigned(regions));
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        owner[std::size_t(y) * std::size_t(l.w) + std::size_t(x)] = r;
            }
        }
        std::vector<std::uint8_t> strokes(owner.size(), 0);
        for (std::uint8_t& s : strokes)
            if (int(rng() % 1000u) < l.strokesOf1k)
                s = std::uint8_t(1 + rng() % 2u);
        std::vector<bool> asked(static_cast<std::size_t>(regions));
        // Regions 3, 8, 13 and so on are left out, so asked and unasked ones are mixed. The
        // question passed to NearestStrokes::of must follow the same rule, or the two results
        // part.
        for (int r = 0; r < regions; ++r)
            asked[std::size_t(r)] = r % 5 != 3;
        std::vector<std::uint32_t> expectedSquared;
        const std::vector<std::uint8_t> expected = measured(l.w, l.h, owner, regions, strokes, asked, expectedSquared);

        // The expected values are computed once, outside this loop, as they don't depend on
        // threads. The graph and the map are built anew for each count, so nothing written to a
        // node carries over.
        for (const int threads : {1, 7, 16}) {
            Tavno::Tasks::ScopedThreadCount scoped(threads);
            Graph g(regions);
            MattecoreStep1::RegionMap map({l.w, l.h});
            for (int y = 0; y < l.h; ++y)
                for (int x = 0; x < l.w; ++x)
                    map(x, y) = &g[owner[std::size_t(y) * std::size_t(l.w) + std::size_t(x)]];
            // The question sees a node and not its index, so the index is stored in pixelCount. It
            // is not the region's true number of pixels here.
            for (int r = 0; r < regions; ++r)
                g[r].pixelCount = std::uint32_t(r); // what the question below reads
            RegionBlocks blocks(g.regions);
            NearestStrokes::Squared leastSquared;
            const NearestStrokes::Sides nearest =
                NearestStrokes::of(blocks, map, makeChannel(l.w, l.h, strokes),
                                   [](const MattecoreStep1::SegmentNode& n) { return n.pixelCount % 5 != 3; },
                                   &leastSquared);
            // The result may be longer than the number of regions, but not shorter: the loop below
            // indexes it by region, and the assertion ends the test before a read past the end.
            ASSERT_GE(nearest.size(), std::size_t(regions)) << l.what;
            ASSERT_GE(leastSquared.size(), std::size_t(regions)) << l.what;
            for (int r = 0; r < regions; ++r) {
                // The casts to int make a failure print numbers, where a std::uint8_t would be
                // shown as a character.
                ASSERT_EQ(int(nearest[std::size_t(r)]), int(expected[std::size_t(r)]))
                    << l.what << ", region " << r << ", " << threads << " threads";
                ASSERT_EQ(leastSquared[std::size_t(r)], expectedSquared[std::size_t(r)])
                    << l.what << ", region " << r << ", " << threads << " threads";
            }
            for (int r = 0; r < regions; ++r)
                ASSERT_EQ(g[r].holeMark, 0) << l.what << ": the marks are put back";
        }
    }
}

// Strokes farther than the transform reaches count as equally far, also where the distance runs
// across many bands of rows or along a long row; within the reach, one pixel nearer decides.
TEST(NearestStrokes, strokes_past_the_reach_are_as_far_as_each_other)
{
    const int reach = NearestStrokes::kReach;
    struct Case {
        const char* what;
        int dropAt, keepAt; // places along the line of the drop and the keep stroke; -1 none
        int regionAt;       // the one-pixel region's place; the rest of the line is another region
        Side side;
    };
    // The first two cases need an odd reach. With 5 the strokes stand at 0 and 7: place 4 is 4
    // from drop and 3 from keep, place 3 is 3 and 4. With 6 they would stand at 0 and 8, and the
    // second case's place 4 would be a tie.
    const Case cases[] = {
        {"keep one pixel nearer, both within reach", 0, reach + 2, reach / 2 + 2, Side::Keep},
        {"drop one pixel nearer, both within reach", 0, reach + 2, reach / 2 + 1, Side::Drop},
        {"drop within reach, keep past it", 0, 2 * reach + 10, reach, Side::Drop},
        {"both past the reach", 0, 2 * reach + 10, reach + 5, Side::None},
        {"drop at the reach, no keep stroke", 0, -1, reach, Side::Drop},
        {"drop past the reach, no keep stroke", 0, -1, reach + 1, Side::None},
        {"keep at the reach from the far end, no drop stroke", -1, 2 * reach + 10, reach + 10, Side::Keep},
        {"keep past the reach from the far end, no drop stroke", -1, 2 * reach + 10, reach + 9, Side::None},
    };
    for (const bool alongRow : {false, true})
        for (const Case& c : cases) {
            // The farthest stroke stands at 2 * reach + 10, so this length makes it the last pixel
            // of the line.
            const int length = 2 * reach + 11;
            const int W = alongRow ? length : 1, H = alongRow ? 1 : length;
            std::vector<std::uint8_t> strokes(std::size_t(length), 0);
            if (c.dropAt >= 0)
                strokes[std::size_t(c.dropAt)] = 1;
            if (c.keepAt >= 0)
                strokes[std::size_t(c.keepAt)] = 2;
            Graph g(2);
            MattecoreStep1::RegionMap map({W, H});
            // Region 0 is the single pixel and region 1 all the others, the stroked ones included.
            for (int i = 0; i < length; ++i)
                map(alongRow ? i : 0, alongRow ? 0 : i) = &g[i == c.regionAt ? 0 : 1];
            RegionBlocks blocks(g.regions);
            const NearestStrokes::Sides nearest =
                NearestStrokes::of(blocks, map, makeChannel(W, H, strokes),
                                   [&](const MattecoreStep1::SegmentNode& n) { return &n == &g[0]; });
            ASSERT_GE(nearest.size(), 2u) << c.what;
            EXPECT_EQ(int(nearest[0]), int(valueOf(c.side))) << c.what << (alongRow ? ", along a row" : ", down a column");
            // Region 1 holds the strokes themselves, at distance 0. Where just one kind is
            // present, it would get that kind if it were asked.
            EXPECT_EQ(int(nearest[1]), int(valueOf(Side::None))) << c.what << ": not asked";
        }
}

// With no region asked, nothing is measured and the marks stay as they were.
TEST(NearestStrokes, no_region_asked_gives_no_answers)
{
    Graph g(3);
    MattecoreStep1::RegionMap map({4, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            map(x, y) = &g[(x + y) % 3];
    std::vector<std::uint8_t> strokes(16, 0);
    strokes[0] = 1;
    strokes[15] = 2;
    RegionBlocks blocks(g.regions);
    // The strokes of both kinds are there, so it is the question alone that leaves nothing to do.
    // The result is then empty, not a list of None, and callers can't index it by region.
    EXPECT_TRUE(NearestStrokes::of(blocks, map, makeChannel(4, 4, strokes), [](const MattecoreStep1::SegmentNode&) {
                    return false;
                }).empty());
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(g[r].holeMark, 0);
}

// The strokes' channel may be smaller than the map, and may hold values of neither kind: both
// are no stroke, on any thread count.
TEST(NearestStrokes, strokes_of_other_values_and_pixels_past_a_smaller_channel_are_no_strokes)
{
    // Regions are tiles of 7 x 6 pixels. The channel ends at x = 60 and y = 41, inside the tiles
    // spanning 56 to 62 and 36 to 41, so some regions lie partly in it and others wholly outside,
    // yet those still measure to the strokes within.
    const int W = 70, H = 50, cw = 60, ch = 41;
    std::vector<int> owner(std::size_t(W) * std::size_t(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            owner[std::size_t(y) * std::size_t(W) + std::size_t(x)] = x / 7 + (y / 6) * 10;
    // Ten tiles across, and rows of tiles rounded up: (50 + 5) / 6 = 9, so 90 regions. The last
    // pixel's owner is 9 + 8 * 10 = 89.
    const int regions = 10 * ((H + 5) / 6);
    std::mt19937 rng(12);
    std::vector<std::uint8_t> inChannel(std::size_t(cw) * std::size_t(ch), 0);
    for (std::uint8_t& s : inChannel) {
        const unsigned k = rng() % 100u;
        // Of 100 draws about 2 give drop, 2 keep, 3 the value 3 and 2 the value 255; the rest are
        // 0.
        s = k < 2 ? 1 : k < 4 ? 2 : k < 7 ? 3 : k < 9 ? 255 : 0;
    }
    std::vector<std::uint8_t> whole(owner.size(), 0);
    // The copy goes row by row because the two widths differ: pixel (0, 1) is entry 60 in the
    // channel and 70 in the whole picture. Pixels beyond the channel stay 0, which gives the
    // direct measure a full-sized picture with no strokes there.
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            whole[std::size_t(y) * std::size_t(W) + std::size_t(x)] = inChannel[std::size_t(y) * std::size_t(cw) + std::size_t(x)];
    std::vector<std::uint32_t> expectedSquared;
    const std::vector<std::uint8_t> expected =
        measured(W, H, owner, regions, whole, std::vector<bool>(std::size_t(regions), true), expectedSquared);
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount scoped(threads);
        Graph g(regions);
        MattecoreStep1::RegionMap map({W, H});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                map(x, y) = &g[owner[std::size_t(y) * std::size_t(W) + std::size_t(x)]];
        RegionBlocks blocks(g.regions);
        NearestStrokes::Squared leastSquared;
        const NearestStrokes::Sides nearest = NearestStrokes::of(
            blocks, map, makeChannel(cw, ch, inChannel), [](const MattecoreStep1::SegmentNode&) { return true; },
            &leastSquared);
        ASSERT_GE(nearest.size(), std::size_t(regions));
        for (int r = 0; r < regions; ++r) {
            EXPECT_EQ(int(nearest[std::size_t(r)]), int(expected[std::size_t(r)])) << "region " << r << ", " << threads << " threads";
            EXPECT_EQ(leastSquared[std::size_t(r)], expectedSquared[std::size_t(r)]) << "region " << r;
        }
    }
}

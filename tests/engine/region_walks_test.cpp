// The region walks against the rule written plainly, on maps that reach every case of it
// (flattened areas, lower neighbours of one key, pixels beside their own key with and without a
// way lower, the map's edges), on any thread count; the regions of a mirrored, upside-down or
// transposed map are the regions of the map, turned.
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionWalks.h"

#include "WalkReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Gradients {
    int width;
    int height;
    std::vector<int> g;
    int at(int x, int y) const { return g[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

using Maker = std::function<int(int x, int y, std::mt19937& rng)>;

Gradients make(int width, int height, unsigned seed, const Maker& f)
{
    std::mt19937 rng(seed);
    Gradients m{width, height, {}};
    m.g.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.g.push_back(f(x, y, rng));
    return m;
}

struct Result {
    std::vector<std::int64_t> regions;
    std::uint64_t count = 0;
};

Result walk(const Gradients& m)
{
    RegionWalks walks(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            walks.row(y)[x + 1] = RegionWalks::key(m.at(x, y));
    walks.prepare();
    Tavno::Tasks::ParallelProgress steps(nullptr);
    Result r;
    EXPECT_TRUE(walks.run(steps));
    r.count = walks.regionCount();
    // Rows are read side by side, from the bottom up.
    r.regions.assign(m.g.size(), -2);
    Tavno::Tasks::parallelFor(0, m.height, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t y = e - 1; y >= b; --y) {
            const int row = m.height - 1 - int(y);
            walks.regionsOfRow(row, r.regions.data() + std::size_t(row) * std::size_t(m.width));
        }
    });
    return r;
}

std::vector<std::int64_t> reference(const Gradients& m, WalkTest::Reached* reached = nullptr)
{
    return WalkTest::walkRegions(m.width, m.height, m.g, reached);
}

// Bowls with their bottoms flattened: walks run many rows down into each.
int bowls(int x, int y, int spacing, int scale)
{
    const int cx = (x / spacing) * spacing + spacing / 2;
    const int cy = (y / spacing) * spacing + spacing / 2;
    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return 11 + d * scale;
}

struct Case {
    const char* name;
    int width;
    int height;
    Maker gradient;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"noise", 37, 120, [](int, int, std::mt19937& rng) { return int(rng() % 60); }},
        {"plateaus with noise", 41, 130,
         [](int x, int y, std::mt19937& rng) {
             return ((x / 7 + y / 5) % 3 == 0) ? int(rng() % 11) : 11 + int(rng() % 40);
         }},
        {"few values", 29, 110, [](int, int, std::mt19937& rng) { return 11 + int(rng() % 4) * 6; }},
        {"small bowls", 40, 140, [](int x, int y, std::mt19937&) { return bowls(x, y, 9, 3); }},
        {"large bowls", 45, 160, [](int x, int y, std::mt19937&) { return bowls(x, y, 30, 1); }},
        {"bowls and noise", 50, 150,
         [](int x, int y, std::mt19937& rng) { return bowls(x, y, 14, 2) + int(rng() % 25); }},
        {"downhill", 23, 100, [](int x, int y, std::mt19937&) { return 11 + 4 * (100 - y) + (x % 3); }},
        // Ramps of one key between the lines of the stripes, as a triangle wave gives them.
        {"stripes", 33, 120, [](int, int y, std::mt19937&) { return y % 12 == 0 ? 3 : y % 12 == 6 ? 20 : 40; }},
        {"terraces", 60, 60, [](int x, int y, std::mt19937&) { return 11 + 5 * ((x + y) / 9 % 5); }},
    };
    return all;
}

} // namespace

TEST(RegionWalks, regions_follow_the_rule_on_any_thread_count)
{
    WalkTest::Reached reached;
    for (const Case& c : cases())
        for (unsigned seed : {1u, 2u}) {
            const Gradients m = make(c.width, c.height, seed, c.gradient);
            const std::vector<std::int64_t> expected = reference(m, &reached);
            const std::int64_t count = *std::max_element(expected.begin(), expected.end()) + 1;
            for (int threads : {1, 3, 16}) {
                Tavno::Tasks::ScopedThreadCount scoped(threads);
                const Result got = walk(m);
                const std::string what = std::string(c.name) + ", seed " + std::to_string(seed) + ", " +
                                         std::to_string(threads) + " threads";
                EXPECT_EQ(got.count, std::uint64_t(count)) << what;
                EXPECT_TRUE(got.regions == expected) << what;
            }
        }
    // The table reaches every case of the rule.
    EXPECT_GT(reached.flattened, 0);
    EXPECT_GT(reached.tiedBelow, 0);
    EXPECT_GT(reached.tiedAround, 0);
    EXPECT_GT(reached.walkedOver, 0);
    EXPECT_GT(reached.tiedLevel, 0);
    EXPECT_GT(reached.levelBottoms, 0);
}

// A map larger than the pieces the work is cut into: terraces whose every step over one key
// reaches thousands of pixels at once, beside noise of many small regions, each a patch of the
// map, so that the regions' first pixels lie all over it.
TEST(RegionWalks, a_large_map_follows_the_rule_on_any_thread_count)
{
    const Gradients m = make(640, 480, 7, [](int x, int y, std::mt19937& rng) {
        return (x / 80 + y / 60) % 2 ? 11 + 5 * ((x + y) / 13 % 5) : int(rng() % 60);
    });
    const std::vector<std::int64_t> expected = reference(m);
    const std::int64_t count = *std::max_element(expected.begin(), expected.end()) + 1;
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount scoped(threads);
        const Result got = walk(m);
        EXPECT_EQ(got.count, std::uint64_t(count)) << threads << " threads";
        EXPECT_TRUE(got.regions == expected) << threads << " threads";
    }
}

TEST(RegionWalks, regions_are_numbered_by_their_first_pixels)
{
    const Gradients m = make(40, 140, 3, cases()[5].gradient);
    const Result r = walk(m);
    std::int64_t next = 0;
    for (std::int64_t n : r.regions) {
        ASSERT_LE(n, next);
        next = std::max(next, n + 1);
    }
    EXPECT_EQ(std::uint64_t(next), r.count);
}

// Two pixels are in one region exactly when their turned pixels are.
bool samePartition(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b)
{
    std::map<std::int64_t, std::int64_t> ab, ba;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ab.emplace(a[i], b[i]).first->second != b[i] || ba.emplace(b[i], a[i]).first->second != a[i])
            return false;
    return true;
}

// The regions of the map mirrored (t = 0), upside down (1) or transposed (2), turned back.
Result turnedBack(const Gradients& m, int t)
{
    const int W = m.width, H = m.height;
    Gradients turned{t == 2 ? H : W, t == 2 ? W : H, std::vector<int>(m.g.size())};
    auto to = [&](int x, int y) {
        return t == 0 ? std::size_t(y) * W + std::size_t(W - 1 - x)
                      : t == 1 ? std::size_t(H - 1 - y) * W + std::size_t(x) : std::size_t(x) * H + std::size_t(y);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            turned.g[to(x, y)] = m.at(x, y);
    const Result r = walk(turned);
    Result back{std::vector<std::int64_t>(m.g.size()), r.count};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            back.regions[std::size_t(y) * W + std::size_t(x)] = r.regions[to(x, y)];
    return back;
}

// The order of the scan plays no part, ties included: every map of the table, mirrored, upside
// down or transposed, gives its regions turned.
TEST(RegionWalks, turned_maps_give_the_turned_regions)
{
    for (const Case& c : cases())
        for (unsigned seed : {1u, 2u}) {
            const Gradients m = make(c.width, c.height, seed, c.gradient);
            const Result base = walk(m);
            for (int t = 0; t < 3; ++t) {
                const Result back = turnedBack(m, t);
                EXPECT_EQ(back.count, base.count) << c.name << ", seed " << seed << ", transform " << t;
                EXPECT_TRUE(samePartition(base.regions, back.regions)) << c.name << ", seed " << seed << ", transform " << t;
            }
        }
}

// Small maps where a choice ties and taking the first in an order of directions gave regions
// that depend on the orientation: a pixel between two lower neighbours alike, a pixel between
// two ways lower as far from both, and an area of one key whose middle is as far from both
// ends. A tied pixel joins both sides; where what lies around the lower neighbours tells them
// apart, it goes with one. Either way the regions are the same in every orientation.
TEST(RegionWalks, a_tie_joins_both_sides_in_every_orientation)
{
    struct Fixture {
        const char* name;
        int width, height;
        std::vector<int> g;
        std::uint64_t regions;
    };
    const Fixture fixtures[] = {
        {"between two lower alike", 3, 1, {20, 40, 20}, 1},
        // Lower alike, but the picture's edge beside one of them: it goes with the other.
        {"between two lower alike, one at the edge", 5, 1, {20, 40, 20, 60, 30}, 3},
        {"as far from two ways lower", 5, 1, {20, 30, 30, 30, 20}, 1},
        {"an area of one key between two bottoms", 5, 3,
         {60, 60, 60, 60, 60,
          20, 50, 50, 50, 20,
          60, 60, 60, 60, 60},
         1},
        // The lower neighbours of the middle pixel tie in key but not in what surrounds them:
        // it goes with the lower surroundings only.
        {"lower alike, surroundings apart", 5, 3,
         {90, 11, 90, 90, 90,
          11, 20, 40, 20, 90,
          90, 11, 90, 90, 90},
         2},
    };
    for (const Fixture& f : fixtures) {
        const Gradients m{f.width, f.height, f.g};
        const Result base = walk(m);
        EXPECT_EQ(base.count, f.regions) << f.name;
        EXPECT_TRUE(base.regions == reference(m)) << f.name;
        for (int t = 0; t < 3; ++t) {
            const Result back = turnedBack(m, t);
            EXPECT_EQ(back.count, f.regions) << f.name << ", transform " << t;
            EXPECT_TRUE(samePartition(base.regions, back.regions)) << f.name << ", transform " << t;
        }
    }
}

TEST(RegionWalks, a_cancelled_run_leaves_every_pixel_without_a_region)
{
    const Gradients m = make(40, 140, 5, cases()[3].gradient);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        RegionWalks walks(m.width, m.height);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                walks.row(y)[x + 1] = RegionWalks::key(m.at(x, y));
        walks.prepare();
        Tavno::DataStorage::ProgressData progress;
        progress.cancel();
        Tavno::Tasks::ParallelProgress steps(&progress);
        EXPECT_FALSE(walks.run(steps));
        EXPECT_EQ(walks.regionCount(), 0u);
        std::vector<std::int64_t> regions(std::size_t(m.width));
        for (int y = 0; y < m.height; ++y) {
            walks.regionsOfRow(y, regions.data());
            EXPECT_TRUE(std::all_of(regions.begin(), regions.end(), [](std::int64_t n) { return n == -1; }))
                << "row " << y << ", " << threads << " threads";
        }
    }
}

// The region walks in bands against one scan of the whole map: maps whose walks reach from
// band to band in every way a band's repair has to handle.
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionWalks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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
    RegionWalks::Repairs repairs;
};

Result walk(const Gradients& m, const RegionWalks::Bands& bands)
{
    RegionWalks walks(m.width, m.height, bands);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            walks.row(y)[x + 1] = RegionWalks::key(m.at(x, y));
    walks.prepare();
    Tavno::Tasks::ParallelProgress steps(nullptr);
    Result r;
    EXPECT_TRUE(walks.run(steps));
    r.count = walks.regionCount();
    r.repairs = walks.repairs();
    // Rows are read side by side, from the bottom up: a row's pixels may lead through cells
    // that other rows' reads are just then giving their numbers.
    r.regions.assign(m.g.size(), -2);
    Tavno::Tasks::parallelFor(0, m.height, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t y = e - 1; y >= b; --y) {
            const int row = m.height - 1 - int(y);
            walks.regionsOfRow(row, r.regions.data() + std::size_t(row) * std::size_t(m.width));
        }
    });
    // A second read gives the same.
    std::vector<std::int64_t> again(std::size_t(m.width));
    for (int y = 0; y < m.height; ++y) {
        walks.regionsOfRow(y, again.data());
        EXPECT_TRUE(std::equal(again.begin(), again.end(), r.regions.begin() + std::ptrdiff_t(y) * m.width))
            << "row " << y;
    }
    return r;
}

struct Case {
    const char* name;
    int width;
    int height;
    Maker gradient;
};

// Bowls: walks run many rows down into the middle of each, across band borders.
int bowls(int x, int y, int spacing, int scale)
{
    const int cx = (x / spacing) * spacing + spacing / 2;
    const int cy = (y / spacing) * spacing + spacing / 2;
    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return 11 + d * scale;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"noise", 37, 120, [](int, int, std::mt19937& rng) { return int(rng() % 60); }},
        {"plateaus with noise", 41, 130,
         [](int x, int y, std::mt19937& rng) {
             return ((x / 7 + y / 5) % 3 == 0) ? int(rng() % 11) : int(rng() % 40);
         }},
        {"few values", 29, 110, [](int, int, std::mt19937& rng) { return int(rng() % 4) * 6; }},
        {"small bowls", 40, 140, [](int x, int y, std::mt19937&) { return bowls(x, y, 9, 3); }},
        {"large bowls", 45, 160, [](int x, int y, std::mt19937&) { return bowls(x, y, 30, 1); }},
        {"bowls and noise", 50, 150,
         [](int x, int y, std::mt19937& rng) { return bowls(x, y, 14, 2) + int(rng() % 25); }},
        // Every walk runs down to the bottom row.
        {"downhill", 23, 100, [](int x, int y, std::mt19937&) { return 11 + 4 * (100 - y) + (x % 3); }},
        {"stripes", 33, 120, [](int x, int y, std::mt19937&) { return ((y / 3) % 2) ? 40 - (x % 5) : 5 + (x % 4); }},
    };
    return all;
}

const std::vector<RegionWalks::Bands>& layouts()
{
    static const std::vector<RegionWalks::Bands> all = {
        {8, 3, 2, 2},
        {10, 4, 4, 3},
        {6, 6, 3, 3},
        {12, 2, 8, 4},
        {9, 9, 1, 1},
        {4, 4, 1, 3},
        {16, 8, 2, 2},
    };
    return all;
}

} // namespace

TEST(RegionWalks, bands_give_the_regions_of_one_scan_on_any_thread_count)
{
    RegionWalks::Repairs reached;
    int oneScans = 0;
    for (const Case& c : cases()) {
        for (unsigned seed : {1u, 2u}) {
            const Gradients m = make(c.width, c.height, seed, c.gradient);
            const Result expected = walk(m, RegionWalks::Bands());
            ASSERT_EQ(expected.regions.size(), m.g.size());
            ASSERT_TRUE(std::none_of(expected.regions.begin(), expected.regions.end(),
                                     [](std::int64_t n) { return n < 0; }));
            for (const RegionWalks::Bands& bands : layouts())
                for (int threads : {1, 3, 16}) {
                    Tavno::Tasks::ScopedThreadCount count(threads);
                    const Result got = walk(m, bands);
                    const std::string what = std::string(c.name) + ", seed " + std::to_string(seed) + ", bands of " +
                                             std::to_string(bands.rows) + ", " + std::to_string(threads) + " threads";
                    EXPECT_EQ(got.count, expected.count) << what;
                    EXPECT_TRUE(got.regions == expected.regions) << what;
                    reached.untouched += got.repairs.untouched;
                    reached.firstRows += got.repairs.firstRows;
                    reached.whole += got.repairs.whole;
                    oneScans += got.repairs.oneScan;
                }
        }
    }
    // The table reaches every way a band is mended.
    EXPECT_GT(reached.untouched, 0);
    EXPECT_GT(reached.firstRows, 0);
    EXPECT_GT(reached.whole, 0);
    EXPECT_GT(oneScans, 0);
}

TEST(RegionWalks, regions_are_numbered_by_their_first_pixels)
{
    const Gradients m = make(40, 140, 3, cases()[5].gradient);
    const Result r = walk(m, {8, 3, 2, 2});
    std::int64_t next = 0;
    for (std::int64_t n : r.regions) {
        ASSERT_LE(n, next);
        next = std::max(next, n + 1);
    }
    EXPECT_EQ(std::uint64_t(next), r.count);
}

TEST(RegionWalks, maps_too_small_for_bands_and_one_thread_are_walked_in_one_band)
{
    EXPECT_EQ(RegionWalks::bandsFor(1000, 1000, 1).rows, 0);
    EXPECT_EQ(RegionWalks::bandsFor(1000, 100, 16).rows, 0);
    const RegionWalks::Bands b = RegionWalks::bandsFor(6000, 4000, 16);
    ASSERT_GT(b.rows, 0);
    // Every band holds the rows its repair walks again and the reach of the band above.
    EXPECT_GE(b.rows, b.window + b.depth);
    EXPECT_GE(b.rows, b.reach);
    // A layout whose bands cannot hold that is one band: the result is still that of one scan.
    const Gradients m = make(30, 100, 4, cases()[0].gradient);
    const Result one = walk(m, RegionWalks::Bands());
    const Result odd = walk(m, {5, 8, 4, 4});
    EXPECT_TRUE(odd.regions == one.regions);
    EXPECT_EQ(odd.repairs.untouched + odd.repairs.firstRows + odd.repairs.whole, 0);
}

TEST(RegionWalks, a_cancelled_run_leaves_every_pixel_without_a_region)
{
    // Bands name their regions by pointers until the run numbers them; a cancel comes first.
    const Gradients m = make(40, 140, 5, cases()[3].gradient);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        for (const RegionWalks::Bands& bands : {RegionWalks::Bands(), RegionWalks::Bands{8, 3, 2, 2}}) {
            RegionWalks walks(m.width, m.height, bands);
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    walks.row(y)[x + 1] = RegionWalks::key(m.at(x, y));
            walks.prepare();
            Tavno::DataStorage::ProgressData progress;
            progress.cancel();
            Tavno::Tasks::ParallelProgress steps(&progress);
            EXPECT_FALSE(walks.run(steps));
            std::vector<std::int64_t> regions(std::size_t(m.width));
            std::int64_t labelled = 0;
            for (int y = 0; y < m.height; ++y) {
                walks.regionsOfRow(y, regions.data());
                for (const std::int64_t n : regions) {
                    // One band keeps the regions of the walks that ended: numbers below the count.
                    EXPECT_TRUE(n == -1 || (n >= 0 && std::uint64_t(n) < walks.regionCount()))
                        << "row " << y << ", " << threads << " threads";
                    labelled += n >= 0;
                }
            }
            if (bands.rows > 0)
                EXPECT_EQ(labelled, 0);
        }
    }
}

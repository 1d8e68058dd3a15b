// The region walks against the rule written plainly, on maps that reach every case of it
// (flattened areas, lower neighbours of one key, pixels beside their own key with and without a
// way lower, the map's edges), on any thread count; the regions of a mirrored, upside-down or
// transposed map are the regions of the map, turned.
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionWalks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <numeric>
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

// What the rule's cases were met, so that the table is seen to reach them.
struct Reached {
    int flattened = 0;    // pixels of flattened areas of more than one pixel
    int tiedBelow = 0;    // two lower neighbours of the lowest key
    int tiedAround = 0;   // ... whose neighbours' keys add up alike too: the first in the order
    int walkedOver = 0;   // pixels that go over their own key to one that leads lower
    int levelBottoms = 0; // pixels of one key that lead nowhere lower, more than one
};

// The rule written plainly: every pixel's parent, then the regions by their first pixels.
std::vector<std::int64_t> reference(const Gradients& m, Reached* reached = nullptr)
{
    Reached ignored;
    Reached& seen = reached ? *reached : ignored;
    const int W = m.width, H = m.height;
    const std::size_t n = m.g.size();
    std::vector<std::uint64_t> key(n);
    for (std::size_t i = 0; i < n; ++i)
        key[i] = RegionWalks::key(m.g[i]);
    const std::uint64_t frame = ~std::uint64_t(0);
    auto keyAt = [&](int x, int y) { return x < 0 || y < 0 || x >= W || y >= H ? frame : key[std::size_t(y) * W + x]; };
    auto around = [&](int x, int y) {
        // The frame's key is the walks' highest, 2^24 - 1.
        std::uint64_t s = 0;
        const int dx[4] = {0, -1, 1, 0}, dy[4] = {-1, 0, 0, 1};
        for (int d = 0; d < 4; ++d) {
            const std::uint64_t k = keyAt(x + dx[d], y + dy[d]);
            s += k == frame ? (std::uint64_t(1) << 24) - 1 : k;
        }
        return s;
    };
    const int dx[4] = {0, -1, 1, 0}, dy[4] = {-1, 0, 0, 1}; // up, left, right, down
    constexpr std::int64_t kWaiting = -1;
    std::vector<std::int64_t> parent(n, kWaiting);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            const std::uint64_t k = key[i];
            if (k < 16) {
                parent[i] = std::int64_t(i);
                continue;
            }
            std::uint64_t best = k, bestAround = 0;
            std::int64_t choice = -1;
            bool equal = false;
            int lowest = 0;
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                const std::uint64_t kn = keyAt(nx, ny);
                equal = equal || kn == k;
                if (kn == frame || kn >= k)
                    continue;
                const std::uint64_t a = around(nx, ny);
                if (kn < best) {
                    best = kn;
                    bestAround = a;
                    choice = std::int64_t(ny) * W + nx;
                    lowest = 1;
                } else if (kn == best) {
                    ++lowest;
                    seen.tiedAround += a == bestAround;
                    if (a < bestAround) {
                        bestAround = a;
                        choice = std::int64_t(ny) * W + nx;
                    }
                }
            }
            seen.tiedBelow += lowest > 1;
            if (choice >= 0)
                parent[i] = choice;
            else if (!equal)
                parent[i] = std::int64_t(i);
        }
    // Over equal keys from every pixel that leads lower, nearest first, in the order of the scan.
    std::deque<std::size_t> queue;
    std::vector<std::uint8_t> queued(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (parent[i] != kWaiting)
            continue;
        const int x = int(i % W), y = int(i / W);
        for (int d = 0; d < 4; ++d) {
            const int nx = x + dx[d], ny = y + dy[d];
            if (keyAt(nx, ny) != key[i])
                continue;
            const std::size_t o = std::size_t(ny) * W + nx;
            if (parent[o] != kWaiting && !queued[o]) {
                queued[o] = 1;
                queue.push_back(o);
            }
        }
    }
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        const int x = int(i % W), y = int(i / W);
        for (int d = 0; d < 4; ++d) {
            const int nx = x + dx[d], ny = y + dy[d];
            if (keyAt(nx, ny) != key[i])
                continue;
            const std::size_t o = std::size_t(ny) * W + nx;
            if (parent[o] == kWaiting) {
                parent[o] = std::int64_t(i);
                ++seen.walkedOver;
                queue.push_back(o);
            }
        }
    }
    // Components: flattened areas, and the pixels of one key left waiting.
    std::vector<std::int64_t> root(n, -1);
    auto flood = [&](std::size_t start, auto&& member) {
        std::vector<std::size_t> stack{start}, all;
        root[start] = std::int64_t(start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            all.push_back(i);
            const int x = int(i % W), y = int(i / W);
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                if (nx < 0 || ny < 0 || nx >= W || ny >= H)
                    continue;
                const std::size_t o = std::size_t(ny) * W + nx;
                if (root[o] < 0 && member(o, i)) {
                    root[o] = std::int64_t(start);
                    stack.push_back(o);
                }
            }
        }
        return all.size();
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (root[i] >= 0)
            continue;
        if (key[i] < 16) {
            const std::size_t size = flood(i, [&](std::size_t o, std::size_t) { return key[o] < 16; });
            seen.flattened += size > 1 ? int(size) : 0;
        } else if (parent[i] == kWaiting) {
            const std::size_t size = flood(i, [&](std::size_t o, std::size_t from) {
                return parent[o] == kWaiting && key[o] == key[from];
            });
            seen.levelBottoms += size > 1 ? int(size) : 0;
        }
    }
    // Every pixel's region: the component its parents lead to, else the pixel it stops at.
    std::vector<std::int64_t> bottom(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = i;
        for (;;) {
            if (root[at] >= 0) {
                at = std::size_t(root[at]);
                break;
            }
            if (parent[at] == std::int64_t(at))
                break;
            at = std::size_t(parent[at]);
        }
        bottom[i] = std::int64_t(at);
    }
    std::map<std::int64_t, std::int64_t> number;
    std::vector<std::int64_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto [it, added] = number.emplace(bottom[i], std::int64_t(number.size()));
        out[i] = it->second;
    }
    return out;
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
    Reached reached;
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
    EXPECT_GT(reached.levelBottoms, 0);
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

// Where no pixel has two lower neighbours of one key nor lies as far from two ways lower, the
// order of the scan plays no part: a map of distinct keys with flattened areas in it gives the
// regions of its mirror images and its transpose, turned back.
TEST(RegionWalks, turned_maps_give_the_turned_regions)
{
    const int W = 57, H = 43;
    std::vector<int> keys(std::size_t(W) * H);
    std::iota(keys.begin(), keys.end(), 11);
    std::mt19937 rng(9);
    std::shuffle(keys.begin(), keys.end(), rng);
    Gradients m{W, H, keys};
    // Flattened areas of several shapes.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((x - 12) * (x - 12) + (y - 10) * (y - 10) < 30 || (x > 35 && x < 50 && y > 25 && y < 29) ||
                (x > 40 && y < 8 && (3 * x + 5 * y) % 13 != 0))
                m.g[std::size_t(y) * W + x] = int((x * 7 + y * 3) % 11);
    const Result base = walk(m);
    // Two pixels are in one region exactly when their turned pixels are.
    auto samePartition = [](const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
        std::map<std::int64_t, std::int64_t> ab, ba;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (ab.emplace(a[i], b[i]).first->second != b[i] || ba.emplace(b[i], a[i]).first->second != a[i])
                return false;
        }
        return true;
    };
    for (int t = 0; t < 3; ++t) {
        const int tw = t == 2 ? H : W, th = t == 2 ? W : H;
        Gradients turned{tw, th, std::vector<int>(m.g.size())};
        auto to = [&](int x, int y) {
            return t == 0 ? std::size_t(y) * W + (W - 1 - x)
                          : t == 1 ? std::size_t(H - 1 - y) * W + x : std::size_t(x) * H + y;
        };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                turned.g[to(x, y)] = m.at(x, y);
        const Result r = walk(turned);
        std::vector<std::int64_t> back(m.g.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                back[std::size_t(y) * W + x] = r.regions[to(x, y)];
        EXPECT_EQ(r.count, base.count) << "transform " << t;
        EXPECT_TRUE(samePartition(base.regions, back)) << "transform " << t;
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

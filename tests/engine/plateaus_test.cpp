// The sets of regions that touch through flattened pixels, joined from many threads at once,
// and the joining of a flattened area's regions in the energy by the strokes that lie on it.
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/PlateauJoins.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Step1Options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;
using Edge = MattecoreStep1::SegmentEdge;

namespace {

// The least member of every number's set, by a plain serial union of the pairs.
std::vector<std::uint64_t> leastOfSets(std::uint64_t count, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs)
{
    std::vector<std::uint64_t> up(count);
    for (std::uint64_t i = 0; i < count; ++i)
        up[i] = i;
    auto root = [&](std::uint64_t a) {
        while (up[a] != a)
            a = up[a];
        return a;
    };
    for (const auto& [a, b] : pairs) {
        const std::uint64_t x = root(a), y = root(b);
        up[std::max(x, y)] = std::min(x, y);
    }
    std::vector<std::uint64_t> least(count);
    for (std::uint64_t i = 0; i < count; ++i)
        least[i] = root(i);
    return least;
}

} // namespace

TEST(PlateauJoins, joins_from_many_threads_give_the_sets_and_least_roots_of_a_plain_union)
{
    struct Case {
        std::uint64_t count;
        std::size_t pairs;
        unsigned spread; // pairs join numbers at most this far apart (0: anywhere)
    };
    for (const Case c : {Case{1, 0, 0}, Case{50, 30, 0}, Case{20000, 15000, 0}, Case{20000, 60000, 40},
                         Case{100000, 99990, 3}}) {
        std::mt19937_64 rng(c.count + c.pairs);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
        for (std::size_t k = 0; k < c.pairs; ++k) {
            const std::uint64_t a = rng() % c.count;
            const std::uint64_t b = c.spread ? std::min(c.count - 1, a + rng() % c.spread) : rng() % c.count;
            pairs.emplace_back(a, b);
        }
        const std::vector<std::uint64_t> expected = leastOfSets(c.count, pairs);
        for (const int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount scoped(threads);
            PlateauJoins joins(c.count);
            ASSERT_TRUE(joins.active());
            Tavno::Tasks::parallelFor(0, std::int64_t(pairs.size()), 64, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t k = b; k < e; ++k)
                    joins.join(pairs[std::size_t(k)].first, pairs[std::size_t(k)].second);
            });
            for (std::uint64_t i = 0; i < c.count; ++i)
                ASSERT_EQ(joins.root(i), expected[i]) << "number " << i << " of " << c.count << ", " << threads << " threads";
        }
    }
}

TEST(PlateauJoins, numbers_out_of_range_and_no_numbers_join_nothing)
{
    PlateauJoins none(0);
    EXPECT_FALSE(none.active());
    none.join(0, 1);
    EXPECT_EQ(none.root(1), 1u);
    PlateauJoins few(4);
    few.join(1, 9);
    few.join(3, 2);
    EXPECT_EQ(few.root(1), 1u);
    EXPECT_EQ(few.root(9), 9u);
    EXPECT_EQ(few.root(3), 2u);
}

namespace {

// Seven vertical strips of 10 x 8 pixels, each strip one region of its own colour and a chain of
// edges between neighbouring strips; strip 6, of no known area, holds the strokes the colour
// models need.
struct StripGraph {
    static constexpr int W = 70, H = 8, kStrips = 7;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::EdgeList edges;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    std::vector<Node*> strips;
    std::map<std::pair<int, int>, Edge*> edgeOf;
    Rgb image{W, H};

    static std::uint32_t colourOf(int k) { return (std::uint32_t(40 + 25 * k) << 16) | (std::uint32_t(90 - 7 * k) << 8) | 60u; }

    explicit StripGraph(const std::vector<std::uint32_t>& plateaus)
    {
        for (int k = 0; k < kStrips; ++k) {
            Node* n = &regions.emplace_back();
            n->plateau = plateaus[std::size_t(k)];
            n->color = 0xFF000000u | colourOf(k);
            strips.push_back(n);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                map(x, y) = strips[std::size_t(x / 10)];
                image.set(x, y, colourOf(x / 10));
            }
        for (int k = 0; k + 1 < kStrips; ++k) {
            Edge* ab = &edges.emplace_back();
            Edge* ba = &edges.emplace_back();
            *ab = Edge{strips[std::size_t(k) + 1], 0.0f, 0, strips[std::size_t(k)]->edges, ba};
            *ba = Edge{strips[std::size_t(k)], 0.0f, 0, strips[std::size_t(k) + 1]->edges, ab};
            strips[std::size_t(k)]->edges = ab;
            strips[std::size_t(k) + 1]->edges = ba;
            edgeOf[{k, k + 1}] = ab;
            edgeOf[{k + 1, k}] = ba;
        }
    }
    float capacity(int a, int b) const { return edgeOf.at({a, b})->capacity; }
    // The capacity of two regions' means, as the energy's formula gives it.
    static float byColour(int a, int b, float lambda)
    {
        int d2 = 0;
        for (int shift : {0, 8, 16}) {
            const int d = int((colourOf(a) >> shift) & 0xFFu) - int((colourOf(b) >> shift) & 0xFFu);
            d2 += d * d;
        }
        return lambda / (3.0f * float(d2) + 0.1f);
    }
};

} // namespace

// Areas 1 (strips 0-1), 2 (2-3) and 3 (4-5) with strokes of one kind, of both kinds, or none on
// them. Only the regions of an area of one kind are joined, at the capacity of two regions of one
// colour; edges between areas and regions of no known area keep the capacity of their means.
TEST(PlateauStrokes, the_regions_of_an_area_that_strokes_of_one_kind_mark_are_joined_as_of_one_colour)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> strokeOfStrip; // 0 none, 1 drop, 2 keep, 3 both
        std::vector<std::uint8_t> kinds;         // of areas 1, 2, 3
    };
    const Case cases[] = {
        {"keep on area 1, drop on area 2, none on area 3", {2, 0, 0, 1, 0, 0}, {2, 1, 0}},
        {"both kinds on area 1, keep twice on area 3", {1, 2, 0, 0, 2, 2}, {3, 0, 2}},
        {"drop and keep on one region of area 2", {0, 0, 3, 0, 0, 0}, {0, 3, 0}},
        {"no strokes on the areas", {0, 0, 0, 0, 0, 0}, {0, 0, 0}},
    };
    MattecoreStep1::Options.SetDefaults();
    const float lambda = MattecoreStep1::Options.energyLambda;
    const float oneColour = lambda / (3.0f * 0.0f + 0.1f);
    for (const Case& c : cases) {
        StripGraph g({1, 1, 2, 2, 3, 3, 0});
        std::vector<std::uint8_t> s(std::size_t(StripGraph::W) * StripGraph::H, 0);
        auto paint = [&](int strip, int rows, std::uint8_t v) {
            for (int y = 0; y < rows; ++y)
                for (int x = 10 * strip; x < 10 * strip + 10; ++x)
                    s[std::size_t(y) * StripGraph::W + std::size_t(x)] = v;
        };
        for (int k = 0; k < 6; ++k) {
            const std::uint8_t v = c.strokeOfStrip[std::size_t(k)];
            if (v == 3) {
                paint(k, 2, 1);
                s[std::size_t(7) * StripGraph::W + std::size_t(10 * k)] = 2;
            } else if (v != 0) {
                paint(k, 2, v);
            }
        }
        // Strip 6 gives both models samples enough; a transition stroke changes nothing.
        for (int y = 0; y < StripGraph::H; ++y)
            for (int x = 60; x < 70; ++x)
                s[std::size_t(y) * StripGraph::W + std::size_t(x)] = y < 4 ? 1 : 2;
        s[std::size_t(6) * StripGraph::W + 5] = 3;
        const DataChannel strokes = makeChannel(StripGraph::W, StripGraph::H, s);

        const std::vector<std::uint8_t> kinds = MattecoreStep1::PlateauStrokes(g.map, strokes, g.regions.size());
        ASSERT_EQ(kinds.size(), g.regions.size() + 1);
        for (int area = 1; area <= 3; ++area)
            EXPECT_EQ(kinds[std::size_t(area)], c.kinds[std::size_t(area - 1)]) << c.what << ", area " << area;

        FakeThread t;
        RunningThread bound(&t);
        ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(g.image), strokes, nullptr, nullptr, &kinds))
            << c.what;
        for (int pair = 0; pair < 3; ++pair) {
            const std::uint8_t kind = c.kinds[std::size_t(pair)];
            const float expected = kind == 1 || kind == 2 ? oneColour : StripGraph::byColour(2 * pair, 2 * pair + 1, lambda);
            EXPECT_EQ(g.capacity(2 * pair, 2 * pair + 1), expected) << c.what << ", area " << pair + 1;
            EXPECT_EQ(g.capacity(2 * pair + 1, 2 * pair), expected) << c.what << ", area " << pair + 1;
        }
        for (int k : {1, 3, 5})
            EXPECT_EQ(g.capacity(k, k + 1), StripGraph::byColour(k, k + 1, lambda)) << c.what << ": between two areas";
    }
}

// Regions made outside the segmentation know no area (0), and the energy without the kinds is
// the one of the means alone.
TEST(PlateauStrokes, regions_of_no_known_area_and_an_energy_without_kinds_keep_the_capacities_of_their_means)
{
    MattecoreStep1::Options.SetDefaults();
    const float lambda = MattecoreStep1::Options.energyLambda;
    std::vector<std::uint8_t> s(std::size_t(StripGraph::W) * StripGraph::H, 0);
    for (int y = 0; y < StripGraph::H; ++y)
        for (int x = 0; x < 70; ++x)
            s[std::size_t(y) * StripGraph::W + std::size_t(x)] = x < 30 ? 2 : x >= 60 ? 1 : 0;
    const DataChannel strokes = makeChannel(StripGraph::W, StripGraph::H, s);
    FakeThread t;
    RunningThread bound(&t);
    {
        StripGraph g({0, 0, 0, 0, 0, 0, 0});
        const std::vector<std::uint8_t> kinds = MattecoreStep1::PlateauStrokes(g.map, strokes, g.regions.size());
        ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(g.image), strokes, nullptr, nullptr, &kinds));
        EXPECT_EQ(g.capacity(0, 1), StripGraph::byColour(0, 1, lambda));
        EXPECT_EQ(g.capacity(1, 2), StripGraph::byColour(1, 2, lambda));
    }
    {
        StripGraph g({4, 4, 4, 0, 0, 0, 0});
        ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(g.image), strokes));
        EXPECT_EQ(g.capacity(0, 1), StripGraph::byColour(0, 1, lambda));
    }
}

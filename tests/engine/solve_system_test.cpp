// The graph solution over regions: the sides are the exact minimum cut's, as Boost's maximum flow
// gives them (the regions every minimum cut drops, those every one keeps, and in neither tree the
// ones a minimum cut may put either way), on hand-made graphs, random graphs with and without
// ties, deep narrow grids and graphs of many leaves of the search; the same on any thread count
// and in any order of the regions and chains (a turned picture's graph gets the turned sides);
// every region hangs in a tree inside its side; capacities and links are left as given.
#include "CutReference.h"
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/CompactGraph.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/Side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;
using Edge = MattecoreStep1::SegmentEdge;

namespace {

std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// What the energy gave the solve: every link and capacity, as bits.
std::vector<std::uint32_t> givenValues(const Graph& g)
{
    std::vector<std::uint32_t> v;
    for (const Node* r : g.nodes) {
        v.push_back(std::uint32_t(r->terminal));
        v.push_back(bits(r->terminalCapacity));
        for (const Edge* e = r->edges; e; e = e->nextEdge)
            v.push_back(bits(e->capacity));
    }
    return v;
}

// Every region hangs in a tree of its side: a region in neither is an orphan; one linked to its
// side's terminal a root; any other a member whose parent edge is one of its own, to a region of
// its side, and whose chain of parents ends at a root. No region is queued.
void expectTreesInSides(const Graph& g, const std::string& what)
{
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        const Node& r = *g.nodes[i];
        SCOPED_TRACE(what + ", region " + std::to_string(i));
        ASSERT_EQ(r.queued, 0);
        if (r.tree == 0) {
            ASSERT_EQ(r.parentKind, valueOf(ParentKind::Orphan));
            ASSERT_EQ(r.parentEdge, nullptr);
            continue;
        }
        if (r.terminal == r.tree) {
            ASSERT_EQ(r.parentKind, valueOf(ParentKind::Root));
            ASSERT_EQ(r.parentEdge, nullptr);
            continue;
        }
        ASSERT_EQ(r.parentKind, valueOf(ParentKind::Linked));
        const Node* at = &r;
        for (std::size_t steps = 0; at->parentKind == valueOf(ParentKind::Linked); ++steps) {
            ASSERT_LE(steps, g.nodes.size()) << "a cycle of parents";
            bool own = false;
            for (const Edge* e = at->edges; e; e = e->nextEdge)
                own = own || e == at->parentEdge;
            ASSERT_TRUE(own) << "the parent edge is the region's own";
            ASSERT_EQ(at->parentEdge->node->tree, r.tree);
            at = at->parentEdge->node;
        }
        ASSERT_EQ(at->parentKind, valueOf(ParentKind::Root));
    }
}

// Solves g and checks it against Boost: the sides every minimum cut agrees on (exact while the
// capacities are sums of few binary digits, as all of these are), the energy of the cut, the
// trees, and the energy's values left as they were.
void expectExactCut(Graph& g, const std::string& what)
{
    const CutProblem problem = captureCut(g.regions);
    const BoostCut boost(problem);
    const std::vector<std::uint32_t> given = givenValues(g);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions)) << what;
    EXPECT_EQ(g.trees(), boost.sides()) << what;
    EXPECT_NEAR(solutionEnergy(problem, g.trees()), boost.flow(), 1e-9 * (1.0 + boost.flow())) << what;
    EXPECT_TRUE(givenValues(g) == given) << what << ": links and capacities as given";
    expectTreesInSides(g, what);
}

} // namespace

TEST(SolveSystem, a_chain_puts_the_middle_region_on_the_cheaper_side)
{
    // drop stroke 0 --5-- 1 --1-- 2 keep stroke; region 1 leans keep by 3.
    // Drop for region 1 costs 1 + 3, keep costs 5.
    Graph g(3);
    Edge* e01 = g.join(0, 1, 5.0f);
    g.join(1, 2, 1.0f);
    g.stroke(0, 1);
    g.link(1, 2, 3.0f);
    g.stroke(2, 2);
    expectExactCut(g, "chain");
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 1, 2}));
    // Region 1 is kept-linked but dropped: it hangs under the drop stroke.
    EXPECT_EQ(g[1].parentKind, valueOf(ParentKind::Linked));
    EXPECT_EQ(g[1].parentEdge, e01->twin);
}

TEST(SolveSystem, regions_cut_off_by_saturated_edges_stay_in_neither_tree)
{
    // 0 drop stroke, 4 keep stroke, 1..3 unlinked: 0-1 (2), 1-2 (1), 2-4 (3), 1-3 (4), 3-4 (1).
    // The cut {0} costs 2, as does {0, 1, 3}: 1 and 3 may go either way.
    Graph g(5);
    g.join(0, 1, 2.0f);
    g.join(1, 2, 1.0f);
    g.join(2, 4, 3.0f);
    g.join(1, 3, 4.0f);
    g.join(3, 4, 1.0f);
    g.stroke(0, 1);
    g.stroke(4, 2);
    expectExactCut(g, "cut off");
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 0, 2, 0, 2}));
}

TEST(SolveSystem, a_region_between_two_equal_cuts_stays_in_neither_tree)
{
    // 0 drop, 1 keep; 1-2 (1), 2-3 (5), 3-4 (5), 1-5 (5), 5-3 (5), 4-0 (5). The pairs 4-0 and 3-4
    // are equal cuts of 5: region 4 may lie on either side, 2, 3 and 5 reach the keep stroke.
    Graph g(6);
    g.join(1, 2, 1.0f);
    g.join(2, 3, 5.0f);
    g.join(3, 4, 5.0f);
    g.join(1, 5, 5.0f);
    g.join(5, 3, 5.0f);
    g.join(4, 0, 5.0f);
    g.stroke(0, 1);
    g.stroke(1, 2);
    expectExactCut(g, "equal cuts");
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 2, 2, 2, 0, 2}));
}

TEST(SolveSystem, the_drop_side_reaches_past_one_weak_pair)
{
    // 0 drop, 1 keep; 1-2 (1), 2-3 (5), 3-4 (5), 4-0 (5), 3-5 (5): the weak pair 1-2 is the cut.
    Graph g(6);
    g.join(1, 2, 1.0f);
    g.join(2, 3, 5.0f);
    g.join(3, 4, 5.0f);
    g.join(4, 0, 5.0f);
    g.join(3, 5, 5.0f);
    g.stroke(0, 1);
    g.stroke(1, 2);
    expectExactCut(g, "weak pair");
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 2, 1, 1, 1, 1}));
}

TEST(SolveSystem, without_capacities_unlinked_regions_are_reached_by_no_tree)
{
    Graph g(3);
    g.join(0, 1, 0.0f);
    g.join(1, 2, 0.0f);
    g.stroke(0, 1);
    g.stroke(2, 2);
    expectExactCut(g, "no capacities");
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 0, 2}));
}

namespace {

// Every field of every region and edge a solve may leave behind, with pointers as positions
// (regions in list order, edges in chain order), floats as their bits.
struct SolvedState {
    struct Region {
        std::int32_t tree, terminal, parentKind, holeMark;
        std::uint32_t terminalCapacity;
        int parentEdge, scanFrom, next;
        std::uint8_t queued;
        bool operator==(const Region& o) const
        {
            return tree == o.tree && terminal == o.terminal && parentKind == o.parentKind && holeMark == o.holeMark &&
                   terminalCapacity == o.terminalCapacity && parentEdge == o.parentEdge && scanFrom == o.scanFrom &&
                   next == o.next && queued == o.queued;
        }
    };
    std::vector<Region> regions;
    std::vector<std::uint32_t> capacities;

    explicit SolvedState(const Graph& g)
    {
        std::map<const Edge*, int> ids;
        std::map<const Node*, int> index;
        for (std::size_t i = 0; i < g.nodes.size(); ++i)
            index[g.nodes[i]] = int(i);
        for (const Node* r : g.nodes)
            for (const Edge* x = r->edges; x; x = x->nextEdge) {
                ids.emplace(x, int(ids.size()));
                capacities.push_back(bits(x->capacity));
            }
        auto edgeId = [&](const Edge* e) { return !e ? -1 : ids.count(e) ? ids.at(e) : -2; };
        for (const Node* r : g.nodes)
            regions.push_back({r->tree, r->terminal, r->parentKind, r->holeMark, bits(r->terminalCapacity),
                               edgeId(r->parentEdge), edgeId(r->scanFrom),
                               !r->next ? -1 : index.count(r->next) ? index.at(r->next) : -2, r->queued});
    }
};

void expectSameState(const SolvedState& a, const SolvedState& b, const std::string& what)
{
    ASSERT_EQ(a.regions.size(), b.regions.size()) << what;
    for (std::size_t i = 0; i < a.regions.size(); ++i)
        ASSERT_TRUE(a.regions[i] == b.regions[i]) << what << ": region " << i;
    ASSERT_EQ(a.capacities, b.capacities) << what;
}

// How a generated graph's capacities and links are drawn.
struct Draw {
    const char* name;
    int width, height;
    // Capacities from a few values (many paths tie) instead of a fine spread.
    bool ties;
    // Share (of 40) of regions linked to a terminal, and of 40 under strokes.
    int linked, stroked;
    // An upper pair left out with this share (of 6).
    int gaps;
};

// A random region graph, the same for the same seed: a grid of w x h regions, each joined to its
// left and upper neighbour (some pairs left out), a few pairs two apart and second edges between
// regions already joined; capacities of few binary digits (exact sums in Boost's doubles), drawn
// from a few values with ties; a share linked to a terminal or stroked; the first region of some
// rows without any edge. The last region is stroked keep, the first drop. The work fields hold
// what an earlier run may have left (queue links, parents, scan positions, marks).
std::unique_ptr<Graph> randomGraph(unsigned seed, const Draw& d)
{
    std::mt19937 rng(seed);
    const int w = d.width, h = d.height;
    auto g = std::make_unique<Graph>(w * h);
    const float few[] = {0.0f, 0.25f, 0.5f, 0.5f, 1.0f, 1.0f, 2.0f};
    auto pick = [&] {
        if (d.ties)
            return few[rng() % 7];
        return float(rng() % 4096) / 1024.0f; // 0 to 4 in steps of 2^-10
    };
    for (int y = 0; y < h; ++y) {
        const bool isolated = rng() % 4 == 0;
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            if (!(isolated && x == 0)) {
                if (x > 0 && rng() % 6)
                    g->join(i, i - 1, pick());
                if (y > 0 && int(rng() % 6) >= d.gaps)
                    g->join(i, i - w, pick());
                if (x > 1 && rng() % 40 == 0)
                    g->join(i, i - 2, pick());
                if (x > 0 && rng() % 50 == 0)
                    g->join(i, i - 1, pick()); // a second edge between the same two regions
            }
            const int kind = int(rng() % 40);
            if (kind < d.linked)
                g->link(i, 1 + int(rng() % 2), pick() * 0.25f);
            else if (kind < d.linked + d.stroked)
                g->stroke(i, 1 + int(rng() % 2));
        }
    }
    if (w * h > 1) {
        g->stroke(0, 1);
        g->stroke(w * h - 1, 2);
    }
    std::vector<Edge*> all;
    for (Edge& e : g->edges)
        all.push_back(&e);
    for (Node* n : g->nodes) {
        n->next = g->nodes[rng() % g->nodes.size()];
        n->holeMark = std::int32_t(rng());
        n->queued = std::uint8_t(rng() % 2);
        if (!all.empty()) {
            n->parentEdge = all[rng() % all.size()];
            n->scanFrom = all[rng() % all.size()];
        }
        if (!n->terminal) {
            n->parentKind = std::int32_t(rng() % 3);
            n->tree = std::int32_t(rng() % 3);
        }
    }
    return g;
}

// Square grids over several leaves of the search, long narrow ones (deep trees, paths across
// many leaves), graphs mostly unlinked (the sides reach far from the strokes) and mostly linked.
const Draw kDraws[] = {
    {"small_ties", 12, 9, true, 6, 2, 2},
    {"small_fine", 15, 11, false, 6, 2, 2},
    {"narrow_deep", 200, 6, false, 3, 1, 2},
    {"narrow_ties", 300, 4, true, 3, 1, 2},
    {"few_links", 60, 50, false, 1, 1, 1},
    {"many_links", 64, 64, true, 30, 2, 1},
    {"leaves_fine", 150, 100, false, 8, 1, 1},
    {"leaves_ties", 120, 120, true, 8, 1, 1},
};

} // namespace

TEST(SolveSystem, random_graphs_have_the_sides_every_minimum_cut_agrees_on)
{
    unsigned seed = 12345;
    for (const Draw& d : kDraws) {
        const int trials = d.width * d.height > 4000 ? 3 : 40;
        for (int trial = 0; trial < trials; ++trial, ++seed) {
            std::unique_ptr<Graph> g = randomGraph(seed, d);
            expectExactCut(*g, std::string(d.name) + " seed " + std::to_string(seed));
            if (HasFatalFailure())
                return;
        }
    }
}

// The same graph with its regions and every chain in the opposite order, as a mirrored picture
// gives them: the search meets the paths in another order, yet each region ends on the same side.
TEST(SolveSystem, the_sides_do_not_depend_on_the_order_of_the_regions_and_chains)
{
    std::mt19937 rng(2024);
    for (int trial = 0; trial < 100; ++trial) {
        const int w = 3 + int(rng() % 20), h = 3 + int(rng() % 20), n = w * h;
        struct Join {
            int a, b;
            float capacity;
        };
        std::vector<Join> joins;
        std::vector<std::pair<int, float>> links(std::size_t(n), {0, 0.0f});
        std::vector<int> strokes(std::size_t(n), 0);
        // Capacities from a few values, so that many paths tie.
        const float values[] = {0.25f, 0.5f, 1.0f, 1.5f};
        for (int i = 0; i < n; ++i) {
            if (i % w > 0)
                joins.push_back({i, i - 1, values[rng() % 4]});
            if (i >= w)
                joins.push_back({i, i - w, values[rng() % 4]});
            const unsigned kind = rng() % 8;
            if (kind < 3)
                links[std::size_t(i)] = {1 + int(rng() % 2), values[rng() % 4]};
            else if (kind == 3)
                strokes[std::size_t(i)] = 1 + int(rng() % 2);
        }
        strokes[0] = 1;
        strokes[std::size_t(n - 1)] = 2;
        auto solve = [&](bool reversed) {
            Graph g(n);
            auto at = [&](int i) { return reversed ? n - 1 - i : i; };
            for (std::size_t k = 0; k < joins.size(); ++k) {
                const Join& j = joins[reversed ? joins.size() - 1 - k : k];
                g.join(at(j.a), at(j.b), j.capacity);
            }
            for (int i = 0; i < n; ++i) {
                if (strokes[std::size_t(i)])
                    g.stroke(at(i), strokes[std::size_t(i)]);
                else if (links[std::size_t(i)].first)
                    g.link(at(i), links[std::size_t(i)].first, links[std::size_t(i)].second);
            }
            EXPECT_TRUE(MattecoreStep1::SolveSystem(g.regions));
            std::vector<int> trees(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                trees[std::size_t(i)] = g[at(i)].tree;
            return trees;
        };
        ASSERT_EQ(solve(false), solve(true)) << trial;
    }
}

namespace {

enum class Turn { None, Mirror, Flip, Transpose, Rotate };

// A picture's graph as the regions of a grid of cells would give it, in the order a turned copy
// of the picture is walked: regions row by row of the turned grid, each joined to its left and
// upper neighbour there (so every chain is in the turned order too). Capacities of the pairs and
// links from a few values, so that ties are everywhere. The sides, by the cells of the picture.
std::vector<int> turnedSides(unsigned seed, int w, int h, Turn turn)
{
    std::mt19937 rng(seed);
    const float values[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 2.0f};
    // The picture's values: per cell a link (kind, capacity); per cell the pair to its right
    // and the pair below.
    std::vector<int> kind(std::size_t(w * h));
    std::vector<float> link(kind.size()), right(kind.size()), below(kind.size());
    for (std::size_t c = 0; c < kind.size(); ++c) {
        const unsigned k = rng() % 10;
        kind[c] = k < 3 ? 1 + int(rng() % 2) : k == 3 ? 3 + int(rng() % 2) : 0; // 3, 4: strokes
        link[c] = values[1 + rng() % 5];
        right[c] = values[rng() % 6];
        below[c] = values[rng() % 6];
    }
    kind[0] = 3;
    kind.back() = 4;
    const bool swapped = turn == Turn::Transpose || turn == Turn::Rotate;
    const int tw = swapped ? h : w, th = swapped ? w : h;
    // The picture's cell at (x, y) of the turned grid.
    auto cellOf = [&](int x, int y) {
        int px = x, py = y;
        switch (turn) {
        case Turn::None: break;
        case Turn::Mirror: px = w - 1 - x; break;
        case Turn::Flip: py = h - 1 - y; break;
        case Turn::Transpose: px = y; py = x; break;
        case Turn::Rotate: px = y; py = h - 1 - x; break; // a quarter turn
        }
        return py * w + px;
    };
    // The capacity of the pair of two horizontally or vertically adjacent cells.
    auto pair = [&](int a, int b) {
        if (a > b)
            std::swap(a, b);
        return b == a + 1 && b % w != 0 ? right[std::size_t(a)] : below[std::size_t(a)];
    };
    Graph g(tw * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const int i = y * tw + x;
            const int c = cellOf(x, y);
            if (x > 0)
                g.join(i, i - 1, pair(c, cellOf(x - 1, y)));
            if (y > 0)
                g.join(i, i - tw, pair(c, cellOf(x, y - 1)));
            if (kind[std::size_t(c)] == 1 || kind[std::size_t(c)] == 2)
                g.link(i, kind[std::size_t(c)], link[std::size_t(c)]);
            else if (kind[std::size_t(c)] >= 3)
                g.stroke(i, kind[std::size_t(c)] - 2);
        }
    EXPECT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    std::vector<int> sides(kind.size());
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            sides[std::size_t(cellOf(x, y))] = g[y * tw + x].tree;
    return sides;
}

} // namespace

TEST(SolveSystem, a_turned_picture_s_graph_gets_the_turned_sides)
{
    struct Size {
        int w, h;
    };
    // Small pictures, and ones over several leaves of the search.
    const Size sizes[] = {{7, 5}, {31, 17}, {90, 70}, {160, 40}};
    unsigned seed = 77;
    std::size_t tied = 0;
    for (const Size& s : sizes)
        for (int trial = 0; trial < (s.w * s.h > 2000 ? 3 : 20); ++trial, ++seed) {
            const std::vector<int> plain = turnedSides(seed, s.w, s.h, Turn::None);
            tied += std::size_t(std::count(plain.begin(), plain.end(), 0));
            for (const Turn turn : {Turn::Mirror, Turn::Flip, Turn::Transpose, Turn::Rotate})
                ASSERT_EQ(turnedSides(seed, s.w, s.h, turn), plain)
                    << s.w << "x" << s.h << " seed " << seed << " turn " << int(turn);
        }
    EXPECT_GT(tied, 0u) << "the pictures hold ties, regions a minimum cut may put either way";
}

namespace {

// With `blocks`, the solve takes the region blocks made beforehand, as the run gives them.
SolvedState solvedWith(int threads, const std::function<std::unique_ptr<Graph>()>& make, bool blocks = false)
{
    Tavno::Tasks::ScopedThreadCount guard(threads);
    std::unique_ptr<Graph> g = make();
    std::optional<RegionBlocks> known;
    if (blocks)
        known.emplace(g->regions);
    EXPECT_TRUE(MattecoreStep1::SolveSystem(g->regions, known ? &*known : nullptr));
    return SolvedState(*g);
}

} // namespace

// On one thread and on many, with the region blocks given or not: every field of every region
// and edge ends the same, bit for bit. Graphs beyond a block of regions put twins in other
// blocks, and beyond a leaf of the search make the leaves' searches run side by side.
TEST(SolveSystem, any_thread_count_leaves_every_field_the_same)
{
    unsigned seed = 4242;
    for (const Draw& d : kDraws)
        for (int trial = 0; trial < (d.width * d.height > 4096 ? 2 : 6); ++trial, ++seed) {
            const std::string what = std::string(d.name) + " seed " + std::to_string(seed);
            auto make = [&] { return randomGraph(seed, d); };
            const SolvedState one = solvedWith(1, make);
            expectSameState(solvedWith(16, make), one, what + ", 16 threads");
            expectSameState(solvedWith(3, make, true), one, what + ", 3 threads, blocks given");
            expectSameState(solvedWith(16, make, true), one, what + ", 16 threads, blocks given");
        }
}

namespace {

// Whether edge e of region n joins it to a region of its own side through a pair that carries
// something one way or the other: the pairs the trees hang by.
bool hangsBy(const Node& n, const Edge* e)
{
    const Edge* t = e->twin;
    return t && t->twin == e && t->node == &n && e->node && e->node != &n && e->node->tree == n.tree &&
           (e->capacity > 0.0f || t->capacity > 0.0f);
}

} // namespace

// Every region of a side hangs through the fewest pairs to a root of its side, by the first edge
// of its chain that leads one pair nearer: the trees hole removal reads are one fixed choice, on
// one thread and on many, also where a level of the breadth-first walk spans many blocks of it.
TEST(SolveSystem, trees_hang_by_the_fewest_pairs_through_the_first_nearer_edge)
{
    std::vector<Draw> draws(std::begin(kDraws), std::end(kDraws));
    draws.push_back({"wide_few_links", 320, 240, false, 1, 1, 1});
    unsigned seed = 9090;
    std::size_t widest = 0;
    for (const Draw& d : draws)
        for (int trial = 0; trial < 2; ++trial, ++seed)
            for (const int threads : {1, 16}) {
                const std::string what = std::string(d.name) + " seed " + std::to_string(seed) + ", " +
                                         std::to_string(threads) + " threads";
                Tavno::Tasks::ScopedThreadCount guard(threads);
                std::unique_ptr<Graph> g = randomGraph(seed, d);
                ASSERT_TRUE(MattecoreStep1::SolveSystem(g->regions)) << what;
                // The fewest pairs from a root, breadth first from the roots in list order.
                std::map<const Node*, std::size_t> place;
                for (std::size_t i = 0; i < g->nodes.size(); ++i)
                    place[g->nodes[i]] = i;
                constexpr std::size_t kFar = std::numeric_limits<std::size_t>::max();
                std::vector<std::size_t> depth(g->nodes.size(), kFar);
                std::vector<const Node*> queue;
                for (std::size_t i = 0; i < g->nodes.size(); ++i) {
                    const Node& n = *g->nodes[i];
                    if (n.tree != 0 && n.terminal == n.tree) {
                        depth[i] = 0;
                        queue.push_back(&n);
                    }
                }
                std::map<std::size_t, std::size_t> atDepth;
                for (std::size_t q = 0; q < queue.size(); ++q) {
                    const Node& n = *queue[q];
                    const std::size_t dn = depth[place[&n]];
                    ++atDepth[dn];
                    for (const Edge* e = n.edges; e; e = e->nextEdge) {
                        if (!hangsBy(n, e))
                            continue;
                        std::size_t& df = depth[place[e->node]];
                        if (df == kFar) {
                            df = dn + 1;
                            queue.push_back(e->node);
                        }
                    }
                }
                for (const auto& level : atDepth)
                    if (level.first > 0)
                        widest = std::max(widest, level.second);
                for (std::size_t i = 0; i < g->nodes.size(); ++i) {
                    const Node& n = *g->nodes[i];
                    if (n.tree == 0 || n.terminal == n.tree)
                        continue;
                    SCOPED_TRACE(what + ", region " + std::to_string(i));
                    ASSERT_EQ(n.parentKind, valueOf(ParentKind::Linked));
                    ASSERT_NE(depth[i], kFar) << "a region of a side no root of it reaches";
                    const Edge* nearer = nullptr;
                    for (const Edge* e = n.edges; e && !nearer; e = e->nextEdge)
                        if (hangsBy(n, e) && depth[place[e->node]] + 1 == depth[i])
                            nearer = e;
                    ASSERT_EQ(n.parentEdge, nearer);
                }
            }
    EXPECT_GT(widest, 1024u) << "some level of the walk spans several of its blocks";
}

// A run hands its edges to the solve: they go once copied (the list empty, its pool's blocks
// given back, no region left with a chain or a parent edge), and the sides, and what hole removal
// then does on the copy, are those of a solve that keeps them, on any thread count. Hole removal
// takes only graphs without ties or lone regions; the lone ones are joined to a neighbour here.
TEST(SolveSystem, edges_handed_over_go_once_copied_and_the_sides_stay)
{
    const auto make = [](unsigned seed, const Draw& d) {
        std::unique_ptr<Graph> g = randomGraph(seed, d);
        for (int i = 0; i < int(g->nodes.size()); ++i)
            if (!(*g)[i].edges && g->nodes.size() > 1)
                g->join(i, i > 0 ? i - 1 : 1, 0.5f);
        return g;
    };
    unsigned seed = 9090;
    int removed = 0;
    for (const Draw& d : kDraws)
        for (const bool holes : {false, true})
            for (const int threads : {1, 16}) {
                const std::string what = std::string(d.name) + (holes ? ", holes" : "") + ", " +
                                         std::to_string(threads) + " threads, seed " + std::to_string(seed);
                Tavno::Tasks::ScopedThreadCount guard(threads);
                std::vector<int> sides, filled;
                bool done = false;
                {
                    std::unique_ptr<Graph> g = make(seed, d);
                    std::unique_ptr<CompactGraph> solved;
                    ASSERT_TRUE(MattecoreStep1::SolveSystem(g->regions, nullptr, holes ? &solved : nullptr)) << what;
                    sides = g->trees();
                    if (holes) {
                        done = MattecoreStep1::EliminateHoles(g->regions, nullptr, solved.get());
                        filled = g->trees();
                    }
                }
                std::unique_ptr<Graph> g = make(seed, d);
                ASSERT_GT(MattecoreStep1::EdgeList::allocator().blockCount(), 0u) << what;
                std::unique_ptr<CompactGraph> solved;
                ASSERT_TRUE(
                    MattecoreStep1::SolveSystem(g->regions, nullptr, holes ? &solved : nullptr, &g->edges))
                    << what;
                EXPECT_TRUE(g->edges.empty()) << what;
                EXPECT_EQ(MattecoreStep1::EdgeList::allocator().blockCount(), 0u) << what;
                for (const Node* n : g->nodes) {
                    ASSERT_EQ(n->edges, nullptr) << what;
                    ASSERT_EQ(n->parentEdge, nullptr) << what;
                }
                EXPECT_EQ(g->trees(), sides) << what;
                if (holes) {
                    EXPECT_EQ(MattecoreStep1::EliminateHoles(g->regions, nullptr, solved.get()), done) << what;
                    EXPECT_EQ(g->trees(), filled) << what;
                    removed += done && filled != sides;
                }
                ++seed;
            }
    EXPECT_GT(removed, 0) << "hole removal changed sides in some of the graphs";
}

// Edges that stand for nothing in the cut are passed over and left as they were: an edge to no
// region, a twin in no chain, a far region outside the list, a twin that names another edge;
// capacities that are no number or below 0 count as 0. The sides are those of the graph without
// them (or with 0), on any thread count; regions' stale trees play no part.
TEST(SolveSystem, edges_that_stand_for_nothing_are_passed_over)
{
    using Mutate = std::function<void(Graph&)>;
    Node outside{};
    Edge loose{};
    Edge spare{};
    const Draw d{"unusual", 12, 9, true, 6, 2, 2};
    struct Case {
        const char* name;
        Mutate broken;
        Mutate plain; // the same graph as the solve sees it
    };
    const Case cases[] = {
        {"edge to no region",
         [&](Graph& g) {
             loose = Edge{nullptr, 1.0f, 0, g[5].edges, nullptr};
             g[5].edges = &loose;
         },
         [](Graph&) {}},
        {"twin in no chain",
         [&](Graph& g) {
             spare = *g[7].edges->twin;
             g[7].edges->twin = &spare;
         },
         [](Graph& g) { g[7].edges->capacity = g[7].edges->twin->capacity = 0.0f; }},
        {"far region outside the list",
         [&](Graph& g) {
             outside = Node{};
             g[9].edges->twin->capacity = 0.0f;
             g[9].edges->node = &outside;
         },
         [](Graph& g) { g[9].edges->capacity = g[9].edges->twin->capacity = 0.0f; }},
        {"capacity no number",
         [](Graph& g) { g[4].edges->capacity = std::numeric_limits<float>::quiet_NaN(); },
         [](Graph& g) { g[4].edges->capacity = 0.0f; }},
        {"capacity below 0",
         [](Graph& g) { g[4].edges->capacity = -3.0f; },
         [](Graph& g) { g[4].edges->capacity = 0.0f; }},
        {"stale tree without a terminal", [](Graph& g) { g[3].tree = 2; }, [](Graph&) {}},
    };
    for (const Case& c : cases) {
        auto trees = [&](const Mutate& mutate, int threads) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            std::unique_ptr<Graph> g = randomGraph(99, d);
            mutate(*g);
            const std::vector<std::uint32_t> given = givenValues(*g);
            EXPECT_TRUE(MattecoreStep1::SolveSystem(g->regions)) << c.name;
            EXPECT_TRUE(givenValues(*g) == given) << c.name << ": left as they were";
            return g->trees();
        };
        const std::vector<int> plain = trees(c.plain, 1);
        EXPECT_EQ(trees(c.broken, 1), plain) << c.name;
        EXPECT_EQ(trees(c.broken, 16), plain) << c.name << ", 16 threads";
    }
}

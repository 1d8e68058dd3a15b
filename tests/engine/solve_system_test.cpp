// The graph solution over regions: small graphs traced by hand through the augmenting search,
// random graphs checked for a maximum flow (no path left, the trees the two sides the residuals
// give) and against Boost's exact minimum cut, mirrored graphs for the same cut whatever the
// order of the chains, and deep random graphs against a plain transcription of the search.
#include "CutReference.h"
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;
using Edge = MattecoreStep1::SegmentEdge;

TEST(SolveSystem, a_chain_puts_the_middle_region_on_the_cheaper_side)
{
    // drop stroke 0 --5-- 1 --1-- 2 keep stroke; region 1 leans keep by 3.
    // Drop for region 1 costs 1 + 3, keep costs 5.
    Graph g(3);
    Edge* e01 = g.join(0, 1, 5.0f);
    Edge* e12 = g.join(1, 2, 1.0f);
    g.stroke(0, 1);
    g.link(1, 2, 3.0f);
    g.stroke(2, 2);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(e01->capacity, 1.0f);
    EXPECT_EQ(e12->capacity, 0.0f);
    EXPECT_EQ(g[1].terminal, 0);
    EXPECT_EQ(g[1].terminalCapacity, 0.0f);
    EXPECT_EQ(g[1].parentKind, 0);
    EXPECT_EQ(g[1].parentEdge, e01->twin);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g[i].queued, 0);
}

TEST(SolveSystem, regions_cut_off_by_saturated_edges_stay_in_neither_tree)
{
    // 0 drop stroke, 4 keep stroke, 1..3 unlinked: 0-1 (2), 1-2 (1), 2-4 (3), 1-3 (4), 3-4 (1).
    // Both paths through 1 carry 1; 1 and 3 end with every edge saturated or in no tree.
    Graph g(5);
    Edge* e01 = g.join(0, 1, 2.0f);
    Edge* e12 = g.join(1, 2, 1.0f);
    Edge* e24 = g.join(2, 4, 3.0f);
    Edge* e13 = g.join(1, 3, 4.0f);
    Edge* e34 = g.join(3, 4, 1.0f);
    g.stroke(0, 1);
    g.stroke(4, 2);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 0, 2, 0, 2}));
    EXPECT_EQ(e01->capacity, 0.0f);
    EXPECT_EQ(e12->capacity, 0.0f);
    EXPECT_EQ(e24->capacity, 2.0f);
    EXPECT_EQ(e13->capacity, 3.0f);
    EXPECT_EQ(e34->capacity, 0.0f);
    EXPECT_EQ(g[1].parentKind, 1);
    EXPECT_EQ(g[3].parentKind, 1);
}

TEST(SolveSystem, an_orphan_finds_a_new_parent_through_a_chain_to_the_root)
{
    // 0 drop, 1 keep; 1-2 (1), 2-3 (5), 3-4 (5), 1-5 (5), 5-3 (5), 4-0 (5). Region 3 first
    // hangs under 5 and 5 under the root 1; the path 0-4-3-5-1 carries 5 and saturates the arcs
    // 3 to 5 and 5 to 1. Region 3 re-attaches under 2, whose parent is the root, and 5 under 3,
    // across the arc that the flow has just opened. 4 loses its parent and stays in neither
    // tree: the cut is the edge 4-0.
    Graph g(6);
    g.join(1, 2, 1.0f);
    Edge* e23 = g.join(2, 3, 5.0f);
    g.join(3, 4, 5.0f);
    Edge* e15 = g.join(1, 5, 5.0f);
    Edge* e53 = g.join(5, 3, 5.0f);
    Edge* e40 = g.join(4, 0, 5.0f);
    g.stroke(0, 1);
    g.stroke(1, 2);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 2, 2, 2, 0, 2}));
    EXPECT_EQ(g[3].parentKind, 0);
    EXPECT_EQ(g[3].parentEdge, e23->twin);
    EXPECT_EQ(g[5].parentKind, 0);
    EXPECT_EQ(g[5].parentEdge, e53);
    EXPECT_EQ(g[4].parentKind, 1);
    // Each arc the flow took lost 5 and its twin gained them.
    for (Edge* e : {e15, e53, e40}) {
        EXPECT_EQ(e->capacity, 10.0f);
        EXPECT_EQ(e->twin->capacity, 0.0f);
    }
    EXPECT_EQ(e23->capacity, 5.0f);
}

TEST(SolveSystem, a_region_leaving_its_tree_takes_its_children_along)
{
    // 0 drop, 1 keep; 1-2 (1), 2-3 (5), 3-4 (5), 4-0 (5), 3-5 (5). Region 3 hangs under 2 and 2
    // under the root 1; the flow of 1 saturates the arc 2 to 1, 2 cannot stay, 3 (its child)
    // cannot either, and the drop tree then takes 3, 5 and 2.
    Graph g(6);
    Edge* e12 = g.join(1, 2, 1.0f);
    Edge* e23 = g.join(2, 3, 5.0f);
    Edge* e34 = g.join(3, 4, 5.0f);
    Edge* e40 = g.join(4, 0, 5.0f);
    g.join(3, 5, 5.0f);
    g.stroke(0, 1);
    g.stroke(1, 2);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 2, 1, 1, 1, 1}));
    EXPECT_EQ(e12->twin->capacity, 0.0f);
    EXPECT_EQ(e12->capacity, 2.0f);
    // The path 0-4-3-2-1 carried 1: towards the keep side each arc lost it, back each gained it.
    for (Edge* e : {e23, e34, e40}) {
        EXPECT_EQ(e->twin->capacity, 4.0f);
        EXPECT_EQ(e->capacity, 6.0f);
    }
    EXPECT_EQ(g[2].parentEdge, e23); // 2 hangs under 3 now
    EXPECT_EQ(g[3].parentEdge, e34);
}

TEST(SolveSystem, without_capacities_unlinked_regions_are_reached_by_no_tree)
{
    Graph g(3);
    g.join(0, 1, 0.0f);
    g.join(1, 2, 0.0f);
    g.stroke(0, 1);
    g.stroke(2, 2);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 0, 2}));
}

namespace {

// The solved graph holds a maximum flow: in its residuals no path leads from a region still
// linked to the drop terminal to one still linked to the keep terminal, the drop tree is the
// set of regions such a path reaches from the drop side, the keep tree the set from which one
// reaches the keep side, and every other region is in neither.
void expectMaximumFlow(const Graph& g)
{
    std::map<const Node*, int> index;
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
        index[g.nodes[i]] = int(i);
    const std::size_t n = g.nodes.size();
    std::vector<char> fromDrop(n, 0), toKeep(n, 0);
    std::vector<int> todo;
    for (std::size_t i = 0; i < n; ++i)
        if (g.nodes[i]->terminal == 1 && g.nodes[i]->terminalCapacity > 0.0f) {
            fromDrop[i] = 1;
            todo.push_back(int(i));
        }
    while (!todo.empty()) {
        const Node* a = g.nodes[std::size_t(todo.back())];
        todo.pop_back();
        for (const Edge* e = a->edges; e; e = e->nextEdge)
            if (e->node && e->capacity > 0.0f && !fromDrop[std::size_t(index.at(e->node))]) {
                fromDrop[std::size_t(index.at(e->node))] = 1;
                todo.push_back(index.at(e->node));
            }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (g.nodes[i]->terminal == 2 && g.nodes[i]->terminalCapacity > 0.0f) {
            toKeep[i] = 1;
            todo.push_back(int(i));
        }
    while (!todo.empty()) {
        const Node* a = g.nodes[std::size_t(todo.back())];
        todo.pop_back();
        for (const Edge* e = a->edges; e; e = e->nextEdge)
            if (e->node && e->twin->capacity > 0.0f && !toKeep[std::size_t(index.at(e->node))]) {
                toKeep[std::size_t(index.at(e->node))] = 1;
                todo.push_back(index.at(e->node));
            }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Node* r = g.nodes[i];
        if (r->persistent)
            EXPECT_EQ(r->tree, r->terminal) << "a stroked region keeps its side";
        EXPECT_EQ(r->queued, 0);
        ASSERT_FALSE(fromDrop[i] && toKeep[i]) << "a path is left through region " << i;
        EXPECT_EQ(r->tree, fromDrop[i] ? 1 : toKeep[i] ? 2 : 0) << "region " << i;
    }
}

} // namespace

TEST(SolveSystem, random_graphs_end_with_a_maximum_flow_and_the_minimum_cut)
{
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 200; ++trial) {
        const int w = 3 + int(rng() % 12), h = 3 + int(rng() % 12);
        Graph g(w * h);
        std::uniform_real_distribution<float> cap(0.0f, 1.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = y * w + x;
                if (x > 0)
                    g.join(i, i - 1, cap(rng));
                if (y > 0 && rng() % 5)
                    g.join(i, i - w, cap(rng));
                const unsigned kind = rng() % 10;
                if (kind < 4)
                    g.link(i, 1 + int(rng() % 2), cap(rng) * 0.5f);
                else if (kind == 4)
                    g.stroke(i, 1 + int(rng() % 2));
            }
        g.stroke(0, 1);
        g.stroke(w * h - 1, 2);
        const CutProblem problem = captureCut(g.regions);
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
        expectMaximumFlow(g);
        const double exact = minimumCut(problem);
        EXPECT_NEAR(solutionEnergy(problem, g.trees()), exact, 1e-5 * (1.0 + exact)) << trial;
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

// The search written plainly from its description, on plain arrays: recursion in Reparent, a
// parent chain followed from scratch for every candidate. The solver must leave every field it
// touches exactly as this does.
struct PlainSearch {
    struct N {
        std::vector<int> edges; // edge ids in chain order
        int terminal = 0, tree = 0, parentKind = 0, parentEdge = -1;
        float terminalCapacity = 0.0f;
        bool persistent = false, queued = false;
    };
    struct E {
        int node, twin;
        float capacity;
    };
    std::vector<N> n;
    std::vector<E> e;
    std::deque<int> queue;

    explicit PlainSearch(Graph& g)
    {
        std::map<const Edge*, int> ids;
        std::map<const Node*, int> index;
        for (std::size_t i = 0; i < g.nodes.size(); ++i)
            index[g.nodes[i]] = int(i);
        for (const Node* r : g.nodes)
            for (const Edge* x = r->edges; x; x = x->nextEdge)
                ids.emplace(x, int(ids.size()));
        e.resize(ids.size());
        n.resize(g.nodes.size());
        for (std::size_t i = 0; i < g.nodes.size(); ++i) {
            const Node* r = g.nodes[i];
            N& m = n[i];
            m.terminal = r->terminal;
            m.tree = r->tree;
            m.parentKind = r->parentKind;
            m.parentEdge = r->parentEdge ? ids.at(r->parentEdge) : -1; // kept unless the search sets it
            m.terminalCapacity = r->terminalCapacity;
            m.persistent = r->persistent != 0;
            for (const Edge* x = r->edges; x; x = x->nextEdge) {
                const int id = ids[x];
                m.edges.push_back(id);
                e[std::size_t(id)] = {index[x->node], ids[x->twin], x->capacity};
            }
        }
    }

    void pushFront(int x)
    {
        if (!n[std::size_t(x)].queued) {
            n[std::size_t(x)].queued = true;
            queue.push_front(x);
        }
    }
    void pushBack(int x)
    {
        if (!n[std::size_t(x)].queued) {
            n[std::size_t(x)].queued = true;
            queue.push_back(x);
        }
    }
    int parentOf(int x) const
    {
        const int pe = n[std::size_t(x)].parentEdge;
        return pe < 0 ? -1 : e[std::size_t(pe)].node;
    }
    bool chainReachesRoot(int y, int x) const
    {
        while (n[std::size_t(y)].parentKind == 0) {
            const int p = parentOf(y);
            if (p < 0 || p == x)
                return false;
            y = p;
        }
        return n[std::size_t(y)].parentKind == 2;
    }
    void reparent(int x)
    {
        N& m = n[std::size_t(x)];
        if (m.terminal != 0) {
            m.parentKind = 2;
            m.parentEdge = -1;
            return;
        }
        m.parentKind = 1;
        m.parentEdge = -1;
        for (int id : m.edges) {
            const int y = e[std::size_t(id)].node;
            if (n[std::size_t(y)].tree != m.tree || !(e[std::size_t(along(id, m.tree))].capacity > 0.0f))
                continue;
            if (n[std::size_t(y)].parentKind == 2 || (n[std::size_t(y)].parentKind == 0 && chainReachesRoot(y, x))) {
                m.parentEdge = id;
                m.parentKind = 0;
                return;
            }
        }
        m.tree = 0;
        for (int id : std::vector<int>(m.edges)) {
            const int y = e[std::size_t(id)].node;
            const N& c = n[std::size_t(y)];
            if (c.parentKind == 0 && c.tree != 0 && parentOf(y) == x)
                reparent(y);
            pushFront(y);
        }
    }
    // Tree 1's flow goes from a parent down to its child, tree 2's from a child up to its
    // parent: the arc across a parent edge that carries it.
    int along(int parentEdge, int tree) const { return tree == 1 ? e[std::size_t(parentEdge)].twin : parentEdge; }
    // Pushes f along an arc, which loses it while its twin gains it; true when saturated.
    bool lower(int id, float f)
    {
        const int twin = e[std::size_t(id)].twin;
        e[std::size_t(twin)].capacity = e[std::size_t(twin)].capacity + f;
        const float c = e[std::size_t(id)].capacity - f;
        if (c > 0.0f) {
            e[std::size_t(id)].capacity = c;
            return false;
        }
        e[std::size_t(id)].capacity = 0.0f;
        return true;
    }
    float bottleneck(int p, int tree, float f) const
    {
        while (n[std::size_t(p)].parentKind == 0) {
            f = std::min(f, e[std::size_t(along(n[std::size_t(p)].parentEdge, tree))].capacity);
            p = parentOf(p);
        }
        return std::min(f, n[std::size_t(p)].terminalCapacity);
    }
    void push(int p, int tree, float f)
    {
        int x = p;
        while (n[std::size_t(x)].parentKind == 0) {
            const int id = n[std::size_t(x)].parentEdge;
            const int next = e[std::size_t(id)].node;
            if (lower(along(id, tree), f))
                reparent(x);
            x = next;
        }
        N& r = n[std::size_t(x)];
        if (!r.persistent) {
            r.terminalCapacity -= f;
            if (r.terminalCapacity <= 0.0f) {
                r.terminalCapacity = 0.0f;
                r.terminal = 0;
                reparent(x);
            }
        }
    }
    void run()
    {
        for (std::size_t i = 0; i < n.size(); ++i) {
            n[i].queued = false;
            if (n[i].terminal != 0) {
                n[i].queued = true;
                queue.push_front(int(i));
                n[i].tree = n[i].terminal == 1 ? 1 : 2;
                n[i].parentKind = 2;
                n[i].parentEdge = -1;
            }
        }
        while (!queue.empty()) {
            const int a = queue.front();
            queue.pop_front();
            n[std::size_t(a)].queued = false;
            if (n[std::size_t(a)].tree == 0)
                continue;
            int meeting = -1;
            const int tree = n[std::size_t(a)].tree;
            for (int id : n[std::size_t(a)].edges) {
                const int b = e[std::size_t(id)].node;
                // Out of a region of tree 1, into a region of tree 2.
                const int across = tree == 1 ? id : e[std::size_t(id)].twin;
                if (n[std::size_t(b)].tree == tree || !(e[std::size_t(across)].capacity > 0.0f))
                    continue;
                if (n[std::size_t(b)].tree == 0) {
                    n[std::size_t(b)].parentKind = 0;
                    n[std::size_t(b)].parentEdge = e[std::size_t(id)].twin;
                    n[std::size_t(b)].tree = n[std::size_t(a)].tree;
                    pushBack(b);
                    continue;
                }
                pushFront(a);
                meeting = id;
                break;
            }
            if (meeting < 0)
                continue;
            const int b = e[std::size_t(meeting)].node;
            const int p1 = tree == 1 ? a : b;
            const int p2 = tree == 1 ? b : a;
            const int middle = tree == 1 ? meeting : e[std::size_t(meeting)].twin; // p1 to p2
            float f = e[std::size_t(middle)].capacity;
            f = bottleneck(p1, 1, f);
            f = bottleneck(p2, 2, f);
            if (lower(middle, f)) {
                pushFront(p1);
                pushFront(p2);
            }
            push(p1, 1, f);
            push(p2, 2, f);
        }
    }
};

} // namespace

// Deep search trees on long narrow grids make orphans search long parent chains: the solver's
// results (every tree, parent, link and residual capacity) equal the plain search's bit for bit.
TEST(SolveSystem, equals_the_plain_search_field_for_field_on_deep_random_graphs)
{
    std::mt19937 rng(777);
    for (int trial = 0; trial < 60; ++trial) {
        const int w = 4 + int(rng() % 200), h = 2 + int(rng() % 6);
        Graph g(w * h);
        std::uniform_real_distribution<float> cap(0.0f, 1.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = y * w + x;
                if (x > 0)
                    g.join(i, i - 1, cap(rng));
                if (y > 0 && rng() % 3)
                    g.join(i, i - w, cap(rng) * 0.3f);
                const unsigned kind = rng() % 40;
                if (kind < 3)
                    g.link(i, 1 + int(rng() % 2), cap(rng) * 2.0f);
                else if (kind == 3)
                    g.stroke(i, 1 + int(rng() % 2));
            }
        g.stroke(0, 1);
        g.stroke(w * h - 1, 2);
        PlainSearch plain(g);
        plain.run();
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
        std::map<const Edge*, int> ids;
        for (const Node* r : g.nodes)
            for (const Edge* x = r->edges; x; x = x->nextEdge)
                ids.emplace(x, int(ids.size()));
        for (std::size_t i = 0; i < g.nodes.size(); ++i) {
            const Node& r = *g.nodes[i];
            const PlainSearch::N& m = plain.n[i];
            ASSERT_EQ(r.tree, m.tree) << trial << " region " << i;
            ASSERT_EQ(r.parentKind, m.parentKind) << trial << " region " << i;
            ASSERT_EQ(r.terminal, m.terminal) << trial << " region " << i;
            ASSERT_EQ(r.terminalCapacity, m.terminalCapacity) << trial << " region " << i;
            ASSERT_EQ(r.parentEdge ? ids[r.parentEdge] : -1, m.parentEdge) << trial << " region " << i;
            for (const Edge* x = r.edges; x; x = x->nextEdge)
                ASSERT_EQ(x->capacity, plain.e[std::size_t(ids[x])].capacity) << trial << " region " << i;
        }
    }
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

    static std::uint32_t bits(float f)
    {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    }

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
        // A scan position past the whole chain is the solver's own mark: -2 for any pointer
        // that is not an edge of a chain.
        auto edgeId = [&](const Edge* e) { return !e ? -1 : ids.count(e) ? ids.at(e) : -2; };
        for (const Node* r : g.nodes)
            regions.push_back({r->tree, r->terminal, r->parentKind, r->holeMark, bits(r->terminalCapacity),
                               edgeId(r->parentEdge), edgeId(r->scanFrom),
                               !r->next ? -1 : index.count(r->next) ? index.at(r->next) : -2, r->queued});
    }
};

// A random region graph, the same for the same seed: a grid of w x h regions, each joined to
// its left and upper neighbour with some probability, capacities drawn from a few values (so
// that paths tie) including 0, a share of regions linked to a terminal or stroked; extra
// edges between regions already joined; every region in the first column of some rows left
// without any edge. The last region is stroked keep, the first drop. The work fields hold what
// an earlier run may have left (queue links, parents, scan positions, marks): what the solve
// does not set must stay.
std::unique_ptr<Graph> randomGraph(unsigned seed, int w, int h)
{
    std::mt19937 rng(seed);
    auto g = std::make_unique<Graph>(w * h);
    const float values[] = {0.0f, 0.25f, 0.5f, 0.5f, 1.0f, 1.0f, 2.0f};
    auto pick = [&] { return values[rng() % 7]; };
    for (int y = 0; y < h; ++y) {
        const bool isolated = rng() % 4 == 0;
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            if (!(isolated && x == 0)) {
                if (x > 0 && rng() % 6)
                    g->join(i, i - 1, pick());
                if (y > 0 && rng() % 3)
                    g->join(i, i - w, pick());
                if (x > 1 && rng() % 40 == 0)
                    g->join(i, i - 2, pick());
                if (x > 0 && rng() % 50 == 0)
                    g->join(i, i - 1, pick()); // a second edge between the same two regions
            }
            const unsigned kind = rng() % 20;
            if (kind < 3)
                g->link(i, 1 + int(rng() % 2), pick());
            else if (kind == 3)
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
        if (!n->terminal)
            n->parentKind = std::int32_t(rng() % 3);
    }
    return g;
}

// With `blocks`, the solve takes the region blocks made beforehand, as the run gives them;
// `onRegions` searches the regions themselves instead of the compact copy.
SolvedState solvedWith(int threads, const std::function<std::unique_ptr<Graph>()>& make, bool blocks = false,
                       bool onRegions = false)
{
    Tavno::Tasks::ScopedThreadCount guard(threads);
    std::unique_ptr<Graph> g = make();
    std::optional<RegionBlocks> known;
    if (blocks)
        known.emplace(g->regions);
    EXPECT_TRUE(MattecoreStep1::SolveSystem(g->regions, known ? &*known : nullptr, nullptr, onRegions));
    return SolvedState(*g);
}

void expectSameState(const SolvedState& a, const SolvedState& b, const std::string& what)
{
    ASSERT_EQ(a.regions.size(), b.regions.size()) << what;
    for (std::size_t i = 0; i < a.regions.size(); ++i)
        ASSERT_TRUE(a.regions[i] == b.regions[i]) << what << ": region " << i;
    ASSERT_EQ(a.capacities, b.capacities) << what;
}

} // namespace

// The search on the regions themselves and on the compact copy, on one thread and on many:
// every field of every region and edge ends the same, bit for bit, and the trees, parents,
// links and residuals are those of the plain search. Graphs beyond a block of regions put
// twins in other blocks.
TEST(SolveSystem, both_views_on_any_thread_count_leave_every_field_as_the_plain_search)
{
    struct Case {
        int w, h;
    };
    const Case sizes[] = {{1, 1}, {2, 1}, {1, 7}, {5, 5}, {17, 3}, {40, 30}, {150, 8}, {97, 61}, {300, 20}};
    unsigned seed = 4242;
    for (const Case& c : sizes)
        for (int trial = 0; trial < (c.w * c.h > 4096 ? 3 : 12); ++trial, ++seed) {
            const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " seed " + std::to_string(seed);
            auto make = [&] { return randomGraph(seed, c.w, c.h); };
            const SolvedState many = solvedWith(16, make, trial % 2 == 0);
            expectSameState(solvedWith(1, make, false, true), many, what + ", regions, 1 thread");
            expectSameState(solvedWith(16, make, false, true), many, what + ", regions, 16 threads");
            expectSameState(solvedWith(1, make), many, what + ", copy, 1 thread");

            std::unique_ptr<Graph> g = make();
            PlainSearch plain(*g);
            plain.run();
            for (std::size_t i = 0; i < many.regions.size(); ++i) {
                const PlainSearch::N& m = plain.n[i];
                ASSERT_EQ(many.regions[i].tree, m.tree) << what << " region " << i;
                ASSERT_EQ(many.regions[i].parentKind, m.parentKind) << what << " region " << i;
                ASSERT_EQ(many.regions[i].terminal, m.terminal) << what << " region " << i;
                ASSERT_EQ(many.regions[i].terminalCapacity, SolvedState::bits(m.terminalCapacity)) << what;
                ASSERT_EQ(many.regions[i].parentEdge, m.parentEdge) << what << " region " << i;
                ASSERT_EQ(many.regions[i].queued, 0) << what;
            }
            for (std::size_t k = 0; k < many.capacities.size(); ++k)
                ASSERT_EQ(many.capacities[k], SolvedState::bits(plain.e[k].capacity)) << what << " edge " << k;
        }
}

// Graphs the copy cannot stand for are solved on the regions themselves on any thread count:
// a region in a tree without a terminal, an edge whose twin is in no chain, an edge to no
// region and without twin, a far region outside the list.
TEST(SolveSystem, unusual_graphs_are_solved_on_the_regions_on_any_thread_count)
{
    using Mutate = std::function<void(Graph&)>;
    Node outside{};
    Edge loose{};
    Edge spare{};
    const std::pair<const char*, Mutate> cases[] = {
        {"edge to no region",
         [&](Graph& g) {
             loose = Edge{nullptr, 1.0f, 0, g[5].edges, nullptr};
             g[5].edges = &loose;
         }},
        {"twin in no chain",
         [&](Graph& g) {
             spare = *g[7].edges->twin;
             g[7].edges->twin = &spare;
         }},
        {"far region outside the list",
         [&](Graph& g) {
             outside = Node{};
             g[9].edges->node = &outside;
             g[9].edges->capacity = 0.0f;
             g[9].edges->twin->capacity = 0.0f;
         }},
        {"edges only, no terminal in a tree", [](Graph& g) { g[3].tree = 0; }},
    };
    for (const auto& [name, mutate] : cases) {
        auto make = [&, mutate = mutate] {
            std::unique_ptr<Graph> g = randomGraph(99, 12, 9);
            mutate(*g);
            return g;
        };
        // The copy is refused with every edge as it was, and the search on the regions follows.
        const SolvedState onRegions = solvedWith(1, make, false, true);
        expectSameState(onRegions, solvedWith(1, make), std::string(name) + ", 1 thread");
        expectSameState(onRegions, solvedWith(16, make), std::string(name) + ", 16 threads");
    }
}

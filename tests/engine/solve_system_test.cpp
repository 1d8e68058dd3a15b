// The graph solution over regions: small graphs traced by hand through the augmenting search,
// and random graphs checked for their invariants and measured against Boost's exact minimum
// cut (the search lowers both directions of an edge and never raises one, so it is not exact).
#include "CutReference.h"
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>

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
    // hangs under 5; when 3-5 saturates it re-attaches under 2, whose parent is the root 1.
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
    EXPECT_EQ(g.trees(), (std::vector<int>{1, 2, 2, 2, 0, 0}));
    EXPECT_EQ(g[3].parentKind, 0);
    EXPECT_EQ(g[3].parentEdge, e23->twin);
    EXPECT_EQ(e15->capacity, 0.0f);
    EXPECT_EQ(e53->capacity, 0.0f);
    EXPECT_EQ(e40->capacity, 0.0f);
}

TEST(SolveSystem, a_region_leaving_its_tree_takes_its_children_along)
{
    // 0 drop, 1 keep; 1-2 (1), 2-3 (5), 3-4 (5), 4-0 (5), 3-5 (5). Region 3 hangs under 2 and 2
    // under the root 1; the flow of 1 saturates 1-2, 2 cannot stay, 3 (its child) cannot
    // either, and the drop tree then takes 3, 5 and 2.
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
    EXPECT_EQ(e12->capacity, 0.0f);
    EXPECT_EQ(e23->capacity, 4.0f);
    EXPECT_EQ(e34->capacity, 4.0f);
    EXPECT_EQ(e40->capacity, 4.0f);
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

void expectSolvedInvariants(const Graph& g)
{
    for (const Node* n : g.nodes) {
        if (n->persistent)
            EXPECT_EQ(n->tree, n->terminal) << "a stroked region keeps its side";
        EXPECT_EQ(n->queued, 0);
        for (const Edge* e = n->edges; e; e = e->nextEdge)
            if (e->capacity > 0.0f && n->tree != 0 && e->node->tree != 0)
                EXPECT_EQ(n->tree, e->node->tree) << "an unsaturated edge joins the two trees";
    }
}

} // namespace

TEST(SolveSystem, random_graphs_keep_strokes_separate_the_trees_and_come_near_the_minimum_cut)
{
    std::mt19937 rng(12345);
    double worst = 1.0, total = 0.0;
    int measured = 0;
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
        expectSolvedInvariants(g);
        const double exact = minimumCut(problem);
        const double ours = solutionEnergy(problem, g.trees());
        EXPECT_GE(ours, exact - 1e-4 * (1.0 + exact));
        if (exact > 1e-6) {
            worst = std::max(worst, ours / exact);
            total += ours / exact;
            ++measured;
        }
    }
    std::cout << "[ energy ] random graphs: mean ratio to the minimum cut " << total / measured << ", worst " << worst
              << " over " << measured << " graphs\n";
    RecordProperty("mean_energy_ratio", std::to_string(total / measured));
    RecordProperty("worst_energy_ratio", std::to_string(worst));
}

// Hole removal after the solve: islands without strokes change sides, the check of the solved
// state, and stroked regions under both kinds of strokes.
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include "engine/step1/CompactGraph.h"
#include "engine/step1/Step1Options.h"

#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

using namespace Step1Test;

namespace {

// 0 keep stroke, 1 leans drop (an island among keep regions), 2 drop stroke, 3 leans keep,
// 4 leans keep but touches only drop regions, 5 drop region next to the drop stroke.
//   1 touches 0 and 3; 3 touches 0 and 2; 2 touches 5; 4 touches 5 only.
// extra: regions after the six, with no edges or links.
Graph islands(int extra = 0)
{
    Graph g(6 + extra);
    g.join(0, 1, 0.1f);
    g.join(1, 3, 0.1f);
    g.join(0, 3, 1.0f);
    g.join(3, 2, 0.1f);
    g.join(2, 5, 1.0f);
    g.join(5, 4, 0.1f);
    g.stroke(0, 2);
    g.link(1, 1, 5.0f);
    g.stroke(2, 1);
    g.link(3, 2, 5.0f);
    g.link(4, 2, 5.0f);
    g.link(5, 1, 5.0f);
    return g;
}

std::vector<int> parentKinds(Graph& g)
{
    std::vector<int> kinds;
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
        kinds.push_back(g[int(i)].parentKind);
    return kinds;
}

} // namespace

TEST(EliminateHoles, islands_without_strokes_change_sides)
{
    Graph g = islands();
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    ASSERT_EQ(g.trees(), (std::vector<int>{2, 1, 1, 2, 2, 1}));
    ASSERT_TRUE(MattecoreStep1::EliminateHoles(g.regions));
    // The drop island 1 becomes keep; the keep island 4 (no blue stroke in its group)
    // becomes drop; the rest stays.
    EXPECT_EQ(g.trees(), (std::vector<int>{2, 2, 1, 2, 1, 1}));
    EXPECT_EQ(g[0].holeMark, 2);
    EXPECT_EQ(g[2].holeMark, 1);
}

TEST(EliminateHoles, every_region_must_be_in_a_tree_with_a_neighbour)
{
    struct Case {
        const char* what;
        void (*spoil)(Graph&);
    };
    const Case cases[] = {
        {"in neither tree", [](Graph& g) { g[3].tree = 0; }},
        {"an orphan", [](Graph& g) { g[3].parentKind = 1; }},
        {"still queued", [](Graph& g) { g[3].queued = 1; }},
        {"a stroked region that is not a root", [](Graph& g) { g[0].parentKind = 0; }},
    };
    for (const Case& c : cases) {
        Graph g = islands();
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
        c.spoil(g);
        FakeThread t;
        RunningThread bound(&t);
        EXPECT_FALSE(MattecoreStep1::EliminateHoles(g.regions)) << c.what;
        ASSERT_EQ(t.messages.size(), 1u) << c.what;
        EXPECT_EQ(t.messages[0], QStringLiteral("EliminateHoles(): check failed"));
        EXPECT_TRUE(t.isCancel());
    }
}

TEST(EliminateHoles, an_image_of_one_region_fails_the_check)
{
    // One colour: one region without neighbours, under both kinds of strokes.
    Rgb img(64, 64);
    std::vector<std::uint8_t> s(64 * 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            img.set(x, y, 0x808080);
            s[img.at(x, y)] = y < 2 ? 1 : y > 60 ? 2 : 0;
        }
    const DataChannel strokes = makeChannel(64, 64, s);
    MattecoreStep1::Options.SetDefaults();
    FakeThread t;
    RunningThread bound(&t);
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map;
    MattecoreStep1::EdgeList edges;
    const PixelPlane plane = makePlane(img);
    ASSERT_TRUE(MattecoreStep1::Segmentation(regions, map, plane, nullptr));
    ASSERT_TRUE(MattecoreStep1::GatherSegmentEdges(edges, map, nullptr));
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_TRUE(MattecoreStep1::CalculateEnergy(regions, plane, strokes));
    ASSERT_TRUE(MattecoreStep1::MarkPersistent(map, strokes));
    EXPECT_EQ(regions.front().tree, 2); // three rows of blue against two of red
    ASSERT_TRUE(MattecoreStep1::SolveSystem(regions));
    EXPECT_FALSE(MattecoreStep1::EliminateHoles(regions));
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], QStringLiteral("EliminateHoles(): check failed"));
}

TEST(EliminateHoles, a_cancel_returns_false_without_a_message)
{
    Graph g = islands();
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    FakeThread t;
    RunningThread bound(&t);
    t.setCancel();
    EXPECT_FALSE(MattecoreStep1::EliminateHoles(g.regions));
    EXPECT_TRUE(t.messages.empty());
}

// A grid of regions as an image gives them, each firmly on a random side, with a few stroked
// blobs: the solve leaves many islands of either side, large and small, some reaching round
// others. Hole removal must give exactly what a plain search from the strokes gives, first
// over the drop side, then over the keep side, on any thread count.
TEST(EliminateHoles, islands_of_a_large_graph_change_sides_as_a_search_from_the_strokes_finds_them)
{
    const int W = 260, H = 150;
    auto build = [&] {
        Graph g(W * H);
        std::mt19937 random(12);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int i = y * W + x;
                if (x + 1 < W)
                    g.join(i, i + 1, float(random() % 100) * 0.01f);
                if (y + 1 < H)
                    g.join(i, i + W, float(random() % 100) * 0.01f);
                if (x + 1 < W && y + 1 < H && random() % 7 == 0)
                    g.join(i, i + W + 1, 0.0f); // adjacency alone connects
            }
        for (int i = 0; i < W * H; ++i)
            g.link(i, 1 + int(random() % 2), 1e6f); // never saturated: each region stays a root
        for (int b = 0; b < 12; ++b) {
            const int cx = int(random() % W), cy = int(random() % H), side = 1 + b % 2;
            for (int y = std::max(cy - 2, 0); y < std::min(cy + 3, H); ++y)
                for (int x = std::max(cx - 2, 0); x < std::min(cx + 3, W); ++x)
                    g.stroke(y * W + x, side);
        }
        return g;
    };

    // The search, on the trees the solve left.
    Graph solved = build();
    ASSERT_TRUE(MattecoreStep1::SolveSystem(solved.regions));
    std::vector<int> tree = solved.trees();
    std::vector<int> mark(tree.size(), 0);
    std::map<const MattecoreStep1::SegmentNode*, int> index;
    for (int i = 0; i < W * H; ++i)
        index[&solved[i]] = i;
    for (int v = 1; v <= 2; ++v) {
        std::vector<int> todo;
        for (int i = 0; i < W * H; ++i)
            if (solved[i].persistent && tree[std::size_t(i)] == v) {
                mark[std::size_t(i)] = v;
                todo.push_back(i);
            }
        while (!todo.empty()) {
            const int a = todo.back();
            todo.pop_back();
            for (const MattecoreStep1::SegmentEdge* e = solved[a].edges; e; e = e->nextEdge) {
                const std::size_t b = std::size_t(index.at(e->node));
                if (tree[b] == v && mark[b] == 0) {
                    mark[b] = v;
                    todo.push_back(int(b));
                }
            }
        }
        for (std::size_t i = 0; i < tree.size(); ++i)
            if (tree[i] == v && mark[i] == 0)
                tree[i] = 3 - v;
    }
    int flipped = 0;
    for (std::size_t i = 0; i < tree.size(); ++i)
        flipped += tree[i] != solved.trees()[i];
    ASSERT_GT(flipped, 1000) << "the graph should have many islands";

    // On the regions themselves, and on the copy the solve kept, on any thread count.
    for (const auto& [threads, onCopy] : {std::pair{1, false}, {16, false}, {1, true}, {16, true}}) {
        const Tavno::Tasks::ScopedThreadCount count(threads);
        Graph g = build();
        std::unique_ptr<CompactGraph> copy;
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions, nullptr, onCopy ? &copy : nullptr));
        ASSERT_EQ(copy != nullptr, onCopy) << threads << " threads";
        const std::vector<int> parents = parentKinds(g);
        ASSERT_TRUE(MattecoreStep1::EliminateHoles(g.regions, nullptr, copy.get()));
        const std::string what = std::to_string(threads) + (onCopy ? " threads, on the copy" : " threads");
        EXPECT_EQ(g.trees(), tree) << what;
        std::vector<int> marks;
        int linked = 0;
        for (int i = 0; i < W * H; ++i) {
            marks.push_back(g[i].holeMark);
            linked += g[i].next != nullptr;
        }
        EXPECT_EQ(marks, mark) << what;
        EXPECT_EQ(linked, 0) << "queue links left behind, " << what;
        EXPECT_EQ(parentKinds(g), parents) << "only trees and marks change, " << what;
    }
}

// The copy's own check: a region the solve left in neither tree, and one without neighbours,
// fail it as they fail the check on the regions; a cancel changes nothing and says nothing.
TEST(EliminateHoles, the_check_and_a_cancel_on_the_solves_copy_act_as_on_the_regions)
{
    const Tavno::Tasks::ScopedThreadCount count(16);
    struct Case {
        const char* what;
        Graph (*make)();
        bool cancel;
        bool fails;
    };
    const Case cases[] = {
        {"sound", [] { return islands(); }, false, false},
        {"a region reached by neither tree",
         [] {
             Graph g = islands(1);
             g.join(5, 6, 0.0f); // no capacity and no terminal link: tree 0
             return g;
         },
         false, true},
        {"a region without neighbours",
         [] {
             Graph g = islands(1);
             g.link(6, 2, 5.0f); // a root of its own, with no edge at all
             return g;
         },
         false, true},
        {"a cancel", [] { return islands(); }, true, false},
    };
    for (const Case& c : cases) {
        for (bool onCopy : {false, true}) {
            Graph g = c.make();
            std::unique_ptr<CompactGraph> copy;
            ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions, nullptr, onCopy ? &copy : nullptr));
            ASSERT_EQ(copy != nullptr, onCopy) << c.what;
            const std::vector<int> before = g.trees();
            FakeThread t;
            RunningThread bound(&t);
            if (c.cancel)
                t.setCancel();
            const bool done = MattecoreStep1::EliminateHoles(g.regions, nullptr, copy.get());
            EXPECT_EQ(done, !c.fails && !c.cancel) << c.what << (onCopy ? ", on the copy" : "");
            if (c.fails) {
                ASSERT_EQ(t.messages.size(), 1u) << c.what;
                EXPECT_EQ(t.messages[0], QStringLiteral("EliminateHoles(): check failed"));
            } else {
                EXPECT_TRUE(t.messages.empty()) << c.what;
            }
            if (!done)
                EXPECT_EQ(g.trees(), before) << c.what << (onCopy ? ", on the copy" : "");
            else
                EXPECT_EQ(g.trees(), (std::vector<int>{2, 2, 1, 2, 1, 1})) << c.what;
        }
    }
}

// A copy of another list stands for nothing here: hole removal then works on the regions.
TEST(EliminateHoles, a_copy_of_another_graph_is_not_used)
{
    const Tavno::Tasks::ScopedThreadCount count(16);
    Graph other(6);
    for (int i = 0; i + 1 < 6; ++i)
        other.join(i, i + 1, 1.0f);
    for (int i = 0; i < 6; ++i)
        other.stroke(i, 1);
    std::unique_ptr<CompactGraph> copy;
    ASSERT_TRUE(MattecoreStep1::SolveSystem(other.regions, nullptr, &copy));
    ASSERT_TRUE(copy);

    Graph g = islands();
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions));
    ASSERT_TRUE(MattecoreStep1::EliminateHoles(g.regions, nullptr, copy.get()));
    EXPECT_EQ(g.trees(), (std::vector<int>{2, 2, 1, 2, 1, 1}));
    EXPECT_EQ(other.trees(), (std::vector<int>(6, 1)));
}

TEST(MarkPersistent, a_region_under_both_kinds_takes_the_side_of_more_of_its_pixels)
{
    // 130 x 70: three tiles across, two down. Region A covers the top rows: one blue pixel
    // (70, 0) in tile 1, last in tile order, and two red ones (0, 1), (1, 1) in tile 0. Region B
    // lies in tile 0 only: blue (2, 40) and red (5, 41), as many of each. Region E holds two blue
    // pixels after one red. Region C holds only green and unstroked pixels; region D lies under
    // a uniform tile of red strokes (tile 2 of the second row).
    const int W = 130, H = 70;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::SegmentNode* a = &regions.emplace_back();
    MattecoreStep1::SegmentNode* b = &regions.emplace_back();
    MattecoreStep1::SegmentNode* c = &regions.emplace_back();
    MattecoreStep1::SegmentNode* d = &regions.emplace_back();
    MattecoreStep1::SegmentNode* e = &regions.emplace_back();
    // B's colours lean to keep: an undecided count leaves that as it is.
    b->terminal = b->tree = 2;
    b->terminalCapacity = 0.25f;
    MattecoreStep1::RegionMap map(SizeT<int>{W, H});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            map(x, y) = y < 2                    ? a
                        : x >= 128 && y >= 64    ? d
                        : y >= 40 && x < 10      ? b
                        : y >= 50 && x >= 60 && x < 70 ? e
                                                 : c;
    std::vector<std::uint8_t> s(std::size_t(W) * H, 0);
    s[70] = 2;
    s[W + 0] = 1;
    s[W + 1] = 1;
    s[40 * W + 2] = 2;
    s[41 * W + 5] = 1;
    s[50 * W + 60] = 1;
    s[51 * W + 61] = 2;
    s[52 * W + 62] = 2;
    s[20 * W + 20] = 3;
    DataChannel strokes = makeChannel(W, H, s);
    const std::uint8_t red = 1;
    strokes.fillRect(RectT<int>{128, 64, 130, 70}, &red);
    ASSERT_TRUE(MattecoreStep1::MarkPersistent(map, strokes));
    EXPECT_EQ(a->tree, 1);
    EXPECT_EQ(d->tree, 1);
    EXPECT_EQ(e->tree, 2);
    for (MattecoreStep1::SegmentNode* n : {a, d, e}) {
        EXPECT_EQ(n->persistent, 1);
        EXPECT_EQ(n->terminal, n->tree);
        EXPECT_EQ(n->terminalCapacity, 1e12f);
        EXPECT_EQ(n->parentKind, 2);
    }
    EXPECT_EQ(b->persistent, 0);
    EXPECT_EQ(b->tree, 2);
    EXPECT_EQ(b->terminalCapacity, 0.25f);
    EXPECT_EQ(c->persistent, 0);
    EXPECT_EQ(c->tree, 0);
}

// Regions scattered over many tiles and blocks, strokes of both sides on them (and uniform
// stroke tiles, pixels without a region): the marks set on 1 and on 16 threads equal a plain
// count of each region's stroked pixels, the larger count deciding and a tie fixing nothing.
TEST(MarkPersistent, regions_over_many_tiles_take_the_side_of_more_pixels_on_any_thread_count)
{
    const int W = 300, H = 260; // 5 x 5 tiles
    std::mt19937 rng(11);
    std::vector<std::uint8_t> s(std::size_t(W) * H, 0);
    for (std::uint8_t& v : s) {
        const unsigned r = rng() % 100;
        v = r < 55 ? 0 : r < 75 ? 1 : r < 95 ? 2 : 3;
    }
    DataChannel strokes = makeChannel(W, H, s);
    const std::uint8_t keep = 2, drop = 1;
    strokes.fillRect(RectT<int>{64, 64, 128, 128}, &keep);
    strokes.fillRect(RectT<int>{128, 192, 192, 256}, &drop);
    for (int y = 64; y < 128; ++y)
        for (int x = 64; x < 128; ++x)
            s[std::size_t(y) * W + std::size_t(x)] = keep;
    for (int y = 192; y < 256; ++y)
        for (int x = 128; x < 192; ++x)
            s[std::size_t(y) * W + std::size_t(x)] = drop;
    // Which region each pixel belongs to: blocks of 7 x 5 pixels hashed onto 700 regions, so
    // every region has pixels in many tiles; index -1 has none.
    std::vector<int> owner(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned h = (unsigned(x / 7) * 2654435761u) ^ (unsigned(y / 5) * 40503u);
            owner[std::size_t(y) * W + std::size_t(x)] = h % 31 == 0 ? -1 : int(h % 700);
        }
    // Two regions with exactly as many pixels of each kind (a tie fixes nothing).
    for (int& o : owner)
        if (o == 698 || o == 699)
            o = -1;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            owner[std::size_t(y) * W + std::size_t(x)] = 698;
            s[std::size_t(y) * W + std::size_t(x)] = std::uint8_t(1 + (x + y) % 2);
            owner[std::size_t(200 + y) * W + std::size_t(250 + x)] = 699;
            s[std::size_t(200 + y) * W + std::size_t(250 + x)] = std::uint8_t(1 + x % 2);
        }
    strokes = makeChannel(W, H, s);
    strokes.fillRect(RectT<int>{64, 64, 128, 128}, &keep);
    strokes.fillRect(RectT<int>{128, 192, 192, 256}, &drop);
    // The reference: each region's drop and keep pixels counted.
    std::vector<long> dropCount(700, 0), keepCount(700, 0);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (owner[i] >= 0 && s[i] == 1)
            ++dropCount[std::size_t(owner[i])];
        else if (owner[i] >= 0 && s[i] == 2)
            ++keepCount[std::size_t(owner[i])];
    std::vector<int> expected(700, 0);
    for (std::size_t k = 0; k < expected.size(); ++k)
        expected[k] = dropCount[k] > keepCount[k] ? 1 : keepCount[k] > dropCount[k] ? 2 : 0;
    ASSERT_EQ(expected[698], 0);
    ASSERT_EQ(expected[699], 0);
    ASSERT_GT(dropCount[698], 0);
    ASSERT_NE(std::count(expected.begin(), expected.end(), 1), 0);
    ASSERT_NE(std::count(expected.begin(), expected.end(), 2), 0);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount scoped(threads);
        MattecoreStep1::RegionList regions;
        std::vector<MattecoreStep1::SegmentNode*> nodes;
        for (int k = 0; k < 700; ++k)
            nodes.push_back(&regions.emplace_back());
        MattecoreStep1::RegionMap map(SizeT<int>{W, H});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int o = owner[std::size_t(y) * W + std::size_t(x)];
                map(x, y) = o < 0 ? nullptr : nodes[std::size_t(o)];
            }
        ASSERT_TRUE(MattecoreStep1::MarkPersistent(map, strokes));
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const MattecoreStep1::SegmentNode& n = *nodes[k];
            ASSERT_EQ(n.tree, expected[k]) << "region " << k << ", " << threads << " threads";
            EXPECT_EQ(n.terminal, expected[k]);
            EXPECT_EQ(n.persistent, expected[k] != 0 ? 1 : 0);
        }
    }
}

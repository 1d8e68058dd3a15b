// Hole removal after the solve: islands without strokes change sides, the check of the solved
// state, and stroked regions under both kinds of strokes.
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include "engine/step1/Step1Options.h"

#include <gtest/gtest.h>

using namespace Step1Test;

namespace {

// 0 keep stroke, 1 leans drop (an island among keep regions), 2 drop stroke, 3 leans keep,
// 4 leans keep but touches only drop regions, 5 drop region next to the drop stroke.
//   1 touches 0 and 3; 3 touches 0 and 2; 2 touches 5; 4 touches 5 only.
Graph islands()
{
    Graph g(6);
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
            s[img.at(x, y)] = y < 2 ? 1 : y > 61 ? 2 : 0;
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
    EXPECT_EQ(regions.front().tree, 2); // the last stroke pixel in tile order is blue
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

TEST(MarkPersistent, the_last_stroke_pixel_in_tile_order_decides)
{
    // 130 x 70: three tiles across, two down. Region A covers the top rows; its blue pixel
    // (70, 0) lies in tile 1 and its red pixel (0, 1) in tile 0: in scan order red comes last,
    // in tile order blue. Region B lies in tile 0 only: blue (2, 40) then red (5, 41).
    // Region C holds only green and unstroked pixels; region D lies under a uniform tile of
    // red strokes (tile 2 of the second row).
    const int W = 130, H = 70;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::SegmentNode* a = &regions.emplace_back();
    MattecoreStep1::SegmentNode* b = &regions.emplace_back();
    MattecoreStep1::SegmentNode* c = &regions.emplace_back();
    MattecoreStep1::SegmentNode* d = &regions.emplace_back();
    MattecoreStep1::RegionMap map(SizeT<int>{W, H});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            map(x, y) = y < 2 ? a : x >= 128 && y >= 64 ? d : y >= 40 && x < 10 ? b : c;
    std::vector<std::uint8_t> s(std::size_t(W) * H, 0);
    s[70] = 2;
    s[W + 0] = 1;
    s[40 * W + 2] = 2;
    s[41 * W + 5] = 1;
    s[20 * W + 20] = 3;
    DataChannel strokes = makeChannel(W, H, s);
    const std::uint8_t red = 1;
    strokes.fillRect(RectT<int>{128, 64, 130, 70}, &red);
    ASSERT_TRUE(MattecoreStep1::MarkPersistent(map, strokes));
    EXPECT_EQ(a->tree, 2);
    EXPECT_EQ(b->tree, 1);
    EXPECT_EQ(d->tree, 1);
    for (MattecoreStep1::SegmentNode* n : {a, b, d}) {
        EXPECT_EQ(n->persistent, 1);
        EXPECT_EQ(n->terminal, n->tree);
        EXPECT_EQ(n->terminalCapacity, 1e12f);
        EXPECT_EQ(n->parentKind, 2);
    }
    EXPECT_EQ(c->persistent, 0);
    EXPECT_EQ(c->tree, 0);
}

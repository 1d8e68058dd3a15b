/*
 * Builds small layer trees with the raster() and group() helpers and checks how a group orders,
 * finds, removes and walks its children, and how it derives visibility, locks and bounds from
 * them. The helpers hand back base-class pointers, so the tests cast to LayerGroup where they need
 * its own operations. The walks go through Accept with a visitor, whose settings fix the order and
 * whose stop flag ends the walk early.
 */
#include "TestHelpers.h"
#include "document/LayerGroup.h"
#include "document/LayerVisitor.h"
#include "document/RasterLayer.h"
#include "document/VectorLayer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;

namespace {

std::vector<unsigned> ids(const LayerGroup& g)
{
    std::vector<unsigned> out;
    for (const auto& c : g.Children())
        out.push_back(c->Id());
    return out;
}

// Records the walk as text: "+id" entering a group, "-id" leaving it, "id" a visit.
class Recorder : public LayerVisitor {
public:
    // A stopAt of 0 means the walk is not cut short, so a layer with id 0, such as the root below,
    // cannot be the stopping point.
    Recorder(bool onEntry, bool forward, unsigned stopAt = 0) : LayerVisitor(onEntry, forward), stopAt(stopAt) {}
    void EnterLayerGroup(const LayerGroup* g) override
    {
        log += "+" + std::to_string(g->Id()) + " ";
        // The mark is written before the base call, so a visit made from inside that call is
        // logged after it, as in "+0 0 1".
        LayerVisitor::EnterLayerGroup(g);
    }
    void ExitLayerGroup(const LayerGroup* g) override
    {
        log += "-" + std::to_string(g->Id()) + " ";
        LayerVisitor::ExitLayerGroup(g);
    }
    void UnhandledVisit(const Layer* l) override
    {
        log += std::to_string(l->Id()) + " ";
        if (stopAt != 0 && l->Id() == stopAt)
            stop = true;
    }
    std::string log;
    unsigned stopAt;
};

} // namespace

TEST(LayerGroup, children_are_the_given_order)
{
    shared_ptr<Layer> g = group(9, {raster(1), raster(2), raster(3)});
    EXPECT_EQ(ids(static_cast<LayerGroup&>(*g)), (std::vector<unsigned>{1, 2, 3}));
}

TEST(LayerGroup, add_child_positions)
{
    struct Case {
        unsigned ref;
        eInsertMode mode;
        // Index at which the new child must land. Above takes the reference's own index and Below
        // the next one, so 12 at index 2 gives 2 or 3, and Below 13 gives 4, the end. A reference
        // of 0 or an unknown id such as 99 gives 0 in both modes.
        int want;
    };
    // Children [10, 11, 12, 13]; the child at index 2 has id 12.
    const Case cases[] = {
        {0, IM_Above, 0}, {0, IM_Below, 0}, {12, IM_Above, 2}, {12, IM_Below, 3},
        {13, IM_Below, 4}, {10, IM_Above, 0}, {99, IM_Above, 0}, {99, IM_Below, 0},
    };
    for (const Case& c : cases) {
        shared_ptr<Layer> g = group(1, {raster(10), raster(11), raster(12), raster(13)});
        auto& lg = static_cast<LayerGroup&>(*g);
        shared_ptr<Layer> added = raster(50);
        EXPECT_EQ(lg.AddChild(added, c.ref, c.mode), c.want) << c.ref << " " << c.mode;
        EXPECT_EQ(lg.Children()[std::size_t(c.want)].get(), added.get());
        EXPECT_EQ(lg.Children().size(), 5u);
    }
}

TEST(LayerGroup, get_child_finds_deep_layers_in_their_parents_list)
{
    shared_ptr<Layer> deep = raster(7);
    shared_ptr<Layer> g3 = group(3, {raster(8), deep});
    shared_ptr<Layer> g2 = group(2, {g3});
    shared_ptr<Layer> root = group(0, {raster(4), g2});
    const shared_ptr<Layer>& found = root->GetChild(7);
    EXPECT_EQ(found.get(), deep.get());
    // Compares the addresses of the pointers, not of the layers: GetChild returns a reference to
    // the slot in the parent's list, so a caller must not keep it across a change of that list.
    EXPECT_EQ(&found, &static_cast<LayerGroup&>(*g3).Children()[1]);
    EXPECT_EQ(root->GetChild(3).get(), g3.get());
    EXPECT_TRUE(root->GetChild(77).isNull());
    EXPECT_TRUE(deep->GetChild(7).isNull());
}

TEST(LayerGroup, unlink_takes_only_direct_children)
{
    shared_ptr<Layer> g2 = group(2, {raster(5)});
    shared_ptr<Layer> root = group(0, {raster(4), g2});
    auto& r = static_cast<LayerGroup&>(*root);
    EXPECT_TRUE(r.UnlinkChild(5).isNull());
    EXPECT_EQ(ids(r), (std::vector<unsigned>{4, 2}));
    shared_ptr<Layer> taken = r.UnlinkChild(4);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Id(), 4u);
    EXPECT_EQ(ids(r), std::vector<unsigned>{2});
}

TEST(LayerGroup, has_many_layers)
{
    struct Case {
        const char* what;
        shared_ptr<Layer> g;
        bool want;
    };
    // The expected values fit a count of all descendants, groups included, that must exceed one: a
    // group holding one raster makes two, while a lone empty group makes one.
    const Case cases[] = {
        {"empty", group(1, {}), false},
        {"one raster", group(1, {raster(2)}), false},
        {"two rasters", group(1, {raster(2), raster(3)}), true},
        {"one group with one raster", group(1, {group(2, {raster(3)})}), true},
        {"one empty group", group(1, {group(2, {})}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<LayerGroup&>(*c.g).HasManyLayers(), c.want) << c.what;
}

TEST(LayerGroup, locked_children_are_searched_below_but_not_the_group_itself)
{
    shared_ptr<Layer> inner = raster(5);
    inner->SetLayerLocks(LL_Mask);
    shared_ptr<Layer> g = group(1, {raster(2), group(3, {inner})});
    g->SetLayerLocks(LL_Color);
    auto& lg = static_cast<LayerGroup&>(*g);
    EXPECT_TRUE(lg.HasLockedChildren(LL_Mask));
    EXPECT_TRUE(lg.HasLockedChildren(LL_Mask | LL_Alpha));
    EXPECT_FALSE(lg.HasLockedChildren(LL_Color));
}

TEST(LayerGroup, visible_only_with_a_visible_child)
{
    const DS::ChannelSet alpha(1, DS::Alpha);
    shared_ptr<Layer> a = raster(2), b = raster(3);
    a->SetBlendChannels(alpha);
    b->SetBlendChannels(alpha);
    shared_ptr<Layer> g = group(1, {a, b});
    // Blend channels are set on the group as well as on the children, because a layer without them
    // is not visible whatever its flag says. The answer below then changes with the children's
    // flags alone.
    g->SetBlendChannels(alpha);
    EXPECT_TRUE(g->IsVisible());
    a->SetCommonVisible(false);
    b->SetCommonVisible(false);
    EXPECT_FALSE(g->IsVisible());
    EXPECT_FALSE(group(4, {})->IsVisible());
}

TEST(LayerGroup, children_bounds_join_visible_children_in_group_coordinates)
{
    const DS::ChannelSet alpha(1, DS::Alpha);
    // opaque is in the plane's own coordinates and offset places the plane, so offset (10, 20)
    // with (0, 0, 5, 5) covers (10, 20, 15, 25).
    auto makeChild = [&](unsigned id, PointT<int> offset, RectT<int> opaque) {
        auto* l = new RasterLayer;
        l->SetId(id);
        auto p = planeRGBA(20, 20);
        fillPlane8(*p, DS::Alpha, opaque, 255);
        l->SetPlane(p);
        l->SetOffset(offset);
        l->SetBlendChannels(alpha);
        return shared_ptr<Layer>(l);
    };
    shared_ptr<Layer> child = makeChild(2, {10, 20}, {0, 0, 5, 5});
    shared_ptr<Layer> hidden = makeChild(3, {0, 0}, {0, 0, 20, 20});
    hidden->SetCommonVisible(false);
    shared_ptr<Layer> g = group(1, {child, hidden});
    auto& lg = static_cast<LayerGroup&>(*g);
    EXPECT_EQ(lg.ChildrenOpacityBounds(), RectT<int>(10, 20, 15, 25));

    // A nested group at (4, 4) holding a layer at (30, 30) with bounds (1, 1, 3, 3).
    shared_ptr<Layer> nested = group(4, {makeChild(5, {30, 30}, {1, 1, 3, 3})});
    // Offsets do not add up through the groups: layer 5 covers (31, 31, 33, 33) as seen from the
    // outer group, and the nested group subtracts its own (4, 4) from that to get (27, 27, 29,
    // 29).
    nested->SetOffset(PointT<int>(4, 4));
    nested->SetBlendChannels(alpha);
    lg.AddChild(nested, 0, IM_Above);
    EXPECT_EQ(lg.ChildrenOpacityBounds(), RectT<int>(10, 20, 33, 33));
    EXPECT_EQ(static_cast<LayerGroup&>(*nested).ChildrenOpacityBounds(), RectT<int>(27, 27, 29, 29));
    EXPECT_EQ(static_cast<LayerGroup&>(*group(6, {})).ChildrenOpacityBounds(), RectT<int>(0, 0, 0, 0));
    // A group's own bounds are empty and computed.
    EXPECT_TRUE(lg.OpacityBounds().isEmpty());
    EXPECT_FALSE(lg.State() & (LS_BoundsNone | LS_BoundsDirty));
}

TEST(LayerGroup, accept_walks_in_the_chosen_order_and_protocol)
{
    shared_ptr<Layer> root = group(0, {raster(1), group(2, {raster(3), raster(4)}), raster(5)});
    struct Case {
        // onEntry puts a group's visit right after its "+id"; otherwise it follows "-id". With
        // forward false the siblings are reversed on each level, so 1, 2, 5 becomes 5, 2, 1 and 3,
        // 4 becomes 4, 3.
        bool onEntry;
        bool forward;
        // After a stop at 3, layers 4 and 5 are skipped, yet with onEntry false the visits of
        // groups 2 and 0 still follow their exits.
        unsigned stopAt;
        const char* want;
    };
    const Case cases[] = {
        {true, true, 0, "+0 0 1 +2 2 3 4 -2 5 -0 "},
        {false, true, 0, "+0 1 +2 3 4 -2 2 5 -0 0 "},
        {true, false, 0, "+0 0 5 +2 2 4 3 -2 1 -0 "},
        // Stopping inside a group still exits it and every group above it.
        {false, true, 3, "+0 1 +2 3 -2 2 -0 0 "},
        // Stopping at a top-level layer skips the following group entirely.
        {true, true, 1, "+0 0 1 -0 "},
    };
    for (const Case& c : cases) {
        Recorder r(c.onEntry, c.forward, c.stopAt);
        root->Accept(&r);
        EXPECT_EQ(r.log, c.want) << c.onEntry << c.forward << c.stopAt;
    }
    // With stop set beforehand not even the root is entered, so a visitor that was stopped needs
    // the flag cleared before another walk.
    Recorder stopped(true, true);
    stopped.stop = true;
    root->Accept(&stopped);
    EXPECT_EQ(stopped.log, "");
}

TEST(LayerGroup, kinds_reach_their_own_visit_operation)
{
    struct Kinds : LayerVisitor {
        Kinds() : LayerVisitor(true, true) {}
        void VisitLayerGroup(const LayerGroup*) override { log += "G"; }
        void VisitRasterLayer(const RasterLayer*) override { log += "R"; }
        void VisitVectorLayer(const VectorLayer*) override { log += "V"; }
        std::string log;
    } v;
    shared_ptr<Layer> vector(new VectorLayer);
    shared_ptr<Layer> root = group(0, {raster(1), vector});
    root->Accept(&v);
    EXPECT_EQ(v.log, "GRV");
}

/*
 * Exercises edits to the layer tree of a work space: adding, removing, moving and duplicating
 * layers, and choosing the active ones. Each test opens a small document whose layers are listed
 * top first, edits it inside an Edit block, and then compares the ids in the root or in a group
 * with the expected order. An Edit commits when its block ends, so the results are mostly read
 * after the closing brace. The last test needs no transaction, because the active layers can be
 * set without one.
 */
#include "workspace_support.h"

#include "../MessageCapture.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

shared_ptr<Layer> named(unsigned id, const char* name)
{
    return solid(id, name, {1, 2, 3, 255});
}

// Opens a transaction for the length of a block. The commit sits in the destructor, so it runs
// however the block is left, and the work space has to outlive the object.
struct Edit {
    explicit Edit(WorkSpace& ws) : ws(ws) { ws.BeginTransaction("Edit", QString(), bmEdit); }
    ~Edit() { ws.Commit(); }
    WorkSpace& ws;
};

// An open work space with the given root (top first) and active layers.
void openWith(WorkSpace& ws, std::initializer_list<shared_ptr<Layer>> topFirst, std::initializer_list<unsigned> active)
{
    JobsTest::application();
    Doc d = documentOf(topFirst);
    // Written before the document is opened, so the choice is part of the opened state and not an
    // edit.
    d->rwActiveLayers().layers.assign(active.begin(), active.end());
    open(ws, d);
}

const LayerGroup& groupIn(const WorkSpace& ws, unsigned id)
{
    // The id must name a group in the current state, as the result is dereferenced unchecked. The
    // reference points into that state, so fetch it anew after each edit.
    return *ws.GetDocument()->Get<LayerGroup>(id);
}

TEST(WorkSpaceLayerEdits, an_added_layer_gets_the_smallest_free_id_and_can_become_active)
{
    WorkSpace ws;
    openWith(ws, {named(3, "C"), named(1, "A")}, {});
    Recorder rec(ws);
    {
        Edit e(ws);
        shared_ptr<Layer> layer = named(0, "New");
        // Ids 1 and 3 are taken, which leaves 2 as the smallest free one. The layer's own id of 0
        // means that it has none yet.
        EXPECT_EQ(ws.internalAddLayer(layer, true, 0, 3, IM_Below), 2u);
        EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{2});
        // Inside the transaction the active layer has changed already, but listeners hear nothing
        // until the commit, which then announces everything at once.
        EXPECT_TRUE(rec.changes.empty());
    }
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{3, 2, 1}));
    const unsigned expected = wscLayerTree | wscLayerProperties | wscActiveLayers | wscLayerAppearance;
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.changes[0] & expected, expected);
}

TEST(WorkSpaceLayerEdits, a_parent_that_is_no_group_is_refused)
{
    WorkSpace ws;
    openWith(ws, {named(1, "A")}, {});
    MessageCapture messages;
    Edit e(ws);
    const Doc before = ws.GetDocument();
    shared_ptr<Layer> layer = named(0, "New");
    // Layer 1 is a raster layer and cannot hold children. The answer 0 stands for no layer added,
    // and the refused layer keeps its id of 0.
    EXPECT_EQ(ws.internalAddLayer(layer, true, 1, 0, IM_Above), 0u);
    EXPECT_EQ(ws.GetDocument(), before);
    EXPECT_EQ(layer->Id(), 0u);
    EXPECT_EQ(messages.critical(), QStringList{"ParentId(1) isn't LayerGroup\n"});
}

TEST(WorkSpaceLayerEdits, removing_an_active_layer_activates_its_neighbour_or_its_group)
{
    struct Case {
        const char* what;
        unsigned removed;
        unsigned expectedActive;
        std::vector<unsigned> rootAfter;
    };
    // Root: T(4), G(5)[A(3)], B(1); A is G's only child.
    const Case cases[] = {
        {"only child of a group", 3, 5, {4, 5, 1}},
        {"front-most root child", 4, 5, {5, 1}},
        {"back-most root child", 1, 5, {4, 5}},
    };
    // All three cases end with group 5 active: it is the parent of the lone child A, the next
    // layer behind T, and the layer in front of B, which has none behind it.
    for (const Case& c : cases) {
        WorkSpace ws;
        openWith(ws, {named(4, "T"), groupOf(5, "G", {named(3, "A")}), named(1, "B")}, {c.removed});
        {
            Edit e(ws);
            ws.RemoveLayer(c.removed, true);
        }
        EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{c.expectedActive}) << c.what;
        EXPECT_EQ(rootIds(ws), c.rootAfter) << c.what;
        EXPECT_FALSE(ws.GetDocument()->GetLayer(c.removed)) << c.what;
    }
}

TEST(WorkSpaceLayerEdits, removing_a_group_but_not_its_contents_keeps_the_children_in_order)
{
    struct Case {
        const char* what;
        std::vector<unsigned> active;
        std::vector<unsigned> rootAfter;
        std::vector<unsigned> activeAfter;
    };
    const Case cases[] = {
        // Not active: the children land at the front of the parent.
        {"inactive", {1}, {6, 7, 4, 1}, {1}},
        // Active: they take the group's place and the layer behind becomes active.
        {"active", {5}, {4, 6, 7, 1}, {1}},
    };
    for (const Case& c : cases) {
        WorkSpace ws;
        // Built by hand, since openWith takes an initializer list for the active ids and the cases
        // hold a vector.
        Doc d = documentOf({named(4, "T"), groupOf(5, "G", {named(6, "A1"), named(7, "A2")}), named(1, "B")});
        d->rwActiveLayers().layers = c.active;
        open(ws, d);
        {
            Edit e(ws);
            ws.RemoveLayer(5, false);
        }
        EXPECT_EQ(rootIds(ws), c.rootAfter) << c.what;
        EXPECT_EQ(ws.GetActiveLayers().layers, c.activeAfter) << c.what;
        EXPECT_FALSE(ws.GetDocument()->GetLayer(5)) << c.what;
    }
}

TEST(WorkSpaceLayerEdits, removing_listed_layers_activates_the_next_unlisted_root_child)
{
    WorkSpace ws;
    openWith(ws, {named(4, "T"), groupOf(5, "G", {named(3, "A")}), named(1, "B")}, {});
    {
        Edit e(ws);
        // A lies in the listed group and goes with it.
        ws.RemoveLayer(activeOf({4, 3, 5}));
    }
    EXPECT_EQ(rootIds(ws), std::vector<unsigned>{1});
    EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{1});
}

TEST(WorkSpaceLayerEdits, moved_layers_keep_the_list_order_in_front_of_the_reference)
{
    WorkSpace ws;
    openWith(ws, {named(1, "X"), named(2, "Y"), named(3, "Z"), named(4, "R"), named(5, "W")}, {});
    {
        Edit e(ws);
        // The list order decides, not the order in the tree. Taking out 5, 1 and 2 leaves 3, 4;
        // the block goes in front of 4 and gives 3, 5, 1, 2, 4.
        ws.MoveLayer(activeOf({5, 1, 2}), 0, 4, IM_Above);
    }
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{3, 5, 1, 2, 4}));
}

TEST(WorkSpaceLayerEdits, layers_move_into_a_group_and_out_again)
{
    WorkSpace ws;
    openWith(ws, {named(1, "X"), groupOf(5, "G", {named(3, "A")}), named(2, "Y")}, {});
    {
        Edit e(ws);
        ws.MoveLayer(1, 5, 3, IM_Below);
    }
    EXPECT_EQ(childIds(groupIn(ws, 5)), (std::vector<unsigned>{3, 1}));
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{5, 2}));
    {
        Edit e(ws);
        // Parent 0 stands for the root, so layer 3 leaves the group and lands behind layer 2.
        ws.MoveLayer(3, 0, 2, IM_Below);
    }
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{5, 2, 3}));
}

TEST(WorkSpaceLayerEdits, a_group_is_never_moved_into_itself_or_its_descendants)
{
    WorkSpace ws;
    auto inner = groupOf(6, "Inner", {named(3, "A")});
    openWith(ws, {groupOf(5, "Outer", {inner}), named(1, "B")}, {});
    MessageCapture messages;
    {
        Edit e(ws);
        // Group 6 is a child of group 5. Carrying out this move would cut both off from the root
        // and leave them holding each other.
        ws.MoveLayer(5, 6, 0, IM_Above);
        ws.MoveLayer(5, 5, 0, IM_Above);
        ws.MoveLayer(activeOf({6}), 6, 0, IM_Above);
    }
    // One message for each refused move: into a descendant, into itself, and into itself through
    // the list form.
    EXPECT_EQ(messages.critical().size(), 3);
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{5, 1}));
    EXPECT_EQ(childIds(groupIn(ws, 5)), std::vector<unsigned>{6});
    EXPECT_EQ(childIds(groupIn(ws, 6)), std::vector<unsigned>{3});
}

TEST(WorkSpaceLayerEdits, duplicates_within_the_document_take_copy_names_in_front_of_the_active_layer)
{
    WorkSpace ws;
    openWith(ws, {named(1, "Sky"), named(2, "Sea")}, {2});
    {
        Edit e(ws);
        // The largest id is 2, so Sea, listed last, becomes 3 and Sky becomes 4. Both copies go in
        // front of the active layer 2 in their listed order.
        ws.Duplicate(ws.GetDocument(), activeOf({1, 2}), {0, 0});
    }
    // Ids from the largest plus one, the last listed first.
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{1, 4, 3, 2}));
    EXPECT_EQ(ws.GetDocument()->GetLayer(4)->Name(), "Sky copy");
    EXPECT_EQ(ws.GetDocument()->GetLayer(3)->Name(), "Sea copy");
    EXPECT_EQ(ws.GetActiveLayers().layers, (std::vector<unsigned>{4, 3}));
    {
        Edit e(ws);
        ws.Duplicate(ws.GetDocument(), activeOf({1}), {0, 0});
    }
    // "Sky copy" is already taken by layer 4, so the next copy gets a number.
    EXPECT_EQ(ws.GetDocument()->GetLayer(5)->Name(), "Sky copy 2");
}

TEST(WorkSpaceLayerEdits, duplicates_from_another_document_get_new_default_names_and_ids)
{
    WorkSpace ws;
    openWith(ws, {named(2, "Layer 4"), groupOf(3, "Group 2", {named(1, "Inner")})}, {2});
    Doc source = documentOf({named(7, "Cloud"), groupOf(8, "Stuff", {named(9, "Bird"), named(10, "Plane")})});
    {
        Edit e(ws);
        // The largest id is 3, so group 8 becomes 4, its children 5 and 6, and layer 7 stays 7 by
        // coincidence. Names count on from the highest number in use: "Group 2" leads to "Group
        // 3", and "Layer 4" leads to 5, 6 and 7.
        ws.Duplicate(source, activeOf({7, 8}), {5, 7});
    }
    const Doc& d = ws.GetDocument();
    // The group (listed last) is processed first.
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{7, 4, 2, 3}));
    EXPECT_EQ(d->GetLayer(4)->Name(), "Group 3");
    EXPECT_EQ(d->GetLayer(7)->Name(), "Layer 7");
    EXPECT_EQ(childIds(*d->Get<LayerGroup>(4)), (std::vector<unsigned>{5, 6}));
    EXPECT_EQ(d->GetLayer(5)->Name(), "Layer 5");
    EXPECT_EQ(d->GetLayer(6)->Name(), "Layer 6");
    // Moved by the offset, wherever validation put their planes.
    const RectT<int> moved(5, 7, 5 + kSize.width, 7 + kSize.height);
    EXPECT_EQ(d->GetLayer(7)->OpacityBounds().translated(d->GetLayer(7)->Offset()), moved);
    EXPECT_EQ(d->GetLayer(6)->OpacityBounds().translated(d->GetLayer(6)->Offset()), moved);
    EXPECT_EQ(ws.GetActiveLayers().layers, (std::vector<unsigned>{7, 4}));
    // The source is untouched.
    EXPECT_EQ(source->GetLayer(9)->Name(), "Bird");
    EXPECT_EQ(source->GetLayer(7)->Offset(), (PointT<int>{0, 0}));
}

// A duplicate placed at an offset carries its mask along: both land shifted by the offset.
TEST(WorkSpaceLayerEdits, a_shifted_duplicate_moves_layer_and_mask_together)
{
    WorkSpace ws;
    shared_ptr<Layer> masked = named(1, "Masked");
    Layer::ChannelPtr mask(new DS::DataChannel(kSize, DS::CT_UInt8));
    const std::uint8_t on = 200;
    // Document area 10..29 by 10..19 is set to 200; the offset of (-12, 8) should carry it to
    // -2..17 by 18..27.
    mask->fillRect(RectT<int>(10, 10, 30, 20), &on);
    masked->SetMask(mask);
    openWith(ws, {masked}, {1});
    {
        Edit e(ws);
        ws.Duplicate(ws.GetDocument(), activeOf({1}), {-12, 8});
    }
    const Doc& d = ws.GetDocument();
    const shared_ptr<Layer>& copy = d->GetLayer(2);
    ASSERT_TRUE(copy && copy->Mask());
    EXPECT_EQ(copy->OpacityBounds().translated(copy->Offset()), (RectT<int>(-12, 8, kSize.width - 12, kSize.height + 8)));
    EXPECT_EQ(copy->MaskOpacityBounds().translated(copy->MaskOffset()), (RectT<int>(-2, 18, 18, 28)));
    // The raster is read in its own coordinates, so the mask's offset is taken off the document
    // point (-2, 18), the first corner of the moved area.
    EXPECT_EQ(valueOf(*copy->Mask(), -2 - copy->MaskOffset().x, 18 - copy->MaskOffset().y), 200);
    // Both stay on the document's tile grid.
    EXPECT_EQ(copy->Offset().x % 64, 0);
    EXPECT_EQ(copy->MaskOffset().x % 64, 0);
    // The original is where it was.
    EXPECT_EQ(d->GetLayer(1)->MaskOpacityBounds().translated(d->GetLayer(1)->MaskOffset()), (RectT<int>(10, 10, 30, 20)));
}

TEST(WorkSpaceLayerEdits, active_layer_setters_announce_only_real_changes)
{
    WorkSpace ws;
    openWith(ws, {named(2, "Top"), named(1, "Bottom")}, {});
    Recorder rec(ws);
    // No layer is active yet, so clearing the choice changes nothing and stays silent.
    ws.SetSingleActiveLayer(0);
    EXPECT_TRUE(rec.changes.empty());
    ws.SetSingleActiveLayer(2);
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.changes[0] & unsigned(wscEmit | wscActiveLayers | wscLayerAppearance),
              unsigned(wscEmit | wscActiveLayers | wscLayerAppearance));
    ws.SetSingleActiveLayer(2);
    // The list form compares too: the same single layer is no change, whichever setter was used
    // before.
    ws.SetActiveLayers(activeOf({2}));
    EXPECT_EQ(rec.changes.size(), 1u);
    ws.SetActiveLayers(activeOf({2, 1}));
    EXPECT_EQ(rec.changes.size(), 2u);
    ws.SetSingleActiveLayer(0);
    EXPECT_TRUE(ws.GetActiveLayers().layers.empty());
    EXPECT_EQ(rec.changes.size(), 3u);
    // No transaction was needed and the work is unchanged.
    EXPECT_FALSE(ws.IsChangedStatus());
}

} // namespace

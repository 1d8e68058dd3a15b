/*
 * Runs the merge and rasterise commands on small hand-built documents and checks what they leave
 * behind. The usual path is to build layers, open them in a WorkSpace, call one UserCommands
 * function, then read back the history texts, the root ids and a few pixels. Layers are listed
 * front to back, so the first one given covers the others. The probes at x 10 and x 100 tell a
 * layer filling the left half from one filling the whole document. A PaintedLayer stands in for a
 * layer kind that makes its own pixels, so that rasterising has something to convert.
 */
#include "workspace_support.h"

#include "../MessageCapture.h"

#include "core/pixel/PixelPlane.h"
#include "document/commands/LayerMergeCommands.h"
#include "document/scenegraph/SceneGraph.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kClear{0, 0, 0, 0};

// Opaque red over the left half only.
shared_ptr<RasterLayer> leftHalf(unsigned id, const char* name, Rgba colour, bool visible = true)
{
    // The fill is whatever colour the caller passes, kRed or kBlue in these tests. The rectangle
    // ends before x 64, so a probe at x 10 hits this layer and one at x 100 sees what lies behind
    // it.
    shared_ptr<RasterLayer> layer = rasterLayer(id, solidPlane(kSize, RectT<int>(0, 0, 64, 96), colour));
    layer->SetName(name);
    layer->SetCommonVisible(visible);
    return layer;
}

WorkSpace& opened(WorkSpace& ws, const Doc& d)
{
    // The application object is set up before the document is opened. Tests that build their
    // workspaces in a loop call it themselves and use open directly.
    JobsTest::application();
    open(ws, d);
    return ws;
}

// A pixel of a raster layer at a document position.
Rgba pixelAt(const Layer& layer, int x, int y)
{
    const DS::PixelPlane& plane = layer.RasterPlane();
    // Goes from document to plane coordinates. With an offset of (64, 32), document point (70, 40)
    // reads plane element (6, 8), while (10, 10) becomes (-54, -22) and falls outside.
    const PointT<int> at{x - layer.Offset().x, y - layer.Offset().y};
    // A point beyond the plane counts as transparent, so the tests need not know how large a plane
    // the command made for its result.
    if (at.x < 0 || at.y < 0 || at.x >= plane.width() || at.y >= plane.height())
        return kClear;
    return pixelOf(plane, at.x, at.y);
}

const Layer& onlyLayer(const WorkSpace& ws)
{
    // An EXPECT is used because the ASSERT macros return without a value, which a function
    // returning a reference cannot do. The reference points into the workspace's current document,
    // so fetch it after the command has run.
    EXPECT_EQ(ws.GetDocument()->GetRootGroup()->Children().size(), 1u);
    return *ws.GetDocument()->GetRootGroup()->Children().front();
}

TEST(WorkSpaceMerge, merge_all_keeps_the_back_most_visible_layer_and_composes_only_the_visible_ones)
{
    WorkSpace ws;
    // The back-most layer is hidden on purpose. It separates "back-most" from "back-most visible":
    // the result has to take its id and name from layer 2, not from layer 1.
    opened(ws, documentOf({leftHalf(3, "Top", kRed), solid(2, "Middle", kBlue), solid(1, "Bottom", kGreen, false)}));
    // Only layer 3 is active, yet the whole document is merged: with lmAll the active layers do
    // not limit what is composed.
    UserCommands::MergeLayer(&ws, activeOf({3}), UserCommands::lmAll);
    EXPECT_EQ(historyTexts(ws).back(), "Merge All");
    const Layer& merged = onlyLayer(ws);
    EXPECT_EQ(merged.Id(), 2u);
    EXPECT_EQ(merged.Name(), "Middle");
    EXPECT_TRUE(ws.GetDocument()->Get<RasterLayer>(2));
    // The active layer was 3, which is gone after the merge, so the active list has to move on to
    // the result.
    EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{2});
    // Red lies opaque over blue on the left; the hidden green shows nowhere.
    EXPECT_EQ(pixelAt(merged, 10, 10), kRed);
    // Red covers only the left half, so blue shows here. Had the hidden layer been composed in
    // front, this would be green.
    EXPECT_EQ(pixelAt(merged, 100, 10), kBlue);
}

TEST(WorkSpaceMerge, merge_all_of_hidden_layers_names_the_result_anew)
{
    WorkSpace ws;
    // With no visible layer there is none to take an id or a name from, unlike the case before.
    opened(ws, documentOf({solid(4, "Layer 4", kRed, false), solid(2, "Layer 2", kBlue, false)}));
    UserCommands::MergeLayer(&ws, activeOf({4}), UserCommands::lmAll);
    const Layer& merged = onlyLayer(ws);
    // The root is emptied before the name is chosen: nothing is numbered any more.
    EXPECT_EQ(merged.Name(), "Layer 1");
    // The id starts afresh as well, although 2 and 4 were in use before the merge.
    EXPECT_EQ(merged.Id(), 1u);
    // Hidden layers add no pixels even when there is nothing else to merge, so the result is
    // transparent.
    EXPECT_EQ(pixelAt(merged, 10, 10).a, 0);
}

TEST(WorkSpaceMerge, merge_visible_lifts_a_hidden_layer_of_a_visible_group_behind_the_result)
{
    WorkSpace ws;
    // The group itself is visible and only its child 4 is hidden. Merging the group away would
    // lose that child, so it has to be moved out to the root.
    auto g = groupOf(5, "Group", {solid(4, "Hidden inside", kGreen, false), leftHalf(3, "Inside", kRed)});
    opened(ws, documentOf({solid(6, "Hidden top", kGreen, false), leftHalf(2, "Top", kBlue), g}));
    UserCommands::MergeLayer(&ws, activeOf({2}), UserCommands::lmVisible);
    EXPECT_EQ(historyTexts(ws).back(), "Merge Visible");
    // The hidden root child stays in front; the result, named after the back-most visible
    // root child, takes the front-most one's place; the lifted layer goes behind it.
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{6, 5, 4}));
    // Id 5 belonged to the group. The same id now names a raster layer, so code that holds on to
    // an id must not assume that the layer kind stays the same.
    const Layer& merged = *ws.GetDocument()->GetLayer(5);
    EXPECT_EQ(merged.Name(), "Group");
    EXPECT_EQ(merged.LayerType(), LT_Raster);
    // Lifting the layer out of its group must not make it visible.
    EXPECT_FALSE(ws.GetDocument()->GetLayer(4)->IsCommonVisible());
    // Blue (layer 2) lies in front of the group's red, and both fill the left half only. The right
    // half is therefore transparent, which also shows that neither hidden green layer was
    // composed.
    EXPECT_EQ(pixelAt(merged, 10, 10), kBlue);
    EXPECT_EQ(pixelAt(merged, 100, 10).a, 0);
}

TEST(WorkSpaceMerge, merging_all_root_layers_in_order_is_merge_all)
{
    WorkSpace ws;
    opened(ws, documentOf({leftHalf(3, "Top", kRed), solid(2, "Middle", kBlue), solid(1, "Bottom", kGreen, false)}));
    // The list names the root's children completely and in their order, hidden layer 1 included.
    // The result is that of lmAll: one layer, under the id of the back-most visible one, with the
    // hidden layer gone. Only the history text still tells the two commands apart.
    UserCommands::MergeLayer(&ws, activeOf({3, 2, 1}), UserCommands::lmLayers);
    EXPECT_EQ(historyTexts(ws).back(), "Merge Layers");
    const Layer& merged = onlyLayer(ws);
    EXPECT_EQ(merged.Id(), 2u);
    EXPECT_EQ(pixelAt(merged, 100, 10), kBlue);
}

TEST(WorkSpaceMerge, merging_chosen_layers_drops_a_hidden_one_and_takes_the_place_of_the_kept_one)
{
    WorkSpace ws;
    opened(ws, documentOf({leftHalf(3, "A", kRed), solid(2, "B", kGreen, false), solid(1, "C", kBlue)}));
    // The choice leaves out layer 1, so this is not the merge-all case, and the rule for the kept
    // layer differs: id and name come from layer 2 although it is hidden.
    UserCommands::MergeLayer(&ws, activeOf({3, 2}), UserCommands::lmLayers);
    // Both lie at the root: the later listed one is kept; the result goes in front of C.
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{2, 1}));
    const Layer& merged = *ws.GetDocument()->GetLayer(2);
    EXPECT_EQ(merged.Name(), "B");
    // The result is visible even though the layer whose id and name it takes was hidden.
    EXPECT_TRUE(merged.IsCommonVisible());
    EXPECT_EQ(pixelAt(merged, 10, 10), kRed);
    // Layer 2 was solid green over the whole document but hidden. Transparency in the right half
    // proves that its pixels were left out and that blue layer 1 was not drawn in.
    EXPECT_EQ(pixelAt(merged, 100, 10).a, 0);
    EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{2});
}

TEST(WorkSpaceMerge, merging_a_group_replaces_it_in_place)
{
    WorkSpace ws;
    auto g = groupOf(5, "Group", {leftHalf(4, "In front", kRed), solid(3, "Behind", kGreen)});
    // The group stands between two root layers, so a result put at the front or at the back would
    // change the order of ids checked below.
    opened(ws, documentOf({solid(6, "Top", kBlue, false), g, solid(1, "Bottom", kBlue)}));
    UserCommands::MergeLayer(&ws, activeOf({5}), UserCommands::lmGroup);
    EXPECT_EQ(historyTexts(ws).back(), "Merge Group");
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{6, 5, 1}));
    const Layer& merged = *ws.GetDocument()->GetLayer(5);
    EXPECT_EQ(merged.Name(), "Group");
    EXPECT_EQ(merged.LayerType(), LT_Raster);
    // The group's children are composed with each other only: red in front on the left, green on
    // the right. Neither blue root layer may show through.
    EXPECT_EQ(pixelAt(merged, 10, 10), kRed);
    EXPECT_EQ(pixelAt(merged, 100, 10), kGreen);
}

TEST(WorkSpaceMerge, chosen_layers_inside_a_group_keep_the_one_nearest_the_root)
{
    WorkSpace ws;
    auto g = groupOf(5, "Group", {leftHalf(4, "Deep", kRed), solid(3, "Deep 2", kGreen)});
    opened(ws, documentOf({g, solid(1, "Root layer", kBlue)}));
    // The active list mixes depths. Layer 4 is listed first but lies inside the group, so the list
    // order alone does not decide which layer is kept.
    UserCommands::MergeLayer(&ws, activeOf({4, 1}), UserCommands::lmLayers);
    // Layer 1 lies at the root, 4 inside the group: 1 is kept, in its place behind the group;
    // the layers are composed flat in list order, 4 in front.
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{5, 1}));
    // Only the chosen child leaves the group; its sibling 3 stays, and so does the group itself.
    EXPECT_EQ(childIds(*ws.GetDocument()->Get<LayerGroup>(5)), std::vector<unsigned>{3});
    const Layer& merged = *ws.GetDocument()->GetLayer(1);
    EXPECT_EQ(merged.Name(), "Root layer");
    EXPECT_EQ(pixelAt(merged, 10, 10), kRed);
    // The right half shows the blue of layer 1. Green layer 3 was not chosen, so it has no part in
    // the result although it covers the whole document.
    EXPECT_EQ(pixelAt(merged, 100, 10), kBlue);
}

TEST(WorkSpaceMerge, each_merge_kind_has_its_history_text)
{
    struct Case {
        unsigned flag;
        const char* text;
    };
    // The single bits 1, 2, 4 and 8 each have a text of their own. The mixed values 3 (1 + 2) and
    // 5 (1 + 4) are also passed, and both end up as "Merge Layers".
    const Case cases[] = {{1, "Merge Group"}, {2, "Merge Layers"}, {3, "Merge Layers"},
                          {4, "Merge Visible"}, {5, "Merge Layers"}, {8, "Merge All"}};
    for (const Case& c : cases) {
        // A merge changes the document, so each flag gets a workspace and layers of its own.
        WorkSpace ws;
        opened(ws, documentOf({leftHalf(2, "Top", kRed), solid(1, "Bottom", kBlue)}));
        UserCommands::MergeLayer(&ws, activeOf({2, 1}), c.flag);
        EXPECT_EQ(historyTexts(ws).back(), c.text) << c.flag;
        // Whatever the kind of merge, the busy mode has to be back at none when the command
        // returns.
        EXPECT_EQ(ws.BusyMode(), bmNone);
    }
}

TEST(WorkSpaceMerge, merging_nothing_opens_and_commits_without_a_step)
{
    WorkSpace ws;
    opened(ws, documentOf({solid(2, "Top", kRed), solid(1, "Bottom", kBlue)}));
    // Created after the document is opened, so that it records only what the two merge calls send.
    Recorder rec(ws);
    const Doc before = ws.GetDocument();
    // Two ways of having nothing to merge: no active layer at all, and an active id (9) that the
    // document does not hold. The second shows that ids are looked up before anything is merged.
    UserCommands::MergeLayer(&ws, ActiveLayers(), UserCommands::lmAll);
    UserCommands::MergeLayer(&ws, activeOf({9}), UserCommands::lmAll);
    EXPECT_EQ(ws.GetDocument(), before);
    // The one entry is the opening of the document.
    EXPECT_EQ(historyTexts(ws).size(), 1u);
    // Each call still sends one notification with the history and emit bits, so a listener must
    // not take a history notification as proof that a step was added.
    EXPECT_EQ(rec.changes, (std::vector<unsigned>{wscHistory | wscEmit, wscHistory | wscEmit}));
    // Long operation and none alternate, one pair for each call: the busy mode is reset on the
    // path that finds no layers too.
    EXPECT_EQ(rec.busy, (std::vector<unsigned>{bmLongOperation, bmNone, bmLongOperation, bmNone}));
}

TEST(WorkSpaceMerge, a_merge_is_one_step_that_undo_takes_back)
{
    WorkSpace ws;
    opened(ws, documentOf({leftHalf(3, "Top", kRed), solid(2, "Middle", kBlue), solid(1, "Bottom", kGreen)}));
    const Doc before = ws.GetDocument();
    UserCommands::MergeLayer(&ws, activeOf({3}), UserCommands::lmAll);
    ASSERT_EQ(rootIds(ws).size(), 1u);
    ws.Undo();
    // Undo has to bring back the former document itself; the ids below then confirm the three
    // layers and their order.
    EXPECT_EQ(ws.GetDocument(), before);
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{3, 2, 1}));
    // The scene graph has to follow the undo as well, with three nodes for the three layers
    // instead of the single one of the merged document.
    EXPECT_EQ(ws.SceneGraph().Nodes().size(), 3u);
}

TEST(WorkSpaceMerge, merge_flags_tell_which_merges_the_active_layers_allow)
{
    // Called before the table below, because building the table already creates layers and
    // documents.
    JobsTest::application();
    struct Case {
        const char* what;
        Doc doc;
        ActiveLayers active;
        unsigned expected;
    };
    // The expected numbers add up the bits used for the merge kinds. A lone visible group gives 8
    // + 1, so merging all and merging the group are offered. With two root layers and one active,
    // 4 joins 8 only when one of them is hidden. Choosing both layers gives 2 alone.
    const Case cases[] = {
        {"the only raster layer", documentOf({solid(1, "A", kRed)}), activeOf({1}), 0},
        {"a visible group, alone", documentOf({groupOf(5, "G", {solid(1, "A", kRed)})}), activeOf({5}), 8 + 1},
        {"one of two visible layers", documentOf({solid(2, "A", kRed), solid(1, "B", kBlue)}), activeOf({2}), 8},
        {"one of a visible and a hidden layer", documentOf({solid(2, "A", kRed), solid(1, "B", kBlue, false)}),
         activeOf({2}), 8 + 4},
        {"two layers", documentOf({solid(2, "A", kRed), solid(1, "B", kBlue)}), activeOf({2, 1}), 2},
        {"a hidden layer", documentOf({solid(2, "A", kRed), solid(1, "B", kBlue, false)}), activeOf({1}), 8 + 4},
        {"nothing", documentOf({solid(2, "A", kRed), solid(1, "B", kBlue)}), ActiveLayers(), 0},
    };
    for (const Case& c : cases) {
        WorkSpace ws;
        open(ws, c.doc);
        EXPECT_EQ(UserCommands::MergeFlags(&ws, c.active), c.expected) << c.what;
    }
    // A null workspace is accepted and allows no merge.
    EXPECT_EQ(UserCommands::MergeFlags(nullptr, activeOf({1})), 0u);
}

// ---- rasterising ------------------------------------------------------------------------------

// A layer kind that makes its pixels itself (as text layers do).
class PaintedLayer : public Layer {
public:
    // Has to be spelled out, because declaring a copy constructor stops the compiler from
    // supplying a default one.
    PaintedLayer() = default;
    PaintedLayer(const PaintedLayer& o) : Layer(o), plane(o.plane) {}
    // Goes through the copy constructor, so a clone has the plane as well as the state of the
    // Layer base.
    Scriptable* Clone() const override { return new PaintedLayer(*this); }
    eLayerType LayerType() const override { return LT_Text; }
    // Marks the layer as one that can be turned into a raster layer.
    unsigned LayerCaps() const override { return LC_Rasterizable; }
    const DS::PixelPlane& RasterPlane() const override { return plane; }
    void DoOpacityBounds(const RectT<int>* changed) const override
    {
        // Takes the bounds from the alpha channel of the layer's own plane. The Layer:: prefix is
        // needed: this override hides the base overloads of the same name, so the one taking a
        // channel would not be found without it.
        Layer::DoOpacityBounds(plane.channelReadOnly(DS::Alpha), changed);
    }

    DS::PixelPlane plane;
};

shared_ptr<PaintedLayer> painted(unsigned id)
{
    shared_ptr<PaintedLayer> layer(new PaintedLayer);
    layer->SetId(id);
    layer->SetName("Caption");
    // A red box of 64 x 32. With the offset set next, it covers (64, 32) to (128, 64) in the
    // document.
    layer->plane = *solidPlane({64, 32}, RectT<int>(0, 0, 64, 32), kRed);
    layer->SetOffset({64, 32});
    // The 0.5 belongs to the combiner, not to the pixels. The rasterise test expects full kRed
    // afterwards, so it would fail if this factor were worked into the plane.
    layer->SetCombiner(combiner(LayerCombiner::Normal, 0.5f));
    layer->SetBlendChannels(rgba());
    return layer;
}

TEST(WorkSpaceRasterize, a_self_painting_layer_becomes_a_raster_layer_with_its_properties_and_pixels)
{
    WorkSpace ws;
    shared_ptr<PaintedLayer> caption = painted(2);
    // Visibility and locks are set here so that the test can see them carried over to the new
    // layer.
    caption->SetCommonVisible(false);
    caption->SetLayerLocks(LL_Color | LL_Mask);
    giveMask(*caption, {64, 32}, 128, {64, 32});
    opened(ws, documentOf({solid(3, "Top", kBlue), caption, solid(1, "Bottom", kGreen)}));
    const Layer* before = ws.GetDocument()->GetLayer(2).get();
    UserCommands::RasterizeLayer(&ws, activeOf({2}), QString());
    EXPECT_EQ(historyTexts(ws).back(), "Rasterize Layer");
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{3, 2, 1}));
    const shared_ptr<RasterLayer>& raster = ws.GetDocument()->Get<RasterLayer>(2);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->Name(), "Caption");
    EXPECT_FALSE(raster->IsCommonVisible());
    EXPECT_EQ(raster->Locks(), LL_Color | LL_Mask);
    // Compares pointers: the raster layer has to share the combiner object, not hold an equal
    // copy.
    EXPECT_EQ(raster->Combiner().get(), before->Combiner().get());
    EXPECT_EQ(raster->BlendChannels(), before->BlendChannels());
    ASSERT_TRUE(raster->Mask());
    // Bounds are relative to the mask or the plane. Adding the offset compares them in document
    // coordinates, here (0, 0)-(64, 32) moved by (64, 32), so the test does not fix how the new
    // layer splits position between offset and plane.
    EXPECT_EQ(raster->MaskOpacityBounds().translated(raster->MaskOffset()), RectT<int>(64, 32, 128, 64));
    EXPECT_EQ(raster->OpacityBounds().translated(raster->Offset()), RectT<int>(64, 32, 128, 64));
    EXPECT_EQ(pixelAt(*raster, 70, 40), kRed);
    EXPECT_EQ(pixelAt(*raster, 10, 10).a, 0);
}

TEST(WorkSpaceRasterize, a_given_text_names_the_step)
{
    WorkSpace ws;
    opened(ws, documentOf({painted(2)}));
    // A text that is not empty replaces the "Rasterize Layer" used for an empty one.
    UserCommands::RasterizeLayer(&ws, activeOf({2}), "Flatten caption");
    EXPECT_EQ(historyTexts(ws).back(), "Flatten caption");
}

TEST(WorkSpaceRasterize, nothing_happens_unless_one_layer_that_is_not_raster_is_given)
{
    JobsTest::application();
    struct Case {
        const char* what;
        ActiveLayers active;
    };
    // Four ways to miss the condition: too many layers, none, an unknown id, and a layer that is
    // raster already.
    const Case cases[] = {{"two layers", activeOf({2, 1})}, {"none", ActiveLayers()}, {"missing", activeOf({9})},
                          {"a raster layer", activeOf({1})}};
    for (const Case& c : cases) {
        WorkSpace ws;
        open(ws, documentOf({painted(2), solid(1, "Bottom", kGreen)}));
        const Doc before = ws.GetDocument();
        const Layer* bottom = before->GetLayer(1).get();
        UserCommands::RasterizeLayer(&ws, c.active, QString());
        EXPECT_EQ(ws.GetDocument(), before) << c.what;
        // The same layer object has to be there still; an equal clone would mean that the command
        // had touched the document.
        EXPECT_EQ(ws.GetDocument()->GetLayer(1).get(), bottom) << c.what;
        EXPECT_EQ(historyTexts(ws).size(), 1u) << c.what;
    }
}

TEST(WorkSpaceRasterize, a_group_becomes_an_empty_raster_layer_in_its_place)
{
    WorkSpace ws;
    // Child 4 is solid red, so any composing of the group's content would show up in the bounds
    // checked below.
    opened(ws, documentOf({solid(3, "Top", kBlue), groupOf(5, "Group", {solid(4, "In", kRed)}), solid(1, "Bottom", kGreen)}));
    UserCommands::RasterizeLayer(&ws, activeOf({5}), QString());
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{3, 5, 1}));
    const shared_ptr<RasterLayer>& raster = ws.GetDocument()->Get<RasterLayer>(5);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->Name(), "Group");
    // Nothing drawn (validation may give it a transparent plane of its own).
    EXPECT_TRUE(!raster->Plane() || raster->OpacityBounds().isEmpty());
    // The child goes with the group. Rasterising a group thus drops its content, whereas merging
    // the group composes it.
    EXPECT_FALSE(ws.GetDocument()->GetLayer(4));
}

} // namespace

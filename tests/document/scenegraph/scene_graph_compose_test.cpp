/*
 * Builds small documents, composes them synchronously and compares pixels of the composite's level
 * 0 with colours worked out separately by over() and rounded(). The layers passed to document()
 * and group() are listed top first, whereas the graph's node list runs bottom first. Later changes
 * reach an existing graph in two ways: by BuildTree with another document state, or by editing a
 * layer in place, calling InvalidateLayer with the channels and area touched, and then Validate.
 * Dissolve tests count pixels instead, since single pixels cannot be predicted there.
 */
#include "scenegraph_support.h"

#include "document/scenegraph/GroupLayerSG.h"

#include <gtest/gtest.h>

using namespace SGTest;
using Tavno::Document::Detail::cBaseNodeSG;
using Tavno::Document::Detail::cSceneGraph;

namespace {

constexpr SizeT<int> kSize{256, 192};
const RectT<int> kAll{0, 0, 256, 192};

// Builds the tree and composes synchronously (no viewport).
void compose(cSceneGraph& sg, const shared_ptr<DocumentData>& doc, unsigned activeLayer = 0)
{
    sg.BuildTree(doc, 0, active(activeLayer), Tavno::Document::Detail::SGBM_Rebuild);
    sg.Validate(false);
}

// Returns the pixels row by row without padding, so pixel (x, y) is at index y * width + x. The
// size has to be that of the document, as the rectangle read starts at (0, 0) and spans all of it.
std::vector<Rgba> allPixels(cSceneGraph& sg, SizeT<int> size)
{
    const DS::PixelPlane level0(sg.CompositePyramid().level(0));
    std::vector<std::uint8_t> buffer(std::size_t(size.width) * size.height * 4);
    DS::getData(level0, RectT<int>(0, 0, size.width, size.height), buffer.data(), unsigned(size.width * 4),
                DS::PixelFormat(rgba(), DS::CT_UInt8));
    std::vector<Rgba> v;
    for (std::size_t i = 0; i < buffer.size(); i += 4)
        v.push_back({buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]});
    return v;
}

} // namespace

TEST(SceneGraphCompose, masked_foreground_over_opaque_background)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    auto foreground = rasterLayer(2, solidPlane(kSize, kAll, red));
    giveMask(*foreground, kSize, 128);
    cSceneGraph sg;
    compose(sg, document(kSize, {foreground, background}));
    ASSERT_EQ(sg.State(), 4);
    // The mask scales the foreground's alpha: 255 x 128 / 255.
    const Rgba expected = rounded(over(px(blue), px({255, 0, 0, 128}), 1.0));
    // Tests the expected value itself against hand-worked numbers: alpha 128 gives red 128 and
    // leaves 255 - 128 = 127 of the blue.
    EXPECT_TRUE(near(expected, {128, 0, 127, 255}));
    // The first and last pixels are among the probes, so a tile left out at either corner would
    // show.
    for (PointT<int> at : {PointT<int>{0, 0}, PointT<int>{100, 100}, PointT<int>{255, 191}}) {
        const Rgba got = pixelOf(sg, at.x, at.y);
        EXPECT_TRUE(near(got, expected)) << got;
    }
}

TEST(SceneGraphCompose, opacity_and_visibility_decide_what_is_drawn)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    struct Case {
        float opacity;
        bool visible;
        Rgba expected;
    };
    // Opacity 0 and a hidden layer must both leave the background; at 0.5 red and blue each end
    // near 127.5, which is why the comparison allows for rounding.
    const Case cases[] = {{0.0f, true, blue}, {1.0f, false, blue}, {1.0f, true, red},
                          {0.5f, true, rounded(over(px(blue), px(red), 0.5))}};
    for (const Case& c : cases) {
        auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
        auto foreground = rasterLayer(2, solidPlane(kSize, kAll, red), LayerCombiner::Normal, c.opacity);
        foreground->SetCommonVisible(c.visible);
        cSceneGraph sg;
        compose(sg, document(kSize, {foreground, background}));
        EXPECT_TRUE(near(pixelOf(sg, 30, 40), c.expected)) << c.opacity << " " << c.visible;
    }
}

TEST(SceneGraphCompose, layers_at_offsets_and_partial_masks_draw_only_where_they_lie)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    // A 100 x 60 layer at (30, 50); its mask, at (80, 0), lets it through right of x = 80.
    auto patch = rasterLayer(2, solidPlane({100, 60}, RectT<int>(0, 0, 100, 60), green), LayerCombiner::Normal, 1.0f,
                             {30, 50});
    // The mask's offset counts from the document's origin, not from the layer's: 80 + 176 = 256,
    // so it reaches the right edge.
    giveMask(*patch, {176, 192}, 255, {80, 0});
    cSceneGraph sg;
    compose(sg, document(kSize, {patch, background}));
    struct Probe {
        int x, y;
        Rgba expected;
    };
    // The patch covers x = 30 to 129 and y = 50 to 109, and the mask cuts off x below 80. Thus 40
    // and 79 are inside the layer but stay blue, since outside its bounds a mask hides. (80, 60)
    // is on the first visible column, (129, 109) is the last visible pixel, and the other probes
    // lie just past an edge.
    const Probe probes[] = {{29, 60, blue},  {40, 60, blue},   {79, 60, blue}, {80, 60, green},
                            {129, 109, green}, {130, 60, blue}, {100, 49, blue}, {100, 110, blue}};
    for (const Probe& p : probes)
        EXPECT_EQ(pixelOf(sg, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(SceneGraphCompose, a_pass_through_group_without_mask_composes_like_its_children_placed_flat)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255};
    // Lambdas rather than shared layers, so that the grouped and the flat document each get layer
    // objects of their own.
    auto makeA = [] { return rasterLayer(3, solidPlane(kSize, RectT<int>(20, 20, 200, 120), {255, 0, 0, 140})); };
    auto makeB = [] {
        return rasterLayer(4, solidPlane(kSize, RectT<int>(60, 40, 250, 180), {0, 200, 50, 90}), LayerCombiner::Normal,
                           0.7f);
    };
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));

    auto passThrough = group(2, LayerCombiner::PassThrough, 1.0f, {makeA(), makeB()});
    cSceneGraph grouped;
    compose(grouped, document(kSize, {passThrough, background}));
    // No node for the group: its children stand in the top list, bottom first.
    ASSERT_EQ(grouped.Nodes().size(), 3u);
    // makeA() is listed first and so lies on top, which puts its id 3 last.
    EXPECT_EQ(grouped.Nodes()[0]->layerId, 1u);
    EXPECT_EQ(grouped.Nodes()[1]->layerId, 4u);
    EXPECT_EQ(grouped.Nodes()[2]->layerId, 3u);

    cSceneGraph flat;
    compose(flat, document(kSize, {makeA(), makeB(), background}));
    // Compared exactly, without a tolerance: the same layers blended in the same order must give
    // the same bytes.
    EXPECT_EQ(allPixels(grouped, kSize), allPixels(flat, kSize));
}

// A pass-through group without a mask has no node of its own: its children stand in the
// enclosing list, yet hiding the group hides them, at the top level, inside a group that
// blends and inside another pass-through group; showing it again in a later state shows them.
TEST(SceneGraphCompose, a_hidden_pass_through_group_hides_its_children)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    enum Wrap { TopLevel, InBlendingGroup, InPassThrough };
    for (Wrap wrap : {TopLevel, InBlendingGroup, InPassThrough}) {
        // The red area ends before (150, 150), so that probe stays blue in every state and only
        // (50, 50) tells whether the child is drawn.
        auto hidden = group(3, LayerCombiner::PassThrough, 1.0f,
                            {rasterLayer(4, solidPlane(kSize, RectT<int>(20, 20, 120, 100), red))});
        hidden->SetCommonVisible(false);
        shared_ptr<Layer> top = hidden;
        if (wrap == InBlendingGroup)
            top = group(2, LayerCombiner::Normal, 1.0f, {hidden});
        else if (wrap == InPassThrough)
            top = group(2, LayerCombiner::PassThrough, 1.0f, {hidden});
        const auto before = document(kSize, {top, rasterLayer(1, solidPlane(kSize, kAll, blue))});
        cSceneGraph sg;
        compose(sg, before);
        EXPECT_EQ(pixelOf(sg, 50, 50), blue) << "hidden, wrap " << wrap;
        EXPECT_EQ(pixelOf(sg, 150, 150), blue) << "hidden, wrap " << wrap;

        // The next state: the group (and the groups around it) written, the rest shared.
        shared_ptr<DocumentData> shown(new DocumentData(*before));
        // rwGetChild is given a layer id: the group itself, 3, at the top level, otherwise the
        // enclosing group, 2.
        shared_ptr<Layer>* slot = &shown->rwRootGroup()->rwGetChild(wrap == TopLevel ? 3 : 2);
        // The copied document still shares its layers with the earlier state. Each slot on the way
        // down must get its own copy before it is written, from the outside in; otherwise the
        // visibility change would show up in the earlier state as well.
        slot->ExclusiveData();
        if (wrap != TopLevel) {
            slot = &static_cast<LayerGroup&>(**slot).rwGetChild(3);
            slot->ExclusiveData();
        }
        (*slot)->SetCommonVisible(true);
        // The same graph is used again, so this also checks that nothing of the hidden state is
        // carried over.
        compose(sg, shown);
        EXPECT_EQ(pixelOf(sg, 50, 50), red) << "shown, wrap " << wrap;
        EXPECT_EQ(pixelOf(sg, 150, 150), blue) << "shown, wrap " << wrap;
        // Going back also proves that the earlier state was not written to: its group must still
        // be hidden.
        compose(sg, before);
        EXPECT_EQ(pixelOf(sg, 50, 50), blue) << "hidden again, wrap " << wrap;
    }
}

TEST(SceneGraphCompose, a_group_with_a_blend_mode_composes_its_children_first_and_combines_once)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    // Two opaque children overlap in (100..150); the group is laid at opacity 0.5.
    auto left = rasterLayer(3, solidPlane(kSize, RectT<int>(0, 0, 150, 192), red));
    auto right = rasterLayer(4, solidPlane(kSize, RectT<int>(100, 0, 256, 192), green));
    // The child listed first, green, is on top and covers red in the overlap. If the opacity were
    // applied to each child instead, red would keep about 64 there: 255 x 0.5 x 0.5.
    auto g = group(2, LayerCombiner::Normal, 0.5f, {right, left});
    cSceneGraph sg;
    compose(sg, document(kSize, {g, background}));
    // The children are not in the top list here; the blending group stands for them as a single
    // node.
    ASSERT_EQ(sg.Nodes().size(), 2u);
    EXPECT_EQ(sg.Nodes()[1]->kind, cBaseNodeSG::NK_Group);
    // In the overlap the group holds green alone, laid once at 0.5 (two layers at 0.5 each
    // would leave some red).
    EXPECT_TRUE(near(pixelOf(sg, 120, 10), rounded(over(px(blue), px(green), 0.5))));
    // Left of x = 100 the group holds only red, so red and blue each come out near 127.5.
    EXPECT_TRUE(near(pixelOf(sg, 50, 10), rounded(over(px(blue), px(red), 0.5))));
}

TEST(SceneGraphCompose, a_masked_pass_through_group_blends_its_children_through_the_mask)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    auto child = rasterLayer(3, solidPlane(kSize, kAll, red));
    auto g = group(2, LayerCombiner::PassThrough, 1.0f, {child});
    // The group's mask: 255 left of x = 128, 64 right of it.
    giveMask(*g, kSize, 64);
    const std::uint8_t full = 255;
    g->rwMask()->fillRect(RectT<int>(0, 0, 128, 192), &full);
    cSceneGraph sg;
    compose(sg, document(kSize, {g, background}));
    // With a mask, a pass-through group does get a node of its own, unlike the unmasked one, whose
    // children stand in the enclosing list.
    ASSERT_EQ(sg.Nodes().size(), 2u);
    // Mask value 255 lets the group's content through unchanged, so the result is exact. At 64
    // below, about 64 of red and 191 of blue remain.
    EXPECT_EQ(pixelOf(sg, 20, 20), red);
    // What the group holds (red over blue, opaque) is laid through the mask at 64/255.
    EXPECT_TRUE(near(pixelOf(sg, 200, 20), rounded(over(px(blue), px({255, 0, 0, 64}), 1.0))));
}

TEST(SceneGraphCompose, a_masked_pass_through_group_shows_changes_made_below_it)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    // A half-transparent child: what lies below shows through it.
    auto child = rasterLayer(3, solidPlane(kSize, kAll, {255, 0, 0, 128}));
    auto g = group(2, LayerCombiner::PassThrough, 1.0f, {child});
    // A fully open mask changes no pixel; it is there to give the group its own node.
    giveMask(*g, kSize, 255);
    cSceneGraph sg;
    compose(sg, document(kSize, {g, background}));
    // Pass-through content already includes what lies beneath, here about (128, 0, 127). It goes
    // stale when only the background changes.
    const Rgba before = pixelOf(sg, 40, 40);
    EXPECT_TRUE(near(before, rounded(over(px(blue), px({255, 0, 0, 128}), 1.0))));
    paint(*background->rwPlane(), RectT<int>(0, 0, 100, 100), green);
    // Only layer 1 is reported as changed. The group above it has to be composed again without
    // being named, and the probe then moves to about (128, 127, 0).
    sg.InvalidateLayer(1, rgba(), RectT<int>(0, 0, 100, 100));
    sg.Validate(false);
    EXPECT_TRUE(near(pixelOf(sg, 40, 40), rounded(over(px(green), px({255, 0, 0, 128}), 1.0)))) << pixelOf(sg, 40, 40);
}

TEST(SceneGraphCompose, dissolve_draws_each_pixel_fully_or_not_at_all)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    auto foreground = rasterLayer(2, solidPlane(kSize, kAll, red), LayerCombiner::Dissolve, 0.5f);
    cSceneGraph sg;
    compose(sg, document(kSize, {foreground, background}));
    int reds = 0, others = 0;
    // Exact comparison is intended: a blended colour counts in others, which must stay 0.
    for (const Rgba& p : allPixels(sg, kSize)) {
        if (p == red)
            ++reds;
        else if (!(p == blue))
            ++others;
    }
    EXPECT_EQ(others, 0);
    const double fraction = double(reds) / (kSize.width * kSize.height);
    // The pattern itself is not fixed by the test, only its density: of 256 x 192 = 49152 pixels,
    // between 19661 and 29491 may be red.
    EXPECT_GT(fraction, 0.4);
    EXPECT_LT(fraction, 0.6);
}

TEST(SceneGraphCompose, a_dissolved_layer_keeps_its_pattern_when_only_its_colour_changes)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    auto foreground = rasterLayer(2, solidPlane(kSize, kAll, red), LayerCombiner::Dissolve, 0.5f);
    cSceneGraph sg;
    compose(sg, document(kSize, {foreground, background}));
    int before = 0;
    for (const Rgba& p : allPixels(sg, kSize))
        before += p == red ? 1 : 0;
    // Recolour the layer without touching its alpha, several times: the coverage must not
    // erode with every recomposition.
    for (int round = 0; round < 3; ++round) {
        DS::PixelPlane& plane = *foreground->rwPlane();
        const std::uint8_t g = 255, zero = 0;
        plane.channelReadWrite(DS::Red)->fillRect(plane.rect(), round % 2 ? &g : &zero);
        plane.channelReadWrite(DS::Green)->fillRect(plane.rect(), round % 2 ? &zero : &g);
        // Only the colour channels are reported, so the graph is told that the alpha, and with it
        // the pattern, has not changed.
        sg.InvalidateLayer(2, rgb(), kAll);
        sg.Validate(false);
    }
    int after = 0;
    for (const Rgba& p : allPixels(sg, kSize))
        after += p == green ? 1 : 0;
    // Counts are compared, not positions, with a leeway of 5 percent of the first count.
    EXPECT_NEAR(double(after), double(before), 0.05 * before);
}

TEST(SceneGraphCompose, a_dissolved_layer_is_dissolved_again_when_only_its_mask_changes)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, kAll, blue));
    auto foreground = rasterLayer(2, solidPlane(kSize, kAll, red), LayerCombiner::Dissolve, 1.0f);
    giveMask(*foreground, kSize, 255);
    cSceneGraph sg;
    compose(sg, document(kSize, {foreground, background}));
    // Opacity 1 and mask 255 give full coverage, so at first Dissolve drops no pixel.
    EXPECT_EQ(pixelOf(sg, 10, 10), red);
    // Half the mask drops to 64: about a quarter of those pixels stay red, none mixed.
    const std::uint8_t quarter = 64;
    foreground->rwMask()->fillRect(RectT<int>(0, 0, 128, 192), &quarter);
    // Here the coverage changes but the layer's own pixels do not. Reporting the mask alone must
    // be enough to draw the pattern anew.
    sg.InvalidateLayer(2, DS::ChannelSet(1, DS::Mask), RectT<int>(0, 0, 128, 192));
    sg.Validate(false);
    int reds = 0, blues = 0, mixed = 0;
    const std::vector<Rgba> all = allPixels(sg, kSize);
    for (int y = 0; y < kSize.height; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Rgba& p = all[std::size_t(y * kSize.width + x)];
            reds += p == red ? 1 : 0;
            blues += p == blue ? 1 : 0;
        }
    }
    // Whatever is neither exactly red nor exactly blue was blended, which Dissolve must not do.
    mixed = 128 * kSize.height - reds - blues;
    EXPECT_EQ(mixed, 0);
    const double fraction = double(reds) / (128 * kSize.height);
    // The expected share is 64 / 255, about 0.25, with 0.1 allowed on either side.
    EXPECT_GT(fraction, 0.15);
    EXPECT_LT(fraction, 0.35);
    // The right half kept mask 255 and was not invalidated, so it must still be fully red.
    EXPECT_EQ(pixelOf(sg, 200, 10), red);
}

TEST(SceneGraphCompose, documents_without_pixel_layers_leave_the_compositor_empty)
{
    JobsTest::application();
    shared_ptr<Layer> vector(new Tavno::Document::VectorLayer);
    vector->SetId(1);
    auto emptyGroup = group(2, LayerCombiner::Normal, 1.0f, {});
    auto groupOfVectors = group(3, LayerCombiner::Normal, 1.0f, {});
    shared_ptr<Layer> inner(new Tavno::Document::VectorLayer);
    inner->SetId(4);
    groupOfVectors->AddChild(inner, 0, Tavno::Document::IM_Above);
    // A vector layer gets no node, and neither does a group that is empty or holds only vector
    // layers.
    for (const auto& doc : {document(kSize, {vector}), document(kSize, {emptyGroup}),
                            document(kSize, {groupOfVectors, vector})}) {
        cSceneGraph sg;
        int validated = 0;
        // Connected before BuildTree, so that a signal sent while building would be counted too.
        QObject::connect(&sg, &cSceneGraph::Validated, [&] { ++validated; });
        sg.BuildTree(doc, 0, active(0), Tavno::Document::Detail::SGBM_Rebuild);
        EXPECT_EQ(sg.State(), 1);
        EXPECT_TRUE(sg.Nodes().empty());
        sg.Validate(false);
        sg.Validate(true);
        // Validate has been asked for in both ways by now; settling first means a signal arriving
        // late would still be caught by the count below.
        settle(sg);
        EXPECT_EQ(validated, 0);
        EXPECT_EQ(sg.State(), 1);
    }
}

TEST(SceneGraphCompose, removing_the_last_layer_leaves_a_transparent_composite)
{
    JobsTest::application();
    auto layer = rasterLayer(1, solidPlane(kSize, kAll, {9, 9, 9, 255}));
    cSceneGraph sg;
    compose(sg, document(kSize, {layer}));
    EXPECT_EQ(pixelOf(sg, 3, 3), (Rgba{9, 9, 9, 255}));
    // No Validate follows: BuildTree alone must return the graph to state 1 and clear the
    // composite, or the old grey pixel would still be read.
    sg.BuildTree(document(kSize, {}), 0, active(0), Tavno::Document::Detail::SGBM_Rebuild);
    EXPECT_EQ(sg.State(), 1);
    EXPECT_EQ(pixelOf(sg, 3, 3).a, 0);
}

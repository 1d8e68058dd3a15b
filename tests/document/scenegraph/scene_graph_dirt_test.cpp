#include "scenegraph_support.h"

#include <gtest/gtest.h>

using namespace SGTest;
using Tavno::Document::Detail::SGBM_Rebuild;
using Tavno::Document::Detail::SGBM_RepointLayers;

namespace {

constexpr SizeT<int> kSize{512, 384};
const RectT<int> kAll{0, 0, 512, 384};
const RectT<int> kPatch{100, 100, 300, 260};

// A background and a foreground patch, composed once; what later validations compose is
// counted from there.
struct Fixture {
    Fixture()
    {
        JobsTest::application();
        background = rasterLayer(1, solidPlane(kSize, kAll, {0, 0, 255, 255}));
        foreground = rasterLayer(2, solidPlane(kSize, kPatch, {255, 0, 0, 255}));
        doc = document(kSize, {foreground, background});
        sg.BuildTree(doc, 0, active(2), SGBM_Rebuild);
        sg.Validate(false);
        sg.forget();
    }

    // A new state in which the foreground is a writable copy (the root and the layer
    // copied, everything else shared), as an edit makes it.
    shared_ptr<DocumentData> editForeground(const std::function<void(RasterLayer&)>& edit)
    {
        shared_ptr<DocumentData> next(new DocumentData(*doc));
        shared_ptr<Layer>& slot = next->rwRootGroup()->rwGetChild(2);
        slot.ExclusiveData();
        edit(static_cast<RasterLayer&>(*slot));
        return next;
    }

    long long recompose(const shared_ptr<DocumentData>& state, int mode)
    {
        sg.forget();
        sg.BuildTree(state, 0, active(2), mode);
        sg.Validate(false);
        return sg.composedArea();
    }

    shared_ptr<RasterLayer> background, foreground;
    shared_ptr<DocumentData> doc;
    ProbeSceneGraph sg;
};

} // namespace

TEST(SceneGraphDirt, a_state_sharing_the_layer_objects_composes_nothing)
{
    Fixture f;
    // Only the root is new; both layers are the same objects.
    shared_ptr<DocumentData> next(new DocumentData(*f.doc));
    next->rwRootGroup();
    EXPECT_EQ(f.recompose(next, SGBM_Rebuild), 0);
    EXPECT_EQ(f.sg.State(), 4);
    EXPECT_EQ(pixelOf(f.sg, 150, 150), (Rgba{255, 0, 0, 255}));
}

TEST(SceneGraphDirt, a_copied_layer_with_the_same_pixels_gives_no_pixel_dirt)
{
    Fixture f;
    auto next = f.editForeground([](RasterLayer& l) {
        // A plane object of its own whose channels hold the same tiles.
        l.rwPlane().exclusiveData();
    });
    ASSERT_NE(&next->GetLayer(2)->RasterPlane(), &f.doc->GetLayer(2)->RasterPlane());
    EXPECT_EQ(f.recompose(next, SGBM_Rebuild), 0);
}

TEST(SceneGraphDirt, undo_and_redo_recompose_only_the_tiles_that_differ)
{
    Fixture f;
    // Inside the patch (its bounds stay) and inside the tile (128, 64) - (192, 128).
    const RectT<int> stroke{140, 105, 150, 120};
    auto edited = f.editForeground([&](RasterLayer& l) {
        l.rwPlane().exclusiveData();
        paint(*l.rwPlane(), stroke, {0, 255, 0, 255});
    });
    const long long tile = 64 * 64;
    EXPECT_EQ(f.recompose(edited, SGBM_RepointLayers), tile);
    EXPECT_EQ(pixelOf(f.sg, 145, 110), (Rgba{0, 255, 0, 255}));
    // Undo: the nodes are pointed back at the first state.
    EXPECT_EQ(f.recompose(f.doc, SGBM_RepointLayers), tile);
    EXPECT_EQ(pixelOf(f.sg, 145, 110), (Rgba{255, 0, 0, 255}));
    // Redo.
    EXPECT_EQ(f.recompose(edited, SGBM_RepointLayers), tile);
    EXPECT_EQ(pixelOf(f.sg, 145, 110), (Rgba{0, 255, 0, 255}));
}

// A layer whose alpha is empty has no bounds, and its colours stay out of the node's copy. A
// state that makes it opaque again while sharing its colour tiles dirties only the alpha: the
// colours shown must be the layer's all the same, not what the copy held.
TEST(SceneGraphDirt, a_layer_made_opaque_again_shows_its_own_colours)
{
    const auto withAlpha = [](const shared_ptr<DocumentData>& state, std::uint8_t a) {
        shared_ptr<DocumentData> next(new DocumentData(*state));
        shared_ptr<Layer>& slot = next->rwRootGroup()->rwGetChild(2);
        slot.ExclusiveData();
        auto& layer = static_cast<RasterLayer&>(*slot);
        layer.rwPlane().exclusiveData();
        layer.rwPlane()->channelReadWrite(DS::Alpha)->fillRect(kPatch, &a);
        layer.SetDirtyOpacityBounds();
        return next;
    };
    JobsTest::application();
    const shared_ptr<RasterLayer> background = rasterLayer(1, solidPlane(kSize, kAll, {0, 0, 255, 255}));
    const shared_ptr<DocumentData> transparent =
        document(kSize, {rasterLayer(2, solidPlane(kSize, kPatch, {255, 0, 0, 0})), background});
    const shared_ptr<DocumentData> opaque = withAlpha(transparent, 255);
    struct Case {
        const char* what;
        shared_ptr<DocumentData> composedFirst, then;
    };
    const Case cases[] = {
        {"made opaque", transparent, opaque},
        {"made transparent, then undone", withAlpha(opaque, 0), opaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first composition sees the patch transparent.
        ProbeSceneGraph sg;
        sg.BuildTree(c.composedFirst, 0, active(2), SGBM_Rebuild);
        sg.Validate(false);
        ASSERT_EQ(pixelOf(sg, 150, 150), (Rgba{0, 0, 255, 255}));
        // As the work space moves to a state: the tree built anew over the old nodes.
        sg.BuildTree(c.then, 0, active(2), SGBM_Rebuild);
        sg.Validate(false);
        EXPECT_EQ(pixelOf(sg, 150, 150), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixelOf(sg, 20, 20), (Rgba{0, 0, 255, 255}));
    }
}

TEST(SceneGraphDirt, hiding_and_showing_a_layer_dirties_only_its_bounds)
{
    Fixture f;
    auto hidden = f.editForeground([](RasterLayer& l) { l.SetCommonVisible(false); });
    const RectT<int> t = tiles(kPatch);
    const long long area = (long long)t.width() * t.height();
    EXPECT_EQ(f.recompose(hidden, SGBM_Rebuild), area);
    EXPECT_EQ(pixelOf(f.sg, 150, 150), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(f.recompose(f.doc, SGBM_Rebuild), area);
    EXPECT_EQ(pixelOf(f.sg, 150, 150), (Rgba{255, 0, 0, 255}));
}

TEST(SceneGraphDirt, an_invalidated_area_is_composed_on_whole_tiles_and_nothing_else)
{
    Fixture f;
    DS::PixelPlane& plane = *f.foreground->rwPlane();
    paint(plane, RectT<int>(200, 200, 210, 205), {1, 2, 3, 255});
    f.sg.InvalidateLayer(2, rgba(), RectT<int>(200, 200, 210, 205));
    f.sg.InvalidateLayer(2, rgba(), RectT<int>(205, 201, 208, 204));
    f.sg.Validate(false);
    EXPECT_EQ(f.sg.composedArea(), 64 * 64);
    EXPECT_EQ(pixelOf(f.sg, 205, 202), (Rgba{1, 2, 3, 255}));
}

TEST(SceneGraphDirt, a_changed_blend_setting_redraws_the_layer_bounds)
{
    Fixture f;
    auto faded = f.editForeground([](RasterLayer& l) {
        l.SetCombiner(combiner(LayerCombiner::Normal, 0.5f));
    });
    const RectT<int> t = tiles(kPatch);
    EXPECT_EQ(f.recompose(faded, SGBM_RepointLayers), (long long)t.width() * t.height());
    EXPECT_TRUE(near(pixelOf(f.sg, 150, 150), rounded(over(px({0, 0, 255, 255}), px({255, 0, 0, 255}), 0.5))));
}

TEST(SceneGraphDirt, a_moved_layer_redraws_the_whole_document_once)
{
    Fixture f;
    // The same two layers in the other order.
    shared_ptr<DocumentData> swapped(new DocumentData(*f.doc));
    auto& root = *swapped->rwRootGroup();
    shared_ptr<Layer> top = root.UnlinkChild(2);
    root.AddChild(top, 1, Tavno::Document::IM_Below);
    EXPECT_EQ(f.recompose(swapped, SGBM_Rebuild), (long long)kSize.width * kSize.height);
    EXPECT_EQ(pixelOf(f.sg, 150, 150), (Rgba{0, 0, 255, 255}));
}

// A change and the hiding of the same layer composed in one validation (no picture shown in
// between, as when the view waits): nothing of the layer stays on the screen.
TEST(SceneGraphDirt, a_layer_changed_and_hidden_before_the_next_composition_leaves_nothing_behind)
{
    const auto derive = [](const shared_ptr<DocumentData>& state, const std::function<void(RasterLayer&)>& edit) {
        shared_ptr<DocumentData> next(new DocumentData(*state));
        shared_ptr<Layer>& slot = next->rwRootGroup()->rwGetChild(2);
        slot.ExclusiveData();
        edit(static_cast<RasterLayer&>(*slot));
        return next;
    };
    struct Case {
        const char* what;
        std::function<void(RasterLayer&)> change;
    };
    const Case cases[] = {
        {"cleared", [](RasterLayer& l) {
             l.rwPlane().exclusiveData();
             const std::uint8_t zero = 0;
             l.rwPlane()->channelReadWrite(DS::Alpha)->fillRect(kPatch, &zero);
             l.SetDirtyOpacityBounds();
         }},
        {"half cleared", [](RasterLayer& l) {
             l.rwPlane().exclusiveData();
             const std::uint8_t zero = 0;
             l.rwPlane()->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(100, 100, 300, 180), &zero);
             l.SetDirtyOpacityBounds();
         }},
        {"moved", [](RasterLayer& l) { l.SetOffset(Tavno::Detail::PointT<int>(150, 90)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const shared_ptr<DocumentData> changed = derive(f.doc, c.change);
        const shared_ptr<DocumentData> hidden = derive(changed, [](RasterLayer& l) { l.SetCommonVisible(false); });
        f.sg.BuildTree(changed, 0, active(2), SGBM_Rebuild);
        f.sg.BuildTree(hidden, 0, active(2), SGBM_Rebuild);
        f.sg.Validate(false);
        for (const PointT<int>& p : {PointT<int>(150, 150), PointT<int>(150, 240), PointT<int>(290, 250)})
            EXPECT_EQ(pixelOf(f.sg, p.x, p.y), (Rgba{0, 0, 255, 255})) << p.x << "," << p.y;
    }
}

// A masked group or adjustment draws nothing outside its mask's bounds, so the part of its
// dirt lying there is never composed. That part must not come back into every later
// composition: an unrelated change far away composes its own tile only, and the picture left
// is byte for byte the one a fresh composition of the same state gives.
TEST(SceneGraphDirt, dirt_outside_a_mask_is_not_composed_again_by_every_later_change)
{
    JobsTest::application();
    constexpr SizeT<int> size{256, 128};
    const RectT<int> all{0, 0, 256, 128};
    // Inside the first tile and off its grid.
    const RectT<int> strip{62, 34, 64, 60};
    const RectT<int> far{192, 64, 256, 128};
    const auto stripMask = [&](Layer& l) {
        giveMask(l, size, 0);
        const std::uint8_t full = 255;
        l.rwMask()->fillRect(strip, &full);
    };
    const auto screened = [&] {
        // Alpha 255 through a mask of 154 at opacity 0.3 (46.2, or 46.5 with the opacity in 8 bits),
        // on tiles that are not uniform.
        auto l = rasterLayer(2, solidPlane(size, all, {239, 233, 155, 255}), LayerCombiner::Screen, 0.3f);
        giveMask(*l, size, 154);
        fillNoise(*l->rwMask(), RectT<int>(0, 0, 256, 1), 7, 0, 255);
        return l;
    };
    struct Case {
        const char* what;
        std::function<shared_ptr<DocumentData>()> make;
    };
    const Case cases[] = {
        {"pass-through group of a transparent layer over a screened one",
         [&] {
             auto g = group(3, LayerCombiner::PassThrough, 1.0f, {rasterLayer(4, solidPlane(size, all, {0, 0, 0, 0}))});
             stripMask(*g);
             return document(size, {g, screened(), rasterLayer(1, solidPlane(size, all, {0, 0, 0, 0}))});
         }},
        {"pass-through group of a half-transparent layer over an opaque one",
         [&] {
             auto g = group(3, LayerCombiner::PassThrough, 1.0f, {rasterLayer(4, solidPlane(size, all, {255, 0, 0, 128}))});
             stripMask(*g);
             return document(size, {g, rasterLayer(1, solidPlane(size, all, {0, 0, 255, 255}))});
         }},
        {"multiply group over a screened layer",
         [&] {
             auto g = group(3, LayerCombiner::Multiply, 0.5f, {rasterLayer(4, solidPlane(size, all, {90, 20, 200, 255}))});
             stripMask(*g);
             return document(size, {g, screened(), rasterLayer(1, solidPlane(size, all, {0, 0, 0, 0}))});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const shared_ptr<DocumentData> doc = c.make();
        ProbeSceneGraph sg;
        sg.BuildTree(doc, 0, active(1), SGBM_Rebuild);
        sg.Validate(false);
        sg.forget();
        sg.InvalidateLayer(1, rgba(), far);
        sg.Validate(false);
        EXPECT_EQ(sg.composedArea(), 64 * 64);

        ProbeSceneGraph fresh;
        fresh.BuildTree(doc, 0, active(1), SGBM_Rebuild);
        fresh.Validate(false);
        const Bytes expected = levelBytes(fresh), shown = levelBytes(sg);
        EXPECT_TRUE(shown == expected) << firstDifference(expected, shown, size.width);
    }
}

// What a masked group's children changed outside the mask is drawn once the mask reaches it.
TEST(SceneGraphDirt, a_change_outside_a_mask_shows_when_the_mask_grows_over_it)
{
    JobsTest::application();
    constexpr SizeT<int> size{256, 128};
    const RectT<int> all{0, 0, 256, 128};
    const RectT<int> strip{62, 34, 64, 60};
    for (const LayerCombiner::eMode mode : {LayerCombiner::PassThrough, LayerCombiner::Multiply}) {
        SCOPED_TRACE(int(mode));
        auto child = rasterLayer(4, solidPlane(size, all, {255, 0, 0, 200}));
        auto g = group(3, mode, 1.0f, {child});
        giveMask(*g, size, 0);
        const std::uint8_t full = 255;
        g->rwMask()->fillRect(strip, &full);
        const shared_ptr<DocumentData> doc = document(size, {g, rasterLayer(1, solidPlane(size, all, {0, 90, 255, 255}))});
        ProbeSceneGraph sg;
        sg.BuildTree(doc, 0, active(4), SGBM_Rebuild);
        sg.Validate(false);
        paint(*child->rwPlane(), RectT<int>(0, 0, 200, 100), {0, 255, 0, 120});
        sg.InvalidateLayer(4, rgba(), RectT<int>(0, 0, 200, 100));
        sg.Validate(false);
        g->rwMask()->fillRect(RectT<int>(0, 0, 160, 128), &full);
        g->SetDirtyMaskOpacityBounds();
        sg.InvalidateLayer(3, DS::ChannelSet(1, DS::Mask), RectT<int>(0, 0, 160, 128));
        sg.Validate(false);

        ProbeSceneGraph fresh;
        fresh.BuildTree(doc, 0, active(4), SGBM_Rebuild);
        fresh.Validate(false);
        const Bytes expected = levelBytes(fresh), shown = levelBytes(sg);
        EXPECT_TRUE(shown == expected) << firstDifference(expected, shown, size.width);
        EXPECT_EQ(pixelOf(sg, 100, 50), pixelOf(fresh, 100, 50));
    }
}

// A group with a blend mode that is given a mask, or whose mask shrinks, shows nothing of its
// children where the mask no longer reaches: the picture is the one a fresh composition of
// the new state gives.
TEST(SceneGraphDirt, a_group_shows_nothing_outside_a_mask_it_is_given)
{
    JobsTest::application();
    constexpr SizeT<int> size{256, 128};
    const RectT<int> all{0, 0, 256, 128};
    const Rgba background{0, 90, 255, 255};
    struct Case {
        LayerCombiner::eMode mode;
        bool hadMask;
    };
    const Case cases[] = {
        {LayerCombiner::Multiply, false},
        {LayerCombiner::Multiply, true},
        {LayerCombiner::Normal, false},
        {LayerCombiner::Normal, true},
        {LayerCombiner::PassThrough, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + (c.hadMask ? " shrunk" : " given"));
        auto g = group(3, c.mode, 0.8f, {rasterLayer(4, solidPlane(size, all, {255, 0, 0, 200}))});
        if (c.hadMask)
            giveMask(*g, size, 255);
        const shared_ptr<DocumentData> doc = document(size, {g, rasterLayer(1, solidPlane(size, all, background))});
        ProbeSceneGraph sg;
        sg.BuildTree(doc, 0, active(4), SGBM_Rebuild);
        sg.Validate(false);
        // The next state: the group's mask opaque only over a strip off the tile grid.
        shared_ptr<DocumentData> next(new DocumentData(*doc));
        shared_ptr<Layer>& slot = next->rwRootGroup()->rwGetChild(3);
        slot.ExclusiveData();
        giveMask(*slot, size, 0);
        const std::uint8_t full = 255;
        slot->rwMask()->fillRect(RectT<int>(62, 34, 64, 60), &full);
        slot->SetDirtyMaskOpacityBounds();
        sg.BuildTree(next, 0, active(4), SGBM_Rebuild);
        sg.Validate(false);
        EXPECT_EQ(pixelOf(sg, 100, 50), background);
        ProbeSceneGraph fresh;
        fresh.BuildTree(next, 0, active(4), SGBM_Rebuild);
        fresh.Validate(false);
        const Bytes expected = levelBytes(fresh), shown = levelBytes(sg);
        EXPECT_TRUE(shown == expected) << firstDifference(expected, shown, size.width);
    }
}

#include "scenegraph_support.h"

#include "document/AdjustLayer.h"
#include "document/LayerCombinerFilter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SGTest;
using Tavno::Document::AdjustLayer;
using Tavno::Document::Adjustment;
using Tavno::Document::Adjustment_Invert;
using Tavno::Document::LayerCombinerFilter;
using Tavno::Document::Detail::cSceneGraph;

namespace {

constexpr SizeT<int> kSize{200, 130};

void compose(cSceneGraph& sg, const shared_ptr<DocumentData>& doc)
{
    sg.BuildTree(doc, 0, active(0), Tavno::Document::Detail::SGBM_Rebuild);
    sg.Validate(false);
}

// An opaque plane over area whose colours vary with the position.
DS::PixelPlane::ptr_t ramp(RectT<int> area)
{
    DS::PixelPlane::ptr_t p(new DS::PixelPlane(rgba(), DS::CT_UInt8, kSize));
    std::vector<std::uint8_t> px(std::size_t(kSize.width) * kSize.height * 4, 0);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            std::uint8_t* q = &px[(std::size_t(y) * kSize.width + x) * 4];
            q[0] = std::uint8_t(x);
            q[1] = std::uint8_t(y * 2);
            q[2] = std::uint8_t((x + y) & 255);
            q[3] = 255;
        }
    DS::setData(*p, p->rect(), px.data(), unsigned(kSize.width * 4), DS::PixelFormat(rgba(), DS::CT_UInt8));
    return p;
}

Rgba rampAt(int x, int y)
{
    return {x & 255, (y * 2) & 255, (x + y) & 255, 255};
}

shared_ptr<AdjustLayer> invertLayer(unsigned id)
{
    shared_ptr<AdjustLayer> l(new AdjustLayer);
    l->SetId(id);
    l->SetAdjustment(Tavno::Document::shared_ptr<Adjustment>(new Adjustment_Invert));
    l->SetCombiner(combiner(LayerCombiner::Normal, 1.0f));
    l->SetBlendChannels(rgba());
    return l;
}

} // namespace

// Normal at full opacity over an opaque layer gives 255 - v; where nothing lies beneath the
// adjustment draws nothing.
TEST(SceneGraphAdjust, an_invert_layer_inverts_what_lies_beneath_and_nothing_elsewhere)
{
    JobsTest::application();
    const RectT<int> painted(0, 0, 130, 130);
    auto below = rasterLayer(1, ramp(painted));
    cSceneGraph sg;
    compose(sg, document(kSize, {invertLayer(2), below}));
    ASSERT_EQ(sg.State(), 4);
    for (int y = 0; y < kSize.height; y += 7)
        for (int x = 0; x < kSize.width; x += 5) {
            const Rgba got = pixelOf(sg, x, y);
            if (x < painted.right && y < painted.bottom) {
                const Rgba v = rampAt(x, y);
                ASSERT_EQ(got, (Rgba{255 - v.r, 255 - v.g, 255 - v.b, 255})) << x << ", " << y;
            } else {
                ASSERT_EQ(got.a, 0) << x << ", " << y;
            }
        }
}

// A hidden invert layer or one without an adjustment leaves the composite as it is.
TEST(SceneGraphAdjust, hidden_or_empty_adjust_layers_change_nothing)
{
    JobsTest::application();
    auto hidden = invertLayer(2);
    hidden->SetCommonVisible(false);
    shared_ptr<AdjustLayer> empty(new AdjustLayer);
    empty->SetId(3);
    empty->SetCombiner(combiner(LayerCombiner::Normal, 1.0f));
    empty->SetBlendChannels(rgba());
    cSceneGraph sg;
    compose(sg, document(kSize, {empty, hidden, rasterLayer(1, ramp({0, 0, 200, 130}))}));
    for (PointT<int> at : {PointT<int>{3, 4}, PointT<int>{150, 77}})
        EXPECT_EQ(pixelOf(sg, at.x, at.y), rampAt(at.x, at.y));
}

// Blend If on the layer beneath's brightness: an opaque white layer with the underlying range
// {0, 0, 128, 128} shows only where the background's (R + G + B) / 3 is at most 128.
TEST(SceneGraphAdjust, blend_if_hides_a_layer_where_the_underlying_brightness_is_out_of_range)
{
    JobsTest::application();
    auto background = rasterLayer(1, ramp({0, 0, 200, 130}));
    auto white = rasterLayer(2, solidPlane(kSize, {0, 0, 200, 130}, {255, 255, 255, 255}));
    LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
    filter->rwUnderlyingLayer() = {0, 0, 128, 128};
    white->SetCombinerFilter(filter);
    cSceneGraph sg;
    compose(sg, document(kSize, {white, background}));
    int shown = 0, hidden = 0;
    for (int y = 0; y < kSize.height; y += 3)
        for (int x = 0; x < kSize.width; x += 3) {
            const Rgba v = rampAt(x, y);
            const bool keep = (v.r + v.g + v.b) / 3 <= 128;
            const Rgba want = keep ? Rgba{255, 255, 255, 255} : v;
            ASSERT_EQ(pixelOf(sg, x, y), want) << x << ", " << y;
            (keep ? shown : hidden)++;
        }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

// This layer's own range with a soft lower edge scales the layer's alpha before it is laid
// over the background: the oracle is the stated ramp and a Normal blend of the result.
TEST(SceneGraphAdjust, blend_if_on_the_layer_itself_scales_its_alpha)
{
    JobsTest::application();
    const Rgba black{0, 0, 0, 255};
    auto background = rasterLayer(1, solidPlane(kSize, {0, 0, 200, 130}, black));
    auto top = rasterLayer(2, ramp({0, 0, 200, 130}));
    LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
    filter->rwThisLayer() = {40, 120, 255, 255};
    top->SetCombinerFilter(filter);
    cSceneGraph sg;
    compose(sg, document(kSize, {top, background}));
    for (int y = 0; y < kSize.height; y += 5)
        for (int x = 0; x < kSize.width; x += 3) {
            const Rgba v = rampAt(x, y);
            const int b = (v.r + v.g + v.b) / 3;
            int alpha = 255;
            if (b < 40)
                alpha = 0;
            else if (b <= 120)
                alpha = ((b - 40) * 255 / 80 * 255 + 127) / 255;
            const Rgba want = rounded(over(px(black), px({v.r, v.g, v.b, alpha}), 1.0));
            const Rgba got = pixelOf(sg, x, y);
            ASSERT_TRUE(near(got, want)) << x << ", " << y << ": " << got << " vs " << want;
        }
}

// Edits beneath an adjustment, and a changed Blend If range, are recomposed from the cached
// tree: the pixels follow the new state, and undoing gives the first result back.
TEST(SceneGraphAdjust, edits_beneath_and_changed_ranges_are_recomposed)
{
    JobsTest::application();
    auto background = rasterLayer(1, solidPlane(kSize, {0, 0, 200, 130}, {0, 0, 255, 255}));
    auto patch = rasterLayer(2, solidPlane(kSize, {20, 20, 120, 100}, {255, 0, 0, 255}));
    LayerCombinerFilter::ptr_t keepAll(new LayerCombinerFilter);
    keepAll->rwThisLayer() = {0, 0, 255, 255};
    patch->SetCombinerFilter(keepAll);
    shared_ptr<DocumentData> doc = document(kSize, {invertLayer(3), patch, background});
    cSceneGraph sg;
    sg.BuildTree(doc, 0, active(2), Tavno::Document::Detail::SGBM_Rebuild);
    sg.Validate(false);
    EXPECT_EQ(pixelOf(sg, 50, 50), (Rgba{0, 255, 255, 255}));
    EXPECT_EQ(pixelOf(sg, 150, 50), (Rgba{255, 255, 0, 255}));

    // Paint green into the patch, and hide the patch wherever its brightness exceeds 100 (red
    // has 85, green 85: both kept; a white stroke, 255, is hidden).
    shared_ptr<DocumentData> next(new DocumentData(*doc));
    shared_ptr<Layer>& slot = next->rwRootGroup()->rwGetChild(2);
    slot.ExclusiveData();
    auto& edited = static_cast<RasterLayer&>(*slot);
    edited.rwPlane().exclusiveData();
    paint(*edited.rwPlane(), {30, 30, 40, 40}, {0, 255, 0, 255});
    paint(*edited.rwPlane(), {60, 60, 70, 70}, {255, 255, 255, 255});
    LayerCombinerFilter::ptr_t narrow(new LayerCombinerFilter);
    narrow->rwThisLayer() = {0, 0, 100, 100};
    edited.SetCombinerFilter(narrow);
    sg.BuildTree(next, 0, active(2), Tavno::Document::Detail::SGBM_RepointLayers);
    sg.Validate(false);
    EXPECT_EQ(pixelOf(sg, 35, 35), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(pixelOf(sg, 65, 65), (Rgba{255, 255, 0, 255})); // the blue background, inverted
    EXPECT_EQ(pixelOf(sg, 50, 50), (Rgba{0, 255, 255, 255}));

    sg.BuildTree(doc, 0, active(2), Tavno::Document::Detail::SGBM_RepointLayers);
    sg.Validate(false);
    EXPECT_EQ(pixelOf(sg, 35, 35), (Rgba{0, 255, 255, 255}));
    EXPECT_EQ(pixelOf(sg, 65, 65), (Rgba{0, 255, 255, 255}));
}

// A masked adjustment adjusts only under its mask's bounds: what lies beneath it elsewhere is
// not composed again by every later change, and the picture stays the one a fresh composition
// gives, to the byte.
TEST(SceneGraphAdjust, a_masked_adjustment_does_not_recompose_outside_its_mask_at_every_change)
{
    JobsTest::application();
    constexpr SizeT<int> size{256, 128};
    const RectT<int> all{0, 0, 256, 128};
    const RectT<int> far{192, 64, 256, 128};
    auto adjust = invertLayer(3);
    giveMask(*adjust, size, 0);
    const std::uint8_t full = 255;
    // Inside the first tile and off its grid.
    adjust->rwMask()->fillRect(RectT<int>(62, 34, 64, 60), &full);
    // 255 x 154 / 255 at opacity 0.3, over tiles that are not uniform.
    auto screened = rasterLayer(2, solidPlane(size, all, {239, 233, 155, 255}), LayerCombiner::Screen, 0.3f);
    giveMask(*screened, size, 154);
    fillNoise(*screened->rwMask(), RectT<int>(0, 0, 256, 1), 7, 0, 255);
    const auto doc = document(size, {adjust, screened, rasterLayer(1, solidPlane(size, all, {0, 0, 0, 0}))});
    ProbeSceneGraph sg;
    sg.BuildTree(doc, 0, active(1), Tavno::Document::Detail::SGBM_Rebuild);
    sg.Validate(false);
    for (int i = 0; i < 2; ++i) {
        sg.forget();
        sg.InvalidateLayer(1, rgba(), far);
        sg.Validate(false);
        EXPECT_EQ(sg.composedArea(), 64 * 64) << "change " << i;
    }
    ProbeSceneGraph fresh;
    fresh.BuildTree(doc, 0, active(1), Tavno::Document::Detail::SGBM_Rebuild);
    fresh.Validate(false);
    const Bytes expected = levelBytes(fresh), shown = levelBytes(sg);
    EXPECT_TRUE(shown == expected) << firstDifference(expected, shown, size.width);
}

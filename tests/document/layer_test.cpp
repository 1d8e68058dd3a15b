/*
 * Checks the state that a layer keeps about itself: flag bits, cached content and mask bounds,
 * effects, thumbnails and transforms. Setters such as SetOffset mark cached bounds as dirty, and
 * reading the bounds recomputes them and clears the mark, so several tests alternate writes, reads
 * and looks at State(). RasterLayer and VectorLayer serve as concrete layers, ProbeLayer gives
 * access to the bounds update, and TestEffect supplies an effect with little more than a priority
 * and a combiner.
 */
#include "TestHelpers.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/RasterLayer.h"
#include "document/VectorLayer.h"

#include <gtest/gtest.h>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;

namespace {

class TestEffect : public LayerEffect {
public:
    explicit TestEffect(ePriority p) : priority(p) {}
    // The combiner is not named here, so its default initializer runs and a clone gets a new
    // LayerCombiner of its own instead of sharing the source's. A member added to this class must
    // be copied here by hand if clones are to keep it.
    TestEffect(const TestEffect& o) : LayerEffect(o), priority(o.priority) {}
    Scriptable* Clone() const override { return new TestEffect(*this); }
    ePriority Priority() const override { return priority; }
    shared_ptr<LayerCombiner> ResultCombiner() const override { return combiner; }
    shared_ptr<LayerCombiner>& rwResultCombiner() override { return combiner; }
    int GetLayerEffectType() const override { return 0; }
    ePriority priority;
    shared_ptr<LayerCombiner> combiner{new LayerCombiner};
};

shared_ptr<LayerEffect> effect(LayerEffect::ePriority p)
{
    return shared_ptr<LayerEffect>(new TestEffect(p));
}

} // namespace

TEST(Layer, a_new_layer_is_visible_by_its_flag_but_not_without_blend_channels)
{
    RasterLayer layer;
    // Compares the whole word, so a new default flag changes this number. Clearing the visible
    // flag below takes exactly one off, 43 to 42, and leaves the other bits as they were.
    EXPECT_EQ(unsigned(layer.State()), 43u);
    EXPECT_TRUE(layer.IsCommonVisible());
    EXPECT_TRUE(layer.IsMaskLinked());
    EXPECT_FALSE(layer.IsVisible());
    layer.SetBlendChannels(DS::ChannelSet(1, DS::Alpha));
    EXPECT_TRUE(layer.IsVisible());
    layer.SetCommonVisible(false);
    EXPECT_FALSE(layer.IsVisible());
    EXPECT_EQ(unsigned(layer.State()), 42u);
}

TEST(Layer, state_bits_follow_their_setters)
{
    ProbeLayer layer;
    layer.SetState(LayerStates());
    layer.SetMaskLinked(true);
    layer.SetAllEffectsDisabled(true);
    EXPECT_EQ(unsigned(layer.State()), unsigned(LS_MaskLinked | LS_EffectsDisabled));
    layer.SetOffset(PointT<int>(3, 4));
    EXPECT_TRUE(layer.State() & LS_BoundsDirty);
    EXPECT_FALSE(layer.State() & LS_MaskBoundsDirty);
    layer.SetMaskOffset(PointT<int>(1, 1));
    EXPECT_TRUE(layer.State() & LS_MaskBoundsDirty);
    layer.SetMaskLinked(false);
    EXPECT_FALSE(layer.IsMaskLinked());
}

TEST(Layer, an_empty_mask_is_no_mask)
{
    RasterLayer layer;
    // A channel of width 0 is dropped instead of stored, but the call still marks the mask bounds
    // dirty, so the next read works them out as empty.
    layer.SetMask(channel8(0, 10));
    EXPECT_TRUE(layer.Mask().isNull());
    EXPECT_TRUE(layer.State() & LS_MaskBoundsDirty);
    EXPECT_EQ(layer.MaskOpacityBounds(), RectT<int>(0, 0, 0, 0));
}

TEST(Layer, mask_bounds_are_recomputed_after_a_write)
{
    RasterLayer layer;
    auto mask = channel8(100, 100);
    fill8(*mask, {10, 20, 11, 21}, 200);
    layer.SetMask(mask);
    EXPECT_EQ(layer.MaskOpacityBounds(), RectT<int>(10, 20, 11, 21));
    EXPECT_FALSE(layer.State() & (LS_MaskBoundsNone | LS_MaskBoundsDirty));
    // Asking for write access is what makes the cached bounds stale: no dirty mark is set by hand,
    // yet the read below covers both filled areas, x from 10 to 72 and y from 5 to 21.
    Layer::ChannelPtr& w = layer.rwMask();
    fill8(*w.exclusiveData(), {70, 5, 72, 6}, 1);
    EXPECT_EQ(layer.MaskOpacityBounds(), RectT<int>(10, 5, 72, 21));
}

TEST(Layer, raster_bounds_come_from_alpha_only)
{
    RasterLayer layer;
    auto rgb = DS::PixelPlane::ptr_t(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(50, 50)));
    fillPlane8(*rgb, DS::Red, {0, 0, 50, 50}, 255);
    layer.SetPlane(rgb);
    EXPECT_TRUE(layer.OpacityBounds().isEmpty());
    EXPECT_TRUE(layer.State() & LS_BoundsNone);

    auto rgba = planeRGBA(50, 50);
    fillPlane8(*rgba, DS::Alpha, {5, 6, 7, 9}, 1);
    layer.SetPlane(rgba);
    EXPECT_EQ(layer.OpacityBounds(), RectT<int>(5, 6, 7, 9));
}

TEST(Layer, incremental_bounds_updates)
{
    // A channel with opaque corners at (10, 20) and (49, 59): cached (10, 20, 50, 60).
    auto c = channel8(100, 100);
    fill8(*c, {10, 20, 11, 21}, 9);
    fill8(*c, {49, 59, 50, 60}, 9);
    ProbeLayer layer;
    // A null rectangle means a scan of the whole channel. The calls below pass the area that was
    // changed, and the result then depends on how that area lies to the cached bounds.
    layer.DoBoundsOver(c.get(), nullptr);
    ASSERT_EQ(layer.OpacityBounds(), RectT<int>(10, 20, 50, 60));

    // Strictly inside: the cache cannot change, only the mark goes.
    layer.SetDirtyOpacityBounds();
    const RectT<int> inside(20, 30, 30, 40);
    layer.DoBoundsOver(c.get(), &inside);
    EXPECT_FALSE(layer.State() & LS_BoundsDirty);
    EXPECT_EQ(layer.OpacityBounds(), RectT<int>(10, 20, 50, 60));

    // Overlapping the left edge after the left corner was cleared: rescanned over the union.
    fill8(*c, {10, 20, 11, 21}, 0);
    // The union of this and the cached rectangle is (5, 15, 50, 60). With the corner at (10, 20)
    // cleared, the one pixel left in it is (49, 59).
    const RectT<int> left(5, 15, 15, 25);
    layer.DoBoundsOver(c.get(), &left);
    EXPECT_EQ(layer.OpacityBounds(), RectT<int>(49, 59, 50, 60));

    // Disjoint and empty: unchanged, and the mark stays for a full scan later.
    layer.SetDirtyOpacityBounds();
    const RectT<int> far(80, 80, 90, 90);
    layer.DoBoundsOver(c.get(), &far);
    EXPECT_TRUE(layer.State() & LS_BoundsDirty);

    // Disjoint with content: joined.
    fill8(*c, {85, 2, 86, 3}, 1);
    // Pixel (85, 2) lies outside the cached (49, 59, 50, 60), so the join spans x from 49 to 86
    // and y from 2 to 60. It also clears the mark left by the step before.
    const RectT<int> corner(80, 0, 90, 10);
    layer.DoBoundsOver(c.get(), &corner);
    EXPECT_FALSE(layer.State() & (LS_BoundsDirty | LS_BoundsNone));
    EXPECT_EQ(layer.OpacityBounds(), RectT<int>(49, 2, 86, 60));

    // No channel: empty and "not computed"; a second time changes nothing.
    layer.DoBoundsOver(nullptr, nullptr);
    EXPECT_TRUE(layer.State() & LS_BoundsNone);
    // The rectangle serves as a witness: if the second call without a channel reset the bounds
    // again, it would be gone.
    layer.SetOpacityBounds(RectT<int>(1, 1, 2, 2), false);
    layer.DoBoundsOver(nullptr, nullptr);
    EXPECT_EQ(layer.OpacityBounds(), RectT<int>(1, 1, 2, 2));
}

TEST(Layer, add_effect_inserts_or_appends)
{
    struct Step {
        int index;
        int wantPosition;
    };
    // A negative index or one past the end appends, and the returned position tells where. With
    // one effect present index 1 appends at 1, with three index 2 inserts before the last, and
    // with four index 7 lands at 4.
    const Step steps[] = {{-1, 0}, {1, 1}, {0, 0}, {2, 2}, {7, 4}, {-5, 5}};
    ProbeLayer layer;
    std::vector<const Scriptable*> expected;
    for (const Step& s : steps) {
        shared_ptr<LayerEffect> e = effect(LayerEffect::PR_OnLayer);
        EXPECT_EQ(layer.AddEffect(e, s.index), s.wantPosition) << s.index;
        expected.insert(expected.begin() + s.wantPosition, e.get());
    }
    ASSERT_EQ(layer.Effects().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(layer.Effects()[i].get(), expected[i]);
    EXPECT_EQ(layer.IndexOfEffect(layer.Effects()[3]), 3);
    EXPECT_EQ(layer.IndexOfEffect(effect(LayerEffect::PR_OnLayer)), -1);
}

TEST(Layer, effects_are_counted_by_priority)
{
    ProbeLayer layer;
    layer.AddEffect(effect(LayerEffect::PR_Under), -1);
    layer.AddEffect(effect(LayerEffect::PR_Over), -1);
    layer.AddEffect(effect(LayerEffect::PR_Under), -1);
    EXPECT_EQ(layer.EffectsCount(LayerEffect::PR_Under), 2);
    EXPECT_EQ(layer.EffectsCount(LayerEffect::PR_OnLayer), 0);
    EXPECT_EQ(layer.EffectsCount(LayerEffect::PR_Over), 1);
    EXPECT_EQ(layer.EffectsCount(LayerEffect::PR_All), 3);
}

TEST(Layer, copies_share_mask_combiner_filter_and_effects)
{
    RasterLayer a;
    a.SetId(4);
    a.SetName(QStringLiteral("L"));
    a.SetMask(channel8(10, 10));
    a.SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    a.SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter));
    a.AddEffect(effect(LayerEffect::PR_Over), -1);
    a.SetBlendChannels(DS::ChannelSet(2, DS::Red, DS::Alpha));
    a.UpdateThumbnail(image(10, 10), false, QStringLiteral("t"));
    // Clone copies the layer but shares the objects behind its pointers, so the comparisons below
    // are by address. A change to such an object would show in both layers unless it is made
    // exclusive first.
    shared_ptr<RasterLayer> b(static_cast<RasterLayer*>(a.Clone()));
    EXPECT_EQ(b->Id(), 4u);
    EXPECT_EQ(b->Name(), QStringLiteral("L"));
    EXPECT_EQ(b->Mask().get(), a.Mask().get());
    EXPECT_EQ(b->Combiner().get(), a.Combiner().get());
    EXPECT_EQ(b->CombinerFilter().get(), a.CombinerFilter().get());
    EXPECT_EQ(b->Effects()[0].get(), a.Effects()[0].get());
    EXPECT_TRUE(b->BlendChannels() == a.BlendChannels());
    EXPECT_EQ(b->GetThumbnailTag(false), QStringLiteral("t"));
    EXPECT_EQ(a.Mask()->refCount(), 2);
}

TEST(Layer, thumbnails_are_fitted_to_256_and_rescaled_copies_are_kept)
{
    RasterLayer layer;
    // The longer side is brought down to 256 and the other follows: 1000 x 500 becomes 256 x 128,
    // and 300 x 600 below becomes 128 x 256. Smaller images keep their size, so 200 x 100 stays.
    layer.UpdateThumbnail(image(1000, 500), false, QStringLiteral("tag"));
    QImage master;
    ASSERT_TRUE(layer.GetThumbnail(master, false, -1));
    EXPECT_EQ(master.size(), QSize(256, 128));
    EXPECT_EQ(master.text(QStringLiteral("Thumbnail")), QStringLiteral("tag"));

    layer.UpdateThumbnail(image(200, 100), false, QStringLiteral("small"));
    ASSERT_TRUE(layer.GetThumbnail(master, false, -1));
    EXPECT_EQ(master.size(), QSize(200, 100));
    EXPECT_EQ(layer.GetThumbnails(false).size(), 1);

    QImage small;
    ASSERT_TRUE(layer.GetThumbnail(small, false, 64));
    EXPECT_EQ(small.size(), QSize(64, 32));
    EXPECT_EQ(small.text(QStringLiteral("Thumbnail")), QStringLiteral("small"));
    EXPECT_EQ(layer.GetThumbnails(false).size(), 2);
    QImage again;
    ASSERT_TRUE(layer.GetThumbnail(again, false, 64));
    EXPECT_EQ(layer.GetThumbnails(false).size(), 2);
    // cacheKey identifies the image data behind a QImage, so equal keys show that the stored copy
    // was handed out, not a second scaling that merely looks the same.
    EXPECT_EQ(again.cacheKey(), small.cacheKey());
    // The master's own size is served from the list, not rescaled.
    ASSERT_TRUE(layer.GetThumbnail(again, false, 200));
    EXPECT_EQ(layer.GetThumbnails(false).size(), 2);
    // Taller than wide: fitted by the height.
    layer.UpdateThumbnail(image(300, 600), false, QStringLiteral("tall"));
    ASSERT_TRUE(layer.GetThumbnail(master, false, -1));
    EXPECT_EQ(master.size(), QSize(128, 256));
}

TEST(Layer, missing_thumbnails_answer_false_and_a_null_image)
{
    RasterLayer layer;
    QImage out = image(4, 4);
    EXPECT_FALSE(layer.GetThumbnail(out, false, 64));
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(layer.GetThumbnailTag(false).isNull());
    // A mask thumbnail without a mask is not answered.
    layer.UpdateThumbnail(image(8, 8), true, QStringLiteral("m"));
    out = image(4, 4);
    EXPECT_FALSE(layer.GetThumbnail(out, true, -1));
    EXPECT_TRUE(out.isNull());
    layer.SetMask(channel8(8, 8));
    // The thumbnail stored earlier was only held back: once there is a mask, the same entry is
    // answered.
    EXPECT_TRUE(layer.GetThumbnail(out, true, -1));
    EXPECT_EQ(layer.GetThumbnailTag(true), QStringLiteral("m"));
}

TEST(Layer, transforms_of_the_content_follow_plane_and_mask)
{
    RasterLayer layer;
    EXPECT_TRUE(layer.GetXForm(true).IsEmpty());
    auto p = planeRGBA(40, 30);
    fillPlane8(*p, DS::Alpha, {1, 1, 2, 2}, 255);
    layer.SetPlane(p);
    layer.SetOffset(PointT<int>(5, 6));
    const sDocXForm x = layer.GetXForm(true);
    // contents spans the whole plane at the layer's offset, not just the opaque pixel: 5 + 40 = 45
    // and 6 + 30 = 36. Passing false leaves the offset out.
    EXPECT_EQ(x.contents, RectT<int>(5, 6, 45, 36));
    EXPECT_EQ(layer.GetXForm(false).contents, RectT<int>(0, 0, 40, 30));

    EXPECT_TRUE(layer.GetMaskXForm(true).IsEmpty());
    auto m = channel8(20, 10);
    layer.SetMask(m);
    EXPECT_TRUE(layer.GetMaskXForm(true).IsEmpty()); // an all-zero mask has no bounds
    fill8(*m, {0, 0, 1, 1}, 1);
    // The write above goes through a pointer held outside the layer, which cannot notice it, so
    // the mask bounds are marked dirty by hand.
    layer.SetDirtyMaskOpacityBounds();
    layer.SetMaskOffset(PointT<int>(-3, 2));
    EXPECT_EQ(layer.GetMaskXForm(true).contents, RectT<int>(-3, 2, 17, 12));
}

TEST(Layer, rasterize_hands_out_only_generated_planes)
{
    RasterLayer raster;
    raster.SetPlane(planeRGBA(10, 10));
    DS::PixelPlane out;
    PointT<int> at(-1, -1);
    raster.Rasterize(out, at);
    EXPECT_EQ(out.width(), 0);
    EXPECT_EQ(at, PointT<int>(-1, -1));

    VectorLayer vector;
    vector.SetOffset(PointT<int>(7, 8));
    vector.Rasterize(out, at);
    EXPECT_EQ(at, PointT<int>(7, 8));
    EXPECT_EQ(vector.RasterPlane().channelCount(), 0);
    EXPECT_TRUE(vector.OpacityBounds().isEmpty());
    EXPECT_FALSE(vector.State() & (LS_BoundsNone | LS_BoundsDirty));
}

TEST(Layer, base_translate_moves_only_the_offset)
{
    VectorLayer layer;
    layer.SetOffset(PointT<int>(1, 2));
    // Read for its side effect: SetOffset marked the bounds dirty, and unless a read clears that
    // first, the last check could not tell whether Translate set the mark.
    layer.OpacityBounds();
    layer.Translate(PointT<int>(-10, 5), SizeT<int>(100, 100), XS_None);
    EXPECT_EQ(layer.Offset(), PointT<int>(-9, 7));
    EXPECT_FALSE(layer.State() & LS_BoundsDirty);
}

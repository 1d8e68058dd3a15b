/*
 * Checks what InitValidation does to a layer when it is handed a document. The tests build a
 * document and a layer by hand, call InitValidation once or twice, and then read back the plane,
 * mask, offsets, blend channels and thumbnails. Helpers in the anonymous namespace supply the
 * document, an opaque layer and channel sets, so each test only sets up the mismatch it is about.
 * Plane replacement is detected by comparing addresses taken before and after the call, since
 * equal pixels alone would not show whether a plane was rebuilt.
 */
#include "TestHelpers.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;

namespace {

// Instances report the same signature, so two of them can be told apart only by address. The
// profile tests depend on that.
class TestProfile : public Tavno::CMM::cProfileBase {
public:
    std::uint32_t dataColorSpaceSignature() const override { return 0x52474220; } // 'RGB '
};

shared_ptr<DocumentData> document(int w, int h)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(SizeT<int>(w, h));
    return d;
}

// A raster layer with an opaque red plane of the given size at the offset.
shared_ptr<RasterLayer> opaqueLayer(int w, int h, PointT<int> offset)
{
    shared_ptr<RasterLayer> l(new RasterLayer);
    auto p = planeRGBA(w, h);
    // Only Red and Alpha are written here. Tests that look for 200 in Red or 255 in Alpha rely on
    // these two values.
    fillPlane8(*p, DS::Red, {0, 0, w, h}, 200);
    fillPlane8(*p, DS::Alpha, {0, 0, w, h}, 255);
    l->SetPlane(p);
    l->SetOffset(offset);
    return l;
}

// Builds a channel set from a list, so the expectation table can state sets inline; an empty list
// gives an empty set.
DS::ChannelSet set(std::initializer_list<int> ids)
{
    DS::ChannelSet s;
    for (int id : ids)
        s.add(id);
    return s;
}

} // namespace

TEST(Validation, a_small_plane_grows_to_the_document_keeping_its_content_in_place)
{
    shared_ptr<DocumentData> doc = document(100, 80);
    shared_ptr<RasterLayer> layer = opaqueLayer(50, 50, {10, 10});
    layer->InitValidation(doc.get());
    ASSERT_TRUE(layer->Plane());
    // The 50x50 plane at (10, 10) is expected to become a document-sized plane at (0, 0), so
    // former plane pixel (0, 0) is now found at (10, 10).
    EXPECT_EQ(layer->Plane()->size(), SizeT<int>(100, 80));
    EXPECT_EQ(layer->Offset(), PointT<int>(0, 0));
    const DS::DataChannel& red = *layer->Plane()->channelReadOnly(DS::Red);
    const DS::DataChannel& alpha = *layer->Plane()->channelReadOnly(DS::Alpha);
    EXPECT_EQ(at8(red, 10, 10), 200);
    // The last covered pixel is 10 + 50 - 1 = 59; 9 and 60 lie just outside and must read 0.
    EXPECT_EQ(at8(red, 59, 59), 200);
    EXPECT_EQ(at8(red, 9, 10), 0);
    EXPECT_EQ(at8(red, 60, 59), 0);
    EXPECT_EQ(at8(alpha, 10, 59), 255);
    EXPECT_EQ(at8(alpha, 10, 60), 0);
    // The rectangle is given by its edges, with right and bottom exclusive: 10 + 50 = 60.
    EXPECT_EQ(layer->OpacityBounds(), RectT<int>(10, 10, 60, 60));
    EXPECT_FALSE(layer->State() & (LS_BoundsNone | LS_BoundsDirty));
}

TEST(Validation, a_new_layer_becomes_visible)
{
    shared_ptr<DocumentData> doc = document(100, 80);
    shared_ptr<RasterLayer> layer = opaqueLayer(100, 80, {0, 0});
    EXPECT_FALSE(layer->IsVisible());
    layer->InitValidation(doc.get());
    EXPECT_TRUE(layer->IsVisible());
    EXPECT_TRUE(layer->BlendChannels().contains(DS::Alpha));
}

TEST(Validation, a_layer_already_in_line_is_left_as_it_is)
{
    shared_ptr<DocumentData> doc = document(100, 80);
    shared_ptr<RasterLayer> layer = opaqueLayer(100, 80, {0, 0});
    layer->SetBlendChannels(doc->GetChannelSet());
    // A raw pointer adds no reference, so remembering the address does not itself make the plane
    // shared.
    const DS::PixelPlane* plane = layer->Plane().get();
    layer->InitValidation(doc.get());
    EXPECT_EQ(layer->Plane().get(), plane);
}

TEST(Validation, a_shared_layer_is_untouched)
{
    shared_ptr<DocumentData> doc = document(100, 80);
    shared_ptr<RasterLayer> layer = opaqueLayer(50, 50, {10, 10});
    // The second reference is the whole point of the setup: the layer now also belongs to another
    // holder, and changing it would change what that holder sees. The plane, the offset and the
    // empty blend set must therefore all survive, although each would be altered for an unshared
    // layer.
    shared_ptr<Layer> otherState = layer;
    const DS::PixelPlane* plane = layer->Plane().get();
    layer->InitValidation(doc.get());
    EXPECT_EQ(layer->Plane().get(), plane);
    EXPECT_EQ(layer->Offset(), PointT<int>(10, 10));
    EXPECT_TRUE(layer->BlendChannels().isEmpty());
}

// Table of blend channel sets before and after validation. Mask survives only if the layer has a
// mask, and is never added. What remains stays if it holds Alpha and otherwise only colour
// channels of the document; an empty remainder becomes Alpha alone. Other sets become the
// document's full set, plus a surviving Mask. For example, Gray and Mask in an RGB document give
// Red, Green, Blue, Alpha and Mask with a mask, but no Mask without one.
TEST(Validation, blend_channel_repair)
{
    struct Case {
        const char* what;
        DS::ChannelSet document;
        DS::ChannelSet before;
        bool mask;
        DS::ChannelSet after;
    };
    const DS::ChannelSet rgba = set({DS::Red, DS::Green, DS::Blue, DS::Alpha});
    const DS::ChannelSet greyAlpha = set({DS::Gray, DS::Alpha});
    const Case cases[] = {
        {"empty gets Alpha", rgba, set({}), false, set({DS::Alpha})},
        {"Alpha alone stays", rgba, set({DS::Alpha}), false, set({DS::Alpha})},
        {"Alpha and Mask with a mask", rgba, set({DS::Alpha, DS::Mask}), true, set({DS::Alpha, DS::Mask})},
        {"Mask without a mask goes", rgba, set({DS::Alpha, DS::Mask}), false, set({DS::Alpha})},
        {"Mask alone without a mask", rgba, set({DS::Mask}), false, set({DS::Alpha})},
        {"some of the same space stays", rgba, set({DS::Red, DS::Alpha}), false, set({DS::Red, DS::Alpha})},
        {"same space without Alpha", rgba, set({DS::Red, DS::Green, DS::Blue}), false, rgba},
        {"another space", rgba, set({DS::Gray, DS::Alpha}), false, rgba},
        {"another space with a mask", rgba, set({DS::Gray, DS::Mask}), true,
         set({DS::Red, DS::Green, DS::Blue, DS::Alpha, DS::Mask})},
        {"another space, mask gone", rgba, set({DS::Gray, DS::Mask}), false, rgba},
        {"no space but a user channel", rgba, set({DS::UserType0}), false, rgba},
        {"no space but Selection", rgba, set({DS::Selection, DS::Alpha}), false, rgba},
        {"two spaces", rgba, set({DS::Red, DS::Cyan}), false, rgba},
        {"RGB layer in a grey document", greyAlpha, set({DS::Red, DS::Alpha}), false, greyAlpha},
        {"Mask is only kept, not added", rgba, set({DS::Gray}), true, rgba},
    };
    for (const Case& c : cases) {
        shared_ptr<DocumentData> doc = document(64, 64);
        doc->SetChannelSet(c.document);
        // A group has no plane to set up here, so the case exercises the channel repair on its
        // own.
        shared_ptr<Layer> layer(new LayerGroup);
        layer->SetBlendChannels(c.before);
        if (c.mask)
            layer->SetMask(channel8(64, 64));
        layer->InitValidation(doc.get());
        // The loop shares one expectation, so the case text is streamed to show which row failed.
        EXPECT_TRUE(layer->BlendChannels() == c.after) << c.what;
    }
}

TEST(Validation, the_mask_moves_onto_the_grid)
{
    shared_ptr<DocumentData> doc = document(100, 80);
    shared_ptr<RasterLayer> layer = opaqueLayer(100, 80, {0, 0});
    auto mask = channel8(20, 20);
    fill8(*mask, {0, 0, 20, 20}, 255);
    layer->SetMask(mask);
    layer->SetMaskOffset(PointT<int>(-10, 5));
    layer->InitValidation(doc.get());
    ASSERT_TRUE(layer->Mask());
    // The left edge -10 rounds down to -64 and the top edge 5 to 0, both multiples of 64.
    EXPECT_EQ(layer->MaskOffset(), PointT<int>(-64, 0));
    // The mask now reaches from -64 to the document's right edge at 100, which makes 164 columns,
    // and covers all 80 rows.
    EXPECT_EQ(layer->Mask()->size(), SizeT<int>(164, 80));
    // Bounds are relative to the mask's own origin: -10 + 64 = 54 and 5 - 0 = 5, each plus 20 for
    // the far edges.
    EXPECT_EQ(layer->MaskOpacityBounds(), RectT<int>(54, 5, 74, 25));
    EXPECT_EQ(at8(*layer->Mask(), 54, 5), 255);
    EXPECT_EQ(at8(*layer->Mask(), 53, 5), 0);
    EXPECT_EQ(at8(*layer->Mask(), 73, 24), 255);
}

TEST(Validation, element_type_and_profile_follow_the_document)
{
    shared_ptr<DocumentData> doc = document(64, 64);
    Tavno::CMM::ProfilePtr profile(new TestProfile);
    doc->SetProfile(profile);

    // A 16-bit plane with another profile object: rebuilt as 8-bit with the document's.
    shared_ptr<RasterLayer> layer(new RasterLayer);
    auto p = DS::PixelPlane::ptr_t(new DS::PixelPlane(doc->GetChannelSet(), DS::CT_UInt16, SizeT<int>(64, 64),
                                                      Tavno::CMM::ProfilePtr(new TestProfile)));
    // The fill value is passed by address, so its type has to match the 16-bit channel. Full scale
    // 65535 must come out as 255 after conversion.
    const std::uint16_t full = 65535;
    p->channelReadWrite(DS::Alpha)->fillRect(RectT<int>(0, 0, 64, 64), &full);
    p->channelReadWrite(DS::Green)->fillRect(RectT<int>(0, 0, 64, 64), &full);
    layer->SetPlane(p);
    layer->InitValidation(doc.get());
    ASSERT_TRUE(layer->Plane());
    // The local p still holds the old plane, so its address cannot be reused by the new one.
    EXPECT_NE(layer->Plane().get(), p.get());
    EXPECT_EQ(layer->Plane()->channelType(DS::NoChannel), DS::CT_UInt8);
    EXPECT_EQ(layer->Plane()->profile().get(), profile.get());
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Green), 5, 5), 255);
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Alpha), 63, 63), 255);
}

TEST(Validation, profiles_are_compared_by_identity)
{
    shared_ptr<DocumentData> doc = document(64, 64);
    Tavno::CMM::ProfilePtr profile(new TestProfile);
    doc->SetProfile(profile);
    // Same channels, type and placement; an equal but distinct profile object.
    shared_ptr<RasterLayer> layer = opaqueLayer(64, 64, {0, 0});
    layer->Plane()->setProfile(Tavno::CMM::ProfilePtr(new TestProfile));
    const DS::PixelPlane* before = layer->Plane().get();
    layer->InitValidation(doc.get());
    EXPECT_NE(layer->Plane().get(), before);
    EXPECT_EQ(layer->Plane()->profile().get(), profile.get());
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Red), 63, 63), 200);

    // The document's own object: nothing to do.
    before = layer->Plane().get();
    // A second run on an already validated layer must change nothing, so validation can be
    // repeated without rebuilding the plane.
    layer->InitValidation(doc.get());
    EXPECT_EQ(layer->Plane().get(), before);
}

TEST(Validation, a_plane_without_profile_gets_the_documents_without_touching_a_sharer)
{
    shared_ptr<DocumentData> doc = document(64, 64);
    Tavno::CMM::ProfilePtr profile(new TestProfile);
    doc->SetProfile(profile);
    shared_ptr<RasterLayer> layer = opaqueLayer(64, 64, {0, 0});
    shared_ptr<RasterLayer> sharer(new RasterLayer);
    sharer->SetPlane(layer->Plane()); // another layer holds the same plane
    const DS::PixelPlane* shared = layer->Plane().get();

    layer->InitValidation(doc.get());
    EXPECT_EQ(layer->Plane()->profile().get(), profile.get());
    EXPECT_NE(layer->Plane().get(), shared);
    // Setting the profile in place on the common plane would show up here, because the sharer
    // would then see it too.
    EXPECT_TRUE(sharer->Plane()->profile().isNull());
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Red), 3, 3), 200);
}

TEST(Validation, a_plane_without_alpha_keeps_its_content_as_opaque)
{
    shared_ptr<DocumentData> doc = document(100, 80);
    shared_ptr<RasterLayer> layer(new RasterLayer);
    auto rgb = DS::PixelPlane::ptr_t(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(50, 50)));
    fillPlane8(*rgb, DS::Blue, {0, 0, 50, 50}, 90);
    layer->SetPlane(rgb);
    layer->SetOffset(PointT<int>(10, 10));
    layer->InitValidation(doc.get());
    ASSERT_TRUE(layer->Plane());
    EXPECT_EQ(layer->Plane()->size(), SizeT<int>(100, 80));
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Blue), 10, 10), 90);
    // Only the area the old plane covered becomes opaque; pixels added by growing to the document
    // size stay transparent, as (9, 10) shows.
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Alpha), 10, 10), 255);
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Alpha), 9, 10), 0);
    EXPECT_EQ(layer->OpacityBounds(), RectT<int>(10, 10, 60, 60));
}

TEST(Validation, untagged_thumbnails_get_the_current_tag)
{
    shared_ptr<DocumentData> doc = document(64, 64);
    shared_ptr<RasterLayer> layer = opaqueLayer(64, 64, {0, 0});
    layer->SetMask(channel8(64, 64));
    layer->SetThumbnails({image(8, 8), image(4, 4)}, false);
    // The true flag addresses a separate thumbnail set, which already carries a tag and must keep
    // it.
    layer->UpdateThumbnail(image(8, 8), true, QStringLiteral("old"));
    layer->InitValidation(doc.get());
    // The tag is generated after validation because it takes the layer as input, and validation
    // may have changed that layer.
    const QString tag = genThumbnailTag(doc.get(), layer.get());
    for (const QImage& i : layer->GetThumbnails(false))
        EXPECT_EQ(i.text(QStringLiteral("Thumbnail")), tag);
    EXPECT_EQ(layer->GetThumbnailTag(true), QStringLiteral("old"));
}

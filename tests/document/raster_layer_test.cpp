/*
 * Checks how a raster layer holds, shares and changes its pixel plane. The tests give a layer a
 * plane, often clone the layer so that two owners share that plane, write through one of them and
 * read single pixels back from both. Writing detaches the writer from the shared pixels, and
 * applying a mask goes by the document offsets of plane and mask.
 */
#include "TestHelpers.h"
#include "document/RasterLayer.h"

#include <gtest/gtest.h>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;

TEST(RasterLayer, an_empty_plane_is_no_plane)
{
    RasterLayer layer;
    layer.SetPlane(planeRGBA(0, 10));
    EXPECT_TRUE(layer.Plane().isNull());
    EXPECT_EQ(layer.RasterPlane().channelCount(), 0);
    RasterLayer other;
    // Compared by address: layers without a plane hand out one common empty plane rather than one
    // each.
    EXPECT_EQ(&layer.RasterPlane(), &other.RasterPlane());
    EXPECT_EQ(layer.LayerType(), LT_Raster);
    EXPECT_EQ(layer.LayerCaps(), 0xBu);
}

TEST(RasterLayer, a_copy_shares_the_plane_until_one_side_writes)
{
    shared_ptr<RasterLayer> a(new RasterLayer);
    a->SetPlane(planeRGBA(64, 64));
    shared_ptr<RasterLayer> b(static_cast<RasterLayer*>(a->Clone()));
    ASSERT_EQ(a->Plane().get(), b->Plane().get());

    // The plane has two owners here, so asking for exclusive data gives b its own copy. The old
    // pointer stays with a, whose red remains 0.
    DS::PixelPlane* written = b->rwPlane().exclusiveData();
    EXPECT_NE(written, a->Plane().get());
    fillPlane8(*written, DS::Red, {0, 0, 64, 64}, 77);
    EXPECT_EQ(at8(*b->Plane()->channelReadOnly(DS::Red), 3, 3), 77);
    EXPECT_EQ(at8(*a->Plane()->channelReadOnly(DS::Red), 3, 3), 0);
    EXPECT_TRUE(b->State() & LS_BoundsDirty);
}

TEST(RasterLayer, apply_mask_multiplies_alpha_where_the_mask_lies_and_leaves_the_rest)
{
    shared_ptr<RasterLayer> layer(new RasterLayer);
    auto plane = planeRGBA(100, 100);
    fillPlane8(*plane, DS::Alpha, {0, 0, 100, 100}, 255);
    layer->SetPlane(plane);
    layer->SetOffset(PointT<int>(10, 10));
    auto mask = channel8(64, 64);
    fill8(*mask, {0, 0, 64, 64}, 128);
    fill8(*mask, {0, 0, 10, 10}, 0);
    layer->SetMask(mask);
    // In document coordinates the mask covers x 42..106 and y 10..74, which is x 32..96 and y
    // 0..64 of the plane.
    layer->SetMaskOffset(PointT<int>(42, 10));
    shared_ptr<RasterLayer> other(static_cast<RasterLayer*>(layer->Clone()));
    layer->OpacityBounds();

    layer->ApplyMask();
    const DS::DataChannel& alpha = *layer->Plane()->channelReadOnly(DS::Alpha);
    // Plane pixel (x, y) lies at document (x + 10, y + 10); mask element (u, v) at (u + 42, v + 10).
    EXPECT_EQ(at8(alpha, 40, 15), 128); // mask (8, 15): 255 * 128 / 255
    EXPECT_EQ(at8(alpha, 32, 0), 0);    // mask (0, 0): cleared
    EXPECT_EQ(at8(alpha, 10, 5), 255);  // left of the mask
    EXPECT_EQ(at8(alpha, 40, 70), 255); // below the mask
    EXPECT_TRUE(layer->State() & LS_BoundsDirty);
    EXPECT_TRUE(layer->Mask());
    // The state that shared the plane keeps its pixels.
    EXPECT_EQ(at8(*other->Plane()->channelReadOnly(DS::Alpha), 40, 15), 255);
}

TEST(RasterLayer, apply_mask_needs_alpha_and_a_mask)
{
    RasterLayer noMask;
    auto plane = planeRGBA(10, 10);
    fillPlane8(*plane, DS::Alpha, {0, 0, 10, 10}, 200);
    noMask.SetPlane(plane);
    noMask.ApplyMask();
    // The same pointer shows that the layer did not even detach from the plane shared with this
    // test.
    EXPECT_EQ(noMask.Plane().get(), plane.get());
    EXPECT_EQ(at8(*plane->channelReadOnly(DS::Alpha), 1, 1), 200);

    RasterLayer noAlpha;
    auto rgb = DS::PixelPlane::ptr_t(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(10, 10)));
    noAlpha.SetPlane(rgb);
    noAlpha.SetMask(channel8(10, 10));
    noAlpha.ApplyMask();
    EXPECT_FALSE(noAlpha.Plane()->hasChannel(DS::Alpha));
}

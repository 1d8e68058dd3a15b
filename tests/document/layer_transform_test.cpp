/*
 * Checks the moving and resampling of pixel data: layers, masks and selections are translated, and
 * raster layers are transformed from a source layer into a destination. The strategy flags decide
 * how, from a bare offset change when translating under XS_Fast to a plane laid out anew around
 * document and content. patterned() gives each pixel a red value computed from its position, and
 * redAt() reads it back in document coordinates, so a test can tell where a pixel ended up
 * whatever plane size and offset the layer chose.
 */
#include "TestHelpers.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"

#include "core/pixel/DataExchange.h"
#include "core/progress/ProgressData.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;

namespace {

// A fully opaque 100 x 80 layer at (0, 0) whose red value encodes the position.
shared_ptr<RasterLayer> patterned()
{
    shared_ptr<RasterLayer> layer(new RasterLayer);
    auto plane = planeRGBA(100, 80);
    fillPlane8(*plane, DS::Alpha, {0, 0, 100, 80}, 255);
    std::vector<std::uint8_t> red(100 * 80);
    // One step in x changes red by 3 and one in y by 7, modulo 256, so a slip by a pixel shows up
    // in a comparison; (10, 0) gives 30.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            red[size_t(y * 100 + x)] = std::uint8_t((x * 3 + y * 7) & 255);
    DS::setData(*plane->channelReadWrite(DS::Red), plane->rect(), red.data(), 100);
    layer->SetPlane(plane);
    return layer;
}

std::uint8_t redAt(const RasterLayer& l, int docX, int docY)
{
    // Subtracting the layer's offset turns document coordinates into plane coordinates. Nothing is
    // checked here, so the point must lie inside the plane.
    return at8(*l.Plane()->channelReadOnly(DS::Red), docX - l.Offset().x, docY - l.Offset().y);
}

const SizeT<int> kDoc(100, 80);

} // namespace

TEST(LayerTranslate, a_move_re_places_the_plane_on_the_document_grid)
{
    auto layer = patterned();
    layer->Translate({-10, 5}, kDoc, XS_None);
    // The content moves to (-10, 5, 90, 85). Joined with the 100 x 80 document that spans x from
    // -10 to 100 and y from 0 to 85, and the left edge goes out to -64, which makes the plane 164
    // x 85. The bounds are in plane coordinates, so x starts at -10 + 64 = 54.
    EXPECT_EQ(layer->Plane()->size(), SizeT<int>(164, 85));
    EXPECT_EQ(layer->Offset(), PointT<int>(-64, 0));
    EXPECT_EQ(layer->OpacityBounds(), RectT<int>(54, 5, 154, 85));
    for (int y = 0; y < 80; y += 13)
        for (int x = 0; x < 100; x += 11)
            ASSERT_EQ(redAt(*layer, x - 10, y + 5), std::uint8_t((x * 3 + y * 7) & 255)) << x << ", " << y;
    EXPECT_EQ(at8(*layer->Plane()->channelReadOnly(DS::Alpha), 53, 10), 0);

    // Moving by nothing keeps the very plane.
    const DS::PixelPlane* before = layer->Plane().get();
    layer->Translate({0, 0}, kDoc, XS_None);
    EXPECT_EQ(layer->Plane().get(), before);
}

TEST(LayerTranslate, clipping_cuts_to_the_document_and_fast_moves_only_the_offset)
{
    auto clipped = patterned();
    clipped->Translate({-10, 5}, kDoc, XS_ClipToDocument);
    EXPECT_EQ(clipped->Plane()->size(), SizeT<int>(100, 80));
    EXPECT_EQ(clipped->Offset(), PointT<int>(0, 0));
    // The moved content (-10, 5, 90, 85) cut to the document leaves (0, 5, 90, 80). Document point
    // (0, 5) then shows source pixel (10, 0), and (89, 79) shows (99, 74).
    EXPECT_EQ(clipped->OpacityBounds(), RectT<int>(0, 5, 90, 80));
    EXPECT_EQ(redAt(*clipped, 0, 5), std::uint8_t((10 * 3) & 255));
    EXPECT_EQ(redAt(*clipped, 89, 79), std::uint8_t((99 * 3 + 74 * 7) & 255));

    auto quick = patterned();
    const DS::PixelPlane* plane = quick->Plane().get();
    quick->Translate({-10, 5}, kDoc, XS_Fast);
    EXPECT_EQ(quick->Offset(), PointT<int>(-10, 5));
    EXPECT_EQ(quick->Plane().get(), plane);
}

TEST(LayerTranslate, masks_and_selections_follow_the_same_placement)
{
    RasterLayer bare;
    bare.TranslateMask({5, 5}, kDoc, XS_None);
    EXPECT_FALSE(bare.Mask());

    auto layer = patterned();
    auto mask = channel8(100, 80);
    fill8(*mask, {20, 10, 30, 20}, 200);
    layer->SetMask(mask);
    layer->TranslateMask({-30, 5}, kDoc, XS_None);
    // The placement follows the filled area, not the whole mask: (20, 10, 30, 20) moves to (-10,
    // 15, 0, 25), which again needs a plane from -64 on and reads as x 54 to 64 there.
    EXPECT_EQ(layer->MaskOffset(), PointT<int>(-64, 0));
    EXPECT_EQ(layer->MaskOpacityBounds(), RectT<int>(54, 15, 64, 25));
    EXPECT_EQ(at8(*layer->Mask(), 54 + 5, 15 + 5), 200);

    Selection selection;
    auto raster = channel8(100, 80);
    fill8(*raster, {0, 0, 10, 10}, 255);
    selection.SetRaster(raster);
    selection.Translate({70, 75}, kDoc, XS_None);
    EXPECT_EQ(selection.Offset(), PointT<int>(0, 0));
    // The marked square lands at (70, 75, 80, 85) and sticks out five rows below the document, so
    // the raster grows to 85 rows. The empty rest of the channel, moved out to x 170, adds no
    // width.
    EXPECT_EQ(selection.Raster()->size(), SizeT<int>(100, 85));
    EXPECT_EQ(selection.OpacityBounds(), RectT<int>(70, 75, 80, 85));
    EXPECT_EQ(at8(*selection.Raster(), 79, 84), 255);
}

// A single bright pixel shifted a quarter pixel: nearest keeps 0 and 255 only, bilinear gives
// 255 x 0.75 and 255 x 0.25, bicubic (Keys, a = -0.75) 255 x 0.878906 and 255 x 0.261719.
TEST(LayerTransform, the_strategy_picks_the_resampler)
{
    auto source = patterned();
    DS::PixelPlane* p = source->rwPlane().exclusiveData();
    fillPlane8(*p, DS::Red, p->rect(), 0);
    fillPlane8(*p, DS::Red, {50, 40, 51, 41}, 255);
    source->SetPlane(source->Plane());

    sDocXForm shift;
    shift.Set(PointT<int>(0, 0), SizeT<int>(100, 80));
    shift.translation.x += 0.25;
    shift.UpdateMatrices();

    const struct {
        unsigned strategy;
        // Values that must occur in the row: 255 x 0.75 = 191.25 and 255 x 0.25 = 63.75 round to
        // 191 and 64, and the bicubic weights give 224 and 67.
        std::set<int> must;
    } cases[] = {
        {XS_Fast, {255}},
        {XS_Fast | XS_Bilinear, {191, 64}},
        {XS_None, {224, 67}},
        {XS_ClipToDocument, {224, 67}},
    };
    for (const auto& c : cases) {
        RasterLayer dest;
        dest.Transform(source.get(), shift, kDoc, XFormStrategies(QFlag(int(c.strategy))), nullptr);
        ASSERT_TRUE(dest.Plane()) << c.strategy;
        std::set<int> seen;
        // Scans a stretch around x = 50 and collects the values as a set, so the check does not
        // depend on which neighbour gets the larger share.
        for (int x = 45; x < 56; ++x)
            seen.insert(redAt(dest, x, 40));
        for (int v : c.must)
            EXPECT_TRUE(seen.count(v)) << "strategy " << c.strategy << " lacks " << v;
        if (c.strategy == XS_Fast)
            EXPECT_EQ(seen, (std::set<int>{0, 255}));
    }
}

TEST(LayerTransform, empty_transforms_and_cancelled_runs_leave_the_layer)
{
    auto source = patterned();
    auto dest = patterned();
    dest->SetOffset({3, 4});
    const DS::PixelPlane* plane = dest->Plane().get();
    dest->Transform(source.get(), sDocXForm(), kDoc, XS_None, nullptr);
    EXPECT_EQ(dest->Plane().get(), plane);
    EXPECT_EQ(dest->Offset(), PointT<int>(3, 4));

    // A transform tool starts from the source's own placement and moves its pivot.
    sDocXForm move = source->GetXForm(true);
    move.translation.x += 20;
    move.UpdateMatrices();
    Tavno::DataStorage::ProgressData progress;
    progress.cancel();
    dest->Transform(source.get(), move, kDoc, XS_None, &progress);
    EXPECT_EQ(dest->Plane().get(), plane);
    EXPECT_EQ(dest->Offset(), PointT<int>(3, 4));

    // Not cancelled, a whole-pixel move lands every pixel 20 to the right.
    RasterLayer moved;
    // No clipping takes place here: the checks reach document x 118, past the document's width of
    // 100.
    moved.Transform(source.get(), move, kDoc, XS_Fast, nullptr);
    ASSERT_TRUE(moved.Plane());
    for (int y = 0; y < 80; y += 9)
        for (int x = 0; x < 100; x += 7)
            ASSERT_EQ(redAt(moved, x + 20, y), std::uint8_t((x * 3 + y * 7) & 255)) << x << ", " << y;
}

// A layer that already holds a plane of the result's size is written in place, but only when
// that plane has the source's channels and depth: the resampler writes elements of the source's
// type (16-bit ones into an 8-bit plane's tiles ran past them).
TEST(LayerTransform, a_plane_of_another_depth_or_channels_is_replaced_not_written_in_place)
{
    struct Case {
        int sourceType;
        int oldType;
        bool oldAlpha;
    };
    // Covers an old plane that is narrower than the source, one that is wider and one of equal
    // depth that lacks alpha, the cases where a matching size alone must not lead to reuse.
    const Case cases[] = {{DS::CT_UInt16, DS::CT_UInt8, true},
                          {DS::CT_UInt8, DS::CT_UInt16, true},
                          {DS::CT_Float, DS::CT_UInt8, true},
                          {DS::CT_UInt8, DS::CT_UInt8, false}};
    for (const Case& c : cases) {
        const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
        shared_ptr<RasterLayer> source(new RasterLayer);
        DS::PixelPlane::ptr_t plane(new DS::PixelPlane(rgba, c.sourceType, kDoc));
        for (int id : rgba) {
            const std::uint8_t v = id == DS::Alpha ? 255 : 90;
            // The fill value is written at 8 bits and converted by copy, so one pair of numbers
            // serves for all three source depths.
            DS::DataChannel eight(kDoc, DS::CT_UInt8);
            eight.fillRect(eight.rect(), &v);
            plane->channelReadWrite(id)->copy(eight, eight.rect(), PointT<int>(0, 0));
        }
        source->SetPlane(plane);
        sDocXForm move = source->GetXForm(true);
        move.translation.x += 20;
        move.UpdateMatrices();

        RasterLayer fresh;
        // A layer without a plane has nothing to reuse, so its result supplies both the size for
        // the old plane below and the expected pixels.
        fresh.Transform(source.get(), move, kDoc, XS_Fast, nullptr);
        ASSERT_TRUE(fresh.Plane());
        const SizeT<int> size = fresh.Plane()->size();

        RasterLayer reused;
        DS::PixelPlane::ptr_t old(new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, c.oldAlpha), c.oldType, size));
        reused.SetPlane(old);
        // Held by the layer alone, as after an earlier transform: the case where it is reused.
        old.reset();
        ASSERT_EQ(reused.Plane()->refCount(), 1);
        reused.Transform(source.get(), move, kDoc, XS_Fast, nullptr);
        const DS::PixelPlane& got = *reused.Plane();
        EXPECT_EQ(got.channelType(DS::NoChannel), c.sourceType) << c.sourceType << " over " << c.oldType;
        EXPECT_EQ(got.channelSet(DS::CF_Color | DS::CF_AlphaMask), rgba) << c.sourceType << " over " << c.oldType;
        ASSERT_EQ(got.size(), size);
        ASSERT_EQ(reused.Offset(), fresh.Offset());
        // Both results are converted to 8 bits, since at8 reads 8-bit values and the source may be
        // 16-bit or float.
        DS::PixelPlane a(rgba, DS::CT_UInt8, size), b(rgba, DS::CT_UInt8, size);
        DS::copy(a, got, got.rect(), PointT<int>(0, 0));
        DS::copy(b, *fresh.Plane(), fresh.Plane()->rect(), PointT<int>(0, 0));
        for (int id : rgba)
            for (int y = 0; y < size.height; y += 7)
                for (int x = 0; x < size.width; x += 3)
                    ASSERT_EQ(at8(*a.channelReadOnly(id), x, y), at8(*b.channelReadOnly(id), x, y))
                        << c.sourceType << " over " << c.oldType << ", channel " << id << " at " << x << ", " << y;
    }
}

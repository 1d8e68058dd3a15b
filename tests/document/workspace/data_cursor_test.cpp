#include "workspace_support.h"

#include "core/pixel/PixelPlane.h"
#include "document/workspace/DataCursor.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

DS::ChannelSet grayAlpha()
{
    DS::ChannelSet s;
    s.add(DS::Gray);
    s.add(DS::Alpha);
    return s;
}

int channelAt(const DS::PixelPlane& p, int id, int x, int y)
{
    const DS::DataChannel* c = p.channelReadOnly(id);
    return c ? valueOf(*c, x, y) : -1;
}

TEST(DataCursor, one_colour_channel_of_a_raster_layer_is_gray_with_its_alpha_and_no_mask)
{
    JobsTest::application();
    shared_ptr<RasterLayer> layer = solid(1, "Layer 1", {200, 40, 30, 180});
    giveMask(*layer, kSize, 0);
    Doc d = documentOf({layer});
    for (int id : {int(DS::Red), int(DS::Green), int(DS::Blue)}) {
        DataCursor cursor(nullptr, d, 0, DS::ChannelSet(1, id), activeOf({1}));
        DS::PixelPlane plane;
        ASSERT_TRUE(cursor.Calculate(plane));
        EXPECT_EQ(plane.channelSet(7), grayAlpha());
        EXPECT_EQ(plane.size(), kSize);
        const int expected = id == DS::Red ? 200 : id == DS::Green ? 40 : 30;
        EXPECT_EQ(channelAt(plane, DS::Gray, 10, 10), expected);
        EXPECT_EQ(channelAt(plane, DS::Alpha, 10, 10), 180) << "the zero mask is not applied";
    }
    // The whole colour set takes the full-plane path, where the mask applies.
    DataCursor full(nullptr, d, 0, rgba(), activeOf({1}));
    DS::PixelPlane plane;
    ASSERT_TRUE(full.Calculate(plane));
    EXPECT_EQ(pixelOf(plane, 10, 10).a, 0);
}

TEST(DataCursor, several_layers_of_a_wide_root_are_composed_from_copies_of_themselves)
{
    JobsTest::application();
    const RectT<int> left(0, 0, 64, 96);
    auto docOf = [&](bool grouped) {
        shared_ptr<RasterLayer> top = rasterLayer(1, solidPlane(kSize, left, {250, 0, 0, 255}));
        shared_ptr<RasterLayer> middle = solid(2, "Layer 2", {0, 250, 0, 255});
        shared_ptr<RasterLayer> bottom = solid(3, "Layer 3", {0, 0, 250, 255});
        if (grouped)
            return documentOf({groupOf(10, "Group 1", {top, middle, bottom})});
        return documentOf({top, middle, bottom});
    };
    struct ComposeCase {
        bool grouped;
        Rgba right; // the colour where only the lower layers show
    };
    // Wide root: copies of 1 and 3 only, so blue shows on the right. One group at the root:
    // the whole document, where the middle layer hides the bottom one.
    for (const ComposeCase c : {ComposeCase{false, {0, 0, 250, 255}}, ComposeCase{true, {0, 250, 0, 255}}}) {
        DataCursor cursor(nullptr, docOf(c.grouped), 0, rgba(), activeOf({1, 3}));
        DS::PixelPlane plane;
        ASSERT_TRUE(cursor.Calculate(plane));
        EXPECT_EQ(plane.size(), kSize);
        EXPECT_TRUE(near(pixelOf(plane, 10, 10), {250, 0, 0, 255})) << pixelOf(plane, 10, 10);
        EXPECT_TRUE(near(pixelOf(plane, 100, 50), c.right)) << c.grouped << " " << pixelOf(plane, 100, 50);
    }
}

TEST(DataCursor, later_edits_of_the_document_are_not_seen)
{
    JobsTest::application();
    Doc d = documentOf({solid(1, "Layer 1", {10, 20, 30, 255})});
    d->rwActiveLayers().SetSingleActiveLayer(1);
    WorkSpace ws;
    open(ws, d);
    DataCursor cursor(&ws, ws.GetDocument(), 0, rgba(), activeOf({1}));
    ws.BeginTransaction("paint", QString(), bmEdit);
    DS::PixelPlane* plane = ws.rwRasterLayerPlane(1, -1);
    ASSERT_TRUE(plane);
    paint(*plane, kWhole, {99, 99, 99, 255});
    ws.Commit();
    DS::PixelPlane out;
    ASSERT_TRUE(cursor.Calculate(out));
    EXPECT_EQ(pixelOf(out, 5, 5), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixelOf(ws.GetDocument()->GetLayer(1)->RasterPlane(), 5, 5), (Rgba{99, 99, 99, 255}));
}

TEST(DataCursor, special_channels_and_refusals)
{
    JobsTest::application();
    Doc d = documentOf({solid(1, "Layer 1", {10, 20, 30, 77})});
    DS::PixelPlane untouched(rgba(), DS::CT_UInt8, SizeT<int>(3, 3));
    struct RefuseCase {
        ActiveLayers active;
        DS::ChannelSet channels;
    };
    ActiveLayers effects;
    effects.SetActiveEffect(1, 0);
    for (const RefuseCase& c : {RefuseCase{effects, rgba()}, RefuseCase{activeOf({1}), DS::ChannelSet(1, DS::Mask)},
                                RefuseCase{activeOf({1}), DS::ChannelSet()}}) {
        DS::PixelPlane plane = untouched;
        EXPECT_FALSE(DataCursor(nullptr, d, 0, c.channels, c.active).Calculate(plane));
        EXPECT_EQ(plane.size(), SizeT<int>(3, 3));
    }
    DS::PixelPlane selection;
    ASSERT_TRUE(DataCursor(nullptr, d, 0, DS::ChannelSet(1, DS::Selection), activeOf({1})).Calculate(selection));
    EXPECT_EQ(selection.size(), kSize);
    EXPECT_EQ(channelAt(selection, DS::Gray, 40, 40), 0);
    DS::PixelPlane alpha;
    ASSERT_TRUE(DataCursor(nullptr, d, 0, DS::ChannelSet(1, DS::Alpha), activeOf({1})).Calculate(alpha));
    EXPECT_EQ(channelAt(alpha, DS::Gray, 40, 40), 77);
    ASSERT_TRUE(DataCursor(nullptr, d, 0, DS::ChannelSet(1, DS::Alpha), activeOf({})).Calculate(alpha));
    EXPECT_EQ(channelAt(alpha, DS::Gray, 40, 40), 255) << "no single raster layer: full opacity";
}

} // namespace

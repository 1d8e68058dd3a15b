/*
 * Checks what a scene graph shows when its working channels select a layer's mask, a layer's alpha
 * or the selection instead of the whole composite. The tests start from the Masked fixture, which
 * builds and composes a two-layer document with layer 2 active. A typical test calls
 * SetWorkingChannels, looks at the draw mode at once, and runs Validate before it reads pixels.
 * Level 0 of the extra pyramid then holds the chosen view. The final test looks only at the list
 * of thumbnail requests.
 */
#include "../MessageCapture.h"
#include "scenegraph_support.h"

#include "document/Selection.h"

#include <gtest/gtest.h>

using namespace SGTest;
using Tavno::Document::Selection;
using Tavno::Document::Detail::cSceneGraph;
using Tavno::Document::Detail::SGBM_Rebuild;
using Tavno::Document::Detail::SGDM_Composite;
using Tavno::Document::Detail::SGDM_LayerChannel;
using Tavno::Document::Detail::SGDM_Selection;
using Tavno::Document::Detail::sThumbnailInfo;

namespace {

constexpr SizeT<int> kSize{256, 192};
const RectT<int> kAll{0, 0, 256, 192};

// Layer 2 has a mask at (64, 0): 200 over its left 64 columns, 50 over the rest. Layer 1
// (the background) has none.
struct Masked {
    Masked()
    {
        JobsTest::application();
        background = rasterLayer(1, solidPlane(kSize, kAll, {0, 0, 255, 255}));
        foreground = rasterLayer(2, solidPlane(kSize, RectT<int>(0, 0, 200, 150), {255, 0, 0, 255}));
        // The offset is in document coordinates, while fillRect below takes the mask's own. Mask
        // columns 0 to 63 are therefore document x = 64 to 127, and the 50 remains at x = 128 to
        // 191.
        giveMask(*foreground, {128, 192}, 50, {64, 0});
        const std::uint8_t v = 200;
        foreground->rwMask()->fillRect(RectT<int>(0, 0, 64, 192), &v);
        doc = document(kSize, {foreground, background});
        sg.BuildTree(doc, 0, active(2), SGBM_Rebuild);
        sg.Validate(false);
    }

    // Takes document coordinates. The value is read from the Alpha channel whether the view shows
    // a mask, a layer's alpha or the selection, so call Validate after a change and before
    // reading.
    std::uint8_t extraAt(int x, int y)
    {
        const DS::PixelPlane level0(sg.ExtraPyramid().level(0));
        return valueOf(*level0.channelReadOnly(DS::Alpha), x, y);
    }

    shared_ptr<RasterLayer> background, foreground;
    shared_ptr<DocumentData> doc;
    ProbeSceneGraph sg;
};

} // namespace

TEST(SceneGraphChannels, refused_working_channels_leave_everything_as_it_was)
{
    Masked m;
    struct Case {
        DS::ChannelSet channels;
        const char* message;
    };
    const Case cases[] = {
        {DS::ChannelSet(2, DS::Alpha, DS::Mask), "Working extra channels must be one\n"},
        {DS::ChannelSet(), "Set empty working channels\n"},
        {DS::ChannelSet(2, DS::Cyan, DS::Alpha), "Set working channels from different color space ( old: 2, new: 3)\n"},
    };
    // One graph goes through all the cases, so a refusal that altered the channels or the draw
    // mode would also upset the cases after it.
    for (const Case& c : cases) {
        MessageCapture capture;
        EXPECT_FALSE(m.sg.SetWorkingChannels(c.channels));
        // The whole list is compared: a refusal must log exactly one critical message, line break
        // included.
        EXPECT_EQ(MessageCapture::critical(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(m.sg.WorkingChannels(), rgba());
        EXPECT_EQ(m.sg.DrawMode(), SGDM_Composite);
    }
}

TEST(SceneGraphChannels, the_active_layers_mask_is_shown_through_the_extra_pyramid)
{
    Masked m;
    EXPECT_TRUE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Mask)));
    EXPECT_EQ(m.sg.DrawMode(), SGDM_LayerChannel);
    EXPECT_EQ(&m.sg.ActivePyramid(), &m.sg.ExtraPyramid());
    m.sg.Validate(false);
    // Right and bottom edges are exclusive: x = 127 is the last column of 200 and x = 128 the
    // first of 50. The mask ends at 64 + 128 = 192, so x = 192 and x = 63 lie outside it and read
    // 0.
    EXPECT_EQ(m.extraAt(64, 10), 200);
    EXPECT_EQ(m.extraAt(127, 191), 200);
    EXPECT_EQ(m.extraAt(128, 10), 50);
    EXPECT_EQ(m.extraAt(191, 100), 50);
    EXPECT_EQ(m.extraAt(192, 100), 0);
    EXPECT_EQ(m.extraAt(63, 10), 0);

    // An edit of the mask reaches the extra pyramid at the next validation.
    const std::uint8_t v = 7;
    m.foreground->rwMask()->fillRect(RectT<int>(100, 100, 110, 110), &v);
    // The fill above uses mask coordinates, the invalidated area document coordinates: 100 + 64 =
    // 164. The probe at x = 170 is mask column 106, inside the fill; x = 180 is column 116,
    // outside it.
    m.sg.InvalidateLayer(2, DS::ChannelSet(1, DS::Mask), RectT<int>(164, 100, 174, 110));
    m.sg.Validate(false);
    EXPECT_EQ(m.extraAt(170, 105), 7);
    EXPECT_EQ(m.extraAt(180, 105), 50);
}

TEST(SceneGraphChannels, an_active_layer_without_a_mask_falls_back_to_the_composite)
{
    Masked m;
    // The composite is on show, so moving to a layer without a mask resets nothing and no flag
    // comes back.
    EXPECT_EQ(m.sg.SetActiveLayer(m.background.get(), 0), 0);
    // Already all channels: nothing changes.
    EXPECT_FALSE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Mask)));
    EXPECT_EQ(m.sg.DrawMode(), SGDM_Composite);
    // Leaves the full channel set first, so that the next request for the mask is a real change:
    // it returns true although it ends in the composite.
    EXPECT_TRUE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Red)));
    EXPECT_EQ(m.sg.WorkingChannels(), DS::ChannelSet(1, DS::Red));
    EXPECT_TRUE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Mask)));
    EXPECT_EQ(m.sg.WorkingChannels(), rgba());
    EXPECT_EQ(m.sg.DrawMode(), SGDM_Composite);
}

TEST(SceneGraphChannels, the_alpha_of_a_raster_layer_is_shown_within_its_bounds)
{
    Masked m;
    EXPECT_TRUE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Alpha)));
    EXPECT_EQ(m.sg.DrawMode(), SGDM_LayerChannel);
    m.sg.Validate(false);
    // The mask starts at x = 64, yet x = 10 reads 255: this view shows the layer's own alpha
    // without its mask.
    EXPECT_EQ(m.extraAt(10, 10), 255);
    EXPECT_EQ(m.extraAt(199, 149), 255);
    // The painted area is 200 x 150, so column 200 and row 150 are the first ones beyond it.
    EXPECT_EQ(m.extraAt(200, 10), 0);
    EXPECT_EQ(m.extraAt(10, 150), 0);
}

TEST(SceneGraphChannels, switching_the_active_layer_keeps_or_leaves_the_mask_view)
{
    Masked m;
    auto second = rasterLayer(3, solidPlane(kSize, kAll, {0, 255, 0, 255}));
    giveMask(*second, kSize, 99);
    auto doc = document(kSize, {second, m.foreground, m.background});
    m.sg.BuildTree(doc, 0, active(2), SGBM_Rebuild);
    ASSERT_TRUE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Mask)));
    // The new layer has a mask too, so the view stays and shows that mask's 99 after the next
    // validation.
    EXPECT_EQ(m.sg.SetActiveLayer(second.get(), 1), 0);
    EXPECT_EQ(m.sg.DrawMode(), SGDM_LayerChannel);
    m.sg.Validate(false);
    EXPECT_EQ(m.extraAt(5, 5), 99);
    // The background has no mask to show. The graph goes back to the composite and reports the
    // reset through the returned flag.
    EXPECT_EQ(m.sg.SetActiveLayer(m.background.get(), 1), int(cSceneGraph::CF_WorkingChannelsReset));
    EXPECT_EQ(m.sg.DrawMode(), SGDM_Composite);
    EXPECT_EQ(m.sg.WorkingChannels(), rgba());
}

TEST(SceneGraphChannels, with_thumbnails_off_an_extra_view_of_mode_4_or_5_skips_composing)
{
    struct Case {
        int extraMode;
        bool thumbnails;
        bool composes;
    };
    // Composing is skipped only when both conditions hold: mode 3 still composes with thumbnails
    // off, and mode 4 composes with them on.
    const Case cases[] = {{4, false, false}, {5, false, false}, {3, false, true}, {4, true, true}};
    for (const Case& c : cases) {
        Masked m;
        m.sg.generateThumbnails = c.thumbnails;
        ASSERT_TRUE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Mask)));
        m.sg.SetDrawExtraMode_Mask(Tavno::Document::eDrawExtraMode(c.extraMode));
        EXPECT_EQ(int(m.sg.DrawExtraMode()), c.extraMode);
        paint(*m.foreground->rwPlane(), RectT<int>(0, 0, 10, 10), {0, 255, 0, 255});
        m.sg.InvalidateLayer(2, rgba(), RectT<int>(0, 0, 10, 10));
        // Drops what the fixture's own composition recorded, so that composedArea speaks for the
        // validation below alone.
        m.sg.forget();
        int validated = 0;
        QObject::connect(&m.sg, &cSceneGraph::Validated, [&] { ++validated; });
        m.sg.Validate(false);
        // Skipping the composition must not stop the validation from finishing: the signal still
        // comes once and the state still reaches 4.
        EXPECT_EQ(validated, 1) << c.extraMode;
        EXPECT_EQ(m.sg.State(), 4);
        EXPECT_EQ(m.sg.composedArea() > 0, c.composes) << c.extraMode << " " << c.thumbnails;
    }
}

TEST(SceneGraphChannels, the_active_selection_is_mirrored_at_its_offset)
{
    Masked m;
    shared_ptr<Selection> selection(new Selection);
    Selection::ChannelPtr raster(new DS::DataChannel({128, 64}, DS::CT_UInt8));
    const std::uint8_t v = 200;
    raster->fillRect(RectT<int>(0, 0, 64, 64), &v);
    selection->SetRaster(raster);
    selection->SetOffset({64, 64});
    // The selection goes into a copy of the document state. The id that AddSelection returns is
    // what makes it the active selection in BuildTree.
    shared_ptr<DocumentData> doc(new DocumentData(*m.doc));
    const unsigned id = doc->AddSelection(selection, 0, Tavno::Document::IM_Above);
    const int flags = m.sg.BuildTree(doc, id, active(2), SGBM_Rebuild);
    EXPECT_TRUE(flags & cSceneGraph::CF_SelectionShown);
    m.sg.Validate(false);
    const DS::PixelPlane level0(m.sg.SelectionPyramid().level(0));
    const DS::DataChannel& shown = *level0.channelReadOnly(DS::Selection);
    // The filled 64 x 64 square moves by the offset to x and y = 64 to 127. Column 128 is still
    // inside the raster but was not filled.
    EXPECT_EQ(valueOf(shown, 64, 64), 200);
    EXPECT_EQ(valueOf(shown, 127, 127), 200);
    EXPECT_EQ(valueOf(shown, 128, 64), 0);
    EXPECT_EQ(valueOf(shown, 63, 64), 0);

    EXPECT_TRUE(m.sg.SetWorkingChannels(DS::ChannelSet(1, DS::Selection)));
    EXPECT_EQ(m.sg.DrawMode(), SGDM_Selection);
    m.sg.Validate(false);
    EXPECT_EQ(m.extraAt(100, 100), 200);
    EXPECT_EQ(m.extraAt(10, 10), 0);
}

TEST(SceneGraphChannels, thumbnail_requests_are_never_doubled)
{
    Masked m;
    using V = std::vector<sThumbnailInfo>;
    struct Case {
        std::function<void(cSceneGraph&)> calls;
        V expected;
    };
    // A second argument of -1 asks for {0, id}, -2 for {1, id}, -3 for both and -4 for neither,
    // and each of these also puts {0, 0} in front. For id 0 the two entries coincide and only one
    // is kept.
    const Case cases[] = {
        {[](cSceneGraph& sg) { sg.GenLayersThumbnail(0, -1); }, V{{0, 0}}},
        {[](cSceneGraph& sg) { sg.GenLayersThumbnail(2, -1); }, V{{0, 0}, {0, 2}}},
        {[](cSceneGraph& sg) { sg.GenLayersThumbnail(2, -2); }, V{{0, 0}, {1, 2}}},
        {[](cSceneGraph& sg) { sg.GenLayersThumbnail(2, -3); }, V{{0, 0}, {0, 2}, {1, 2}}},
        {[](cSceneGraph& sg) { sg.GenLayersThumbnail(2, -4); }, V{{0, 0}}},
        {[](cSceneGraph& sg) { sg.GenLayersThumbnail(2, 1); }, V{}},
        {[](cSceneGraph& sg) {
             // The first call leaves {0, 0} and {0, 2}, so the second adds only {1, 2}; the
             // repeated selection request adds {2, 5} once.
             sg.GenLayersThumbnail(2, -1);
             sg.GenLayersThumbnail(2, -3);
             sg.GenOthersThumbnail(Tavno::Document::TT_Selection, 5);
             sg.GenOthersThumbnail(Tavno::Document::TT_Selection, 5);
         },
         V{{0, 0}, {0, 2}, {1, 2}, {2, 5}}},
        {[](cSceneGraph& sg) {
             sg.generateThumbnails = false;
             sg.GenLayersThumbnail(2, -1);
             sg.GenOthersThumbnail(Tavno::Document::TT_Selection, 5);
         },
         V{}},
    };
    for (const Case& c : cases) {
        // The cases share one graph, and one of them turns the flag off, so flag and list are both
        // reset before each case.
        m.sg.generateThumbnails = true;
        m.sg.ThumbnailRequests().clear();
        c.calls(m.sg);
        EXPECT_EQ(m.sg.ThumbnailRequests(), c.expected);
    }
}

#include "workspace_support.h"

#include "core/pixel/PixelPlane.h"
#include "document/scenegraph/SceneGraph.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

const char* const kOriginal = "[_TAVNO_Mattecore_Original_]";
const char* const kForeground = "[_TAVNO_Mattecore_Foreground_]";
const char* const kBackground = "[_TAVNO_Mattecore_Background_]";

const Rgba kPhoto{200, 40, 10, 255};
const Rgba kWhite{255, 255, 255, 255};
// The loaded image is transparent right of this column.
constexpr int kPhotoRight = 96;

Rgba composed(WorkSpace& ws, int x, int y)
{
    ws.SceneGraph().Validate(false);
    return pixelOf(ws.SceneGraph(), x, y);
}

const Layer* byName(const WorkSpace& ws, const char* name)
{
    for (const shared_ptr<Layer>& layer : ws.GetDocument()->GetRootGroup()->Children())
        if (layer->Name() == name)
            return layer.get();
    return nullptr;
}

// What the main window does after a load, through the work space: a hidden copy of the loaded
// layer as the original, the loaded layer as the foreground with its alpha in its mask, and a
// white background behind it.
void buildMaskingDocument(WorkSpace& ws, unsigned loadedId)
{
    ws.BeginTransaction("Prepare", QString(), bmEdit);
    ws.Duplicate(ws.GetDocument(), activeOf({loadedId}), {0, 0});
    const unsigned originalId = ws.GetActiveLayers().layers.front();
    {
        shared_ptr<Layer>& original = ws.rwGetLayer(ws.rwDocument(), originalId, 1);
        original->SetName(kOriginal);
        original->SetCommonVisible(false);
    }
    {
        DS::PixelPlane* plane = ws.rwRasterLayerPlane(loadedId, -1);
        ASSERT_NE(plane, nullptr);
        Layer::ChannelPtr mask(new DS::DataChannel(*plane->channelReadOnly(DS::Alpha)));
        const std::uint8_t opaque = 255;
        plane->channelReadWrite(DS::Alpha)->fillRect(plane->rect(), &opaque);
        shared_ptr<Layer>& foreground = ws.rwGetLayer(ws.rwDocument(), loadedId, -3);
        foreground->SetName(kForeground);
        foreground->SetMask(mask);
        DS::ChannelSet blend = foreground->BlendChannels();
        blend.add(DS::Mask);
        foreground->SetBlendChannels(blend);
    }
    // Pixels written through the accessors are reported, as every writer does.
    ws.InvalidateLayer(loadedId, DS::ChannelSet(2, DS::Alpha, DS::Mask), true);
    shared_ptr<Layer> background = solid(0, kBackground, kWhite);
    ws.internalAddLayer(background, false, 0, loadedId, IM_Below);
    ws.SetSingleActiveLayer(loadedId);
    ws.Commit();
}

TEST(MaskingDocument, the_three_layer_document_is_built_and_edited_through_the_work_space)
{
    JobsTest::application();
    shared_ptr<RasterLayer> loaded = rasterLayer(1, solidPlane(kSize, RectT<int>(0, 0, kPhotoRight, 96), kPhoto));
    loaded->SetName("photo.jpg");
    Doc d = documentOf({loaded});
    d->rwActiveLayers().SetSingleActiveLayer(1);
    WorkSpace ws;
    open(ws, d);

    buildMaskingDocument(ws, 1);
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Prepare"}));
    const Layer* original = byName(ws, kOriginal);
    const Layer* foreground = byName(ws, kForeground);
    const Layer* background = byName(ws, kBackground);
    ASSERT_TRUE(original && foreground && background);
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{original->Id(), foreground->Id(), background->Id()}));
    EXPECT_FALSE(original->IsCommonVisible());
    EXPECT_EQ(foreground->Id(), 1u);
    ASSERT_TRUE(foreground->Mask());
    EXPECT_EQ(foreground->MaskOpacityBounds().translated(foreground->MaskOffset()), RectT<int>(0, 0, kPhotoRight, 96));
    // The loaded image over white where it was opaque, white elsewhere.
    EXPECT_EQ(composed(ws, 10, 10), kPhoto);
    EXPECT_EQ(composed(ws, 120, 10), kWhite);

    // A masking run: the foreground's mask is redrawn and its colours restored from the
    // original, in one step.
    ws.BeginTransaction("Process Mattecore", QString(), bmComputation);
    DS::DataChannel* mask = ws.rwLayerMask(1);
    ASSERT_NE(mask, nullptr);
    const std::uint8_t cut = 0;
    mask->fillRect(RectT<int>(0, 0, 32, 96), &cut);
    *ws.rwRasterLayerPlane(1, -1) = original->RasterPlane();
    DS::ChannelSet changed(1, DS::Mask);
    changed |= ws.WorkingChannels();
    ws.InvalidateLayer(1, changed, true);
    ws.Commit();
    EXPECT_EQ(historyTexts(ws).back(), "Process Mattecore");
    EXPECT_EQ(composed(ws, 10, 10), kWhite);
    EXPECT_EQ(composed(ws, 60, 10), kPhoto);
    EXPECT_EQ(composed(ws, 120, 10), kWhite);

    ws.Undo();
    EXPECT_EQ(composed(ws, 10, 10), kPhoto);
    ws.Redo();
    EXPECT_EQ(composed(ws, 10, 10), kWhite);
}

} // namespace

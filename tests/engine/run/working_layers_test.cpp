// The three working layers a loaded image becomes.
#include "RunTestSupport.h"

#include "engine/fill/FillOperations.h"

#include <gtest/gtest.h>

using namespace RunTest;

namespace {

// A photograph whose right third is transparent and whose middle third is half transparent.
Image photo()
{
    Image image(150, 90);
    // Alpha falls in three bands of 50 columns: 255 for x 0 to 49, 128 for 50 to 99, 0 for 100 to
    // 149. Blue stays within a byte, from 200 down to 51.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 150; ++x)
            image.at(x, y) = rgba(x, y, 200 - x, x < 50 ? 255 : x < 100 ? 128 : 0);
    return image;
}

// Takes the top byte of each packed pixel in storage order, so 0x80112233 gives 128, and the
// result can be compared directly with the bytes of a mask or an alpha channel.
std::vector<std::uint8_t> alphaOf(const Image& image)
{
    std::vector<std::uint8_t> v;
    for (std::uint32_t p : image.pixels)
        v.push_back(std::uint8_t(p >> 24));
    return v;
}

TEST(WorkingLayers, an_image_with_transparency_moves_its_alpha_into_the_foreground_mask)
{
    application();
    const Image image = photo();
    Doc::shared_ptr<Doc::DocumentData> state = loadedState(planeOf(image));
    // Used only to compare addresses. The second reference below keeps the old document alive, so
    // a new one cannot be allocated at the same address and pass for it.
    const Doc::DocumentData* loaded = state.get();
    const Doc::shared_ptr<Doc::DocumentData> keep = state; // the loader's state stays as it was
    Tavno::WorkingLayers layers;
    // Success has to be asserted, because everything below looks layers up by the ids filled in
    // here.
    ASSERT_TRUE(Tavno::MakeWorkingLayers(state, layers));
    EXPECT_NE(state.get(), loaded);
    EXPECT_EQ(keep->GetRootGroup()->Children().size(), 1u);

    // Top of the stack first: original, foreground, background.
    std::vector<unsigned> ids;
    for (const Doc::shared_ptr<Doc::Layer>& layer : state->GetRootGroup()->Children())
        ids.push_back(layer->Id());
    // Comparing whole lists checks the order and also that the root group holds no fourth layer.
    EXPECT_EQ(ids, (std::vector<unsigned>{layers.originalId, layers.foregroundId, layers.backgroundId}));

    const Doc::Layer& original = *state->GetLayer(layers.originalId);
    const Doc::Layer& foreground = *state->GetLayer(layers.foregroundId);
    const Doc::Layer& background = *state->GetLayer(layers.backgroundId);
    EXPECT_EQ(original.Name(), QStringLiteral("[_TAVNO_Mattecore_Original_]"));
    EXPECT_EQ(foreground.Name(), QStringLiteral("[_TAVNO_Mattecore_Foreground_]"));
    EXPECT_EQ(background.Name(), QStringLiteral("[_TAVNO_Mattecore_Background_]"));
    EXPECT_FALSE(original.IsCommonVisible());
    EXPECT_TRUE(foreground.IsCommonVisible());
    EXPECT_TRUE(background.IsCommonVisible());

    ASSERT_TRUE(foreground.Mask());
    EXPECT_EQ(foreground.Mask()->size(), state->GetSize());
    EXPECT_EQ(bytesOf(*foreground.Mask()), alphaOf(image));
    EXPECT_TRUE(foreground.IsMaskLinked());
    EXPECT_TRUE(foreground.BlendChannels().contains(DS::Mask));
    // The transparency must live in the mask alone; left in the plane as well, it would be counted
    // twice.
    EXPECT_FALSE(Tavno::hasActualAlpha(foreground.RasterPlane()));
    EXPECT_EQ(bytesOf(*foreground.RasterPlane().channelReadOnly(DS::Red)),
              bytesOf(*original.RasterPlane().channelReadOnly(DS::Red)));
    // The hidden original keeps the transparency.
    EXPECT_EQ(bytesOf(*original.RasterPlane().channelReadOnly(DS::Alpha)), alphaOf(image));

    ASSERT_NE(layers.backgroundPlane, nullptr);
    // The same address is required, not equal content: writing through this pointer has to reach
    // the background layer itself.
    EXPECT_EQ(layers.backgroundPlane, &background.RasterPlane());
    EXPECT_EQ(layers.backgroundPlane->size(), state->GetSize());
    EXPECT_EQ(layers.backgroundPlane->channelSet(DS::CF_Color | DS::CF_AlphaMask), state->GetChannelSet());
    EXPECT_EQ(layers.backgroundPlane->profile().get(), state->GetProfile().get());
}

TEST(WorkingLayers, an_opaque_image_gets_an_opaque_mask)
{
    application();
    Doc::shared_ptr<Doc::DocumentData> state = loadedState(planeOf(Image(70, 70, rgba(9, 8, 7))));
    Tavno::WorkingLayers layers;
    ASSERT_TRUE(Tavno::MakeWorkingLayers(state, layers));
    // One byte for each of the 4900 pixels: an opaque image still gets a full mask, not a missing
    // one.
    EXPECT_EQ(bytesOf(*state->GetLayer(layers.foregroundId)->Mask()), std::vector<std::uint8_t>(70u * 70u, 255));
}

TEST(WorkingLayers, a_state_without_a_single_active_layer_is_left_alone)
{
    application();
    Doc::shared_ptr<Doc::DocumentData> state = loadedState(planeOf(Image(20, 20)));
    // This removes the precondition the call depends on, while the document keeps its one layer.
    state->rwActiveLayers().Clear();
    const Doc::DocumentData* before = state.get();
    Tavno::WorkingLayers layers;
    EXPECT_FALSE(Tavno::MakeWorkingLayers(state, layers));
    EXPECT_EQ(state.get(), before);
    // The unchanged pointer alone would not show a document edited in place, so the layer count is
    // checked too.
    EXPECT_EQ(state->GetRootGroup()->Children().size(), 1u);
    EXPECT_EQ(layers.foregroundId, 0u);
}

} // namespace

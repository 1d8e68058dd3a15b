// Layer trees turned into layer records: order and ids, the background test, masks cut to
// their bounds, group records.

#include "PsdTestSupport.h"

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "formats/psd/PsdLayerVisitor.h"

using namespace PsdTest;

namespace {

class PsdLayerVisitorTest : public FormatsTestBase { };

// Packs a four-letter literal with its first letter in the highest byte: key("lset") is
// 0x6C736574. The array type of 5 counts the closing zero, so a literal of another length does not
// compile, and the casts to uint8_t stop a negative char from spreading into the higher bytes.
constexpr std::uint32_t key(const char (&k)[5])
{
    return (std::uint32_t(std::uint8_t(k[0])) << 24) | (std::uint32_t(std::uint8_t(k[1])) << 16) |
           (std::uint32_t(std::uint8_t(k[2])) << 8) | std::uint32_t(std::uint8_t(k[3]));
}

// An RGB 8-bit raster layer of the document's size, opaque unless told.
Doc::shared_ptr<Doc::Layer> raster(const QString& name, int w, int h, int transparentPixels = 0)
{
    DS::PixelPlane::ptr_t plane(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(w, h)));
    const std::uint8_t opaque = 255, zero = 0, grey = 90;
    plane->channelWriteOnly(DS::Alpha)->fillRect(Tavno::Detail::RectT<int>(0, 0, w, h), &opaque);
    // Clears the first pixels of row 0 after the full fill, so the order of the two fills matters.
    // With 1 the pixel (0, 0) alone is transparent.
    if (transparentPixels)
        plane->channelWriteOnly(DS::Alpha)->fillRect(Tavno::Detail::RectT<int>(0, 0, transparentPixels, 1), &zero);
    plane->channelWriteOnly(DS::Red)->fillRect(Tavno::Detail::RectT<int>(0, 0, w, h), &grey);
    Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
    auto* r = static_cast<Doc::RasterLayer*>(layer.get());
    r->SetName(name);
    r->SetState(Doc::LayerStates(1));
    r->SetPlane(plane);
    r->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    r->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
    return layer;
}

Doc::shared_ptr<Doc::DocumentData> document(int w, int h)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    d->SetChannelType(DS::CT_UInt8);
    d->SetSize(SizeT<int>(w, h));
    return d;
}

std::vector<FF::PSDLayerStruct> visit(const Doc::DocumentData& d, const Doc::ActiveLayers& active,
                                      std::set<std::uint32_t>* selected = nullptr)
{
    // The visitor is given the whole canvas as its rectangle, collects records while the root
    // group accepts it, and is read afterwards. The active layers have to outlive the walk, which
    // a temporary in the caller's expression does.
    FF::PsdLayerVisitor v(d.GetChannelSet(), Tavno::Detail::RectT<int>(0, 0, d.GetSize().width, d.GetSize().height),
                          active, DS::CT_UInt8, false);
    d.GetRootGroup()->Accept(&v);
    if (selected)
        *selected = v.selectedLayerIds;
    return v.layers;
}

} // namespace

TEST_F(PsdLayerVisitorTest, a_layer_above_a_group_gives_divider_children_bottom_first_folder_then_the_layer)
{
    auto d = document(4, 3);
    Doc::shared_ptr<Doc::Layer> g(new Doc::LayerGroup);
    g->SetName(QStringLiteral("G"));
    const unsigned gid = d->internalAddLayer(g, 0, 0, Doc::IM_Above);
    // One clear pixel in each raster keeps these layers out of the fully opaque case that the
    // background test covers.
    auto D = raster("D", 4, 3, 1), B = raster("B", 4, 3, 1), A = raster("A", 4, 3, 1);
    // D goes into the group before B, and both are added above, so B ends up over D and the
    // records list D first.
    d->internalAddLayer(D, gid, 0, Doc::IM_Above);
    d->internalAddLayer(B, gid, 0, Doc::IM_Above);
    const unsigned aid = d->internalAddLayer(A, 0, 0, Doc::IM_Above);
    Doc::ActiveLayers active;
    active.layers = {aid};
    std::set<std::uint32_t> selected;
    const auto records = visit(*d, active, &selected);
    ASSERT_EQ(records.size(), 5u);
    const char* names[] = {"</Layer group>", "D", "B", "G", "A"};
    const std::uint32_t sections[] = {3, 0, 0, 2, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].name, QString::fromLatin1(names[i]));
        // Record ids count from 1 in record order and are not the document's own layer ids.
        EXPECT_EQ(records[i].layerId, std::uint32_t(i + 1));
        EXPECT_EQ(records[i].sectionType, sections[i]);
    }
    // A group without a combiner stays Pass Through.
    EXPECT_EQ(records[3].blendMode, 1u);
    EXPECT_EQ(records[0].nameSource, key("lset"));
    // The active layer was given by its document id, but the selection comes back in record ids: A
    // is the fifth record, hence 5.
    EXPECT_EQ(selected, std::set<std::uint32_t>({5}));
}

TEST_F(PsdLayerVisitorTest, a_lone_opaque_full_layer_is_the_background_and_one_clear_pixel_makes_it_a_layer)
{
    // The two passes differ in a single alpha pixel, so that pixel alone decides between
    // background and layer.
    for (int clear : {0, 1}) {
        auto d = document(5, 4);
        auto L = raster("only", 5, 4, clear);
        d->internalAddLayer(L, 0, 0, Doc::IM_Above);
        const auto records = visit(*d, Doc::ActiveLayers());
        ASSERT_EQ(records.size(), 1u);
        const FF::PSDLayerStruct& r = records[0];
        EXPECT_EQ(r.nameSource, clear ? key("layr") : key("bgnd"));
        std::vector<int> numbers;
        for (const FF::ChannelStruct& c : r.channels)
            numbers.push_back(c.id);
        // The opaque layer is written without channel -1, and the layer with a clear pixel has it
        // in front of the colours.
        EXPECT_EQ(numbers, clear ? std::vector<int>({-1, 0, 1, 2}) : std::vector<int>({0, 1, 2}));
        ASSERT_TRUE(r.channels.back().data);
        // The width stays 5 in both passes: with (0, 0) clear, the rest of row 0 and of column 0
        // is still opaque, so the bounds cover the canvas.
        EXPECT_EQ(r.channels.back().data->width(), 5);
    }
}

TEST_F(PsdLayerVisitorTest, a_mask_is_cut_to_its_non_zero_pixels_and_placed_by_its_offset)
{
    auto d = document(100, 100);
    auto L = raster("masked", 100, 100);
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(100, 100), DS::CT_UInt8));
    const std::uint8_t on = 200;
    // The filled part spans columns 10 to 19 and rows 10 to 29, as the right and bottom edges are
    // exclusive. The other pixels have to read as 0 for the cut to find it.
    mask->fillRect(Tavno::Detail::RectT<int>(10, 10, 20, 30), &on);
    L->SetMask(mask);
    L->SetMaskOffset(Tavno::Detail::PointT<int>(5, 5));
    d->internalAddLayer(L, 0, 0, Doc::IM_Above);
    const auto records = visit(*d, Doc::ActiveLayers());
    ASSERT_EQ(records.size(), 1u);
    const FF::PSDLayerStruct& r = records[0];
    const FF::ChannelStruct* m = r.userMask();
    ASSERT_TRUE(m && m->data);
    // 20 - 10 gives the width and 30 - 10 the height. The rectangle is the same box moved by the
    // mask offset: 10 + 5 = 15, 20 + 5 = 25 and 30 + 5 = 35.
    EXPECT_EQ(m->data->width(), 10);
    EXPECT_EQ(m->data->height(), 20);
    EXPECT_EQ(r.maskRect, Tavno::Detail::RectT<int>(15, 15, 25, 35));
    // The mask channel, number -2, comes ahead of the others in the record.
    EXPECT_EQ(r.channels.front().id, -2);
    // The mask does not move with the layer and is not among the blend channels.
    EXPECT_EQ(r.maskFlags, 1 | 2);
}

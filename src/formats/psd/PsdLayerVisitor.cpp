/*
 * Fills PSD layer records from a document's layer tree as the tree is walked. VisitLayer takes the
 * next record id and sets the shared fields; the visit for the layer's kind then adds channel
 * entries where it has them and appends the record to layers. The order of calls matters, because
 * a group's children are tied to it by lying between its divider and its folder record. The id
 * counter and the set of selected ids run on across calls, so one object suits one walk.
 * VisitPixelPlane stands apart: it is static and fills a record the caller supplies.
 */
#include "formats/psd/PsdLayerVisitor.h"

#include "core/datachannel/DataChannel.h"
#include "core/datachannel/OpacityBounds.h"
#include "core/pixel/PixelPlane.h"
#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/ArtisticLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/TextLayer.h"
#include "formats/psd/PsdTextLayer.h"

#include <QCoreApplication>

#include <algorithm>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Each key packs four ASCII characters with the first in the high byte: 0x62, 0x67, 0x6E, 0x64
// spell bgnd.
constexpr std::uint32_t kBgnd = 0x62676E64u;
constexpr std::uint32_t kLayr = 0x6C617972u;
constexpr std::uint32_t kLset = 0x6C736574u;
constexpr std::uint32_t kCont = 0x636F6E74u;
constexpr std::uint32_t kNvrt = 0x6E767274u;

// Takes a rectangle from a layer's or mask's own coordinates to the document's. Both corners shift
// alike, so the size stays: (0, 0, 10, 10) moved by (5, -3) gives (5, -3, 15, 7).
RectT<int> moved(const RectT<int>& r, const PointT<int>& by)
{
    return RectT<int>(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

// A new channel of the rectangle's size holding source's pixels from that rectangle.
DataChannel::shared_ptr_t cut(const DataChannel& source, const RectT<int>& from, const SizeT<int>& size, int type)
{
    // The type may differ from the source's, as for an 8-bit mask in a 16-bit document, so the
    // copy below also converts the depth.
    DataChannel::shared_ptr_t out(new DataChannel(size, type));
    // An empty rectangle copies nothing, yet the size may still be above zero: visitPixels asks
    // for document-sized channels when a raster layer has empty bounds.
    if (!from.isEmpty())
        out->copy(source, from, PointT<int>(0, 0));
    return out;
}

// The layer's Blend If ranges, when it has them.
void copyRanges(PSDLayerStruct& record, const Tavno::Document::Layer& layer)
{
    if (const auto& filter = layer.CombinerFilter()) {
        const std::uint8_t* r = filter->Ranges();
        std::copy(r, r + 4, record.compositeRange.source);
        std::copy(r + 4, r + 8, record.compositeRange.destination);
    }
}

bool uniformOpaque(const DataChannel* alpha)
{
    double opacity = 0.0;
    // A missing alpha counts as opaque. The opacity is compared after uniformOpacity succeeds,
    // since that call fills it in.
    return !alpha || (uniformOpacity(*alpha, opacity) && opacity == 1.0);
}

} // namespace

PsdLayerVisitor::PsdLayerVisitor(const ChannelSet& channels, const RectT<int>& rect,
                                 const Tavno::Document::ActiveLayers& active, int type, bool text)
    : LayerVisitor(true, false), channelSet(channels), documentRect(rect), activeLayers(active), channelType(type),
      textFlag(text)
{
    // Alpha and Mask get entries of their own under the ids -1 and -2. Left in the set, they could
    // be numbered a second time among the colours in groupEntries.
    channelSet.remove(Alpha);
    channelSet.remove(Mask);
}

PsdLayerVisitor::~PsdLayerVisitor() = default;

void PsdLayerVisitor::VisitLayer(PSDLayerStruct& record, const Tavno::Document::Layer& layer)
{
    record.layerId = nextLayerId++;
    record.name = layer.Name();
    record.rect = moved(layer.OpacityBounds(), layer.Offset());
    record.offset = layer.Offset();
    const std::vector<unsigned>& ids = activeLayers.layers;
    // The selection is kept in record ids, which are numbered afresh here and need not match the
    // document's layer ids.
    if (std::find(ids.begin(), ids.end(), layer.Id()) != ids.end())
        selectedLayerIds.insert(record.layerId);
    if (layer.Combiner()) {
        record.blendMode = std::uint32_t(layer.Combiner()->Mode());
        record.opacity = layer.Combiner()->OpacityCoeff();
    }
    record.lockFlags = std::uint32_t(layer.Locks());
    // Only visibility and mask linking; the rest of the state word is the layer's own cache.
    record.stateFlags = std::uint32_t(layer.State()) & 3u;
    if (!(record.stateFlags & 1))
        record.flags |= 2;
    // 22 is 2 + 4 + 16: one of these lock bits is enough to set the flag, while a lock value of 8
    // alone leaves it clear.
    if (record.lockFlags & 22)
        record.flags |= 1;
    if (const auto& mask = layer.Mask()) {
        RectT<int> bounds = opacityBounds(*mask, RectT<int>(0, 0, mask->width(), mask->height()));
        // A mask without a pixel above 0 hides the whole layer. An empty rectangle would say no
        // mask to psd-tools and to our reader, and ImageMagick refuses such a file: one hidden
        // pixel on the default colour 0 stands for it.
        if (bounds.isEmpty() && mask->width() > 0 && mask->height() > 0)
            bounds = RectT<int>(0, 0, 1, 1);
        ChannelStruct entry;
        entry.id = -2;
        entry.channel = Mask;
        entry.data = cut(*mask, bounds, bounds.isEmpty() ? SizeT<int>(0, 0) : bounds.size(), channelType);
        // The mask has an offset of its own, so its rectangle is placed by that and not by the
        // layer's offset.
        record.maskRect = moved(bounds, layer.MaskOffset());
        if (!(record.stateFlags & 2))
            record.maskFlags |= 1;
        // A mask that takes no part in blending is still written, with bit 2 set;
        // PsdFileStruct::blendChannels reads that bit back.
        if (!layer.BlendChannels().contains(Mask))
            record.maskFlags |= 2;
        record.channels.push_back(entry);
    }
}

// Adds the channel entries of a record without pixels: alpha first, then the colours numbered from
// 0 in ascending id order. The length of 2 covers just the compression word that starts a PSD
// channel. Restrictions hold the running number, not the channel id: with channels 1, 2, 3 and a
// blend set lacking 2, the number 1 is stored. A null blend set, as for a divider, restricts
// nothing.
void PsdLayerVisitor::groupEntries(PSDLayerStruct& record, const ChannelSet* blend)
{
    ChannelStruct alpha;
    alpha.id = -1;
    alpha.channel = Alpha;
    alpha.length = 2;
    record.channels.push_back(alpha);
    std::int16_t number = 0;
    for (int id = 1; id < kChannelIdCount; ++id) {
        if (!channelSet.contains(id))
            continue;
        ChannelStruct c;
        c.id = number;
        c.channel = std::uint32_t(id);
        c.length = 2;
        record.channels.push_back(c);
        if (blend && !blend->contains(id))
            record.blendRestrictions.insert(std::uint32_t(number));
        ++number;
    }
}

void PsdLayerVisitor::EnterLayerGroup(const Tavno::Document::LayerGroup* group)
{
    // The root group has id 0 and gets no records. For other groups the divider comes before the
    // children and uses up an id: a group holding one layer at the bottom of the document gives
    // divider 1, layer 2 and folder 3.
    if (!group || group->Id() == 0)
        return;
    PSDLayerStruct record;
    record.layerId = nextLayerId++;
    record.name = QStringLiteral("</Layer group>");
    record.nameSource = kLset;
    record.sectionType = 3;
    record.flags = 24;
    groupEntries(record, nullptr);
    layers.push_back(record);
}

void PsdLayerVisitor::ExitLayerGroup(const Tavno::Document::LayerGroup* group)
{
    if (!group || group->Id() == 0)
        return;
    PSDLayerStruct record;
    record.nameSource = kLset;
    record.sectionType = 2;
    record.flags = 24;
    // A default for a group without a combiner; it must be set before VisitLayer, which overwrites
    // it with the combiner's mode.
    record.blendMode = 1;
    VisitLayer(record, *group);
    const ChannelSet blend = group->BlendChannels();
    groupEntries(record, &blend);
    layers.push_back(record);
}

void PsdLayerVisitor::VisitAdjustLayer(const Tavno::Document::AdjustLayer* layer)
{
    // Adjustments of another type leave no record and use up no id.
    if (!layer || !layer->GetAdjustment() || layer->GetAdjustment()->Type() != 5)
        return;
    PSDLayerStruct record;
    record.nameSource = kCont;
    record.flags = 24;
    record.adjustmentKey = kNvrt;
    VisitLayer(record, *layer);
    layers.push_back(record);
}

void PsdLayerVisitor::visitPixels(const Tavno::Document::Layer& layer, const PixelPlane& plane, bool dropEmpty)
{
    PSDLayerStruct record;
    record.nameSource = kBgnd;
    record.flags = 8;
    VisitLayer(record, layer);
    const RectT<int> bounds = layer.OpacityBounds();
    if (record.rect.isEmpty()) {
        // VisitLayer has already taken an id by now, so a dropped layer leaves a gap in the
        // numbering.
        if (dropEmpty)
            return;
        record.rect = documentRect;
    }
    copyRanges(record, layer);
    // The pixels are cut by the layer's own bounds but sized by the record's rectangle; the two
    // sizes differ when that was just widened to the document.
    const SizeT<int> size = record.rect.size();
    const int type = plane.colorChannelType();
    const DataChannel* alpha = plane.channelReadOnly(Alpha);
    // A background is the first record, covers the document exactly and is opaque throughout; it
    // gets no alpha entry. The bottom layer inside a group cannot qualify, because the group's
    // divider took id 1. The opacity test also rules out a layer whose alpha is 0 everywhere,
    // although its rectangle was widened to the document above.
    const bool background = record.layerId == 1 && record.rect.left == documentRect.left &&
                            record.rect.top == documentRect.top && record.rect.right == documentRect.right &&
                            record.rect.bottom == documentRect.bottom && uniformOpaque(alpha);
    if (!background) {
        record.nameSource = kLayr;
        ChannelStruct entry;
        entry.id = -1;
        entry.channel = Alpha;
        if (alpha) {
            entry.data = cut(*alpha, bounds, size, type);
        } else {
            // A plane without Alpha counts as opaque.
            entry.data = DataChannel::shared_ptr_t(new DataChannel(size, type));
            const std::uint8_t o8 = 255;
            const std::uint16_t o16 = 65535;
            const float of = 1.0f;
            // fillRect takes an untyped pointer, so the value must have the channel's own type:
            // 255, 65535 or 1.0 for full opacity.
            const void* v = type == CT_UInt16 ? static_cast<const void*>(&o16)
                            : type == CT_Float ? static_cast<const void*>(&of)
                                               : static_cast<const void*>(&o8);
            entry.data->fillRect(RectT<int>(PointT<int>(0, 0), size), v);
        }
        record.channels.push_back(entry);
    }
    const ChannelSet colours = plane.channelSet(CF_Color);
    std::int16_t number = 0;
    for (int id = 1; id < kChannelIdCount; ++id) {
        if (!colours.contains(id))
            continue;
        ChannelStruct entry;
        entry.id = number;
        entry.channel = std::uint32_t(id);
        // A colour without a channel still gets an entry and a number, so the numbers after it do
        // not shift.
        if (const DataChannel* c = plane.channelReadOnly(id))
            entry.data = cut(*c, bounds, size, type);
        record.channels.push_back(entry);
        if (!layer.BlendChannels().contains(id))
            record.blendRestrictions.insert(std::uint32_t(number));
        ++number;
    }
    layers.push_back(record);
}

void PsdLayerVisitor::visitEmpty(const Tavno::Document::Layer& layer)
{
    PSDLayerStruct record;
    record.nameSource = kLayr;
    record.flags = 8;
    VisitLayer(record, layer);
    // Replaces the rectangle VisitLayer derived from the bounds, so that it agrees with channels
    // that hold no data.
    record.rect = RectT<int>(0, 0, 0, 0);
    copyRanges(record, layer);
    const ChannelSet blend = layer.BlendChannels();
    groupEntries(record, &blend);
    layers.push_back(record);
}

void PsdLayerVisitor::VisitRasterLayer(const Tavno::Document::RasterLayer* layer)
{
    if (!layer)
        return;
    // A new, empty layer keeps its place, name, state and mask, as files hold such a layer.
    if (layer->Plane())
        visitPixels(*layer, *layer->Plane(), false);
    else
        visitEmpty(*layer);
}

void PsdLayerVisitor::VisitArtisticLayer(const Tavno::Document::ArtisticLayer* layer)
{
    if (layer) {
        const PixelPlane plane(layer->RasterPlane());
        visitPixels(*layer, plane, true);
    }
}

void PsdLayerVisitor::VisitTextLayer(const Tavno::Document::TextLayer* layer)
{
    // Text travels as its rendered pixels and, with text data on, as its type-tool tree.
    if (!layer)
        return;
    // visitPixels may drop the layer. An unchanged count shows that, and layers.back() would then
    // be another layer's record or not exist.
    const std::size_t before = layers.size();
    const PixelPlane plane(layer->RasterPlane());
    visitPixels(*layer, plane, true);
    if (!textFlag || layers.size() == before || !layer->DataHolder())
        return;
    try {
        BuildTextEngineData(layers.back(), layer->DataHolder());
    } catch (...) {
        // The unfinished record goes, tree and all.
        layers.pop_back();
        throw;
    }
}

void PsdLayerVisitor::VisitPixelPlane(PSDLayerStruct& record, const PixelPlane& plane)
{
    record.layerId = 1;
    record.name = QCoreApplication::translate("Document", "Layer %1").arg(QStringLiteral("1"));
    record.rect = RectT<int>(0, 0, plane.width(), plane.height());
    record.offset = PointT<int>(0, 0);
    record.nameSource = kLayr;
    record.flags = 8;
    const int type = plane.colorChannelType();
    if (const DataChannel* alpha = plane.channelReadOnly(Alpha)) {
        // Without alpha the record covers the whole plane; with it, the rectangle shrinks to the
        // opacity bounds. If no pixel shows, the channels below are made 0 by 0 but still listed.
        record.rect = opacityBounds(*alpha, RectT<int>(0, 0, plane.width(), plane.height()));
        ChannelStruct entry;
        entry.id = -1;
        entry.channel = Alpha;
        entry.data = cut(*alpha, record.rect, record.rect.isEmpty() ? SizeT<int>(0, 0) : record.rect.size(), type);
        record.channels.push_back(entry);
    }
    const ChannelSet colours = plane.channelSet(CF_Color);
    std::int16_t number = 0;
    for (int id = 1; id < kChannelIdCount; ++id) {
        if (!colours.contains(id))
            continue;
        ChannelStruct entry;
        entry.id = number++;
        entry.channel = std::uint32_t(id);
        if (const DataChannel* c = plane.channelReadOnly(id))
            entry.data =
                cut(*c, record.rect, record.rect.isEmpty() ? SizeT<int>(0, 0) : record.rect.size(), type);
        record.channels.push_back(entry);
    }
}

} // namespace Tavno::Document::FileFormat

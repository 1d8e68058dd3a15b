// Document layers from the layer records: the group walk, raster, invert and group layers,
// masks, blend channels, Blend If and the active layers.
#include "formats/psd/PsdFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/Thumbnails.h"
#include "document/ActiveLayers.h"
#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/LayerVisitor.h"
#include "document/RasterLayer.h"
#include "document/TextLayer.h"
#include "formats/psd/PsdTextLayer.h"
#include "formats/CheckMonotone.h"
#include "formats/FileFormatError.h"

#include <QColor>
#include <QAbstractTextDocumentLayout>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// True when both halves are 0, 0, 255, 255, the ranges that exclude no tone. Callers then create
// no combiner filter, so the layer carries one just when it has an effect.
bool neutral(const BlendingRanges& r)
{
    return r.source[0] == 0 && r.source[1] == 0 && r.source[2] == 255 && r.source[3] == 255 &&
           r.destination[0] == 0 && r.destination[1] == 0 && r.destination[2] == 255 && r.destination[3] == 255;
}

// The record's visibility and mask linking; the rest of the state word is the layer's bounds
// cache, which must stay as the layer keeps it.
void applyState(Tavno::Document::Layer& layer, const PSDLayerStruct& record)
{
    // The two low bits come from the record and the others from the layer: state 21 with record
    // flags 2 keeps 20 and gives 22.
    const unsigned kept = unsigned(layer.State()) & ~3u;
    layer.SetState(Tavno::Document::LayerStates(int(kept | (record.stateFlags & 3u))));
}

// Makes a new combiner on each call, so layers do not share one. The blend mode is cast without a
// lookup: the record must already hold an eMode number, which is also what
// PsdLayerVisitor::VisitLayer stores.
Tavno::Document::shared_ptr<Tavno::Document::LayerCombiner> combinerOf(const PSDLayerStruct& record)
{
    Tavno::Document::shared_ptr<Tavno::Document::LayerCombiner> combiner(new Tavno::Document::LayerCombiner);
    combiner->SetMode(Tavno::Document::LayerCombiner::eMode(record.blendMode));
    combiner->SetOpacityCoeff(record.opacity);
    return combiner;
}

// The highest id of a tree.
class HighestId : public Tavno::Document::LayerVisitor {
public:
    HighestId() : LayerVisitor(true, true) {}
    // No visit for a particular kind is overridden, so the maximum rests on layers arriving here.
    // It stays 0 for a tree that delivers none.
    void UnhandledVisit(const Tavno::Document::Layer* layer) override { highest = std::max(highest, layer->Id()); }
    unsigned highest = 0;
};

} // namespace

// Adds a finished layer under parentId and returns its document id, or 0 when the document refuses
// it. With nextLayerId_ at 7, a layer without an id gets 7 beforehand, and once the document
// confirms 7 the counter moves to 8. At 0 the shortcut is off and the document picks the id.
unsigned PsdFileStruct::addLayer(Tavno::Document::DocumentData& document,
                                 Tavno::Document::shared_ptr<Tavno::Document::Layer>& layer, unsigned parentId)
{
    // The document gives a new layer the lowest free id, which is the next one as long as
    // the ids above it are free: each layer then costs no search of all the others for it.
    if (nextLayerId_ != 0 && layer && layer->Id() == 0)
        layer->SetId(nextLayerId_);
    // Records run from the bottom layer up, so each one is added with IM_Above.
    const unsigned id = document.internalAddLayer(layer, parentId, 0, Tavno::Document::IM_Above);
    if (id != 0 && id == nextLayerId_)
        ++nextLayerId_;
    else if (layer && layer->Id() == nextLayerId_ && id == 0)
        layer->SetId(0);
    return id;
}

// Adds the layer to the active ones if the file selected it. A list of selected ids takes
// precedence; without one, the record's id is compared with targetLayerIndex. Both sides are
// widened to 64 bits because in 32 unsigned bits -1 would equal 4294967295. What is stored is the
// document's id, and an id of 0 from a failed add is left out.
void PsdFileStruct::markActive(const PSDLayerStruct& record, unsigned id, Tavno::Document::ActiveLayers& active) const
{
    const bool chosen = selectedLayerIds.empty()
                            ? std::int64_t(record.layerId) == std::int64_t(targetLayerIndex)
                            : selectedLayerIds.count(record.layerId) != 0;
    if (chosen && id != 0)
        active.layers.push_back(id);
}

// Reads the records from current onward into the given group, or into the root when there is none.
// This is the entry point that prepares the id shortcut of addLayer; the recursion itself is in
// getLayers.
void PsdFileStruct::GetLayers(Tavno::Document::DocumentData& document, std::size_t& current,
                              Tavno::Document::ActiveLayers& active, Tavno::Document::LayerGroup* group)
{
    HighestId highest;
    document.GetRootGroup()->Accept(&highest);
    const unsigned next = document.MakeLayerId();
    // Counting upward is valid when no id in the tree reaches the lowest free one. With a highest
    // id of 5 and 6 free, it starts at 6; with a layer 9 and 3 free, counting from 3 would run
    // into 9, so the shortcut stays off.
    nextLayerId_ = highest.highest < next ? next : 0;
    getLayers(document, current, active, group ? group->Id() : 0, 0);
    // Turned off again, so that a later addLayer does not start from an outdated id.
    nextLayerId_ = 0;
}

// Walks the records with one position shared by all levels. For divider, raster, folder: the
// divider at 0 creates the group, the nested call reads the raster at 1, applies the folder at 2
// to the group and returns, and the outer loop goes on at 3.
void PsdFileStruct::getLayers(Tavno::Document::DocumentData& document, std::size_t& current,
                              Tavno::Document::ActiveLayers& active, unsigned parentId, int depth)
{
    // Nesting comes from the file, so the limit keeps a long run of dividers from exhausting the
    // stack.
    if (depth > kMaxGroupDepth)
        ThrowFormatError("Damaged file!");
    while (current < layers.size()) {
        const PSDLayerStruct& record = layers[current];
        if (record.sectionType == 3) {
            unsigned id = 0;
            {
                // No reference of ours stays: inserting children must not copy the group.
                Tavno::Document::shared_ptr<Tavno::Document::Layer> made(new Tavno::Document::LayerGroup);
                id = addLayer(document, made, parentId);
            }
            ++current;
            getLayers(document, current, active, id, depth + 1);
            // The records ended before the group's folder record: the group keeps its children and
            // its default properties.
            if (current >= layers.size())
                return;
            ++current;
            continue;
        }
        // Another non-zero section type closes the group being read. At the root there is nothing
        // to close, so the file is rejected.
        if (record.sectionType != 0) {
            if (parentId == 0)
                ThrowFormatError("Damaged file!");
            // The document holds the only reference to the group it has just built.
            auto* group = const_cast<Tavno::Document::LayerGroup*>(
                document.Get<Tavno::Document::LayerGroup>(parentId).get());
            // The position stays on this record; the caller that opened the group steps past it.
            if (group)
                GetLayerGroup(document, record, active, group);
            return;
        }
        // Each reader returns false when the record is not its kind, and raster is the last
        // resort. A text record that GetTextLayer refuses therefore still loads from its pixels
        // unless it is an invert layer.
        if (!(textLayers && GetTextLayer(document, record, active, parentId)) &&
            !GetAdjustmentLayer(document, record, active, parentId))
            GetRasterLayer(document, record, active, parentId);
        ++current;
    }
}

// Returns the channels the layer blends into, and on the way gives the layer its mask through
// ReadMask. The start is the document's set without Mask, which comes back when the record has a
// mask whose disabled bit is clear. Channels listed in the restrictions are then taken out.
ChannelSet PsdFileStruct::blendChannels(Tavno::Document::Layer& layer, const Tavno::Document::DocumentData& document,
                                        const PSDLayerStruct& record)
{
    ChannelSet set = document.GetChannelSet();
    set.remove(Mask);
    const ChannelStruct* mask = record.userMask();
    if (mask) {
        ReadMask(layer, document, *mask, record);
        if (!(record.maskFlags & 2))
            set.add(Mask);
    }
    // Restrictions are unsigned while channel ids can be negative: a colour id 1 is looked up as
    // 1, the alpha id -1 as 4294967295.
    for (const ChannelStruct& c : record.channels)
        if (&c != mask && record.blendRestrictions.count(std::uint32_t(std::int32_t(c.id))))
            set.remove(int(c.channel));
    return set;
}

void PsdFileStruct::ReadMask(Tavno::Document::Layer& layer, const Tavno::Document::DocumentData& document,
                             const ChannelStruct& mask, const PSDLayerStruct& record)
{
    // A mask entry longer than the bare two bytes has content, so if its own rectangle is empty it
    // takes the layer's.
    RectT<int> box = record.maskRect;
    if (mask.length >= 3 && box.isEmpty())
        box = record.rect;
    if (!mask.data || mask.data->width() <= 0 || mask.data->height() <= 0)
        return;
    // Kept before box can be replaced below, because the thumbnail needs the place of the mask as
    // the file gives it.
    const PointT<int> corner(box.left, box.top);
    const SizeT<int> docSize = document.GetSize();
    // The document and the rectangle together: a document pixel the channel leaves out is
    // hidden, where the file gives it the default colour.
    const std::int64_t w = std::max<std::int64_t>(docSize.width, box.right) - std::min(box.left, 0);
    const std::int64_t h = std::max<std::int64_t>(docSize.height, box.bottom) - std::min(box.top, 0);
    if (w > std::int64_t(kMaxSide) || h > std::int64_t(kMaxSide))
        return;
    const std::uint8_t fill = record.maskDefaultColor;
    // A small rectangle far from the document would span more pixels than the file could ever
    // encode: then only the document's part of the mask is kept.
    const bool whole = std::uint64_t(w) * std::uint64_t(h) <= kMaxExpansion * Size();
    RectT<int> from(0, 0, mask.data->width(), mask.data->height());
    // The new channel begins at the document's corner, or further left or up if the rectangle
    // does. A left edge of 30 puts the data at column 30 with offset 0; a left edge of -20 puts it
    // at column 0 with offset -20.
    PointT<int> to(std::max(box.left, 0), std::max(box.top, 0));
    if (!whole) {
        // The document as seen from the mask's corner: for a left edge of -500, document column 0
        // is mask column 500. Box then becomes the document, so that the offset set below comes
        // out as 0.
        from = RectT<int>(PointT<int>(-box.left, -box.top), docSize);
        to = PointT<int>(0, 0);
        box = RectT<int>(PointT<int>(0, 0), docSize);
    }
    const SizeT<int> size = whole ? SizeT<int>(int(w), int(h)) : docSize;
    DataChannel::shared_ptr_t channel(new DataChannel(size, CT_UInt8));
    // The default colour must go in before the copy, which then overwrites the part the file has
    // pixels for.
    channel->fillRect(RectT<int>(PointT<int>(0, 0), size), &fill);
    channel->copy(*mask.data, from, to);
    layer.SetMask(channel);
    layer.SetMaskOffset(PointT<int>(std::min(box.left, 0), std::min(box.top, 0)));

    // The document's part of the mask is the file's rectangle on the default colour, in the 8
    // bits the mask keeps whatever the file's depth.
    DataChannel::shared_ptr_t bytes = mask.data;
    if (bytes->type() != CT_UInt8) {
        bytes = DataChannel::shared_ptr_t(new DataChannel(SizeT<int>(mask.data->width(), mask.data->height()), CT_UInt8));
        bytes->copy(*mask.data, RectT<int>(0, 0, mask.data->width(), mask.data->height()), PointT<int>(0, 0));
    }
    QImage image;
    if (ThumbnailToQImage(image, *bytes, docSize, corner, &fill, QColor(Qt::white), 256))
        layer.UpdateThumbnail(image, true, QString());
}

// Runs when the folder record is reached, after the children are in place. The group is already in
// the document with its id, so its properties are changed there and nothing is added.
void PsdFileStruct::GetLayerGroup(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                                  Tavno::Document::ActiveLayers& active, Tavno::Document::LayerGroup* group)
{
    applyState(*group, record);
    group->SetLayerLocks(Tavno::Document::LayerLocks(int(record.lockFlags)));
    group->SetName(record.name);
    group->SetBlendChannels(blendChannels(*group, document, record));
    group->SetCombiner(combinerOf(record));
    markActive(record, group->Id(), active);
}

void PsdFileStruct::GetRasterLayer(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                                   Tavno::Document::ActiveLayers& active, unsigned parentId)
{
    // Widened first, because right minus left from a file can exceed the range of an int.
    const std::int64_t w = std::int64_t(record.rect.right) - record.rect.left;
    const std::int64_t h = std::int64_t(record.rect.bottom) - record.rect.top;
    // As for the document: no more pixels than the file could encode.
    const bool sized = w > 0 && h > 0 && w <= std::int64_t(kMaxSide) && h <= std::int64_t(kMaxSide) &&
                       std::uint64_t(w) * std::uint64_t(h) <= kMaxExpansion * Size();
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    // A rectangle that is empty or too large gives a plane of 0 by 0. The layer is still added,
    // with its name, state, mask and place in the stack.
    PixelPlane::ptr_t plane(
        new PixelPlane(channels, channelType, sized ? SizeT<int>(int(w), int(h)) : SizeT<int>(0, 0)));
    Tavno::Document::shared_ptr<Tavno::Document::Layer> made(new Tavno::Document::RasterLayer);
    auto* raster = static_cast<Tavno::Document::RasterLayer*>(made.get());
    applyState(*raster, record);
    raster->SetLayerLocks(Tavno::Document::LayerLocks(int(record.lockFlags)));
    raster->SetName(record.name);
    raster->SetOffset(record.offset);

    if (sized) {
        // Opaque is the starting value: a record without an alpha entry, such as the background
        // PsdLayerVisitor writes, loads fully opaque. An alpha entry in the loop below overwrites
        // it.
        DataChannel* alpha = plane->channelWriteOnly(Alpha);
        if (alpha) {
            const std::uint8_t o8 = 255;
            const std::uint16_t o16 = 65535;
            const float of = 1.0f;
            const void* opaque = channelType == CT_UInt16 ? static_cast<const void*>(&o16)
                                 : channelType == CT_Float ? static_cast<const void*>(&of)
                                                           : static_cast<const void*>(&o8);
            alpha->fillRect(RectT<int>(0, 0, int(w), int(h)), opaque);
        }
        const ChannelStruct* mask = record.userMask();
        for (const ChannelStruct& c : record.channels) {
            // Channels that are no colour or transparency of the plane have no place in it.
            if (&c == mask || !c.data || !channels.contains(int(c.channel)) || c.data->width() <= 0 ||
                c.data->height() <= 0)
                continue;
            if (DataChannel* target = plane->channelWriteOnly(int(c.channel)))
                target->copy(*c.data, RectT<int>(0, 0, c.data->width(), c.data->height()), PointT<int>(0, 0));
        }
        CheckMonotone(*plane);
    }
    raster->SetPlane(plane);
    raster->SetBlendChannels(blendChannels(*raster, document, record));

    if (sized) {
        // The layer in its place on the document, read from the layer's own pixels.
        PixelPlane shown(*plane);
        shown.setProfile(document.GetProfile());
        QImage image;
        if (ThumbnailToQImage(image, shown, document.GetSize(), record.offset, 256))
            raster->UpdateThumbnail(image, false, QString());
    }

    raster->SetCombiner(combinerOf(record));
    if (!neutral(record.compositeRange)) {
        LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
        filter.exclusiveData();
        std::uint8_t bytes[LayerCombinerFilter::kRangeBytes];
        // Source first, then destination, the order in which copyRanges in PsdLayerVisitor.cpp
        // takes the eight bytes apart again.
        std::copy(record.compositeRange.source, record.compositeRange.source + 4, bytes);
        std::copy(record.compositeRange.destination, record.compositeRange.destination + 4, bytes + 4);
        filter->SetRanges(bytes);
        raster->SetCombinerFilter(filter);
    }
    // Added last, when the layer is complete. A refused layer returns 0, which markActive ignores.
    const unsigned id = addLayer(document, made, parentId);
    markActive(record, id, active);
}

// Handles invert layers and returns false for other records, before anything is created, so that
// the caller can go on to GetRasterLayer.
bool PsdFileStruct::GetAdjustmentLayer(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                                       Tavno::Document::ActiveLayers& active, unsigned parentId)
{
    if (record.adjustmentKey != 0x6E767274u) // "nvrt"
        return false;
    Tavno::Document::shared_ptr<Tavno::Document::Layer> made(new Tavno::Document::AdjustLayer);
    auto* adjust = static_cast<Tavno::Document::AdjustLayer*>(made.get());
    adjust->SetName(record.name);
    adjust->SetAdjustment(
        Tavno::Document::shared_ptr<Tavno::Document::Adjustment>(new Tavno::Document::Adjustment_Invert));
    applyState(*adjust, record);
    adjust->SetLayerLocks(Tavno::Document::LayerLocks(int(record.lockFlags)));
    adjust->SetOffset(record.offset);
    // An invert layer has no pixels of its own, so its opacity bounds are set empty.
    adjust->SetOpacityBounds(RectT<int>(0, 0, 0, 0), true);
    adjust->SetBlendChannels(blendChannels(*adjust, document, record));
    const unsigned id = addLayer(document, made, parentId);
    markActive(record, id, active);
    return true;
}

// Builds an editable text layer from the record's type data. A false result leaves the document
// unchanged, so the caller can load the same record as pixels.
bool PsdFileStruct::GetTextLayer(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                                 Tavno::Document::ActiveLayers& active, unsigned parentId)
{
    if (!record.textContainer || record.textContainer.IsEmpty())
        return false;
    // Resolutions in dots per inch: a file in centimetres converts, none means 72.
    auto perInch = [this](double v) {
        // 100 dots per centimetre become 254 per inch. Zero, negative, infinite and NaN values
        // fail the test below and fall back to 72.
        const double dpi = resolutionUnit == 3 ? v * 2.54 : v;
        return dpi > 0.0 && std::isfinite(dpi) ? dpi : 72.0;
    };
    // A local copy, because the record is const; the layer takes its offset from this variable
    // after PsdTextHolder has been called with it.
    PointT<int> offset = record.offset;
    Tavno::Document::TextLayer::HolderPtr holder =
        PsdTextHolder(record.textContainer, PointT<double>(perInch(xResolution), perInch(yResolution)), offset);
    // Built completely before the document changes: a refused record leaves no trace.
    if (!holder)
        return false;
    Tavno::Document::shared_ptr<Tavno::Document::Layer> made(new Tavno::Document::TextLayer);
    auto* text = static_cast<Tavno::Document::TextLayer*>(made.get());
    text->SetName(record.name);
    applyState(*text, record);
    text->SetLayerLocks(Tavno::Document::LayerLocks(int(record.lockFlags)));
    text->SetBlendChannels(blendChannels(*text, document, record));
    text->SetCombiner(combinerOf(record));
    if (!neutral(record.compositeRange)) {
        LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
        filter.exclusiveData();
        std::uint8_t bytes[LayerCombinerFilter::kRangeBytes];
        std::copy(record.compositeRange.source, record.compositeRange.source + 4, bytes);
        std::copy(record.compositeRange.destination, record.compositeRange.destination + 4, bytes + 4);
        filter->SetRanges(bytes);
        text->SetCombinerFilter(filter);
    }
    text->SetOffset(offset);
    // The text is rendered anew on a plane of the document's size, channels and profile; the
    // colour pixels stored in the record are not used. The plane and its profile must be in place
    // before UpdateRasterPlane draws.
    holder->plane = PixelPlane(document.GetChannelSet(), document.GetChannelType(), document.GetSize());
    holder->plane.setProfile(document.GetProfile());
    holder->UpdateRasterPlane(Tavno::Detail::tRegion<int>(), document.GetSize(),
                              QAbstractTextDocumentLayout::PaintContext());
    text->SetDataHolder(holder);
    const unsigned id = addLayer(document, made, parentId);
    markActive(record, id, active);
    return true;
}

} // namespace Tavno::Document::FileFormat

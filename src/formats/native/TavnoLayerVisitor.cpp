/*
 * Rebuilds the layer tree as records while the visitor base walks it. A visit method makes a
 * record, lets VisitLayer fill the common fields, adds the data of its kind and hands it to
 * append, which puts it into the innermost open group. The stack open_ holds the children vectors
 * of the groups entered and not yet left, so enter and exit calls must pair up. The finished tree
 * hangs from root.
 */
#include "formats/native/TavnoLayerVisitor.h"

#include "document/ArtisticLayer.h"
#include "document/TextLayer.h"

#include "document/ActiveLayers.h"
#include "document/AdjustLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"

#include <algorithm>
#include <cstring>

namespace Tavno::Document::FileFormat {

// The active list is kept by reference and must outlive the visitor.
TavnoLayerVisitor::TavnoLayerVisitor(const ActiveLayers& active) : LayerVisitor(false, false), active_(active) {}

TavnoLayerVisitor::~TavnoLayerVisitor() = default;

void TavnoLayerVisitor::append(const PTavnoLayerStruct& record)
{
    // With no group open there is no parent, and the record is dropped.
    if (!open_.empty())
        open_.back()->push_back(record);
}

void TavnoLayerVisitor::VisitLayer(PTavnoLayerStruct& record, const Layer* layer)
{
    record->id = layer->Id();
    record->name = layer->Name();
    record->state = unsigned(layer->State());
    record->locks = unsigned(layer->Locks());
    record->blendChannels = layer->BlendChannels();
    record->offset = layer->Offset();
    record->maskOffset = layer->MaskOffset();
    // Without a combiner the values already in the record stay: mode 2 and opacity 1 by default,
    // or the mode EnterLayerGroup set beforehand.
    if (const auto& combiner = layer->Combiner()) {
        record->blendMode = std::uint32_t(combiner->Mode());
        record->opacity = combiner->OpacityCoeff();
    }
    // Exactly 8 bytes are copied, the size of blendIf; without a filter its default ranges stay.
    if (const auto& filter = layer->CombinerFilter())
        std::memcpy(record->blendIf, filter->Ranges(), 8);
    const std::vector<unsigned>& ids = active_.layers;
    record->active = std::find(ids.begin(), ids.end(), layer->Id()) != ids.end();
    record->effects = layer->Effects();
    record->mask = layer->Mask();
}

void TavnoLayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    PTavnoLayerStruct record;
    record->tag = TAG_LayerGroup;
    // A group without a combiner passes through.
    record->blendMode = LayerCombiner::PassThrough;
    // Must follow the preset of blendMode, since it replaces that mode only when the group has a
    // combiner.
    VisitLayer(record, group);
    // Id 0 marks the root group, which has no parent to be appended to.
    if (group->Id() == 0) {
        root = record;
    } else {
        append(record);
    }
    // The record lives on the heap and is held by root or by the parent's vector, so this pointer
    // stays good after the local handle is gone. Growth of the parent's vector moves handles, not
    // records.
    open_.push_back(&record->children);
}

void TavnoLayerVisitor::ExitLayerGroup(const LayerGroup*)
{
    if (!open_.empty())
        open_.pop_back();
}

void TavnoLayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    PTavnoLayerStruct record;
    record->tag = TAG_RasterLayer;
    VisitLayer(record, layer);
    record->rasterPlane = layer->Plane();
    append(record);
}

void TavnoLayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer)
{
    PTavnoLayerStruct record;
    record->tag = TAG_ArtisticLayer;
    VisitLayer(record, layer);
    // A layer without description is written with the default fields.
    record->artistic = layer->DataHolder() ? layer->DataHolder()
                                           : ArtisticLayer::HolderPtr(new ArtisticLayer::sDataHolder);
    append(record);
}

void TavnoLayerVisitor::VisitTextLayer(const TextLayer* layer)
{
    PTavnoLayerStruct record;
    record->tag = TAG_TextLayer;
    VisitLayer(record, layer);
    // A layer without text is written with the default fields and an empty document.
    record->text = layer->DataHolder() ? layer->DataHolder() : TextLayer::HolderPtr(new TextLayer::sDataHolder);
    append(record);
}

void TavnoLayerVisitor::VisitAdjustLayer(const AdjustLayer* layer)
{
    PTavnoLayerStruct record;
    record->tag = TAG_AdjustLayer;
    VisitLayer(record, layer);
    // The record shares the layer's adjustment instead of copying it.
    record->adjustment = layer->GetAdjustment();
    append(record);
}

} // namespace Tavno::Document::FileFormat

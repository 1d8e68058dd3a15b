// The copy-on-write accessors and the typed lookups of the work space.
#include "document/workspace/WorkSpace.h"

#include "document/AdjustLayer.h"
#include "document/ArtisticLayer.h"
#include "document/FindParentVisitor.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/RasterLayer.h"
#include "document/LayerCombiner.h"
#include "document/Selection.h"
#include "document/TextLayer.h"
#include "document/VectorLayer.h"
#include "document/scenegraph/SceneGraph.h"

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// The shared empty slots handed out for missing items; callers test them and never assign
// through them (several threads may hold one).
template <typename T>
shared_ptr<T>& emptySlot()
{
    static shared_ptr<T> empty;
    return empty;
}

} // namespace

// ---- compositor calls of the accessors ------------------------------------------------------

void WorkSpace::sgUpdateLayersPtr(unsigned layerId, const Layer* layer, bool replaced,
                                  const shared_ptr<DocumentData>& doc, int hint)
{
    onOwner([&] { sceneGraph_->UpdateLayersPtr(layerId, layer, replaced, doc, hint); });
}

void WorkSpace::sgUpdateSelectionPtr(unsigned selectionId, const Selection* selection, bool replaced,
                                     const shared_ptr<DocumentData>& doc, int hint)
{
    onOwner([&] { sceneGraph_->UpdateSelectionPtr(selectionId, selection, replaced, doc, hint); });
}

void WorkSpace::sgMarkRoot(int hint)
{
    onOwner([&] {
        sceneGraph_->ResetRootTag();
        sceneGraph_->GenLayersThumbnail(0, hint);
    });
}

void WorkSpace::sgLayerThumbnails(const Layer& layer)
{
    onOwner([&] {
        QImage image;
        if (!layer.GetThumbnail(image, false, -1))
            sceneGraph_->GenLayersThumbnail(layer.Id(), layer.LayerType() == LT_Group ? -4 : -1);
        if (layer.Mask() && !layer.GetThumbnail(image, true, -1))
            sceneGraph_->GenLayersThumbnail(layer.Id(), -2);
    });
}

// ---- path accessors ---------------------------------------------------------------------------
//
// The copies along the path are made on the owner too, while the compositor, which reads the
// same objects, is told: a writer on another thread gets the slot once both are done.

shared_ptr<Layer>& WorkSpace::rwGetLayer(shared_ptr<DocumentData>& doc, unsigned layerId, int thumbnailHint)
{
    shared_ptr<Layer>* result = &emptySlot<Layer>();
    onOwner([&] {
        if (!doc || !doc->GetLayer(layerId))
            return;
        doc.ExclusiveData();
        shared_ptr<LayerGroup>& root = doc->rwRootGroup();
        shared_ptr<Layer>& slot = root->rwGetChild(layerId);
        const Layer* before = slot.get();
        slot.ExclusiveData();
        sgUpdateLayersPtr(layerId, slot.get(), slot.get() != before, doc, thumbnailHint);
        result = &slot;
    });
    return *result;
}

template <typename T>
shared_ptr<T>& WorkSpace::rwGet(shared_ptr<DocumentData>& doc, unsigned layerId, int thumbnailHint)
{
    shared_ptr<T>* result = &emptySlot<T>();
    onOwner([&] {
        if (doc && doc->Get<T>(layerId))
            result = &scriptable_ptr_cast<T>(rwGetLayer(doc, layerId, thumbnailHint));
    });
    return *result;
}

template shared_ptr<Layer>& WorkSpace::rwGet<Layer>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<LayerGroup>& WorkSpace::rwGet<LayerGroup>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<RasterLayer>& WorkSpace::rwGet<RasterLayer>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<VectorLayer>& WorkSpace::rwGet<VectorLayer>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<ArtisticLayer>& WorkSpace::rwGet<ArtisticLayer>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<TextLayer>& WorkSpace::rwGet<TextLayer>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<AdjustLayer>& WorkSpace::rwGet<AdjustLayer>(shared_ptr<DocumentData>&, unsigned, int);

shared_ptr<Selection>& WorkSpace::rwGetSelection(shared_ptr<DocumentData>& doc, unsigned selectionId,
                                                 int thumbnailHint)
{
    shared_ptr<Selection>* result = &emptySlot<Selection>();
    onOwner([&] {
        if (selectionId == 0 || !doc)
            return;
        doc.ExclusiveData();
        for (shared_ptr<Selection>& slot : doc->rwSelections()) {
            if (!slot || slot->Id() != selectionId)
                continue;
            const Selection* before = slot.get();
            slot.ExclusiveData();
            sgUpdateSelectionPtr(selectionId, slot.get(), slot.get() != before, doc, thumbnailHint);
            result = &slot;
            return;
        }
    });
    return *result;
}

shared_ptr<LayerGroup>& WorkSpace::rwGetRoot(shared_ptr<DocumentData>& doc, int thumbnailHint)
{
    shared_ptr<LayerGroup>* result = &emptySlot<LayerGroup>();
    onOwner([&] {
        if (!doc)
            return;
        if (thumbnailHint < 1)
            sgMarkRoot(thumbnailHint);
        doc.ExclusiveData();
        result = &doc->rwRootGroup();
    });
    return *result;
}

shared_ptr<LayerGroup>& WorkSpace::rwGetParentGroup(shared_ptr<DocumentData>& doc, unsigned layerId,
                                                    int thumbnailHint)
{
    shared_ptr<LayerGroup>* result = &emptySlot<LayerGroup>();
    onOwner([&] {
        if (layerId == 0 || !doc)
            return;
        Helpers::FindParentVisitor visitor(layerId);
        doc->GetRootGroup()->Accept(&visitor);
        if (!visitor.found())
            return;
        result = visitor.parentId != 0 ? &rwGet<LayerGroup>(doc, visitor.parentId, thumbnailHint)
                                       : &rwGetRoot(doc, thumbnailHint);
    });
    return *result;
}

// ---- writing in the current state -----------------------------------------------------------

shared_ptr<DocumentData>& WorkSpace::rwDocument()
{
    requireTransaction();
    return document_;
}

bool WorkSpace::MetaData_DeleteSection(const char* path)
{
    requireTransaction();
    bool deleted = false;
    onOwner([&] {
        if (!document_ || !CheckSectionPathLength(path))
            return;
        document_.ExclusiveData();
        deleted = document_->MetaData_DeleteSection(path);
    });
    return deleted;
}

shared_ptr<MetaDataSection>& WorkSpace::MetaData_rwGetSection(const char* path)
{
    requireTransaction();
    shared_ptr<MetaDataSection>* result = &emptySlot<MetaDataSection>();
    onOwner([&] {
        if (!document_ || !CheckSectionPathLength(path))
            return;
        document_.ExclusiveData();
        result = &document_->MetaData_rwGetSection(path);
    });
    return *result;
}

void WorkSpace::SetMetaData(const shared_ptr<MetaData>& metaData)
{
    requireTransaction();
    onOwner([&] {
        if (!document_)
            return;
        document_.ExclusiveData();
        document_->SetMetaData(metaData);
    });
}

DS::PixelPlane* WorkSpace::rwRasterLayerPlane(unsigned layerId, int thumbnailHint)
{
    requireTransaction();
    DS::PixelPlane* plane = nullptr;
    onOwner([&] {
        shared_ptr<RasterLayer>& layer = rwGet<RasterLayer>(document_, layerId, thumbnailHint);
        if (layer)
            plane = layer->rwPlane().exclusiveData();
    });
    return plane;
}

ArtisticLayer::sDataHolder* WorkSpace::rwArtisticLayerDataHolder(unsigned layerId, int thumbnailHint)
{
    requireTransaction();
    ArtisticLayer::sDataHolder* holder = nullptr;
    onOwner([&] {
        shared_ptr<ArtisticLayer>& layer = rwGet<ArtisticLayer>(document_, layerId, thumbnailHint);
        if (layer && layer->DataHolder())
            holder = layer->rwDataHolder().exclusiveData();
    });
    return holder;
}

TextDataHolder* WorkSpace::rwTextLayerDataHolder(unsigned layerId, int thumbnailHint)
{
    requireTransaction();
    TextDataHolder* holder = nullptr;
    onOwner([&] {
        shared_ptr<TextLayer>& layer = rwGet<TextLayer>(document_, layerId, thumbnailHint);
        if (layer && layer->DataHolder())
            holder = layer->rwDataHolder().exclusiveData();
    });
    return holder;
}

Adjustment* WorkSpace::rwLayerAdjustment(unsigned layerId, int thumbnailHint)
{
    requireTransaction();
    Adjustment* adjustment = nullptr;
    onOwner([&] {
        shared_ptr<AdjustLayer>& layer = rwGet<AdjustLayer>(document_, layerId, thumbnailHint);
        if (!layer || !layer->GetAdjustment())
            return;
        shared_ptr<Adjustment>& slot = layer->rwAdjustment();
        slot.ExclusiveData();
        adjustment = slot.get();
    });
    return adjustment;
}

LayerCombiner* WorkSpace::rwLayerCombiner(unsigned layerId)
{
    requireTransaction();
    LayerCombiner* combiner = nullptr;
    onOwner([&] {
        // Looked at first: a layer without a combiner is not copied for nothing.
        if (!document_ || !document_->GetLayer(layerId) || !document_->GetLayer(layerId)->Combiner())
            return;
        shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
        if (!layer)
            return;
        shared_ptr<LayerCombiner>& slot = layer->rwCombiner();
        slot.ExclusiveData();
        combiner = slot.get();
    });
    return combiner;
}

LayerCombinerFilter* WorkSpace::rwLayerCombinerFilter(unsigned layerId)
{
    requireTransaction();
    LayerCombinerFilter* filter = nullptr;
    onOwner([&] {
        if (!document_ || !document_->GetLayer(layerId) || !document_->GetLayer(layerId)->CombinerFilter())
            return;
        shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
        if (layer)
            filter = layer->rwCombinerFilter().exclusiveData();
    });
    return filter;
}

DS::DataChannel* WorkSpace::rwLayerMask(unsigned layerId)
{
    requireTransaction();
    DS::DataChannel* mask = nullptr;
    onOwner([&] {
        shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, -2);
        if (layer)
            mask = layer->rwMask().exclusiveData();
    });
    return mask;
}

DS::DataChannel* WorkSpace::rwSelectionRaster(unsigned selectionId)
{
    requireTransaction();
    DS::DataChannel* raster = nullptr;
    onOwner([&] {
        shared_ptr<Selection>& selection = rwGetSelection(document_, selectionId, 0);
        if (selection)
            raster = selection->rwRaster().exclusiveData();
    });
    return raster;
}

const DS::PixelPlane::ptr_t& WorkSpace::RasterLayerPlane(unsigned layerId) const
{
    static const DS::PixelPlane::ptr_t empty;
    const shared_ptr<RasterLayer>& layer = Get<RasterLayer>(layerId);
    return layer ? layer->Plane() : empty;
}

const TextLayer::HolderPtr& WorkSpace::TextLayerDataHolder(unsigned layerId) const
{
    static const TextLayer::HolderPtr empty;
    const shared_ptr<TextLayer>& layer = Get<TextLayer>(layerId);
    return layer ? layer->DataHolder() : empty;
}

const ArtisticLayer::HolderPtr& WorkSpace::ArtisticLayerDataHolder(unsigned layerId) const
{
    static const ArtisticLayer::HolderPtr empty;
    const shared_ptr<ArtisticLayer>& layer = Get<ArtisticLayer>(layerId);
    return layer ? layer->DataHolder() : empty;
}

const shared_ptr<Adjustment>& WorkSpace::LayerAdjustment(unsigned layerId) const
{
    static const shared_ptr<Adjustment> empty;
    const shared_ptr<AdjustLayer>& layer = Get<AdjustLayer>(layerId);
    return layer ? layer->GetAdjustment() : empty;
}

} // namespace Tavno::Document

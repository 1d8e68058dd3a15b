// The copy-on-write accessors and the typed lookups of the work space.
#include "document/workspace/WorkSpace.h"

#include "document/FindParentVisitor.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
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

shared_ptr<Layer>& WorkSpace::rwGetLayer(shared_ptr<DocumentData>& doc, unsigned layerId, int thumbnailHint)
{
    if (!doc || !doc->GetLayer(layerId))
        return emptySlot<Layer>();
    doc.ExclusiveData();
    shared_ptr<LayerGroup>& root = doc->rwRootGroup();
    shared_ptr<Layer>& slot = root->rwGetChild(layerId);
    const Layer* before = slot.get();
    slot.ExclusiveData();
    sgUpdateLayersPtr(layerId, slot.get(), slot.get() != before, doc, thumbnailHint);
    return slot;
}

template <typename T>
shared_ptr<T>& WorkSpace::rwGet(shared_ptr<DocumentData>& doc, unsigned layerId, int thumbnailHint)
{
    if (!doc || !doc->Get<T>(layerId))
        return emptySlot<T>();
    return scriptable_ptr_cast<T>(rwGetLayer(doc, layerId, thumbnailHint));
}

template shared_ptr<Layer>& WorkSpace::rwGet<Layer>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<LayerGroup>& WorkSpace::rwGet<LayerGroup>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<RasterLayer>& WorkSpace::rwGet<RasterLayer>(shared_ptr<DocumentData>&, unsigned, int);
template shared_ptr<VectorLayer>& WorkSpace::rwGet<VectorLayer>(shared_ptr<DocumentData>&, unsigned, int);

shared_ptr<Selection>& WorkSpace::rwGetSelection(shared_ptr<DocumentData>& doc, unsigned selectionId,
                                                 int thumbnailHint)
{
    if (selectionId == 0 || !doc)
        return emptySlot<Selection>();
    doc.ExclusiveData();
    for (shared_ptr<Selection>& slot : doc->rwSelections()) {
        if (!slot || slot->Id() != selectionId)
            continue;
        const Selection* before = slot.get();
        slot.ExclusiveData();
        sgUpdateSelectionPtr(selectionId, slot.get(), slot.get() != before, doc, thumbnailHint);
        return slot;
    }
    return emptySlot<Selection>();
}

shared_ptr<LayerGroup>& WorkSpace::rwGetRoot(shared_ptr<DocumentData>& doc, int thumbnailHint)
{
    if (!doc)
        return emptySlot<LayerGroup>();
    if (thumbnailHint < 1)
        sgMarkRoot(thumbnailHint);
    doc.ExclusiveData();
    return doc->rwRootGroup();
}

shared_ptr<LayerGroup>& WorkSpace::rwGetParentGroup(shared_ptr<DocumentData>& doc, unsigned layerId,
                                                    int thumbnailHint)
{
    if (layerId == 0 || !doc)
        return emptySlot<LayerGroup>();
    Helpers::FindParentVisitor visitor(layerId);
    doc->GetRootGroup()->Accept(&visitor);
    if (!visitor.found())
        return emptySlot<LayerGroup>();
    if (visitor.parentId != 0)
        return rwGet<LayerGroup>(doc, visitor.parentId, thumbnailHint);
    return rwGetRoot(doc, thumbnailHint);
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
    if (!document_)
        return false;
    document_.ExclusiveData();
    return document_->MetaData_DeleteSection(path);
}

shared_ptr<MetaDataSection>& WorkSpace::MetaData_rwGetSection(const char* path)
{
    requireTransaction();
    if (!document_)
        return emptySlot<MetaDataSection>();
    document_.ExclusiveData();
    return document_->MetaData_rwGetSection(path);
}

void WorkSpace::SetMetaData(const shared_ptr<MetaData>& metaData)
{
    requireTransaction();
    if (!document_)
        return;
    document_.ExclusiveData();
    document_->SetMetaData(metaData);
}

DS::PixelPlane* WorkSpace::rwRasterLayerPlane(unsigned layerId, int thumbnailHint)
{
    requireTransaction();
    shared_ptr<RasterLayer>& layer = rwGet<RasterLayer>(document_, layerId, thumbnailHint);
    if (!layer)
        return nullptr;
    return layer->rwPlane().exclusiveData();
}

DS::DataChannel* WorkSpace::rwLayerMask(unsigned layerId)
{
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, -2);
    if (!layer)
        return nullptr;
    return layer->rwMask().exclusiveData();
}

DS::DataChannel* WorkSpace::rwSelectionRaster(unsigned selectionId)
{
    requireTransaction();
    shared_ptr<Selection>& selection = rwGetSelection(document_, selectionId, 0);
    if (!selection)
        return nullptr;
    return selection->rwRaster().exclusiveData();
}

const DS::PixelPlane::ptr_t& WorkSpace::RasterLayerPlane(unsigned layerId) const
{
    static const DS::PixelPlane::ptr_t empty;
    const shared_ptr<RasterLayer>& layer = Get<RasterLayer>(layerId);
    return layer ? layer->Plane() : empty;
}

} // namespace Tavno::Document

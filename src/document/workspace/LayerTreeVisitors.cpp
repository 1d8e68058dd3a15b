#include "document/workspace/LayerTreeVisitors.h"

#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/Selection.h"
#include "document/scenegraph/SceneGraph.h"

#include <QImage>

namespace Tavno::Document {

using Tavno::Detail::RectT;

int indexOfChild(const LayerGroup& group, unsigned layerId)
{
    const LayerGroup::ChildList& children = group.Children();
    for (std::size_t k = 0; k < children.size(); ++k)
        if (children[k] && children[k]->Id() == layerId)
            return int(k);
    return -1;
}

void FnMaxLayerId::UnhandledVisit(const Layer* layer)
{
    if (layer->Id() > maxId)
        maxId = layer->Id();
}

// ---- InitValidations --------------------------------------------------------------------------

void InitValidations::UnhandledVisit(const Layer* layer)
{
    QImage image;
    if (layer->Id() == 0) {
        // The root stands for the document: its thumbnail is the document's, and the
        // selections are validated with it. The root itself is not validated.
        if (sceneGraph && !layer->GetThumbnail(image, false, -1))
            sceneGraph->GenLayersThumbnail(0, -4);
        if (!document)
            return;
        for (const shared_ptr<Selection>& selection : document->GetSelections()) {
            if (!selection)
                continue;
            selection->InitValidation(document);
            if (sceneGraph && !selection->GetThumbnail(image, -1))
                sceneGraph->GenOthersThumbnail(TT_Selection, selection->Id());
        }
        return;
    }
    layer->InitValidation(document);
    if (!sceneGraph)
        return;
    if (!layer->GetThumbnail(image, false, -1))
        sceneGraph->GenLayersThumbnail(layer->Id(), layer->LayerType() == LT_Group ? -4 : -1);
    if (layer->Mask() && !layer->GetThumbnail(image, true, -1))
        sceneGraph->GenLayersThumbnail(layer->Id(), -2);
}

// ---- LayersBounds -----------------------------------------------------------------------------

void LayersBounds::VisitLayerGroup(const LayerGroup* group)
{
    if (group->Id() == 0)
        return;
    if (group->IsVisible() && !leftOut.ExistLayer(group->Id()))
        count(group);
    else
        stop = true;
}

void LayersBounds::ExitLayerGroup(const LayerGroup* group)
{
    if (group->Id() != 0)
        stop = false;
}

void LayersBounds::UnhandledVisit(const Layer* layer)
{
    count(layer);
}

void LayersBounds::count(const Layer* layer)
{
    if (!layer->IsVisible() || leftOut.ExistLayer(layer->Id()))
        return;
    RectT<int> r;
    if (useRasterSize) {
        const Tavno::DataStorage::PixelPlane& plane = layer->RasterPlane();
        if (plane.width() < 1 || plane.height() < 1)
            return;
        r = RectT<int>(layer->Offset(), plane.size());
    } else {
        r = layer->OpacityBounds();
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        r = r.translated(layer->Offset());
        if (clipToMask && layer->Mask()) {
            RectT<int> m = layer->MaskOpacityBounds();
            if (m.right <= m.left || m.bottom <= m.top)
                return;
            r = r & m.translated(layer->MaskOffset());
            if (r.right <= r.left || r.bottom <= r.top)
                return;
        }
    }
    bounds.emplace_back(double(r.left), double(r.top), double(r.right), double(r.bottom));
}

namespace Helpers {

// ---- CollectHiddenLayers ----------------------------------------------------------------------

void CollectHiddenLayers::VisitLayerGroup(const LayerGroup* group)
{
    if (group->Id() != 0 && !group->IsVisible()) {
        ids.push_back(group->Id());
        stop = true;
    }
}

void CollectHiddenLayers::ExitLayerGroup(const LayerGroup* group)
{
    if (group->Id() != 0)
        stop = false;
}

void CollectHiddenLayers::UnhandledVisit(const Layer* layer)
{
    if (!layer->IsVisible())
        ids.push_back(layer->Id());
}

// ---- ExistHiddenAndVisible --------------------------------------------------------------------

void ExistHiddenAndVisible::VisitLayerGroup(const LayerGroup* group)
{
    if (group->Id() == 0)
        return;
    if (group->IsVisible()) {
        ++visible;
        stop = both();
    } else {
        ++hidden;
        stop = true;
    }
}

void ExistHiddenAndVisible::ExitLayerGroup(const LayerGroup* group)
{
    if (group->Id() != 0 && stop && !both())
        stop = false;
}

void ExistHiddenAndVisible::UnhandledVisit(const Layer* layer)
{
    if (layer->IsVisible())
        ++visible;
    else
        ++hidden;
    stop = both();
}

// ---- ExistLockedChildren ----------------------------------------------------------------------

void ExistLockedChildren::UnhandledVisit(const Layer* layer)
{
    if (layer->Locks() & LL_All)
        stop = true;
}

} // namespace Helpers

} // namespace Tavno::Document

// Turning layers into raster layers: merging several (or the whole document) into one, and
// rasterizing one in place.
#include "document/workspace/WorkSpace.h"

#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/LayerTreeVisitors.h"

#include <QImage>
#include <QList>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// Text key inside a thumbnail image under which its tag is stored. carryThumbnails compares that
// tag to tell whether the image still fits its layer.
const char* const kThumbnailKey = "Thumbnail";

// Whether the list names exactly the root's children, in their order.
bool isWholeRoot(const ActiveLayers& list, const LayerGroup& root)
{
    const LayerGroup::ChildList& children = root.Children();
    // Comparing the sizes first keeps the index valid for both lists. Order counts too: the same
    // ids in another order are not the whole root.
    if (children.size() != list.layers.size())
        return false;
    for (std::size_t k = 0; k < children.size(); ++k)
        if (!children[k] || children[k]->Id() != list.layers[k])
            return false;
    return true;
}

// The thumbnails of one layer carried over to another when they are still valid for the first.
bool carryThumbnails(const Layer& from, Layer& to, bool mask, const QString& oldTag, const QString& newTag)
{
    // Only the first image's tag is tested, and it stands for the whole list. The list is a copy,
    // so retagging leaves the images of the source layer unchanged.
    QList<QImage> images = from.GetThumbnails(mask);
    if (images.isEmpty() || images.front().text(kThumbnailKey) != oldTag)
        return false;
    for (QImage& image : images)
        image.setText(kThumbnailKey, newTag);
    to.SetThumbnails(images, mask);
    return true;
}

} // namespace

// Replaces layers by one raster layer with their composed pixels. One of two helpers chooses the
// result's id, name and place and fills the list of layers to remove; the removal and the
// insertion then happen here for both.
void WorkSpace::MergeLayer(const ActiveLayers& layers, bool mergeSelected, bool keepHidden)
{
    requireTransaction();
    if (!document_)
        return;
    ActiveLayers list = layers;
    document_->NormalizeActiveLayers(list, 0);
    bool anyPresent = false;
    // If none of the listed layers exists, the merge ends before anything is changed.
    for (unsigned id : list.layers)
        anyPresent = anyPresent || document_->GetLayer(id);
    if (!anyPresent)
        return;
    // The merge draws the document's colours, not an extra channel.
    if (sceneGraph_->DrawMode() != Detail::SGDM_Composite)
        SetWorkingChannels(document_->GetChannelSet());

    shared_ptr<RasterLayer> result(new RasterLayer);
    result->SetBlendChannels(document_->GetChannelSet());
    result->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    DS::PixelPlane plane;
    std::vector<unsigned> removal;
    unsigned parentId = 0;
    unsigned refId = 0;
    eInsertMode mode = IM_Above;
    if (!mergeSelected || isWholeRoot(list, *document_->GetRootGroup())) {
        // The composite is brought up to date and copied into the plane first, because
        // mergeWholeDocument changes the tree and finally clears the scene graph.
        sceneGraph_->Validate(false);
        plane = DS::PixelPlane(sceneGraph_->CompositePyramid());
        mergeWholeDocument(keepHidden, result, removal, parentId, refId, mode);
    } else {
        mergeChosen(list, result, plane, removal, parentId, refId, mode);
    }

    // The old layers must be gone before the result is added: it usually carries the id of one of
    // them, and two layers with one id could not be told apart by UnlinkChild.
    for (unsigned id : removal) {
        LayerGroup* parent = rwGetParentGroup(document_, id, -4).get();
        if (!parent) {
            qCritical("Can't find parent group for LayerId(%d)\n", int(id));
            continue;
        }
        parent->UnlinkChild(id);
    }
    // Still 0 when the helper found no layer to take the id from, for example when no root child
    // is visible. The result then gets an id and a name of its own.
    if (result->Id() == 0) {
        result->SetId(document_->MakeLayerId());
        result->SetName(NextLayerName(LT_Raster));
    }
    result->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(plane)));
    shared_ptr<Layer> added = result;
    internalAddLayer(added, true, parentId, refId, mode);
    // internalAddLayer has updated the working set only, so the scene graph learns of the new
    // active layer here.
    const unsigned flags = unsigned(sceneGraph_->SetActiveLayer(added.get(), activeLayers_.maskTarget));
    SendWorkSpaceChanges(flags | wscLayerTree | wscLayerProperties | wscActiveLayers | wscLayerAppearance);
}

// Picks the result's identity and place for a merge of the whole document. Without keepHidden it
// empties the root itself and leaves the removal list empty; with it, it lists the visible root
// children for MergeLayer to remove.
void WorkSpace::mergeWholeDocument(bool keepHidden, const shared_ptr<RasterLayer>& result,
                                   std::vector<unsigned>& removal, unsigned& parentId, unsigned& refId,
                                   eInsertMode& mode)
{
    // A copy of the list, since the root's own list changes below.
    const LayerGroup::ChildList children = document_->GetRootGroup()->Children();
    parentId = 0;
    refId = 0;
    mode = IM_Above;
    if (!keepHidden) {
        // The back-most visible root child names the result; every root child goes.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it && (*it)->IsVisible()) {
                result->SetId((*it)->Id());
                result->SetName((*it)->Name());
                break;
            }
        }
        LayerGroup* root = rwGetRoot(document_, -4).get();
        for (const shared_ptr<Layer>& child : children)
            if (child)
                root->UnlinkChild(child->Id());
    } else {
        int front = -1;
        for (std::size_t k = 0; k < children.size(); ++k) {
            if (!children[k] || !children[k]->IsVisible())
                continue;
            removal.push_back(children[k]->Id());
            // Overwritten for each visible child from front to back, so the back-most one wins, as
            // in the other branch.
            result->SetId(children[k]->Id());
            result->SetName(children[k]->Name());
            if (front < 0)
                front = int(k);
        }
        // The child in front of the front-most visible one is hidden and stays, so it can serve as
        // the reference. For [h, v, w] with h hidden, the result goes below h. Without such a
        // child the result goes to the front.
        if (front > 0) {
            refId = children[std::size_t(front - 1)]->Id();
            mode = IM_Below;
        }
        // Hidden layers of visible groups survive at the root, where the front-most visible
        // root child was, behind the result; hidden root children stay where they are.
        Helpers::CollectHiddenLayers hidden;
        document_->GetRootGroup()->Accept(&hidden);
        if (!hidden.ids.empty()) {
            document_.ExclusiveData();
            unsigned running = refId;
            for (unsigned id : hidden.ids) {
                const shared_ptr<LayerGroup>& holder = document_->GetParentGroup(id);
                if (holder && holder->Id() != 0) {
                    // Hidden layers have to be lifted out now, because MergeLayer later removes
                    // their visible groups with all contents. Take [h, G, k] with h and k hidden
                    // and a hidden x in G: x goes below h, and once G is gone the result is also
                    // put below h, giving [h, result, x, k].
                    LayerGroup* parent = rwGetParentGroup(document_, id, 1).get();
                    const shared_ptr<Layer> lifted = parent->UnlinkChild(id);
                    document_->rwRootGroup()->AddChild(lifted, running, IM_Below);
                }
                running = id;
            }
        }
    }
    sceneGraph_->Clear();
}

// Composes the listed layers apart from the rest of the document, then finds the id and place for
// the result. This document's tree is only read here; MergeLayer makes the changes.
void WorkSpace::mergeChosen(const ActiveLayers& list, const shared_ptr<RasterLayer>& result, DS::PixelPlane& plane,
                              std::vector<unsigned>& removal, unsigned& parentId, unsigned& refId, eInsertMode& mode)
{
    // The visible listed layers, flat, in list order (the first in front), composed in a
    // document of their own.
    shared_ptr<DocumentData> copy(static_cast<DocumentData*>(document_->Clone()));
    {
        LayerGroup* root = copy->rwRootGroup().get();
        const LayerGroup::ChildList children = root->Children();
        for (const shared_ptr<Layer>& child : children)
            if (child)
                root->UnlinkChild(child->Id());
        unsigned previous = 0;
        // From back to front, each layer goes above the one before, so [A, B, C] is built as C,
        // then B, then A and ends in list order.
        for (auto it = list.layers.rbegin(); it != list.layers.rend(); ++it) {
            const shared_ptr<Layer>& layer = document_->GetLayer(*it);
            if (!layer || !layer->IsVisible())
                continue;
            root->AddChild(layer, previous, IM_Above);
            previous = layer->Id();
        }
    }
    {
        // A temporary work space with its own scene graph does the drawing, so this one's stays as
        // it is. The plane is taken before the block ends and the composer is destroyed.
        WorkSpace composer;
        composer.SetGenerateThumbnail(false);
        snapshots_t one;
        one.snapshots.emplace_back(copy, QString());
        composer.SetDocuments(one, QString(), true);
        composer.sceneGraph_->Validate(false);
        plane = DS::PixelPlane(composer.sceneGraph_->CompositePyramid());
    }
    // Hidden listed layers are not drawn but are removed with the others.
    removal = list.layers;

    // The result keeps the id of the listed layer nearest the root (the later one of equals)
    // and takes its place.
    unsigned kept = 0;
    std::size_t keptDepth = 0;
    const LayerGroup* keptParent = nullptr;
    for (auto it = list.layers.rbegin(); it != list.layers.rend(); ++it) {
        std::vector<const LayerGroup*> chain;
        document_->GetParentsToLayer(*it, chain, false);
        if (chain.empty())
            continue;
        // The strict comparison on a reversed walk lets the later of two equally deep layers win.
        // With depths 2, 1 and 1 for A, B and C, C is taken first and B does not replace it.
        if (kept == 0 || chain.size() < keptDepth) {
            kept = *it;
            keptDepth = chain.size();
            keptParent = chain.back();
        }
    }
    result->SetId(kept);
    parentId = keptParent ? keptParent->Id() : 0;
    refId = 0;
    mode = IM_Below;
    if (!keptParent)
        return;
    const LayerGroup::ChildList& siblings = keptParent->Children();
    // Looks for a neighbour that survives the merge, as listed siblings will be removed. In [X, A,
    // K] with K kept and A listed, the result goes below X. In [A, K, X] nothing in front
    // survives, so the search goes on past K and the result goes above X.
    for (std::size_t k = 0; k < siblings.size(); ++k) {
        const unsigned id = siblings[k] ? siblings[k]->Id() : 0;
        if (id == kept) {
            result->SetName(siblings[k]->Name());
            if (k == 0 || refId != 0)
                break;
            mode = IM_Above;
        } else if (!list.ExistLayer(id)) {
            refId = id;
            if (mode == IM_Above)
                break;
        }
    }
}

// Swaps one layer for a raster layer with the same id in the same slot, so whatever refers to the
// layer by id, such as the working set, still finds it.
void WorkSpace::RasterizeLayer(const ActiveLayers& layers)
{
    requireTransaction();
    if (!document_ || layers.layers.size() != 1)
        return;
    const unsigned id = layers.layers.front();
    // Held by value, because the old layer is still read here and has to outlive changes to the
    // tree.
    const shared_ptr<Layer> old = document_->GetLayer(id);
    // A raster layer is what rasterizing makes: its pixels stay.
    if (!old || document_->Get<RasterLayer>(id))
        return;
    const QString oldTag = genThumbnailTag(document_.get(), old.get());

    DS::PixelPlane rendered;
    // Starts as the old offset and is handed to Rasterize together with the plane. Its value after
    // the call becomes the new layer's offset.
    Detail::PointT<int> at = old->Offset();
    old->Rasterize(rendered, at);

    shared_ptr<RasterLayer> layer(new RasterLayer);
    // The new layer starts blank, so each property that should survive is copied by hand. One
    // added to layers later has to be copied here as well.
    layer->SetId(id);
    layer->SetName(old->Name());
    layer->SetLayerLocks(old->Locks());
    layer->SetOffset(at);
    layer->SetBlendChannels(old->BlendChannels());
    layer->SetCombiner(old->Combiner());
    for (const shared_ptr<LayerEffect>& effect : old->Effects())
        layer->AddEffect(effect, -1);
    // An empty rendering sets no plane.
    if (rendered.width() > 0 && rendered.height() > 0)
        layer->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(rendered)));
    // The cached bounds are the old layer's: not computed for the new one.
    layer->SetState((old->State() | LS_BoundsNone) & ~LayerStates(LS_BoundsDirty));

    const QString newTag = genThumbnailTag(document_.get(), layer.get());
    carryThumbnails(*old, *layer, false, oldTag, newTag);
    if (old->Mask()) {
        layer->SetMask(old->Mask());
        layer->SetMaskLinked(old->IsMaskLinked());
        layer->SetMaskOffset(old->MaskOffset());
        QImage image;
        // Evaluated left to right: a new mask thumbnail is requested only if the old ones could
        // not be carried over and the layer has none to offer.
        if (!carryThumbnails(*old, *layer, true, oldTag, newTag) && !layer->GetThumbnail(image, true, -1))
            sceneGraph_->GenLayersThumbnail(id, -2);
    }
    layer->InitValidation(document_.get());

    LayerGroup* parent = rwGetParentGroup(document_, id, 1).get();
    if (!parent)
        return;
    const int k = indexOfChild(*parent, id);
    if (k < 0)
        return;
    // Into the same slot: next to the neighbour that stays.
    const LayerGroup::ChildList& siblings = parent->Children();
    unsigned ref = 0;
    eInsertMode where = IM_Above;
    // The neighbour's id is read before the unlinking changes the list. In [A, L, B] the new layer
    // goes above B, in [A, L] below A, and with L alone there is no reference.
    if (k + 1 < int(siblings.size())) {
        ref = siblings[std::size_t(k + 1)]->Id();
    } else if (k > 0) {
        ref = siblings[std::size_t(k - 1)]->Id();
        where = IM_Below;
    }
    // The old layer leaves first because both carry the same id.
    parent->UnlinkChild(id);
    parent->AddChild(layer, ref, where);

    // The scene graph is switched over only after the new layer is in the tree.
    unsigned flags = unsigned(sceneGraph_->ChangeNodeLayerToRasterLayer(id, layer.get()));
    QImage image;
    if (!layer->GetThumbnail(image, false, -1))
        sceneGraph_->GenLayersThumbnail(id, -1);
    // The layer's id and position are unchanged, so no tree change is added here; which flags are
    // depends on whether it is the single active layer.
    flags |= activeLayers_.SingleLayer() == id ? unsigned(wscActiveLayers | wscLayerAppearance)
                                               : unsigned(wscLayerProperties);
    SendWorkSpaceChanges(flags);
}

} // namespace Tavno::Document

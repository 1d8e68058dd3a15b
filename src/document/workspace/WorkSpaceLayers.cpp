// Edits of the layer tree's shape and of the working set of active layers.
//
// Slots of the tree (references into a group's child list) move when that list changes, so
// the edits below keep the group objects themselves: once made exclusive they stay where they
// are until the edit ends.
#include "document/workspace/WorkSpace.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/LayerTreeVisitors.h"

#include <algorithm>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// Returns 0 when the root has no children or its first slot is null. The removal code below uses 0
// for "no active layer", so an emptied document needs no separate case.
unsigned frontChildOfRoot(const DocumentData& document)
{
    const LayerGroup::ChildList& children = document.GetRootGroup()->Children();
    return children.empty() || !children.front() ? 0 : children.front()->Id();
}

// Moves a layer and its mask by the offset, re-placing their pixels on the document grid.
void translateLayer(Layer& layer, const Detail::PointT<int>& offset, const Detail::SizeT<int>& documentSize)
{
    layer.Translate(offset, documentSize, XS_None);
    layer.TranslateMask(offset, documentSize, XS_None);
}

} // namespace

// Puts a layer into a group and returns its id, or 0 when nothing was added. A parentId of 0 means
// the root. The pointer comes in by reference because ExclusiveData() below acts on the caller's
// own pointer, so callers that go on using the layer must read it through that same pointer.
unsigned WorkSpace::internalAddLayer(shared_ptr<Layer>& layer, bool makeActive, unsigned parentId, unsigned refId,
                                     eInsertMode mode)
{
    requireTransaction();
    if (!layer || !document_)
        return 0;
    // The parent is resolved before the layer is touched, so an id that names no group leaves the
    // layer without a new id.
    LayerGroup* parent = parentId == 0 ? rwGetRoot(document_, -4).get()
                                       : rwGet<LayerGroup>(document_, parentId, -4).get();
    if (!parent) {
        qCritical("ParentId(%d) isn't LayerGroup\n", int(parentId));
        return 0;
    }
    // Only a layer with id 0 gets a new id. A layer that already has one keeps it, which
    // MergeLayer relies on: its result takes over the id of a layer it replaces.
    if (layer->Id() == 0) {
        layer.ExclusiveData();
        layer->SetId(document_->MakeLayerId());
    }
    layer->InitValidation(document_.get());
    sgLayerThumbnails(*layer);
    parent->AddChild(layer, refId, mode);
    const unsigned id = layer->Id();
    // Only the working set is changed here. The scene graph is not told about the new active
    // layer, so a caller that passes makeActive must call SetActiveLayer itself, as MergeLayer
    // does.
    if (makeActive) {
        activeLayers_.SetSingleActiveLayer(id);
        SendWorkSpaceChanges(wscLayerTree | wscLayerProperties | wscActiveLayers | wscLayerAppearance);
    } else {
        SendWorkSpaceChanges(wscLayerTree | wscLayerProperties);
    }
    return id;
}

// Takes one layer out of its group. With withContents false, a group that has children hands them
// to its parent instead of taking them along. The working set changes only if the removed layer
// was in it.
void WorkSpace::RemoveLayer(unsigned layerId, bool withContents)
{
    requireTransaction();
    LayerGroup* parent = rwGetParentGroup(document_, layerId, -4).get();
    if (!parent) {
        qCritical("Can't find parent group for LayerId(%d)\n", int(layerId));
        return;
    }
    // The next active layer and the place where a group's children go.
    const bool active = activeLayers_.ExistLayer(layerId);
    unsigned nextActive = 0;
    unsigned placeRef = 0;
    eInsertMode placeMode = IM_Above;
    // The index and the neighbours' ids have to be read before UnlinkChild, which changes the list
    // they come from.
    const int k = indexOfChild(*parent, layerId);
    if (active && k >= 0) {
        const LayerGroup::ChildList& siblings = parent->Children();
        // The sibling behind is preferred, then the one in front, then the enclosing group. The
        // root's id is 0, so removing its only child leaves nextActive at 0 and the fallback
        // further down decides.
        if (k + 1 < int(siblings.size())) {
            nextActive = placeRef = siblings[std::size_t(k + 1)]->Id();
        } else if (k > 0) {
            nextActive = placeRef = siblings[std::size_t(k - 1)]->Id();
            placeMode = IM_Below;
        } else {
            nextActive = parent->Id();
        }
    }
    // The returned pointer keeps the unlinked group alive while its children are moved out of it.
    shared_ptr<Layer> removed = parent->UnlinkChild(layerId);
    if (removed && removed->LayerType() == LT_Group && !withContents &&
        !static_cast<const LayerGroup*>(removed.get())->Children().empty()) {
        // Unlinking the children would otherwise also empty the group for anyone else who holds
        // the same object. The raw pointer is taken only afterwards, so that it names the
        // exclusive object.
        removed.ExclusiveData();
        LayerGroup* group = static_cast<LayerGroup*>(removed.get());
        // A copy of the list, because the second loop removes entries from the group's own list.
        const LayerGroup::ChildList children = group->Children();
        unsigned ref = placeRef;
        eInsertMode mode = placeMode;
        // The first child goes next to the reference and each further one directly behind the
        // child before it, which keeps their order. With an active G holding [x, y] in [A, G, B],
        // x goes above B and y below x, giving [A, x, y, B].
        for (const shared_ptr<Layer>& child : children) {
            parent->AddChild(child, ref, mode);
            ref = child->Id();
            mode = IM_Below;
        }
        for (const shared_ptr<Layer>& child : children)
            group->UnlinkChild(child->Id());
    }
    if (!active) {
        SendWorkSpaceChanges(wscLayerTree | wscLayerProperties);
        return;
    }
    // Reached with 0 when the layer was the root's only child or had no index in its parent. If
    // the root is empty, the value stays 0 and no layer becomes active.
    if (nextActive == 0)
        nextActive = frontChildOfRoot(*document_);
    activeLayers_.SetSingleActiveLayer(nextActive);
    const unsigned flags =
        unsigned(sceneGraph_->SetActiveLayer(document_->GetLayer(nextActive).get(), activeLayers_.maskTarget));
    SendWorkSpaceChanges(flags | wscLayerTree | wscLayerProperties | wscActiveLayers | wscLayerAppearance);
}

// Removes several layers at once, groups together with their contents. Unlike the overload for one
// layer, it replaces the working set whether or not the removed layers were active.
void WorkSpace::RemoveLayer(const ActiveLayers& layers)
{
    requireTransaction();
    if (!document_)
        return;
    // Normalizing changes the list, so it works on a copy and the caller's set stays as it was.
    ActiveLayers list = layers;
    document_->NormalizeActiveLayers(list, 0);
    // The next active layer: the nearest root child behind the first listed one that is not
    // listed, else the nearest in front; none for a layer inside a group.
    unsigned nextActive = 0;
    if (!list.layers.empty()) {
        const LayerGroup& root = *document_->GetRootGroup();
        const LayerGroup::ChildList& children = root.Children();
        const int k = indexOfChild(root, list.layers.front());
        if (k >= 0) {
            // The test on nextActive ends the search at the first hit and also skips the second
            // loop. In [A, B, C, D], removing B and C picks D; removing C and D finds nothing
            // behind C and picks B.
            for (int j = k + 1; j < int(children.size()) && nextActive == 0; ++j)
                if (!list.ExistLayer(children[std::size_t(j)]->Id()))
                    nextActive = children[std::size_t(j)]->Id();
            for (int j = k - 1; j >= 0 && nextActive == 0; --j)
                if (!list.ExistLayer(children[std::size_t(j)]->Id()))
                    nextActive = children[std::size_t(j)]->Id();
        }
    }
    // The parent is looked up again for each id, since the listed layers may lie in different
    // groups. An id without a parent is logged and skipped, and the rest are still removed.
    for (unsigned id : list.layers) {
        LayerGroup* parent = rwGetParentGroup(document_, id, -4).get();
        if (!parent) {
            qCritical("Can't find parent group for LayerId(%d)\n", int(id));
            continue;
        }
        parent->UnlinkChild(id);
    }
    if (nextActive == 0)
        nextActive = frontChildOfRoot(*document_);
    activeLayers_.SetSingleActiveLayer(nextActive);
    const unsigned flags =
        unsigned(sceneGraph_->SetActiveLayer(document_->GetLayer(nextActive).get(), activeLayers_.maskTarget));
    SendWorkSpaceChanges(flags | wscLayerTree | wscLayerProperties | wscActiveLayers | wscLayerAppearance);
}

// Moves the listed layers into one group as a block in list order. The working set needs no update
// because the layers keep their ids.
void WorkSpace::MoveLayer(const ActiveLayers& layers, unsigned newParentId, unsigned refId, eInsertMode mode)
{
    requireTransaction();
    if (!document_)
        return;
    ActiveLayers list = layers;
    document_->NormalizeActiveLayers(list, newParentId);
    // Resolved before the loop, so a wrong parent id ends the move while every layer is still in
    // its place.
    LayerGroup* target = newParentId == 0 ? rwGetRoot(document_, -4).get()
                                          : rwGet<LayerGroup>(document_, newParentId, -4).get();
    if (!target) {
        qCritical("NewParentId(%d) isn't LayerGroup\n", int(newParentId));
        return;
    }
    for (unsigned id : list.layers) {
        // The new parent's ancestors left the list above; the new parent itself would be put
        // into itself and lost.
        if (id == newParentId) {
            qCritical("Can't move LayerId(%d) into itself\n", int(id));
            continue;
        }
        LayerGroup* parent = rwGetParentGroup(document_, id, -4).get();
        if (!parent) {
            qCritical("Can't find parent group for LayerId(%d)\n", int(id));
            continue;
        }
        // This pointer holds the layer during the time it belongs to no group.
        const shared_ptr<Layer> moved = parent->UnlinkChild(id);
        target->AddChild(moved, refId, mode);
        // From the second layer on, each one goes directly behind the one just moved. Moving A and
        // C above X puts A above X and then C below A, giving [A, C, X].
        refId = id;
        mode = IM_Below;
    }
    SendWorkSpaceChanges(wscLayerTree | wscLayerProperties);
}

void WorkSpace::MoveLayer(unsigned layerId, unsigned newParentId, unsigned refId, eInsertMode mode)
{
    requireTransaction();
    if (!document_)
        return;
    // A group put into itself or into one of its descendants would leave the tree.
    if (newParentId != 0) {
        // The groups around the new parent are searched for the layer being moved. If group 9 lies
        // inside group 5, moving 5 into 9 finds 5 among them and is refused. The root needs no
        // such test, as it lies in no other group.
        std::vector<const LayerGroup*> enclosing;
        document_->GetParentsToLayer(newParentId, enclosing, true);
        const bool inside = std::any_of(enclosing.begin(), enclosing.end(),
                                        [layerId](const LayerGroup* g) { return g->Id() == layerId; });
        if (newParentId == layerId || inside) {
            qCritical("Can't move LayerId(%d) into itself\n", int(layerId));
            return;
        }
    }
    LayerGroup* target = newParentId == 0 ? rwGetRoot(document_, -4).get()
                                          : rwGet<LayerGroup>(document_, newParentId, -4).get();
    // Both groups are checked before UnlinkChild. Returning after it would lose the layer from the
    // tree.
    if (!target) {
        qCritical("NewParentId(%d) isn't LayerGroup\n", int(newParentId));
        return;
    }
    LayerGroup* parent = rwGetParentGroup(document_, layerId, -4).get();
    if (!parent) {
        qCritical("Can't find parent group for LayerId(%d)\n", int(layerId));
        return;
    }
    const shared_ptr<Layer> moved = parent->UnlinkChild(layerId);
    target->AddChild(moved, refId, mode);
    SendWorkSpaceChanges(wscLayerTree | wscLayerProperties);
}

// Copies layers from a document state, which may be this one or another, into this document and
// makes the copies the working set. Ids come from one running counter and nested groups are copied
// through duplicateLayer and DeepDuplicator.
void WorkSpace::Duplicate(const shared_ptr<DocumentData>& sourceState, const ActiveLayers& layers,
                          const Detail::PointT<int>& offset)
{
    // The caller may pass this work space's own state pointer, which the writes below replace.
    const shared_ptr<DocumentData> source = sourceState;
    if (!source || !document_)
        return;
    ActiveLayers list = layers;
    source->NormalizeActiveLayers(list, 0);
    // Compared before requireTransaction() and the writes, because after them document_ may point
    // to another object even when the source was this document.
    const bool sameDocument = source.get() == document_.get();
    // Used only for layers from another document, which get new names. The same array goes down
    // through nested groups, so numbering continues across the whole operation.
    int counters[7] = {};
    if (!sameDocument)
        FillMaxLayerNameId(counters);
    // In front of the first active layer, unless its groups are locked.
    unsigned parentId = 0;
    unsigned refId = 0;
    if (!activeLayers_.layers.empty() && document_->GetLayer(activeLayers_.layers.front())) {
        LayerLocks inherited;
        LayerLocks own;
        const LayerGroup* parent = document_->DetailLayerLocks(activeLayers_.layers.front(), inherited, own);
        // Only locks inherited from the surrounding groups matter here; the active layer's own
        // locks do not stop a copy from being placed beside it. Otherwise parentId and refId stay
        // 0 and the copies go to the root.
        if (parent && !(inherited & LL_All)) {
            parentId = parent->Id();
            refId = activeLayers_.layers.front();
        }
    }
    requireTransaction();
    LayerGroup* parent = parentId == 0 ? rwGetRoot(document_, -4).get() : rwGet<LayerGroup>(document_, parentId, -4).get();
    if (!parent) {
        qCritical("ParentId(%d) isn't LayerGroup\n", int(parentId));
        return;
    }
    // New ids start above the largest one in the target tree, so they cannot clash with a layer in
    // it. With a largest id of 12, a copied group gets 13 and its two children 14 and 15.
    FnMaxLayerId maxId;
    document_->GetRootGroup()->Accept(&maxId);
    unsigned nextId = maxId.maxId + 1;
    std::vector<unsigned> copies;
    // Walked from back to front, each copy going above the one before. For [A, B] in front of X,
    // the copy of B goes above X and the copy of A above that, so the original order is kept.
    for (auto it = list.layers.rbegin(); it != list.layers.rend(); ++it) {
        const shared_ptr<Layer>& original = source->GetLayer(*it);
        if (!original)
            continue;
        const shared_ptr<Layer> copy = duplicateLayer(*original, source, sameDocument, nextId, counters, offset);
        parent->AddChild(copy, refId, IM_Above);
        refId = copy->Id();
        // Inserted at the front because the walk is reversed, which leaves the working set in list
        // order.
        copies.insert(copies.begin(), copy->Id());
    }
    activeLayers_.Clear();
    activeLayers_.layers = copies;
    // The scene graph gets a layer only when exactly one was copied; for none or several it gets
    // null.
    const Layer* single = copies.size() == 1 ? document_->GetLayer(copies.front()).get() : nullptr;
    const unsigned flags = unsigned(sceneGraph_->SetActiveLayer(single, 0));
    SendWorkSpaceChanges(flags | wscLayerTree | wscLayerProperties | wscActiveLayers | wscLayerAppearance);
}

void WorkSpace::DeepDuplicator(LayerGroup& group, const shared_ptr<DocumentData>& source, bool sameDocument,
                               unsigned& nextId, int* counters, const Detail::PointT<int>& offset)
{
    // The children are still the source's: each is replaced by a private copy, in order. They
    // are taken out by their old ids before any new id is given, so no lookup can mistake one
    // for another.
    const LayerGroup::ChildList children = group.Children();
    for (const shared_ptr<Layer>& child : children)
        group.UnlinkChild(child->Id());
    unsigned previous = 0;
    for (const shared_ptr<Layer>& child : children) {
        const shared_ptr<Layer> copy = duplicateLayer(*child, source, sameDocument, nextId, counters, offset);
        // The group is empty at this point, so the first copy needs no reference. A previous id of
        // 0 can mark that case because new ids start at 1 or higher.
        group.AddChild(copy, previous, previous == 0 ? IM_Above : IM_Below);
        previous = copy->Id();
    }
}

// Clones one layer, gives it the next id and, for a group, has DeepDuplicator do the same for its
// children, which calls back here. The caller must link the returned layer into a group.
shared_ptr<Layer> WorkSpace::duplicateLayer(const Layer& original, const shared_ptr<DocumentData>& source,
                                            bool sameDocument, unsigned& nextId, int* counters,
                                            const Detail::PointT<int>& offset)
{
    shared_ptr<Layer> copy(static_cast<Layer*>(original.Clone()));
    copy->SetId(nextId++);
    if (offset != Detail::PointT<int>(0, 0))
        translateLayer(*copy, offset, document_->GetSize());
    // Within one document the name is derived from the original's. A layer from elsewhere is named
    // by this document's numbering and has its validation and thumbnails set up for this document.
    if (sameDocument) {
        copy->SetName(LayerDuplicateName(copy->Name()));
    } else {
        copy->SetName(NextLayerName(copy->LayerType(), counters));
        copy->InitValidation(document_.get());
        sgLayerThumbnails(*copy);
    }
    if (copy->LayerType() == LT_Group)
        DeepDuplicator(*static_cast<LayerGroup*>(copy.get()), source, sameDocument, nextId, counters, offset);
    return copy;
}

// ---- active layers ----------------------------------------------------------------------------

void WorkSpace::SetActiveLayers(const ActiveLayers& layers)
{
    // An equal set returns early, so no change is signalled and the restore state is not cleared.
    if (layers == activeLayers_)
        return;
    ClearRestoreDocumentState();
    activeLayers_ = layers;
    const Layer* single =
        document_ && layers.layers.size() == 1 ? document_->GetLayer(layers.layers.front()).get() : nullptr;
    const unsigned flags = unsigned(sceneGraph_->SetActiveLayer(single, activeLayers_.maskTarget));
    SendWorkSpaceChanges(flags | wscEmit | wscActiveLayers | wscLayerAppearance);
}

void WorkSpace::SetSingleActiveLayer(unsigned layerId)
{
    if (layerId == 0) {
        if (!activeLayers_.layers.empty())
            SetActiveLayers(ActiveLayers());
        return;
    }
    // The mask target is part of the test: choosing the same layer again while its mask is the
    // target goes on and switches back to the layer itself.
    if (activeLayers_.layers.size() == 1 && activeLayers_.layers.front() == layerId && activeLayers_.maskTarget == 0)
        return;
    ClearRestoreDocumentState();
    activeLayers_.SetSingleActiveLayer(layerId);
    const Layer* layer = document_ ? document_->GetLayer(layerId).get() : nullptr;
    const unsigned flags = unsigned(sceneGraph_->SetActiveLayer(layer, 0));
    SendWorkSpaceChanges(flags | wscEmit | wscActiveLayers | wscLayerAppearance);
}

// Switches editing between the single active layer and its mask, and adapts the working channels
// where needed. Nothing happens with no or several active layers, or when the state is already the
// requested one.
void WorkSpace::SetMaskActivated(int on)
{
    if (activeLayers_.layers.size() != 1 || activeLayers_.maskTarget == on || !document_)
        return;
    // Turning the target on needs a layer that has a mask. Turning it off does not, so the state
    // can be left even if the mask is gone.
    if (on) {
        const shared_ptr<Layer>& layer = document_->GetLayer(activeLayers_.layers.front());
        if (!layer || !layer->Mask())
            return;
    }
    activeLayers_.maskTarget = on;
    const DS::ChannelSet working = sceneGraph_->WorkingChannels();
    // With several working channels, turning on narrows them to the mask alone, while turning off
    // leaves them as they are.
    if (working.count() != 1) {
        if (!on) {
            SendWorkSpaceChanges(wscEmit | wscActiveLayers | wscLayerAppearance);
            return;
        }
        sceneGraph_->SetWorkingChannels(DS::ChannelSet(1, DS::Mask));
    } else {
        const int channel = working.first();
        // A lone channel is left alone when turning on, unless it is alpha or selection, and when
        // turning off, unless it is the mask. The remaining cases go back to the document's own
        // channels.
        if ((on && channel != DS::Alpha && channel != DS::Selection) || (!on && channel != DS::Mask)) {
            SendWorkSpaceChanges(wscEmit | wscActiveLayers | wscLayerAppearance);
            return;
        }
        sceneGraph_->SetWorkingChannels(document_->GetChannelSet());
    }
    // The visible channels follow the working channels only on the paths that changed them, which
    // are also the ones that signal wscWorkingChannels.
    visibleChannels_ = sceneGraph_->WorkingChannels();
    SendWorkSpaceChanges(wscEmit | wscWorkingChannels | wscActiveLayers | wscLayerAppearance);
}

} // namespace Tavno::Document

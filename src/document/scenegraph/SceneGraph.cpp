/*
 * Keeps the compositor's node tree and caches in step with the document and turns changes into
 * deferred validations. BuildTree keeps the current tree, repoints its layers or rebuilds it, and
 * passes the outcome to InitCaches, which fits the caches and requests a validation. The
 * invalidation functions only mark dirt in a node and request a validation; nothing is composed
 * here. Code that replaces nodes or cache storage calls SetEnableJobContext(false) first, because
 * the job thread reads the same members. state_ gates the work: below 2 there is no tree to cache
 * for, and invalidations are accepted only at 3 and 4.
 */
#include "document/scenegraph/SceneGraph.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/scenegraph/BuildSceneGraph.h"
#include "document/scenegraph/GroupLayerSG.h"
#include "document/scenegraph/ImageViewport.h"
#include "document/scenegraph/RasterLayerSG.h"

#include <cstdint>

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

namespace {

constexpr int kMinLevelSize = 512;

// The pixel format of the caches: the document's colour and special channels in its type.
DS::PixelFormat documentFormat(const DocumentData& document)
{
    // BuildTree and InitCaches compare this with the result cache's format, read through the same
    // two filters. Both sides must keep using the same filter, or a fitting cache would look
    // foreign and be made anew.
    return DS::PixelFormat(document.GetChannelSet().filter(DS::CF_Color | DS::CF_AlphaMask),
                           DS::ChannelType(document.GetChannelType()));
}

// Searches depth first in list order, and the first match wins. found receives the list that
// directly holds the node, so a caller can insert or erase next to it: a node at position 2 inside
// a group gives that group's children and index 2. On a miss both outputs stay untouched.
bool findIn(cBaseNodeSG::NodeList& list, unsigned layerId, cBaseNodeSG::NodeList*& found, int& index)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->layerId == layerId) {
            found = &list;
            index = int(i);
            return true;
        }
        // The kind is tested before the cast because static_cast checks nothing, and only a group
        // node has children to descend into.
        if (list[i]->kind == cBaseNodeSG::NK_Group &&
            findIn(static_cast<cGroupLayerSG*>(list[i].get())->children, layerId, found, index))
            return true;
    }
    return false;
}

} // namespace

cSceneGraph::cSceneGraph() : QObject(nullptr)
{
    // The queued connection holds Validate() back until control returns to the event loop, so
    // edits made in a row are all marked before it runs. qOverload<> picks the slot without
    // arguments, since Validate(bool) exists too.
    connect(this, &cSceneGraph::DeferredValidate, this, qOverload<>(&cSceneGraph::Validate), Qt::QueuedConnection);
    InitJobContext(this, SLOT(JobDelivered()), false, QThread::NormalPriority);
}

cSceneGraph::~cSceneGraph()
{
    // The job reads members that go before the job context does: it ends first. A delivery
    // still on its way is taken during the wait, while the object is whole; queued
    // validations are ignored.
    destroying_ = true;
    // Set before the wait, so that a running job sees it at its next tile and the wait stays
    // short.
    stop_.store(true);
    StopJobContext();
}

void cSceneGraph::Clear()
{
    // The job composes from the nodes, so it has to rest before they go.
    SetEnableJobContext(false);
    state_ = 0;
    rootTag_ = nullptr;
    nodes_.clear();
}

DS::ChannelSet cSceneGraph::resultChannels() const
{
    // Taken from level 0 and not from workingChannels_: this is what the cache holds, whatever
    // part of it is being worked on.
    return resultCache_.levels.empty() ? DS::ChannelSet()
                                       : resultCache_.levels[0].plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
}

cSceneGraph::Rect cSceneGraph::resultRect() const
{
    return resultCache_.levels.empty() ? Rect() : resultCache_.levels[0].plane.rect();
}

// ---- tree and caches ------------------------------------------------------------------------

int cSceneGraph::BuildTree(const shared_ptr<DocumentData>& document, unsigned selectionId, const ActiveLayers& active,
                           int mode)
{
    if (!document)
        return 0;
    // SGBM_ForgetRoot is a bit on top of the mode. Clearing rootTag_ rules out the shortcut below,
    // and the bit is removed so that the equality tests on mode still work.
    if (mode & SGBM_ForgetRoot) {
        rootTag_ = nullptr;
        mode &= ~SGBM_ForgetRoot;
    }
    // Below state 2 there is no tree to keep or repoint, so whatever was asked for becomes a
    // rebuild.
    if (mode != SGBM_Rebuild && state_ < 2)
        mode = SGBM_Rebuild;
    const DocumentData& doc = *document;
    const unsigned activeId = active.SingleLayer();
    const Selection* selection = doc.GetSelection(selectionId, false).get();
    const LayerGroup* root = doc.GetRootGroup().get();
    const DS::PixelFormat format = documentFormat(doc);

    // Profiles are compared by pointer: an equal profile in another object counts as a change.
    const bool cacheFits = !resultCache_.levels.empty() && resultCache_.levels[0].plane.size() == doc.GetSize() &&
                           resultCache_.pixelFormat(DS::CF_Color | DS::CF_AlphaMask) == format &&
                           resultCache_.profile().get() == doc.GetProfile().get();
    // With the same root object and fitting caches the nodes are kept, and only the selection and
    // the active layer are looked at. A destroyed root reads as null through the QPointer, and the
    // isNull test keeps a document without a root from matching it.
    if (!rootTag_.isNull() && rootTag_.data() == root && validOrDirty() && cacheFits) {
        int flags = 0;
        if (selection_.data() != selection) {
            // While the selection itself is on display, the draw mode depends on it, so
            // SetActiveSelection does the switch and can leave that mode.
            if (drawMode_ == SGDM_Selection) {
                flags = SetActiveSelection(selection);
            } else {
                // Read before selection_ is overwritten: InitSelection needs both objects to tell
                // what differs.
                const Selection* previous = selection_.data();
                selectionId_ = selection ? selectionId : 0;
                selection_ = selection;
                flags = InitSelection(doc.GetSize(), previous);
                if (validOrDirty())
                    emitDeferredValidate();
            }
        }
        // maskActive is 0, so a displayed mask gives way to the result's channels, while a
        // displayed alpha stays if the new layer allows it.
        if (drawMode_ == SGDM_LayerChannel && activeId != activeLayerId_)
            flags |= SetActiveLayer(doc.GetLayer(activeId).get(), 0);
        return flags;
    }

    // Active layer and selection are set before the caches are fitted, because InitCaches reaches
    // internalSetWorkingChannels, which reads both to choose the draw mode.
    rootTag_ = root;
    activeLayerId_ = activeId;
    activeLayer_ = doc.GetLayer(activeId).get();
    const Selection* previous = selection_.data();
    selectionId_ = selection ? selectionId : 0;
    selection_ = selection;
    int flags = InitSelection(doc.GetSize(), previous);
    // Fresh selection dirt means a pyramid is behind, so state 4 (valid) falls back to 3 (dirty).
    if (!selectionDirty_.isEmpty() && state_ == 4)
        state_ = 3;

    NodeList previousNodes;
    NodeList* prior = &nodes_;
    // Repointing keeps the nodes. prior still points to nodes_, which tells InitCaches that each
    // node is its own predecessor.
    if (mode == SGBM_RepointLayers) {
        for (const cBaseNodeSG::ptr_t& node : nodes_)
            node->ReinitLayerPtrs(&doc);
    } else if (mode == SGBM_Rebuild) {
        // The new list is filled aside while the old one stays untouched, so a running job is not
        // disturbed until the context is disabled just before the swap.
        NodeList fresh;
        fresh.reserve(nodes_.capacity());
        BuildSceneGraph visitor(&fresh);
        if (root)
            root->Accept(&visitor);
        SetEnableJobContext(false);
        // Without nodes InitCaches is not reached, so the composite is cleared right here. State 1
        // also forces the next BuildTree to rebuild, whatever mode it gets.
        if (fresh.empty()) {
            nodes_.clear();
            state_ = 1;
            clearComposite();
            return flags;
        }
        // The old nodes live on in previousNodes until this function returns, so that InitCaches
        // can still match the new nodes against them.
        previousNodes.swap(nodes_);
        nodes_.swap(fresh);
        prior = &previousNodes;
        if (state_ < 3)
            state_ = 2;
        else if (state_ == 4)
            state_ = 3;
    }
    flags |= InitCaches(format, doc.GetSize(), doc.GetProfile(), prior);
    return flags;
}

// While the result cache fits, previousNodes selects one of three ways: null or empty initialises
// the nodes without a predecessor, &nodes_ makes each node its own predecessor, and another list
// goes to InitFromPrevious. If size or format differs, all caches are set up anew and
// previousNodes is ignored.
int cSceneGraph::InitCaches(const DS::PixelFormat& format, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile,
                            NodeList* previousNodes)
{
    if (state_ < 2)
        return 0;
    const DS::ChannelSet formatChannels = format.channels();
    // A choice of working channels survives while the cache keeps the same channels: red alone
    // stays red for another RGB document, but a CMYK document starts with all its channels. This
    // is decided before the cache is replaced, since resultChannels() would then report the new
    // format.
    const DS::ChannelSet candidate =
        !resultCache_.levels.empty() && formatChannels == resultChannels() ? workingChannels_ : formatChannels;
    bool whole = false;
    if (!resultCache_.levels.empty() && resultCache_.levels[0].plane.size() == size &&
        resultCache_.pixelFormat(DS::CF_Color | DS::CF_AlphaMask) == format) {
        if (resultCache_.profile().get() != profile.get()) {
            SetEnableJobContext(false);
            resultCache_.setProfile(profile);
        }
        state_ = 3;
        if (!previousNodes || previousNodes->empty()) {
            for (const cBaseNodeSG::ptr_t& node : nodes_)
                node->InitCache(format, size, profile, nullptr, 0);
            whole = true;
        } else if (previousNodes == &nodes_) {
            for (const cBaseNodeSG::ptr_t& node : nodes_)
                node->InitCache(format, size, profile, node.get(), 0);
        } else if (!nodes_.empty()) {
            SetEnableJobContext(false);
            whole = InitFromPrevious(nodes_, *previousNodes, format, size, profile);
        } else {
            whole = true;
        }
    } else {
        SetEnableJobContext(false);
        // Built aside and swapped in, so the old pyramid is released with fresh. contents_ gets
        // one empty rectangle for each new level and stays parallel to the levels.
        DS::PyramidPP fresh(format, size, profile, kMinLevelSize);
        resultCache_.swap(fresh);
        contents_.assign(resultCache_.levels.size(), Rect());
        state_ = 3;
        for (const cBaseNodeSG::ptr_t& node : nodes_)
            node->InitCache(format, size, profile, nullptr, 0);
    }
    if (whole)
        resultCache_.InvalidateData(resultRect(), resultChannels());
    int flags = 0;
    // Called even when the channels stay the same, because it also chooses the draw mode again
    // from the current layer and selection. An empty candidate is held back, as it would be logged
    // as an error.
    if (!candidate.isEmpty() && internalSetWorkingChannels(candidate))
        flags = CF_WorkingChannelsReset;
    emitDeferredValidate();
    return flags;
}

void cSceneGraph::clearComposite()
{
    if (dataPyramid_.levelCount() == 0)
        return;
    const DS::PyramidLevel& base = dataPyramid_.level(dataPyramid_.baseLevel());
    const DS::PixelFormat format(base.channelSet(DS::CF_Color | DS::CF_AlphaMask), DS::CT_UInt8);
    // One zero for each possible channel id, so the buffer is long enough whatever channels the
    // base level has. The 8-bit format describes these source values.
    const std::uint8_t zero[DS::kChannelIdCount] = {};
    DS::fill(dataPyramid_, base.rect(), zero, format);
    dataPyramid_.NotifyChanges();
}

void cSceneGraph::UpdateInitLayerPtr()
{
    for (const cBaseNodeSG::ptr_t& node : nodes_)
        node->UpdateInitLayerPtr();
}

// Follows layer objects that were replaced under the same id: the existing nodes of the layer and
// its parent groups get the new objects, without a rebuild. Without a replacement, a thumbnailKind
// of 0 or less clears rootTag_, so the next BuildTree cannot take its shortcut.
void cSceneGraph::UpdateLayersPtr(unsigned layerId, const Layer* layer, bool replaced,
                                  const shared_ptr<DocumentData>& document, int thumbnailKind)
{
    if (state_ < 2)
        return;
    if (replaced && document) {
        std::vector<const LayerGroup*> parents;
        document->GetParentsToLayer(layerId, parents, true);
        unsigned id = layerId;
        const Layer* object = layer;
        // Round 0 handles the layer itself and the later rounds the entries of parents, so two
        // parents give three rounds unless the walk ends early.
        for (std::size_t step = 0;; ++step) {
            if (id == activeLayerId_ && id != 0)
                activeLayer_ = object;
            cBaseNodeSG* node = LayerNode(id);
            if (node) {
                // A node that already has its object ends the walk: the groups after it are taken
                // as current too.
                if (node->layer.data() == object)
                    break;
                node->layer = object;
            }
            if (step >= parents.size())
                break;
            object = parents[step];
            id = object->Id();
        }
        rootTag_ = !rootTag_.isNull() && thumbnailKind > 0 ? document->GetRootGroup().get() : nullptr;
    } else if (!replaced && thumbnailKind <= 0) {
        rootTag_ = nullptr;
    }
    GenLayersThumbnail(layerId, thumbnailKind);
}

void cSceneGraph::ResetRootTag()
{
    rootTag_ = nullptr;
}

cBaseNodeSG* cSceneGraph::LayerNode(unsigned layerId) const
{
    for (const cBaseNodeSG::ptr_t& node : nodes_)
        if (cBaseNodeSG* found = node->LayerNode(layerId))
            return found;
    return nullptr;
}

bool cSceneGraph::FindLayerNode(unsigned layerId, NodeList*& list, int& index)
{
    return findIn(nodes_, layerId, list, index);
}

// ---- invalidation ---------------------------------------------------------------------------

void cSceneGraph::InvalidateLayer(unsigned layerId, const DS::ChannelSet& channels, const Rect& area)
{
    if (!validOrDirty() || channels.isEmpty() || area.isEmpty())
        return;
    cBaseNodeSG* node = LayerNode(layerId);
    if (!node)
        return;
    node->Invalidate(channels, area);
    emitDeferredValidate();
}

void cSceneGraph::InvalidateLayer(unsigned layerId, const DS::ChannelSet& channels, const tRegion<int>& area)
{
    if (!validOrDirty() || channels.isEmpty() || area.isEmpty())
        return;
    cBaseNodeSG* node = LayerNode(layerId);
    if (!node)
        return;
    node->Invalidate(channels, area);
    emitDeferredValidate();
}

void cSceneGraph::InvalidateLayer(unsigned layerId, const DS::ChannelSet& channels)
{
    if (!validOrDirty() || channels.isEmpty())
        return;
    cBaseNodeSG* node = LayerNode(layerId);
    if (!node)
        return;
    node->Invalidate(channels, node->Level0Rect());
    emitDeferredValidate();
}

void cSceneGraph::InvalidateLayerEffects(unsigned layerId, int effectIndex, const DS::ChannelSet& channels)
{
    if (!validOrDirty() || channels.isEmpty())
        return;
    cBaseNodeSG* node = LayerNode(layerId);
    if (!node)
        return;
    node->Invalidate(channels, effectIndex);
    emitDeferredValidate();
}

void cSceneGraph::SetProfile(const Tavno::CMM::ProfilePtr& profile)
{
    // Below state 2 the profile is not taken over; the next BuildTree passes the document's own to
    // InitCaches.
    if (state_ < 2 || resultCache_.profile().get() == profile.get())
        return;
    SetEnableJobContext(false);
    resultCache_.setProfile(profile);
    if (validOrDirty())
        emitDeferredValidate();
}

// ---- virtual layer --------------------------------------------------------------------------

void cSceneGraph::PlaceVirtualLayer(unsigned layerId, const RasterLayer* virtualLayer)
{
    NodeList* list = nullptr;
    int index = 0;
    if (!virtualLayer || resultCache_.levels.empty() || !FindLayerNode(layerId, list, index))
        return;
    SetEnableJobContext(false);
    const unsigned parent = (*list)[std::size_t(index)]->parentId;
    cBaseNodeSG::ptr_t node(new cRasterLayerSG(parent, virtualLayer));
    // Nodes are composed bottom to top, so index + 1 is directly above. For a layer at index 2 of
    // four, the preview gets index 3 and the former 3 becomes 4.
    list->insert(list->begin() + index + 1, node);
    const DS::PyramidLevelPP& level0 = resultCache_.levels[0];
    node->InitCache(level0.plane.pixelFormat(DS::CF_Color | DS::CF_AlphaMask), level0.plane.size(),
                    level0.plane.profile(), nullptr, 0);
    // The preview becomes the active layer, so an extra view reads its mask or alpha;
    // ClearVirtualLayer passes the role to the node below.
    if (layerId == activeLayerId_) {
        activeLayerId_ = virtualLayer->Id();
        activeLayer_ = virtualLayer;
    }
    emitDeferredValidate();
}

void cSceneGraph::ClearVirtualLayer(const RasterLayer* virtualLayer)
{
    NodeList* list = nullptr;
    int index = 0;
    if (!virtualLayer || !FindLayerNode(virtualLayer->Id(), list, index))
        return;
    SetEnableJobContext(false);
    const cBaseNodeSG* below = index > 0 ? (*list)[std::size_t(index - 1)].get() : nullptr;
    const unsigned belowId = below ? below->layerId : 0;
    if (activeLayerId_ == virtualLayer->Id() && below) {
        activeLayerId_ = belowId;
        activeLayer_ = below->layer;
    }
    list->erase(list->begin() + index);
    // Invalidating the node below over its whole level-0 rectangle has the result composed again
    // where the preview was shown.
    if (below) {
        InvalidateLayer(belowId, resultChannels());
    } else if (validOrDirty()) {
        // Nothing below to redraw its area: the whole result is redone.
        resultCache_.InvalidateData(resultRect(), resultChannels());
        emitDeferredValidate();
    }
}

int cSceneGraph::ChangeNodeLayerToRasterLayer(unsigned layerId, const RasterLayer* rasterLayer)
{
    NodeList* list = nullptr;
    int index = 0;
    if (!rasterLayer || resultCache_.levels.empty() || !FindLayerNode(layerId, list, index))
        return 0;
    SetEnableJobContext(false);
    activeLayerId_ = layerId;
    if (layerId != 0)
        activeLayer_ = rasterLayer;
    // A reference into the list, so the assignment below puts the new node at the same position.
    // The parent id is read from the old node before that.
    cBaseNodeSG::ptr_t& slot = (*list)[std::size_t(index)];
    cBaseNodeSG::ptr_t node(new cRasterLayerSG(slot->parentId, rasterLayer));
    slot = node;
    const DS::PyramidLevelPP& level0 = resultCache_.levels[0];
    node->InitCache(level0.plane.pixelFormat(DS::CF_Color | DS::CF_AlphaMask), level0.plane.size(),
                    level0.plane.profile(), nullptr, 0);
    // The same channels are set again because the new layer may lack the mask or the direct pixels
    // that the current view needs. In that case the result's channels take over, and the flag
    // reports it.
    const bool changed = internalSetWorkingChannels(workingChannels_);
    emitDeferredValidate();
    return changed ? CF_WorkingChannelsReset : 0;
}

// ---- view -----------------------------------------------------------------------------------

void cSceneGraph::SetImageViewport(ImageViewport* viewport)
{
    imageViewport_ = viewport;
}

void cSceneGraph::SetNavigatorViewport(ImageViewport* viewport)
{
    navigatorViewport_ = viewport;
}

// One extra pyramid is enough for the selection and for a layer's mask or alpha, since only one of
// them is shown at a time.
DS::DataPyramid& cSceneGraph::ActivePyramid()
{
    return drawMode_ == SGDM_Composite ? dataPyramid_ : extraPyramid_;
}

} // namespace Tavno::Document::Detail

// The document side of what the view shows: working and visible channels, invalidations
// forwarded to the compositor, and the view work that waits for the compositor.
#include "document/workspace/WorkSpace.h"

#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "document/scenegraph/SceneGraph.h"

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

DS::ChannelSet WorkSpace::WorkingChannels() const
{
    DS::ChannelSet channels;
    // The result is written to a local by reference, so this relies on onOwner() having finished
    // the lambda when it returns.
    onOwner([&] { channels = sceneGraph_->WorkingChannels(); });
    return channels;
}

void WorkSpace::SetWorkingChannels(const DS::ChannelSet& channels)
{
    // False from the compositor ends the matter here, and no change is announced.
    if (!sceneGraph_->SetWorkingChannels(channels))
        return;
    const int before = activeLayers_.maskTarget;
    // Read back from the compositor, not from the argument, so the target matches the channels
    // actually in force.
    activeLayers_.maskTarget = sceneGraph_->WorkingChannels().contains(DS::Mask) ? 1 : 0;
    // Moving between layer and mask, 0 to 1 or back, also alters the active layers, so more flags
    // are sent than for a mere change of channels.
    if (activeLayers_.maskTarget != before)
        SendWorkSpaceChanges(wscEmit | wscLayerAppearance | wscActiveLayers | wscWorkingChannels);
    else
        SendWorkSpaceChanges(wscEmit | wscWorkingChannels);
}

// Rebuilds visibleChannels_ from the working channels plus whatever remains valid of the earlier
// choice. With red, green and blue working and just red visible, red alone survives when
// fromSystem is false and the colour spaces agree; with true all three become visible. Does
// nothing without a document or while the compositor's state is 1.
void WorkSpace::NormalizeVisibleChannels(bool fromSystem)
{
    if (!document_ || sceneGraph_->State() == 1)
        return;
    const DS::ChannelSet working = sceneGraph_->WorkingChannels();
    DS::ChannelSet colour = working.filter(DS::CF_Color);
    DS::ChannelSet special = working.filter(DS::CF_AlphaMask);
    // No colour channel is being worked on, as when only a mask is. The earlier colour choice is
    // then kept if it belongs to the colour space the composite has; a composite without levels is
    // compared as an empty set.
    if (colour.isEmpty()) {
        const DS::DataPyramid& composite = sceneGraph_->CompositePyramid();
        const DS::ChannelSet shown =
            composite.levelCount() > 0 ? composite.level(0).channelSet(DS::CF_Color | DS::CF_AlphaMask) : DS::ChannelSet();
        if (shown.colorSpace() == visibleChannels_.incompleteColorSpace())
            colour = visibleChannels_.filter(DS::CF_Color);
    } else if (!fromSystem && !visibleChannels_.isEmpty() &&
               colour.incompleteColorSpace() == visibleChannels_.incompleteColorSpace()) {
        // The user's choice of single colour channels survives.
        colour = visibleChannels_.filter(DS::CF_Color);
    }
    // Last resort for both branches: all colour channels of the document, so a choice from another
    // colour space does not leave the picture without colour.
    if (colour.isEmpty())
        colour = document_->GetChannelSet().filter(DS::CF_Color);
    special.add(DS::Alpha);
    visibleChannels_ = colour | special;
}

void WorkSpace::SG_Validated()
{
    // Bit 1 goes first and excludes bit 2, because InitDrawModeFromWorkingChannels() connects the
    // selection too and clears both. Bit 16 is independent of them.
    if (deferredViewWork_ & 1)
        InitDrawModeFromWorkingChannels();
    else if (deferredViewWork_ & 2)
        ConnectSelectionPyramid();
    if (deferredViewWork_ & 16)
        GenerateThumbnails();
}

// ---- invalidation -----------------------------------------------------------------------------

void WorkSpace::invalidateLayer(unsigned layerId, const DS::ChannelSet* set, const Detail::tRegion<int>* region,
                                const Detail::RectT<int>* rect, bool markBounds)
{
    // Common path of all the InvalidateLayer() overloads. A null set stands for the working
    // channels; a region takes precedence over a rectangle, and with neither the whole layer is
    // invalidated. The pointers refer to the caller's arguments and are used inside the lambda.
    onOwner([&] {
        // Looked up inside the lambda, so that the compositor's state is read where onOwner() runs
        // it.
        const DS::ChannelSet channels = set ? *set : sceneGraph_->WorkingChannels();
        if (markBounds && document_) {
            // An unknown id just skips the marking; the compositor is still told.
            if (const shared_ptr<Layer>& layer = document_->GetLayer(layerId)) {
                // Bounds depend on opacity, not colour: a change to colour channels alone leaves
                // both cached bounds valid, and mask and alpha are marked separately. The marking
                // precedes the invalidation, so the compositor does not meet stale bounds.
                if (channels.contains(DS::Mask))
                    layer->SetDirtyMaskOpacityBounds();
                if (channels.contains(DS::Alpha))
                    layer->SetDirtyOpacityBounds();
            }
        }
        if (region)
            sceneGraph_->InvalidateLayer(layerId, channels, *region);
        else if (rect)
            sceneGraph_->InvalidateLayer(layerId, channels, *rect);
        else
            sceneGraph_->InvalidateLayer(layerId, channels);
    });
}

// Without a channel set, the channels being worked on at the time of the call are invalidated.
void WorkSpace::InvalidateLayer(unsigned layerId, bool markBounds)
{
    invalidateLayer(layerId, nullptr, nullptr, nullptr, markBounds);
}

void WorkSpace::InvalidateLayer(unsigned layerId, const DS::ChannelSet& channels, bool markBounds)
{
    invalidateLayer(layerId, &channels, nullptr, nullptr, markBounds);
}

void WorkSpace::InvalidateLayer(unsigned layerId, const Detail::tRegion<int>& area, bool markBounds)
{
    invalidateLayer(layerId, nullptr, &area, nullptr, markBounds);
}

void WorkSpace::InvalidateLayer(unsigned layerId, const Detail::RectT<int>& area, bool markBounds)
{
    invalidateLayer(layerId, nullptr, nullptr, &area, markBounds);
}

// Names both channels and area, so the result does not depend on the current working channels.
void WorkSpace::InvalidateLayer(unsigned layerId, const DS::ChannelSet& channels, const Detail::tRegion<int>& area,
                                bool markBounds)
{
    invalidateLayer(layerId, &channels, &area, nullptr, markBounds);
}

void WorkSpace::InvalidateLayer(unsigned layerId, const DS::ChannelSet& channels, const Detail::RectT<int>& area,
                                bool markBounds)
{
    invalidateLayer(layerId, &channels, nullptr, &area, markBounds);
}

void WorkSpace::invalidateSelection(unsigned selectionId, const Detail::tRegion<int>* region,
                                    const Detail::RectT<int>* rect, bool markBounds)
{
    // Same scheme as invalidateLayer(), without channels: region first, then rectangle, then the
    // whole selection. A selection that is not found is not marked, but the compositor still gets
    // the call.
    onOwner([&] {
        if (markBounds && document_)
            if (const shared_ptr<Selection>& selection = document_->GetSelection(selectionId, false))
                selection->SetDirtyOpacityBounds();
        if (region)
            sceneGraph_->InvalidateSelection(selectionId, *region);
        else if (rect)
            sceneGraph_->InvalidateSelection(selectionId, *rect);
        else
            sceneGraph_->InvalidateSelection(selectionId);
    });
}

void WorkSpace::InvalidateSelection(unsigned selectionId, bool markBounds)
{
    invalidateSelection(selectionId, nullptr, nullptr, markBounds);
}

void WorkSpace::InvalidateSelection(unsigned selectionId, const Detail::tRegion<int>& area, bool markBounds)
{
    invalidateSelection(selectionId, &area, nullptr, markBounds);
}

void WorkSpace::InvalidateSelection(unsigned selectionId, const Detail::RectT<int>& area, bool markBounds)
{
    invalidateSelection(selectionId, nullptr, &area, markBounds);
}

void WorkSpace::InvalidateLayerEffects(unsigned layerId, int effectIndex, const DS::ChannelSet& channels)
{
    onOwner([&] { sceneGraph_->InvalidateLayerEffects(layerId, effectIndex, channels); });
}

// For callers that don't know the channels: they are taken from the layer's BlendChannels().
// Unlike the overload above, this one does nothing when the layer cannot be found.
void WorkSpace::InvalidateLayerEffects(unsigned layerId, int effectIndex)
{
    onOwner([&] {
        // The conditional yields a temporary shared_ptr, whose life the const reference extends to
        // the end of the lambda; the layer stays alive while it is used.
        const shared_ptr<Layer>& layer = document_ ? document_->GetLayer(layerId) : shared_ptr<Layer>();
        if (layer)
            sceneGraph_->InvalidateLayerEffects(layerId, effectIndex, layer->BlendChannels());
    });
}

} // namespace Tavno::Document

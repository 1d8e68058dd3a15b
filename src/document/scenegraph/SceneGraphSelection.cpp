// The compositor's selection and extra pyramids, working channels, active layer and
// thumbnail requests.

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "document/scenegraph/NodeOps.h"
#include "document/scenegraph/SceneGraph.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

namespace {

// The remainder of a negative number is negative in C++, but multiples still give 0: -128 passes,
// while -100 leaves -36 and fails.
bool onTileGrid(const PointT<int>& p)
{
    return p.x % 64 == 0 && p.y % 64 == 0;
}

cSceneGraph::Rect pyramidRect(const DS::DataPyramid& pyramid)
{
    // A pyramid without levels gives an empty rectangle, so callers can compare its size or use it
    // as dirt without a check of their own.
    return pyramid.levelCount() == 0 ? cSceneGraph::Rect() : pyramid.level(0).rect();
}

void fillPyramidZero(DS::DataPyramid& pyramid, const tRegion<int>& region, DS::Channel id)
{
    if (region.isEmpty() || pyramid.levelCount() == 0)
        return;
    // The format describes the single zero byte below: one channel, one 8-bit value.
    const DS::PixelFormat format(DS::ChannelSet(1, id), DS::CT_UInt8);
    const std::uint8_t zero = 0;
    DS::fill(pyramid, region, &zero, format);
}

} // namespace

// ---- selection ------------------------------------------------------------------------------

void cSceneGraph::UpdateSelectionPtr(unsigned selectionId, const Selection* selection, bool replaced,
                                     const shared_ptr<DocumentData>&, int thumbnailKind)
{
    // For the active selection the new object is taken over without marking any area; dirt has to
    // come through InvalidateSelection or RestoreSelectionDirty.
    if (!replaced || selectionId != selectionId_)
        return;
    selection_ = selection;
    if (thumbnailKind == 0 && generateThumbnails)
        AddThumbnailInfo(TT_Selection, selectionId);
}

void cSceneGraph::InvalidateSelection(unsigned selectionId, const tRegion<int>& area)
{
    if (selectionId != selectionId_ || !validOrDirty() || area.isEmpty())
        return;
    // Dirt gathers here over many calls until updateSelectionPyramid uses it up and clears it.
    selectionDirty_.Include(area);
    emitDeferredValidate();
}

void cSceneGraph::InvalidateSelection(unsigned selectionId, const Rect& area)
{
    InvalidateSelection(selectionId, tRegion<int>(area));
}

void cSceneGraph::InvalidateSelection(unsigned selectionId)
{
    if (selectionId != selectionId_ || !validOrDirty())
        return;
    // Assigned and not included, because the whole pyramid already covers the dirt gathered in it
    // so far.
    selectionDirty_ = pyramidRect(selectionPyramid_);
    emitDeferredValidate();
}

void cSceneGraph::RestoreSelectionDirty(const Selection* previous)
{
    const Selection* current = selection_.data();
    const Rect whole = pyramidRect(selectionPyramid_);
    // With either selection absent there is nothing to compare, so the whole pyramid counts as
    // dirty.
    if (!previous || !current) {
        selectionDirty_.Include(whole);
        return;
    }
    const Selection::ChannelPtr& before = previous->Raster();
    const Selection::ChannelPtr& now = current->Raster();
    if (before.get() == now.get())
        return;
    // Contents are compared only when both rasters sit at the same offset, where equal raster
    // positions are equal document positions.
    if (before && now && previous->Offset() == current->Offset()) {
        tRegion<int> differ;
        now->fastAddDifferences(*before, differ);
        // The differences are in the raster's coordinates and the dirt is in the document's: with
        // an offset of (64, 0), a difference at x 10 becomes dirt at x 74.
        differ.translate(current->Offset().x, current->Offset().y);
        selectionDirty_.Include(differ);
        return;
    }
    selectionDirty_.Include(whole);
}

int cSceneGraph::SetActiveSelection(const Selection* selection)
{
    const unsigned id = selection ? selection->Id() : 0;
    // The same id with another object is a new state of the same selection: only the differences
    // are marked, and the work space gets no flag.
    if (id == selectionId_) {
        if (selection_.data() != selection) {
            const Selection* previous = selection_.data();
            selection_ = selection;
            RestoreSelectionDirty(previous);
            if (validOrDirty())
                emitDeferredValidate();
        }
        return 0;
    }
    const Selection* previous = selection_.data();
    selectionId_ = id;
    selection_ = selection;
    // The selection was on display and the new one has nothing to show, so the view goes back to
    // the result's channels. selection_ is already replaced here, which keeps
    // internalSetWorkingChannels from choosing the selection again.
    if (drawMode_ == SGDM_Selection && (!selection || !selection->Raster())) {
        if (internalSetWorkingChannels(resultChannels()) && state_ == 3)
            emitDeferredValidate();
        return CF_WorkingChannelsReset;
    }
    const int flags = InitSelection(resultRect().size(), previous);
    if (validOrDirty())
        emitDeferredValidate();
    return flags;
}

// Expects the new selection in selection_ and the former one in previous. Going from none to one,
// or from one to none, returns CF_SelectionShown; going from one selection to another returns 0.
// The pyramid is replaced only when its size differs.
int cSceneGraph::InitSelection(const SizeT<int>& size, const Selection* previous)
{
    const Selection* current = selection_.data();
    if (!current)
        return previous ? CF_SelectionShown : 0;
    const int flags = previous ? 0 : CF_SelectionShown;
    if (pyramidRect(selectionPyramid_).size() != size) {
        DS::DataPyramid fresh(DS::ChannelSet(1, DS::Selection), DS::CT_UInt8, size);
        selectionPyramid_.swap(fresh);
        // Nothing has been copied into the new pyramid yet, so no area counts as filled, and
        // dropping previous makes RestoreSelectionDirty mark all of it.
        selectionBounds_ = Rect();
        previous = nullptr;
    }
    // Differences are looked for only between states of one selection; another id marks the whole
    // pyramid.
    if (previous && previous->Id() != current->Id())
        previous = nullptr;
    RestoreSelectionDirty(previous);
    return flags;
}

// Works in two steps: what lay inside the former bounds but outside the new ones is zeroed, then
// the dirt left inside the new bounds is copied from the raster. If the bounds shrink from x 0-200
// to x 0-120, the strip from 120 to 200 is zeroed and only dirt below 120 is copied.
void cSceneGraph::updateSelectionPyramid()
{
    const Selection* s = selection_.data();
    if (!s || selectionDirty_.isEmpty() || selectionPyramid_.levelCount() == 0)
        return;
    // Passed on before the dirt is trimmed and cleared below, because the extra pyramid keeps its
    // own bounds and has to drop the same stale areas itself.
    if (drawMode_ == SGDM_Selection)
        extraDirty_.Include(selectionDirty_);
    const Rect whole = pyramidRect(selectionPyramid_);
    Rect bounds = s->OpacityBounds().translated(s->Offset());
    if (!bounds.isEmpty())
        bounds = bounds & whole;
    if (bounds.isEmpty())
        bounds = Rect();
    const tRegion<int> stale = outside(selectionBounds_, bounds);
    if (!stale.isEmpty()) {
        fillPyramidZero(selectionPyramid_, stale, DS::Selection);
        for (const Rect& r : stale)
            selectionDirty_.Exclude(r);
    }
    selectionBounds_ = bounds;
    selectionDirty_.ClipTo(bounds);
    if (!selectionDirty_.isEmpty() && s->Raster()) {
        // The region is aligned only if the raster's offset lies on the 64-pixel grid, since only
        // then do grid positions in the raster and in the pyramid coincide.
        if (onTileGrid(s->Offset()))
            alignRegion(selectionDirty_, whole);
        DS::copy(selectionPyramid_, selectionDirty_, *s->Raster(), DS::Selection, s->Offset());
    }
    selectionPyramid_.NotifyChanges();
    selectionDirty_.clear();
}

// ---- extra pyramid --------------------------------------------------------------------------

void cSceneGraph::updateExtraPyramid()
{
    const DS::DataChannel* source = nullptr;
    // Starts as the former bounds, so that nothing counts as stale when no branch below finds a
    // new value.
    Rect bounds = extraBounds_;
    // Relies on updateSelectionPyramid having run before: it passes its dirt on through
    // extraDirty_ and sets the selectionBounds_ read here.
    if (drawMode_ == SGDM_Selection) {
        if (!extraDirty_.isEmpty() && selectionPyramid_.levelCount() > 0) {
            source = selectionPyramid_.channelReadOnly(DS::Selection);
            bounds = selectionBounds_;
        }
    } else if (cBaseNodeSG* node = LayerNode(activeLayerId_)) {
        const bool mask = workingChannels_.contains(DS::Mask);
        DS::PyramidScaledPP& cache = mask ? node->maskCache : node->dataCache;
        const DS::Channel id = mask ? DS::Mask : DS::Alpha;
        // Areas that are still dirty in the node's cache will change when validated, so they join
        // the dirt before ValidateData is asked for that same region.
        if (!cache.levels.empty())
            extraDirty_.Include(cache.levels[0].dirty[id]);
        if (!extraDirty_.isEmpty()) {
            bounds = mask ? node->maskBounds : node->dataBounds;
            // Without cache levels source stays null and the bounds become empty, so the former
            // content is zeroed and nothing is copied.
            if (!cache.levels.empty())
                source = cache.levels[0].ValidateData(extraDirty_, id, true).channelReadOnly(id);
            else
                bounds = Rect();
        }
    }
    if (extraDirty_.isEmpty() || extraPyramid_.levelCount() == 0)
        return;
    // The same order as in updateSelectionPyramid, zeroing first and copying second, but the
    // target channel is Alpha whether the values come from a selection, a mask or an alpha.
    const tRegion<int> stale = outside(extraBounds_, bounds);
    if (!stale.isEmpty()) {
        fillPyramidZero(extraPyramid_, stale, DS::Alpha);
        for (const Rect& r : stale)
            extraDirty_.Exclude(r);
    }
    extraBounds_ = bounds;
    extraDirty_.ClipTo(bounds);
    if (source && !extraDirty_.isEmpty()) {
        alignRegion(extraDirty_, pyramidRect(extraPyramid_));
        // Both kinds of source use the pyramid's own coordinates, so no offset is needed, unlike
        // for a selection's raster.
        DS::copy(extraPyramid_, extraDirty_, *source, DS::Alpha, PointT<int>{0, 0});
    }
    extraDirty_.clear();
    extraPyramid_.NotifyChanges();
}

// Keeps the existing pyramid if it has the result's size and a single 8-bit alpha channel,
// otherwise puts a new one in its place. It marks no dirt; that is left to the callers.
void cSceneGraph::PrepareExtraPyramid(eSGDrawMode, eDrawExtraMode)
{
    const SizeT<int> size = resultRect().size();
    if (extraPyramid_.levelCount() > 0 && extraPyramid_.size() == size &&
        extraPyramid_.level(0).channelSet(DS::CF_Color | DS::CF_AlphaMask) == DS::ChannelSet(1, DS::Alpha) &&
        extraPyramid_.level(0).channelType(DS::Alpha) == DS::CT_UInt8) {
        if (extraPyramid_.profile()) {
            extraPyramid_.setProfile({});
            extraBounds_ = Rect();
        }
        return;
    }
    DS::DataPyramid fresh(DS::CT_UInt8, size);
    extraPyramid_.swap(fresh);
    // No area of the new pyramid has been filled, so the next update finds nothing stale to zero.
    extraBounds_ = Rect();
}

// The mode is stored in any case, but true is returned only if the selection is what is shown now.
// The whole pyramid is then marked dirty, yet no validation is requested here.
bool cSceneGraph::SetDrawExtraMode_Selection(eDrawExtraMode mode)
{
    if (selectionMode_ == mode)
        return false;
    selectionMode_ = mode;
    if (drawMode_ != SGDM_Selection || !workingChannels_.contains(DS::Selection))
        return false;
    PrepareExtraPyramid(drawMode_, mode);
    extraDirty_ = pyramidRect(extraPyramid_);
    return true;
}

bool cSceneGraph::SetDrawExtraMode_Mask(eDrawExtraMode mode)
{
    if (maskMode_ == mode)
        return false;
    maskMode_ = mode;
    // Mask and alpha share one draw mode, so the working channel tells which of their two settings
    // is in effect.
    if (drawMode_ != SGDM_LayerChannel || !workingChannels_.contains(DS::Mask))
        return false;
    PrepareExtraPyramid(drawMode_, mode);
    extraDirty_ = pyramidRect(extraPyramid_);
    return true;
}

bool cSceneGraph::SetDrawExtraMode_Alpha(eDrawExtraMode mode)
{
    if (alphaMode_ == mode)
        return false;
    alphaMode_ = mode;
    if (drawMode_ != SGDM_LayerChannel || !workingChannels_.contains(DS::Alpha))
        return false;
    PrepareExtraPyramid(drawMode_, mode);
    extraDirty_ = pyramidRect(extraPyramid_);
    return true;
}

eDrawExtraMode cSceneGraph::DrawExtraMode() const
{
    // Follows what is on display, testing the mask before the alpha as updateExtraPyramid does.
    if (drawMode_ == SGDM_Selection)
        return selectionMode_;
    if (drawMode_ == SGDM_LayerChannel) {
        if (workingChannels_.contains(DS::Mask))
            return maskMode_;
        if (workingChannels_.contains(DS::Alpha))
            return alphaMode_;
    }
    return eDrawExtraMode(4);
}

// ---- working channels and active layer ------------------------------------------------------

bool cSceneGraph::internalSetWorkingChannels(const DS::ChannelSet& channels)
{
    // Channels and draw mode are decided together. Any colour channel leads to the composite; a
    // single special channel leads to an extra mode if its source exists. Asking for Mask on a
    // layer without one, for example, sets the result's channels and the composite mode. Rejected
    // input returns false and leaves the former channels and mode in place.
    DS::ChannelSet set = channels.filter(DS::CF_Color | DS::CF_AlphaMask);
    const DS::ChannelSet colour = set.filter(DS::CF_Color);
    const DS::ChannelSet special = set.filter(DS::CF_AlphaMask);
    eSGDrawMode mode = SGDM_Composite;
    if (colour.isEmpty()) {
        if (special.isEmpty()) {
            qCritical("Set empty working channels\n");
            return false;
        }
        if (special.count() > 1) {
            qCritical("Working extra channels must be one\n");
            return false;
        }
        const Layer* active = activeLayer_.data();
        // The layer alone is not enough: updateExtraPyramid reads mask and alpha from the node's
        // caches.
        const bool hasNode = active && LayerNode(activeLayerId_);
        const Selection* selection = selection_.data();
        if (special.contains(DS::Selection) && selection && selection->Raster())
            mode = SGDM_Selection;
        else if (special.contains(DS::Mask) && hasNode && active->Mask())
            mode = SGDM_LayerChannel;
        else if (special.contains(DS::Alpha) && hasNode && (active->LayerCaps() & LC_DirectPixels))
            mode = SGDM_LayerChannel;
        else
            set = resultChannels();
    } else {
        const DS::ChannelSet cache = resultChannels();
        // Colour spaces are compared, not channel sets, so red alone is accepted for an RGB result
        // while a CMYK channel is refused.
        if (colour.incompleteColorSpace() != cache.filter(DS::CF_Color).incompleteColorSpace()) {
            qCritical("Set working channels from different color space ( old: %d, new: %d)\n",
                      int(cache.filter(DS::CF_Color).incompleteColorSpace()), int(colour.incompleteColorSpace()));
            return false;
        }
    }
    // Both comparisons must come before the members are overwritten.
    const bool changed = set != workingChannels_;
    const bool modeChanged = mode != drawMode_;
    drawMode_ = mode;
    workingChannels_ = set;
    if (drawMode_ == SGDM_Composite) {
        // The composite does not use this dirt, and entering an extra mode later marks the whole
        // pyramid anyway.
        extraDirty_.clear();
    } else {
        // drawMode_ and workingChannels_ must be set by now, because DrawExtraMode() reads them.
        PrepareExtraPyramid(drawMode_, DrawExtraMode());
        if (changed || modeChanged)
            extraDirty_ = pyramidRect(extraPyramid_);
    }
    // Speaks of the channels only: a change of draw mode alone marks the extra pyramid but still
    // returns false.
    return changed;
}

bool cSceneGraph::SetWorkingChannels(const DS::ChannelSet& channels)
{
    // workingChannels_ holds a filtered set, so the argument is filtered the same way before the
    // comparison.
    if (channels.filter(DS::CF_Color | DS::CF_AlphaMask) == workingChannels_)
        return false;
    const bool changed = internalSetWorkingChannels(channels);
    if (changed && validOrDirty())
        emitDeferredValidate();
    return changed;
}

// Decides whether a displayed mask or alpha can stay for the new layer. The mask stays if
// maskActive is set and the layer has one, the alpha if the layer has direct pixels; in both cases
// the layer needs a node. Otherwise the result's channels return and the flag tells the work
// space.
int cSceneGraph::SetActiveLayer(const Layer* layer, int maskActive)
{
    const unsigned id = layer ? layer->Id() : 0;
    // The same id can come with a new layer object, so the pointer is refreshed although nothing
    // else changes.
    if (id == activeLayerId_) {
        activeLayer_ = layer;
        return 0;
    }
    activeLayerId_ = id;
    activeLayer_ = layer;
    if (drawMode_ == SGDM_LayerChannel) {
        bool keeps = false;
        if (layer && LayerNode(id)) {
            if (workingChannels_.contains(DS::Mask))
                keeps = maskActive != 0 && layer->Mask();
            else if (workingChannels_.contains(DS::Alpha))
                keeps = (layer->LayerCaps() & LC_DirectPixels) != 0;
        }
        if (keeps) {
            // The channel stays the same but its values now come from another layer, so the whole
            // pyramid is out of date.
            extraDirty_ = pyramidRect(extraPyramid_);
            if (validOrDirty())
                emitDeferredValidate();
            return 0;
        }
        if (internalSetWorkingChannels(resultChannels()) && state_ == 3)
            emitDeferredValidate();
        return CF_WorkingChannelsReset;
    }
    if (validOrDirty())
        emitDeferredValidate();
    return 0;
}

// ---- thumbnails -----------------------------------------------------------------------------

void cSceneGraph::AddThumbnailInfo(eThumbnailType type, unsigned id)
{
    // Keeps the list free of duplicates. On an empty list a request for layer 7 adds {TT_Layer, 0}
    // and {TT_Layer, 7}; a later one for its mask adds only {TT_Mask, 7}.
    const auto present = [this](int t, unsigned i) {
        return std::find(thumbnailRequests_.begin(), thumbnailRequests_.end(), sThumbnailInfo{t, i}) !=
               thumbnailRequests_.end();
    };
    if (present(type, id))
        return;
    if (type == TT_Layer || type == TT_Mask) {
        // A layer's thumbnail changes the document's too.
        if (!present(TT_Layer, 0))
            thumbnailRequests_.push_back({TT_Layer, 0});
        // Id 0 is covered by the document's entry, which is in the list by now.
        if (id == 0)
            return;
    }
    thumbnailRequests_.push_back({type, id});
}

// A thumbnailKind of 0 or less is a negated set of bits: 1 asks for the layer, 2 for its mask. So
// -3 requests both, 0 and -4 carry neither bit and request the document's thumbnail alone, and a
// positive value requests nothing.
void cSceneGraph::GenLayersThumbnail(unsigned layerId, int thumbnailKind)
{
    if (!generateThumbnails || thumbnailKind > 0)
        return;
    const int n = -thumbnailKind;
    if (n % 4 == 0) {
        AddThumbnailInfo(TT_Layer, 0);
        return;
    }
    if (n & 1)
        AddThumbnailInfo(TT_Layer, layerId);
    if (n & 2)
        AddThumbnailInfo(TT_Mask, layerId);
}

void cSceneGraph::GenOthersThumbnail(eThumbnailType type, unsigned id)
{
    if (generateThumbnails)
        AddThumbnailInfo(type, id);
}

} // namespace Tavno::Document::Detail

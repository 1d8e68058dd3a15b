// Edits of one property of one layer: effects, blending, mask, locks, visibility and name.
// Each writes through rwGetLayer, tells the compositor what to recompute and sends its flags.
#include "document/workspace/WorkSpace.h"

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/scenegraph/SceneGraph.h"

#include <algorithm>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// Tells whether the layer lies inside the group, by looking for the group's id among the layer's
// parents. A layer without parents gives false.
bool isGroupAncestor(const DocumentData& document, unsigned groupId, unsigned layerId)
{
    std::vector<const LayerGroup*> parents;
    document.GetParentsToLayer(layerId, parents, true);
    return std::any_of(parents.begin(), parents.end(),
                       [groupId](const LayerGroup* g) { return g && g->Id() == groupId; });
}

// A missing document or layer counts as not visible, so two documents can be compared even if only
// one has the layer.
bool visibleIn(const DocumentData* document, unsigned layerId)
{
    if (!document)
        return false;
    const shared_ptr<Layer>& layer = document->GetLayer(layerId);
    return layer && layer->IsVisible();
}

// Blend mode of a combiner, an absent one counting as the layer kind's default.
int modeOf(const Layer& layer, const shared_ptr<LayerCombiner>& combiner)
{
    if (combiner)
        return combiner->Mode();
    return layer.LayerType() == LT_Group ? LayerCombiner::PassThrough : LayerCombiner::Normal;
}

} // namespace

// Picks the flags for an edit of one layer. The single active layer needs its appearance
// refreshed, together with the active layer state when withActive is set; another layer only needs
// its properties refreshed. The test against 0 matters because SingleLayer() gives 0 when there is
// no single active layer.
unsigned WorkSpace::appearanceFlags(unsigned layerId, bool withActive) const
{
    if (activeLayers_.SingleLayer() == layerId && layerId != 0)
        return withActive ? (wscActiveLayers | wscLayerAppearance) : wscLayerAppearance;
    return wscLayerProperties;
}

// Returns a writable effect of the layer, or null if the document, layer or effect is missing. The
// pointer stays owned by the layer's list.
LayerEffect* WorkSpace::rwLayerEffect(unsigned layerId, int index)
{
    requireTransaction();
    if (!document_ || index < 0)
        return nullptr;
    // The index is checked on the read-only layer first, so a bad one does not request a writable
    // layer.
    const shared_ptr<Layer>& current = document_->GetLayer(layerId);
    if (!current || index >= int(current->Effects().size()) || !current->Effects()[std::size_t(index)])
        return nullptr;
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return nullptr;
    shared_ptr<LayerEffect>& slot = layer->rwEffects()[std::size_t(index)];
    // Effects are held by shared pointers, so the slot is made exclusive before a writable pointer
    // is given out; otherwise the edit could show up wherever the same effect is shared.
    slot.ExclusiveData();
    return slot.get();
}

// Removes the listed effects, or all of them for an empty list, then selects what remains. With
// four effects and the list {1, 3}, effects 0 and 2 stay and index 1, the former effect 2, becomes
// active. With the list {3}, index 3 is past the three that remain, so the last one, index 2,
// becomes active.
void WorkSpace::removeEffects(unsigned layerId, const std::vector<int>& indices)
{
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return;
    Layer::EffectList& effects = layer->rwEffects();
    const int count = int(effects.size());
    if (indices.empty() || count == 1 || int(indices.size()) == count) {
        effects.clear();
    } else {
        // Listed indices outside the list name nothing and are passed over.
        Layer::EffectList kept;
        for (int i = 0; i < count; ++i)
            if (std::find(indices.begin(), indices.end(), i) == indices.end())
                kept.push_back(effects[std::size_t(i)]);
        effects.swap(kept);
    }
    const int remaining = int(effects.size());
    if (remaining > 0) {
        int active = indices.empty() ? remaining - 1 : indices.front();
        if (active < 0 || active >= remaining)
            active = remaining - 1;
        activeLayers_.SetActiveEffect(layerId, active);
    } else {
        // With no effect left to select, the layer itself becomes the single active one.
        activeLayers_.SetSingleActiveLayer(layerId);
    }
    // A layer that has a node in the compositor needs a rebuild, since the number of its effects
    // changed.
    SendWorkSpaceChanges(wscLayerAppearance | (sceneGraph_->LayerNode(layerId) ? wscRebuildAll : 0u));
}

void WorkSpace::RemoveLayerEffects(const ActiveLayers& layers)
{
    const unsigned id = layers.SingleLayer();
    if (!document_ || id == 0)
        return;
    const shared_ptr<Layer>& layer = document_->GetLayer(id);
    if (!layer || layer->LayerType() == LT_Adjust)
        return;
    // The early returns come first, so a call with nothing to do needs no transaction.
    requireTransaction();
    removeEffects(id, layers.effects);
}

// Moves the listed effects as one block to the target position, in the order in which they are
// listed, and makes them the active effects.
void WorkSpace::MoveLayerEffects(const ActiveLayers& layers, unsigned /*unused*/, int target)
{
    const unsigned id = layers.SingleLayer();
    if (!document_ || id == 0 || layers.effects.empty())
        return;
    const shared_ptr<Layer>& current = document_->GetLayer(id);
    if (!current || current->LayerType() == LT_Adjust)
        return;
    const int count = int(current->Effects().size());
    const std::vector<int>& listed = layers.effects;
    for (int e : listed)
        if (e < 0 || e >= count)
            return; // an index outside the list names nothing to move
    const int k = int(listed.size());
    // A target outside the list means the end.
    if (target < 0 || target >= count)
        target = count - 1;
    // The moved block must fit behind the target.
    target = std::max(0, std::min(target, count - k));
    // The effect already stands there, so no writable layer is requested and no change is sent.
    if (k == 1 && listed.front() == target)
        return;
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, id, 0);
    if (!layer)
        return;
    Layer::EffectList& effects = layer->rwEffects();
    if (k == 1) {
        const int e = listed.front();
        // This copy of the pointer keeps the effect alive between the erase and the insert. The
        // target counts positions after the erase: moving effect 0 of 3 to target 2 gives the
        // order 1, 2, 0.
        const shared_ptr<LayerEffect> moved = effects[std::size_t(e)];
        effects.erase(effects.begin() + e);
        effects.insert(effects.begin() + target, moved);
        activeLayers_.SetActiveEffect(id, target);
    } else {
        // The block is placed first and the other effects then fill the free slots in their old
        // order. With 5 effects, the list {0, 3} and target 1, slots 1 and 2 take effects 0 and 3,
        // and the rest go to slots 0, 3 and 4, which gives 1, 0, 3, 2, 4.
        Layer::EffectList result(effects.size());
        std::vector<int> active;
        for (int j = 0; j < k; ++j) {
            result[std::size_t(target + j)] = effects[std::size_t(listed[std::size_t(j)])];
            active.push_back(target + j);
        }
        int slot = 0;
        for (int i = 0; i < count; ++i) {
            if (std::find(listed.begin(), listed.end(), i) != listed.end())
                continue;
            // Jumps over the moved block as soon as the filling reaches it.
            if (slot == target)
                slot += k;
            result[std::size_t(slot++)] = effects[std::size_t(i)];
        }
        effects.swap(result);
        activeLayers_.SetActiveEffects(id, active);
    }
    SendWorkSpaceChanges(appearanceFlags(id, false) | (sceneGraph_->LayerNode(id) ? wscRebuildAll : 0u));
}

// Adds an effect, makes it the active one and returns its position, or -1 if nothing was added.
int WorkSpace::AddLayerEffect(unsigned layerId, const shared_ptr<LayerEffect>& effect, int index)
{
    if (!document_ || !effect)
        return -1;
    const shared_ptr<Layer>& current = document_->GetLayer(layerId);
    if (!current || current->LayerType() == LT_Adjust)
        return -1;
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return -1;
    // The layer reports where the effect really went, and that position is used for the selection
    // and the result instead of the requested index.
    const int at = layer->AddEffect(effect, index);
    activeLayers_.SetActiveEffect(layerId, at);
    SendWorkSpaceChanges(wscLayerProperties | (sceneGraph_->LayerNode(layerId) ? wscRebuildAll : 0u));
    return at;
}

// Replaces one effect of a layer. A null effect removes instead: the one at the index, or all of
// them for a negative index.
void WorkSpace::ChangeLayerEffect(unsigned layerId, int index, const shared_ptr<LayerEffect>& effect)
{
    if (!document_)
        return;
    const shared_ptr<Layer>& current = document_->GetLayer(layerId);
    if (!current || current->LayerType() == LT_Adjust)
        return;
    if (!effect) {
        // A negative index leaves the temporary list without an entry: every effect goes.
        std::vector<int> indices;
        if (index >= 0) {
            if (index >= int(current->Effects().size()))
                return;
            indices.push_back(index);
        }
        requireTransaction();
        removeEffects(layerId, indices);
        return;
    }
    if (index < 0 || index >= int(current->Effects().size()))
        return;
    const shared_ptr<LayerEffect>& old = current->Effects()[std::size_t(index)];
    // The disabled state is compared on its own besides the parameters, so a change of just that
    // state is still recorded. An effect equal in both leaves the document untouched.
    if (old && old->IsDisabled() == effect->IsDisabled() && old->IsEqualParameters(effect.get()))
        return;
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return;
    // The number of effects stays the same, so it is enough to invalidate this one; adding or
    // removing requests a rebuild instead.
    layer->rwEffects()[std::size_t(index)] = effect;
    InvalidateLayerEffects(layerId, index, layer->BlendChannels());
    SendWorkSpaceChanges(appearanceFlags(layerId, false));
}

void WorkSpace::SetLayerEffectDisabled(unsigned layerId, int index, bool disabled)
{
    requireTransaction();
    LayerEffect* effect = rwLayerEffect(layerId, index);
    if (!effect)
        return;
    effect->SetDisabled(disabled);
    // A non-null effect proves that the document and the layer exist, so both can be dereferenced
    // here.
    InvalidateLayerEffects(layerId, index, document_->GetLayer(layerId)->BlendChannels());
    SendWorkSpaceChanges(appearanceFlags(layerId, false));
}

void WorkSpace::SetLayerAllEffectsDisabled(unsigned layerId, bool disabled)
{
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return;
    layer->SetAllEffectsDisabled(disabled);
    // -2 is passed in place of an effect index, since the change covers all effects of the layer
    // rather than one.
    InvalidateLayerEffects(layerId, -2, layer->BlendChannels());
    SendWorkSpaceChanges(wscLayerProperties);
}

void WorkSpace::SetLayerCombinerFilter(unsigned layerId, const LayerCombinerFilter::ptr_t& filter)
{
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return;
    layer->SetCombinerFilter(filter);
    // Without a combiner the filter is stored, but nothing is recomputed and no change is sent.
    if (!layer->Combiner())
        return;
    InvalidateLayerEffects(layerId, -1, DS::ChannelSet(1, DS::Alpha));
    SendWorkSpaceChanges(appearanceFlags(layerId, false));
}

void WorkSpace::SetLayerBlendChannels(unsigned layerId, const DS::ChannelSet& channels)
{
    requireTransaction();
    if (!document_ || !document_->GetLayer(layerId))
        return;
    // Copied by value before the edit, since the difference below needs the old set after the
    // layer has the new one.
    const DS::ChannelSet old = document_->GetLayer(layerId)->BlendChannels();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return;
    layer->SetBlendChannels(channels);
    // Only channels that were switched on or off need recomputing. Going from {Alpha, Mask} to
    // {Mask} leaves just Alpha.
    const DS::ChannelSet changed = (old - channels) | (channels - old);
    InvalidateLayerEffects(layerId, -1, changed);
    SendWorkSpaceChanges(appearanceFlags(layerId, true));
}

void WorkSpace::SetLayerCombiner(unsigned layerId, const shared_ptr<LayerCombiner>& combiner)
{
    requireTransaction();
    if (!document_ || !document_->GetLayer(layerId))
        return;
    // Held by its own pointer, so the old combiner can still be asked for its mode after the layer
    // gets the new one.
    const shared_ptr<LayerCombiner> old = document_->GetLayer(layerId)->Combiner();
    // Both present with equal settings: nothing to record.
    if (old && combiner && old->IsEqualParameters(combiner.get()))
        return;
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return;
    // Modes are compared rather than pointers, because an absent combiner still has a default: a
    // group that goes from none to an explicit PassThrough does not change its mode.
    const int oldMode = modeOf(*layer, old);
    const int newMode = modeOf(*layer, combiner);
    layer->SetCombiner(combiner);
    unsigned flags = appearanceFlags(layerId, false);
    // Entering or leaving pass-through changes how a group takes part in the composition, so the
    // tree must be built again. A change between two other modes does not need that.
    if (layer->LayerType() == LT_Group &&
        ((oldMode == LayerCombiner::PassThrough) != (newMode == LayerCombiner::PassThrough)))
        flags |= wscLayerTree;
    // Also before a new tree: a masked group keeps its node, which takes this dirt over and
    // would find no difference itself (it already points at the edited layer).
    InvalidateLayerEffects(layerId, -1, layer->BlendChannels());
    SendWorkSpaceChanges(flags);
}

// Sets, replaces or, with a null mask, removes the mask of a layer. It keeps the Mask blend
// channel in step with the mask, and switches the editing target and working channels if this is
// the single active layer.
void WorkSpace::SetLayerMask(unsigned layerId, const DS::DataChannel::shared_ptr_t& mask,
                             const Detail::PointT<int>& offset, bool makeTarget)
{
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, -2);
    if (!layer)
        return;
    // Remembered before the change: only gaining or losing a mask, not replacing one, can alter
    // the tree below.
    const bool hadMask = bool(layer->Mask());
    layer->SetMask(mask);
    DS::ChannelSet blend = layer->BlendChannels();
    if (layer->Mask()) {
        // A layer that has a mask must also list Mask among its blend channels, and one without a
        // mask must not; both branches restore this rule.
        if (!blend.contains(DS::Mask)) {
            blend.add(DS::Mask);
            layer->SetBlendChannels(blend);
        }
        layer->SetMaskOffset(offset);
        layer->Validation(document_.get());
    } else if (blend.contains(DS::Mask)) {
        blend.remove(DS::Mask);
        layer->SetBlendChannels(blend);
    }
    unsigned flags = appearanceFlags(layerId, true);
    const bool hasMask = bool(layer->Mask());
    const bool passThroughGroup = layer->LayerType() == LT_Group &&
                                  modeOf(*layer, layer->Combiner()) == LayerCombiner::PassThrough;
    // A pass-through group without a mask has no compositor node, so gaining or losing the mask
    // changes the tree. In the other cases invalidating the mask channel is enough.
    if (hadMask != hasMask && passThroughGroup)
        flags |= wscLayerTree;
    else
        InvalidateLayer(layerId, DS::ChannelSet(1, DS::Mask));
    // Only the layer being edited changes its mask target: another active layer keeps its own.
    if (activeLayers_.SingleLayer() == layerId) {
        // The mask can only become the target if the layer really has one after the edit.
        const int wanted = makeTarget && layer->BlendChannels().contains(DS::Mask) && hasMask ? 1 : 0;
        if (wanted != activeLayers_.maskTarget) {
            activeLayers_.maskTarget = wanted;
            DS::ChannelSet working;
            bool chosen = false;
            // Making the mask the target narrows the working channels to the mask. For a single
            // active layer without a mask, a new mask with makeTarget set moves the target from 0
            // to 1 and adds wscWorkingChannels to the flags.
            if (makeTarget) {
                working = DS::ChannelSet(1, DS::Mask);
                chosen = true;
            } else if (!(flags & wscLayerTree) && sceneGraph_->WorkingChannels().count() == 1 && !mask) {
                working = document_->GetChannelSet();
                chosen = true;
            }
            if (chosen) {
                sceneGraph_->SetWorkingChannels(working);
                // Visible channels follow what the compositor holds after the call.
                visibleChannels_ = sceneGraph_->WorkingChannels();
                flags |= wscWorkingChannels;
            }
        }
    }
    SendWorkSpaceChanges(flags);
}

// Applies the mask to the single active layer of the given selection and then removes it.
void WorkSpace::ApplyLayerMask(const ActiveLayers& layers)
{
    const unsigned id = layers.SingleLayer();
    if (!document_ || id == 0 || !document_->GetLayer(id))
        return;
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, id, -1);
    if (!layer)
        return;
    // Must run before the mask is removed below, since it needs the mask.
    layer->ApplyMask();
    InvalidateLayer(id, DS::ChannelSet(1, DS::Alpha));
    // Removing the mask also drops the Mask blend channel, resets the target and sends the change
    // flags, so none are sent here.
    SetLayerMask(id, DS::DataChannel::shared_ptr_t(), Detail::PointT<int>(0, 0), false);
}

void WorkSpace::SetLayerMaskLinked(unsigned layerId, bool linked)
{
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 1);
    if (!layer)
        return;
    // The link changes no composed channel, so nothing is invalidated; only the flags go out.
    layer->SetMaskLinked(linked);
    SendWorkSpaceChanges(appearanceFlags(layerId, false));
}

void WorkSpace::SetLayerLocks(unsigned layerId, LayerLocks locks)
{
    requireTransaction();
    if (!document_ || !document_->GetLayer(layerId))
        return;
    // The old locks are needed below, because releasing a full lock matters as much as setting
    // one.
    const LayerLocks old = document_->GetLayer(layerId)->Locks();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 1);
    if (!layer)
        return;
    layer->SetLayerLocks(locks);
    const unsigned single = activeLayers_.SingleLayer();
    unsigned flags = wscLayerProperties;
    if (single == layerId && layerId != 0)
        flags = wscLayerAppearance;
    else if ((locks & LL_All) || ((old & LL_All) && single != 0))
        flags = single != 0 && isGroupAncestor(*document_, layerId, single) ? (wscLayerAppearance | wscLayerProperties)
                                                                             : wscLayerProperties;
    SendWorkSpaceChanges(flags);
}

// Changes the visibility of one layer and works out whether the active layer is affected too, be
// it the layer itself or one inside the changed group.
void WorkSpace::SetLayerCommonVisible(unsigned layerId, bool visible)
{
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 0);
    if (!layer)
        return;
    layer->SetCommonVisible(visible);
    const unsigned single = activeLayers_.SingleLayer();
    unsigned flags = wscLayerProperties;
    if (single == layerId && layerId != 0) {
        flags = wscActiveLayers;
    } else if (single != 0) {
        if (layer->LayerType() == LT_Group && isGroupAncestor(*document_, layerId, single))
            flags = wscActiveLayers | wscLayerProperties;
        const shared_ptr<Layer>& active = document_->GetLayer(single);
        // An active group may have changed its effective visibility through this edit, so it is
        // compared with the document as it was when the transaction started.
        if (active && active->LayerType() == LT_Group &&
            visibleIn(document_.get(), single) != visibleIn(history_.TransactionStart().get(), single))
            flags |= wscActiveLayers;
    }
    flags |= treeFlagForVisibility(*layer);
    InvalidateLayerEffects(layerId, -1, layer->BlendChannels());
    SendWorkSpaceChanges(flags);
}

// Applies one visibility to several layers and sends a single change at the end. With at most one
// active layer in the work space, the work goes to the overload for one layer, which picks more
// precise flags.
void WorkSpace::SetLayerCommonVisible(const ActiveLayers& layers, bool visible)
{
    if (activeLayers_.layers.size() <= 1) {
        const unsigned single = activeLayers_.SingleLayer();
        if (single != 0)
            SetLayerCommonVisible(single, visible);
        return;
    }
    requireTransaction();
    unsigned flags = wscLayerProperties;
    for (unsigned id : layers.layers) {
        const shared_ptr<Layer>& current = document_ ? document_->GetLayer(id) : shared_ptr<Layer>();
        // Layers that already have the wanted state are passed over, so they are neither made
        // writable nor recomputed.
        if (!current || current->IsCommonVisible() == visible)
            continue;
        shared_ptr<Layer>& layer = rwGetLayer(document_, id, 0);
        if (!layer)
            continue;
        layer->SetCommonVisible(visible);
        // Flags add up over the layers: one group without a compositor node is enough to request a
        // new tree.
        flags |= treeFlagForVisibility(*layer);
        InvalidateLayerEffects(id, -1, layer->BlendChannels());
    }
    SendWorkSpaceChanges(flags);
}

unsigned WorkSpace::treeFlagForVisibility(const Layer& layer) const
{
    // A group that the compositor composes flat (pass-through, no mask) has no node to carry
    // its visibility: its children learn it when the tree is built again.
    return layer.LayerType() == LT_Group && !sceneGraph_->LayerNode(layer.Id()) ? unsigned(wscLayerTree) : 0u;
}

void WorkSpace::SetLayerName(unsigned layerId, const QString& name)
{
    requireTransaction();
    shared_ptr<Layer>& layer = rwGetLayer(document_, layerId, 1);
    if (!layer)
        return;
    // A name does not take part in the composition, so nothing is invalidated.
    layer->SetName(name);
    SendWorkSpaceChanges(appearanceFlags(layerId, false));
}

} // namespace Tavno::Document

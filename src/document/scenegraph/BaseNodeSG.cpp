#include "document/scenegraph/BaseNodeSG.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/effects/EffectGeometry.h"
#include "document/scenegraph/NodeOps.h"

#include <algorithm>
#include <vector>

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

namespace {

constexpr int kMinLevelSize = 512;

// The effects poll a plain volatile flag, the compositor keeps an atomic one that the GUI
// thread sets. An effect gets the request as it stood when the effect began (a plain flag
// shared between threads would be a data race); the compositor reads its own flag before and
// after every effect and between the tiles of every combining step.
struct EffectStop {
    explicit EffectStop(const std::atomic<bool>& stop) : flag(stop.load()) {}
    volatile bool flag;
};

bool onTileGrid(const PointT<int>& p)
{
    return p.x % 64 == 0 && p.y % 64 == 0;
}

} // namespace

cBaseNodeSG::cBaseNodeSG(int k, unsigned parent, const Layer* l)
    : kind(k), parentId(parent), layerId(l ? l->Id() : 0), syncedLayer(l), layer(l)
{
}

cBaseNodeSG::~cBaseNodeSG() = default;

cBaseNodeSG* cBaseNodeSG::LayerNode(unsigned id) const
{
    return layerId == id && !layer.isNull() ? const_cast<cBaseNodeSG*>(this) : nullptr;
}

void cBaseNodeSG::Invalidate(const DS::ChannelSet& channels, const Rect& area)
{
    sourceDirt.Include(channels.filter(DS::CF_Color | DS::CF_AlphaMask), area);
}

void cBaseNodeSG::Invalidate(const DS::ChannelSet& channels, const tRegion<int>& area)
{
    sourceDirt.Include(channels.filter(DS::CF_Color | DS::CF_AlphaMask), area);
}

void cBaseNodeSG::Invalidate(const DS::ChannelSet& channels, int effectIndex)
{
    if (effectIndex == -1)
        blendDirty |= channels;
    else
        effectsDirty |= channels;
}

void cBaseNodeSG::UpdateInitLayerPtr()
{
    syncedLayer = layer;
}

void cBaseNodeSG::ReinitLayerPtrs(const DocumentData* document)
{
    syncedLayer = layer;
    layer = document ? document->GetLayer(layerId).get() : nullptr;
    hiddenAbove = false;
    if (!document)
        return;
    // The groups between the layer and its parent node (or the root) have no node that could
    // carry their visibility.
    std::vector<const LayerGroup*> parents;
    document->GetParentsToLayer(layerId, parents, true);
    for (const LayerGroup* group : parents) {
        if (!group || group->Id() == parentId || group->Id() == 0)
            break;
        if (!group->IsCommonVisible()) {
            hiddenAbove = true;
            break;
        }
    }
}

DS::ChannelSet cBaseNodeSG::CacheChannels() const
{
    return nodeCache.levels.empty() ? DS::ChannelSet()
                                    : nodeCache.levels[0].plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
}

cBaseNodeSG::Rect cBaseNodeSG::Level0Rect() const
{
    return nodeCache.levels.empty() ? Rect() : nodeCache.levels[0].plane.rect();
}

void cBaseNodeSG::WholeSourceDirt(bool withMask)
{
    sourceDirt.Include(CacheChannels(), Level0Rect());
    if (withMask)
        sourceDirt.Include(DS::Mask, Level0Rect());
}

void cBaseNodeSG::CreateCache(const DS::PixelFormat& format, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile)
{
    syncedLayer = layer;
    DS::PyramidPP fresh(format, size, profile, kMinLevelSize);
    nodeCache.swap(fresh);
    const Layer* l = layer.data();
    WholeSourceDirt(l && l->Mask());
}

void cBaseNodeSG::SwapWithOld(cBaseNodeSG* old)
{
    if (!old || old == this)
        return;
    nodeCache.swap(old->nodeCache);
    sourceDirt.swap(old->sourceDirt);
    std::swap(effectsDirty, old->effectsDirty);
    std::swap(blendDirty, old->blendDirty);
    std::swap(visible, old->visible);
    std::swap(effectsDisabled, old->effectsDisabled);
    maskCache.swap(old->maskCache);
    std::swap(maskBounds, old->maskBounds);
    dataCache.swap(old->dataCache);
    std::swap(dataBounds, old->dataBounds);
}

int cBaseNodeSG::RestoreDirty(const cBaseNodeSG* old, bool wholeDirty)
{
    const Layer* current = layer.data();
    // For the node itself the synced layer is the old one; for a predecessor its current one.
    const bool oldKnown = old && !old->syncedLayer.isNull() && !old->layer.isNull();
    const Layer* before = !oldKnown ? nullptr : (old == this ? syncedLayer.data() : old->layer.data());
    if (!before || !current) {
        if (wholeDirty && !(current && current->Mask()))
            return -1;
        WholeSourceDirt(current && current->Mask());
        return 1;
    }
    if (before == current)
        return -1;

    // The mask.
    int maskResult = -1;
    const Layer::ChannelPtr& m0 = before->Mask();
    const Layer::ChannelPtr& m1 = current->Mask();
    if (m0.get() != m1.get()) {
        if (m0 && m1 && before->MaskOffset() == current->MaskOffset() && m0->size() == m1->size()) {
            tRegion<int> differ;
            m1->fastAddDifferences(*m0, differ);
            if (!differ.isEmpty()) {
                differ.translate(current->MaskOffset().x, current->MaskOffset().y);
                sourceDirt.Include(DS::Mask, differ);
                maskResult = 1;
            }
        } else {
            // Added, removed, moved or resized.
            sourceDirt.Include(DS::Mask, Level0Rect());
            maskResult = 1;
        }
    }
    if (wholeDirty)
        return maskResult;

    const DS::ChannelSet all = CacheChannels();
    if (before->Offset() != current->Offset())
        sourceDirt.Include(all, Level0Rect());

    // Blending. A filter whose ranges are all neutral counts as none.
    const LayerCombiner* c0 = before->Combiner().get();
    const LayerCombiner* c1 = current->Combiner().get();
    const auto activeFilter = [](const Layer* l) -> const Document::LayerCombinerFilter* {
        const Document::LayerCombinerFilter* f = l->CombinerFilter().get();
        return f && !f->IsDefault() ? f : nullptr;
    };
    const Document::LayerCombinerFilter* f0 = activeFilter(before);
    const Document::LayerCombinerFilter* f1 = activeFilter(current);
    const bool filtersDiffer = f0 != f1 && (!f0 || !f1 || !f0->IsEqualParameters(f1));
    if ((c0 == c1 || (c0 && c1 && c0->IsEqualParameters(c1))) && filtersDiffer) {
        blendDirty |= all;
    } else if (c0 == c1 || (c0 && c1 && c0->IsEqualParameters(c1))) {
        const DS::ChannelSet& b0 = before->BlendChannels();
        const DS::ChannelSet& b1 = current->BlendChannels();
        blendDirty |= (b0 - b1) | (b1 - b0);
    } else {
        blendDirty |= all;
    }

    // Effects: the same switch and, pair by pair, the same object or equal records with equal
    // disabled flags; else everything is redone. An undo to equal parameters keeps the caches.
    bool sameEffects = before->IsAllEffectsDisabled() == current->IsAllEffectsDisabled() &&
                       before->Effects().size() == current->Effects().size();
    for (std::size_t i = 0; sameEffects && i < current->Effects().size(); ++i) {
        const LayerEffect* e0 = before->Effects()[i].get();
        const LayerEffect* e1 = current->Effects()[i].get();
        sameEffects = e0 == e1 || (e0 && e1 && e0->IsDisabled() == e1->IsDisabled() &&
                                   e0->GetLayerEffectType() == e1->GetLayerEffectType() &&
                                   e1->IsEqualParameters(e0));
    }
    if (!sameEffects)
        effectsDirty |= all;
    return 0;
}

void cBaseNodeSG::ReadBlendSettings(const Layer& l)
{
    combiner = l.Combiner();
    blendChannels = l.BlendChannels();
    maskEnabled = blendChannels.contains(DS::Mask);
    blendChannels.remove(DS::Mask);
    const Document::LayerCombinerFilter::ptr_t& f = l.CombinerFilter();
    blendIf = f && !f->IsDefault() ? f : Document::LayerCombinerFilter::ptr_t();
}

const Document::LayerCombinerFilter* cBaseNodeSG::LayerCombinerFilter() const
{
    return blendIf.get();
}

namespace {

// Effects draw within the layer's bounds (a scarf lights the transparent pixels there): where
// the bounds reach farther, they draw again, however far from the change that moved them.
bool effectsDraw(const Layer& layer)
{
    const auto& list = layer.Effects();
    return !layer.IsAllEffectsDisabled() &&
           std::any_of(list.begin(), list.end(), [](const shared_ptr<LayerEffect>& e) { return e && !e->IsDisabled(); });
}

} // namespace

void cBaseNodeSG::SyncSourceMask(DS::ChannelsDirty& out)
{
    if (!sourceDirt.contains(DS::Mask))
        return;
    const Layer* l = layer.data();
    const Layer::ChannelPtr mask = l ? l->Mask() : Layer::ChannelPtr();
    if (!mask) {
        if (!maskCache.levels.empty()) {
            out.Include(DS::Alpha, Level0Rect());
            maskCache.SetEmpty();
            maskBounds = Rect();
        }
        sourceDirt.clear(DS::Mask);
        return;
    }
    const SizeT<int> size = Level0Rect().size();
    Rect oldBounds = maskBounds;
    const bool fits = !maskCache.levels.empty() && maskCache.levels[0].plane.size() == size &&
                      maskCache.levels[0].plane.channelCount() == 1 &&
                      maskCache.levels[0].plane.channelType(DS::Mask) == mask->type() &&
                      !maskCache.levels[0].plane.profile();
    if (!fits) {
        DS::PyramidScaledPP fresh(DS::ChannelSet(1, DS::Mask), DS::ChannelType(mask->type()), size, {},
                                  kMinLevelSize);
        maskCache.swap(fresh);
        oldBounds = Rect();
    }
    const Rect level0 = maskCache.levels[0].plane.rect();
    Rect bounds = l->MaskOpacityBounds().translated(l->MaskOffset());
    if (!bounds.isEmpty())
        bounds = bounds & level0;
    // A mask without opaque pixels still hides the layer: one pixel of bounds, not none.
    if (bounds.isEmpty())
        bounds = Rect(0, 0, 1, 1);

    tRegion<int> alphaOut = sourceDirt[DS::Mask];
    const tRegion<int> stale = outside(oldBounds, bounds);
    if (!stale.isEmpty()) {
        fillZero(maskCache.levels[0].plane, stale, DS::ChannelSet(1, DS::Mask));
        for (const Rect& r : stale)
            sourceDirt.Exclude(DS::Mask, r);
        alphaOut.Include(stale);
    }
    if (effectsDraw(*l))
        out.Include(CacheChannels().filter(DS::CF_Color | DS::CF_AlphaMask), outside(bounds, oldBounds));
    maskBounds = bounds;
    out.Include(DS::Alpha, alphaOut);

    tRegion<int> copyArea = sourceDirt[DS::Mask];
    copyArea.ClipTo(bounds);
    if (!copyArea.isEmpty()) {
        if (onTileGrid(l->MaskOffset()))
            alignRegion(copyArea, level0);
        DS::copy(maskCache.levels[0].plane, copyArea, *mask, DS::Mask, l->MaskOffset());
    }
    sourceDirt.clear(DS::Mask);
    maskCache.InvalidateData(alphaOut, DS::ChannelSet(1, DS::Mask), false);
}

void cBaseNodeSG::SyncSourceData(const DS::PixelPlane& source, DS::ChannelsDirty& out)
{
    if (sourceDirt.isEmpty())
        return;
    const Layer* l = layer.data();
    if (!l || source.width() < 1 || source.height() < 1) {
        if (!dataCache.levels.empty()) {
            out.Include(CacheChannels(), dataBounds);
            dataCache.SetEmpty();
        }
        dataBounds = Rect();
        sourceDirt.clear();
        return;
    }
    const DS::PixelFormat format = nodeCache.pixelFormat(DS::CF_Color | DS::CF_AlphaMask);
    const SizeT<int> size = Level0Rect().size();
    const Tavno::CMM::ProfilePtr& profile = nodeCache.profile();
    if (!dataCache.levels.empty() && dataCache.levels[0].plane.size() == size &&
        dataCache.levels[0].plane.pixelFormat(DS::CF_Color | DS::CF_AlphaMask) == format) {
        if (dataCache.levels[0].plane.profile().get() != profile.get())
            dataCache.setProfile(profile);
    } else {
        DS::PyramidScaledPP fresh(format, size, profile, kMinLevelSize);
        dataCache.swap(fresh);
        dataBounds = Rect();
    }
    const Rect level0 = dataCache.levels[0].plane.rect();
    Rect bounds = l->OpacityBounds().translated(l->Offset());
    if (!bounds.isEmpty())
        bounds = bounds & level0;
    if (bounds.isEmpty())
        bounds = Rect();

    DS::ChannelsDirty changed = sourceDirt;
    const tRegion<int> stale = outside(dataBounds, bounds);
    if (!stale.isEmpty()) {
        changed.Include(DS::Alpha, stale);
        fillZero(dataCache.levels[0].plane, stale, DS::ChannelSet(1, DS::Alpha));
        for (const Rect& r : stale)
            sourceDirt.Exclude(DS::Alpha, r);
    }
    if (effectsDraw(*l))
        changed.Include(CacheChannels().filter(DS::CF_Color | DS::CF_AlphaMask), outside(bounds, dataBounds));
    dataBounds = bounds;
    mergeDirt(out, changed);

    // Copied also while the layer has no opaque pixels: the dirt is cleared below, and a later
    // state that shares these colour tiles and only brings the alpha back dirties the alpha
    // alone, so the copy must already hold the colours.
    if (!sourceDirt.isEmpty()) {
        DS::ChannelsDirty area = sourceDirt;
        if (onTileGrid(l->Offset()))
            alignDirt(area, level0);
        DS::copy(dataCache.levels[0].plane, area, source, l->Offset());
    }
    sourceDirt.clear();
    dataCache.InvalidateData(changed, false);
}

namespace {

// The effects of one priority class of a layer, in its order.
std::vector<const LayerEffect*> effectsOf(const Layer* l, int priority)
{
    std::vector<const LayerEffect*> out;
    if (!l)
        return out;
    for (const shared_ptr<LayerEffect>& e : l->Effects())
        if (e && int(e->Priority()) == priority)
            out.push_back(e.get());
    return out;
}

// The effect of the layer that an effect node at position k of a priority class stands for:
// the one at that position when its type matches, else the first of the type.
const shared_ptr<LayerEffect>* effectFor(const Layer* l, int priority, std::size_t k, unsigned type)
{
    if (!l)
        return nullptr;
    const shared_ptr<LayerEffect>* first = nullptr;
    std::size_t seen = 0;
    for (const shared_ptr<LayerEffect>& e : l->Effects()) {
        if (!e || int(e->Priority()) != priority)
            continue;
        const bool sameType = unsigned(e->GetLayerEffectType()) == type;
        if (seen++ == k && sameType)
            return &e;
        if (sameType && !first)
            first = &e;
    }
    return first;
}

} // namespace

void cBaseNodeSG::InitEffectsCache(const DS::PixelFormat& format, const SizeT<int>& size,
                                   const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old)
{
    const Layer* l = layer.data();
    const auto freshList = [&](int p) {
        std::vector<cEffectNodeSG::ptr_t> list;
        for (const LayerEffect* e : effectsOf(l, p))
            list.push_back(cEffectNodeSG::ptr_t(new cEffectNodeSG(unsigned(e->GetLayerEffectType()), e->IsDisabled())));
        return list;
    };
    const auto newCache = [&](cEffectNodeSG& node) {
        DS::PyramidPP fresh(format, size, profile, kMinLevelSize);
        node.cache.swap(fresh);
    };
    bool changed = false;
    if (!old) {
        for (int p = 0; p < 3; ++p) {
            std::vector<cEffectNodeSG::ptr_t> list = freshList(p);
            if (!list.empty() || !effects[p].empty())
                changed = true;
            for (const cEffectNodeSG::ptr_t& node : list)
                newCache(*node);
            effects[p].swap(list);
        }
    } else {
        const Layer* before = old == this ? syncedLayer.data() : old->layer.data();
        if (before == l) {
            // The same layer object: the predecessor's effects stand as they are.
            if (old != this)
                for (int p = 0; p < 3; ++p)
                    effects[p].swap(old->effects[p]);
        } else {
            for (int p = 0; p < 3; ++p) {
                std::vector<cEffectNodeSG::ptr_t>& previous = old == this ? effects[p] : old->effects[p];
                const std::vector<const LayerEffect*> e0 = effectsOf(before, p);
                const std::vector<const LayerEffect*> e1 = effectsOf(l, p);
                bool keep = before && e0.size() == e1.size() && previous.size() == e1.size();
                bool oneEqual = false;
                for (std::size_t k = 0; keep && k < e1.size(); ++k) {
                    keep = e0[k]->GetLayerEffectType() == e1[k]->GetLayerEffectType();
                    oneEqual = oneEqual || e0[k] == e1[k] || e1[k]->IsEqualParameters(e0[k]);
                }
                if (keep && oneEqual) {
                    // The caches stay; ApplyLocalDirty aligns the disabled flags with the layer.
                    if (old != this)
                        effects[p].swap(previous);
                    continue;
                }
                std::vector<cEffectNodeSG::ptr_t> list = freshList(p);
                std::vector<bool> taken(previous.size(), false);
                if (list.size() != previous.size())
                    changed = true;
                for (std::size_t k = 0; k < list.size(); ++k) {
                    std::size_t j = 0;
                    while (j < previous.size() && (taken[j] || previous[j]->effectType != list[k]->effectType))
                        ++j;
                    if (j < previous.size()) {
                        taken[j] = true;
                        list[k]->SwapWithOld(*previous[j]);
                        if (j != k)
                            changed = true;
                    } else {
                        newCache(*list[k]);
                        changed = true;
                    }
                }
                effects[p].swap(list);
            }
        }
    }
    if (changed)
        effectsDirty |= format.channels().filter(DS::CF_Color | DS::CF_AlphaMask);
}

bool cBaseNodeSG::HasEnabledEffects() const
{
    if (effectsDisabled)
        return false;
    for (const auto& list : effects)
        for (const cEffectNodeSG::ptr_t& node : list)
            if (!node->disabled && node->effect)
                return true;
    return false;
}

namespace {

// How far an effect's drawing reaches from one changed pixel, from its own changed-area
// evaluation (the distance of the farthest pixel it adds).
int spreadOf(const LayerEffect& effect, const DS::ChannelSet& channels)
{
    constexpr int kFar = 1 << 20;
    DS::ChannelsDirty probe;
    const DS::ChannelSet colours = channels.filter(DS::CF_Color);
    if (colours.isEmpty())
        return 0;
    probe.Include(colours, cBaseNodeSG::Rect(0, 0, 1, 1));
    effect.EvalLayerDirty(cBaseNodeSG::Rect(-kFar, -kFar, kFar, kFar), colours, probe);
    const cBaseNodeSG::Rect box = probe.TotalDirty().BoundsBox();
    return std::max({-box.left, -box.top, box.right - 1, box.bottom - 1, 0});
}

} // namespace

void cBaseNodeSG::IncludeBlocks(DS::PyramidPP& pyramid, const DS::ChannelSet& channels, const tRegion<int>& area)
{
    if (area.isEmpty() || channels.isEmpty())
        return;
    // The effects' lengths are rounded per level: a few pixels of margin cover that and the
    // blur's reach beyond the size.
    constexpr int kMargin = 16;
    for (std::size_t k = 0; k < pyramid.levels.size(); ++k) {
        DS::PyramidLevelPP& level = pyramid.levels[k];
        tRegion<int> blocks;
        for (const Rect& r : area) {
            const Rect s = scaledToLevel(r, int(k));
            blocks.Include(Rect(s.left - kMargin, s.top - kMargin, s.right + kMargin, s.bottom + kMargin));
        }
        blocks.AlignTo(EffectGeometry::kBlock, false);
        blocks = blocks & level.plane.rect();
        if (!blocks.isEmpty() && level.dirty.Include(channels, blocks))
            level.PackDirty();
    }
}

void cBaseNodeSG::MarkEffects(DS::ChannelsDirty& dirt, DS::ChannelsDirty& resultOnly, tRegion<int>& nodeBlocks,
                              tRegion<int>& resultBlocks)
{
    if (effectsDisabled)
        return;
    DS::ChannelsDirty changed = dirt;
    mergeDirt(changed, effectsPending);
    if (changed.isEmpty())
        return;
    // The caches mark whole tiles; the area an effect adds is taken from those.
    alignDirt(changed, Level0Rect());
    const tRegion<int> area = changed.TotalDirty();
    // A stroke raises the node level's alpha in place, and the effects under the layer read
    // that level before the stroke: where they read, the level is built again without it.
    bool strokeOnLayer = false;
    for (const cEffectNodeSG::ptr_t& node : effects[LayerEffect::PR_OnLayer])
        strokeOnLayer = strokeOnLayer || (!node->disabled && node->effect &&
                                          node->effect->GetLayerEffectType() == LayerEffect::ET_ColorStroke);
    for (int p = 0; p < 3; ++p) {
        for (const cEffectNodeSG::ptr_t& node : effects[p]) {
            if (node->disabled || !node->effect)
                continue;
            DS::ChannelsDirty copy = changed;
            node->cache.InvalidateData(copy);
            node->effect->EvalLayerDirty(Level0Rect(), blendChannels, copy);
            node->spread = spreadOf(*node->effect, CacheChannels());
            // Only what the effect adds is new; the change itself is dirt already. What a
            // shadow or glow throws beyond the change must be composed again as well, or its
            // old drawing stays there.
            const bool onLayer = p == LayerEffect::PR_OnLayer;
            // A group's level is built again from zero where it is dirty (the result may be a
            // group's level too): its alpha with the colours. An effect on the layer is laid
            // onto the colours it finds in the node level: where only the alpha were built
            // again, it would be laid a second time onto the colours it left there.
            if (onLayer)
                copy.Include(CacheChannels(), copy.TotalDirty());
            else
                copy.Include(DS::Alpha, copy.TotalDirty());
            mergeDirt(onLayer ? dirt : resultOnly, copy);
            const tRegion<int> reached = copy.TotalDirty();
            if (node->spread > 0 && !(reached ^ area).isEmpty()) {
                (onLayer ? nodeBlocks : resultBlocks).Include(reached);
                if (strokeOnLayer && p == LayerEffect::PR_Under)
                    nodeBlocks.Include(reached);
            }
        }
    }
}

void cBaseNodeSG::ApplyLocalDirty(DS::PyramidPP& result, bool parentVisible, bool)
{
    const Layer* l = layer.data();
    const DS::ChannelSet all = CacheChannels();
    DS::ChannelsDirty dirt;

    const bool nowVisible = l && l->IsCommonVisible() && parentVisible && !hiddenAbove;
    if (nowVisible != visible) {
        visible = nowVisible;
        dirt.Include(all, dataBounds);
        if (!visible) {
            // The bounds are already this validation's: where a change made in the same one
            // (a clear before the hiding) shrank them, the area left is the cache's dirt.
            result.InvalidateData(nodeCache);
            result.InvalidateData(dirt);
            return;
        }
    }
    if (!visible)
        return;

    if (!blendDirty.isEmpty()) {
        DS::ChannelSet redo = blendDirty;
        if (blendDirty.contains(DS::Mask) || (combiner && combiner->Mode() == LayerCombiner::Dissolve)) {
            redo = blendChannels;
            redo.add(DS::Alpha);
        }
        dirt.Include(redo.filter(DS::CF_Color | DS::CF_AlphaMask) & all, dataBounds);
        blendDirty.clear();
    }
    if (LayerCombinerFilter())
        dirt.Include(DS::Alpha, dirt.TotalDirty(blendChannels));

    bool effectsChanged = false;
    if (l && l->IsAllEffectsDisabled() != effectsDisabled) {
        effectsDisabled = !effectsDisabled;
        effectsChanged = true;
    }
    if (!effectsDisabled) {
        for (int p = 0; p < 3; ++p) {
            for (std::size_t k = 0; k < effects[p].size(); ++k) {
                cEffectNodeSG& node = *effects[p][k];
                const shared_ptr<LayerEffect>* e = effectFor(l, p, k, node.effectType);
                const bool off = !e || (*e)->IsDisabled();
                if (off != node.disabled) {
                    node.disabled = off;
                    node.cache.ClearDirty();
                    effectsChanged = true;
                }
                if (off) {
                    node.effect.reset();
                    node.combiner.reset();
                } else {
                    node.effect = *e;
                    node.combiner = (*e)->ResultCombiner();
                }
            }
        }
    }
    if (effectsChanged)
        effectsDirty |= all;
    if (!effectsDirty.isEmpty()) {
        dirt.Include(effectsDirty.filter(DS::CF_Color | DS::CF_AlphaMask) & all, Level0Rect());
        effectsDirty.clear();
    }

    DS::ChannelsDirty resultOnly;
    tRegion<int> nodeBlocks;
    tRegion<int> resultBlocks;
    if (kind != NK_Group) {
        MarkEffects(dirt, resultOnly, nodeBlocks, resultBlocks);
        effectsPending.clear();
    } else {
        // A group's children are evaluated after this; it marks its effects then.
        mergeDirt(effectsPending, dirt);
    }
    nodeCache.InvalidateData(dirt);
    // Every channel: a level redone over a block is built again in all of them (a group's
    // level from zero).
    IncludeBlocks(nodeCache, all, nodeBlocks);
    result.InvalidateData(nodeCache);
    if (!resultOnly.isEmpty())
        result.InvalidateData(resultOnly);
    IncludeBlocks(result, all, resultBlocks);
}

void cBaseNodeSG::HoldOutsideMask(std::vector<DS::ChannelsDirty>& held)
{
    if (!maskEnabled || maskBounds.isEmpty())
        return;
    // The node's effects may draw beyond the mask.
    for (const auto& list : effects)
        if (!list.empty())
            return;
    const std::size_t n = std::min(nodeCache.levels.size(), maskCache.levels.size());
    held.resize(std::max(held.size(), n));
    for (std::size_t k = 0; k < n; ++k) {
        DS::ChannelsDirty& dirt = nodeCache.levels[k].dirty;
        if (dirt.isEmpty())
            continue;
        const Rect mb = scaledToLevel(maskBounds, int(k));
        DS::ChannelsDirty out = dirt;
        out.Exclude(out.channels(), mb);
        if (out.isEmpty())
            continue;
        dirt.ClipTo(mb);
        mergeDirt(held[k], out);
    }
}

void cBaseNodeSG::PutBack(std::vector<DS::ChannelsDirty>& held)
{
    for (std::size_t k = 0; k < held.size() && k < nodeCache.levels.size(); ++k) {
        if (held[k].isEmpty())
            continue;
        mergeDirt(nodeCache.levels[k].dirty, held[k]);
        nodeCache.levels[k].PackDirty();
    }
    held.clear();
}

void cBaseNodeSG::BuildResult(DS::PyramidLevelPP& target, const DS::ChannelsDirty& dirty, bool, Rect& content,
                              const StopFlag& stop, BufferMgr& buffers)
{
    if (DrawsEffects()) {
        DS::ChannelSet written = dirty.channels();
        written.add(DS::Alpha);
        makeWritable(target.plane, written);
        BuildStaged(target, dirty, content, stop, buffers);
        return;
    }
    PrepareResult(target, dirty, content, stop, buffers);
    DS::ChannelSet written = dirty.channels();
    written.add(DS::Alpha);
    makeWritable(target.plane, written);
    const tRegion<int> area = dirty.TotalDirty();
    if (composeTiles(target.plane.rect(), area, stop, [this](const Rect& tile) { ComposeTile(tile); }))
        FinishResult();
}

bool cBaseNodeSG::DrawsEffects() const
{
    return false;
}

bool cBaseNodeSG::BuildStaged(DS::PyramidLevelPP& target, const DS::ChannelsDirty& dirty, Rect& content,
                              const StopFlag& stop, BufferMgr& buffers)
{
    PrepareResult(target, dirty, content, stop, buffers);
    if (!composeTiles(target.plane.rect(), dirty.TotalDirty(), stop, [this](const Rect& tile) { ComposeTile(tile); }))
        return false;
    FinishResult();
    return true;
}

bool cBaseNodeSG::ComposeList(const NodeList& nodes, DS::PyramidLevelPP& target, const DS::ChannelsDirty& dirty,
                              Rect& content, const StopFlag& stop, BufferMgr& buffers,
                              const Tavno::FunctionRef<void(const Rect&)>* beforeFirst)
{
    DS::ChannelSet written = dirty.channels();
    written.add(DS::Alpha);
    makeWritable(target.plane, written);
    const tRegion<int> area = dirty.TotalDirty();
    const Rect bounds = target.plane.rect();
    bool first = beforeFirst != nullptr;
    std::size_t i = 0;
    while (i < nodes.size()) {
        if (stop.load())
            return false;
        if (nodes[i]->DrawsEffects()) {
            if (first && !composeTiles(bounds, area, stop, *beforeFirst))
                return false;
            first = false;
            if (!nodes[i]->BuildStaged(target, dirty, content, stop, buffers))
                return false;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < nodes.size() && !nodes[end]->DrawsEffects())
            ++end;
        for (std::size_t k = i; k < end; ++k)
            nodes[k]->PrepareResult(target, dirty, content, stop, buffers);
        const bool drawn = !stop.load() && composeTiles(bounds, area, stop, [&](const Rect& tile) {
            if (first)
                (*beforeFirst)(tile);
            for (std::size_t k = i; k < end; ++k)
                nodes[k]->ComposeTile(tile);
        });
        // The nodes of an unfinished run keep all their dirt: the next job redraws them whole.
        if (!drawn)
            return false;
        first = false;
        for (std::size_t k = i; k < end; ++k)
            nodes[k]->FinishResult();
        i = end;
    }
    if (first && !composeTiles(bounds, area, stop, *beforeFirst))
        return false;
    return true;
}

void cBaseNodeSG::ApplyEffects(int from, int to, DS::PyramidLevelPP& target, const DS::ChannelsDirty& work,
                               Rect& bounds, const StopFlag& stop, BufferMgr& buffers)
{
    if (effectsDisabled)
        return;
    const int n = target.index;
    if (n < 0 || n >= int(nodeCache.levels.size()))
        return;
    DS::PyramidLevelPP& own = nodeCache.levels[std::size_t(n)];
    const float scale = n == 0 ? 1.0f : 1.0f / float(1u << unsigned(std::min(n, 30)));
    // The first enabled colour stroke from position k of priority p on, or null.
    const auto strokeFrom = [this](int p, std::size_t k) -> cEffectNodeSG* {
        for (; p <= LayerEffect::PR_OnLayer; ++p, k = 0)
            for (; k < effects[p].size(); ++k) {
                cEffectNodeSG* node = effects[p][k].get();
                if (!node->disabled && node->effect &&
                    node->effect->GetLayerEffectType() == LayerEffect::ET_ColorStroke)
                    return node;
            }
        return nullptr;
    };
    // Where the level's alpha was built again, the kept alpha takes it as it stands when the
    // stroke's turn comes (the strokes before have raised it); elsewhere it is still right.
    const cEffectNodeSG* kept = nullptr;
    const auto keepAlpha = [&](cEffectNodeSG& stroke) {
        const DS::DataChannel* alpha = own.plane.channelReadOnly(DS::Alpha);
        if (!alpha)
            return;
        if (stroke.alphaBefore.size() <= std::size_t(n))
            stroke.alphaBefore.resize(std::size_t(n) + 1);
        DS::PixelPlane& before = stroke.alphaBefore[std::size_t(n)];
        if (before.size() != own.plane.size() || before.channelType(DS::Alpha) != alpha->type()) {
            before = DS::PixelPlane(*alpha, DS::Alpha);
            return;
        }
        tRegion<int> rebuilt = own.dirty[DS::Alpha];
        rebuilt.ClipTo(work.TotalDirty());
        if (!rebuilt.isEmpty())
            DS::copy(before, *alpha, DS::Alpha, rebuilt, PointT<int>{0, 0});
    };
    for (int p = std::max(from, 0); p <= std::min(to, 2); ++p) {
        if (effects[p].empty())
            continue;
        tRegion<int> area = work.TotalDirty();
        DS::ChannelSet channels = work.channels();
        DS::PixelPlane* destination = &target.plane;
        if (p == LayerEffect::PR_OnLayer) {
            // Onto the layer's own pixels, which keep their alpha.
            tRegion<int> own_area = own.dirty.TotalDirty();
            own_area.ClipTo(area);
            area = own_area;
            channels = own.dirty.channels();
            channels.remove(DS::Alpha);
            destination = &own.plane;
        }
        for (std::size_t k = 0; k < effects[p].size(); ++k) {
            const cEffectNodeSG::ptr_t& node = effects[p][k];
            if (node->disabled || !node->effect)
                continue;
            if (stop.load() || n >= int(node->cache.levels.size()))
                return;
            DS::PyramidLevelPP& drawn = node->cache.levels[std::size_t(n)];
            DS::ChannelsDirty dirt = drawn.dirty;
            if (!work.isEmpty())
                dirt.ClipTo(work);
            // A blurred effect computes by blocks: every block whose surroundings the change
            // reaches is drawn again, whole, so the change handed over covers them.
            DS::ChannelsDirty reach = dirt;
            if (node->spread > 0 && !dirt.isEmpty()) {
                const int g = ((node->spread + (1 << std::min(n, 30)) - 1) >> std::min(n, 30)) + 8;
                const Rect plane = own.plane.rect();
                const tRegion<int> blocks =
                    EffectGeometry::BlockCover(EffectGeometry::Grown(dirt.TotalDirty(), g), plane);
                reach = DS::ChannelsDirty();
                reach.Include(dirt.channels(), EffectGeometry::Grown(blocks, g) & plane);
            }
            // The effects up to a stroke read the level as it was at their turn: with the alpha
            // before the stroke, not the one it left where the level was not built again.
            DS::PixelPlane read = own.plane;
            if (cEffectNodeSG* stroke = p <= LayerEffect::PR_OnLayer ? strokeFrom(p, k) : nullptr) {
                if (stroke != kept) {
                    keepAlpha(*stroke);
                    kept = stroke;
                }
                const DS::PixelPlane& before = stroke->alphaBefore[std::size_t(n)];
                if (const DS::DataChannel* alpha = before.channelReadOnly(DS::Alpha))
                    read.addChannel(DS::Alpha, *alpha);
            }
            EffectStop halt(stop);
            node->effect->Apply(reach, read, scale, drawn.plane, bounds, halt.flag, buffers);
            if (stop.load())
                return;
            drawn.dirty.Exclude(dirt);
            const LayerCombiner* combiner = node->combiner.get();
            if (!combiner || area.isEmpty() || channels.isEmpty())
                continue;
            const DS::DataChannel* alpha = drawn.plane.channelReadOnly(DS::Alpha);
            DS::ChannelSet written = channels;
            written.add(DS::Alpha);
            makeWritable(*destination, written);
            const DS::PixelPlane& source = drawn.plane;
            if (!composeTiles(destination->rect(), area, stop, [&](const Rect& tile) {
                    const tRegion<int> piece = clipped(area, tile);
                    if (!piece.isEmpty())
                        combiner->Apply(*destination, piece, source, PointT<int>{0, 0}, channels, alpha, true);
                }))
                return;
        }
    }
}

bool InitFromPrevious(const cBaseNodeSG::NodeList& nodes, const cBaseNodeSG::NodeList& previous,
                      const DS::PixelFormat& format, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile)
{
    bool moved = nodes.size() != previous.size();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        cBaseNodeSG* old = nullptr;
        int offset = 0;
        for (std::size_t j = 0; j < previous.size(); ++j) {
            if (previous[j]->layerId != nodes[i]->layerId)
                continue;
            if (previous[j]->kind == nodes[i]->kind) {
                old = previous[j].get();
                offset = int(i) - int(j);
            }
            break;
        }
        // A node without predecessor means that another node left its place: what that one
        // drew is nowhere else marked stale.
        if (!old || offset != 0)
            moved = true;
        nodes[i]->InitCache(format, size, profile, old, offset);
    }
    return moved;
}

} // namespace Tavno::Document::Detail

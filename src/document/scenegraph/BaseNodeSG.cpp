#include "document/scenegraph/BaseNodeSG.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/scenegraph/NodeOps.h"

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

namespace {

constexpr int kMinLevelSize = 512;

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

    // Effects: the same list of objects and the same switch, or everything is redone.
    bool sameEffects = before->IsAllEffectsDisabled() == current->IsAllEffectsDisabled() &&
                       before->Effects().size() == current->Effects().size();
    for (std::size_t i = 0; sameEffects && i < current->Effects().size(); ++i)
        sameEffects = before->Effects()[i].get() == current->Effects()[i].get();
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
    dataBounds = bounds;
    mergeDirt(out, changed);

    if (!bounds.isEmpty() && !sourceDirt.isEmpty()) {
        DS::ChannelsDirty area = sourceDirt;
        if (onTileGrid(l->Offset()))
            alignDirt(area, level0);
        DS::copy(dataCache.levels[0].plane, area, source, l->Offset());
    }
    sourceDirt.clear();
    dataCache.InvalidateData(changed, false);
}

void cBaseNodeSG::ApplyLocalDirty(DS::PyramidPP& result, bool parentVisible, bool)
{
    const Layer* l = layer.data();
    const DS::ChannelSet all = CacheChannels();
    DS::ChannelsDirty dirt;

    const bool nowVisible = l && l->IsCommonVisible() && parentVisible;
    if (nowVisible != visible) {
        visible = nowVisible;
        dirt.Include(all, dataBounds);
        if (!visible) {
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
    if (effectsChanged)
        effectsDirty |= all;
    if (!effectsDirty.isEmpty()) {
        dirt.Include(effectsDirty.filter(DS::CF_Color | DS::CF_AlphaMask) & all, Level0Rect());
        effectsDirty.clear();
    }

    nodeCache.InvalidateData(dirt);
    result.InvalidateData(nodeCache);
}

void cBaseNodeSG::BuildResult(DS::PyramidLevelPP& target, const DS::ChannelsDirty& dirty, bool, Rect& content,
                              const StopFlag& stop, BufferMgr& buffers)
{
    PrepareResult(target, dirty, content, stop, buffers);
    DS::ChannelSet written = dirty.channels();
    written.add(DS::Alpha);
    makeWritable(target.plane, written);
    const tRegion<int> area = dirty.TotalDirty();
    if (composeTiles(target.plane.rect(), area, stop, [this](const Rect& tile) { ComposeTile(tile); }))
        FinishResult();
}

void cBaseNodeSG::ApplyEffects(int, int, DS::PyramidLevelPP&, const DS::ChannelsDirty&, Rect&, const StopFlag&,
                               BufferMgr&)
{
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

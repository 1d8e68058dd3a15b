/*
 * Draws an adjustment layer by copying what lies beneath into the node's own cache, adjusting it
 * there and combining it back onto the target. InitCache and RestoreDirty decide what a
 * predecessor's cache still holds, and EvalDirty turns changes into dirt for the node and the
 * result. For each level PrepareResult then records the work in plan_, ComposeTile carries it out
 * tile by tile, and FinishResult clears the finished dirt. FinishResult may run only after every
 * tile is done, so an interrupted level stays dirty.
 */
#include "document/scenegraph/AdjustLayerSG.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/AdjustLayer.h"
#include "document/scenegraph/NodeOps.h"

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

namespace {

// Null for a null layer, a layer of another type or one without an adjustment. The caller does not
// own the result.
const Adjustment* adjustmentOf(const Layer* l)
{
    const auto* a = qobject_cast<const AdjustLayer*>(l);
    return a ? a->GetAdjustment().get() : nullptr;
}

} // namespace

cAdjustLayerSG::cAdjustLayerSG(unsigned parent, const Layer* l) : cBaseNodeSG(NK_Adjust, parent, l) {}

cAdjustLayerSG::~cAdjustLayerSG() = default;

void cAdjustLayerSG::InitCache(const DS::PixelFormat& format, const SizeT<int>& size,
                               const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int offset)
{
    if (!old) {
        CreateCache(format, size, profile);
        return;
    }
    // The swap brings over caches and dirt but leaves both layer pointers in place, so
    // RestoreDirty can still compare the old layer with the new and add to the inherited dirt.
    if (old != this)
        SwapWithOld(old);
    RestoreDirty(static_cast<const cAdjustLayerSG*>(old), offset != 0);
}

int cAdjustLayerSG::RestoreDirty(const cAdjustLayerSG* old, bool moved)
{
    const int result = cBaseNodeSG::RestoreDirty(old, moved);
    if (moved) {
        // What lies beneath changed: everything is redone.
        WholeSourceDirt(false);
        return result;
    }
    // A node that is its own predecessor already points at the new layer; its former one is in
    // syncedLayer.
    const Layer* before = old == this ? syncedLayer.data() : old->layer.data();
    const Adjustment* a0 = adjustmentOf(before);
    const Adjustment* a1 = adjustmentOf(layer.data());
    // Distinct objects with equal type and parameters keep the cache, as after an undo. The type
    // is tested before the parameters are compared.
    if (a0 != a1 && (!a0 || !a1 || a0->Type() != a1->Type() || !a0->IsEqualParameters(a1)))
        WholeSourceDirt(false);
    return result;
}

void cAdjustLayerSG::EvalDirty(DS::PyramidPP& result, bool parentVisible, bool first)
{
    const Layer* l = layer.data();
    if (!l)
        return;
    const auto* a = qobject_cast<const AdjustLayer*>(l);
    adjustment = a ? a->GetAdjustment() : shared_ptr<Adjustment>();
    ReadBlendSettings(*l);
    // Whatever is redrawn beneath is to be adjusted again.
    DS::ChannelsDirty work = result.levels.empty() ? DS::ChannelsDirty() : result.levels[0].dirty;
    SyncSourceMask(work);
    // What was left outside the mask is not told to the result again.
    std::vector<DS::ChannelsDirty> held;
    // PrepareResult clips to the mask, so dirt outside it stays in the node. It is set aside
    // before ApplyLocalDirty passes the node's dirt to the result, and needs the mask settings and
    // bounds read above.
    HoldOutsideMask(held);
    // The layer has no pixels of its own to bound it, so a change of visibility or blending
    // touches the whole plane.
    dataBounds = Level0Rect();
    mergeDirt(work, sourceDirt);
    sourceDirt.clear();
    nodeCache.InvalidateData(work);
    ApplyLocalDirty(result, parentVisible, first);
    PutBack(held);
}

void cAdjustLayerSG::PrepareResult(DS::PyramidLevelPP& target, const DS::ChannelsDirty& work, Rect& content,
                                   const StopFlag&, BufferMgr& buffers)
{
    // An interrupted run never reaches FinishResult; this drops the plan it left behind.
    plan_ = Plan();
    if (!visible || !adjustment)
        return;
    const int n = target.index;
    if (n < 0 || n >= int(nodeCache.levels.size()))
        return;
    DS::PyramidLevelPP& own = nodeCache.levels[std::size_t(n)];
    const Rect mb = scaledToLevel(maskBounds, n);
    const bool masked = maskEnabled && !mb.isEmpty() && n < int(maskCache.levels.size());
    DS::ChannelsDirty d1 = work;
    if (masked)
        d1.ClipTo(mb);
    DS::ChannelsDirty d = own.dirty;
    // Only stale parts are computed again. If the work covers x 0 to 128 and the node is dirty in
    // 0 to 64, the rest is combined from the cache.
    d.ClipTo(d1);
    plan_.target = &target;
    plan_.own = &own;
    plan_.buffers = &buffers;

    if (!d.isEmpty()) {
        const tRegion<int> alphaArea = d[DS::Alpha];
        const bool hadAlpha = d.contains(DS::Alpha);
        // Taken before alpha leaves d below, so that dissolve and Blend If also cover areas where
        // only alpha is dirty.
        const tRegion<int> total = d.TotalDirty();
        DS::ChannelSet written = d.channels();
        if (hadAlpha && masked && target.plane.hasChannel(DS::Alpha) && own.plane.hasChannel(DS::Alpha)) {
            plan_.maskArea = alphaArea;
            const DS::PixelPlane& mask = maskCache.levels[std::size_t(n)].ValidateData(plan_.maskArea, DS::Mask, true);
            plan_.mask = mask.channelReadOnly(DS::Mask);
            // ComposeTile copies after multiplying the mask in; with alpha still in the copy, the
            // target's alpha would overwrite the product.
            d.clear(DS::Alpha);
        }
        plan_.copy = d;
        if (own.plane.hasChannel(DS::Alpha)) {
            if (combiner && combiner->Mode() == LayerCombiner::Dissolve) {
                plan_.dissolveArea = total;
                plan_.dissolveCoeff = combiner->OpacityCoeff();
            }
            if (blendIf)
                plan_.blendIfArea = total;
            if (!plan_.dissolveArea.isEmpty() || !plan_.blendIfArea.isEmpty())
                written.add(DS::Alpha);
        }
        plan_.adjust = d;
        if (hadAlpha)
            plan_.adjust.Include(DS::Alpha, alphaArea);
        makeWritable(own.plane, written);
    }

    // An adjustment changes only what is drawn beneath it.
    tRegion<int> region = d1.TotalDirty();
    region.ClipTo(content);
    // At zero opacity only the combining is skipped; the node's cache is still brought up to date.
    if (!region.isEmpty() && combiner && combiner->OpacityCoeff() > 0.0f) {
        const DS::ChannelSet channels = blendChannels & work.channels();
        if (!channels.isEmpty()) {
            plan_.combineArea = region;
            plan_.combineChannels = channels;
        }
    }
}

// The order matters: alpha is complete before the adjustment runs, and Blend If reads the target
// before the combiner changes it. The adjustment works in place, so it covers only pixels
// refreshed in this pass.
void cAdjustLayerSG::ComposeTile(const Rect& tile)
{
    if (!plan_.target)
        return;
    DS::PixelPlane& own = plan_.own->plane;
    DS::PixelPlane& target = plan_.target->plane;
    if (plan_.mask) {
        const tRegion<int> area = clipped(plan_.maskArea, tile);
        if (!area.isEmpty())
            multiplyChannel(*own.channelReadWrite(DS::Alpha), area, *target.channelReadOnly(DS::Alpha), *plan_.mask);
    }
    const DS::ChannelsDirty copy = clipped(plan_.copy, tile);
    if (!copy.isEmpty())
        DS::copy(own, copy, target, PointT<int>{0, 0});
    if (!plan_.dissolveArea.isEmpty()) {
        const tRegion<int> area = clipped(plan_.dissolveArea, tile);
        if (!area.isEmpty())
            dissolveChannel(*own.channelReadWrite(DS::Alpha), area, plan_.dissolveCoeff);
    }
    if (!plan_.blendIfArea.isEmpty()) {
        const tRegion<int> area = clipped(plan_.blendIfArea, tile);
        if (!area.isEmpty())
            blendIf->Apply(*own.channelReadWrite(DS::Alpha), area, own, PointT<int>{0, 0}, target, PointT<int>{0, 0});
    }
    const DS::ChannelsDirty adjust = clipped(plan_.adjust, tile);
    if (!adjust.isEmpty())
        adjustment->Apply(adjust, own, *plan_.buffers, nullptr);
    const tRegion<int> region = clipped(plan_.combineArea, tile);
    if (!region.isEmpty())
        combiner->Apply(target, region, own, PointT<int>{0, 0}, plan_.combineChannels,
                        own.channelReadOnly(DS::Alpha), false);
}

void cAdjustLayerSG::FinishResult()
{
    if (!plan_.target)
        return;
    DS::ChannelsDirty& dirt = plan_.own->dirty;
    // The masked alpha was left out of the copy, so its dirt is removed separately.
    if (plan_.mask)
        dirt.Exclude(DS::Alpha, plan_.maskArea);
    dirt.Exclude(plan_.copy);
    plan_ = Plan();
}

} // namespace Tavno::Document::Detail

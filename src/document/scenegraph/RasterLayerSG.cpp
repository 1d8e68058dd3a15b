/*
 * Composes a layer's raster plane onto a pyramid level. EvalDirty turns layer changes into dirt in
 * the node's caches. For one level, PrepareResult works out which area needs which step and stores
 * it in plan_; ComposeTile draws from that plan, and FinishResult takes the finished areas off the
 * node's dirt and resets it. BuildStaged runs the same steps as passes over the level, with the
 * layer effects between them. Tiles may run on several threads, so the plan has to be complete
 * before the first one and stay unchanged until the last.
 */
#include "document/scenegraph/RasterLayerSG.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/scenegraph/NodeOps.h"

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

cBaseRasterLayerSG::cBaseRasterLayerSG(int k, unsigned parent, const Layer* l) : cBaseNodeSG(k, parent, l) {}

cBaseRasterLayerSG::~cBaseRasterLayerSG() = default;

cRasterLayerSG::cRasterLayerSG(unsigned parent, const Layer* l) : cBaseRasterLayerSG(NK_Raster, parent, l) {}

cRasterLayerSG::~cRasterLayerSG() = default;

cArtisticLayerSG::cArtisticLayerSG(unsigned parent, const Layer* l) : cBaseRasterLayerSG(NK_Artistic, parent, l) {}

cArtisticLayerSG::~cArtisticLayerSG() = default;

cTextLayerSG::cTextLayerSG(unsigned parent, const Layer* l) : cBaseRasterLayerSG(NK_Text, parent, l) {}

cTextLayerSG::~cTextLayerSG() = default;

void cBaseRasterLayerSG::InitCache(const DS::PixelFormat& format, const SizeT<int>& size,
                                   const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int)
{
    // A raster node's caches do not depend on its place in the list: the offset is not used.
    InitEffectsCache(format, size, profile, old);
    if (!old) {
        CreateCache(format, size, profile);
        return;
    }
    // A node compared with itself already holds its caches. Otherwise it takes over those of the
    // old node, so that unchanged areas need not be drawn again.
    if (old != this)
        SwapWithOld(old);
    // The cast requires the caller to pair this node only with an old node of the raster family.
    RestoreDirty(static_cast<const cBaseRasterLayerSG*>(old));
}

int cBaseRasterLayerSG::RestoreDirty(const cBaseRasterLayerSG* old)
{
    const int result = cBaseNodeSG::RestoreDirty(old, false);
    if (result != 0)
        return result;
    // When the node is compared with itself, its layer is already the new state, so the layer of
    // the last sync stands for the old one.
    const Layer* before = old == this ? syncedLayer.data() : old->layer.data();
    const Layer* current = layer.data();
    if (before->Offset() != current->Offset())
        return result; // already dirty as a whole
    const DS::PixelPlane& p0 = before->RasterPlane();
    const DS::PixelPlane& p1 = current->RasterPlane();
    // Both layers share one plane object, so no channel can differ.
    if (&p0 == &p1)
        return result;
    const PointT<int> at = current->Offset();
    for (int id : p1.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User)) {
        const DS::DataChannel* c1 = p1.channelReadOnly(id);
        const DS::DataChannel* c0 = p0.channelReadOnly(id);
        tRegion<int> differ;
        // A channel the old plane lacked counts as changed over its full extent.
        if (!c0)
            differ = c1->rect();
        else
            c1->fastAddDifferences(*c0, differ);
        // A shrunken channel must also redraw what it used to cover: going from 200 to 100
        // columns, the old columns 100 to 199 would otherwise stay on screen.
        if (c0 && c0->size() != c1->size())
            differ.Include(c0->rect());
        if (differ.isEmpty())
            continue;
        // Differences are found in plane coordinates but recorded in the document's: with offset
        // (30, 10), a change at (0, 64) is recorded at (30, 74).
        differ.translate(at.x, at.y);
        sourceDirt.Include(id, differ);
    }
    return result;
}

void cBaseRasterLayerSG::EvalDirty(DS::PyramidPP& result, bool parentVisible, bool first)
{
    const Layer* l = layer.data();
    if (!l)
        return; // the layer object is gone; the tree is rebuilt before it matters
    ReadBlendSettings(*l);
    // Collects mask and pixel changes in one record, so the node cache and the pending effects
    // receive the same dirt.
    DS::ChannelsDirty work;
    SyncSourceMask(work);
    SyncSourceData(l->RasterPlane(), work);
    nodeCache.InvalidateData(work);
    mergeDirt(effectsPending, work);
    ApplyLocalDirty(result, parentVisible, first);
}

void cBaseRasterLayerSG::PrepareResult(DS::PyramidLevelPP& target, const DS::ChannelsDirty& work, Rect& content,
                                       const StopFlag& stop, BufferMgr& buffers)
{
    // Reset first, so that each early return leaves target null, which the later steps take as
    // nothing to draw.
    plan_ = Plan();
    if (!visible)
        return;
    const int n = target.index;
    if (n < 0 || n >= int(nodeCache.levels.size()))
        return;
    const Rect mb = scaledToLevel(maskBounds, n);
    Rect db = scaledToLevel(dataBounds, n);
    DS::PyramidLevelPP& own = nodeCache.levels[std::size_t(n)];
    const bool dissolve = combiner && combiner->Mode() == LayerCombiner::Dissolve;
    plan_.target = &target;
    plan_.own = &own;

    // Only dirt inside the caller's area is handled now; the rest stays recorded in the level for
    // a later pass.
    DS::ChannelsDirty d = own.dirty;
    d.ClipTo(work);

    const bool haveData = n < int(dataCache.levels.size());
    if (!d.isEmpty() && haveData) {
        // Source and mask are brought up to date here, before the tiles run, so that the tiles
        // only read them.
        const DS::PixelPlane& source = dataCache.levels[std::size_t(n)].ValidateData(d);
        plan_.source = &source;
        // Taken before the mask step removes Alpha: an alpha redone through the mask alone
        // must be dissolved again too.
        const tRegion<int> total = d.TotalDirty();
        const DS::DataChannel* sourceAlpha = source.channelReadOnly(DS::Alpha);
        DS::ChannelSet written = d.channels();
        if (d.contains(DS::Alpha) && !mb.isEmpty() && maskEnabled && sourceAlpha &&
            n < int(maskCache.levels.size())) {
            plan_.maskArea = d[DS::Alpha];
            const DS::PixelPlane& mask = maskCache.levels[std::size_t(n)].ValidateData(plan_.maskArea, DS::Mask, true);
            plan_.sourceAlpha = sourceAlpha;
            plan_.mask = mask.channelReadOnly(DS::Mask);
            if (!db.isEmpty())
                db = db & mb;
            // The tile step copies after it multiplies, so leaving Alpha in the copy would
            // overwrite the masked alpha with the plain one.
            d.clear(DS::Alpha);
        }
        plan_.copy = d;
        if (dissolve && own.plane.hasChannel(DS::Alpha)) {
            plan_.dissolveArea = total;
            plan_.dissolveCoeff = combiner->OpacityCoeff();
        }
        if (blendIf && own.plane.hasChannel(DS::Alpha))
            plan_.blendIfArea = total;
        // Dissolve and Blend If write Alpha even when only colour is dirty, so it has to be made
        // writable for them too.
        if (!plan_.dissolveArea.isEmpty() || !plan_.blendIfArea.isEmpty())
            written.add(DS::Alpha);
        makeWritable(own.plane, written);
    } else {
        // Nothing to redraw in the node level; the dirt it names still counts as done.
        plan_.copy = d;
    }

    // The effects come between the node level and the combining (BuildStaged); a node
    // drawn here in one pass has none.
    plan_.work = &work;
    // Reads the caller's dirt through plan_.work, which must be set by now. BuildStaged may plan
    // again after the effects, so that record has to stay alive until then.
    PlanCombine(db);
    content = content | db;
}

void cBaseRasterLayerSG::PlanCombine(const Rect& db)
{
    plan_.db = db;
    plan_.combineArea = tRegion<int>();
    if (db.isEmpty() || !combiner)
        return;
    // Starts from the caller's dirt, not the node's: the target is being rebuilt there, so even a
    // clean node level must be laid on again. With dirt from 0 to 200 and data from 50 to 120, 50
    // to 120 is combined.
    tRegion<int> region = plan_.work->TotalDirty();
    region.ClipTo(db);
    const DS::ChannelSet channels = blendChannels & plan_.work->channels();
    // At zero opacity, or without a channel in common, the area stays empty and CombineTile does
    // nothing.
    if (!region.isEmpty() && combiner->OpacityCoeff() > 0.0f && !channels.isEmpty()) {
        plan_.combineArea = region;
        plan_.combineChannels = channels;
    }
}

bool cBaseRasterLayerSG::DrawsEffects() const
{
    return visible && HasEnabledEffects();
}

bool cBaseRasterLayerSG::BuildStaged(DS::PyramidLevelPP& target, const DS::ChannelsDirty& work, Rect& content,
                                     const StopFlag& stop, BufferMgr& buffers)
{
    PrepareResult(target, work, content, stop, buffers);
    if (!plan_.target)
        return !stop.load();
    // Each pass covers the whole area before the next begins, unlike ComposeTile, because the
    // effects are applied to the level as a whole. A stop leaves before FinishResult, so the
    // node's dirt survives and the work is done again.
    const Rect bounds = target.plane.rect();
    const tRegion<int> area = work.TotalDirty();
    // The node level first: the effects draw from it.
    if (!composeTiles(bounds, area, stop, [this](const Rect& tile) { ComposeOwnTile(tile); }))
        return false;
    // Under the layer onto the target, then on the layer onto the node level.
    Rect db = plan_.db;
    ApplyEffects(LayerEffect::PR_Under, LayerEffect::PR_OnLayer, target, work, db, stop, buffers);
    if (stop.load())
        return false;
    // Effects may have enlarged the bounds, and the combine area planned earlier would cut off
    // what they drew outside it.
    if (db != plan_.db)
        PlanCombine(db);
    if (!composeTiles(bounds, plan_.combineArea, stop, [this](const Rect& tile) { CombineTile(tile); }))
        return false;
    ApplyEffects(LayerEffect::PR_Over, LayerEffect::PR_Over, target, work, db, stop, buffers);
    if (stop.load())
        return false;
    content = content | db;
    FinishResult();
    return true;
}

void cBaseRasterLayerSG::ComposeTile(const Rect& tile)
{
    // The node level must come first: Blend If reads the target as it lies beneath this layer,
    // before CombineTile draws over it.
    ComposeOwnTile(tile);
    CombineTile(tile);
}

void cBaseRasterLayerSG::ComposeOwnTile(const Rect& tile)
{
    if (!plan_.target)
        return;
    DS::PixelPlane& own = plan_.own->plane;
    // Without a source the node level is already up to date, and the tile only needs combining.
    if (plan_.source) {
        if (plan_.mask) {
            const tRegion<int> area = clipped(plan_.maskArea, tile);
            if (!area.isEmpty())
                multiplyChannel(*own.channelReadWrite(DS::Alpha), area, *plan_.sourceAlpha, *plan_.mask);
        }
        const DS::ChannelsDirty copy = clipped(plan_.copy, tile);
        if (!copy.isEmpty())
            DS::copy(own, copy, *plan_.source, PointT<int>{0, 0});
        // Changes Alpha in place, so it has to follow the multiply and the copy, which would
        // overwrite its result.
        if (!plan_.dissolveArea.isEmpty()) {
            const tRegion<int> area = clipped(plan_.dissolveArea, tile);
            if (!area.isEmpty())
                dissolveChannel(*own.channelReadWrite(DS::Alpha), area, plan_.dissolveCoeff);
        }
        if (!plan_.blendIfArea.isEmpty()) {
            const tRegion<int> area = clipped(plan_.blendIfArea, tile);
            if (!area.isEmpty())
                blendIf->Apply(*own.channelReadWrite(DS::Alpha), area, own, PointT<int>{0, 0}, plan_.target->plane,
                               PointT<int>{0, 0});
        }
    }
}

void cBaseRasterLayerSG::CombineTile(const Rect& tile)
{
    if (!plan_.target)
        return;
    const DS::PixelPlane& own = plan_.own->plane;
    const tRegion<int> region = clipped(plan_.combineArea, tile);
    // The node level's own alpha, with mask, dissolve and Blend If already in it, is passed along
    // to the combiner.
    if (!region.isEmpty())
        combiner->Apply(plan_.target->plane, region, own, PointT<int>{0, 0}, plan_.combineChannels,
                        own.channelReadOnly(DS::Alpha), false);
}

void cBaseRasterLayerSG::FinishResult()
{
    if (!plan_.target)
        return;
    DS::ChannelsDirty& dirt = plan_.own->dirty;
    // Masked alpha was taken out of the copy record, so its area has to be removed separately or
    // it would stay dirty.
    if (plan_.mask)
        dirt.Exclude(DS::Alpha, plan_.maskArea);
    dirt.Exclude(plan_.copy);
    // Cleared last, since the lines above still read it. This also drops the pointers to the
    // target and to the caller's dirt.
    plan_ = Plan();
}

} // namespace Tavno::Document::Detail

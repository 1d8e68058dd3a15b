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

void cBaseRasterLayerSG::InitCache(const DS::PixelFormat& format, const SizeT<int>& size,
                                   const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int)
{
    // A raster node's caches do not depend on its place in the list: the offset is not used.
    if (!old) {
        CreateCache(format, size, profile);
        return;
    }
    if (old != this)
        SwapWithOld(old);
    RestoreDirty(static_cast<const cBaseRasterLayerSG*>(old));
}

int cBaseRasterLayerSG::RestoreDirty(const cBaseRasterLayerSG* old)
{
    const int result = cBaseNodeSG::RestoreDirty(old, false);
    if (result != 0)
        return result;
    const Layer* before = old == this ? syncedLayer.data() : old->layer.data();
    const Layer* current = layer.data();
    if (before->Offset() != current->Offset())
        return result; // already dirty as a whole
    const DS::PixelPlane& p0 = before->RasterPlane();
    const DS::PixelPlane& p1 = current->RasterPlane();
    if (&p0 == &p1)
        return result;
    const PointT<int> at = current->Offset();
    for (int id : p1.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User)) {
        const DS::DataChannel* c1 = p1.channelReadOnly(id);
        const DS::DataChannel* c0 = p0.channelReadOnly(id);
        tRegion<int> differ;
        if (!c0)
            differ = c1->rect();
        else
            c1->fastAddDifferences(*c0, differ);
        if (c0 && c0->size() != c1->size())
            differ.Include(c0->rect());
        if (differ.isEmpty())
            continue;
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
    DS::ChannelsDirty work;
    SyncSourceMask(work);
    SyncSourceData(l->RasterPlane(), work);
    nodeCache.InvalidateData(work);
    ApplyLocalDirty(result, parentVisible, first);
}

void cBaseRasterLayerSG::BuildResult(DS::PyramidLevelPP& target, const DS::ChannelsDirty& work, bool,
                                     Rect& content, const StopFlag& stop, BufferMgr& buffers)
{
    if (!visible)
        return;
    const int n = target.index;
    if (n < 0 || n >= int(nodeCache.levels.size()))
        return;
    const Rect mb = scaledToLevel(maskBounds, n);
    Rect db = scaledToLevel(dataBounds, n);
    DS::PyramidLevelPP& own = nodeCache.levels[std::size_t(n)];
    const bool dissolve = combiner && combiner->Mode() == LayerCombiner::Dissolve;

    DS::ChannelsDirty d = own.dirty;
    d.ClipTo(work);

    const bool haveData = n < int(dataCache.levels.size());
    if (!d.isEmpty() && haveData) {
        const DS::PixelPlane& source = dataCache.levels[std::size_t(n)].ValidateData(d);
        // Taken before the mask step removes Alpha: an alpha redone through the mask alone
        // must be dissolved again too.
        const tRegion<int> total = d.TotalDirty();
        const DS::DataChannel* sourceAlpha = source.channelReadOnly(DS::Alpha);
        if (d.contains(DS::Alpha) && !mb.isEmpty() && maskEnabled && sourceAlpha &&
            n < int(maskCache.levels.size())) {
            const tRegion<int> alphaArea = d[DS::Alpha];
            const DS::PixelPlane& mask = maskCache.levels[std::size_t(n)].ValidateData(alphaArea, DS::Mask, true);
            multiplyChannel(*own.plane.channelReadWrite(DS::Alpha), alphaArea, *sourceAlpha,
                            *mask.channelReadOnly(DS::Mask));
            if (!db.isEmpty())
                db = db & mb;
            own.dirty.Exclude(DS::Alpha, alphaArea);
            d.clear(DS::Alpha);
        }
        DS::copy(own.plane, d, source, PointT<int>{0, 0});
        if (dissolve && own.plane.hasChannel(DS::Alpha))
            dissolveChannel(*own.plane.channelReadWrite(DS::Alpha), total, combiner->OpacityCoeff());
    }

    ApplyEffects(0, 1, target, work, db, stop, buffers);
    own.dirty.Exclude(d);

    if (db.isEmpty())
        return;
    tRegion<int> region = work.TotalDirty();
    region.ClipTo(db);
    if (!region.isEmpty() && combiner) {
        const DS::ChannelSet channels = blendChannels & work.channels();
        if (combiner->OpacityCoeff() > 0.0f && !channels.isEmpty())
            combiner->Apply(target.plane, region, own.plane, PointT<int>{0, 0}, channels,
                            own.plane.channelReadOnly(DS::Alpha), false);
    }
    ApplyEffects(2, 2, target, work, db, stop, buffers);
    content = content | db;
}

} // namespace Tavno::Document::Detail

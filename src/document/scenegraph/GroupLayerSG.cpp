#include "document/scenegraph/GroupLayerSG.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/scenegraph/NodeOps.h"

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

cGroupLayerSG::cGroupLayerSG(unsigned parent, const Layer* l) : cBaseNodeSG(NK_Group, parent, l) {}

cGroupLayerSG::~cGroupLayerSG() = default;

cBaseNodeSG* cGroupLayerSG::LayerNode(unsigned id) const
{
    if (cBaseNodeSG* self = cBaseNodeSG::LayerNode(id))
        return self;
    for (const ptr_t& child : children)
        if (cBaseNodeSG* found = child->LayerNode(id))
            return found;
    return nullptr;
}

void cGroupLayerSG::UpdateInitLayerPtr()
{
    cBaseNodeSG::UpdateInitLayerPtr();
    for (const ptr_t& child : children)
        child->UpdateInitLayerPtr();
}

void cGroupLayerSG::ReinitLayerPtrs(const DocumentData* document)
{
    cBaseNodeSG::ReinitLayerPtrs(document);
    for (const ptr_t& child : children)
        child->ReinitLayerPtrs(document);
}

void cGroupLayerSG::InitCache(const DS::PixelFormat& format, const SizeT<int>& size,
                              const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int)
{
    if (!old) {
        for (const ptr_t& child : children)
            child->InitCache(format, size, profile, nullptr, 0);
        CreateCache(format, size, profile);
        return;
    }
    bool structureChanged = false;
    if (old == this) {
        for (const ptr_t& child : children)
            child->InitCache(format, size, profile, child.get(), 0);
    } else {
        const cGroupLayerSG* before = static_cast<const cGroupLayerSG*>(old);
        structureChanged = InitFromPrevious(children, before->children, format, size, profile);
        SwapWithOld(old);
    }
    RestoreDirty(static_cast<const cGroupLayerSG*>(old), structureChanged);
}

int cGroupLayerSG::RestoreDirty(const cGroupLayerSG* old, bool structureChanged)
{
    const int result = cBaseNodeSG::RestoreDirty(old, structureChanged);
    if (structureChanged)
        sourceDirt.Include(CacheChannels(), Level0Rect());
    return result;
}

void cGroupLayerSG::EvalDirty(DS::PyramidPP& result, bool parentVisible, bool first)
{
    const Layer* l = layer.data();
    if (!l)
        return;
    ReadBlendSettings(*l);
    DS::ChannelsDirty work;
    SyncSourceMask(work);
    // A group has no raster: what else its source dirt names (a changed structure, a moved
    // group) is dirt of its own level as it stands.
    mergeDirt(work, sourceDirt);
    sourceDirt.clear();
    dataBounds = Level0Rect();
    nodeCache.InvalidateData(work);
    ApplyLocalDirty(result, parentVisible, first);
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->EvalDirty(nodeCache, visible, i == 0);
    // A hidden group draws nothing: its children's dirt waits in its cache until it is shown.
    if (visible)
        result.InvalidateData(nodeCache);
}

void cGroupLayerSG::BuildResult(DS::PyramidLevelPP& target, const DS::ChannelsDirty& work, bool, Rect& content,
                                const StopFlag& stop, BufferMgr& buffers)
{
    if (!visible)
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
    d.ClipTo(d1);
    Rect c;

    const auto multiplyByMask = [&](const tRegion<int>& area) {
        if (area.isEmpty() || !own.plane.hasChannel(DS::Alpha))
            return;
        const DS::PixelPlane& mask = maskCache.levels[std::size_t(n)].ValidateData(area, DS::Mask, true);
        DS::DataChannel* alpha = own.plane.channelReadWrite(DS::Alpha);
        multiplyChannel(*alpha, area, *alpha, *mask.channelReadOnly(DS::Mask));
    };

    // The children drawn in order into the level; false when stopped.
    const auto buildChildren = [&](DS::PyramidLevelPP& into, const DS::ChannelsDirty& dirt) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (stop.load())
                return false;
            children[i]->BuildResult(into, dirt, i == 0, c, stop, buffers);
        }
        return !stop.load();
    };

    const bool passThrough = !combiner || combiner->Mode() == LayerCombiner::PassThrough;
    if (passThrough && !masked) {
        buildChildren(target, work);
        // The group's own level is not used: its dirt is done with.
        own.dirty.Exclude(d);
    } else if (passThrough) {
        // The level holds what lies below as well as the children, so whatever is redrawn
        // below is redrawn here: all of the caller's dirt under the mask, not only the
        // group's own.
        d = d1;
        DS::copy(own.plane, d, target.plane, PointT<int>{0, 0});
        if (!buildChildren(own, d))
            return;
        multiplyByMask(d[DS::Alpha]);
        const float k = combiner ? combiner->OpacityCoeff() : 1.0f;
        if (k > 0.0f) {
            LayerCombiner normal;
            normal.SetOpacityCoeff(k);
            DS::ChannelSet channels = (blendChannels & work.channels()).filter(DS::CF_Color);
            channels.add(DS::Alpha);
            normal.Apply(target.plane, d1.TotalDirty(), own.plane, PointT<int>{0, 0}, channels,
                         own.plane.channelReadOnly(DS::Alpha), false);
        }
        own.dirty.Exclude(d);
    } else {
        fillZero(own.plane, d);
        if (!buildChildren(own, d))
            return;
        if (!d.isEmpty() && d.contains(DS::Alpha) && masked) {
            const tRegion<int> alphaArea = d[DS::Alpha];
            multiplyByMask(alphaArea);
            own.dirty.Exclude(DS::Alpha, alphaArea);
            d.clear(DS::Alpha);
        }
        ApplyEffects(0, 1, target, work, c, stop, buffers);
        own.dirty.Exclude(d);
        if (!c.isEmpty()) {
            tRegion<int> region = work.TotalDirty();
            region.ClipTo(c);
            const DS::ChannelSet channels = blendChannels & work.channels();
            if (!region.isEmpty() && combiner->OpacityCoeff() > 0.0f && !channels.isEmpty())
                combiner->Apply(target.plane, region, own.plane, PointT<int>{0, 0}, channels,
                                own.plane.channelReadOnly(DS::Alpha), false);
        }
        ApplyEffects(2, 2, target, work, c, stop, buffers);
    }
    content = content | c;
}

} // namespace Tavno::Document::Detail

/*
 * Composes a layer group from its child nodes into the compositor's target, in one of three ways.
 * An unmasked pass-through group lets its children draw straight onto the target; a masked one
 * draws them over a copy of what lies below in its own level; a group with a real blend mode draws
 * them onto a zeroed level and blends that. EvalDirty turns layer changes into dirt. PrepareResult
 * records the work in plan_, ComposeTile reads it for each tile and FinishResult clears the dirt
 * and the plan. BuildStaged uses the same plan when effects need whole areas.
 */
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

// The cast below needs old to be a group node, which the matching by kind in InitFromPrevious
// ensures for nested groups. Caches are swapped only after the children were matched, and
// RestoreDirty runs last so that its dirt lands on the caches the node ends up with.
void cGroupLayerSG::InitCache(const DS::PixelFormat& format, const SizeT<int>& size,
                              const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int)
{
    InitEffectsCache(format, size, profile, old);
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
    // structureChanged also goes to the base as wholeDirty: with all of level 0 dirty anyway,
    // comparing the layers in detail would add nothing, so only the mask is looked at.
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
    // What was left outside the mask is not told to the result again (this validation's own
    // changes are, below).
    std::vector<DS::ChannelsDirty> held;
    HoldOutsideMask(held);
    // A group has no raster: what else its source dirt names (a changed structure, a moved
    // group) is dirt of its own level as it stands.
    mergeDirt(work, sourceDirt);
    sourceDirt.clear();
    dataBounds = Level0Rect();
    nodeCache.InvalidateData(work);
    mergeDirt(effectsPending, work);
    // Taken after the group's own source dirt was spread, so that subtracting it later leaves what
    // ApplyLocalDirty and the children add from here on.
    std::vector<DS::ChannelsDirty> before;
    for (const DS::PyramidLevelPP& level : nodeCache.levels)
        before.push_back(level.dirty);
    ApplyLocalDirty(result, parentVisible, first);
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->EvalDirty(nodeCache, visible, i == 0);
    // A hidden group draws nothing: its children's dirt waits in its cache until it is shown.
    if (!visible) {
        PutBack(held);
        return;
    }
    if (!nodeCache.levels.empty() && HasEnabledEffects()) {
        // The group's effects draw from what its children compose: their new dirt counts, on
        // every level (a level composed since keeps no dirt of its own), brought to level 0.
        DS::ChannelsDirty dirt;
        const Rect level0 = Level0Rect();
        for (std::size_t k = 0; k < nodeCache.levels.size() && k < before.size(); ++k) {
            DS::ChannelsDirty fresh = nodeCache.levels[k].dirty;
            fresh.Exclude(before[k]);
            for (int id : fresh.channels()) {
                for (const Rect& r : fresh[id]) {
                    // Level k is scaled by 2^k: on level 2 the factor is 4, so (3, 5, 10, 12)
                    // becomes (12, 20, 40, 48). A right edge of 51 on level 1 gives 102, which the
                    // clip cuts to 101 in a document 101 wide.
                    const int f = 1 << k;
                    const Rect up = Rect(r.left * f, r.top * f, r.right * f, r.bottom * f) & level0;
                    if (!up.isEmpty())
                        dirt.Include(id, up);
                }
            }
        }
        DS::ChannelsDirty resultOnly;
        tRegion<int> nodeBlocks;
        tRegion<int> resultBlocks;
        MarkEffects(dirt, resultOnly, nodeBlocks, resultBlocks);
        const DS::ChannelSet all = CacheChannels();
        // Dirt widened by the effects goes to the group's level; resultOnly comes from effects
        // drawn straight onto the target, so the group's level need not be composed again for it.
        nodeCache.InvalidateData(dirt);
        IncludeBlocks(nodeCache, all, nodeBlocks);
        if (!resultOnly.isEmpty())
            result.InvalidateData(resultOnly);
        IncludeBlocks(result, all, resultBlocks);
    }
    effectsPending.clear();
    HoldOutsideMask(held);
    result.InvalidateData(nodeCache);
    PutBack(held);
}

void cGroupLayerSG::PrepareResult(DS::PyramidLevelPP& target, const DS::ChannelsDirty& work, Rect& content,
                                  const StopFlag& stop, BufferMgr& buffers)
{
    // An empty plan is what ComposeTile and FinishResult take as nothing to do, so a hidden group
    // or a level outside the cache must leave it that way, its children unprepared.
    plan_ = Plan();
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
    plan_.target = &target;
    plan_.own = &own;

    // Cache validation belongs to the composing thread, so the mask is brought up to date here and
    // tiles only read the channel. Returning early leaves plan_.mask unset, and OwnTile then skips
    // the mask.
    const auto prepareMask = [&](const tRegion<int>& area) {
        if (area.isEmpty() || !own.plane.hasChannel(DS::Alpha))
            return;
        const DS::PixelPlane& mask = maskCache.levels[std::size_t(n)].ValidateData(area, DS::Mask, true);
        plan_.mask = mask.channelReadOnly(DS::Mask);
        plan_.maskArea = area;
    };
    const auto prepareChildren = [&](DS::PyramidLevelPP& into, const DS::ChannelsDirty& dirt) {
        for (const ptr_t& child : children)
            child->PrepareResult(into, dirt, c, stop, buffers);
    };
    // The node level is a target of the children and of the mask: every channel they write.
    const auto ownWritten = [&](DS::ChannelSet channels) {
        // Alpha is added even when it is not dirty, because the mask and Blend If write it; the
        // channels must be writable before several threads start on the plane.
        channels.add(DS::Alpha);
        makeWritable(own.plane, channels);
    };

    const bool passThrough = !combiner || combiner->Mode() == LayerCombiner::PassThrough;
    if (passThrough && !masked) {
        // Children take the caller's whole dirt, not d, since they draw onto a target that is
        // being rebuilt there. No mask, Blend If or combine area is recorded, so in ComposeTile
        // only the children draw.
        plan_.way = Way::Flat;
        prepareChildren(target, work);
        // The group's own level is not used: its dirt is done with.
        plan_.dirt = d;
    } else if (passThrough) {
        plan_.way = Way::Masked;
        // The level holds what lies below as well as the children, so whatever is redrawn
        // below is redrawn here: all of the caller's dirt under the mask, not only the
        // group's own.
        d = d1;
        plan_.dirt = d;
        ownWritten(d.channels());
        prepareChildren(own, d);
        prepareMask(d[DS::Alpha]);
        plan_.normalCoeff = combiner ? combiner->OpacityCoeff() : 1.0f;
        if (plan_.normalCoeff > 0.0f) {
            plan_.combineArea = d1.TotalDirty();
            plan_.combineChannels = (blendChannels & work.channels()).filter(DS::CF_Color);
            plan_.combineChannels.add(DS::Alpha);
        }
    } else {
        // Here the level holds the group alone, so only its own dirty part is redrawn, though the
        // caller's dirt is combined wherever there is content: if something below changes in (0,
        // 0, 64, 64) while the group is clean there, d is empty and the kept level is blended
        // again.
        plan_.way = Way::Blended;
        plan_.dirt = d;
        ownWritten(d.channels());
        prepareChildren(own, d);
        if (!d.isEmpty() && d.contains(DS::Alpha) && masked) {
            // The mask covers just the alpha redrawn in this pass. Applied twice, a mask value of
            // 0.5 would turn an alpha of 1 into 0.25 instead of 0.5.
            prepareMask(d[DS::Alpha]);
            plan_.maskDone = true;
        }
        if (blendIf && !d.isEmpty() && own.plane.hasChannel(DS::Alpha))
            plan_.blendIfArea = d.TotalDirty();
        // A group whose own effects draw is composed in stages (BuildStaged).
        if (!c.isEmpty()) {
            tRegion<int> region = work.TotalDirty();
            region.ClipTo(c);
            // Outside the mask the level holds what the children drew before the mask came
            // or shrank: the group shows nothing there.
            if (masked)
                region.ClipTo(mb);
            const DS::ChannelSet channels = blendChannels & work.channels();
            if (!region.isEmpty() && combiner->OpacityCoeff() > 0.0f && !channels.isEmpty()) {
                plan_.combineArea = region;
                plan_.combineChannels = channels;
            }
        }
    }
    content = content | c;
}

void cGroupLayerSG::ComposeTile(const Rect& tile)
{
    if (plan_.way == Way::Nothing)
        return;
    // The order matters: children need the cleared or copied ground, the mask must act on their
    // finished alpha, and the target must still hold what lies below until CombineTile writes it.
    BelowTile(tile);
    for (const ptr_t& child : children)
        child->ComposeTile(tile);
    OwnTile(tile);
    CombineTile(tile);
}

void cGroupLayerSG::BelowTile(const Rect& tile)
{
    DS::PixelPlane& own = plan_.own->plane;
    if (plan_.way == Way::Masked) {
        const DS::ChannelsDirty below = clipped(plan_.dirt, tile);
        if (!below.isEmpty())
            DS::copy(own, below, plan_.target->plane, PointT<int>{0, 0});
    } else if (plan_.way == Way::Blended) {
        // Without clearing, the children would blend over their own earlier drawing kept in this
        // level.
        fillZero(own, clipped(plan_.dirt, tile));
    }
}

void cGroupLayerSG::OwnTile(const Rect& tile)
{
    DS::PixelPlane& own = plan_.own->plane;
    if (plan_.mask) {
        const tRegion<int> area = clipped(plan_.maskArea, tile);
        if (!area.isEmpty()) {
            DS::DataChannel* alpha = own.channelReadWrite(DS::Alpha);
            multiplyChannel(*alpha, area, *alpha, *plan_.mask);
        }
    }
    // Blend If gets the target as well as the group's pixels, so it must run before this tile is
    // combined.
    if (!plan_.blendIfArea.isEmpty()) {
        const tRegion<int> area = clipped(plan_.blendIfArea, tile);
        if (!area.isEmpty())
            blendIf->Apply(*own.channelReadWrite(DS::Alpha), area, own, PointT<int>{0, 0}, plan_.target->plane,
                           PointT<int>{0, 0});
    }
}

void cGroupLayerSG::CombineTile(const Rect& tile)
{
    const tRegion<int> region = clipped(plan_.combineArea, tile);
    if (region.isEmpty())
        return;
    DS::PixelPlane& target = plan_.target->plane;
    const DS::PixelPlane& own = plan_.own->plane;
    // The level already contains what lies below, so it is laid over the target by its masked
    // alpha: at full opacity, where the mask is 0.5 and the level opaque, alpha is 0.5 and the
    // target moves halfway from what lay below to the composed pixels.
    if (plan_.way == Way::Masked)
        LayerCombiner::ApplyNormal(target, region, own, PointT<int>{0, 0}, plan_.combineChannels,
                                   own.channelReadOnly(DS::Alpha), false, plan_.normalCoeff);
    else
        combiner->Apply(target, region, own, PointT<int>{0, 0}, plan_.combineChannels, own.channelReadOnly(DS::Alpha),
                        false);
}

void cGroupLayerSG::FinishResult()
{
    if (plan_.way == Way::Nothing)
        return;
    for (const ptr_t& child : children)
        child->FinishResult();
    FinishOwn();
}

void cGroupLayerSG::FinishOwn()
{
    DS::ChannelsDirty& dirt = plan_.own->dirty;
    if (plan_.maskDone)
        dirt.Exclude(DS::Alpha, plan_.maskArea);
    // Only the composed area leaves the dirt: what lies outside the caller's dirt or the mask
    // waits. Clearing the plan also drops its pointers into target and cache.
    dirt.Exclude(plan_.dirt);
    plan_ = Plan();
}

bool cGroupLayerSG::DrawsEffects() const
{
    if (!visible)
        return false;
    // Only a group with a real blend mode lays its own effects.
    if (combiner && combiner->Mode() != LayerCombiner::PassThrough && HasEnabledEffects())
        return true;
    for (const ptr_t& child : children)
        if (child->DrawsEffects())
            return true;
    return false;
}

bool cGroupLayerSG::BuildStaged(DS::PyramidLevelPP& target, const DS::ChannelsDirty& work, Rect& content,
                                const StopFlag& stop, BufferMgr& buffers)
{
    plan_ = Plan();
    if (!visible)
        return true;
    const int n = target.index;
    if (n < 0 || n >= int(nodeCache.levels.size()))
        return true;
    DS::PyramidLevelPP& own = nodeCache.levels[std::size_t(n)];
    const Rect mb = scaledToLevel(maskBounds, n);
    const bool masked = maskEnabled && !mb.isEmpty() && n < int(maskCache.levels.size());
    DS::ChannelsDirty d1 = work;
    if (masked)
        d1.ClipTo(mb);
    DS::ChannelsDirty d = own.dirty;
    d.ClipTo(d1);
    Rect c;
    plan_.target = &target;
    plan_.own = &own;
    const Rect bounds = target.plane.rect();
    const auto prepareMask = [&](const tRegion<int>& area) {
        if (area.isEmpty() || !own.plane.hasChannel(DS::Alpha))
            return;
        const DS::PixelPlane& mask = maskCache.levels[std::size_t(n)].ValidateData(area, DS::Mask, true);
        plan_.mask = mask.channelReadOnly(DS::Mask);
        plan_.maskArea = area;
    };

    const bool passThrough = !combiner || combiner->Mode() == LayerCombiner::PassThrough;
    if (passThrough && !masked) {
        plan_.way = Way::Flat;
        plan_.dirt = d;
        // On a stop the return comes before FinishOwn, so the group's dirt stays and the next pass
        // starts over with a new plan.
        if (!ComposeList(children, target, work, c, stop, buffers))
            return false;
        FinishOwn();
        content = content | c;
        return true;
    }
    plan_.way = passThrough ? Way::Masked : Way::Blended;
    // Masked: the level holds what lies below as well, so all of the caller's dirt under the
    // mask is redone there.
    if (passThrough)
        d = d1;
    plan_.dirt = d;
    DS::ChannelSet written = d.channels();
    written.add(DS::Alpha);
    makeWritable(own.plane, written);
    // Each stage ends for the whole area before the next starts, because children's effects read
    // and write beyond a single tile.
    if (!composeTiles(bounds, d.TotalDirty(), stop, [this](const Rect& tile) { BelowTile(tile); }))
        return false;
    if (!ComposeList(children, own, d, c, stop, buffers))
        return false;
    if (passThrough) {
        prepareMask(d[DS::Alpha]);
    } else {
        if (!d.isEmpty() && d.contains(DS::Alpha) && masked) {
            prepareMask(d[DS::Alpha]);
            plan_.maskDone = true;
        }
        if (blendIf && !d.isEmpty() && own.plane.hasChannel(DS::Alpha))
            plan_.blendIfArea = d.TotalDirty();
    }
    if (!composeTiles(bounds, d.TotalDirty(), stop, [this](const Rect& tile) { OwnTile(tile); }))
        return false;
    if (passThrough) {
        plan_.normalCoeff = combiner ? combiner->OpacityCoeff() : 1.0f;
        if (plan_.normalCoeff > 0.0f) {
            plan_.combineArea = d1.TotalDirty();
            plan_.combineChannels = (blendChannels & work.channels()).filter(DS::CF_Color);
            plan_.combineChannels.add(DS::Alpha);
        }
    } else {
        // Effects under the group go onto the target before the group is combined, and those on
        // the layer change the group's own level before it is read. Effects can grow c, so the
        // combine area is worked out only after them.
        ApplyEffects(LayerEffect::PR_Under, LayerEffect::PR_OnLayer, target, work, c, stop, buffers);
        if (stop.load())
            return false;
        if (!c.isEmpty()) {
            tRegion<int> region = work.TotalDirty();
            region.ClipTo(c);
            // Outside the mask the level holds what the children drew before the mask came
            // or shrank: the group shows nothing there.
            if (masked)
                region.ClipTo(mb);
            const DS::ChannelSet channels = blendChannels & work.channels();
            if (!region.isEmpty() && combiner->OpacityCoeff() > 0.0f && !channels.isEmpty()) {
                plan_.combineArea = region;
                plan_.combineChannels = channels;
            }
        }
    }
    if (!composeTiles(bounds, plan_.combineArea, stop, [this](const Rect& tile) { CombineTile(tile); }))
        return false;
    if (!passThrough) {
        ApplyEffects(LayerEffect::PR_Over, LayerEffect::PR_Over, target, work, c, stop, buffers);
        if (stop.load())
            return false;
    }
    // Reached only when no stage was stopped; until here the group's dirt must stay.
    FinishOwn();
    content = content | c;
    return true;
}

} // namespace Tavno::Document::Detail

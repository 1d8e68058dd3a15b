#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "core/icc/ProfileBase.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/ChannelsDirty.h"
#include "core/pyramid/PyramidPP.h"
#include "core/pyramid/PyramidScaledPP.h"
#include "core/tasks/FunctionRef.h"
#include "document/BufferMgr.h"
#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/ScriptablePtr.h"
#include "document/scenegraph/EffectNodeSG.h"
#include "document/scenegraph/SceneGraphTypes.h"

#include <QPointer>

#include <atomic>
#include <vector>

namespace Tavno::Document {
class DocumentData;
}

namespace Tavno::Document::Detail {

// One node of the compositor's tree: a layer that contributes pixels, with the caches of
// what it contributes, all in document coordinates: its raster (data cache) and mask (mask
// cache) placed in the document, and its own contribution per pyramid level (node cache).
//
// Dirt flows one way: source dirt (what changed in the layer) becomes, in EvalDirty on the
// GUI thread, dirt of the node cache and of the compositor's result cache; BuildResult on
// the job thread clears it level by level as it composes.
//
// Threads: everything but the composition runs on the GUI thread while no job runs. The
// composition runs on the job thread (or on the GUI thread for a synchronous validation) and
// reads only the caches, the bounds, the blend settings and the objects they hold; it never
// reads the layer. Its bookkeeping (cache validation, dirt) stays on that thread
// (PrepareResult, FinishResult); only the pixel work of ComposeTile runs on the task
// scheduler's threads, each tile on one thread. Invalidate may be called while a job runs:
// it touches only the source dirt and the pending blend and effect channels, which the
// composition never reads.
class cBaseNodeSG : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SmartPtr<cBaseNodeSG>;
    using NodeList = std::vector<ptr_t>;
    using BufferMgr = Scriptable::tBufferMgr<Tavno::DataStorage::PixelPlane>;
    using StopFlag = std::atomic<bool>;
    using Rect = RectT<int>;

    enum eKind : int {
        NK_Unset = -1,
        NK_Group = 0,
        NK_Adjust = 1,
        NK_Raster = 2,
        NK_Artistic = 3,
        NK_Text = 4,
    };

    cBaseNodeSG(int kind, unsigned parentId, const Layer* layer);
    ~cBaseNodeSG() override;
    cBaseNodeSG(const cBaseNodeSG&) = delete;
    cBaseNodeSG& operator=(const cBaseNodeSG&) = delete;

    // The node of that layer here or below, or null; a node whose layer object is gone
    // answers for nobody.
    virtual cBaseNodeSG* LayerNode(unsigned id) const;
    // The area becomes source dirt for those channels.
    virtual void Invalidate(const Tavno::DataStorage::ChannelSet& channels, const Rect& area);
    virtual void Invalidate(const Tavno::DataStorage::ChannelSet& channels, const tRegion<int>& area);
    // Index -1: the layer's blending changed; any other index: its effects changed.
    virtual void Invalidate(const Tavno::DataStorage::ChannelSet& channels, int effectIndex);
    // The caches count as synced with the current layer object.
    virtual void UpdateInitLayerPtr();
    // The current layer becomes the synced one and the document's layer of the same id the
    // current one; RestoreDirty then finds what differs.
    virtual void ReinitLayerPtrs(const DocumentData* document);
    // After every build: old is null (fresh caches), the node itself (re-initialised in
    // place) or the node of the same layer in the previous tree (its caches are taken over).
    virtual void InitCache(const Tavno::DataStorage::PixelFormat& format, const SizeT<int>& size,
                           const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int offset) = 0;
    // Turns source dirt into dirt of the node cache and of result; first is true for the
    // bottom node of a list.
    virtual void EvalDirty(Tavno::DataStorage::PyramidPP& result, bool parentVisible, bool first) = 0;
    // Copies the changed part of the layer's mask into the mask cache; what the node's alpha
    // must redo joins out.
    virtual void SyncSourceMask(Tavno::DataStorage::ChannelsDirty& out);
    // Copies the changed part of the layer's raster (source, at the layer offset) into the
    // data cache; what changed joins out.
    virtual void SyncSourceData(const Tavno::DataStorage::PixelPlane& source, Tavno::DataStorage::ChannelsDirty& out);
    // Composes the node onto target over dirty (every channel dirty over one area); content
    // grows to what the node drew. PrepareResult, then ComposeTile for the tiles of the area
    // on the scheduler's threads, then FinishResult unless stop was set before the last
    // tile: a stopped node keeps all its dirt. first is true for the bottom node of a list.
    void BuildResult(Tavno::DataStorage::PyramidLevelPP& target, const Tavno::DataStorage::ChannelsDirty& dirty,
                     bool first, Rect& content, const StopFlag& stop, BufferMgr& buffers);

    // Composes a list of nodes, bottom first, onto target over dirty. Runs of nodes without
    // layer effects are drawn tile by tile in one pass; a node with effects is drawn in
    // stages (BuildStaged), because an effect reads and writes whole areas of a level.
    // beforeFirst, when given, runs on each tile of the area before any node draws there.
    // False when stopped: the nodes not finished keep their dirt.
    static bool ComposeList(const NodeList& nodes, Tavno::DataStorage::PyramidLevelPP& target,
                            const Tavno::DataStorage::ChannelsDirty& dirty, Rect& content, const StopFlag& stop,
                            BufferMgr& buffers, const Tavno::FunctionRef<void(const Rect&)>* beforeFirst = nullptr);
    // Whether composing the node draws layer effects (its own or, for a group, its children's).
    virtual bool DrawsEffects() const;
    // The composition of a node that draws layer effects, stage by stage: each stage runs
    // over the tiles of the area, the effects between them over whole areas. False when
    // stopped. The base draws like BuildResult.
    virtual bool BuildStaged(Tavno::DataStorage::PyramidLevelPP& target, const Tavno::DataStorage::ChannelsDirty& dirty,
                             Rect& content, const StopFlag& stop, BufferMgr& buffers);

    // The three steps of the composition, so that one pass over the tiles can draw a whole
    // list of nodes.
    // Composing thread: brings the data and mask cache levels up to date for the area,
    // records what is to be drawn where (kept in the node for ComposeTile and FinishResult),
    // gives the planes the node will write their own channels and grows content to what the
    // node will draw. Nothing is drawn and no dirt changes.
    virtual void PrepareResult(Tavno::DataStorage::PyramidLevelPP& target,
                               const Tavno::DataStorage::ChannelsDirty& dirty, Rect& content, const StopFlag& stop,
                               BufferMgr& buffers) = 0;
    // Any thread: draws what PrepareResult recorded, inside tile (a 64 x 64 tile of the
    // level) only. Different tiles may be drawn at once; only pixels of the tile are touched.
    virtual void ComposeTile(const Rect& tile) = 0;
    // Composing thread, after every tile was drawn: the composed areas leave the node's dirt.
    virtual void FinishResult() = 0;

    // Fresh caches: the node cache made for the format, all of it source dirt.
    void CreateCache(const Tavno::DataStorage::PixelFormat& format, const SizeT<int>& size,
                     const Tavno::CMM::ProfilePtr& profile);
    // Exchanges caches, dirt, flags and bounds with old; layer pointers, ids and blend
    // settings stay.
    void SwapWithOld(cBaseNodeSG* old);
    // Turns the difference between old's layer object (old's synced layer when old is this
    // node) and the current one into dirt. -1: nothing differs (or, with wholeDirty, only the
    // mask was looked at and it is the same); 1: mask dirt was found (the answer with
    // wholeDirty); 0: the layers were compared.
    int RestoreDirty(const cBaseNodeSG* old, bool wholeDirty);
    // Visibility, blending and effect changes become dirt; the node cache's dirt joins result.
    void ApplyLocalDirty(Tavno::DataStorage::PyramidPP& result, bool parentVisible, bool first);
    // The layer's effects by priority class, in the layer's order, as effect nodes with their
    // caches: taken over from old (the node itself or its predecessor) where the effects
    // allow, else made for the format. A change of the effects makes the node's effects dirty.
    void InitEffectsCache(const Tavno::DataStorage::PixelFormat& format, const SizeT<int>& size,
                          const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old);
    // Whether some effect node is enabled and holds its effect (and effects are not disabled).
    bool HasEnabledEffects() const;
    // The enabled effects of the priorities from..to, drawn from the node level into their
    // caches over their dirt and laid through their result combiners: priority 1 onto the
    // node level, the others onto target. bounds may grow to what the effects drew. Between
    // the effects, and inside them, stop is read; a stopped effect keeps its dirt.
    void ApplyEffects(int from, int to, Tavno::DataStorage::PyramidLevelPP& target,
                      const Tavno::DataStorage::ChannelsDirty& dirty, Rect& bounds, const StopFlag& stop,
                      BufferMgr& buffers);
    // The layer's Blend If filter when it does anything (a filter with both ranges neutral
    // counts as none), as read by the last EvalDirty.
    const Document::LayerCombinerFilter* LayerCombinerFilter() const;

    // The colour and alpha-type channels of the node cache.
    Tavno::DataStorage::ChannelSet CacheChannels() const;
    // (0, 0, width, height) of the node cache's level 0.
    Rect Level0Rect() const;

    int kind = NK_Unset;
    unsigned parentId = 0;
    unsigned layerId = 0;
    QPointer<const Layer> syncedLayer;
    QPointer<const Layer> layer;
    Tavno::DataStorage::PyramidPP nodeCache;
    Tavno::DataStorage::ChannelsDirty sourceDirt;
    Tavno::DataStorage::ChannelSet effectsDirty;
    Tavno::DataStorage::ChannelSet blendDirty;
    bool visible = true;
    // An enclosing pass-through group without a node of its own (its children stand in the
    // enclosing list) is hidden: set when the tree is built and when its layers are repointed.
    bool hiddenAbove = false;
    bool effectsDisabled = false;
    Tavno::DataStorage::PyramidScaledPP maskCache;
    Rect maskBounds;
    Tavno::DataStorage::PyramidScaledPP dataCache;
    Rect dataBounds;
    // Without Mask; maskEnabled says whether the layer's set held it.
    Tavno::DataStorage::ChannelSet blendChannels;
    bool maskEnabled = false;
    shared_ptr<LayerCombiner> combiner;
    Document::LayerCombinerFilter::ptr_t blendIf;
    // By LayerEffect::ePriority 0, 1, 2.
    std::vector<cEffectNodeSG::ptr_t> effects[3];
    // What changed in the node's data or mask since the effects last took their dirt.
    Tavno::DataStorage::ChannelsDirty effectsPending;

protected:
    // Marks the enabled effects' caches with dirt and asks each effect how far it reaches:
    // priority 1 widens the node's own dirt, the others only the result's.
    // Where the effects add to the change, whole blocks of every level are redone (blurred
    // effects compute by blocks, EffectGeometry::kBlock): nodeBlocks for the node's own
    // level (priority 1), resultBlocks for the result; both in level-0 coordinates.
    void MarkEffects(Tavno::DataStorage::ChannelsDirty& dirt, Tavno::DataStorage::ChannelsDirty& resultOnly,
                     tRegion<int>& nodeBlocks, tRegion<int>& resultBlocks);
    // The blocks of every level of pyramid that level-0 area reaches (with a margin for the
    // rounding of the effects' lengths per level) become dirty for channels.
    static void IncludeBlocks(Tavno::DataStorage::PyramidPP& pyramid, const Tavno::DataStorage::ChannelSet& channels,
                              const tRegion<int>& area);

    // A masked node without effects draws nothing outside its mask's bounds, where its level
    // keeps dirt it never composes (and a group its children's). That dirt is moved into held,
    // level by level, while the node tells the result what to redo, so that it does not make
    // the result be composed there at every validation; PutBack returns it, to be composed
    // once the mask reaches it.
    void HoldOutsideMask(std::vector<Tavno::DataStorage::ChannelsDirty>& held);
    void PutBack(std::vector<Tavno::DataStorage::ChannelsDirty>& held);

    // Combiner, blend channels and mask switch from the layer.
    void ReadBlendSettings(const Layer& l);
    // The mask (and, for source dirt of a moved or replaced layer, the content) of old and
    // new layer differ: the whole node becomes source dirt for the channels.
    void WholeSourceDirt(bool withMask);
};

// Matches each node with the first node of the same layer id in previous: same kind, its
// caches are taken over (InitCache with the old node and the offset of its position), else
// the node starts fresh. True when the structure moved: lengths differ, a node changed
// position, or a node has no predecessor.
bool InitFromPrevious(const cBaseNodeSG::NodeList& nodes, const cBaseNodeSG::NodeList& previous,
                      const Tavno::DataStorage::PixelFormat& format, const SizeT<int>& size,
                      const Tavno::CMM::ProfilePtr& profile);

} // namespace Tavno::Document::Detail

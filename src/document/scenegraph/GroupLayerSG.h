#pragma once

#include "document/scenegraph/BaseNodeSG.h"

namespace Tavno::Document::Detail {

// A node for a layer group that blends as a unit: one with a real blend mode, or a
// pass-through group with a mask. (Other pass-through groups make no node: their children
// stand in the enclosing list.)
class cGroupLayerSG : public cBaseNodeSG {
public:
    cGroupLayerSG(unsigned parentId, const Layer* layer);
    ~cGroupLayerSG() override;

    cBaseNodeSG* LayerNode(unsigned id) const override;
    void UpdateInitLayerPtr() override;
    void ReinitLayerPtrs(const DocumentData* document) override;
    void InitCache(const Tavno::DataStorage::PixelFormat& format, const SizeT<int>& size,
                   const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int offset) override;
    void EvalDirty(Tavno::DataStorage::PyramidPP& result, bool parentVisible, bool first) override;
    void PrepareResult(Tavno::DataStorage::PyramidLevelPP& target, const Tavno::DataStorage::ChannelsDirty& dirty,
                       Rect& content, const StopFlag& stop, BufferMgr& buffers) override;
    void ComposeTile(const Rect& tile) override;
    void FinishResult() override;
    bool DrawsEffects() const override;
    bool BuildStaged(Tavno::DataStorage::PyramidLevelPP& target, const Tavno::DataStorage::ChannelsDirty& dirty,
                     Rect& content, const StopFlag& stop, BufferMgr& buffers) override;

    // The base comparison (only the mask when the structure changed); a changed structure
    // makes the whole node dirty.
    int RestoreDirty(const cGroupLayerSG* old, bool structureChanged);

    // Bottom to top.
    NodeList children;

private:
    enum class Way {
        Nothing,
        // Pass-through without mask: the children draw straight onto the target.
        Flat,
        // Pass-through with mask: what lies below and the children in the node level, laid
        // back through the mask.
        Masked,
        // A real blend mode: the children on a transparent node level, laid with the combiner.
        Blended,
    };
    // What PrepareResult found, in the order ComposeTile draws it.
    struct Plan {
        Way way = Way::Nothing;
        Tavno::DataStorage::PyramidLevelPP* target = nullptr;
        Tavno::DataStorage::PyramidLevelPP* own = nullptr;
        // Masked: copied from the target; Blended: filled with zero. Leaves the node's dirt.
        Tavno::DataStorage::ChannelsDirty dirt;
        // The node level's alpha multiplied by the mask.
        const Tavno::DataStorage::DataChannel* mask = nullptr;
        tRegion<int> maskArea;
        // Whether maskArea leaves the node's alpha dirt.
        bool maskDone = false;
        // Blended: the node level's alpha filtered by Blend If against the target.
        tRegion<int> blendIfArea;
        // Combined onto the target: Masked with Normal at normalCoeff, Blended with the combiner.
        tRegion<int> combineArea;
        Tavno::DataStorage::ChannelSet combineChannels;
        float normalCoeff = 1.0f;
    };
    // The stages of a tile: the level's background (what lies below, or nothing), the mask
    // and Blend If on the children's result, the result combined onto the target.
    void BelowTile(const Rect& tile);
    void OwnTile(const Rect& tile);
    void CombineTile(const Rect& tile);
    // The composed areas leave the node's own dirt.
    void FinishOwn();

    Plan plan_;
};

} // namespace Tavno::Document::Detail

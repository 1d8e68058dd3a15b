#pragma once

#include "document/Adjustment.h"
#include "document/scenegraph/BaseNodeSG.h"

namespace Tavno::Document::Detail {

// A node for an adjustment layer: its node level is what lies beneath (the target) with the
// layer's mask, dissolve and Blend If on the alpha, adjusted in place and combined back onto
// the target with the layer's combiner. It draws only where something is drawn already.
class cAdjustLayerSG : public cBaseNodeSG {
public:
    cAdjustLayerSG(unsigned parentId, const Layer* layer);
    ~cAdjustLayerSG() override;

    void InitCache(const Tavno::DataStorage::PixelFormat& format, const SizeT<int>& size,
                   const Tavno::CMM::ProfilePtr& profile, cBaseNodeSG* old, int offset) override;
    void EvalDirty(Tavno::DataStorage::PyramidPP& result, bool parentVisible, bool first) override;
    void PrepareResult(Tavno::DataStorage::PyramidLevelPP& target, const Tavno::DataStorage::ChannelsDirty& dirty,
                       Rect& content, const StopFlag& stop, BufferMgr& buffers) override;
    void ComposeTile(const Rect& tile) override;
    void FinishResult() override;

    // The base comparison (only the mask when moved); a moved node, or another adjustment
    // with other parameters, makes the whole node dirty.
    int RestoreDirty(const cAdjustLayerSG* old, bool moved);

    shared_ptr<Adjustment> adjustment;

private:
    struct Plan {
        Tavno::DataStorage::PyramidLevelPP* target = nullptr; // null: nothing to draw
        Tavno::DataStorage::PyramidLevelPP* own = nullptr;
        BufferMgr* buffers = nullptr;
        // The node level's alpha = the target's alpha x mask over maskArea.
        const Tavno::DataStorage::DataChannel* mask = nullptr;
        tRegion<int> maskArea;
        // Copied from the target; it leaves the node's dirt.
        Tavno::DataStorage::ChannelsDirty copy;
        tRegion<int> dissolveArea;
        float dissolveCoeff = 0.0f;
        tRegion<int> blendIfArea;
        // What the adjustment rewrites (the copy with the alpha area put back).
        Tavno::DataStorage::ChannelsDirty adjust;
        tRegion<int> combineArea;
        Tavno::DataStorage::ChannelSet combineChannels;
    };
    Plan plan_;
};

} // namespace Tavno::Document::Detail

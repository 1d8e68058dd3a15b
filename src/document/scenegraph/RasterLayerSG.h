#pragma once

#include "document/scenegraph/BaseNodeSG.h"

namespace Tavno::Document::Detail {

// A node for a layer whose pixels come from a raster plane (raster, text and artistic
// kinds): its node level is the data cache's level with the mask, dissolve and Blend If
// applied, combined onto the target with the layer's combiner.
class cBaseRasterLayerSG : public cBaseNodeSG {
public:
    cBaseRasterLayerSG(int kind, unsigned parentId, const Layer* layer);
    ~cBaseRasterLayerSG() override;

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

    // The base comparison, then the tiles that differ between the two layers' planes.
    int RestoreDirty(const cBaseRasterLayerSG* old);

private:
    // What PrepareResult found, in the order ComposeTile draws it.
    struct Plan {
        Tavno::DataStorage::PyramidLevelPP* target = nullptr; // null: nothing to draw
        Tavno::DataStorage::PyramidLevelPP* own = nullptr;
        const Tavno::DataStorage::PixelPlane* source = nullptr;
        // The node level's alpha = source alpha x mask over maskArea.
        const Tavno::DataStorage::DataChannel* sourceAlpha = nullptr;
        const Tavno::DataStorage::DataChannel* mask = nullptr;
        tRegion<int> maskArea;
        // The rest of the node's dirt, copied from the source; it leaves the node's dirt.
        Tavno::DataStorage::ChannelsDirty copy;
        tRegion<int> dissolveArea;
        float dissolveCoeff = 0.0f;
        // The node level's alpha filtered by Blend If against the target beneath.
        tRegion<int> blendIfArea;
        // The caller's dirt and the data bounds on the level (grown by effects that draw
        // beyond the layer).
        const Tavno::DataStorage::ChannelsDirty* work = nullptr;
        Rect db;
        // Combined onto the target.
        tRegion<int> combineArea;
        Tavno::DataStorage::ChannelSet combineChannels;
    };
    // The node level of a tile: mask, copy, dissolve, Blend If.
    void ComposeOwnTile(const Rect& tile);
    // The node level of a tile combined onto the target.
    void CombineTile(const Rect& tile);
    // Where the node level is combined, for the data bounds db on the level.
    void PlanCombine(const Rect& db);

    Plan plan_;
};

class cRasterLayerSG : public cBaseRasterLayerSG {
public:
    cRasterLayerSG(unsigned parentId, const Layer* layer);
    ~cRasterLayerSG() override;
};

// An artistic layer: its rendered plane is composed like a raster.
class cArtisticLayerSG : public cBaseRasterLayerSG {
public:
    cArtisticLayerSG(unsigned parentId, const Layer* layer);
    ~cArtisticLayerSG() override;
};

// A text layer: its rendered plane is composed like a raster.
class cTextLayerSG : public cBaseRasterLayerSG {
public:
    cTextLayerSG(unsigned parentId, const Layer* layer);
    ~cTextLayerSG() override;
};

} // namespace Tavno::Document::Detail

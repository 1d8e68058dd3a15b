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
    void BuildResult(Tavno::DataStorage::PyramidLevelPP& target, const Tavno::DataStorage::ChannelsDirty& dirty,
                     bool first, Rect& content, const StopFlag& stop, BufferMgr& buffers) override;

    // The base comparison, then the tiles that differ between the two layers' planes.
    int RestoreDirty(const cBaseRasterLayerSG* old);
};

class cRasterLayerSG : public cBaseRasterLayerSG {
public:
    cRasterLayerSG(unsigned parentId, const Layer* layer);
    ~cRasterLayerSG() override;
};

} // namespace Tavno::Document::Detail

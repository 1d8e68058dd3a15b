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
    void BuildResult(Tavno::DataStorage::PyramidLevelPP& target, const Tavno::DataStorage::ChannelsDirty& dirty,
                     bool first, Rect& content, const StopFlag& stop, BufferMgr& buffers) override;

    // The base comparison (only the mask when the structure changed); a changed structure
    // makes the whole node dirty.
    int RestoreDirty(const cGroupLayerSG* old, bool structureChanged);

    // Bottom to top.
    NodeList children;
};

} // namespace Tavno::Document::Detail

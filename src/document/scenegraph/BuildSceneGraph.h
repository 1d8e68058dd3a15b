#pragma once

#include "document/LayerVisitor.h"
#include "document/scenegraph/BaseNodeSG.h"

#include <vector>

namespace Tavno::Document::Detail {

class cGroupLayerSG;

// Builds the compositor's node list from a layer tree, bottom layer first. Hidden layers get
// nodes; vector layers and pass-through groups without a mask get none (a pass-through
// group's children land in the enclosing list); a group node left without children is
// dropped.
class BuildSceneGraph : public LayerVisitor {
public:
    explicit BuildSceneGraph(cBaseNodeSG::NodeList* target);
    ~BuildSceneGraph() override;

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitRasterLayer(const RasterLayer* layer) override;
    void VisitVectorLayer(const VectorLayer* layer) override;
    void VisitAdjustLayer(const AdjustLayer* layer) override;
    void VisitArtisticLayer(const ArtisticLayer* layer) override;
    void VisitTextLayer(const TextLayer* layer) override;

private:
    cBaseNodeSG::NodeList* target_;
    cGroupLayerSG* current_ = nullptr;
    std::vector<cGroupLayerSG*> enclosing_;
};

} // namespace Tavno::Document::Detail

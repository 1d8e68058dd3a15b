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
    // Appends a node made for layer, telling it whether a group without a node hides it.
    void append(cBaseNodeSG* node);

    cBaseNodeSG::NodeList* target_;
    cGroupLayerSG* current_ = nullptr;
    std::vector<cGroupLayerSG*> enclosing_;
    // One entry per group entered: -1 a group with a node, 1 a hidden group without one, 0 a
    // shown group without one.
    std::vector<int> groups_;
};

} // namespace Tavno::Document::Detail

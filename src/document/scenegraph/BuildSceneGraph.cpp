#include "document/scenegraph/BuildSceneGraph.h"

#include "document/AdjustLayer.h"
#include "document/ArtisticLayer.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/TextLayer.h"
#include "document/VectorLayer.h"
#include "document/scenegraph/AdjustLayerSG.h"
#include "document/scenegraph/GroupLayerSG.h"
#include "document/scenegraph/RasterLayerSG.h"

namespace Tavno::Document::Detail {

namespace {

// A group blends as a unit when it has a real blend mode or a mask.
bool makesNode(const LayerGroup* group)
{
    if (group->Id() == 0)
        return false;
    const LayerCombiner* c = group->Combiner().get();
    return (c && c->Mode() != LayerCombiner::PassThrough) || group->Mask();
}

} // namespace

// Groups on entry, children from the last in the list (the bottom) to the first.
BuildSceneGraph::BuildSceneGraph(cBaseNodeSG::NodeList* target) : LayerVisitor(true, false), target_(target) {}

BuildSceneGraph::~BuildSceneGraph() = default;

void BuildSceneGraph::append(cBaseNodeSG* node)
{
    // Only the groups since the nearest group node count: that node's visibility covers the
    // rest.
    for (auto it = groups_.rbegin(); it != groups_.rend() && *it >= 0; ++it)
        if (*it > 0)
            node->hiddenAbove = true;
    target_->push_back(cBaseNodeSG::ptr_t(node));
}

void BuildSceneGraph::EnterLayerGroup(const LayerGroup* group)
{
    if (!makesNode(group)) {
        groups_.push_back(group->Id() != 0 && !group->IsCommonVisible() ? 1 : 0);
        return;
    }
    auto* node = new cGroupLayerSG(current_ ? current_->layerId : 0, group);
    append(node);
    groups_.push_back(-1);
    enclosing_.push_back(current_);
    current_ = node;
    // The node keeps the outer list while the group's children are collected in target.
    target_->swap(node->children);
}

void BuildSceneGraph::ExitLayerGroup(const LayerGroup* group)
{
    if (!groups_.empty())
        groups_.pop_back();
    if (!current_ || current_->layerId != group->Id())
        return;
    cGroupLayerSG* node = current_;
    target_->swap(node->children);
    current_ = enclosing_.back();
    enclosing_.pop_back();
    if (node->children.empty())
        target_->pop_back(); // the node itself, last in the outer list
}

void BuildSceneGraph::VisitRasterLayer(const RasterLayer* layer)
{
    append(new cRasterLayerSG(current_ ? current_->layerId : 0, layer));
}

void BuildSceneGraph::VisitVectorLayer(const VectorLayer*) {}

void BuildSceneGraph::VisitArtisticLayer(const ArtisticLayer* layer)
{
    append(new cArtisticLayerSG(current_ ? current_->layerId : 0, layer));
}

void BuildSceneGraph::VisitTextLayer(const TextLayer* layer)
{
    append(new cTextLayerSG(current_ ? current_->layerId : 0, layer));
}

void BuildSceneGraph::VisitAdjustLayer(const AdjustLayer* layer)
{
    append(new cAdjustLayerSG(current_ ? current_->layerId : 0, layer));
}

} // namespace Tavno::Document::Detail

/*
 * Tallies layers by the kind of visit: groups add nothing, an artistic layer raises both counters,
 * and a layer that reaches UnhandledVisit raises the total only.
 */
#include "formats/LayersCountVisitor.h"

namespace Tavno::Document::FileFormat {

LayersCountVisitor::~LayersCountVisitor() = default;

void LayersCountVisitor::VisitLayerGroup(const Tavno::Document::LayerGroup*)
{
    // Groups are not counted.
}

void LayersCountVisitor::VisitArtisticLayer(const Tavno::Document::ArtisticLayer*)
{
    ++layers;
    ++artisticLayers;
}

void LayersCountVisitor::UnhandledVisit(const Tavno::Document::Layer*)
{
    ++layers;
}

} // namespace Tavno::Document::FileFormat

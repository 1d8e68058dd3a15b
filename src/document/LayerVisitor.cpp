#include "document/LayerVisitor.h"

#include "document/AdjustLayer.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/VectorLayer.h"

namespace Tavno::Document {

namespace {

// Text and artistic layers are declared here but written elsewhere. Every layer
// kind derives from Layer alone, so its address is that of its Layer part; once a kind's
// header exists, include it above and let the conversion be implicit.
template <typename Kind>
const Layer* asLayer(const Kind* layer)
{
    return reinterpret_cast<const Layer*>(layer);
}

} // namespace

LayerVisitor::~LayerVisitor() = default;

void LayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    if (visitOnEntry)
        VisitLayerGroup(group);
}

void LayerVisitor::ExitLayerGroup(const LayerGroup* group)
{
    if (!visitOnEntry)
        VisitLayerGroup(group);
}

void LayerVisitor::VisitLayerGroup(const LayerGroup* group)
{
    UnhandledVisit(group);
}

void LayerVisitor::VisitAdjustLayer(const AdjustLayer* layer)
{
    UnhandledVisit(layer);
}

void LayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    UnhandledVisit(layer);
}

void LayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer)
{
    UnhandledVisit(asLayer(layer));
}

void LayerVisitor::VisitVectorLayer(const VectorLayer* layer)
{
    UnhandledVisit(layer);
}

void LayerVisitor::VisitTextLayer(const TextLayer* layer)
{
    UnhandledVisit(asLayer(layer));
}

void LayerVisitor::UnhandledVisit(const Layer*) {}

} // namespace Tavno::Document

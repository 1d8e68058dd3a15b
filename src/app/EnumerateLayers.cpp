#include "app/EnumerateLayers.h"

EnumerateLayers::EnumerateLayers() : Tavno::Document::LayerVisitor(true, true) { }

EnumerateLayers::~EnumerateLayers() = default;

// The base would send groups to UnhandledVisit and count them as other layers.
void EnumerateLayers::VisitLayerGroup(const Tavno::Document::LayerGroup*) { }

void EnumerateLayers::VisitRasterLayer(const Tavno::Document::RasterLayer*)
{
    ++layerCount;
}

void EnumerateLayers::UnhandledVisit(const Tavno::Document::Layer*)
{
    ++layerCount;
    ++otherCount;
}

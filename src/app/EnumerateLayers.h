#pragma once

#include "document/LayerVisitor.h"

#include <cstdint>

// Counts the layers of a tree that are not groups (layerCount) and, of those, the ones that
// are not raster layers (otherCount). Groups themselves are not counted, their contents are.
class EnumerateLayers : public Tavno::Document::LayerVisitor {
public:
    EnumerateLayers();
    ~EnumerateLayers() override;

    void VisitLayerGroup(const Tavno::Document::LayerGroup* group) override;
    void VisitRasterLayer(const Tavno::Document::RasterLayer* layer) override;
    void UnhandledVisit(const Tavno::Document::Layer* layer) override;

    std::int32_t layerCount = 0;
    std::int32_t otherCount = 0;
};

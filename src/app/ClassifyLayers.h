#pragma once

#include "document/LayerVisitor.h"

#include <cstdint>

// Finds the three working layers of a masking project among the raster layers of a tree by
// their marker names; every layer at every depth is visited. An id stays 0 when no layer of
// that name was seen; of several layers with one name the last visited wins.
class ClassifyLayers : public Tavno::Document::LayerVisitor {
public:
    ClassifyLayers();
    ~ClassifyLayers() override;

    void VisitLayerGroup(const Tavno::Document::LayerGroup* group) override;
    void VisitRasterLayer(const Tavno::Document::RasterLayer* layer) override;
    void UnhandledVisit(const Tavno::Document::Layer* layer) override;

    void clear() { foregroundId = backgroundId = originalId = 0; }
    // All three working layers were found.
    bool complete() const { return foregroundId != 0 && backgroundId != 0 && originalId != 0; }

    std::uint32_t foregroundId = 0;
    std::uint32_t backgroundId = 0;
    std::uint32_t originalId = 0;
};

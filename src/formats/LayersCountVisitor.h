#pragma once

#include "document/LayerVisitor.h"

namespace Tavno::Document::FileFormat {

// Counts the layers of a tree that are not groups, and the artistic layers once more in a
// counter of their own. Accepted on a root group it visits every layer once.
class LayersCountVisitor : public Tavno::Document::LayerVisitor {
public:
    LayersCountVisitor() : LayerVisitor(true, true) { }
    ~LayersCountVisitor() override;

    void VisitLayerGroup(const Tavno::Document::LayerGroup* group) override;
    void VisitArtisticLayer(const Tavno::Document::ArtisticLayer* layer) override;
    void UnhandledVisit(const Tavno::Document::Layer* layer) override;

    int layers = 0;
    int artisticLayers = 0;
};

} // namespace Tavno::Document::FileFormat

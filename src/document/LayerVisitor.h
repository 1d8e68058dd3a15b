#pragma once

namespace Tavno::Document {

class Layer;
class LayerGroup;
class AdjustLayer;
class RasterLayer;
class ArtisticLayer;
class VectorLayer;
class TextLayer;

// A walk over a layer tree, started by a layer's Accept. A group returns at once when stop is
// already set; otherwise it calls EnterLayerGroup, lets its children accept the visitor while
// stop stays clear (first to last when forward is set, else last to first), and then calls
// ExitLayerGroup, also when stop was set among its children. So a visitor that visits groups
// on exit and sets stop at its target still sees every enclosing group as the walk unwinds,
// innermost first: the ancestor queries rely on it.
class LayerVisitor {
public:
    LayerVisitor(bool visitOnEntry, bool forward) : visitOnEntry(visitOnEntry), forward(forward) {}
    virtual ~LayerVisitor();

    // Defaults: groups are visited on entry or on exit as visitOnEntry says; every kind,
    // groups included, goes to UnhandledVisit, which does nothing.
    virtual void EnterLayerGroup(const LayerGroup* group);
    virtual void ExitLayerGroup(const LayerGroup* group);
    virtual void VisitLayerGroup(const LayerGroup* group);
    virtual void VisitAdjustLayer(const AdjustLayer* layer);
    virtual void VisitRasterLayer(const RasterLayer* layer);
    virtual void VisitArtisticLayer(const ArtisticLayer* layer);
    virtual void VisitVectorLayer(const VectorLayer* layer);
    virtual void VisitTextLayer(const TextLayer* layer);
    virtual void UnhandledVisit(const Layer* layer);

    bool stop = false;
    bool visitOnEntry;
    bool forward;
};

} // namespace Tavno::Document

#pragma once

#include "document/LayerVisitor.h"
#include "formats/native/TavnoLayerStruct.h"

#include <vector>

namespace Tavno::Document {
struct ActiveLayers;
class Layer;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

// Turns a document state's layer tree into layer records for the native writer, marking the
// active layers. Groups are walked from the last child to the first, so each children vector
// holds a group's children in the order the file stores them. Vector layers are not stored;
// text and artistic layers have no kind in the document model yet (their visits stay the
// base's).
class TavnoLayerVisitor : public Tavno::Document::LayerVisitor {
public:
    explicit TavnoLayerVisitor(const Tavno::Document::ActiveLayers& active);
    ~TavnoLayerVisitor() override;

    void EnterLayerGroup(const Tavno::Document::LayerGroup* group) override;
    void ExitLayerGroup(const Tavno::Document::LayerGroup* group) override;
    void VisitAdjustLayer(const Tavno::Document::AdjustLayer* layer) override;
    void VisitArtisticLayer(const Tavno::Document::ArtisticLayer* layer) override;
    void VisitTextLayer(const Tavno::Document::TextLayer* layer) override;
    void VisitRasterLayer(const Tavno::Document::RasterLayer* layer) override;

    // The common fields of a record from a layer.
    void VisitLayer(PTavnoLayerStruct& record, const Tavno::Document::Layer* layer);

    // After the visit: the root group's record.
    PTavnoLayerStruct root;

private:
    void append(const PTavnoLayerStruct& record);

    const Tavno::Document::ActiveLayers& active_;
    std::vector<std::vector<PTavnoLayerStruct>*> open_;
};

} // namespace Tavno::Document::FileFormat

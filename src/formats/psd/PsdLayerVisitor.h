#pragma once

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "document/ActiveLayers.h"
#include "document/LayerVisitor.h"
#include "formats/psd/PSDLayerStruct.h"

#include <set>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

// Turns a layer tree into layer records, bottom layer first: one record per raster, artistic,
// text and invert layer, a divider and a folder record per group. Pixels are cut to each
// layer's opacity bounds and copied into channels the records own.
class PsdLayerVisitor : public Tavno::Document::LayerVisitor {
public:
    PsdLayerVisitor(const Tavno::DataStorage::ChannelSet& channels, const Tavno::Detail::RectT<int>& rect,
                    const Tavno::Document::ActiveLayers& active, int channelType, bool text);
    ~PsdLayerVisitor() override;

    void EnterLayerGroup(const Tavno::Document::LayerGroup* group) override;
    void ExitLayerGroup(const Tavno::Document::LayerGroup* group) override;
    void VisitAdjustLayer(const Tavno::Document::AdjustLayer* layer) override;
    void VisitRasterLayer(const Tavno::Document::RasterLayer* layer) override;
    void VisitArtisticLayer(const Tavno::Document::ArtisticLayer* layer) override;
    void VisitTextLayer(const Tavno::Document::TextLayer* layer) override;

    // The fields every kind shares, the mask entry among them.
    void VisitLayer(PSDLayerStruct& record, const Tavno::Document::Layer& layer);
    // The one record of a document saved from a single plane.
    static void VisitPixelPlane(PSDLayerStruct& record, const Tavno::DataStorage::PixelPlane& plane);

    std::uint32_t nextLayerId = 1;
    Tavno::DataStorage::ChannelSet channelSet;
    Tavno::Detail::RectT<int> documentRect;
    const Tavno::Document::ActiveLayers& activeLayers;
    int channelType;
    bool textFlag;
    std::vector<PSDLayerStruct> layers;
    std::set<std::uint32_t> selectedLayerIds;

private:
    void visitPixels(const Tavno::Document::Layer& layer, const Tavno::DataStorage::PixelPlane& plane,
                     bool dropEmpty);
    void groupEntries(PSDLayerStruct& record, const Tavno::DataStorage::ChannelSet* blend);
    // A raster layer without pixels: a record of no rectangle whose channels hold no data.
    void visitEmpty(const Tavno::Document::Layer& layer);
};

} // namespace Tavno::Document::FileFormat

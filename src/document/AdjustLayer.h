#pragma once

#include "document/Adjustment.h"
#include "document/Layer.h"

namespace Tavno::Document {

// A layer without pixels of its own that adjusts the layers beneath it (when it holds an
// adjustment). Stored and restored with documents; the compositor passes over it for now.
class AdjustLayer : public Layer {
    Q_OBJECT

public:
    AdjustLayer();
    // Shares the adjustment.
    AdjustLayer(const AdjustLayer& other);
    ~AdjustLayer() override;

    Scriptable* Clone() const override;

    const shared_ptr<Adjustment>& GetAdjustment() const { return adjustment_; }
    // May be empty: a layer without adjustment.
    void SetAdjustment(const shared_ptr<Adjustment>& adjustment) { adjustment_ = adjustment; }

    eLayerType LayerType() const override { return LT_Adjust; }
    unsigned LayerCaps() const override { return 0; }
    // An empty plane.
    const Tavno::DataStorage::PixelPlane& RasterPlane() const override;
    // Empty, computed.
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    void Accept(LayerVisitor* visitor) const override;

private:
    shared_ptr<Adjustment> adjustment_;
};

} // namespace Tavno::Document

#pragma once

#include "document/Adjustment.h"
#include "document/Layer.h"

namespace Tavno::Document {

// A layer without pixels of its own that adjusts the layers beneath it (when it holds an
// adjustment). Stored and restored with documents; the compositor applies it to the composite beneath.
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
    // The pointer for writing; the caller makes the adjustment exclusive before changing it.
    shared_ptr<Adjustment>& rwAdjustment() { return adjustment_; }
    // Exchanges the layer parts and the adjustments.
    void swap(AdjustLayer& other);

    // The adjustment's panel; none without an adjustment.
    QWidget* MakePropertyUI(const void* context) const override;

    eLayerType LayerType() const override { return LT_Adjust; }
    unsigned LayerCaps() const override { return 0; }
    // No pixels to move.
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy) override;
    // An empty plane.
    const Tavno::DataStorage::PixelPlane& RasterPlane() const override;
    // Empty, computed.
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    void Accept(LayerVisitor* visitor) const override;

private:
    shared_ptr<Adjustment> adjustment_;
};

} // namespace Tavno::Document

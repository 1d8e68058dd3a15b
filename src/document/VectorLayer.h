#pragma once

#include "document/Layer.h"

namespace Tavno::Document {

// A layer kind without content of its own; it answers every layer operation.
class VectorLayer : public Layer {
    Q_OBJECT

public:
    VectorLayer();
    VectorLayer(const VectorLayer& other);
    ~VectorLayer() override;

    Scriptable* Clone() const override;

    eLayerType LayerType() const override { return LT_Vector; }
    unsigned LayerCaps() const override { return LC_Bit2 | LC_Rasterizable; }
    // An empty plane of its own.
    const Tavno::DataStorage::PixelPlane& RasterPlane() const override;
    // Empty, computed.
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    void Accept(LayerVisitor* visitor) const override;
};

} // namespace Tavno::Document

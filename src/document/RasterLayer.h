#pragma once

#include "core/pixel/PixelPlane.h"
#include "document/Layer.h"

namespace Tavno::Document {

// A layer that holds its pixels in a plane (shared, copied on write).
class RasterLayer : public Layer {
    Q_OBJECT

public:
    using PlanePtr = Tavno::DataStorage::PixelPlane::ptr_t;

    RasterLayer();
    // Shares the plane.
    RasterLayer(const RasterLayer& other);
    ~RasterLayer() override;

    Scriptable* Clone() const override;
    void swap(RasterLayer& other);

    const PlanePtr& Plane() const { return plane_; }
    // Marks the bounds out of date; a plane without area is dropped (no plane).
    void SetPlane(const PlanePtr& plane);
    // The plane pointer for writing; the caller makes the plane exclusive before changing it.
    PlanePtr& rwPlane();

    eLayerType LayerType() const override { return LT_Raster; }
    unsigned LayerCaps() const override { return LC_DirectPixels | LC_Bit2 | LC_Bit8; }
    const Tavno::DataStorage::PixelPlane& RasterPlane() const override;
    // Re-places the plane on the document grid (only the offset with the fast strategy).
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy) override;
    // Resamples the source's plane through xform (nearest, bilinear or bicubic by strategy).
    void Transform(const Layer* source, const sDocXForm& xform, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy, Tavno::DataStorage::ProgressData* progress) override;
    // Over the plane's Alpha; no plane or no Alpha: no bounds.
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    // Alpha becomes alpha times mask where both meet (mask placed at its own offset); the mask
    // stays. Nothing happens without a plane with Alpha or without a mask.
    void ApplyMask() override;
    void Accept(LayerVisitor* visitor) const override;
    // Also brings the plane to the document's channel set, element type and profile (the
    // same object) and re-places it on the document grid.
    void InitValidation(const DocumentData* document) const override;

private:
    PlanePtr plane_;
};

} // namespace Tavno::Document

/*
 * Implements a layer that has no pixels: moving it does nothing, its raster plane and opacity
 * bounds are empty, and its property panel comes from the adjustment it holds, if there is one.
 */
#include "document/AdjustLayer.h"

#include "core/pixel/PixelPlane.h"
#include "document/LayerVisitor.h"

namespace Tavno::Document {

AdjustLayer::AdjustLayer()
{
    setObjectName(QStringLiteral("AdjustLayer"));
}

AdjustLayer::AdjustLayer(const AdjustLayer& other) : Layer(other), adjustment_(other.adjustment_) {}

AdjustLayer::~AdjustLayer() = default;

Scriptable* AdjustLayer::Clone() const
{
    return new AdjustLayer(*this);
}

void AdjustLayer::swap(AdjustLayer& other)
{
    Layer::swap(other);
    // Exchanges just the pointers, so neither adjustment object is copied or altered.
    adjustment_.swap(other.adjustment_);
}

QWidget* AdjustLayer::MakePropertyUI(const void* context) const
{
    return adjustment_ ? adjustment_->MakePropertyUI(context) : nullptr;
}

void AdjustLayer::Translate(const Detail::PointT<int>&, const Detail::SizeT<int>&, XFormStrategies) {}

const Tavno::DataStorage::PixelPlane& AdjustLayer::RasterPlane() const
{
    return emptyPlane();
}

void AdjustLayer::DoOpacityBounds(const Detail::RectT<int>*) const
{
    // The changed rectangle is ignored, because the bounds are empty whatever was edited.
    SetOpacityBounds(Detail::RectT<int>(0, 0, 0, 0), true);
}

void AdjustLayer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitAdjustLayer(this);
}

} // namespace Tavno::Document

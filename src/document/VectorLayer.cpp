/*
 * Implements a layer that holds no pixels: its plane is empty, its opacity bounds are an empty
 * rectangle, and visitors are sent to their vector-layer method.
 */
#include "document/VectorLayer.h"

#include "core/pixel/PixelPlane.h"
#include "document/LayerVisitor.h"

namespace Tavno::Document {

VectorLayer::VectorLayer()
{
    setObjectName(QStringLiteral("VectorLayer"));
}

VectorLayer::VectorLayer(const VectorLayer& other) : Layer(other) {}

VectorLayer::~VectorLayer() = default;

Scriptable* VectorLayer::Clone() const
{
    return new VectorLayer(*this);
}

const Tavno::DataStorage::PixelPlane& VectorLayer::RasterPlane() const
{
    // Static, because the caller gets a reference that must outlive this call; the same object
    // serves all vector layers.
    static const Tavno::DataStorage::PixelPlane empty;
    return empty;
}

void VectorLayer::DoOpacityBounds(const Detail::RectT<int>*) const
{
    SetOpacityBounds(Detail::RectT<int>(0, 0, 0, 0), true);
}

void VectorLayer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitVectorLayer(this);
}

} // namespace Tavno::Document

/*
 * Holds a layer's pixels in a shared plane and keeps the opacity bounds in step with it. SetPlane,
 * rwPlane and ApplyMask mark the bounds out of date, and DoOpacityBounds hands the plane's Alpha,
 * or null, to the base calculation. Code that reads through RasterPlane gets an empty plane when
 * none is set. ApplyMask makes the plane exclusive before writing, so copies of the layer keep
 * their pixels.
 */
#include "document/RasterLayer.h"

#include "core/channels/Channel.h"
#include "document/LayerVisitor.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"

namespace Tavno::Document {

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;

RasterLayer::RasterLayer()
{
    setObjectName(QStringLiteral("RasterLayer"));
}

RasterLayer::RasterLayer(const RasterLayer& other) : Layer(other), plane_(other.plane_) {}

RasterLayer::~RasterLayer() = default;

Scriptable* RasterLayer::Clone() const
{
    return new RasterLayer(*this);
}

void RasterLayer::swap(RasterLayer& other)
{
    Layer::swap(other);
    plane_.swap(other.plane_);
}

void RasterLayer::SetPlane(const PlanePtr& plane)
{
    SetDirtyOpacityBounds();
    plane_ = plane;
    if (plane_ && (plane_->width() < 1 || plane_->height() <= 0))
        plane_.reset();
}

RasterLayer::PlanePtr& RasterLayer::rwPlane()
{
    // Marked when the reference is handed out, not when it is written through, so fetch it again
    // for each later change.
    SetDirtyOpacityBounds();
    return plane_;
}

const PixelPlane& RasterLayer::RasterPlane() const
{
    return plane_ ? *plane_ : emptyPlane();
}

void RasterLayer::DoOpacityBounds(const Detail::RectT<int>* changed) const
{
    const DataChannel* alpha = plane_ ? plane_->channelReadOnly(Tavno::DataStorage::Alpha) : nullptr;
    Layer::DoOpacityBounds(alpha, changed);
}

void RasterLayer::ApplyMask()
{
    using namespace Tavno::DataStorage;
    if (!plane_ || !plane_->hasChannel(Alpha) || !Mask())
        return;
    PixelPlane* plane = plane_.exclusiveData();
    DataChannel* alpha = plane->channelReadWrite(Alpha);
    const DataChannel& mask = *Mask();
    const Tavno::SmartPtr<BaseDataProcessing> op = GetDataProcessing_mul(alpha->type(), alpha->type(), mask.type());
    if (op) {
        DataProcessingResult result;
        result.channel = alpha;
        result.region = plane->rect();
        DataProcessingArgument a1;
        a1.channel = alpha;
        DataProcessingArgument a2;
        a2.channel = &mask;
        // The mask's position relative to the plane: a mask at (100, 50) and a layer at (64, 0)
        // give (36, 50).
        a2.offset = MaskOffset() - offset_;
        DataProcessing(*op, result, a1, a2);
    }
    SetDirtyOpacityBounds();
}

void RasterLayer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitRasterLayer(this);
}

} // namespace Tavno::Document

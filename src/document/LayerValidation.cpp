// Bringing the layers of a state that a work space takes into line with their document.
#include "core/base/Locking.h"
#include "core/channels/Channel.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Placement.h"
#include "document/PlaneCopy.h"
#include "document/RasterLayer.h"

#include <cstdint>
#include <cstring>

namespace Tavno::Document {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Tavno::DataStorage::ChannelSet;
using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
namespace DS = Tavno::DataStorage;

namespace {

// Where a channel's content goes on the document grid. Without a document size, or when the
// placement would leave int coordinates, the channel stays where it is.
sPlacement placeOnGrid(const RectT<int>& bounds, const SizeT<int>& size, const PointT<int>& offset,
                       const SizeT<int>& documentSize)
{
    sPlacement p{size, offset, bounds.isEmpty() ? PointT<int>(0, 0) : bounds.topLeft()};
    if (!documentSize.isEmpty()) {
        sPlacement placed;
        if (PlaceInDocument(bounds, size, offset, false, documentSize, placed))
            p = placed;
    }
    return p;
}

bool samePlacement(const sPlacement& p, const RectT<int>& bounds, const SizeT<int>& size, const PointT<int>& offset)
{
    const PointT<int> t = bounds.isEmpty() ? PointT<int>(0, 0) : bounds.topLeft();
    return p.size == size && p.offset == offset && p.position == t;
}

// Full opacity in the channel's element type.
void fillOpaque(DataChannel& channel, const RectT<int>& rect)
{
    unsigned char value[8] = {};
    switch (channel.type()) {
    case DS::CT_UInt8:
        value[0] = 0xFF;
        break;
    case DS::CT_UInt16: {
        const std::uint16_t v = 0xFFFF;
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DS::CT_Float: {
        const float v = 1.0f;
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DS::CT_Double: {
        const double v = 1.0;
        std::memcpy(value, &v, sizeof v);
        break;
    }
    default:
        return;
    }
    channel.fillRect(rect, value);
}

} // namespace

void Layer::InitValidation(const DocumentData* document) const
{
    if (!document || refCount() > 1)
        return;
    // 1. A plane without profile gets the document's (kinds with a plane of their own make
    // it exclusive first; a plane another holder shares is left alone).
    const PixelPlane& plane = RasterPlane();
    if (plane.channelCount() > 0 && !plane.profile() && document->GetProfile() && plane.refCount() <= 1)
        const_cast<PixelPlane&>(plane).setProfile(document->GetProfile());
    validateMask(document);
    validateBlendChannels(document);
    // 4. Thumbnails read from a file count as current.
    const QString tag = genThumbnailTag(document, this);
    Tavno::RecursiveMutexLocker lock(&cacheLock_);
    maskThumbnails_.TagUntagged(tag);
    thumbnails_.TagUntagged(tag);
}

void Layer::validateMask(const DocumentData* document) const
{
    if (!mask_)
        return;
    const RectT<int> b = MaskOpacityBounds();
    const SizeT<int> s = mask_->size();
    const sPlacement p = placeOnGrid(b, s, maskOffset_, document->GetSize());
    if (samePlacement(p, b, s, maskOffset_))
        return;
    ChannelPtr placed(new DataChannel(p.size, DS::CT_UInt8));
    if (!b.isEmpty())
        placed->copy(*mask_, b, p.position);
    Layer* self = const_cast<Layer*>(this);
    self->SetMask(placed);
    self->SetMaskOffset(p.offset);
    SetMaskOpacityBounds(RectT<int>(p.position, b.size()), true);
}

void Layer::validateBlendChannels(const DocumentData* document) const
{
    ChannelSet set = blendChannels_;
    const ChannelSet& doc = document->GetChannelSet();
    const bool hadMask = set.contains(DS::Mask);
    const DS::ColorSpace d = doc.incompleteColorSpace();
    const DS::ColorSpace l = set.incompleteColorSpace();
    if (l != d) {
        ChannelSet rest = set;
        rest.remove(DS::Alpha);
        rest.remove(DS::Mask);
        if (l != DS::CS_None || !rest.isEmpty())
            set = doc;
    }
    if (hadMask) {
        if (mask_)
            set.add(DS::Mask);
        else
            set.remove(DS::Mask);
    }
    if (!set.contains(DS::Alpha))
        set.add(DS::Alpha);
    const_cast<Layer*>(this)->blendChannels_ = set;
}

void RasterLayer::InitValidation(const DocumentData* document) const
{
    if (!document || refCount() > 1)
        return;
    RasterLayer* self = const_cast<RasterLayer*>(this);
    // The base gives a plane without profile the document's: make it ours first.
    if (plane_ && plane_->channelCount() > 0 && !plane_->profile() && document->GetProfile())
        self->plane_.exclusiveData();
    Layer::InitValidation(document);

    const RectT<int> b = OpacityBounds();
    const SizeT<int> s = plane_ ? plane_->size() : SizeT<int>(0, 0);
    const sPlacement p = placeOnGrid(b, s, offset_, document->GetSize());
    const bool placementRight = samePlacement(p, b, s, offset_);
    const ChannelSet docChannels = document->GetChannelSet();
    const bool formatRight = plane_ && plane_->channelType(DS::NoChannel) == document->GetChannelType() &&
                             plane_->channelSet(DS::CF_Color | DS::CF_AlphaMask) == docChannels &&
                             plane_->profile().get() == document->GetProfile().get();
    if (placementRight && formatRight)
        return;

    PlanePtr placed(new PixelPlane(docChannels, document->GetChannelType(), p.size, document->GetProfile()));
    RectT<int> bounds(p.position, b.size());
    if (!b.isEmpty()) {
        CopyIntoDocumentFormat(*placed, *plane_, b, p.position);
    } else if (plane_ && plane_->channelCount() > 0 && !plane_->hasChannel(DS::Alpha)) {
        // A plane without Alpha has no opacity bounds, yet all of it is content: carry it
        // over whole, opaque where the new plane has Alpha, instead of dropping it.
        CopyIntoDocumentFormat(*placed, *plane_, plane_->rect(), p.position);
        if (placed->hasChannel(DS::Alpha)) {
            bounds = RectT<int>(p.position, s) & placed->rect();
            fillOpaque(*placed->channelReadWrite(DS::Alpha), bounds);
        }
    }
    self->SetPlane(placed);
    if (!placementRight)
        self->SetOffset(p.offset);
    SetOpacityBounds(bounds, true);
}

} // namespace Tavno::Document

#pragma once

// The interface of everything a fast viewport paints. The viewport calls, once per paint,
// AddDirtyBackgroundGPU and ClipperItem on every item, then, when something is dirty,
// CanPaintGPU and PaintGPU in draw order; IsResourcesGPU and CleanupGPU when an item goes or
// the context is cleaned up. DrawItemWO adds what a connected source needs. GUI thread only.

#include "core/base/NotCopyable.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "view/gpu/ViewportTypes.h"

class QObject;

namespace Tavno::GPU {

class ClipperItem;
class FastViewport;

class DrawItemGPU : private Tavno::NotCopyable {
public:
    virtual ~DrawItemGPU();

    // Adds to dirty the viewport areas within viewRect that need repainting in this frame;
    // tick tells that a timer tick passed since the last paint; an item that wants the next
    // tick increases animationRequests. False: the item takes no part in this frame.
    virtual bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty,
                                       const Detail::RectT<int>& viewRect, bool tick, int& animationRequests) = 0;
    virtual bool CanPaintGPU(const Detail::tRegion<int>& region) const = 0;
    virtual void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) = 0;
    virtual bool IsResourcesGPU() const = 0;
    // The viewport's context is current.
    virtual void CleanupGPU(FastViewport* viewport) = 0;
    // The clipper that limits the item; null by default.
    virtual Tavno::GPU::ClipperItem* ClipperItem() const;
};

// The item of a connected source.
class DrawItemWO : public DrawItemGPU {
public:
    ~DrawItemWO() override;

    // The object shown: the pyramid, or the decoration of a proxy. Sources are found by it.
    virtual QObject* Object() const = 0;
    // Offset of the source's origin in base-image coordinates.
    virtual Detail::PointT<double> BaseOffset() const = 0;
    virtual void SetBaseOffset(const Detail::PointT<double>& offset) = 0;
    virtual DataView::DrawEffect DrawEffect() const = 0;
    virtual void SetDrawEffect(DataView::DrawEffect effect) = 0;
    virtual float Opacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual const DataStorage::ChannelSet& ChannelsFilter() const = 0;
    virtual void SetChannelsFilter(const DataStorage::ChannelSet& channels) = 0;
    // The pixels reach the screen without colour conversion.
    virtual bool DirectCopy() const = 0;
    // Everything must be rebuilt from the source.
    virtual void MarkFullDirty(int changeNumber) = 0;
    // The source's pending changes must be taken over (call it while the source delivers them).
    virtual void MarkPartialDirty(int changeNumber) = 0;
};

} // namespace Tavno::GPU

/*
 * Lets a decoration take part in a viewport's drawing as a source by passing the paint calls
 * straight on. The proxy has no painting state: stale flags, last painted area and GPU resources
 * stay in the decoration.
 */
#include "view/gpu/DecorationProxyDI.h"

#include "view/gpu/Decoration.h"

namespace Tavno::GPU {

// The pointer is kept without ownership, so the decoration must outlive the proxy's use.
DecorationProxyDI::DecorationProxyDI(Decoration* decoration, DataView::DrawEffect effect)
    : m_Decoration(decoration), m_Effect(effect)
{
}

DecorationProxyDI::~DecorationProxyDI() = default;

bool DecorationProxyDI::AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty,
                                              const Detail::RectT<int>& viewRect, bool tick, int& animationRequests)
{
    return m_Decoration->AddDirtyBackgroundGPU(viewport, dirty, viewRect, tick, animationRequests);
}

bool DecorationProxyDI::CanPaintGPU(const Detail::tRegion<int>& region) const
{
    return m_Decoration->CanPaintGPU(region);
}

void DecorationProxyDI::PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region)
{
    m_Decoration->PaintGPU(viewport, region);
}

bool DecorationProxyDI::IsResourcesGPU() const
{
    return m_Decoration->IsResourcesGPU();
}

void DecorationProxyDI::CleanupGPU(FastViewport* viewport)
{
    m_Decoration->CleanupGPU(viewport);
}

ClipperItem* DecorationProxyDI::ClipperItem() const
{
    return m_Decoration ? m_Decoration->ClipperItem() : nullptr;
}

QObject* DecorationProxyDI::Object() const
{
    return m_Decoration;
}

bool DecorationProxyDI::IsVisible() const
{
    // Reports whether at least one shape can show, not just the decoration's visible flag: with
    // all shapes hidden the source counts as invisible.
    return m_Decoration->IsActuallyVisible();
}

} // namespace Tavno::GPU

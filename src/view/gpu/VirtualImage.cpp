/*
 * Turns a viewport's zoom and position into the level, node range and matrix that the texture grid
 * needs to show a pyramid. AddDirtyBackgroundGPU has to run before the other two paint steps, as
 * it leaves the area that CanPaintGPU tests and the textures that PaintGPU draws. Resource and
 * dirty-mark calls go straight to the grid.
 */
#include "view/gpu/VirtualImage.h"

#include "core/geometry/TransformRect2AABB.h"
#include "core/pyramid/DataPyramid.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Tavno::GPU {

using namespace Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;

VirtualImage::VirtualImage(FastViewport*, DataPyramid* pyramid, const PointT<double>& offset,
                           DataView::DrawEffect effect, float opacity)
    : m_Pyramid(pyramid), m_Offset(offset), m_Effect(effect), m_Opacity(opacity)
{
    // Without a pyramid, or with one that has no levels, the filter stays default-constructed
    // until SetChannelsFilter is called.
    if (pyramid && pyramid->levelCount() > 0)
        m_Channels = pyramid->level(0).channelSet(CF_Color | CF_AlphaMask);
    CheckBaseOffset();
}

VirtualImage::~VirtualImage() = default;

void VirtualImage::CheckBaseOffset()
{
    if (m_Effect != DataView::deMainPlane)
        return;
    if (std::fabs(m_Offset.x) > 1e-6 || std::fabs(m_Offset.y) > 1e-6) {
        qCritical("At base image, offset not allowed\n");
        m_Offset = {0.0, 0.0};
    }
}

void VirtualImage::SetBaseOffset(const PointT<double>& offset)
{
    m_Offset = offset;
    CheckBaseOffset();
}

void VirtualImage::SetDrawEffect(DataView::DrawEffect effect)
{
    m_Effect = effect;
    // Switching a shifted item to the main plane zeroes its offset, and switching back does not
    // restore it.
    CheckBaseOffset();
}

QObject* VirtualImage::Object() const
{
    return m_Pyramid;
}

bool VirtualImage::DirectCopy() const
{
    return m_Grid.DirectCopy();
}

void VirtualImage::MarkFullDirty(int changeNumber)
{
    m_Grid.MarkFullDirty(changeNumber);
}

void VirtualImage::MarkPartialDirty(int changeNumber)
{
    m_Grid.MarkPartialDirty(changeNumber);
}

bool VirtualImage::IsResourcesGPU() const
{
    return m_Grid.IsResourcesGPU();
}

void VirtualImage::CleanupGPU(FastViewport*)
{
    m_Grid.CleanupGPU();
}

bool VirtualImage::AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const RectT<int>& viewRect,
                                         bool, int&)
{
    // Cleared first, so that no early return leaves the area of the previous paint behind.
    m_PaintedArea = RectT<int>();
    if (!m_Visible || !m_Pyramid || m_Pyramid->levelCount() == 0)
        return false;
    RectT<double> visible = viewport->ImageViewRect(m_Pyramid, true);
    if (visible.isEmpty())
        return false;
    if (!m_Grid.InitCache(m_Pyramid, m_Channels, viewport->MonitorProfile()))
        return false;
    // The level of the screen's pixels; what remains of the zoom is in them too.
    double zoom = viewport->LevelZoom();
    const int level = m_Pyramid->GetLevelForScale(zoom);
    // Level 2 gives factor 4: image columns 100 to 900 become level columns 25 to 225.
    const double factor = level >= 1 ? double(1 << level) : 1.0;
    if (level != 0)
        visible = {visible.left / factor, visible.top / factor, visible.right / factor, visible.bottom / factor};
    const PyramidLevel& lv = m_Pyramid->level(level);
    // Outwards: a level pixel only partly in view (all there is of a strip thinner than one) is
    // still drawn.
    const RectT<int> rect = ViewMath::Intersect(
        RectT<int>(int(std::floor(visible.left)), int(std::floor(visible.top)), int(std::ceil(visible.right)),
                   int(std::ceil(visible.bottom))),
        RectT<int>(0, 0, lv.width(), lv.height()));
    if (rect.isEmpty())
        return false;

    const PointT<double> scale = viewport->ImageScale();
    const PointT<double> origin = viewport->Image2Viewport(PointT<double>(0.0, 0.0), m_Pyramid);
    Tavno::tAffineTransform<double> m;
    // The matrix starts from level pixels, so the image scale is multiplied by the factor: 0.25 at
    // level 2 becomes 1.0. The origin needs no factor, because (0, 0) is the same corner on every
    // level.
    m.m[0] = scale.x * factor;
    m.m[4] = scale.y * factor;
    m.m[6] = origin.x;
    m.m[7] = origin.y;
    const PointT<double> pair(m.m[0], m.m[4]);

    const int n = cTextureGrid::kNodeSize;
    // Right and bottom are exclusive and rounded up: an edge at n gives 1, one at n + 1 gives 2.
    // Plain division rounds left and top down, as the clipping above keeps them from being
    // negative.
    const RectT<int> nodes(rect.left / n, rect.top / n, (rect.right + n - 1) / n, (rect.bottom + n - 1) / n);
    const DataPalette* palette = m_Pyramid->palette().get();
    // Shrinking is filtered for any nonzero smooth value unless a palette forbids it; enlarging
    // looks at bit 2 alone and ignores the palette. A value of 1 therefore smooths only when
    // shrinking.
    const bool smoothMin = zoom < 1.0 && m_Pyramid->smooth() != 0 && (!palette || palette->smooth != 0);
    const bool smoothMag = (m_Pyramid->smooth() & 2) != 0;
    const int waiting = m_Grid.UpdateTextures(nodes, level, pair, m, smoothMin ? eTexFilter_Linear : eTexFilter_Nearest,
                                              smoothMag ? eTexFilter_Linear : eTexFilter_Nearest,
                                              m_Effect != DataView::deMainPlane);
    if (waiting > 0)
        viewport->Repaint(1);

    m_PaintedArea = Tavno::TransformRect2AABB(m, visible);
    // A strip thinner than a screen pixel still covers the one its node is drawn into.
    m_PaintedArea.right = std::max(m_PaintedArea.right, m_PaintedArea.left + 1);
    m_PaintedArea.bottom = std::max(m_PaintedArea.bottom, m_PaintedArea.top + 1);
    // Clipping comes after the widening, which could otherwise push the area past viewRect.
    if (!m_PaintedArea.isEmpty())
        m_PaintedArea = ViewMath::Intersect(m_PaintedArea, viewRect);
    m_Grid.AddDirtyBackground(dirty, viewRect);
    // Also true while nodes are still waiting for their textures.
    return true;
}

bool VirtualImage::CanPaintGPU(const Detail::tRegion<int>& region) const
{
    // Visibility is tested again because SetVisible leaves the painted area as it was.
    return m_Visible && region.intersects(m_PaintedArea);
}

void VirtualImage::PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region)
{
    viewport->DrawGrid(m_Effect, m_Opacity, m_Grid, region);
}

} // namespace Tavno::GPU

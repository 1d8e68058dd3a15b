/*
 * Connects one pyramid with its traced outline in a two-step paint. AddDirtyBackgroundGPU brings
 * the outline up to date, places it on screen and records whether there is anything to draw;
 * CanPaintGPU reads that record, and PaintGPU draws what was prepared. So the dirty pass has to
 * run before painting. The pyramid is referenced, not owned.
 */
#include "view/gpu/SelectionDI.h"

#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"

namespace Tavno::GPU {

using Detail::PointT;
using Detail::RectT;
using ViewMath::RoundHalfAway;

SelectionDI::SelectionDI(FastViewport*, DataStorage::DataPyramid* pyramid, const PointT<double>& offset)
    : m_Pyramid(pyramid), m_Offset(offset)
{
    if (m_Pyramid && m_Pyramid->levelCount() > 0)
        m_Channels = m_Pyramid->level(0).channelSet(DataStorage::CF_Color | DataStorage::CF_AlphaMask);
}

SelectionDI::~SelectionDI() = default;

void SelectionDI::MarkFullDirty(int changeNumber)
{
    m_Outline.MarkFullDirty(changeNumber);
}

void SelectionDI::MarkPartialDirty(int changeNumber)
{
    m_Outline.MarkPartialDirty(changeNumber, m_Pyramid);
}

bool SelectionDI::AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty,
                                        const RectT<int>& viewRect, bool, int& animationRequests)
{
    if (m_Visible && m_Pyramid && m_Pyramid->levelCount() > 0) {
        // Assume nothing is drawn until the outline reports otherwise, so that each failed test
        // below leaves CanPaintGPU false.
        m_NothingToPaint = true;
        const RectT<double> shown = viewport->ImageViewRect(m_Pyramid, true);
        if (!shown.isEmpty() && m_Outline.Init(m_Pyramid)) {
            const Detail::SizeT<int> size = m_Pyramid->size();
            // Rounded to whole pixels, then cut to the image, so that the outline never gets a
            // rectangle reaching outside it.
            const RectT<int> rect =
                ViewMath::Intersect(RectT<int>(RoundHalfAway(shown.left), RoundHalfAway(shown.top),
                                               RoundHalfAway(shown.right), RoundHalfAway(shown.bottom)),
                                    RectT<int>(0, 0, size.width, size.height));
            if (!rect.isEmpty()) {
                const PointT<double> scale = viewport->ImageScale();
                const PointT<double> origin = viewport->Image2Viewport(PointT<double>(0.0, 0.0), m_Pyramid);
                // Scale and shift only: with scale 2 and origin (5, 5), image point (10, 10) lands
                // at (25, 25).
                Tavno::tAffineTransform<double> m;
                m.m[0] = scale.x;
                m.m[4] = scale.y;
                m.m[6] = origin.x;
                m.m[7] = origin.y;
                m_Outline.Transform(rect, viewRect, m);
                if (m_Outline.AddDirtyBackground(dirty, viewRect)) {
                    m_NothingToPaint = false;
                    ++animationRequests;
                }
                return true;
            }
        }
    }
    // The outline that was visible is erased.
    return m_Outline.AddLastDirtyBackground(dirty, viewRect);
}

bool SelectionDI::CanPaintGPU(const Detail::tRegion<int>&) const
{
    // m_NothingToPaint keeps its old value while the item is hidden or the pyramid has no levels,
    // so those conditions are tested again here.
    return m_Visible && !m_NothingToPaint && m_Pyramid && m_Pyramid->levelCount() > 0;
}

void SelectionDI::PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region)
{
    m_Outline.Paint(viewport, region);
}

QObject* SelectionDI::Object() const
{
    return m_Pyramid;
}

} // namespace Tavno::GPU

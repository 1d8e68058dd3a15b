#pragma once

// The outline of a mask (a selection or any one-channel mask) as the fast viewport draws it in
// marching ants: the mask is traced once after each change (elements above 127 are inside),
// the polylines are mapped to viewport pixels whenever the visible rectangle, the scales or
// the rounded translation change, and the screen areas of dropped outlines are remembered so
// that they get repainted. Below a zoom of 0.5 a simplified copy of the polylines is used.
// With 50 or more polylines they are packed into exactly 50 drawables of separate segments;
// a drawable leaves out short segments whose pixels it draws anyway (DropRedrawnSegments).
// GUI thread only; the per-polyline work runs on the task scheduler.

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/outline/Vectorizer.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {
class DataChannel;
class DataPyramid;
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::GPU {

class FastViewport;

class cVectorSelection {
public:
    // Drawables with lines, and drawables drawn since their geometry was made.
    enum eShapeFlags : std::uint32_t {
        kHasLines = 0x1,
        kDrawn = 0x2,
    };
    // The packing limit: this many polylines or more share the same number of drawables.
    static constexpr int kMaxShapes = 50;

    // One polyline of the point list in use.
    struct sGroup {
        int start = 0; // index of its first point
        int count = 0;
        // Image pixels: minimum x and y, maximum x + 1 and y + 1; left > right when it has no
        // points.
        Detail::RectT<int> bounds;
        void Swap(sGroup& other) noexcept;
    };

    // One drawable.
    struct sShape {
        std::uint32_t flags = 0;
        Detail::RectT<int> screen;
        // Taken in pairs.
        std::vector<Detail::PointT<float>> segments;
        // Consecutive points joined.
        std::vector<Detail::PointT<float>> strip;
        void Swap(sShape& other) noexcept;
    };

    // Traces again when needed. True when nothing had to be traced, when the new outline has
    // a polyline, or when there was nothing to trace; false when tracing found no outline.
    bool Init(const DataStorage::DataPyramid* pyramid);
    bool Init(const DataStorage::PixelPlane* plane);
    // A channel that is not 8-bit is traced through its 8-bit conversion.
    bool Init(const DataStorage::DataChannel* channel);
    // Both drop the outline (remembering where it was shown) and ask for a new trace.
    void MarkFullDirty(int changeNumber);
    void MarkPartialDirty(int changeNumber, const DataStorage::DataPyramid* pyramid);

    // Rebuilds the drawables for the visible image rectangle and the image-to-viewport matrix;
    // nothing when the rectangle, the scales (within 1e-6) and the rounded translation are as
    // before. The view rectangle is not used.
    void Transform(const Detail::RectT<int>& imageRect, const Detail::RectT<int>& viewRect,
                   const Tavno::tAffineTransform<double>& matrix);
    // Adds the remembered areas of dropped outlines and the areas of the drawables, clipped to
    // the view rectangle; true when something was added.
    bool AddDirtyBackground(Detail::tRegion<int>& region, const Detail::RectT<int>& viewRect, bool unused = false);
    // Only the remembered areas.
    bool AddLastDirtyBackground(Detail::tRegion<int>& region, const Detail::RectT<int>& viewRect);
    // The union of the bounds of the polylines with at least two points, in image pixels;
    // empty while a trace is pending.
    Detail::RectT<double> GroupsBounds() const;
    // Draws the drawables with lines that meet the region in white ants and marks them drawn.
    void Paint(FastViewport* viewport, const Detail::tRegion<int>& region);

    std::vector<sShape>::const_iterator begin() const { return m_Shapes.begin(); }
    std::vector<sShape>::const_iterator end() const { return m_Shapes.end(); }
    const std::vector<sShape>& Shapes() const { return m_Shapes; }
    const std::vector<sGroup>& Groups() const { return m_Groups; }
    bool NeedsRebuild() const { return m_NeedsRebuild; }
    bool IsSimplified() const { return m_Simplified != 0; }
    int PolylineCount() const { return m_PolylineCount; }
    int SimplifiedCount() const { return m_SimplifiedCount; }
    const std::vector<DataStorage::Vectorizer::sPolyPoint>& Points() const { return m_Points; }
    // The shift toward the last screen pixel of an image pixel at the last rebuild of the
    // drawables: 1 - 1 / scale.
    double LastShift() const { return m_LastShift; }
    const Detail::tRegion<int>& LastRegion() const { return m_LastRegion; }
    // How often the drawables were rebuilt.
    std::uint64_t GeometryBuilds() const { return m_GeometryBuilds; }

private:
    void ClearPolyGroups();
    void FillGroups(const std::vector<DataStorage::Vectorizer::sPolyPoint>& list, int count);
    const std::vector<DataStorage::Vectorizer::sPolyPoint>& ListInUse() const
    {
        return m_Simplified ? m_SimplifiedPoints : m_Points;
    }

    bool m_NeedsRebuild = true;
    Detail::RectT<int> m_KeyRect;
    double m_KeySx = -1.0;
    double m_KeySy = -1.0;
    int m_KeyTx = 0;
    int m_KeyTy = 0;
    std::vector<sGroup> m_Groups;
    std::vector<sShape> m_Shapes;
    int m_Simplified = 0;
    int m_PolylineCount = 0;
    int m_SimplifiedCount = 0;
    std::vector<DataStorage::Vectorizer::sPolyPoint> m_Points;
    std::vector<DataStorage::Vectorizer::sPolyPoint> m_SimplifiedPoints;
    Detail::tRegion<int> m_LastRegion;
    double m_LastShift = 0.0;
    std::uint64_t m_GeometryBuilds = 0;
};

} // namespace Tavno::GPU

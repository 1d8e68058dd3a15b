#pragma once

// The vector shapes of a decoration: dots, one line, a set of separate segments, a polyline, a
// rectangle (area) and a pie. Each keeps its geometry in the decoration's local coordinates and
// its screen points, rounded to whole viewport pixels, recomputed when the decoration asks.
// They draw only with the overlay (2, 7), ants (8) and contrast (9) effects.

#include "view/gpu/DecoShape.h"

#include <vector>

namespace Tavno::GPU {

// The point kinds: a copy of the owner's points and one screen point per point.
class cShapePoints : public cDecoShape {
public:
    cShapePoints(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen,
                 const Detail::PointT<double>* points, unsigned long count);
    // A null pointer or a count of 0 empties both lists.
    void SetPoints(const Detail::PointT<double>* points, unsigned long count);
    Detail::RectT<double> LocalBounds() const override;
    void CalcScreenCoord() override;

    const std::vector<Detail::PointT<double>>& Points() const { return m_Points; }
    const std::vector<Detail::PointT<float>>& ScreenPoints() const { return m_Screen; }

protected:
    // Distance tolerance of the stroke kinds.
    double StrokeTolerance() const;
    // Within the tolerance of the segment from points a to b.
    bool NearSegment(const Detail::PointT<double>& p, std::size_t a, std::size_t b, double tolerance) const;
    void PaintStroke(FastViewport* viewport, bool strip);

    std::vector<Detail::PointT<double>> m_Points;
    std::vector<Detail::PointT<float>> m_Screen;
};

class cShapeDots : public cShapePoints {
public:
    using cShapePoints::cShapePoints;
    int Type() const override { return kDots; }
    void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                 std::vector<int>& hits) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
};

// Points taken in pairs, each pair one segment.
class cShapeLines : public cShapePoints {
public:
    using cShapePoints::cShapePoints;
    int Type() const override { return kLines; }
    void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                 std::vector<int>& hits) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
};

// Consecutive points joined.
class cShapePolyline : public cShapePoints {
public:
    using cShapePoints::cShapePoints;
    int Type() const override { return kPolyline; }
    void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                 std::vector<int>& hits) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
};

class cShapeLine : public cDecoShape {
public:
    cShapeLine(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen, double x0, double y0,
               double x1, double y1);
    void Set(double x0, double y0, double x1, double y1);
    int Type() const override { return kLine; }
    Detail::RectT<double> LocalBounds() const override;
    void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                 std::vector<int>& hits) const override;
    // Coincident ends (within 1e-6) keep the previous screen points.
    void CalcScreenCoord() override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;

    const Detail::PointT<float>* ScreenPoints() const { return m_Screen; }
    // The ends in local coordinates, as set.
    Detail::PointT<double> Start() const { return {m_X0, m_Y0}; }
    Detail::PointT<double> End() const { return {m_X1, m_Y1}; }

private:
    bool Degenerate() const { return m_X0 == m_X1 && m_Y0 == m_Y1; }

    double m_X0, m_Y0, m_X1, m_Y1;
    Detail::PointT<float> m_Screen[2];
};

class cShapeArea : public cDecoShape {
public:
    // Right and bottom exclusive.
    cShapeArea(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen, bool filled, double left,
               double top, double right, double bottom);
    void Set(bool filled, double left, double top, double right, double bottom);
    int Type() const override { return kArea; }
    Detail::RectT<double> LocalBounds() const override;
    void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                 std::vector<int>& hits) const override;
    // An unfilled outline is pulled one pixel inside on two sides, chosen by the direction of
    // its first edge, so it runs through the last pixels inside the rectangle.
    void CalcScreenCoord() override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;

    const Detail::PointT<float>* ScreenPoints() const { return m_Screen; }
    bool Filled() const { return m_Filled; }

private:
    bool m_Filled;
    Detail::RectT<double> m_Rect;
    Detail::PointT<float> m_Screen[5];
};

class cShapePie : public cDecoShape {
public:
    static constexpr int kMaxPoints = 252;

    // Angles in radians, growing counter-clockwise on the screen; the vertical radius is
    // radius x aspect.
    cShapePie(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen, bool filled,
              const Detail::PointT<double>& centre, double radius, double aspect, double startAngle, double endAngle);
    // Drops the outline points until they are recomputed.
    void Set(bool filled, const Detail::PointT<double>& centre, double radius, double aspect, double startAngle,
             double endAngle);
    int Type() const override { return kPie; }
    Detail::RectT<double> LocalBounds() const override;
    void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                 std::vector<int>& hits) const override;
    void CalcScreenCoord() override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;

    const Detail::PointT<float>* ScreenPoints() const { return m_Screen; }
    int PointCount() const { return m_Count; }
    const Detail::PointT<float>& ScreenCentre() const { return m_ScreenCentre; }

private:
    bool Paintable() const { return m_Radius > 0.0 && m_Start < m_End && m_Count > 0; }

    bool m_Filled;
    Detail::PointT<double> m_Centre;
    double m_Radius;
    double m_Aspect;
    double m_Start;
    double m_End;
    Detail::PointT<float> m_ScreenCentre;
    Detail::PointT<float> m_Screen[kMaxPoints];
    int m_Count = 0;
};

} // namespace Tavno::GPU

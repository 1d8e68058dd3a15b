/*
 * Maps decoration geometry to viewport pixels, tests it against a point and hands it to the
 * viewport's draw calls. Geometry, hit points and tolerances are in local coordinates; only
 * CalcScreenCoord applies the owner's matrix, and it fills the screen points that PaintGPU passes
 * on. CalcScreenCoord therefore has to run after a change of geometry or matrix and before
 * painting. A hit adds the shape's id to the caller's list at most once per call. The pen's effect
 * picks the draw call, and an effect without a branch draws nothing.
 */
#include "view/gpu/VectorShapes.h"

#include "view/gpu/ClipperItem.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"

#include <algorithm>
#include <cmath>

namespace Tavno::GPU {

using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;
using namespace Tavno::DataView;

namespace {

// Rounded half away from zero; coordinates far outside any screen are held at a distance the
// integer conversion can take, and a non-finite one lands on 0.
float ScreenRound(double v)
{
    if (!std::isfinite(v))
        return 0.0f;
    return float(ViewMath::RoundHalfAway(std::clamp(v, -1e9, 1e9)));
}

// Rounds after mapping, so points that land on the same pixel get identical floats and can be
// compared exactly.
PointT<float> MapRounded(const Tavno::tAffineTransform<double>& t, double x, double y)
{
    const PointT<double> p = ViewMath::MapPoint(t, x, y);
    return {ScreenRound(p.x), ScreenRound(p.y)};
}

// The line colour with its alpha fraction multiplied by the opacity.
QColor Faded(const Decoration::sPen& pen)
{
    // Works on a copy, so the pen keeps its own alpha and repeated painting does not fade it
    // further. An alpha of 0.5 with an opacity of 0.5 gives 0.25; the clamp keeps the product in
    // the range setAlphaF accepts.
    QColor c = pen.colour;
    c.setAlphaF(std::clamp(c.alphaF() * double(pen.opacity), 0.0, 1.0));
    return c;
}

bool IsOverlay(int effect)
{
    return effect == deOverlay || effect == deOverlayTop;
}

// Projects p onto the line through a and b and clamps the position to the segment, so beyond an
// end the distance is that to the end point. For a = (0, 0), b = (10, 0) and p = (13, 4), t is
// 1.3, clamped to 1, and the result is 5.
double DistanceToSegment(const PointT<double>& p, const PointT<double>& a, const PointT<double>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    // Coincident ends would divide by zero; t then stays 0 and the distance is that to a.
    if (length2 > 0.0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Only visible shapes with a negative id can be hit; an id of 0 or more is passed over by every
// HitTest here.
bool Hittable(const cDecoShape& s)
{
    return s.Visible() && s.Id() < 0;
}

} // namespace

// ---- point kinds ----------------------------------------------------------------------------

cShapePoints::cShapePoints(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen,
                           const PointT<double>* points, unsigned long count)
    : cDecoShape(owner, id, visible, pen)
{
    SetPoints(points, count);
}

// Keeps m_Screen as long as m_Points, which CalcScreenCoord relies on when it writes by index. The
// new screen points are all (0, 0) until that method runs. The source must not lie inside
// m_Points, since assign may not read from its own vector.
void cShapePoints::SetPoints(const PointT<double>* points, unsigned long count)
{
    if (!points || count == 0) {
        m_Points.clear();
        m_Screen.clear();
        return;
    }
    m_Points.assign(points, points + count);
    m_Screen.assign(count, PointT<float>(0.0f, 0.0f));
}

RectT<double> cShapePoints::LocalBounds() const
{
    if (!m_Visible || m_Points.empty())
        return {};
    double minX = m_Points[0].x, maxX = minX, minY = m_Points[0].y, maxY = minY;
    for (const PointT<double>& p : m_Points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Half the pen width is added on each side, and right and bottom get one more because a point
    // stands for a whole pixel and those edges are exclusive. A single point (10, 20) with width 2
    // gives 9, 19, 12, 22.
    const double h = m_Pen.width / 2.0;
    return {minX - h, minY - h, maxX + 1.0 + h, maxY + 1.0 + h};
}

// Runs for hidden shapes too, so the screen points are current when the shape is shown again under
// the same matrix.
void cShapePoints::CalcScreenCoord()
{
    const Tavno::tAffineTransform<double>& t = m_Owner->Transform();
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        m_Screen[i] = MapRounded(t, m_Points[i].x, m_Points[i].y);
}

// The floor of 2.5 keeps thin strokes easy to hit and applies up to a width of 2.5; a width of 4
// gives 3.25.
double cShapePoints::StrokeTolerance() const
{
    return std::max(m_Pen.width / 2.0 + 1.25, 2.5);
}

// The indices are not checked here; callers keep both below the point count.
bool cShapePoints::NearSegment(const PointT<double>& p, std::size_t a, std::size_t b, double tolerance) const
{
    return DistanceToSegment(p, m_Points[a], m_Points[b]) <= tolerance;
}

// With strip the points are joined in sequence, without it they are taken in pairs. Opacity counts
// only for the overlay effects; ants take just the colour, and contrast takes style and width but
// no colour.
void cShapePoints::PaintStroke(FastViewport* viewport, bool strip)
{
    if (!m_Visible || m_Screen.empty())
        return;
    const int effect = m_Pen.effect;
    const unsigned long n = m_Screen.size();
    if (IsOverlay(effect))
        viewport->Draw_LineOverlay(m_Screen.data(), n, strip, Faded(m_Pen), m_Pen.style, float(m_Pen.width));
    else if (effect == deSelection)
        viewport->Draw_LineAnts(m_Screen.data(), n, strip, m_Pen.colour);
    else if (effect == deContrast)
        viewport->Draw_LineContrast(m_Screen.data(), n, strip, m_Pen.style, float(m_Pen.width));
}

void cShapeDots::HitTest(const PointT<double>& p, Decoration::eHitTestType, std::vector<int>& hits) const
{
    if (!Hittable(*this))
        return;
    const double tolerance = m_Pen.width / 2.0 + 2.5;
    for (const PointT<double>& d : m_Points)
        if (std::hypot(p.x - d.x, p.y - d.y) <= tolerance) {
            // Returning at the first match keeps the id from being added again for overlapping
            // dots.
            hits.push_back(m_Id);
            return;
        }
}

// Dots have no branch for the ants effect, so with deSelection they draw nothing.
void cShapeDots::PaintGPU(FastViewport* viewport, const tRegion<int>&)
{
    if (!m_Visible || m_Screen.empty())
        return;
    const unsigned long n = m_Screen.size();
    if (IsOverlay(m_Pen.effect))
        viewport->Draw_DotsOverlay(m_Screen.data(), n, Faded(m_Pen), float(m_Pen.width));
    else if (m_Pen.effect == deContrast)
        viewport->Draw_DotsContrast(m_Screen.data(), n, float(m_Pen.width));
}

void cShapeLines::HitTest(const PointT<double>& p, Decoration::eHitTestType, std::vector<int>& hits) const
{
    if (!Hittable(*this))
        return;
    const double tolerance = StrokeTolerance();
    // Steps pair by pair, so an odd last point is ignored: with three points only segment 0-1 is
    // tested. Writing i + 1 < size() instead of i < size() - 1 avoids the unsigned wrap on an
    // empty list.
    for (std::size_t i = 0; i + 1 < m_Points.size(); i += 2)
        if (NearSegment(p, i, i + 1, tolerance)) {
            hits.push_back(m_Id);
            return;
        }
}

void cShapeLines::PaintGPU(FastViewport* viewport, const tRegion<int>&)
{
    PaintStroke(viewport, false);
}

void cShapePolyline::HitTest(const PointT<double>& p, Decoration::eHitTestType, std::vector<int>& hits) const
{
    if (!Hittable(*this))
        return;
    const double tolerance = StrokeTolerance();
    // Each point but the last starts a segment, so four points give three tests and a single point
    // can never be hit.
    for (std::size_t i = 0; i + 1 < m_Points.size(); ++i)
        if (NearSegment(p, i, i + 1, tolerance)) {
            hits.push_back(m_Id);
            return;
        }
}

void cShapePolyline::PaintGPU(FastViewport* viewport, const tRegion<int>&)
{
    PaintStroke(viewport, true);
}

// ---- line -----------------------------------------------------------------------------------

cShapeLine::cShapeLine(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen, double x0,
                       double y0, double x1, double y1)
    : cDecoShape(owner, id, visible, pen), m_X0(x0), m_Y0(y0), m_X1(x1), m_Y1(y1)
{
    m_Screen[0] = m_Screen[1] = PointT<float>(0.0f, 0.0f);
}

// Leaves the screen points as they were; they follow at the next CalcScreenCoord.
void cShapeLine::Set(double x0, double y0, double x1, double y1)
{
    m_X0 = x0;
    m_Y0 = y0;
    m_X1 = x1;
    m_Y1 = y1;
}

RectT<double> cShapeLine::LocalBounds() const
{
    if (!m_Visible)
        return {};
    const double h = m_Pen.width / 2.0;
    // The ends may come in any order, so the smaller and larger coordinate are picked per axis.
    // The extra 1.0 covers the pixel of the far end.
    return {std::min(m_X0, m_X1) - h, std::min(m_Y0, m_Y1) - h, std::max(m_X0, m_X1) + 1.0 + h,
            std::max(m_Y0, m_Y1) + 1.0 + h};
}

void cShapeLine::HitTest(const PointT<double>& p, Decoration::eHitTestType, std::vector<int>& hits) const
{
    if (!Hittable(*this) || Degenerate())
        return;
    // The same formula as cShapePoints::StrokeTolerance, repeated because this class does not
    // derive from cShapePoints.
    const double tolerance = std::max(m_Pen.width / 2.0 + 1.25, 2.5);
    if (DistanceToSegment(p, {m_X0, m_Y0}, {m_X1, m_Y1}) <= tolerance)
        hits.push_back(m_Id);
}

void cShapeLine::CalcScreenCoord()
{
    if (!m_Visible)
        return;
    // Written as a negated "greater than", so NaN differences on both axes also return here.
    if (!(std::fabs(m_X0 - m_X1) > ViewMath::kEpsilon || std::fabs(m_Y0 - m_Y1) > ViewMath::kEpsilon))
        return;
    const Tavno::tAffineTransform<double>& t = m_Owner->Transform();
    m_Screen[0] = MapRounded(t, m_X0, m_Y0);
    m_Screen[1] = MapRounded(t, m_X1, m_Y1);
}

void cShapeLine::PaintGPU(FastViewport* viewport, const tRegion<int>&)
{
    if (!m_Visible || Degenerate())
        return;
    const int effect = m_Pen.effect;
    if (IsOverlay(effect))
        viewport->Draw_LineOverlay(m_Screen, 2, true, Faded(m_Pen), m_Pen.style, float(m_Pen.width));
    else if (effect == deSelection)
        viewport->Draw_LineAnts(m_Screen, 2, true, m_Pen.colour);
    else if (effect == deContrast)
        viewport->Draw_LineContrast(m_Screen, 2, true, m_Pen.style, float(m_Pen.width));
}

// ---- area -----------------------------------------------------------------------------------

cShapeArea::cShapeArea(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen, bool filled,
                       double left, double top, double right, double bottom)
    : cDecoShape(owner, id, visible, pen), m_Filled(filled), m_Rect(left, top, right, bottom)
{
    std::fill(m_Screen, m_Screen + 5, PointT<float>(0.0f, 0.0f));
}

void cShapeArea::Set(bool filled, double left, double top, double right, double bottom)
{
    m_Filled = filled;
    m_Rect = {left, top, right, bottom};
}

RectT<double> cShapeArea::LocalBounds() const
{
    // The pen width is not added, in keeping with PaintGPU, which draws the outline with a width
    // of 1 whatever the pen says.
    return m_Visible ? m_Rect : RectT<double>();
}

void cShapeArea::HitTest(const PointT<double>& p, Decoration::eHitTestType type, std::vector<int>& hits) const
{
    if (!Hittable(*this) || m_Rect.isEmpty())
        return;
    const RectT<double>& r = m_Rect;
    bool hit;
    if (type == Decoration::eHitInside) {
        // Half-open like the rectangle itself: for 0 to 10 a coordinate of 0 is inside and 10 is
        // not.
        hit = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    } else {
        // The outline runs through the last pixels inside, hence the - 1.0, and the first corner
        // is repeated to close the loop. For a rectangle from 0 to 10 the right edge is tested at
        // x = 9, so (11, 5) is a hit at distance 2 and (12, 5) is not.
        const PointT<double> c[5] = {
            {r.left, r.top}, {r.right - 1.0, r.top}, {r.right - 1.0, r.bottom - 1.0}, {r.left, r.bottom - 1.0},
            {r.left, r.top}};
        hit = false;
        for (int k = 0; k < 4 && !hit; ++k)
            hit = DistanceToSegment(p, c[k], c[k + 1]) <= 2.5;
    }
    if (hit)
        hits.push_back(m_Id);
}

void cShapeArea::CalcScreenCoord()
{
    // Returning here leaves old screen points in place; PaintGPU makes the same two tests, so they
    // are not drawn.
    if (!m_Visible || m_Rect.isEmpty())
        return;
    const Tavno::tAffineTransform<double>& t = m_Owner->Transform();
    const RectT<double>& r = m_Rect;
    // Corner order is left-top, right-top, right-bottom, left-bottom. The exclusive edges are
    // mapped as they are, so a filled area covers its last image pixel at any zoom.
    m_Screen[0] = MapRounded(t, r.left, r.top);
    m_Screen[1] = MapRounded(t, r.right, r.top);
    m_Screen[2] = MapRounded(t, r.right, r.bottom);
    m_Screen[3] = MapRounded(t, r.left, r.bottom);
    if (!m_Filled) {
        double dx = double(m_Screen[1].x) - m_Screen[0].x;
        double dy = double(m_Screen[1].y) - m_Screen[0].y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Stays 0 when the first edge has collapsed to one pixel and has no direction.
        int angle = 0;
        if (length > 0.0) {
            dx /= length;
            dy /= length;
            angle = ViewMath::RoundHalfAway(std::atan2(dy, dx) * 57.29578);
        }
        PointT<float>* s = m_Screen;
        // Unrotated case: a rectangle from 10 to 20 on both axes at scale 1 becomes (10, 10), (19,
        // 10), (19, 19), (10, 19). The shift is made in screen pixels after mapping, so it is one
        // pixel at every zoom.
        if (angle >= 0 && angle <= 89) {
            s[1].x -= 1;
            s[2].x -= 1;
            s[2].y -= 1;
            s[3].y -= 1;
        } else if (angle >= 90 && angle <= 179) {
            s[2].x -= 1;
            s[3].x -= 1;
            s[3].y -= 1;
            s[0].y -= 1;
        } else if (angle >= -90 && angle <= -1) {
            s[0].x -= 1;
            s[1].x -= 1;
            s[1].y -= 1;
            s[2].y -= 1;
        } else {
            s[3].x -= 1;
            s[0].x -= 1;
            s[0].y -= 1;
            s[1].y -= 1;
        }
    }
    // Copied after the shifts, otherwise the closing point would miss the shift of the first
    // corner and leave the outline open.
    m_Screen[4] = m_Screen[0];
}

void cShapeArea::PaintGPU(FastViewport* viewport, const tRegion<int>&)
{
    if (!m_Visible || m_Rect.isEmpty())
        return;
    const int effect = m_Pen.effect;
    // Only the overlay effects look at m_Filled; ants and contrast draw the closed outline of five
    // points either way.
    if (IsOverlay(effect)) {
        if (m_Filled)
            viewport->Draw_RectOverlay(m_Screen, Faded(m_Pen));
        else
            viewport->Draw_LineOverlay(m_Screen, 5, true, Faded(m_Pen), m_Pen.style, 1.0f);
    } else if (effect == deSelection) {
        viewport->Draw_LineAnts(m_Screen, 5, true, m_Pen.colour);
    } else if (effect == deContrast) {
        viewport->Draw_LineContrast(m_Screen, 5, true, m_Pen.style, 1.0f);
    }
}

// ---- pie ------------------------------------------------------------------------------------

cShapePie::cShapePie(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen, bool filled,
                     const PointT<double>& centre, double radius, double aspect, double startAngle, double endAngle)
    : cDecoShape(owner, id, visible, pen), m_Filled(filled), m_Centre(centre), m_Radius(radius), m_Aspect(aspect),
      m_Start(startAngle), m_End(endAngle), m_ScreenCentre(0.0f, 0.0f)
{
}

void cShapePie::Set(bool filled, const PointT<double>& centre, double radius, double aspect, double startAngle,
                    double endAngle)
{
    m_Filled = filled;
    m_Centre = centre;
    m_Radius = radius;
    m_Aspect = aspect;
    m_Start = startAngle;
    m_End = endAngle;
    // A count of 0 makes Paintable() false, so the old outline is not drawn with the new values.
    m_Count = 0;
}

RectT<double> cShapePie::LocalBounds() const
{
    if (!m_Visible || !(m_Radius > 0.0))
        return {};
    // Bounds of the whole ellipse, whatever the angles, so a narrow arc reports more than it
    // covers. Centre (50, 50), radius 20 and aspect 0.5 give 30, 40, 70, 60.
    return {m_Centre.x - m_Radius, m_Centre.y - m_Radius * m_Aspect, m_Centre.x + m_Radius,
            m_Centre.y + m_Radius * m_Aspect};
}

void cShapePie::HitTest(const PointT<double>& p, Decoration::eHitTestType type, std::vector<int>& hits) const
{
    if (!Hittable(*this) || !(m_Radius > 0.0) || !(m_Start < m_End))
        return;
    // Dividing by the aspect turns the ellipse into a circle, so one distance can be compared with
    // m_Radius; the aspect must not be 0. With the centre at (0, 0), radius 10 and aspect 0.5, the
    // point (0, 4) gets ey = 8 and is inside.
    const double ex = p.x - m_Centre.x, ey = (p.y - m_Centre.y) / m_Aspect;
    const double d = std::sqrt(ex * ex + ey * ey);
    bool hit;
    if (type != Decoration::eHitInside) {
        hit = d >= m_Radius - 2.5 && d <= m_Radius + 2.5;
    } else {
        hit = d <= m_Radius;
        // The inside is the part of the ellipse cut off by the chord between the arc's ends,
        // matching the outline, which is closed by that chord. When the span comes within 0.05 of
        // a full turn the ends nearly meet and the chord test is skipped.
        if (hit && m_End - m_Start < 6.233185307179586) {
            auto arc = [&](double a) {
                return PointT<double>(m_Centre.x + m_Radius * std::cos(a),
                                      m_Centre.y - m_Radius * m_Aspect * std::sin(a));
            };
            const PointT<double> A = arc(m_Start), B = arc(m_End), M = arc((m_Start + m_End) / 2.0);
            // Twice the signed area of the triangle Q, A, B; only its sign matters, telling on
            // which side of the chord Q lies.
            auto side = [&](const PointT<double>& Q) {
                return Q.x * (A.y - B.y) + A.x * (B.y - Q.y) + B.x * (Q.y - A.y);
            };
            // M, halfway along the arc, marks the wanted side. For angles 0 to pi, radius 10 and
            // aspect 1 around (0, 0), M is (0, -10) with side 200; (0, -5) gives 100 and is a hit,
            // (0, 5) gives -100 and is not.
            hit = (side(p) >= 0.0) == (side(M) >= 0.0);
        }
    }
    if (hit)
        hits.push_back(m_Id);
}

void cShapePie::CalcScreenCoord()
{
    m_Count = 0;
    if (!m_Visible || (!(m_Radius > 0.0) && !(m_Start < m_End)))
        return;
    const Tavno::tAffineTransform<double>& t = m_Owner->Transform();
    // Length of the matrix's first two entries, used only to choose the number of segments from
    // the radius on screen.
    const float s = float(std::sqrt(t.m[0] * t.m[0] + t.m[1] * t.m[1]));
    const int n = cClipShapePie::SegmentCount(std::fabs(s * float(m_Radius)));
    // Both ends are included, so n segments give n + 1 points. With a possible closing point that
    // makes n + 2, which must fit in kMaxPoints, so n may be at most 250. It must also not be 0,
    // as it divides the angle.
    for (int i = 0; i <= n; ++i) {
        const double a = m_Start + double(i) * (m_End - m_Start) / double(n);
        const PointT<double> q =
            ViewMath::MapPoint(t, m_Centre.x + m_Radius * std::cos(a), m_Centre.y - m_Radius * m_Aspect * std::sin(a));
        // The outline keeps fractions of a pixel, unlike the centre, which is rounded below.
        m_Screen[m_Count++] = {float(q.x), float(q.y)};
    }
    const PointT<float> first = m_Screen[0], last = m_Screen[m_Count - 1];
    // Compared after rounding, because sine and cosine of a full turn do not return exactly to the
    // start. A full ellipse thus normally gets no second closing point, while a quarter arc with n
    // = 4 has its 5 points closed by a sixth.
    if (ScreenRound(first.x) != ScreenRound(last.x) || ScreenRound(first.y) != ScreenRound(last.y))
        m_Screen[m_Count++] = first;
    m_ScreenCentre = MapRounded(t, m_Centre.x, m_Centre.y);
}

void cShapePie::PaintGPU(FastViewport* viewport, const tRegion<int>&)
{
    if (!m_Visible || !Paintable())
        return;
    const int effect = m_Pen.effect;
    const unsigned long n = unsigned(m_Count);
    // As with the area, filling exists only for the overlay effects, and outlines are drawn with a
    // width of 1 whatever the pen says.
    if (IsOverlay(effect)) {
        if (m_Filled)
            viewport->Draw_PieOverlay(m_ScreenCentre, m_Screen, m_Count, Faded(m_Pen));
        else
            viewport->Draw_LineOverlay(m_Screen, n, true, Faded(m_Pen), m_Pen.style, 1.0f);
    } else if (effect == deSelection) {
        viewport->Draw_LineAnts(m_Screen, n, true, m_Pen.colour);
    } else if (effect == deContrast) {
        viewport->Draw_LineContrast(m_Screen, n, true, m_Pen.style, 1.0f);
    }
}

} // namespace Tavno::GPU

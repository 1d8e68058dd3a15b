/*
 * Builds the shapes of a clipper, keeps their bounds and viewport points in step with its
 * transform, and paints them. Shapes are added between BeginConstruct and EndConstruct, which
 * gathers their local bounds and asks for a redraw. SetTransform only marks the derived values
 * stale; ScreenBounds and GetDirtyBackground recompute them when asked. PaintGPU draws the points
 * last calculated, so GetDirtyBackground has to run between a change and the next paint. The
 * shapes read the transform through a pointer to the clipper that owns them.
 */
#include "view/gpu/ClipperItem.h"

#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"

#include <algorithm>
#include <cmath>

namespace Tavno::GPU {

using Detail::PointT;
using Detail::RectT;
using ViewMath::MapPoint;
using ViewMath::RoundHalfAway;

namespace {

// The union of non-empty bounds, starting from the empty rectangle.
void Unite(RectT<double>& into, const RectT<double>& r)
{
    if (r.isEmpty())
        return;
    if (into.isEmpty())
        into = r;
    else
        into = {std::min(into.left, r.left), std::min(into.top, r.top), std::max(into.right, r.right),
                std::max(into.bottom, r.bottom)};
}

} // namespace

cClipShape::~cClipShape() = default;

// ---- area -----------------------------------------------------------------------------------

cClipShapeArea::cClipShapeArea(const ClipperItem* owner, double left, double top, double right, double bottom)
    : cClipShape(owner), m_Rect(left, top, right, bottom)
{
}

// Each corner is mapped on its own, so a rotated rectangle keeps its shape. The fifth point
// repeats the first to close the outline.
void cClipShapeArea::CalcScreenCoord()
{
    if (m_Rect.isEmpty())
        return;
    const Tavno::tAffineTransform<double>& t = m_Owner->Transform();
    const double xs[4] = {m_Rect.left, m_Rect.right, m_Rect.right, m_Rect.left};
    const double ys[4] = {m_Rect.top, m_Rect.top, m_Rect.bottom, m_Rect.bottom};
    for (int k = 0; k < 4; ++k) {
        const PointT<double> p = MapPoint(t, xs[k], ys[k]);
        m_Screen[k] = {float(RoundHalfAway(p.x)), float(RoundHalfAway(p.y))};
    }
    m_Screen[4] = m_Screen[0];
}

void cClipShapeArea::PaintGPU(FastViewport* viewport)
{
    if (!m_Rect.isEmpty())
        viewport->Draw_RectOverlay(m_Screen, QColor(Qt::black));
}

// ---- pie ------------------------------------------------------------------------------------

cClipShapePie::cClipShapePie(const ClipperItem* owner, const PointT<double>& centre, double radius, double aspect,
                             double startAngle, double endAngle)
    : cClipShape(owner), m_Centre(centre), m_Radius(radius), m_Aspect(aspect), m_Start(startAngle), m_End(endAngle)
{
}

// The box of the whole ellipse, whatever the angles, so a quarter pie reports more than it covers.
// The negated test also turns away a NaN radius.
RectT<double> cClipShapePie::LocalBounds() const
{
    if (!(m_Radius > 0.0))
        return {};
    return {m_Centre.x - m_Radius, m_Centre.y - m_Radius * m_Aspect, m_Centre.x + m_Radius,
            m_Centre.y + m_Radius * m_Aspect};
}

// The count grows with the square root of the radius: 600 pixels give 250 segments, 150 pixels
// give sqrt(0.25) x 250 = 125, and 0.1 pixel gives 3, raised to 6. The upper limit keeps the
// points of CalcScreenCoord within kMaxPoints.
int cClipShapePie::SegmentCount(float screenRadius)
{
    const float n = std::sqrt(screenRadius / 600.0f) * 250.0f;
    int segments = RoundHalfAway(double(n));
    if (segments <= 5)
        segments = 6;
    return std::min(segments, 250);
}

void cClipShapePie::CalcScreenCoord()
{
    // Reset first, so a pie with no radius or no sweep is left without points and PaintGPU skips
    // it.
    m_Count = 0;
    if (!(m_Radius > 0.0) || !(m_Start < m_End))
        return;
    const Tavno::tAffineTransform<double>& t = m_Owner->Transform();
    const float s = float(std::sqrt(t.m[0] * t.m[0] + t.m[1] * t.m[1]));
    const float r = std::fabs(s * float(m_Radius));
    const int n = SegmentCount(r);
    // n segments need n + 1 points, both ends included. Subtracting the sine makes growing angles
    // run counter-clockwise, as y grows downwards.
    for (int i = 0; i <= n; ++i) {
        const double a = m_Start + double(i) * (m_End - m_Start) / double(n);
        const PointT<double> p =
            MapPoint(t, m_Centre.x + m_Radius * std::cos(a), m_Centre.y - m_Radius * m_Aspect * std::sin(a));
        m_Screen[m_Count++] = {float(p.x), float(p.y)};
    }
    // An open arc gets its first point again at the end; a full turn already ends on the same
    // pixel and does not. At most 251 arc points plus this one fill the 252 of kMaxPoints.
    const PointT<float>& first = m_Screen[0];
    const PointT<float>& last = m_Screen[m_Count - 1];
    if (RoundHalfAway(first.x) != RoundHalfAway(last.x) || RoundHalfAway(first.y) != RoundHalfAway(last.y))
        m_Screen[m_Count++] = first;
    const PointT<double> c = MapPoint(t, m_Centre.x, m_Centre.y);
    m_ScreenCentre = {float(RoundHalfAway(c.x)), float(RoundHalfAway(c.y))};
}

void cClipShapePie::PaintGPU(FastViewport* viewport)
{
    if (m_Radius > 0.0 && m_Start < m_End && m_Count > 0)
        viewport->Draw_PieOverlay(m_ScreenCentre, m_Screen, m_Count, QColor(Qt::black));
}

// ---- clipper --------------------------------------------------------------------------------

ClipperItem::ClipperItem() : m_State(kScreenBoundsStale | kScreenCoordStale) {}

ClipperItem::~ClipperItem() = default;

// Starts over: old shapes, bounds and transform go, and flags not set here are dropped, kKeepMask
// included. The construction flag keeps SetTransform silent until EndConstruct.
void ClipperItem::BeginConstruct(bool inclusive)
{
    m_State = kUnderConstruction | kScreenBoundsStale | kScreenCoordStale | (inclusive ? kInclusive : 0u);
    m_LocalBounds = RectT<double>();
    m_Shapes.clear();
    const Tavno::tAffineTransform<double> identity;
    std::copy(identity.m, identity.m + 9, m_Transform.m);
}

void ClipperItem::SetArea(double left, double top, double right, double bottom)
{
    // With left 10 and right 19 the area runs from 10 to 20, ten units wide.
    m_Shapes.emplace_back(new cClipShapeArea(this, left, top, right + 1.0, bottom + 1.0));
}

void ClipperItem::SetPie(const PointT<double>& centre, double radius, double aspect, double startAngle, double endAngle)
{
    m_Shapes.emplace_back(new cClipShapePie(this, centre, radius, aspect, startAngle, endAngle));
}

void ClipperItem::EndConstruct()
{
    RectT<double> bounds;
    for (const auto& shape : m_Shapes)
        Unite(bounds, shape->LocalBounds());
    m_LocalBounds = bounds;
    m_State &= ~unsigned(kUnderConstruction);
    emit Invalidate();
}

void ClipperItem::SetTransform(const Tavno::tAffineTransform<double>& transform)
{
    m_Transform = transform;
    m_State |= kScreenBoundsStale | kScreenCoordStale;
    if (!(m_State & kUnderConstruction))
        emit Invalidate();
}

// Takes both bounds ready-made, so ScreenBounds returns the given rectangle until it is marked
// stale again. The shape points keep their own flag.
void ClipperItem::SetBounds(const RectT<double>& local, const RectT<double>& screen)
{
    m_LocalBounds = local;
    m_ScreenBounds = screen;
    m_State &= ~unsigned(kScreenBoundsStale);
}

RectT<double> ClipperItem::ScreenBounds() const
{
    if (m_State & kScreenBoundsStale) {
        m_State &= ~unsigned(kScreenBoundsStale);
        if (!m_LocalBounds.isEmpty())
            m_ScreenBounds = ViewMath::MapBounds(m_Transform, m_LocalBounds);
    }
    return m_ScreenBounds;
}

void ClipperItem::GetDirtyBackground(RectT<int>& rect, const RectT<int>& viewRect)
{
    if (m_LocalBounds.isEmpty())
        return;
    const RectT<double> screen = ScreenBounds();
    if (screen.isEmpty())
        return;
    // Bounds and points have separate flags, because ScreenBounds may have been called alone and
    // clears only its own.
    if (m_State & kScreenCoordStale) {
        m_State &= ~unsigned(kScreenCoordStale);
        for (const auto& shape : m_Shapes)
            shape->CalcScreenCoord();
    }
    // One pixel is added on each side before snapping: left 13.4 becomes 12 and right 20.2 becomes
    // 22. An exclusive clipper affects what lies outside its shapes, hence the whole view.
    RectT<int> affected;
    if (m_State & kInclusive)
        affected = {ViewMath::FloorTo8(int(std::floor(screen.left)) - 1), ViewMath::FloorTo8(int(std::floor(screen.top)) - 1),
                    ViewMath::CeilTo8(int(std::ceil(screen.right)) + 1), ViewMath::CeilTo8(int(std::ceil(screen.bottom)) + 1)};
    else
        affected = viewRect;
    if (!rect.isEmpty()) {
        if (!affected.isEmpty())
            rect = {std::min(rect.left, affected.left), std::min(rect.top, affected.top),
                    std::max(rect.right, affected.right), std::max(rect.bottom, affected.bottom)};
    } else {
        rect = affected;
    }
}

void ClipperItem::PaintGPU(FastViewport* viewport, const Detail::tRegion<int>&)
{
    for (const auto& shape : m_Shapes)
        shape->PaintGPU(viewport);
}

} // namespace Tavno::GPU

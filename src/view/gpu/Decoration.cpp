/*
 * Keeps a list of shapes and turns it into screen areas to repaint, hits and drawing. Construction
 * and updates change local geometry and raise stale flags; the screen bounds are mapped again at
 * the next read, the shapes' screen coordinates at the next AddDirtyBackgroundGPU. That call also
 * compares the present area with the last painted one, so it has to run before CanPaintGPU and
 * PaintGPU in a frame. Setters that emit Repaint do so only while connected and outside an update
 * batch, and EndUpdate then emits once for the batch.
 */
#include "view/gpu/Decoration.h"

#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "view/gpu/ClipperItem.h"
#include "view/gpu/DecoShape.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ShapeImage.h"
#include "view/gpu/VectorShapes.h"
#include "view/gpu/ViewMath.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Tavno::GPU {

using Detail::PointT;
using Detail::RectT;
using ViewMath::CeilTo8;
using ViewMath::FloorTo8;

Decoration::Decoration() = default;

Decoration::~Decoration()
{
    // The shapes' resources can be released only with the viewport's context current. m_Viewport
    // is a QPointer, so it reads null once the viewport is gone, and the cleanup is then skipped.
    if (IsResourcesGPU() && m_Viewport && m_Viewport->MakeCurrentGPU()) {
        CleanupGPU(m_Viewport);
        m_Viewport->DoneCurrentGPU();
    }
}

// ---- building -------------------------------------------------------------------------------

void Decoration::BeginConstruct(DataView::DrawEffect effect, float opacity, bool visible, ePriority priority)
{
    // The whole state word is replaced: the connected bit goes too.
    m_State = kUnderConstruction | kScreenBoundsStale | kScreenCoordStale | (visible ? unsigned(kVisible) : 0u);
    m_Priority = priority;
    // m_LastPainted is deliberately not among the members reset here: the next paint still needs
    // it to repaint the place where the former shapes stood.
    m_LocalBounds = RectT<double>();
    m_Pen = sPen();
    m_Pen.effect = effect;
    m_Pen.opacity = opacity;
    m_Shapes.clear();
    const Tavno::tAffineTransform<double> identity;
    std::copy(identity.m, identity.m + 9, m_Transform.m);
}

void Decoration::AppendShape(cDecoShape* shape)
{
    // The list takes ownership. Its order matters twice: shapes are painted in it, and FindShape
    // returns the first match in it.
    m_Shapes.emplace_back(shape);
}

void Decoration::DrawDots(const PointT<double>* points, unsigned long count, bool visible, int id)
{
    AppendShape(new cShapeDots(this, id, visible, m_Pen, points, count));
}

void Decoration::DrawLines(const PointT<double>* points, unsigned long count, bool visible, int id)
{
    AppendShape(new cShapeLines(this, id, visible, m_Pen, points, count));
}

void Decoration::DrawPolyline(const PointT<double>* points, unsigned long count, bool visible, int id)
{
    AppendShape(new cShapePolyline(this, id, visible, m_Pen, points, count));
}

void Decoration::DrawLine(double x0, double y0, double x1, double y1, bool visible, int id)
{
    AppendShape(new cShapeLine(this, id, visible, m_Pen, x0, y0, x1, y1));
}

void Decoration::DrawArea(double left, double top, double right, double bottom, bool filled, bool visible, int id)
{
    // The caller's right and bottom are inclusive while the shape stores exclusive edges: an area
    // from 2 to 5 is kept as 2 to 6, four units wide.
    AppendShape(new cShapeArea(this, id, visible, m_Pen, filled, left, top, right + 1.0, bottom + 1.0));
}

void Decoration::DrawPie(const PointT<double>& centre, double radius, double aspect, double startAngle,
                         double endAngle, bool filled, bool visible, int id)
{
    AppendShape(new cShapePie(this, id, visible, m_Pen, filled, centre, radius, aspect, startAngle, endAngle));
}

void Decoration::DrawImage(const DataStorage::DataPyramid& source, const RectT<int>& rect, const PointT<double>& origin,
                           bool visible, int id)
{
    AppendShape(new cShapeImage(this, id, visible, m_Pen, source, rect, origin));
}

void Decoration::DrawImage(const DataStorage::PixelPlane& source, const RectT<int>& rect, const PointT<double>& origin,
                           bool visible, int id)
{
    AppendShape(new cShapeImage(this, id, visible, m_Pen, source, rect, origin));
}

void Decoration::EndConstruct()
{
    // No Repaint is emitted here. The stale flags set by BeginConstruct stay up, so the first
    // paint maps the bounds and computes the screen coordinates.
    RecomputeActuallyVisible();
    CalcLocalBounds();
    m_State &= ~unsigned(kUnderConstruction);
}

void Decoration::RecomputeActuallyVisible()
{
    // The bit needs both the decoration's own visible flag and at least one visible shape, so an
    // empty decoration is never actually visible. It is a stored result: whatever changes either
    // input has to lead to a call of this method.
    m_State &= ~unsigned(kActuallyVisible);
    if (!(m_State & kVisible))
        return;
    for (const auto& s : m_Shapes)
        if (s->Visible()) {
            m_State |= kActuallyVisible;
            return;
        }
}

void Decoration::CalcLocalBounds()
{
    RectT<double> bounds;
    for (const auto& s : m_Shapes) {
        const RectT<double> b = s->LocalBounds();
        // Invisible shapes report an empty rectangle. Merging it would stretch the union towards
        // its coordinates, so it is skipped; for example (10,10,20,20) and (30,5,40,15) alone give
        // (10,5,40,20).
        if (b.isEmpty())
            continue;
        if (bounds.isEmpty())
            bounds = b;
        else
            bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top), std::max(bounds.right, b.right),
                      std::max(bounds.bottom, b.bottom)};
    }
    m_LocalBounds = bounds;
}

// ---- changing -------------------------------------------------------------------------------

void Decoration::BeginUpdate()
{
    m_State |= kInUpdate;
}

void Decoration::EndUpdate()
{
    // The batch flag must fall before the signal below, or a slot that runs directly would still
    // find the decoration in an update.
    m_State &= ~unsigned(kInUpdate | kActuallyVisible);
    RecomputeActuallyVisible();
    // Updates of geometry, width or shape visibility raise this flag through MarkStale. Changes of
    // colour, style, opacity or effect do not, as they leave the bounds where they were.
    if (m_State & kScreenBoundsStale)
        CalcLocalBounds();
    // Emitted even when nothing is visible now, because a shape hidden in the batch still has to
    // be erased. The area is also empty after a paint that found the decoration outside the view,
    // so a full repaint is not limited to the first one.
    if (m_State & kConnected)
        emit Repaint(m_LastPainted.isEmpty());
}

cDecoShape* Decoration::FindShape(int kind, int id) const
{
    // Shapes may be added with id 0, but they can't be addressed afterwards. When several shapes
    // share an id, only the first is reached.
    if (id == 0)
        return nullptr;
    for (const auto& s : m_Shapes)
        if (s->Id() == id && (kind == 0 || s->Type() == kind))
            return s.get();
    return nullptr;
}

const DataStorage::DataPyramid* Decoration::internalGetPyramid(int id) const
{
    // Asking for the image kind is what makes the downcast valid; an id that belongs to another
    // kind gives null.
    const cDecoShape* s = FindShape(cDecoShape::kImage, id);
    return s ? &static_cast<const cShapeImage*>(s)->Pyramid() : nullptr;
}

void Decoration::UpdateDots(int id, const PointT<double>* points, unsigned long count)
{
    // An unknown id or one of another kind is ignored silently. The kind filter also guards the
    // cast, here and in the update methods that follow. The change is only recorded; EndUpdate
    // brings it to the screen.
    if (cDecoShape* s = FindShape(cDecoShape::kDots, id)) {
        static_cast<cShapePoints*>(s)->SetPoints(points, count);
        MarkStale();
    }
}

void Decoration::UpdateLines(int id, const PointT<double>* points, unsigned long count)
{
    if (cDecoShape* s = FindShape(cDecoShape::kLines, id)) {
        static_cast<cShapePoints*>(s)->SetPoints(points, count);
        MarkStale();
    }
}

void Decoration::UpdatePolyline(int id, const PointT<double>* points, unsigned long count)
{
    if (cDecoShape* s = FindShape(cDecoShape::kPolyline, id)) {
        static_cast<cShapePoints*>(s)->SetPoints(points, count);
        MarkStale();
    }
}

void Decoration::UpdateLine(int id, double x0, double y0, double x1, double y1)
{
    if (cDecoShape* s = FindShape(cDecoShape::kLine, id)) {
        static_cast<cShapeLine*>(s)->Set(x0, y0, x1, y1);
        MarkStale();
    }
}

void Decoration::UpdateArea(int id, double left, double top, double right, double bottom, bool filled)
{
    if (cDecoShape* s = FindShape(cDecoShape::kArea, id)) {
        // Applies the same step from inclusive to exclusive edges as DrawArea, so that both accept
        // the same coordinates.
        static_cast<cShapeArea*>(s)->Set(filled, left, top, right + 1.0, bottom + 1.0);
        MarkStale();
    }
}

void Decoration::UpdatePie(int id, const PointT<double>& centre, double radius, double aspect, double startAngle,
                           double endAngle, bool filled)
{
    if (cDecoShape* s = FindShape(cDecoShape::kPie, id)) {
        static_cast<cShapePie*>(s)->Set(filled, centre, radius, aspect, startAngle, endAngle);
        MarkStale();
    }
}

void Decoration::UpdateImage(int id, const DataStorage::DataPyramid& source, const RectT<int>& rect,
                             const PointT<double>& origin)
{
    if (cDecoShape* s = FindShape(cDecoShape::kImage, id)) {
        static_cast<cShapeImage*>(s)->Update(source, rect, origin);
        MarkStale();
    }
}

void Decoration::UpdateImage(int id, const DataStorage::PixelPlane& source, const RectT<int>& rect,
                             const PointT<double>& origin)
{
    if (cDecoShape* s = FindShape(cDecoShape::kImage, id)) {
        static_cast<cShapeImage*>(s)->Update(source, rect, origin);
        MarkStale();
    }
}

void Decoration::UpdateLineWidth(int id, double width)
{
    cDecoShape* s = FindShape(0, id);
    if (!s)
        return;
    // The width is normalised before the comparison, so setting 0 on a shape of width 1 counts as
    // no change and marks nothing stale.
    const double w = width > 0.0 ? width : 1.0;
    if (s->Pen().width == w)
        return;
    s->Pen().width = w;
    MarkStale();
}

void Decoration::UpdateVisible(int id, bool visible)
{
    cDecoShape* s = FindShape(0, id);
    if (!s || s->Visible() == visible)
        return;
    // Visibility affects the local bounds, since a hidden shape contributes none. The bounds and
    // the actually visible bit keep their old values until EndUpdate recomputes them.
    s->SetVisible(visible);
    MarkStale();
}

void Decoration::UpdateLineStyle(int id, DataView::LineStyle style)
{
    // Only the shape's own pen copy changes, not the pen for shapes added later. Bounds and
    // coordinates stay valid, so nothing is marked stale; the same holds for colour, opacity and
    // effect below.
    if (cDecoShape* s = FindShape(0, id))
        s->Pen().style = style;
}

void Decoration::UpdateLineColor(int id, const QColor& colour)
{
    if (cDecoShape* s = FindShape(0, id))
        s->Pen().colour = colour;
}

void Decoration::UpdateOpacity(int id, float opacity)
{
    if (cDecoShape* s = FindShape(0, id))
        s->Pen().opacity = opacity;
}

void Decoration::UpdateDrawEffect(int id, DataView::DrawEffect effect)
{
    if (cDecoShape* s = FindShape(0, id))
        s->Pen().effect = effect;
}

double Decoration::LineWidth(int id) const
{
    // Kind 0 matches every shape, as the kinds start at 1; the pen queries therefore work for all
    // of them.
    const cDecoShape* s = FindShape(0, id);
    return s ? s->Pen().width : 1.0;
}

DataView::LineStyle Decoration::LineStyle(int id) const
{
    const cDecoShape* s = FindShape(0, id);
    return s ? s->Pen().style : DataView::LineStyle();
}

QColor Decoration::LineColor(int id) const
{
    const cDecoShape* s = FindShape(0, id);
    return s ? s->Pen().colour : QColor(Qt::black);
}

float Decoration::Opacity(int id) const
{
    const cDecoShape* s = FindShape(0, id);
    return s ? s->Pen().opacity : 1.0f;
}

DataView::DrawEffect Decoration::DrawEffect(int id) const
{
    const cDecoShape* s = FindShape(0, id);
    return s ? s->Pen().effect : DataView::deOverlay;
}

bool Decoration::IsVisible(int id) const
{
    const cDecoShape* s = FindShape(0, id);
    return s ? s->Visible() : false;
}

// ---- whole decoration -----------------------------------------------------------------------

void Decoration::SetVisible(bool visible)
{
    if (bool(m_State & kVisible) == visible)
        return;
    if (visible)
        m_State |= kVisible;
    else
        m_State &= ~unsigned(kVisible);
    // Must precede the signal, because painting and hit testing look at the actually visible bit
    // and not at kVisible.
    RecomputeActuallyVisible();
    m_State |= kScreenBoundsStale;
    // Hiding emits too, so that the next paint can erase the old area. Inside a batch the signal
    // is left to EndUpdate.
    if ((m_State & kConnected) && !(m_State & kInUpdate))
        emit Repaint(true);
}

void Decoration::SetTransform(const DAffineTransform& transform)
{
    m_Transform = transform;
    // Marked even when no signal follows: a hidden or unconnected decoration picks up the new
    // transform when it is next painted. The local bounds are unaffected.
    MarkStale();
    if ((m_State & kActuallyVisible) && (m_State & kConnected) && !(m_State & kInUpdate))
        emit Repaint(false);
}

void Decoration::SetClipperItem(Tavno::GPU::ClipperItem* clipper)
{
    if (clipper == m_Clipper)
        return;
    // Without this the former clipper would go on triggering repaints through its Invalidate
    // signal.
    if (m_Clipper)
        QObject::disconnect(m_Clipper, nullptr, this, nullptr);
    m_Clipper = clipper;
    if (m_Clipper) {
        connect(m_Clipper, &QObject::destroyed, this, &Decoration::ClipperDestroyed);
        connect(m_Clipper, &ClipperItem::Invalidate, this, &Decoration::ClipperItemUpdated);
    }
    if (CanEmit())
        emit Repaint(true);
}

void Decoration::ClipperDestroyed(QObject* pObject)
{
    // m_Clipper is a plain pointer that would dangle, so the program is stopped here. The owner
    // has to call SetClipperItem with null or another clipper before deleting the current one.
    if (pObject == m_Clipper)
        qFatal("Clipper Item destroyed before disconnect from decoration\n");
}

void Decoration::ClipperItemUpdated()
{
    if (CanEmit())
        emit Repaint(true);
}

void Decoration::SetConnected(bool connected)
{
    if (connected)
        m_State |= kConnected;
    else
        m_State &= ~unsigned(kConnected);
}

RectT<double> Decoration::ScreenBounds() const
{
    // The first read after a change does the mapping; later reads, such as CanPaintGPU in the same
    // frame, get the stored rectangle.
    if (m_State & kScreenBoundsStale) {
        m_State &= ~unsigned(kScreenBoundsStale);
        if (!m_LocalBounds.isEmpty())
            m_ScreenBounds = ViewMath::MapBounds(m_Transform, m_LocalBounds);
    }
    return m_ScreenBounds;
}

std::vector<int> Decoration::HitTest(const PointT<double>& point, eHitTestType type) const
{
    std::vector<int> hits;
    if (!(m_State & kActuallyVisible))
        return hits;
    RectT<double> bounds = ScreenBounds();
    // An inclusive clipper narrows the bounds to the overlap: (0,0,10,10) with a clip of
    // (5,0,20,8) leaves (5,0,10,8). An exclusive one empties them only when it covers them
    // entirely, since the rest of a partial overlap is not in general a rectangle.
    if (m_Clipper && !m_Clipper->LocalBounds().isEmpty()) {
        const RectT<double> clip = m_Clipper->ScreenBounds();
        if (m_Clipper->IsInclusive()) {
            if (!bounds.isEmpty())
                bounds = {std::max(bounds.left, clip.left), std::max(bounds.top, clip.top),
                          std::min(bounds.right, clip.right), std::min(bounds.bottom, clip.bottom)};
        } else if (clip.left <= bounds.left && clip.top <= bounds.top && clip.right >= bounds.right &&
                   clip.bottom >= bounds.bottom) {
            bounds = RectT<double>();
        }
    }
    // The test is half open: with bounds from 10 to 20, 10 is inside and 20 is not.
    if (bounds.isEmpty() || !(point.x >= bounds.left && point.x < bounds.right && point.y >= bounds.top &&
                              point.y < bounds.bottom))
        return hits;
    // Shapes are tested in local coordinates, so a hit test does not depend on their screen
    // coordinates being up to date.
    const PointT<double> local = ViewMath::InverseMapPoint(m_Transform, point.x, point.y);
    for (const auto& s : m_Shapes)
        s->HitTest(local, type, hits);
    return hits;
}

bool Decoration::MarkFullDirty()
{
    bool any = false;
    // The call stands before the || so that it runs for every shape; the other way round, the
    // first true would leave the remaining shapes untouched.
    for (const auto& s : m_Shapes)
        any = s->MarkFullDirty() || any;
    if (any)
        MarkStale();
    return any;
}

// ---- draw item ------------------------------------------------------------------------------

bool Decoration::AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const RectT<int>& viewRect,
                                       bool, int& animationRequests)
{
    // Remembered for the destructor, which has to release resources in this viewport's context.
    m_Viewport = viewport;
    const RectT<double> screen = (m_State & kActuallyVisible) ? ScreenBounds() : RectT<double>();
    // Nothing to show now, but what was painted before must be erased. The remembered area is then
    // cleared, so the erasure is requested once.
    if (!(m_State & kActuallyVisible) || screen.isEmpty()) {
        if (m_LastPainted.isEmpty())
            return false;
        const RectT<int> clipped = ViewMath::Intersect(m_LastPainted, viewRect);
        if (clipped.isEmpty())
            return false;
        dirty.Include(clipped);
        m_LastPainted = RectT<int>();
        return true;
    }
    if (m_State & kScreenCoordStale) {
        bool pending = false;
        for (const auto& s : m_Shapes) {
            if (s->Type() == cDecoShape::kImage) {
                // The region filled by the image is discarded, because the dirty area is worked
                // out below from the bounds of the whole decoration.
                Detail::tRegion<int> scratch;
                pending = static_cast<cShapeImage*>(s.get())->CalcScreenCoord(viewport, scratch, viewRect) || pending;
            } else {
                s->CalcScreenCoord();
            }
        }
        // While an image is still pending the flag stays set and another paint is requested, so
        // the next frame computes all shapes again.
        if (pending)
            viewport->Repaint(1);
        else
            m_State &= ~unsigned(kScreenCoordStale);
    }
    // Leaves a margin of one pixel on each side before snapping: a span from 10.3 to 20.6 gives L
    // = 9 and R = 21, and after snapping 9 and 22 the area runs from 8 to 24.
    const int L = int(std::floor(screen.left)) - 1;
    const int T = int(std::floor(screen.top)) - 1;
    const int R = int(std::ceil(screen.right));
    const int B = int(std::ceil(screen.bottom));
    RectT<int> area;
    if (!(viewRect.right <= L || viewRect.left >= R + 1 || viewRect.bottom <= T || viewRect.top >= B + 1))
        area = {FloorTo8(L), FloorTo8(T), CeilTo8(R + 1), CeilTo8(B + 1)};
    if (!area.isEmpty()) {
        // Joins the old and new places so that a moved decoration is erased where it was: 8 to 24
        // and 40 to 56 become 8 to 56.
        m_LastPainted = m_LastPainted.isEmpty() ? area : (m_LastPainted | area);
        for (const auto& s : m_Shapes)
            if (s->Pen().effect == DataView::deSelection)
                ++animationRequests;
    }
    RectT<int> clipped;
    if (!m_LastPainted.isEmpty()) {
        clipped = ViewMath::Intersect(m_LastPainted, viewRect);
        dirty.Include(clipped);
    }
    const bool result = !clipped.isEmpty() || !area.isEmpty();
    // Keeps only the present area; keeping the union would make the dirty area grow with each
    // move. It becomes empty when the decoration has left the view.
    m_LastPainted = area;
    return result;
}

bool Decoration::CanPaintGPU(const Detail::tRegion<int>& region) const
{
    if (!(m_State & kActuallyVisible))
        return false;
    const RectT<double> s = ScreenBounds();
    if (s.isEmpty())
        return false;
    // Uses the same one-pixel margin as AddDirtyBackgroundGPU, without the snapping, so the edge
    // pixels counted there are painted too.
    return region.intersects(RectT<int>(int(std::floor(s.left)) - 1, int(std::floor(s.top)) - 1,
                                        int(std::ceil(s.right)) + 1, int(std::ceil(s.bottom)) + 1));
}

void Decoration::PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region)
{
    // Later shapes are drawn over earlier ones. Hidden shapes are called as well, as there is no
    // filter here.
    for (const auto& s : m_Shapes)
        s->PaintGPU(viewport, region);
}

bool Decoration::IsResourcesGPU() const
{
    for (const auto& s : m_Shapes)
        if (s->IsResourcesGPU())
            return true;
    return false;
}

void Decoration::CleanupGPU(FastViewport* viewport)
{
    for (const auto& s : m_Shapes)
        s->CleanupGPU(viewport);
}

} // namespace Tavno::GPU

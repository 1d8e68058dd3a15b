// The assistant's snapping: the search of the targets near a dragged point, point set or
// rectangle, its tie-breaks, and the highlight of what was snapped to.
#include "view/window/Assistant.h"

#include "view/gpu/FastViewport.h"

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// The highlight's segment becomes the normalised bounding box of itself and the edge.
void Widen(SnapEdge& highlight, const SnapEdge& edge)
{
    // All four values are taken before any is written back, since each minimum and maximum reads
    // the old ends of the highlight. The highlight's distances stay as they were, so widening
    // never changes which record counts as a winner.
    const double x0 = std::min({highlight.x0, highlight.x1, edge.x0, edge.x1});
    const double x1 = std::max({highlight.x0, highlight.x1, edge.x0, edge.x1});
    const double y0 = std::min({highlight.y0, highlight.y1, edge.y0, edge.y1});
    const double y1 = std::max({highlight.y0, highlight.y1, edge.y0, edge.y1});
    highlight.x0 = x0;
    highlight.x1 = x1;
    highlight.y0 = y0;
    highlight.y1 = y1;
}

// Distances are compared in single precision, so that values a rounding apart tie.
double SnapDistance(double a, double b)
{
    // For example, 0.30000000000000004 and 0.3 become the same float, so two targets that far away
    // tie and the first one tried keeps the snap.
    return double(float(std::fabs(a - b)));
}

// The distances keep their default of -1, which no real distance can equal, so a record counts as
// a winner only once SnapAxis has filled them in.
SnapEdge Segment(double x0, double y0, double x1, double y1)
{
    SnapEdge e;
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    return e;
}

// A target without length, for guides, grid lines and single points. The highlight gets its length
// later, from the widening or from the lengthening in DrawSnapHighlight.
SnapEdge PointEdge(double x, double y)
{
    return Segment(x, y, x, y);
}

// Five viewport pixels expressed in image coordinates: 2.5 at zoom 2, 10 at zoom 0.5. The zoom
// must be above 0; callers put 1 in place of anything else.
double Tolerance(double zoom)
{
    return 5.0 / zoom;
}

} // namespace

namespace {

// One edge on one axis: the x (y) of the point, result, best distance and snapped flag.
void SnapAxis(bool x, const PointT<double>& point, PointT<double>& result, PointT<double>& best,
              PointT<int>& snapped, const SnapEdge& edge, SnapEdge& highlight)
{
    // This starts at the tolerance and only shrinks, so a target has to be nearer than both the
    // tolerance and every target tried before it on this axis.
    double& bestOnAxis = x ? best.x : best.y;
    const double target = x ? edge.x0 : edge.y0;
    const double d = SnapDistance(target, x ? point.x : point.y);
    // The strict comparison lets the earlier target keep a tie, which makes the order of the calls
    // the order of precedence. With a best of 2, a second target at distance 2 changes neither the
    // result nor the best.
    if (bestOnAxis > d) {
        (x ? result.x : result.y) = target;
        bestOnAxis = d;
        (x ? snapped.x : snapped.y) = 1;
        // The edge replaces the whole record, so the distances have to be written after it. The
        // value stored for this axis is the exact one left in best, which lets later code find
        // winners with a plain ==.
        highlight = edge;
        highlight.distanceX = best.x;
        highlight.distanceY = best.y;
    }
    // After a win this widens the record by its own edge and changes nothing. For a tie it joins
    // both targets, so two layers whose left sides share one x are highlighted by a single line
    // along both.
    if (bestOnAxis == d)
        Widen(highlight, edge);
}

} // namespace

void SnapX_hl(const PointT<double>& point, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
              const SnapEdge& edge, SnapEdge& highlight)
{
    SnapAxis(true, point, result, best, snapped, edge, highlight);
}

void SnapY_hl(const PointT<double>& point, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
              const SnapEdge& edge, SnapEdge& highlight)
{
    SnapAxis(false, point, result, best, snapped, edge, highlight);
}

// Only the coordinate across a side is compared, not the distance to the segment itself: a point
// far above the rectangle still snaps to the x of its left side. The sides are tried before the
// centre lines and win ties against them.
void SnapRect_hl(const PointT<double>& point, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
                 SnapEdge& highlightX, SnapEdge& highlightY, RectT<double> r, bool centres, bool allowX, bool allowY)
{
    if (allowX) {
        SnapX_hl(point, result, best, snapped, Segment(r.left, r.top, r.left, r.bottom), highlightX);
        SnapX_hl(point, result, best, snapped, Segment(r.right, r.top, r.right, r.bottom), highlightX);
    }
    if (allowY) {
        SnapY_hl(point, result, best, snapped, Segment(r.left, r.top, r.right, r.top), highlightY);
        SnapY_hl(point, result, best, snapped, Segment(r.left, r.bottom, r.right, r.bottom), highlightY);
    }
    if (centres) {
        if (allowX) {
            const double cx = (r.left + r.right) / 2.0;
            SnapX_hl(point, result, best, snapped, Segment(cx, r.top, cx, r.bottom), highlightX);
        }
        if (allowY) {
            const double cy = (r.top + r.bottom) / 2.0;
            SnapY_hl(point, result, best, snapped, Segment(r.left, cy, r.right, cy), highlightY);
        }
    }
}

// The axes are decided separately, so x may come from one candidate and y from another. An axis
// that did not snap reports the full tolerance as its distance; when the best also starts there,
// the strict comparison turns it down.
void distMin(PointT<double>& best, const PointT<double>& candidate, const PointT<double>& distance,
             PointT<double>& bestDistance)
{
    if (bestDistance.x > distance.x) {
        best.x = candidate.x;
        bestDistance.x = distance.x;
    }
    if (bestDistance.y > distance.y) {
        best.y = candidate.y;
        bestDistance.y = distance.y;
    }
}

// ---- the assistant --------------------------------------------------------------------------

double Assistant::GridSnapStep(bool vertical, const SizeT<int>& image) const
{
    const double spacing = m_GridScheme.spacing;
    // A spacing the scheme could be given but no grid can have: no lines, no targets.
    if (!std::isfinite(spacing) || !(spacing > 0.0))
        return 0.0;
    // A count of 0 or less is treated as one, which also keeps the division below valid.
    const int subdivisions = std::max(1, m_GridScheme.subdivisions);
    // Zoom 1 gives the unit's size in image pixels, the coordinates the dragged points are in. If
    // a unit is one pixel, a spacing of 100 with 4 subdivisions gives a step of 25. Minor lines
    // are therefore targets at every zoom, even where the drawn grid leaves them out for lack of
    // room.
    const double u = vertical ? GetZoom(1.0, m_GridScheme.units, m_Resolution.x, image.width)
                              : GetZoom(1.0, m_GridScheme.units, m_Resolution.y, image.height);
    const double s = u * spacing / subdivisions;
    // A result of 0 means there is no grid to snap to; SnapToGuides_hl skips that axis.
    return std::isfinite(s) && s > 0.0 ? s : 0.0;
}

// Tells whether any target of the requested kinds exists at all, not whether one is near. A kind
// has to be set both in the assistant's own mode and in the one passed in, and the axis and centre
// bits alone are not enough.
bool Assistant::CanSnap(SnapModeFlags mode, const GPU::FastViewport* viewport) const
{
    if (!m_SnapEnabled)
        return false;
    const int m = int(m_SnapMode & mode);
    if (m == 0)
        return false;
    if ((m & SnapGrid) && m_GridEnabled)
        return true;
    if ((m & SnapImage) && viewport) {
        const SizeT<int> size = viewport->BaseImageSize();
        if (size.width >= 1 && size.height >= 1)
            return true;
    }
    if ((m & SnapGuides) && m_GuidesEnabled && !m_Guides.empty())
        return true;
    if ((m & eSnapMode::SnapLayers) && !m_SnapLayers.empty())
        return true;
    if ((m & eSnapMode::SnapPoints) && !m_SnapPoints.empty())
        return true;
    if ((m & SnapSelection) && viewport && !viewport->AntsBounds().isEmpty())
        return true;
    return false;
}

// The search for one point that all the SnapToGuides overloads share. It returns the shift to the
// nearest target, 0 on an axis without a snap. The snapped flags are only ever set here, never
// cleared, so callers zero them once and can then gather them over several points.
PointT<double> Assistant::SnapToGuides_hl(const PointT<double>& point, PointT<int>& snapped, SnapEdge& hx,
                                          SnapEdge& hy, SnapModeFlags flags, PointT<double>* bestOut) const
{
    const GPU::FastViewport* v = ViewportOf(SplitMaster);
    const double zoom = v && v->ImageZoom() > 0.0 ? v->ImageZoom() : 1.0;
    PointT<double> result = point;
    // bestOut receives these values unchanged on an axis where nothing was near enough.
    PointT<double> best(Tolerance(zoom), Tolerance(zoom));
    const int mode = int(flags);
    const bool allowX = !(mode & SnapNoX), allowY = !(mode & SnapNoY), centres = (mode & SnapCentres) != 0;
    const SizeT<int> image = v ? v->BaseImageSize() : SizeT<int>(0, 0);

    // The kinds are tried in a fixed order: image, guides, grid, selection, layers, points. At
    // equal distance the earlier kind decides the position, so reordering these blocks changes
    // where a tie lands.
    if (mode & SnapImage)
        SnapRect_hl(point, result, best, snapped, hx, hy, RectT<double>(0.0, 0.0, image.width, image.height), centres,
                    allowX, allowY);
    if ((mode & SnapGuides) && m_GuidesEnabled)
        for (const Guideline& g : m_Guides) {
            if (g.orientation == Qt::Vertical && allowX)
                SnapX_hl(point, result, best, snapped, PointEdge(g.position, point.y), hx);
            else if (g.orientation == Qt::Horizontal && allowY)
                SnapY_hl(point, result, best, snapped, PointEdge(point.x, g.position), hy);
        }
    if ((mode & SnapGrid) && m_GridEnabled) {
        // The two grid lines around the point, the lower first; below the origin the line
        // index is one less than the truncation gives.
        const double sy = GridSnapStep(false, image);
        if (sy > 0.0 && allowY) {
            double k = std::trunc((point.y - m_Origin.y) / sy);
            if (point.y < m_Origin.y)
                k -= 1.0;
            if (std::isfinite(k)) {
                SnapY_hl(point, result, best, snapped, PointEdge(point.x, m_Origin.y + k * sy), hy);
                SnapY_hl(point, result, best, snapped, PointEdge(point.x, m_Origin.y + (k + 1.0) * sy), hy);
            }
        }
        const double sx = GridSnapStep(true, image);
        if (sx > 0.0 && allowX) {
            double k = std::trunc((point.x - m_Origin.x) / sx);
            if (point.x < m_Origin.x)
                k -= 1.0;
            if (std::isfinite(k)) {
                SnapX_hl(point, result, best, snapped, PointEdge(m_Origin.x + k * sx, point.y), hx);
                SnapX_hl(point, result, best, snapped, PointEdge(m_Origin.x + (k + 1.0) * sx, point.y), hx);
            }
        }
    }
    if ((mode & SnapSelection) && v)
        SnapRect_hl(point, result, best, snapped, hx, hy, v->AntsBounds(), centres, allowX, allowY);
    if (mode & eSnapMode::SnapLayers)
        for (const RectT<double>& r : m_SnapLayers)
            SnapRect_hl(point, result, best, snapped, hx, hy, r, centres, allowX, allowY);
    if (mode & eSnapMode::SnapPoints)
        for (const PointT<double>& p : m_SnapPoints) {
            if (allowX)
                SnapX_hl(point, result, best, snapped, PointEdge(p.x, p.y), hx);
            if (allowY)
                SnapY_hl(point, result, best, snapped, PointEdge(p.x, p.y), hy);
        }
    // The highlight is stretched to the final position, once both axes are settled, so that it
    // joins the target to the snapped point. On an axis without a snap the record gets a size too,
    // but its distance remains -1 and it is not drawn.
    if (allowX)
        Widen(hx, PointEdge(result.x, result.y));
    if (allowY)
        Widen(hy, PointEdge(result.x, result.y));
    if (bestOut)
        *bestOut = best;
    return {result.x - point.x, result.y - point.y};
}

// The overloads without a mode use the assistant's current one; those with a mode use it as given
// and do not combine it with the setting.
PointT<double> Assistant::SnapToGuides(const PointT<double>& point, PointT<int>& snapped) const
{
    return SnapToGuides(point, snapped, m_SnapMode);
}

PointT<double> Assistant::SnapToGuides(const PointT<double>& point, PointT<int>& snapped, SnapModeFlags mode) const
{
    snapped = {0, 0};
    SnapEdge records[2];
    PointT<double> best;
    const PointT<double> offset = SnapToGuides_hl(point, snapped, records[0], records[1], mode, &best);
    DrawSnapHighlight(best, records, 2);
    return offset;
}

PointT<double> Assistant::SnapToGuides(const std::vector<PointT<double>>& points, PointT<int>& snapped) const
{
    return SnapToGuides(points, snapped, m_SnapMode);
}

// Moves a set of points as one body. An empty set gives a zero shift and a highlight without
// lines.
PointT<double> Assistant::SnapToGuides(const std::vector<PointT<double>>& points, PointT<int>& snapped,
                                       SnapModeFlags mode) const
{
    snapped = {0, 0};
    const GPU::FastViewport* v = ViewportOf(SplitMaster);
    const double zoom = v && v->ImageZoom() > 0.0 ? v->ImageZoom() : 1.0;
    PointT<double> best(Tolerance(zoom), Tolerance(zoom));
    PointT<double> offset(0.0, 0.0);
    // Two records per point, x at the even index and y at the odd one. DrawSnapHighlight tells the
    // axes apart by this parity.
    std::vector<SnapEdge> records(2 * points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        PointT<double> d;
        const PointT<double> o = SnapToGuides_hl(points[i], snapped, records[2 * i], records[2 * i + 1], mode, &d);
        // The nearest snap per axis moves the whole set; the earlier point wins a tie.
        distMin(offset, o, d, best);
    }
    DrawSnapHighlight(best, records.data(), int(records.size()));
    return offset;
}

PointT<double> Assistant::SnapToGuides(const RectT<double>& rect, PointT<int>& snapped) const
{
    return SnapToGuides(rect, snapped, m_SnapMode);
}

// The left and right sides look for x targets only, the top and bottom for y targets only, each
// from the middle of the side. The rectangle keeps its size: if the left side is 3 from a target
// and the right side 1, the right side decides the shift in x.
PointT<double> Assistant::SnapToGuides(const RectT<double>& r, PointT<int>& snapped, SnapModeFlags mode) const
{
    snapped = {0, 0};
    const GPU::FastViewport* v = ViewportOf(SplitMaster);
    const double zoom = v && v->ImageZoom() > 0.0 ? v->ImageZoom() : 1.0;
    PointT<double> best(Tolerance(zoom), Tolerance(zoom));
    PointT<double> offset(0.0, 0.0);
    SnapEdge e[4];
    // Takes the record of the axis each call rules out. It is never read, and the four kept
    // records stay in the even and odd places that drawing expects.
    SnapEdge scratch;
    const double my = (r.top + r.bottom) / 2.0, mx = (r.left + r.right) / 2.0;
    const SnapModeFlags xOnly = mode | SnapModeFlags(QFlag(SnapNoY));
    const SnapModeFlags yOnly = mode | SnapModeFlags(QFlag(SnapNoX));
    PointT<double> d;
    PointT<double> o = SnapToGuides_hl(PointT<double>(r.left, my), snapped, e[0], scratch, xOnly, &d);
    distMin(offset, o, d, best);
    o = SnapToGuides_hl(PointT<double>(mx, r.top), snapped, scratch, e[1], yOnly, &d);
    distMin(offset, o, d, best);
    o = SnapToGuides_hl(PointT<double>(r.right, my), snapped, e[2], scratch, xOnly, &d);
    distMin(offset, o, d, best);
    o = SnapToGuides_hl(PointT<double>(mx, r.bottom), snapped, scratch, e[3], yOnly, &d);
    distMin(offset, o, d, best);

    // The winning records reach along the moved sides.
    const RectT<double> m(r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y);
    // Exact comparison works because both values are copies of one computed distance. When the
    // left side needs -1 and the right side +1, both match but the left one decides; the right
    // record then becomes 2 wide here, and drawing drops it as not vertical.
    if (e[0].distanceX == best.x)
        Widen(e[0], Segment(m.left, m.top, m.left, m.bottom));
    if (e[1].distanceY == best.y)
        Widen(e[1], Segment(m.left, m.top, m.right, m.top));
    if (e[2].distanceX == best.x)
        Widen(e[2], Segment(m.right, m.top, m.right, m.bottom));
    if (e[3].distanceY == best.y)
        Widen(e[3], Segment(m.left, m.bottom, m.right, m.bottom));
    DrawSnapHighlight(best, e, 4);
    return offset;
}

// Draws the records whose stored distance equals the final best on their axis; those that lost to
// another point or side are skipped. Without a master viewport nothing changes.
void Assistant::DrawSnapHighlight(const PointT<double>& best, const SnapEdge* records, int count) const
{
    const GPU::FastViewport* v = ViewportOf(SplitMaster);
    if (!v)
        return;
    const double z = v->ImageZoom() > 0.0 ? v->ImageZoom() : 1.0;
    std::vector<PointT<double>> lines;
    for (int i = 0; i < count; ++i) {
        SnapEdge r = records[i];
        if (i % 2 == 0) {
            // A record must also be a true vertical line. One that was widened over targets on
            // both sides of the point is a box, whose diagonal would be drawn otherwise.
            if (r.distanceX != best.x || !(std::fabs(r.x0 - r.x1) < 1e-6))
                continue;
            // A segment shorter than 5 viewport pixels would hardly show, so both ends move 50
            // pixels outwards. At zoom 2, a point at y = 100 becomes the line from 125 to 75.
            if (std::fabs(r.y0 - r.y1) < 5.0 / z) {
                r.y0 += 50.0 / z;
                r.y1 -= 50.0 / z;
            }
        } else {
            if (r.distanceY != best.y || !(std::fabs(r.y0 - r.y1) < 1e-6))
                continue;
            if (std::fabs(r.x0 - r.x1) < 5.0 / z) {
                r.x0 += 50.0 / z;
                r.x1 -= 50.0 / z;
            }
        }
        lines.push_back(v->Image2Viewport(PointT<double>(r.x0, r.y0)));
        lines.push_back(v->Image2Viewport(PointT<double>(r.x1, r.y1)));
    }
    // This is also reached when no record qualified; the decoration then receives an empty list.
    m_Highlight.SetVisible(true);
    m_Highlight.BeginUpdate();
    m_Highlight.UpdateLineColor(1, QColor(255, 0, 255, 255));
    m_Highlight.UpdateLines(1, lines.data(), lines.size());
    m_Highlight.EndUpdate();
}

void Assistant::HideSnapHighlight() const
{
    m_Highlight.SetVisible(false);
}

} // namespace Tavno::DataView

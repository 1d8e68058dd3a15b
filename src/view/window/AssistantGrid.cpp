// The assistant's grid and guide lines: rebuilt per viewport from the settings and the
// viewport's zoom and position, in viewport pixels.
#include "view/window/Assistant.h"

#include "view/gpu/FastViewport.h"

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// The lines of one axis. Along y: the image's rows [i0, i1) on screen, the end v1 of its
// visible part, the cross extent [c0, c1) the lines span. Lines sit one pixel before the grid value's exact
// position and never come closer than 5 pixels.
void GridAxis(bool vertical, double z, int units, double dpi, double spacing, int subdivisions, double origin,
              double i0, double i1, double v1, double c0, double c1, std::vector<PointT<double>>& major,
              std::vector<PointT<double>>& minor)
{
    const double u = GetZoom(z, units, dpi, i1 - i0);
    double step = spacing * u;
    // A spacing of 0 or less (or a unit of no size) has no lines; doubling would never end.
    if (!std::isfinite(step) || !(step > 0.0) || !std::isfinite(u) || !(u > 0.0))
        return;
    const double P = i0 + origin * z;
    const double k = std::min(std::trunc(origin * z / u / spacing), std::trunc(P / u / spacing));
    double position = P - (k + 1.0) * step - 1.0;
    if (!std::isfinite(position))
        return;
    int count = std::max(1, subdivisions);
    if (step < 5.0) {
        while (step < 5.0)
            step *= 2.0;
        count = 1;
    } else {
        SetSubdivisions(step, 5.0, count);
    }
    const double minorDistance = step / count;
    auto line = [&](std::vector<PointT<double>>& list, double at) {
        if (vertical) {
            list.emplace_back(at, c0);
            list.emplace_back(at, c1);
        } else {
            list.emplace_back(c0, at);
            list.emplace_back(c1, at);
        }
    };
    while (position < v1 && position < i1) {
        if (position > i0)
            line(major, position);
        for (int i = 1; i < count; ++i) {
            const double q = position + i * minorDistance;
            if (q > i0 && q < i1)
                line(minor, q);
        }
        position += step;
    }
}

} // namespace

void SetSubdivisions(double length, double minimum, int& count)
{
    if (count >= 1 && length / count > minimum)
        return;
    // Only counts below length / minimum can qualify: a huge count is not walked down.
    int start = count / 2;
    const double limit = minimum > 0.0 ? length / minimum : double(start);
    if (std::isfinite(limit) && limit < start)
        start = int(std::max(0.0, std::ceil(limit)));
    for (int d = start; d >= 2; --d)
        if (count % d == 0 && length / d > minimum) {
            count = d;
            return;
        }
    count = 1;
}

void Assistant::RedrawGrid(eSplitIndex index)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    GPU::FastViewport* v = ViewportOf(index);
    if (!v)
        return;
    const double z = v->ImageZoom();
    const SizeT<int> base = v->BaseImageSize();
    const RectT<int> image = v->Image2Viewport(RectT<int>(0, 0, base.width, base.height));
    std::vector<PointT<double>> major, minor;
    if (m_GridEnabled && !image.isEmpty()) {
        const RectT<double> visible = v->Image2Viewport(v->ImageViewRect(nullptr, true));
        const GridScheme& g = m_GridScheme;
        GridAxis(false, z, g.units, m_Resolution.y, g.spacing, g.subdivisions, m_Origin.y, image.top, image.bottom,
                 visible.bottom, visible.left, visible.right, major, minor);
        GridAxis(true, z, g.units, m_Resolution.x, g.spacing, g.subdivisions, m_Origin.x, image.left, image.right,
                 visible.right, visible.top, visible.bottom, major, minor);
    }
    GPU::Decoration& d = m_Grid[index];
    d.BeginUpdate();
    d.UpdateLineColor(1, m_GridScheme.colour);
    d.UpdateLineStyle(1, m_GridScheme.major);
    d.UpdateLines(1, major.data(), major.size());
    d.UpdateLineColor(2, m_GridScheme.colour);
    d.UpdateLineStyle(2, m_GridScheme.minor);
    d.UpdateLines(2, minor.data(), minor.size());
    d.EndUpdate();
}

void Assistant::RedrawGuides(eSplitIndex index)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    GPU::FastViewport* v = ViewportOf(index);
    if (!v)
        return;
    const double w = v->width(), h = v->height();
    std::vector<PointT<double>> lines;
    if (m_GuidesEnabled)
        for (const Guideline& g : m_Guides) {
            // Guides span the whole viewport, one pixel before their mapped position.
            if (g.orientation == Qt::Vertical) {
                const double x = v->Image2Viewport(PointT<double>(g.position, 0.0)).x - 1.0;
                lines.emplace_back(x, 0.0);
                lines.emplace_back(x, h);
            } else if (g.orientation == Qt::Horizontal) {
                const double y = v->Image2Viewport(PointT<double>(0.0, g.position)).y - 1.0;
                lines.emplace_back(0.0, y);
                lines.emplace_back(w, y);
            }
        }
    GPU::Decoration& d = m_GuidesDeco[index];
    d.BeginUpdate();
    d.UpdateLineColor(1, m_GuidesScheme.colour);
    d.UpdateLineStyle(1, m_GuidesScheme.style);
    d.UpdateLines(1, lines.data(), lines.size());
    d.EndUpdate();
}

} // namespace Tavno::DataView

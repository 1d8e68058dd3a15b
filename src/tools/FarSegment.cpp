/*
 * Clips a segment with a far end to the grown rectangle by narrowing the parameter range t0..t1
 * one side at a time; a segment whose ends are both near passes through unchanged.
 */
#include "tools/FarSegment.h"

#include <algorithm>
#include <cmath>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;

bool cutFarSegment(PointT<float>& a, PointT<float>& b, const RectT<int>& area, float reach)
{
    // The negated comparison makes NaN count as far, so such an end reaches the finite check below
    // and is rejected.
    auto far = [](const PointT<float>& p) {
        return !(std::fabs(p.x) <= kFarSegmentCoordinate && std::fabs(p.y) <= kFarSegmentCoordinate);
    };
    if (!far(a) && !far(b))
        return true;
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) || !(reach >= 0.0f))
        return false;
    const double ax = a.x, ay = a.y, dx = double(b.x) - ax, dy = double(b.y) - ay;
    double t0 = 0.0, t1 = 1.0;
    // Liang-Barsky against the grown area.
    auto side = [&](double p, double q) {
        // A segment parallel to this side never crosses it, so it is judged by position alone,
        // which also avoids dividing by zero.
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const double r = reach;
    if (!side(-dx, ax - (area.left - r)) || !side(dx, (area.right + r) - ax) || !side(-dy, ay - (area.top - r)) ||
        !side(dy, (area.bottom + r) - ay))
        return false;
    const PointT<float> from(float(ax + t0 * dx), float(ay + t0 * dy));
    const PointT<float> to(float(ax + t1 * dx), float(ay + t1 * dy));
    a = from;
    b = to;
    return true;
}

} // namespace Tavno

#pragma once

// Small numeric helpers of the viewport and its items: rounding half away from zero, 8-pixel
// snapping and mapping through an affine transform.

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

#include <algorithm>
#include <cmath>

namespace Tavno::GPU::ViewMath {

// Single-precision 1e-6, the tolerance of the viewport's comparisons.
constexpr double kEpsilon = double(1e-6f);

inline int RoundHalfAway(double v)
{
    return static_cast<int>(v >= 0.0 ? v + 0.5 : v - 0.5);
}

// Towards minus and plus infinity, also for negative values.
inline int FloorTo8(int v)
{
    return v >= 0 ? v & ~7 : -((-v + 7) & ~7);
}

inline int CeilTo8(int v)
{
    return -FloorTo8(-v);
}

inline Detail::PointT<double> MapPoint(const Tavno::tAffineTransform<double>& t, double x, double y)
{
    return {t.mapX(x, y), t.mapY(x, y)};
}

// The box around the four mapped corners, unrounded.
inline Detail::RectT<double> MapBounds(const Tavno::tAffineTransform<double>& t, const Detail::RectT<double>& r)
{
    const double xs[4] = {r.left, r.right, r.right, r.left};
    const double ys[4] = {r.top, r.top, r.bottom, r.bottom};
    Detail::RectT<double> out;
    for (int k = 0; k < 4; ++k) {
        const double x = t.mapX(xs[k], ys[k]);
        const double y = t.mapY(xs[k], ys[k]);
        out.left = k == 0 ? x : std::min(out.left, x);
        out.right = k == 0 ? x : std::max(out.right, x);
        out.top = k == 0 ? y : std::min(out.top, y);
        out.bottom = k == 0 ? y : std::max(out.bottom, y);
    }
    return out;
}

// The full inverse of the 3 x 3 matrix applied to (x, y, 1), the first two components taken
// without dividing by the third.
inline Detail::PointT<double> InverseMapPoint(const Tavno::tAffineTransform<double>& t, double x, double y)
{
    const Tavno::tAffineTransform<double> inv = t.inverted();
    return {x * inv.m[0] + y * inv.m[3] + inv.m[6], x * inv.m[1] + y * inv.m[4] + inv.m[7]};
}

inline Detail::RectT<int> Intersect(const Detail::RectT<int>& a, const Detail::RectT<int>& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

inline bool Overlaps(const Detail::RectT<int>& a, const Detail::RectT<int>& b)
{
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

} // namespace Tavno::GPU::ViewMath

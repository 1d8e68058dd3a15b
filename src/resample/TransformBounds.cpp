/*
 * Maps the four corners of a rectangle through an affine transform and returns an integer box
 * around them, held inside int range by truncated.
 */
#include "resample/TransformBounds.h"

#include <algorithm>

namespace Tavno::DataStorage {

namespace {

// Truncation toward zero, with far-away values held inside int.
int truncated(double v)
{
    // Written as a negated comparison so that NaN also lands here. Both limits stop short of int's
    // ends, so the + 1 on right and bottom cannot overflow.
    if (!(v > -2147483000.0))
        return -2147483000;
    if (v > 2147483000.0)
        return 2147483000;
    return int(v);
}

} // namespace

Detail::RectT<int> transformRectBounds(const Detail::RectT<int>& rect, const Tavno::tAffineTransform<double>& xf)
{
    const double* m = xf.m;
    auto mapX = [&](double x, double y) { return m[0] * x + m[3] * y + m[6]; };
    auto mapY = [&](double x, double y) { return m[1] * x + m[4] * y + m[7]; };
    const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const double ax = mapX(l, t), ay = mapY(l, t);
    const double bx = mapX(r, b), by = mapY(r, b);
    double left = std::min(ax, bx), right = std::max(ax, bx);
    double top = std::min(ay, by), bottom = std::max(ay, by);
    const double corners[2][2] = {{mapX(r, t), mapY(r, t)}, {mapX(l, b), mapY(l, b)}};
    for (const auto& c : corners) {
        left = std::min(left, c[0]);
        top = std::min(top, c[1]);
        right = std::max(right, c[0] + 1e-5);
        bottom = std::max(bottom, c[1] + 1e-5);
    }
    // Under the identity, {0, 0, 10, 10} gives right 10.00001, truncated to 10, and so returns {0,
    // 0, 11, 11}.
    return {truncated(left), truncated(top), truncated(right) + 1, truncated(bottom) + 1};
}

} // namespace Tavno::DataStorage

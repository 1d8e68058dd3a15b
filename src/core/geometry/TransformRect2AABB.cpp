#include "core/geometry/TransformRect2AABB.h"

#include <algorithm>

namespace Tavno {

namespace {

int RoundHalfAway(double v)
{
    return static_cast<int>(v >= 0.0 ? v + 0.5 : v - 0.5);
}

} // namespace

template <typename M, typename R>
Detail::RectT<int> TransformRect2AABB(const tAffineTransform<M>& t, const Detail::RectT<R>& rect)
{
    const M xs[4] = {M(rect.left), M(rect.right), M(rect.right), M(rect.left)};
    const M ys[4] = {M(rect.top), M(rect.top), M(rect.bottom), M(rect.bottom)};
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        const int x = RoundHalfAway(double(t.mapX(xs[k], ys[k])));
        const int y = RoundHalfAway(double(t.mapY(xs[k], ys[k])));
        minX = k == 0 ? x : std::min(minX, x);
        maxX = k == 0 ? x : std::max(maxX, x);
        minY = k == 0 ? y : std::min(minY, y);
        maxY = k == 0 ? y : std::max(maxY, y);
    }
    return {minX, minY, maxX, maxY};
}

template Detail::RectT<int> TransformRect2AABB(const tAffineTransform<double>&, const Detail::RectT<int>&);
template Detail::RectT<int> TransformRect2AABB(const tAffineTransform<double>&, const Detail::RectT<double>&);

} // namespace Tavno

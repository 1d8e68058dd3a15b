#pragma once

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Rect.h"

namespace Tavno {

// The integer box around a rectangle mapped through the matrix: each mapped corner is rounded
// half away from zero, then the smallest and largest x and y are taken. Instantiated for a
// double matrix with an int and a double rectangle.
template <typename M, typename R>
Detail::RectT<int> TransformRect2AABB(const tAffineTransform<M>& transform, const Detail::RectT<R>& rect);

extern template Detail::RectT<int> TransformRect2AABB(const tAffineTransform<double>&, const Detail::RectT<int>&);
extern template Detail::RectT<int> TransformRect2AABB(const tAffineTransform<double>&, const Detail::RectT<double>&);

} // namespace Tavno

#pragma once

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Rect.h"

namespace Tavno::DataStorage {

// Integer bounds of the image of a rectangle under an affine transform: the box of the mapped
// corners (l, t) and (r, b), widened by squares of side 1e-5 at the mapped (r, t) and (l, b),
// then truncated toward zero (not floored): left and top truncated, right and bottom
// truncated plus one.
Detail::RectT<int> transformRectBounds(const Detail::RectT<int>& rect, const Tavno::tAffineTransform<double>& xf);

} // namespace Tavno::DataStorage

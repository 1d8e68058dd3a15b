#pragma once

// Pen segments with an end far outside the image (beyond any view's reach): the part of the
// segment that can reach the image, so that no box or midpoint of it leaves the range that
// int and single-precision coordinates hold.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

namespace Tavno {

// Segments whose ends both lie within this distance of the origin are left alone.
constexpr float kFarSegmentCoordinate = float(1 << 24);

// When an end of a..b lies beyond kFarSegmentCoordinate, cuts the segment to area grown by
// reach on every side (in double precision) and returns false when nothing of it is left.
// Points within reach of area are within reach of the cut segment, so a round pen of radius
// below reach covers the same pixels of area. Otherwise a and b stay and the result is true.
bool cutFarSegment(Detail::PointT<float>& a, Detail::PointT<float>& b, const Detail::RectT<int>& area, float reach);

} // namespace Tavno

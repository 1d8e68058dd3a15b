#pragma once

#include "core/geometry/Rect.h"

#include <cstdint>
#include <vector>

namespace Tavno::Document {

// Lowers F (rows of w floats) toward the squared distance to the contour point (x0 + dx,
// y0 + dy) on the pixels from (x0, y0) toward (x1, y1), the start pixel excluded. The distance
// is taken from the pixels' offsets to (x0, y0), so that it does not depend on where the box
// of F starts. With a step in both axes the
// sweep covers the quadrant column by column and leaves a column after the first value above
// limit; along one axis it covers the whole run.
void SpreadEdgeDistance(float* F, int x0, int y0, int w, int x1, int y1, float ex, float ey, float limit);

// The contour distance of a box of alphas (w x h, rows of w): mask gets 0 outside, 1 inside,
// 2 on contour pixels; F the squared distance to the nearest sub-pixel contour point, at most
// fS². position 2 takes the transparent side as inside (the plane's outside then counts as
// inside too). Returns false when stop was seen.
template <typename T>
bool ContourDistance(const T* alpha, std::uint8_t* mask, float* F, int w, int h, float t, int position, float fS,
                     int rS, const volatile bool& stop);

// The blocks of box for the effects that measure the contour: at most 1024 x 1024, as equal
// as possible, row of blocks by row of blocks.
std::vector<Detail::RectT<int>> EqualisedBlocks(const Detail::RectT<int>& box);

} // namespace Tavno::Document

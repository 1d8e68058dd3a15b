#pragma once

// Level geometry shared by the pyramids: level counts, halved sizes, the mapping of a level-0
// area onto a coarser level and the choice of a level for a display scale.

#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"

#include <vector>

namespace Tavno::DataStorage {

// The next coarser level's size: each side halved, rounded up, at least 1.
Detail::SizeT<int> halvedLevelSize(const Detail::SizeT<int>& size);

// The level to draw for a display scale among levelCount levels of scales 1, 1/2, 1/4 ...;
// scale becomes what remains to apply to that level. Prefers the finer level (reduced, not
// enlarged, on screen) unless the scale is within 1e-6 of a level's own.
int levelForScale(int levelCount, double& scale);

// Number of levels and sizes of a plane pyramid for a base size and a coarsest-level limit
// (values of 64 or less mean none). An empty size counts as 64 x 64.
std::vector<Detail::SizeT<int>> planePyramidSizes(const Detail::SizeT<int>& size, int minLevelSize);

// A level-0 area aligned outward to the 64-pixel grid and clipped to the level-0 rectangle.
Detail::RectT<int> alignedToTiles(const Detail::RectT<int>& area, const Detail::RectT<int>& level0);

// A (non-negative) level-0 rectangle mapped to level i: every level pixel it touches.
Detail::RectT<int> mappedToLevel(const Detail::RectT<int>& r, int level);

// The coarsest level from levelCount - 1 down to 1 whose larger side is at least size; 0 when
// none is.
int levelForSize(const std::vector<Detail::SizeT<int>>& sizes, int size);

} // namespace Tavno::DataStorage

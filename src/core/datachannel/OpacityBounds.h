#pragma once

#include "core/geometry/Rect.h"

namespace Tavno::DataStorage {

class DataChannel;

// The smallest rectangle holding every non-zero element of the channel inside rect (the
// visible extent of a mask or alpha). An empty or outside rect gives {0, 0, 0, 0}; no
// non-zero element gives the empty {x1, y1, x0, y0} of the clipped rect. For float types
// -0.0 does not count and NaN does. Uniform tiles are judged by their value alone.
Detail::RectT<int> opacityBounds(const DataChannel& channel, const Detail::RectT<int>& rect);

// The one value of a channel whose elements are all the same, as an opacity: 8- and 16-bit
// elements over their largest value, float and double ones as they are. False when the
// elements differ, and for other element types.
bool uniformOpacity(const DataChannel& channel, double& opacity);

// One element type; rect already clipped and not empty.
template <typename T>
Detail::RectT<int> tOpacityBounds(const DataChannel& channel, const Detail::RectT<int>& rect);

} // namespace Tavno::DataStorage

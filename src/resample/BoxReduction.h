#pragma once

#include "core/geometry/Rect.h"

namespace Tavno::DataStorage {

class DataChannel;

// Shrinks a channel by whole factors: each destination element becomes the mean of its
// fx x fy block of source elements (blocks cut by the source rectangle or the channel's edges
// average what remains). Elements whose block holds no source element keep their values.
// Source and destination are different channels of element type T; instances for
// unsigned char, unsigned short, float and double. Always true.

// Destination (x, y) takes the block starting at S.left + (x - D.left) * fx,
// S.top + (y - D.top) * fy; both rectangles are clipped to their channels first.
template <typename T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, Detail::RectT<int> dstRect, Detail::RectT<int> srcRect,
                    int fx, int fy);

// Whole channels: destination (x, y) takes the block starting at (x * fx, y * fy).
template <typename T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, int fx, int fy);

} // namespace Tavno::DataStorage

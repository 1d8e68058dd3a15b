#pragma once

// The quick-selection brush's tile kernels over its flood map (8-bit: 0 free, 255 reached) and
// its working copy of the selection, both of the document's size. Each runs on the caller's
// thread without progress; uniform tiles are settled whole where the result allows it and stay
// uniform. Rectangles are in document coordinates, inside both channels.

#include "core/geometry/Rect.h"

#include <set>

namespace Tavno {

namespace DataStorage {
class DataChannel;
}

// The flood map from the selection: 255 where the selection equals `target` (255 Add, 0
// Subtract), else 0.
void makeBinaryMap(DataStorage::DataChannel& map, const DataStorage::DataChannel& selection, unsigned char target,
                   const Detail::RectT<int>& rect);

// Writes `value` into the map wherever the label channel (32-bit labels of the same grid)
// holds a label of the set. A uniform map tile is one area: it is skipped when it already
// holds the value or when its part of the image has `areaLimit` pixels or more.
void fillByLabelList(DataStorage::DataChannel& map, const DataStorage::DataChannel& labels,
                     const std::set<int>& labelSet, int areaLimit, unsigned char value,
                     const Detail::RectT<int>& rect);

// The selection merge: m = rounded mean of the map over the 3 x 3 block around each pixel,
// counting only pixels of the rectangle ((sum + n / 2) / n over the n that lie in it). Adding,
// the selection pixel becomes m where that raises it; subtracting, 255 - m where that lowers
// it. Idempotent for one map and rectangle.
void applySelect(DataStorage::DataChannel& selection, const DataStorage::DataChannel& map, bool subtract,
                 const Detail::RectT<int>& rect);

} // namespace Tavno

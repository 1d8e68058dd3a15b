#pragma once

#include "core/geometry/Rect.h"

namespace Tavno {

namespace DataStorage {
class ColorExchange;
class DataChannel;
class DataPyramid;
class PixelPlane;
} // namespace DataStorage

// Fills of rectangles of channels and planes, on the caller's thread, without progress. Every
// function clips the rectangle to the channel or plane first and does nothing when nothing is
// left. Colour channels are those of ChannelFilter 1, visited in increasing id; element types
// other than those named are skipped silently.

// One value on the normalised scale (8-bit: v * 255 rounded half away from zero, limited to
// 0..255, NaN 0; 16-bit the same with 65535; float and double as given).
void fillByValue(DataStorage::DataChannel& channel, Detail::RectT<int> rect, float value);
// fillByValue on the plane's Alpha channel (nothing when it has none).
void fillAlphaByValue(DataStorage::PixelPlane& plane, Detail::RectT<int> rect, float value);
// The colour (converted with the plane's profile) in every colour channel, Alpha full.
void fillByColor(DataStorage::PixelPlane& plane, Detail::RectT<int> rect, const DataStorage::ColorExchange& colour);
// The pixels composited over the colour (by their Alpha), then made opaque. 8-bit, 16-bit and
// float planes with an Alpha channel.
void fillBackgroundByColor(DataStorage::PixelPlane& plane, Detail::RectT<int> rect,
                           const DataStorage::ColorExchange& colour);
// Whether the plane (the pyramid's base level) has an Alpha channel that is not uniformly at
// the full value of its type.
bool hasActualAlpha(const DataStorage::PixelPlane& plane);
bool hasActualAlpha(const DataStorage::DataPyramid& pyramid);
// White colour wherever the plane's Alpha is 0 inside the rectangle.
void fillZeroAlphaByColor(DataStorage::PixelPlane& plane, Detail::RectT<int> rect);
// White colour wherever the mask (in the plane's coordinates) is 0 inside the rectangle: a
// mask of the plane's element type, or an 8-bit mask for any plane type.
void fillZeroMaskByColor(DataStorage::PixelPlane& plane, Detail::RectT<int> rect,
                         const DataStorage::DataChannel& mask);

} // namespace Tavno

#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Size.h"

class QColor;
class QImage;

namespace Tavno::DataStorage {

class DataChannel;
class PixelPlane;

// The thumbnail's size for a plane of width x height: the larger side maxSize, aspect kept, each
// side at least 1. Sources larger than twice that are first reduced to twice this size.
Detail::SizeT<int> ThumbnailTargetSize(int width, int height, int maxSize);

// A requested thumbnail size (the formats' loads take an unsigned one) as the maxSize below:
// a size past an int is held at the largest int, which reduces no plane.
int ThumbnailMaxSize(unsigned int size);

// A 32-bit image whose larger side is at most maxSize, aspect kept (each side at least 1; a
// maxSize below 1 is taken as 1, and any int is sound).
// Large sources are first reduced by nearest neighbour to twice the target size, then averaged
// down by CheatScaled; a plane of one channel is shown as that channel in white. Return true.
bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, int maxSize);
bool ThumbnailToQImage(QImage& out, const DataChannel* channel, const QColor& colour, int maxSize);

// The same images for a canvas of the given size holding the source with its top left corner at
// offset, the canvas elsewhere all zeros (a plane, with its profile and palette) or fill (a
// channel, one element of its type). A canvas larger than twice maxSize is never made: its
// reduction reads the source alone, so a small layer on a large document costs its own size.
bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, const Detail::SizeT<int>& canvas,
                       const Detail::PointT<int>& offset, int maxSize);
bool ThumbnailToQImage(QImage& out, const DataChannel& channel, const Detail::SizeT<int>& canvas,
                       const Detail::PointT<int>& offset, const void* fill, const QColor& colour, int maxSize);

} // namespace Tavno::DataStorage

#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document {

// The copy that brings a layer's pixels into its document's format: rect of source goes to
// at in destination, element types converted. The one place where validation reaches the
// plane copy; it becomes the copy through colour conversion (colour channels converted
// between the two planes' colour spaces and profiles) once colour management provides it.
// Until then every channel both planes hold is copied as it is.
void CopyIntoDocumentFormat(Tavno::DataStorage::PixelPlane& destination, const Tavno::DataStorage::PixelPlane& source,
                            const Detail::RectT<int>& rect, const Detail::PointT<int>& at);

} // namespace Tavno::Document

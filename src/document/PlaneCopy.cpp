/*
 * Passes the rectangle and its target point on unchanged to the plane copy of the pixel core,
 * destination first.
 */
#include "document/PlaneCopy.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"

namespace Tavno::Document {

void CopyIntoDocumentFormat(Tavno::DataStorage::PixelPlane& destination, const Tavno::DataStorage::PixelPlane& source,
                            const Detail::RectT<int>& rect, const Detail::PointT<int>& at)
{
    Tavno::DataStorage::copy(destination, source, rect, at);
}

} // namespace Tavno::Document

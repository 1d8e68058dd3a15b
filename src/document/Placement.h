#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"

namespace Tavno::Document {

// Where a re-placed channel goes: its size, its document offset and the position of the
// content's top-left corner inside it.
struct sPlacement {
    Detail::SizeT<int> size;
    Detail::PointT<int> offset;
    Detail::PointT<int> position;
};

// The document-anchored placement of a channel's content. bounds: the content rectangle in
// channel coordinates (empty: the whole channel counts), channelSize, offset: the channel's
// new document offset, clip: cut the result to the document, documentSize: never empty.
// Without clip the new channel covers the document and the content; its offset lies on the
// 64-pixel grid (rounded toward minus infinity). Returns false, leaving out alone, when the
// result does not fit in int coordinates (offsets and sizes come from files).
bool PlaceInDocument(const Detail::RectT<int>& bounds, const Detail::SizeT<int>& channelSize,
                     const Detail::PointT<int>& offset, bool clip, const Detail::SizeT<int>& documentSize,
                     sPlacement& out);

} // namespace Tavno::Document

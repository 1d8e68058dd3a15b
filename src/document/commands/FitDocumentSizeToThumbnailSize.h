#pragma once

#include "core/geometry/Size.h"

namespace Tavno::Document::UserCommands {

// The size of a thumbnail: size scaled so that its longer side equals side (smaller sizes
// are enlarged too), each side rounded half away from zero. A size whose longer side already
// equals side, or that has no positive side, comes back unchanged.
Tavno::Detail::SizeT<int> FitDocumentSizeToThumbnailSize(const Tavno::Detail::SizeT<int>& size, int side);

} // namespace Tavno::Document::UserCommands

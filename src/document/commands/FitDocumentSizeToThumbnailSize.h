#pragma once

#include "core/geometry/Size.h"

namespace Tavno::Document::UserCommands {

// The size scaled so that its longer side is `side` (smaller sizes grow too), each side
// rounded half away from zero; unchanged when the longer side already is `side`.
Tavno::Detail::SizeT<int> FitDocumentSizeToThumbnailSize(const Tavno::Detail::SizeT<int>& size, int side);

} // namespace Tavno::Document::UserCommands

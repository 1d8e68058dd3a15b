#include "document/commands/FitDocumentSizeToThumbnailSize.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document::UserCommands {

Tavno::Detail::SizeT<int> FitDocumentSizeToThumbnailSize(const Tavno::Detail::SizeT<int>& size, int side)
{
    const int longer = std::max(size.width, size.height);
    if (longer == side)
        return size;
    if (longer <= 0)
        return Tavno::Detail::SizeT<int>(0, 0);
    const double factor = double(side) / double(longer);
    // std::round takes halves away from zero.
    return Tavno::Detail::SizeT<int>(int(std::round(size.width * factor)), int(std::round(size.height * factor)));
}

} // namespace Tavno::Document::UserCommands

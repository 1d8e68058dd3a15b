/*
 * Computes thumbnail dimensions with one factor for both sides, so the proportions survive up to
 * rounding. For 400 × 300 and side 256 the factor is 0.64, giving 256 × 192.
 */
#include "document/commands/FitDocumentSizeToThumbnailSize.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Tavno::Document::UserCommands {

namespace {

int roundedSide(double value)
{
    // Clamp before converting: an extreme factor must not wrap the side.
    const double r = std::round(value);
    // Written as a negation so that NaN also gives 0. Very thin sizes get here too: 1000 × 1
    // fitted to 256 yields a height of 0.
    if (!(r > 0.0))
        return 0;
    return r >= double(INT_MAX) ? INT_MAX : int(r);
}

} // namespace

Tavno::Detail::SizeT<int> FitDocumentSizeToThumbnailSize(const Tavno::Detail::SizeT<int>& size, int side)
{
    const int longer = std::max(size.width, size.height);
    if (longer == side || longer <= 0)
        return size;
    const double factor = double(side) / double(longer);
    return {roundedSide(size.width * factor), roundedSide(size.height * factor)};
}

} // namespace Tavno::Document::UserCommands

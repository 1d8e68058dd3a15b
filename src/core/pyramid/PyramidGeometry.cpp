/*
 * Computes level sizes, level choices and rectangle mappings from the arguments alone, with no
 * shared state. Sizes start at the base and are halved step by step, while rectangles go straight
 * from level 0 to the wanted level. Both round outward, so edge pixels stay covered.
 */
#include "core/pyramid/PyramidGeometry.h"

#include "core/pyramid/DataPyramid.h"

#include <algorithm>
#include <cmath>

namespace Tavno::DataStorage {

using Detail::RectT;
using Detail::SizeT;

SizeT<int> halvedLevelSize(const SizeT<int>& s)
{
    return {std::max(1, (s.width + 1) / 2), std::max(1, (s.height + 1) / 2)};
}

int levelForScale(int levelCount, double& scale)
{
    // The tolerance is 1e-6 in single precision, widened to double.
    const double eps = double(1e-6f);
    int i = 0;
    double s = 1.0;
    for (; i < levelCount; ++i, s /= 2.0)
        if (scale + eps >= s)
            break;
    if (i == 0)
        return 0;
    if (i == levelCount)
        i = levelCount - 1;
    else if (std::fabs(scale - s) > eps)
        --i;
    // With three levels, 0.3 stops at i = 2 (0.25), steps back to level 1 and leaves 0.6; 0.1 runs
    // past the end, uses level 2 and leaves 0.4.
    scale /= std::ldexp(1.0, -i);
    return i;
}

std::vector<SizeT<int>> planePyramidSizes(const SizeT<int>& size, int minLevelSize)
{
    SizeT<int> base = size;
    int count = CalcPyramidLevels(base);
    if (count < 1) {
        base = {64, 64};
        count = 1;
    }
    if (minLevelSize > 64) {
        const int m = std::max(1, CalcPyramidLevels({minLevelSize, minLevelSize}));
        // Drops the levels below the limit: with count 5 and m 3, three remain. At least the base
        // is kept.
        count = m < count ? count - m + 1 : 1;
    }
    std::vector<SizeT<int>> sizes;
    sizes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        sizes.push_back(base);
        base = halvedLevelSize(base);
    }
    return sizes;
}

RectT<int> alignedToTiles(const RectT<int>& r, const RectT<int>& level0)
{
    if (r.isEmpty() || level0.isEmpty())
        return {};
    const RectT<int> a{r.left & ~63, r.top & ~63, (r.right + 63) & ~63, (r.bottom + 63) & ~63};
    const RectT<int> c = a & level0;
    return c.isEmpty() ? RectT<int>{} : c;
}

RectT<int> mappedToLevel(const RectT<int>& r, int level)
{
    const int s = 1 << level;
    // On level 2, s is 4 and {5, 0, 9, 4} becomes {1, 0, 3, 1}.
    return {r.left / s, r.top / s, (r.right + s - 1) / s, (r.bottom + s - 1) / s};
}

int levelForSize(const std::vector<SizeT<int>>& sizes, int size)
{
    for (int i = int(sizes.size()) - 1; i >= 1; --i)
        if (std::max(sizes[std::size_t(i)].width, sizes[std::size_t(i)].height) >= size)
            return i;
    return 0;
}

} // namespace Tavno::DataStorage

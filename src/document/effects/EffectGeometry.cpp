#include "document/effects/EffectGeometry.h"

#include "core/channels/ChannelSet.h"
#include "core/pyramid/ChannelsDirty.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document::EffectGeometry {

int RescaledLength(int value, float k, int low, int high)
{
    const float x = static_cast<float>(value) * k;
    // NaN and values beyond int go to the nearer bound before the conversion.
    if (!(x == x))
        return std::clamp(0, low, high);
    const float r = x < 0.0f ? std::trunc(x - 0.5f) : std::trunc(x + 0.5f);
    if (r <= static_cast<float>(low))
        return low;
    if (r >= static_cast<float>(high))
        return high;
    return static_cast<int>(r);
}

int UsableLength(int value, int high)
{
    return std::clamp(value, 0, high);
}

Detail::PointT<int> Offset(int distance, int angle)
{
    const double theta = static_cast<double>(static_cast<float>(angle * 3.141592653589793 / 180.0));
    const double dx = std::cos(theta) * static_cast<double>(distance);
    const double dy = std::sin(theta) * static_cast<double>(distance);
    return {static_cast<int>(std::trunc(dx)), static_cast<int>(std::trunc(dy))};
}

Detail::tRegion<int> Grown(const Detail::tRegion<int>& region, int g)
{
    return g == 0 ? region : region.adjusted(g, g);
}

void IncludeColour(const Tavno::DataStorage::ChannelSet& channels, const Detail::tRegion<int>& area,
                   Tavno::DataStorage::ChannelsDirty& dirty)
{
    if (area.isEmpty())
        return;
    dirty.Include(channels.filter(1), area);
}

} // namespace Tavno::Document::EffectGeometry

#include "document/effects/EffectGeometry.h"

#include "core/channels/ChannelSet.h"
#include "core/pyramid/ChannelsDirty.h"
#include "resample/ExtendedBoxBlur.h"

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

int LengthAtScale(int value, float scale, int low, int high)
{
    return scale != 1.0f ? RescaledLength(value, scale, low, high) : UsableLength(value, high);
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

void IncludeGrownColour(const Detail::RectT<int>& bounds, const Tavno::DataStorage::ChannelSet& channels,
                        Tavno::DataStorage::ChannelsDirty& dirty, int grow, const Detail::PointT<int>& offset)
{
    const Detail::tRegion<int> d = dirty.TotalDirty();
    if (d.isEmpty())
        return;
    const Detail::tRegion<int> moved = offset.x == 0 && offset.y == 0 ? d : d.translated(offset);
    IncludeColour(channels, Grown(moved, grow) & bounds, dirty);
}

int BlurReach(float sigma)
{
    if (!(sigma > 0.0f))
        return 0;
    const Tavno::DataStorage::ns_cltBlur::TB_AlgData2D alg(sigma, sigma, 3);
    return std::max(alg.x.radius * alg.x.passes, alg.y.radius * alg.y.passes);
}

std::vector<Detail::RectT<int>> Blocks(const Detail::tRegion<int>& region, const Detail::RectT<int>& plane)
{
    std::vector<Detail::RectT<int>> out;
    const Detail::RectT<int> box = region.BoundsBox() & plane;
    if (box.isEmpty())
        return out;
    const auto floorTo = [](int v) { return v >= 0 ? v / kBlock * kBlock : -((-v + kBlock - 1) / kBlock) * kBlock; };
    for (int y = floorTo(box.top); y < box.bottom; y += kBlock)
        for (int x = floorTo(box.left); x < box.right; x += kBlock) {
            const Detail::RectT<int> block = Detail::RectT<int>(x, y, x + kBlock, y + kBlock) & plane;
            if (region.intersects(block))
                out.push_back(block);
        }
    return out;
}

Detail::tRegion<int> BlockCover(const Detail::tRegion<int>& region, const Detail::RectT<int>& plane)
{
    Detail::tRegion<int> cover;
    for (const Detail::RectT<int>& block : Blocks(region & plane, plane))
        cover.Include(block);
    return cover;
}

Detail::RectT<int> ScratchBox(const Detail::RectT<int>& block, int reach)
{
    Detail::RectT<int> box(block.left - reach, block.top - reach, block.right + reach, block.bottom + reach);
    box.right = box.left + (box.width() + 63) / 64 * 64;
    box.bottom = box.top + (box.height() + 63) / 64 * 64;
    return box;
}

} // namespace Tavno::Document::EffectGeometry

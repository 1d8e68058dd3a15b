#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "processing/PointProcessing.h"

#include <cstdint>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

// Which kinds of strokes lie on each flattened area: bit 0 drop, bit 1 keep, by the areas'
// numbers. Tiles run in parallel and set bits with relaxed atomic ors (a bit is only ever set).
class cPP_PlateauStrokes : public SimplePointProcessingT<cPP_PlateauStrokes, ProgressOnlyStep> {
public:
    cPP_PlateauStrokes(const DataChannel& strokes, const MattecoreStep1::RegionMap& regionMap,
                       std::vector<std::uint8_t>& kinds)
        : strokes_(strokes), cursor_(&strokes), regionMap_(regionMap), kinds_(kinds)
    {
    }
    cPP_PlateauStrokes(const cPP_PlateauStrokes& p, Tavno::DataStorage::BlockWorker)
        : strokes_(p.strokes_), cursor_(&p.strokes_), regionMap_(p.regionMap_), kinds_(p.kinds_)
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        const int t = tile.y * strokes_.tilesAcross() + tile.x;
        if (strokes_.isTileMonotone(t)) {
            std::uint8_t v = 0;
            strokes_.getTileMonotoneValue(t, &v);
            return v == 1 || v == 2 ? 1 : 0;
        }
        return 2;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<const std::uint8_t*>(cursor_.data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }
    bool checkPoint(unsigned i) { return data_[i] == 1 || data_[i] == 2; }
    void processPoint(unsigned i)
    {
        const MattecoreStep1::SegmentNode* n = regionMap_(originX_ + int(i & 63), originY_ + int(i >> 6));
        if (!n || n->plateau == 0 || n->plateau >= kinds_.size())
            return;
        std::uint8_t* k = &kinds_[n->plateau];
        const std::uint8_t bit = std::uint8_t(data_[i]); // 1 drop, 2 keep
        if (!(__atomic_load_n(k, __ATOMIC_RELAXED) & bit))
            __atomic_fetch_or(k, bit, __ATOMIC_RELAXED);
    }

private:
    const DataChannel& strokes_;
    RODataChannelPositionHolder cursor_;
    const MattecoreStep1::RegionMap& regionMap_;
    std::vector<std::uint8_t>& kinds_;
    const std::uint8_t* data_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

} // namespace

std::vector<std::uint8_t> MattecoreStep1::PlateauStrokes(const RegionMap& regionMap, const DataChannel& strokes,
                                                        std::size_t regionCount)
{
    std::vector<std::uint8_t> kinds(regionCount + 1, 0);
    const RectT<int> rect = strokes.rect() & RectT<int>{0, 0, regionMap.width(), regionMap.height()};
    cPP_PlateauStrokes marker(strokes, regionMap, kinds);
    marker.processRectImpl(rect, nullptr);
    return kinds;
}

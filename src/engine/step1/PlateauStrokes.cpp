/*
 * Gathers, for each flattened area, which kinds of strokes touch it, in a byte table indexed by
 * the area's number. One overload starts from an empty table and returns it; the other marks into
 * the caller's.
 */
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "engine/step1/StrokedPixels.h"

#include <cstdint>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::Detail::RectT;

namespace {

// Which kinds of strokes lie on each flattened area: bit 0 drop, bit 1 keep, by the areas'
// numbers. Tiles run in parallel and set bits with relaxed atomic ors (a bit is only ever set).
class cPP_PlateauStrokes : public StrokedPixelsT<cPP_PlateauStrokes> {
public:
    cPP_PlateauStrokes(const DataChannel& strokes, const MattecoreStep1::RegionMap& regionMap,
                       std::vector<std::uint8_t>& kinds)
        : StrokedPixelsT(strokes), regionMap_(regionMap), kinds_(kinds)
    {
    }
    // A worker's copy refers to the same table, so marks need no merging afterwards.
    cPP_PlateauStrokes(const cPP_PlateauStrokes& p, Tavno::DataStorage::BlockWorker)
        : StrokedPixelsT(p.strokes_), regionMap_(p.regionMap_), kinds_(p.kinds_)
    {
    }

    void processPoint(unsigned i)
    {
        const MattecoreStep1::SegmentNode* n = regionMap_(x(i), y(i));
        // Number 0 means no flattened area, so entry 0 stays unmarked.
        if (!n || n->plateau == 0 || n->plateau >= kinds_.size())
            return;
        std::uint8_t* k = &kinds_[n->plateau];
        // The code serves as the mask: an area under both kinds ends at 1 | 2 = 3.
        const std::uint8_t bit = data_[i]; // 1 drop, 2 keep
        // Looking first spares repeated writes to a byte the threads share.
        if (!(__atomic_load_n(k, __ATOMIC_RELAXED) & bit))
            __atomic_fetch_or(k, bit, __ATOMIC_RELAXED);
    }

private:
    const MattecoreStep1::RegionMap& regionMap_;
    std::vector<std::uint8_t>& kinds_;
};

} // namespace

std::vector<std::uint8_t> MattecoreStep1::PlateauStrokes(const RegionMap& regionMap, const DataChannel& strokes,
                                                        std::size_t regionCount)
{
    std::vector<std::uint8_t> kinds;
    PlateauStrokes(regionMap, strokes, regionCount, kinds);
    return kinds;
}

void MattecoreStep1::PlateauStrokes(const RegionMap& regionMap, const DataChannel& strokes, std::size_t regionCount,
                                    std::vector<std::uint8_t>& kinds)
{
    // A table already of this size keeps its bits, so successive calls accumulate; clear it for a
    // fresh count.
    if (kinds.size() != regionCount + 1)
        kinds.assign(regionCount + 1, 0);
    const RectT<int> rect = strokes.rect() & RectT<int>{0, 0, regionMap.width(), regionMap.height()};
    cPP_PlateauStrokes marker(strokes, regionMap, kinds);
    marker.processRectImpl(rect, nullptr);
}

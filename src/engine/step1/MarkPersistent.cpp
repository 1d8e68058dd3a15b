#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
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

// Fixes the side of every region under a drop (1) or keep (2) stroke; the last stroke pixel
// of a region in tile order decides. Tiles run in parallel: a worker lists the marks of its
// tiles in tile order (a run of pixels of one region and value once), and the lists are
// applied in block order, so that the last mark in tile order still decides.
class cPP_MarkPersistent : public SimplePointProcessingT<cPP_MarkPersistent, ProgressOnlyStep> {
public:
    cPP_MarkPersistent(const DataChannel& strokes, MattecoreStep1::RegionMap& regionMap)
        : strokes_(strokes), cursor_(&strokes), regionMap_(regionMap)
    {
    }
    cPP_MarkPersistent(const cPP_MarkPersistent& p, Tavno::DataStorage::BlockWorker)
        : strokes_(p.strokes_), cursor_(&p.strokes_), regionMap_(p.regionMap_)
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        const int t = tile.y * strokes_.tilesAcross() + tile.x;
        if (strokes_.isTileMonotone(t)) {
            std::uint8_t v = 0;
            strokes_.getTileMonotoneValue(t, &v);
            // Values other than 1 and 2 change nothing.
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
        MattecoreStep1::SegmentNode* n = regionMap_(originX_ + int(i & 63), originY_ + int(i >> 6));
        if (!n)
            return;
        const std::uint8_t v = data_[i];
        if (marks_.empty() || marks_.back().node != n || marks_.back().value != v)
            marks_.push_back({n, v});
    }
    void mergeBlock(cPP_MarkPersistent& worker)
    {
        for (const Mark& m : worker.marks_) {
            MattecoreStep1::SegmentNode* n = m.node;
            n->terminal = m.value;
            n->tree = m.value;
            n->terminalCapacity = 1e12f;
            n->persistent = 1;
            n->parentKind = 2;
            n->parentEdge = nullptr;
        }
    }

private:
    struct Mark {
        MattecoreStep1::SegmentNode* node;
        std::uint8_t value;
    };
    std::vector<Mark> marks_;
    const DataChannel& strokes_;
    RODataChannelPositionHolder cursor_;
    MattecoreStep1::RegionMap& regionMap_;
    const std::uint8_t* data_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

} // namespace

bool MattecoreStep1::MarkPersistent(RegionMap& regionMap, const DataChannel& strokes)
{
    Tavno::DataStorage::ProgressData* progress = ProgressBarData();
    // Pixels beyond the region map have no region.
    const RectT<int> rect = strokes.rect() & RectT<int>{0, 0, regionMap.width(), regionMap.height()};
    cPP_MarkPersistent marker(strokes, regionMap);
    marker.processRectImpl(rect, progress);
    return !(progress && progress->isCancelled());
}

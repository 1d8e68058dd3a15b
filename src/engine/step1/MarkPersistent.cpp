#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

struct Mark {
    MattecoreStep1::SegmentNode* node;
    std::uint8_t value;
};

// The marks of one block of tiles, in tile order, split by region into the parts that the
// apply step runs side by side.
using BlockMarks = std::vector<std::vector<Mark>>;

// Which part a region's marks go to: every mark of one region goes to the same part.
std::size_t partOf(const MattecoreStep1::SegmentNode* n, std::size_t parts)
{
    return std::size_t((regionHash(n) >> 32) % parts);
}

// Fixes the side of every region under a drop (1) or keep (2) stroke; the last stroke pixel
// of a region in tile order decides. Tiles run in parallel: a worker lists the marks of its
// tiles in tile order (a run of pixels of one region and value once), and the lists are kept
// in block order. Then each part of the regions takes its marks of every block in block
// order, the parts side by side: a region's marks all lie in one part, so the last mark in
// tile order still decides, and the regions' scattered writes no longer wait on one thread.
class cPP_MarkPersistent : public SimplePointProcessingT<cPP_MarkPersistent, ProgressOnlyStep> {
public:
    cPP_MarkPersistent(const DataChannel& strokes, MattecoreStep1::RegionMap& regionMap, std::size_t parts)
        : strokes_(strokes), cursor_(&strokes), regionMap_(regionMap), parts_(parts), marks_(parts)
    {
    }
    cPP_MarkPersistent(const cPP_MarkPersistent& p, Tavno::DataStorage::BlockWorker)
        : strokes_(p.strokes_), cursor_(&p.strokes_), regionMap_(p.regionMap_), parts_(p.parts_),
          marks_(p.parts_)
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
        if (n == lastNode_ && v == lastValue_)
            return;
        lastNode_ = n;
        lastValue_ = v;
        const std::size_t part = parts_ > 1 ? partOf(n, parts_) : 0;
        std::vector<Mark>& list = marks_[part];
        if (list.empty() || list.back().node != n || list.back().value != v)
            list.push_back({n, v});
    }
    // Blocks arrive in block order. With one part they are applied at once, while their
    // marks are still in the cache.
    void mergeBlock(cPP_MarkPersistent& worker)
    {
        if (parts_ == 1)
            applyMarks(worker.marks_[0]);
        else
            blocks_.push_back(std::move(worker.marks_));
    }

    // Applies every block's marks kept, part by part in parallel.
    void apply()
    {
        const std::int64_t parts = blocks_.empty() ? 0 : std::int64_t(parts_);
        Tavno::Tasks::parallelFor(0, parts, 1, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t part = b; part < e; ++part)
                for (const BlockMarks& block : blocks_)
                    applyMarks(block[std::size_t(part)]);
        });
        blocks_.clear();
    }

private:
    static void applyMarks(const std::vector<Mark>& marks)
    {
        for (const Mark& m : marks) {
            MattecoreStep1::SegmentNode* n = m.node;
            n->terminal = m.value;
            n->tree = m.value;
            n->terminalCapacity = 1e12f;
            n->persistent = 1;
            n->parentKind = 2;
            n->parentEdge = nullptr;
        }
    }

    const DataChannel& strokes_;
    RODataChannelPositionHolder cursor_;
    MattecoreStep1::RegionMap& regionMap_;
    std::size_t parts_;
    BlockMarks marks_;
    std::vector<BlockMarks> blocks_;
    MattecoreStep1::SegmentNode* lastNode_ = nullptr;
    std::uint8_t lastValue_ = 0;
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
    // One part per thread: the result does not depend on how the regions are split.
    cPP_MarkPersistent marker(strokes, regionMap, std::size_t(std::max(1, Tavno::Tasks::threadCount())));
    marker.processRectImpl(rect, progress);
    if (progress && progress->isCancelled())
        return false;
    marker.apply();
    return true;
}

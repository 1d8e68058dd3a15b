#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Side.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/StrokedPixels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

struct Mark {
    MattecoreStep1::SegmentNode* node;
    std::uint8_t value;
    std::uint32_t pixels; // of one run of the value over the region, at most a tile's
};

// The marks of one block of tiles, in tile order, and then grouped by part: the marks of part
// k are marks[first[k]] to marks[first[k + 1]], in tile order still.
struct BlockMarks {
    std::vector<Mark> marks;
    std::vector<std::uint32_t> first;
};

// The parts the regions are split into for counting: a fixed count, many more than threads, so
// that a part held up on a busy core delays little.
constexpr std::size_t kParts = 64;

// Which part a region's marks go to: every mark of one region goes to the same part.
std::size_t partOf(const MattecoreStep1::SegmentNode* n)
{
    return std::size_t((regionHash(n) >> 32) % kParts);
}

// Fixes the side of every region under drop (stroke value 1) or keep (2) strokes. Where a region lies under
// both kinds, the kind with more of its pixels decides, and equal counts fix nothing (its
// colours decide, as for a region under no stroke): whichever order the pixels are met in, a
// picture and its mirror image get the same sides. Tiles run in parallel: a worker lists the
// marks of its tiles (a run of pixels of one region and value once, with its length), and the
// lists are kept in block order. Each block's list is then grouped by part, the blocks side by
// side, and each part counts its marks of every block, the parts side by side: a region's marks
// all lie in one part, so no two threads count on one region, and the regions' scattered writes
// no longer wait on one thread.
class cPP_MarkPersistent : public StrokedPixelsT<cPP_MarkPersistent> {
public:
    cPP_MarkPersistent(const DataChannel& strokes, MattecoreStep1::RegionMap& regionMap)
        : StrokedPixelsT(strokes), regionMap_(regionMap)
    {
    }
    cPP_MarkPersistent(const cPP_MarkPersistent& p, Tavno::DataStorage::BlockWorker)
        : StrokedPixelsT(p.strokes_), regionMap_(p.regionMap_)
    {
    }

    void prepareForProcessing(const PointT<int>& tile)
    {
        StrokedPixelsT::prepareForProcessing(tile);
        last_ = nullptr;
    }
    void processPoint(unsigned i)
    {
        MattecoreStep1::SegmentNode* n = regionMap_(x(i), y(i));
        if (!n)
            return;
        const std::uint8_t v = data_[i];
        if (last_ && last_->node == n && last_->value == v) {
            ++last_->pixels;
            return;
        }
        marks_.push_back({n, v, 1});
        last_ = &marks_.back();
    }
    // Blocks arrive in block order.
    void mergeBlock(cPP_MarkPersistent& worker)
    {
        blocks_.push_back({std::move(worker.marks_), {}});
        worker.marks_.clear();
        worker.last_ = nullptr;
    }

    // Groups every block's marks by part, then counts them and fixes the regions, part by part
    // in parallel. The count is kept in the region's hole-removal work field (keep pixels less
    // drop pixels), which is cleared before and left cleared; the solver and hole removal set it
    // afresh.
    void apply()
    {
        if (blocks_.empty())
            return;
        Tavno::Tasks::parallelForEach(std::int64_t(blocks_.size()), [&](std::int64_t b) {
            BlockMarks& block = blocks_[std::size_t(b)];
            std::vector<std::uint32_t>& first = block.first;
            first.assign(kParts + 1, 0);
            for (const Mark& m : block.marks)
                ++first[partOf(m.node) + 1];
            for (std::size_t k = 0; k < kParts; ++k)
                first[k + 1] += first[k];
            std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
            std::vector<Mark> grouped(block.marks.size());
            for (const Mark& m : block.marks)
                grouped[next[partOf(m.node)]++] = m;
            block.marks.swap(grouped);
        });
        Tavno::Tasks::parallelForEach(std::int64_t(kParts), [&](std::int64_t part) {
            const std::size_t k = std::size_t(part);
            const auto each = [&](auto&& f) {
                for (const BlockMarks& block : blocks_)
                    for (std::uint32_t i = block.first[k]; i < block.first[k + 1]; ++i)
                        f(block.marks[i]);
            };
            each([](const Mark& m) { m.node->holeMark = 0; });
            each([](const Mark& m) {
                const std::int64_t sum = std::int64_t(m.node->holeMark) +
                                         (m.value == 2 ? std::int64_t(m.pixels) : -std::int64_t(m.pixels));
                m.node->holeMark = std::int32_t(std::clamp<std::int64_t>(sum, -kMostCount, kMostCount));
            });
            each([](const Mark& m) {
                MattecoreStep1::SegmentNode* n = m.node;
                if (n->holeMark != 0)
                    fix(n, n->holeMark > 0 ? Side::Keep : Side::Drop);
                n->holeMark = 0;
            });
        });
        blocks_.clear();
    }

private:
    static constexpr std::int64_t kMostCount = 0x7FFFFFFF;

    static void fix(MattecoreStep1::SegmentNode* n, Side side)
    {
        n->terminal = valueOf(side);
        n->tree = valueOf(side);
        n->terminalCapacity = 1e12f;
        n->persistent = 1;
        n->parentKind = valueOf(ParentKind::Root);
        n->parentEdge = nullptr;
    }

    MattecoreStep1::RegionMap& regionMap_;
    std::vector<Mark> marks_;
    std::vector<BlockMarks> blocks_;
    Mark* last_ = nullptr; // the mark of the pixel before in this tile
};

} // namespace

bool MattecoreStep1::MarkPersistent(RegionMap& regionMap, const DataChannel& strokes)
{
    Tavno::DataStorage::ProgressData* progress = ProgressBarData();
    // Pixels beyond the region map have no region.
    const RectT<int> rect = strokes.rect() & RectT<int>{0, 0, regionMap.width(), regionMap.height()};
    cPP_MarkPersistent marker(strokes, regionMap);
    marker.processRectImpl(rect, progress);
    if (progress && progress->isCancelled())
        return false;
    marker.apply();
    return true;
}

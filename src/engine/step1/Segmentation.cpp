#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/channels/Channel.h"
#include "core/cursor/ChannelCursors.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/PlateauJoins.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/RegionWalks.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using Tavno::DataStorage::Channel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::PositionOnBorderFlags;
using Tavno::DataStorage::ProgressData;
using Tavno::DataStorage::ProgressIsolation;
using Tavno::DataStorage::PointProcessingWithNeighborsT;
using Tavno::DataStorage::RODataChannelPosHolderWithNeighbors;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

// Squared colour gradient per pixel: differences over two steps of d pixels (not halved) in
// each of Red, Green and Blue, the far pixels held inside the image at its edges (for d = 1:
// central differences, forward or backward at the image's edges only). d is at most 32, so the
// far pixels lie in the tile or in one of its four neighbours. Tiles run in parallel: each
// writes the walk key of its own pixels into the walks' cells.
class cPP_Gradient : public PointProcessingWithNeighborsT<cPP_Gradient, ProgressIsolation> {
public:
    cPP_Gradient(const PixelPlane& plane, RegionWalks& walks, int step)
        : width_(plane.width()), height_(plane.height()), step_(step), walks_(walks)
    {
        cursors_[0].setChannel(plane.channelReadOnly(Tavno::DataStorage::Red));
        cursors_[1].setChannel(plane.channelReadOnly(Tavno::DataStorage::Green));
        cursors_[2].setChannel(plane.channelReadOnly(Tavno::DataStorage::Blue));
    }
    cPP_Gradient(const cPP_Gradient& p, Tavno::DataStorage::BlockWorker)
        : width_(p.width_), height_(p.height_), step_(p.step_), walks_(p.walks_)
    {
        for (int c = 0; c < 3; ++c)
            cursors_[c].setChannel(p.cursors_[c].channel());
    }

    void prepareForProcessing(const PointT<int>& tile)
    {
        for (RODataChannelPosHolderWithNeighbors& c : cursors_) {
            c.prepare(tile);
        }
        for (int c = 0; c < 3; ++c)
            center_[c] = static_cast<const std::uint8_t*>(cursors_[c].center().data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }

    // The whole tile a row at a time: the pixels whose far pixels all lie in the tile in loops
    // that the compiler vectorises, the others one by one.
    int checkTile(const PointT<int>& tile)
    {
        prepareForProcessing(tile);
        const int d = step_;
        const int rows = std::min(64, height_ - originY_);
        const int columns = std::min(64, width_ - originX_);
        const int lastInner = std::min(63 - d, columns - 1 - d);
        const int dy = d * 64;
        int g[64];
        for (int ly = 0; ly < rows; ++ly) {
            std::uint64_t* out = walks_.row(originY_ + ly) + originX_ + 1;
            int lx = 0;
            if (ly >= d && ly + d <= 63 && originY_ + ly + d < height_ && lastInner >= d) {
                for (; lx < d; ++lx)
                    out[lx] = RegionWalks::key(edgeGradient(lx, ly));
                for (int k = d; k <= lastInner; ++k)
                    g[k] = 0;
                for (int c = 0; c < 3; ++c) {
                    const std::uint8_t* p = center_[c] + unsigned(ly) * 64u;
                    for (int k = d; k <= lastInner; ++k) {
                        const int dx = int(p[k + d]) - int(p[k - d]);
                        const int dv = int(p[k + dy]) - int(p[k - dy]);
                        g[k] += dx * dx + dv * dv;
                    }
                }
                for (int k = d; k <= lastInner; ++k)
                    out[k] = RegionWalks::key(g[k]);
                lx = lastInner + 1;
            }
            for (; lx < columns; ++lx)
                out[lx] = RegionWalks::key(edgeGradient(lx, ly));
        }
        return 0;
    }
    template <bool>
    void processPoint(unsigned, PositionOnBorderFlags)
    {
    } // every tile is settled by checkTile

private:
    // The gradient of pixel (lx, ly) of the tile, the far pixels held inside the image; with
    // W = 1 (H = 1) both are the pixel itself.
    int edgeGradient(int lx, int ly) const
    {
        const int x = originX_ + lx;
        const int y = originY_ + ly;
        const int d = step_;
        const int left = std::max(x - d, 0) - originX_;
        const int right = std::min(x + d, width_ - 1) - originX_;
        const int top = std::max(y - d, 0) - originY_;
        const int bottom = std::min(y + d, height_ - 1) - originY_;
        int g = 0;
        for (int c = 0; c < 3; ++c) {
            const int dx = at(c, right, ly) - at(c, left, ly);
            const int dv = at(c, lx, bottom) - at(c, lx, top);
            g += dx * dx + dv * dv;
        }
        return g;
    }

    // Element (lx, ly) relative to the current tile, at most one tile outside it (never
    // diagonally), read from the neighbour tile.
    int at(int c, int lx, int ly) const
    {
        const RODataChannelPosHolderWithNeighbors& h = cursors_[c];
        if (lx < 0)
            return static_cast<const std::uint8_t*>(h.west().data())[ly * 64 + lx + 64];
        if (lx > 63)
            return static_cast<const std::uint8_t*>(h.east().data())[ly * 64 + lx - 64];
        if (ly < 0)
            return static_cast<const std::uint8_t*>(h.north().data())[(ly + 64) * 64 + lx];
        if (ly > 63)
            return static_cast<const std::uint8_t*>(h.south().data())[(ly - 64) * 64 + lx];
        return center_[c][ly * 64 + lx];
    }

    int width_;
    int height_;
    int step_;
    RegionWalks& walks_;
    RODataChannelPosHolderWithNeighbors cursors_[3];
    const std::uint8_t* center_[3] = {};
    int originX_ = 0;
    int originY_ = 0;
};

// Adds every pixel to its region's count and colour sums. Tiles run in parallel and settle
// all their pixels in checkTile. The runs of a tile are first summed per region in a small
// table of the worker's own, then added to the regions by atomic integer additions (a region
// may reach over several tiles), whose total does not depend on their order: a region gets
// one addition a tile instead of one a run, and the regions are asked for a few ahead, so
// that their misses overlap instead of waiting behind each locked addition.
class cPP_SegmentationSumms : public SimplePointProcessingT<cPP_SegmentationSumms, ProgressIsolation> {
public:
    cPP_SegmentationSumms(const PixelPlane& plane, const MattecoreStep1::RegionMap& regionMap)
        : regionMap_(regionMap), red_(plane.channelReadOnly(Tavno::DataStorage::Red)),
          green_(plane.channelReadOnly(Tavno::DataStorage::Green)),
          blue_(plane.channelReadOnly(Tavno::DataStorage::Blue))
    {
    }
    cPP_SegmentationSumms(const cPP_SegmentationSumms& p, Tavno::DataStorage::BlockWorker)
        : regionMap_(p.regionMap_), red_(p.red_.channel()), green_(p.green_.channel()), blue_(p.blue_.channel())
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        red_.prepare(tile);
        green_.prepare(tile);
        blue_.prepare(tile);
        const auto* r = static_cast<const std::uint8_t*>(red_.data());
        const auto* g = static_cast<const std::uint8_t*>(green_.data());
        const auto* b = static_cast<const std::uint8_t*>(blue_.data());
        const RectT<int> piece =
            RectT<int>{tile.x * 64, tile.y * 64, tile.x * 64 + 64, tile.y * 64 + 64} & processedRect();
        if (slots_.empty())
            slots_.resize(kSlots);
        for (int y = piece.top; y < piece.bottom; ++y) {
            MattecoreStep1::SegmentNode* const* row = regionMap_.row(y);
            const int o = (y & 63) * 64;
            MattecoreStep1::SegmentNode* current = nullptr;
            Sums run;
            for (int x = piece.left; x < piece.right; ++x) {
                MattecoreStep1::SegmentNode* n = row[x];
                if (n != current) {
                    add(current, run);
                    current = n;
                    run = Sums();
                }
                const int i = o + (x & 63);
                ++run.count;
                run.blue += b[i];
                run.green += g[i];
                run.red += r[i];
            }
            add(current, run);
        }
        flushAll();
        return 0;
    }
    void processPoint(unsigned) {} // every tile is settled by checkTile

private:
    struct Sums {
        std::uint32_t count = 0;
        std::uint64_t blue = 0, green = 0, red = 0;
    };
    struct Slot {
        MattecoreStep1::SegmentNode* node = nullptr;
        Sums sums;
    };
    // Open addressing, kept under half full: it is emptied once it holds kMostUsed regions.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMostUsed = kSlots / 2;

    void add(MattecoreStep1::SegmentNode* n, const Sums& run)
    {
        if (!n || run.count == 0)
            return;
        const std::size_t mask = kSlots - 1;
        std::size_t i = std::size_t(regionHash(n) >> 40) & mask;
        for (;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.node == n) {
                s.sums.count += run.count;
                s.sums.blue += run.blue;
                s.sums.green += run.green;
                s.sums.red += run.red;
                return;
            }
            if (!s.node) {
                s.node = n;
                s.sums = run;
                used_.push_back(std::uint16_t(i));
                if (used_.size() >= kMostUsed)
                    flushAll();
                return;
            }
        }
    }

    void flushAll()
    {
        constexpr std::size_t kAhead = 8;
        for (std::size_t k = 0; k < used_.size(); ++k) {
            if (k + kAhead < used_.size())
                __builtin_prefetch(slots_[used_[k + kAhead]].node, 1);
            Slot& s = slots_[used_[k]];
            MattecoreStep1::SegmentNode* n = s.node;
            // A region of a tile holds at most 4096 pixels, so the count fits; the totals are
            // 64-bit.
            __atomic_fetch_add(&n->pixelCount, s.sums.count, __ATOMIC_RELAXED);
            __atomic_fetch_add(&n->sumBlue, s.sums.blue, __ATOMIC_RELAXED);
            __atomic_fetch_add(&n->sumGreen, s.sums.green, __ATOMIC_RELAXED);
            __atomic_fetch_add(&n->sumRed, s.sums.red, __ATOMIC_RELAXED);
            s.node = nullptr;
        }
        used_.clear();
    }

    const MattecoreStep1::RegionMap& regionMap_;
    RODataChannelPositionHolder red_;
    RODataChannelPositionHolder green_;
    RODataChannelPositionHolder blue_;
    std::vector<Slot> slots_;
    std::vector<std::uint16_t> used_;
};

constexpr std::int64_t kRowsPerBlock = 16;

// Joins the regions of a row's flattened pixels with those of their flattened neighbours on the
// left and above (null for the first row). A border is mostly long: a pair met last in the same
// direction is not joined again.
void joinFlatNeighbours(PlateauJoins& joins, const std::int64_t* here, const std::uint8_t* flatHere,
                        const std::int64_t* above, const std::uint8_t* flatAbove, int width)
{
    struct Last {
        std::int64_t a = -1, b = -1;
    } left, up;
    auto join = [&](Last& last, std::int64_t a, std::int64_t b) {
        if (a < 0 || b < 0 || a == b || (a == last.a && b == last.b))
            return;
        last = {a, b};
        joins.join(std::uint64_t(a), std::uint64_t(b));
    };
    for (int x = 0; x < width; ++x) {
        if (!flatHere[x])
            continue;
        if (x > 0 && flatHere[x - 1])
            join(left, here[x], here[x - 1]);
        if (above && flatAbove[x])
            join(up, here[x], above[x]);
    }
}

bool cancelled(const ProgressData* progress)
{
    return progress && progress->isCancelled();
}

void stage(ProgressData* p, double weight, int estimate)
{
    if (!p)
        return;
    p->setComplexity(weight);
    p->setEstimate(estimate);
}

void step(ProgressData* p)
{
    if (p)
        p->incStep();
}

} // namespace

int MattecoreStep1::GradientStep(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;
    const double steps = std::sqrt(double(width) * double(height) / 6.0e6);
    return std::clamp(int(std::lround(steps)), 1, 32);
}

bool MattecoreStep1::Segmentation(RegionList& regions, RegionMap& regionMap, const PixelPlane& plane,
                                  ProgressData* progress, RegionBlocks* made)
{
    if (made)
        *made = RegionBlocks();
    const Tavno::DataStorage::ProgressStage isolation(progress);
    const int W = plane.width() > 0 ? plane.width() : 0;
    const int H = plane.height() > 0 ? plane.height() : 0;
    const RectT<int> whole{0, 0, W, H};
    if (W > 0 && H > 0) {
        for (int id : {Tavno::DataStorage::Red, Tavno::DataStorage::Green, Tavno::DataStorage::Blue})
            if (plane.channelType(id) != Tavno::DataStorage::CT_UInt8)
                return false; // not an 8-bit RGB plane
    }

    // 1. Gradient map, kept as the walk keys of the walks' cells.
    if (progress)
        progress->setComplexity(0.3);
    auto walksHeld = std::make_unique<RegionWalks>(W, H);
    RegionWalks& walks = *walksHeld;
    {
        cPP_Gradient gp(plane, walks, GradientStep(W, H));
        gp.processRectImpl(whole, progress);
    }
    if (cancelled(progress))
        return false;
    walks.prepare();

    // 2. Flattening: gradients up to 10 form the flattened level, so that near-uniform areas
    // become plateaus. The keys hold it: on that level they keep only coarse steps of the
    // gradient (RegionWalks::key).
    stage(progress, 0.1, 1);
    step(progress);
    if (cancelled(progress))
        return false;

    // 3. Reset. The map is written in parallel from the cells' labels once the walks end.
    regions.clear();
    if (regionMap.width() != W || regionMap.height() != H) {
        regionMap.release();
        regionMap.resize({W, H});
        // Every user of the map goes through it row by row or tile by tile.
        regionMap.preferSmallPages();
    }
    // The region of every number, the first `numbered` of them made. Left uncleared for the
    // regions' parallel making to write: a million regions' entries, cleared and faulted in on
    // this thread first, held up the others.
    std::unique_ptr<SegmentNode*[]> byNumber;
    std::size_t numbered = 0;
    std::vector<RegionList::iterator> blockStarts;
    // With `joins`, the numbers of regions that touch through flattened pixels are joined too.
    auto writeMap = [&](PlateauJoins* joins) {
        Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
            const std::size_t w = std::size_t(W);
            const std::unique_ptr<std::int64_t[]> numbers(new std::int64_t[2 * w]);
            const std::unique_ptr<std::uint8_t[]> flat(joins ? new std::uint8_t[2 * w] : nullptr);
            std::int64_t* here = numbers.get();
            std::int64_t* above = here + w;
            std::uint8_t* flatHere = flat.get();
            std::uint8_t* flatAbove = joins ? flatHere + w : nullptr;
            if (joins && b > 0)
                walks.regionsOfRow(int(b) - 1, above, flatAbove);
            for (std::int64_t y = b; y < e; ++y) {
                walks.regionsOfRow(int(y), here, flatHere);
                SegmentNode** row = regionMap.row(int(y));
                for (int x = 0; x < W; ++x) {
                    const std::int64_t n = here[std::size_t(x)];
                    row[x] = n >= 0 && std::uint64_t(n) < numbered ? byNumber[std::size_t(n)] : nullptr;
                }
                if (joins) {
                    joinFlatNeighbours(*joins, here, flatHere, y > 0 ? above : nullptr, flatAbove, W);
                    std::swap(here, above);
                    std::swap(flatHere, flatAbove);
                }
            }
        });
    };

    // 4. Walks: from every pixel, descend the keys; the pixels whose walks end in one place are
    // a region, whatever the picture's orientation. Regions are in the order of their first
    // pixels.
    stage(progress, 0.4, H);
    bool walked = false;
    try {
        {
            Tavno::Tasks::ParallelProgress steps(progress);
            walked = walks.run(steps);
        }
        // A cancelled single scan keeps the regions of the walks that ended.
        const std::uint64_t count = walks.regionCount();
        byNumber.reset(new SegmentNode*[std::size_t(count)]);
        blockStarts.resize(std::size_t((count + RegionBlocks::kRegionsPerBlock - 1) / RegionBlocks::kRegionsPerBlock));
        regions.appendMany(std::size_t(count), [&](std::size_t n, RegionList::iterator it) {
            byNumber[n] = &*it;
            if (n % RegionBlocks::kRegionsPerBlock == 0)
                blockStarts[n / RegionBlocks::kRegionsPerBlock] = it;
        });
        numbered = std::size_t(count);
    } catch (...) {
        // The map then holds the regions made so far, null elsewhere.
        writeMap(nullptr);
        throw;
    }
    std::unique_ptr<PlateauJoins> joins;
    try {
        joins = std::make_unique<PlateauJoins>(walked ? numbered : 0);
    } catch (...) {
        writeMap(nullptr);
        throw;
    }
    writeMap(joins.get());
    // The cells (8 bytes a pixel) go back to the system while the sums and the edges are made.
    Tavno::Tasks::releaseLater(std::move(walksHeld));
    PathList::allocator().release();
    if (!walked || cancelled(progress))
        return false;

    // 5. Sums.
    if (progress)
        progress->setComplexity(0.1);
    {
        cPP_SegmentationSumms sums(plane, regionMap);
        sums.processRectImpl(whole, progress);
    }
    if (cancelled(progress))
        return false;

    // 6. Mean colours, each rounded to the nearest integer (a half goes up); one step after
    // every 1000th region of the list.
    stage(progress, 0.1, int(regions.size() / 1000));
    {
        RegionBlocks own;
        RegionBlocks& blocks = made ? *made : own;
        blocks = RegionBlocks(regions, std::move(blockStarts));
        Tavno::Tasks::ParallelProgress pp(progress);
        blocks.run([&](std::size_t block, RegionList::iterator it, RegionList::iterator end) {
            std::size_t index = block * RegionBlocks::kRegionsPerBlock;
            int steps = 0;
            for (; it != end; ++it) {
                SegmentNode& n = *it;
                setMeanColour(n);
                // Regions of one flattened area share its number: the least of their own, plus one.
                if (joins->active())
                    n.plateau = std::uint32_t(joins->root(index) + 1);
                if (++index % 1000 == 0)
                    ++steps;
            }
            pp.step(steps);
        });
    }
    return true;
}

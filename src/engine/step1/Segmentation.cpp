#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/channels/Channel.h"
#include "core/cursor/ChannelCursors.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionBlocks.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cstdint>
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

// Squared colour gradient per pixel: central differences over two pixels (not halved) in
// each of Red, Green and Blue; forward or backward differences at the image's edges only.
// Tiles run in parallel: each writes the gradient of its own pixels.
class cPP_Gradient : public PointProcessingWithNeighborsT<cPP_Gradient, ProgressIsolation> {
public:
    cPP_Gradient(const PixelPlane& plane, Tavno::MatrixDynamic<int>& gradient)
        : width_(plane.width()), height_(plane.height()), gradient_(gradient)
    {
        cursors_[0].setChannel(plane.channelReadOnly(Tavno::DataStorage::Red));
        cursors_[1].setChannel(plane.channelReadOnly(Tavno::DataStorage::Green));
        cursors_[2].setChannel(plane.channelReadOnly(Tavno::DataStorage::Blue));
    }
    cPP_Gradient(const cPP_Gradient& p, Tavno::DataStorage::BlockWorker)
        : width_(p.width_), height_(p.height_), gradient_(p.gradient_)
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

    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags)
    {
        const int lx = int(i & 63);
        const int ly = int(i >> 6);
        const int x = originX_ + lx;
        const int y = originY_ + ly;
        int g = 0;
        if constexpr (!Edge) {
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t* p = center_[c];
                const int dx = int(p[i + 1]) - int(p[i - 1]);
                const int dy = int(p[i + 64]) - int(p[i - 64]);
                g += dx * dx + dy * dy;
            }
        } else {
            for (int c = 0; c < 3; ++c) {
                int dx = 0;
                if (width_ > 1) {
                    if (x == 0)
                        dx = at(c, lx + 1, ly) - at(c, lx, ly);
                    else if (x == width_ - 1)
                        dx = at(c, lx, ly) - at(c, lx - 1, ly);
                    else
                        dx = at(c, lx + 1, ly) - at(c, lx - 1, ly);
                }
                int dy = 0;
                if (height_ > 1) {
                    if (y == 0)
                        dy = at(c, lx, ly + 1) - at(c, lx, ly);
                    else if (y == height_ - 1)
                        dy = at(c, lx, ly) - at(c, lx, ly - 1);
                    else
                        dy = at(c, lx, ly + 1) - at(c, lx, ly - 1);
                }
                g += dx * dx + dy * dy;
            }
        }
        gradient_.row(y)[x] = g;
    }

private:
    // Element (lx, ly) relative to the current tile, at most one step outside it (never
    // diagonally), read from the neighbour tile.
    int at(int c, int lx, int ly) const
    {
        const RODataChannelPosHolderWithNeighbors& h = cursors_[c];
        if (lx < 0)
            return static_cast<const std::uint8_t*>(h.west().data())[ly * 64 + 63];
        if (lx > 63)
            return static_cast<const std::uint8_t*>(h.east().data())[ly * 64];
        if (ly < 0)
            return static_cast<const std::uint8_t*>(h.north().data())[63 * 64 + lx];
        if (ly > 63)
            return static_cast<const std::uint8_t*>(h.south().data())[lx];
        return center_[c][ly * 64 + lx];
    }

    int width_;
    int height_;
    Tavno::MatrixDynamic<int>& gradient_;
    RODataChannelPosHolderWithNeighbors cursors_[3];
    const std::uint8_t* center_[3] = {};
    int originX_ = 0;
    int originY_ = 0;
};

// Adds every pixel to its region's count and colour sums. Tiles run in parallel and settle
// all their pixels in checkTile; a run of pixels of one region is added at once, by atomic
// integer additions (a region may reach over several tiles), whose total does not depend on
// their order.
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
        for (int y = piece.top; y < piece.bottom; ++y) {
            MattecoreStep1::SegmentNode* const* row = regionMap_.row(y);
            const int o = (y & 63) * 64;
            MattecoreStep1::SegmentNode* current = nullptr;
            std::uint32_t count = 0;
            std::uint64_t sb = 0, sg = 0, sr = 0;
            for (int x = piece.left; x < piece.right; ++x) {
                MattecoreStep1::SegmentNode* n = row[x];
                if (n != current) {
                    flush(current, count, sb, sg, sr);
                    current = n;
                    count = 0;
                    sb = sg = sr = 0;
                }
                const int i = o + (x & 63);
                ++count;
                sb += b[i];
                sg += g[i];
                sr += r[i];
            }
            flush(current, count, sb, sg, sr);
        }
        return 0;
    }
    void processPoint(unsigned) {} // every tile is settled by checkTile

private:
    static void flush(MattecoreStep1::SegmentNode* n, std::uint32_t count, std::uint64_t b, std::uint64_t g,
                      std::uint64_t r)
    {
        if (!n || count == 0)
            return;
        __atomic_fetch_add(&n->pixelCount, count, __ATOMIC_RELAXED);
        __atomic_fetch_add(&n->sumBlue, b, __ATOMIC_RELAXED);
        __atomic_fetch_add(&n->sumGreen, g, __ATOMIC_RELAXED);
        __atomic_fetch_add(&n->sumRed, r, __ATOMIC_RELAXED);
    }

    const MattecoreStep1::RegionMap& regionMap_;
    RODataChannelPositionHolder red_;
    RODataChannelPositionHolder green_;
    RODataChannelPositionHolder blue_;
};

constexpr std::int64_t kRowsPerBlock = 16;

bool cancelled(const ProgressData* progress)
{
    return progress && progress->isCancelled();
}

// Keeps the operation's isolation balanced on every way out.
class Isolation {
public:
    explicit Isolation(ProgressData* p) : p_(p)
    {
        if (p_)
            p_->startIsolation();
    }
    ~Isolation()
    {
        if (p_)
            p_->endIsolation();
    }
    Isolation(const Isolation&) = delete;
    Isolation& operator=(const Isolation&) = delete;

private:
    ProgressData* p_;
};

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

bool MattecoreStep1::Segmentation(RegionList& regions, RegionMap& regionMap, const PixelPlane& plane,
                                  ProgressData* progress)
{
    Isolation isolation(progress);
    const int W = plane.width() > 0 ? plane.width() : 0;
    const int H = plane.height() > 0 ? plane.height() : 0;
    const RectT<int> whole{0, 0, W, H};
    if (W > 0 && H > 0) {
        for (int id : {Tavno::DataStorage::Red, Tavno::DataStorage::Green, Tavno::DataStorage::Blue})
            if (plane.channelType(id) != Tavno::DataStorage::CT_UInt8)
                return false; // not an 8-bit RGB plane
    }

    // 1. Gradient map.
    if (progress)
        progress->setComplexity(0.3);
    Tavno::MatrixDynamic<int> gradient(Tavno::Detail::SizeT<int>{W, H});
    {
        cPP_Gradient gp(plane, gradient);
        gp.processRectImpl(whole, progress);
    }
    if (cancelled(progress))
        return false;

    // 2. Flattening: small gradients become plateaus (rows in parallel).
    stage(progress, 0.1, H);
    {
        Tavno::Tasks::ParallelProgress pp(progress);
        Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t y = b; y < e && !pp.cancelled(); ++y) {
                int* g = gradient.row(int(y));
                for (int x = 0; x < W; ++x)
                    if (g[x] <= 10)
                        g[x] = 0;
                pp.step();
            }
        });
        pp.finish();
        if (cancelled(progress))
            return false;
    }

    // 3. Reset. A map of the right size is cleared in parallel; a new one starts cleared.
    regions.clear();
    if (regionMap.width() == W && regionMap.height() == H) {
        Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t y = b; y < e; ++y)
                std::fill_n(regionMap.row(int(y)), W, nullptr);
        });
    } else {
        regionMap.release();
        regionMap.resize({W, H});
    }

    // 4. Walks: from every unlabelled pixel, descend the gradient; a walk that reaches
    // another region's pixel merges into it, one that stops keeps its own region. The walk's
    // pixels carry a stand-in for its region until the walk ends: only a walk that stops makes
    // its region (at the end of the list, so regions stay in the order of their first pixels).
    stage(progress, 0.4, H);
    {
        SegmentNode walking{};
        SegmentNode* const R = &walking;
        std::vector<std::size_t> path;
        const int* G = gradient.data();
        SegmentNode** map = regionMap.data();
        // A failure leaves no cell pointing at the stand-in.
        struct Unwind {
            SegmentNode** map;
            std::vector<std::size_t>& path;
            SegmentNode* R;
            ~Unwind()
            {
                for (std::size_t cell : path)
                    if (map[cell] == R)
                        map[cell] = nullptr;
            }
        } unwind{map, path, R};
        for (int y0 = 0; y0 < H; ++y0) {
            for (int x0 = 0; x0 < W; ++x0) {
                if (map[std::size_t(y0) * std::size_t(W) + std::size_t(x0)])
                    continue;
                path.clear();
                int x = x0;
                int y = y0;
                for (;;) {
                    const std::size_t here = std::size_t(y) * std::size_t(W) + std::size_t(x);
                    map[here] = R;
                    path.push_back(here);
                    int best = G[here];
                    int cx = x;
                    int cy = y;
                    // Up and left move on equal values; down and right only into a pixel that
                    // already belongs to a region. A later direction wins when it qualifies.
                    if (y > 0) {
                        const std::size_t o = here - std::size_t(W);
                        if (map[o] != R && G[o] <= best) {
                            best = G[o];
                            cx = x;
                            cy = y - 1;
                        }
                    }
                    if (x > 0) {
                        const std::size_t o = here - 1;
                        if (map[o] != R && G[o] <= best) {
                            best = G[o];
                            cx = x - 1;
                            cy = y;
                        }
                    }
                    if (y < H - 1) {
                        const std::size_t o = here + std::size_t(W);
                        if (map[o] != R && (G[o] < best || (G[o] == best && map[o]))) {
                            best = G[o];
                            cx = x;
                            cy = y + 1;
                        }
                    }
                    if (x < W - 1) {
                        const std::size_t o = here + 1;
                        if (map[o] != R && (G[o] < best || (G[o] == best && map[o]))) {
                            best = G[o];
                            cx = x + 1;
                            cy = y;
                        }
                    }
                    if (cx == x && cy == y) {
                        // A local minimum: the walk keeps its pixels as a new region.
                        SegmentNode* kept = &regions.emplace_back();
                        for (std::size_t cell : path)
                            map[cell] = kept;
                        break;
                    }
                    SegmentNode* Q = map[std::size_t(cy) * std::size_t(W) + std::size_t(cx)];
                    if (!Q) {
                        x = cx;
                        y = cy;
                        continue;
                    }
                    for (std::size_t cell : path)
                        map[cell] = Q;
                    break;
                }
            }
            step(progress);
            if (cancelled(progress))
                return false;
        }
        path.clear();
    }
    PathList::allocator().release();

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
        const RegionBlocks blocks(regions);
        Tavno::Tasks::ParallelProgress pp(progress);
        blocks.run([&](std::size_t block, RegionList::iterator it, RegionList::iterator end) {
            std::size_t index = block * RegionBlocks::kRegionsPerBlock;
            int steps = 0;
            for (; it != end; ++it) {
                SegmentNode& n = *it;
                const std::uint64_t count = n.pixelCount;
                const std::uint64_t half = count / 2;
                const std::uint32_t r = count ? std::uint32_t((n.sumRed + half) / count) : 0;
                const std::uint32_t g = count ? std::uint32_t((n.sumGreen + half) / count) : 0;
                const std::uint32_t b = count ? std::uint32_t((n.sumBlue + half) / count) : 0;
                n.color = 0xFF000000u | (r << 16) | (g << 8) | b;
                if (++index % 1000 == 0)
                    ++steps;
            }
            pp.step(steps);
        });
    }
    return true;
}

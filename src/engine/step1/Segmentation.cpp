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
#include <cmath>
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

// Squared colour gradient per pixel: differences over two steps of d pixels (not halved) in
// each of Red, Green and Blue, the far pixels held inside the image at its edges (for d = 1:
// central differences, forward or backward at the image's edges only). d is at most 32, so the
// far pixels lie in the tile or in one of its four neighbours. Tiles run in parallel: each
// writes the gradient of its own pixels.
class cPP_Gradient : public PointProcessingWithNeighborsT<cPP_Gradient, ProgressIsolation> {
public:
    cPP_Gradient(const PixelPlane& plane, Tavno::MatrixDynamic<int>& gradient, int step)
        : width_(plane.width()), height_(plane.height()), step_(step), gradient_(gradient)
    {
        cursors_[0].setChannel(plane.channelReadOnly(Tavno::DataStorage::Red));
        cursors_[1].setChannel(plane.channelReadOnly(Tavno::DataStorage::Green));
        cursors_[2].setChannel(plane.channelReadOnly(Tavno::DataStorage::Blue));
    }
    cPP_Gradient(const cPP_Gradient& p, Tavno::DataStorage::BlockWorker)
        : width_(p.width_), height_(p.height_), step_(p.step_), gradient_(p.gradient_)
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
        const int d = step_;
        int g = 0;
        if (!Edge && lx >= d && lx + d <= 63 && ly >= d && ly + d <= 63 && x + d < width_ && y + d < height_) {
            const unsigned dy = unsigned(d) * 64u;
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t* p = center_[c];
                const int dx = int(p[i + unsigned(d)]) - int(p[i - unsigned(d)]);
                const int dv = int(p[i + dy]) - int(p[i - dy]);
                g += dx * dx + dv * dv;
            }
        } else {
            // The far pixels, held inside the image; with W = 1 (H = 1) both are the pixel itself.
            const int left = std::max(x - d, 0) - originX_;
            const int right = std::min(x + d, width_ - 1) - originX_;
            const int top = std::max(y - d, 0) - originY_;
            const int bottom = std::min(y + d, height_ - 1) - originY_;
            for (int c = 0; c < 3; ++c) {
                const int dx = at(c, right, ly) - at(c, left, ly);
                const int dv = at(c, lx, bottom) - at(c, lx, top);
                g += dx * dx + dv * dv;
            }
        }
        gradient_.row(y)[x] = g;
    }

private:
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

// The flattened gradient: values up to 10 count as 0.
inline int level(int g)
{
    return g <= 10 ? 0 : g;
}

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
        cPP_Gradient gp(plane, gradient, GradientStep(W, H));
        gp.processRectImpl(whole, progress);
    }
    if (cancelled(progress))
        return false;

    // 2. Flattening: gradients up to 10 count as 0, so that near-uniform areas become plateaus.
    // The map keeps the gradient itself: the walks compare flattened values (level below) and
    // use the gradient only to choose between neighbours of equal level.
    stage(progress, 0.1, 1);
    step(progress);
    if (cancelled(progress))
        return false;

    // 3. Reset. The map is cleared in parallel: a new one's zeroed pages are first touched here,
    // on every thread, rather than one by one in the walks.
    regions.clear();
    if (regionMap.width() != W || regionMap.height() != H) {
        regionMap.release();
        regionMap.resize({W, H});
    }
    Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t y = b; y < e; ++y)
            std::fill_n(regionMap.row(int(y)), W, nullptr);
    });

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
                    int best = level(G[here]);
                    int bestGradient = 0;
                    bool moved = false;
                    int cx = x;
                    int cy = y;
                    // Up and left move on equal levels; down and right only into a pixel that
                    // already belongs to a region. Of neighbours of the same level, the one of
                    // lower gradient wins, else the later direction: on a plateau the walk
                    // follows the gradient that the flattening hid instead of the scan order,
                    // which would make each row of a large plateau a region of its own.
                    auto consider = [&](std::size_t o, int nx, int ny) {
                        const int l = level(G[o]);
                        if (moved && l == best && G[o] > bestGradient)
                            return;
                        best = l;
                        bestGradient = G[o];
                        moved = true;
                        cx = nx;
                        cy = ny;
                    };
                    if (y > 0) {
                        const std::size_t o = here - std::size_t(W);
                        if (map[o] != R && level(G[o]) <= best)
                            consider(o, x, y - 1);
                    }
                    if (x > 0) {
                        const std::size_t o = here - 1;
                        if (map[o] != R && level(G[o]) <= best)
                            consider(o, x - 1, y);
                    }
                    if (y < H - 1) {
                        const std::size_t o = here + std::size_t(W);
                        const int l = level(G[o]);
                        if (map[o] != R && (l < best || (l == best && map[o])))
                            consider(o, x, y + 1);
                    }
                    if (x < W - 1) {
                        const std::size_t o = here + 1;
                        const int l = level(G[o]);
                        if (map[o] != R && (l < best || (l == best && map[o])))
                            consider(o, x + 1, y);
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
        RegionBlocks own;
        RegionBlocks& blocks = made ? *made : own;
        blocks = RegionBlocks(regions);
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

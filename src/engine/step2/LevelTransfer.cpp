#include "engine/step2/LevelTransfer.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/UniformTile.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::PointProcessingWithNeighborsT;
using Tavno::DataStorage::PositionLeftColumn;
using Tavno::DataStorage::PositionOnBorderFlags;
using Tavno::DataStorage::PositionTopRow;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RODataChannelPosHolderWithNeighbors;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::RWDataChannelPositionHolder;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// The halvings work a half-size tile at a time: the fine rows and columns 2x' .. 2x' + 2 of
// its pixels (up to 129 x 129, the last row and column those of the next tile pair) are read
// into a buffer, the tile is filled from it and written whole. Coarse pixel (x', y') is the
// 3 x 3 block centred on (2x' + 1, 2y' + 1); its up and left neighbours always exist, its
// right and lower ones not at the fine right and bottom edges.
constexpr int kHalf = 64;
constexpr int kFineSide = 2 * kHalf + 1;
// Blocks of this many consecutive half-size tiles go to the threads.
constexpr std::int64_t kHalfTilesPerBlock = 2;

// The fine block of half-size tile (hx, hy) of a W x H channel and its coarse rectangle.
struct HalfTile {
    RectT<int> coarse;
    RectT<int> fine;
    // Fine tiles of the pair whose part of the channel has an odd column and an odd row: the
    // progress steps of the tile.
    int steps = 0;

    HalfTile(int hx, int hy, int W, int H)
    {
        coarse = RectT<int>{hx * kHalf, hy * kHalf, hx * kHalf + kHalf, hy * kHalf + kHalf} & RectT<int>{0, 0, W / 2, H / 2};
        fine = RectT<int>{2 * coarse.left, 2 * coarse.top, 2 * coarse.right + 1, 2 * coarse.bottom + 1} &
               RectT<int>{0, 0, W, H};
        for (int ty = 2 * hy; ty < 2 * hy + 2; ++ty)
            for (int tx = 2 * hx; tx < 2 * hx + 2; ++tx) {
                const int left = tx * 64, top = ty * 64;
                const int right = std::min(left + 64, W), bottom = std::min(top + 64, H);
                if ((left | 1) < right && (top | 1) < bottom)
                    ++steps;
            }
    }
};

// The fine block into a buffer of kFineSide elements a row, (0, 0) at the block's corner. The
// block is read in four parts (the tile pair, its right column, its bottom row, the corner),
// so that no read spans more tiles than one block of the copy takes, and stays on this thread.
template <typename T>
void readFine(const DataChannel& channel, const RectT<int>& fine, T* buffer)
{
    const int x2 = std::min(fine.right, fine.left + 2 * kHalf);
    const int y2 = std::min(fine.bottom, fine.top + 2 * kHalf);
    const unsigned stride = unsigned(kFineSide) * sizeof(T);
    const RectT<int> parts[4] = {{fine.left, fine.top, x2, y2},
                                 {x2, fine.top, fine.right, y2},
                                 {fine.left, y2, x2, fine.bottom},
                                 {x2, y2, fine.right, fine.bottom}};
    for (const RectT<int>& r : parts)
        if (!r.isEmpty())
            Tavno::DataStorage::getData(channel, r,
                                        buffer + std::size_t(r.top - fine.top) * kFineSide + std::size_t(r.left - fine.left),
                                        stride);
}

// The fine block of one coarse pixel: centre, up, left, right, down, up-left, up-right,
// down-left, down-right; the missing ones 0.
template <typename T>
struct Block {
    T c, u, l, r, d, ul, ur, dl, dr;
};

template <typename T>
Block<T> blockAt(const T* centre, bool hasRight, bool hasDown)
{
    const T* up = centre - kFineSide;
    const T* down = centre + kFineSide;
    Block<T> b;
    b.c = centre[0];
    b.u = up[0];
    b.l = centre[-1];
    b.ul = up[-1];
    b.r = hasRight ? centre[1] : T{};
    b.ur = hasRight ? up[1] : T{};
    b.d = hasDown ? down[0] : T{};
    b.dl = hasDown ? down[-1] : T{};
    b.dr = hasRight && hasDown ? down[1] : T{};
    return b;
}

// Whether every fine tile that the block of ht reads holds one value, the same bits in all;
// value then holds it.
template <typename T>
bool uniformFine(const DataChannel& channel, const HalfTile& ht, T& value)
{
    bool found = false;
    for (int ty = ht.fine.top / 64; ty <= (ht.fine.bottom - 1) / 64; ++ty)
        for (int tx = ht.fine.left / 64; tx <= (ht.fine.right - 1) / 64; ++tx) {
            const int n = ty * channel.tilesAcross() + tx;
            if (!channel.isTileMonotone(n))
                return false;
            T v{};
            channel.getTileMonotoneValue(n, &v);
            if (found && std::memcmp(&v, &value, sizeof(T)) != 0)
                return false;
            value = v;
            found = true;
        }
    return found;
}

// fill(ht, out) for every half-size tile of the W x H fine channel (dst of half its size) that
// wanted(k) takes (k the tile's number), blocks of them in parallel; fill writes the tile's
// coarse rectangle into out (64 elements a row), which then goes into dst, and returns whether
// it came from uniform fine tiles: a whole tile of one value then becomes dst's uniform tile
// instead of a private one. One progress step per fine tile with an odd column and row, the
// running step-2 thread's, also for tiles passed over; after a cancel the tiles not yet begun
// are left alone.
template <typename T, class Fill, class Wanted>
void halveTiles(DataChannel& dst, int W, int H, Fill&& fill, Wanted&& wanted)
{
    const int across = (W / 2 + kHalf - 1) / kHalf;
    const int down = (H / 2 + kHalf - 1) / kHalf;
    if (across <= 0 || down <= 0)
        return;
    Tavno::Tasks::ParallelProgress progress(MattecoreStep2::ProgressBarData());
    const std::int64_t count = std::int64_t(across) * down;
    Tavno::Tasks::parallelFor(0, count, kHalfTilesPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::vector<T> out(std::size_t(kHalf) * kHalf);
        for (std::int64_t k = b; k < e && !progress.cancelled(); ++k) {
            const HalfTile ht(int(k % across), int(k / across), W, H);
            if (wanted(k)) {
                const bool fromUniform = fill(ht, out.data());
                const bool whole = ht.coarse.width() == kHalf && ht.coarse.height() == kHalf;
                if (fromUniform && whole &&
                    std::all_of(out.begin(), out.end(),
                                [&](const T& v) { return std::memcmp(&v, out.data(), sizeof(T)) == 0; }))
                    dst.tileFill(int(k), out.data());
                else
                    Tavno::DataStorage::setData(dst, ht.coarse, out.data(), unsigned(kHalf) * sizeof(T));
            }
            if (ht.steps > 0)
                progress.step(ht.steps);
        }
    });
    progress.finish();
}

template <typename T, class Fill>
void halveTiles(DataChannel& dst, int W, int H, Fill&& fill)
{
    halveTiles<T>(dst, W, H, std::forward<Fill>(fill), [](std::int64_t) { return true; });
}

// pixel(block, hasRight, hasDown, index in the tile) for every coarse pixel of the tile, its
// block read from the fine buffer.
template <typename T, class Pixel>
void forCoarsePixels(const HalfTile& ht, const T* fine, int W, int H, Pixel&& pixel)
{
    for (int cy = ht.coarse.top; cy < ht.coarse.bottom; ++cy) {
        const bool hasDown = 2 * cy + 2 < H;
        const T* row = fine + std::size_t(2 * (cy - ht.coarse.top) + 1) * kFineSide;
        for (int cx = ht.coarse.left; cx < ht.coarse.right; ++cx) {
            const bool hasRight = 2 * cx + 2 < W;
            pixel(blockAt(row + 2 * (cx - ht.coarse.left) + 1, hasRight, hasDown), hasRight, hasDown,
                  std::size_t(cy - ht.coarse.top) * kHalf + std::size_t(cx - ht.coarse.left));
        }
    }
}

// The block of a uniform fine area, its missing neighbours 0 as blockAt gives them.
template <typename T>
Block<T> uniformBlock(T v, bool hasRight, bool hasDown)
{
    const T none{};
    return {v, v, v, hasRight ? v : none, hasDown ? v : none, v, hasRight ? v : none, hasDown ? v : none,
            hasRight && hasDown ? v : none};
}

// The tile of a uniform fine area: a coarse pixel's value depends only on which of its right
// and lower neighbours exist, so value(hasRight, hasDown) is asked once for each kind.
template <typename T, class Value>
void fillFromUniform(const HalfTile& ht, int W, int H, T* out, Value&& value)
{
    T kinds[2][2];
    for (int r = 0; r < 2; ++r)
        for (int d = 0; d < 2; ++d)
            kinds[r][d] = value(r != 0, d != 0);
    for (int cy = ht.coarse.top; cy < ht.coarse.bottom; ++cy) {
        const bool hasDown = 2 * cy + 2 < H;
        T* row = out + std::size_t(cy - ht.coarse.top) * kHalf;
        for (int cx = ht.coarse.left; cx < ht.coarse.right; ++cx)
            row[cx - ht.coarse.left] = kinds[2 * cx + 2 < W][hasDown];
    }
}

// Image values: binomial weights 4, 2, 1 (sixteenths); a missing neighbour repeats the centre.
float halvedValue(Block<float> b, bool hasRight, bool hasDown)
{
    if (!hasRight)
        b.r = b.ur = b.c;
    if (!hasDown)
        b.d = b.dl = b.c;
    if (!hasRight || !hasDown)
        b.dr = b.c;
    const float edges = ((b.u + b.l) + b.r) + b.d;
    const float corners = ((b.ul + b.ur) + b.dl) + b.dr;
    return (4.0f * b.c + 2.0f * edges + corners) / 16.0f;
}

// wanted(k) as in halveTiles.
template <class Wanted>
void halveValues(DataChannel& dst, const DataChannel& src, Wanted&& wanted)
{
    const int W = src.width(), H = src.height();
    halveTiles<float>(dst, W, H, [&](const HalfTile& ht, float* out) {
        float u = 0.0f;
        if (uniformFine(src, ht, u)) {
            fillFromUniform(ht, W, H, out, [&](bool hasRight, bool hasDown) {
                return halvedValue(uniformBlock(u, hasRight, hasDown), hasRight, hasDown);
            });
            return true;
        }
        thread_local std::vector<float> fine(std::size_t(kFineSide) * kFineSide);
        readFine(src, ht.fine, fine.data());
        forCoarsePixels(ht, fine.data(), W, H, [&](const Block<float>& b, bool hasRight, bool hasDown, std::size_t o) {
            out[o] = halvedValue(b, hasRight, hasDown);
        });
        return false;
    }, wanted);
}

// Problem values: the binomial mean over the known pixels of the block, or over its unknown
// pixels when none is known; missing neighbours are left out.
float halvedProblem(const Block<float>& v, const Block<std::uint8_t>& t, bool hasRight, bool hasDown)
{
    // Each term goes to the sums of its class, in block order. Selected, not branched on, and
    // kept in registers: the chains of adds are what takes time.
    float knownSum = 0.0f, knownWeight = 0.0f, unknownSum = 0.0f, unknownWeight = 0.0f;
    const auto add = [&](float value, std::uint8_t tag, float w) {
        const bool known = tag == 0;
        const float term = w * value;
        knownWeight = known ? knownWeight + w : knownWeight;
        knownSum = known ? knownSum + term : knownSum;
        unknownWeight = known ? unknownWeight : unknownWeight + w;
        unknownSum = known ? unknownSum : unknownSum + term;
    };
    add(v.c, t.c, 0.25f);
    add(v.u, t.u, 0.125f);
    add(v.l, t.l, 0.125f);
    if (hasRight)
        add(v.r, t.r, 0.125f);
    if (hasDown)
        add(v.d, t.d, 0.125f);
    add(v.ul, t.ul, 0.0625f);
    if (hasRight)
        add(v.ur, t.ur, 0.0625f);
    if (hasDown)
        add(v.dl, t.dl, 0.0625f);
    if (hasRight && hasDown)
        add(v.dr, t.dr, 0.0625f);
    return knownWeight > 0.0f ? knownSum / knownWeight : unknownSum / unknownWeight;
}

void halveProblem(DataChannel& dst, const DataChannel& problem, const DataChannel& tags)
{
    const int W = problem.width(), H = problem.height();
    halveTiles<float>(dst, W, H, [&](const HalfTile& ht, float* out) {
        float p = 0.0f;
        std::uint8_t tag = 0;
        if (uniformFine(tags, ht, tag) && uniformFine(problem, ht, p)) {
            fillFromUniform(ht, W, H, out, [&](bool hasRight, bool hasDown) {
                return halvedProblem(uniformBlock(p, hasRight, hasDown), uniformBlock(tag, hasRight, hasDown),
                                     hasRight, hasDown);
            });
            return true;
        }
        thread_local std::vector<float> fine(std::size_t(kFineSide) * kFineSide);
        thread_local std::vector<std::uint8_t> fineTags(std::size_t(kFineSide) * kFineSide);
        readFine(problem, ht.fine, fine.data());
        readFine(tags, ht.fine, fineTags.data());
        const float* v0 = fine.data();
        const std::uint8_t* t0 = fineTags.data();
        for (int cy = ht.coarse.top; cy < ht.coarse.bottom; ++cy) {
            const bool hasDown = 2 * cy + 2 < H;
            const std::size_t row = std::size_t(2 * (cy - ht.coarse.top) + 1) * kFineSide;
            for (int cx = ht.coarse.left; cx < ht.coarse.right; ++cx) {
                const bool hasRight = 2 * cx + 2 < W;
                const std::size_t at = row + std::size_t(2 * (cx - ht.coarse.left) + 1);
                out[std::size_t(cy - ht.coarse.top) * kHalf + std::size_t(cx - ht.coarse.left)] =
                    halvedProblem(blockAt(v0 + at, hasRight, hasDown), blockAt(t0 + at, hasRight, hasDown), hasRight,
                                  hasDown);
            }
        }
        return false;
    });
}

// Tags: the AND of the present tags, so a coarse pixel is unknown only when its whole block is.
std::uint8_t halvedTag(const Block<std::uint8_t>& b, bool hasRight, bool hasDown)
{
    std::uint8_t r = std::uint8_t(b.c & b.u & b.l & b.ul);
    if (hasRight)
        r &= std::uint8_t(b.r & b.ur);
    if (hasDown)
        r &= std::uint8_t(b.d & b.dl);
    if (hasRight && hasDown)
        r &= b.dr;
    return r;
}

void halveTags(DataChannel& dst, const DataChannel& src)
{
    const int W = src.width(), H = src.height();
    halveTiles<std::uint8_t>(dst, W, H, [&](const HalfTile& ht, std::uint8_t* out) {
        std::uint8_t u = 0;
        if (uniformFine(src, ht, u)) {
            fillFromUniform(ht, W, H, out, [&](bool hasRight, bool hasDown) {
                return halvedTag(uniformBlock(u, hasRight, hasDown), hasRight, hasDown);
            });
            return true;
        }
        thread_local std::vector<std::uint8_t> fine(std::size_t(kFineSide) * kFineSide);
        readFine(src, ht.fine, fine.data());
        forCoarsePixels(ht, fine.data(), W, H, [&](const Block<std::uint8_t>& b, bool hasRight, bool hasDown,
                                                    std::size_t o) { out[o] = halvedTag(b, hasRight, hasDown); });
        return false;
    });
}

// Prolongation: the unknown pixels of the fine problem take the coarse values interpolated
// between the coarse centres (2x' + 1, 2y' + 1). Tiles run in parallel.
template <typename T>
class ProblemExpandValue : public PointProcessingWithNeighborsT<ProblemExpandValue<T>, ProgressOnlyStep> {
public:
    ProblemExpandValue(DataChannel& fine, const DataChannel& coarse, const DataChannel& fineTags)
        : fine_(&fine), coarse_(&coarse), tags_(&fineTags), tagsChannel_(&fineTags), coarseWidth_(coarse.width()),
          coarseHeight_(coarse.height())
    {
        this->progress_ = MattecoreStep2::ProgressBarData();
    }
    ProblemExpandValue(const ProblemExpandValue& p, Tavno::DataStorage::BlockWorker)
        : ProblemExpandValue(*p.fine_.channel(), *p.coarse_.channel(), *p.tagsChannel_)
    {
    }

    int checkTile(const PointT<int>& tile)
    {
        const int number = tile.y * tagsChannel_->tilesAcross() + tile.x;
        if (!tagsChannel_->isTileMonotone(number))
            return 2;
        std::uint8_t v = 0;
        tagsChannel_->getTileMonotoneValue(number, &v);
        return v == 0 ? 0 : 1;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        fine_.prepare(tile);
        tags_.prepare(tile);
        coarse_.prepare({tile.x / 2, tile.y / 2});
        out_ = static_cast<T*>(fine_.data());
        tagData_ = static_cast<const std::uint8_t*>(tags_.data());
        coarseData_ = static_cast<const T*>(coarse_.center().data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
        coarseX_ = (tile.x / 2) * 64;
        coarseY_ = (tile.y / 2) * 64;
    }
    bool checkPoint(unsigned i) const { return tagData_[i] != 0; }

    template <bool Edge>
    void processPoint(unsigned i, PositionOnBorderFlags)
    {
        const int x = originX_ + int(i & 63u);
        const int y = originY_ + int(i >> 6);
        const int cx = x >> 1;
        const int cy = y >> 1;
        T& out = out_[i];
        const bool oddX = (x & 1) != 0;
        const bool oddY = (y & 1) != 0;
        if (oddX && oddY) {
            out = Q(cx, cy);
            return;
        }
        if (oddX || oddY) {
            // The two coarse centres on either side, along the even direction.
            const int ax = oddX ? cx : cx - 1;
            const int ay = oddX ? cy - 1 : cy;
            const bool first = present(ax, ay);
            const bool second = present(cx, cy);
            if (first && second)
                out = (Q(cx, cy) + Q(ax, ay)) / T(2);
            else if (first)
                out = Q(ax, ay);
            else if (second)
                out = Q(cx, cy);
            return;
        }
        const int px[4] = {cx, cx, cx - 1, cx - 1};
        const int py[4] = {cy, cy - 1, cy, cy - 1};
        T sum = T(0);
        int count = 0;
        for (int k = 0; k < 4; ++k) {
            if (present(px[k], py[k])) {
                sum += Q(px[k], py[k]);
                ++count;
            }
        }
        out = count ? sum / T(count) : T(0);
    }

private:
    bool present(int a, int b) const { return a >= 0 && b >= 0 && a < coarseWidth_ && b < coarseHeight_; }
    // Coarse value (a, b), at most one pixel left of or above the coarse tile (present only).
    T Q(int a, int b) const
    {
        const int la = a - coarseX_;
        const int lb = b - coarseY_;
        if (la >= 0 && lb >= 0)
            return coarseData_[lb * 64 + la];
        if (lb >= 0)
            return static_cast<const T*>(coarse_.west().data())[lb * 64 + 63];
        if (la >= 0)
            return static_cast<const T*>(coarse_.north().data())[63 * 64 + la];
        return coarse_.template elementNW_T<T>(0u, PositionOnBorderFlags(PositionTopRow | PositionLeftColumn));
    }

    RWDataChannelPositionHolder fine_;
    RODataChannelPosHolderWithNeighbors coarse_;
    RODataChannelPositionHolder tags_;
    const DataChannel* tagsChannel_;
    int coarseWidth_;
    int coarseHeight_;
    T* out_ = nullptr;
    const std::uint8_t* tagData_ = nullptr;
    const T* coarseData_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
    int coarseX_ = 0;
    int coarseY_ = 0;
};

SizeT<int> halfOf(const SizeT<int>& s)
{
    return {s.width / 2, s.height / 2};
}

} // namespace

namespace Tavno::DataStorage {

void coarsenPyramidLevel(PixelPlane& dst, const PixelPlane& src, const std::vector<std::uint8_t>* tiles)
{
    const ChannelSet channels = src.channelSet(CF_Color | CF_AlphaMask | CF_User);
    PixelPlane plane(channels, src.dataType(), halfOf(src.size()));
    const auto wanted = [tiles](std::int64_t k) { return !tiles || (*tiles)[std::size_t(k)] != 0; };
    for (int id = 0; id < kChannelIdCount; ++id) {
        if (!channels.contains(id) || id == Alpha)
            continue;
        const DataChannel* from = src.channelReadOnly(id);
        DataChannel* to = plane.channelReadWrite(id);
        if (!from || !to || from->type() != CT_Float || to->type() != CT_Float)
            continue;
        halveValues(*to, *from, wanted);
    }
    dst.swap(plane);
}

std::vector<std::uint8_t> coarseTilesNearUnknown(const DataChannel& fineTags)
{
    const int across = (fineTags.width() / 2 + kHalf - 1) / kHalf;
    const int down = (fineTags.height() / 2 + kHalf - 1) / kHalf;
    if (across <= 0 || down <= 0)
        return {};
    // A coarse pixel is unknown only when its whole fine block is, and the blocks of coarse
    // tile (hx, hy) lie in fine tiles 2hx .. 2hx + 2, 2hy .. 2hy + 2.
    std::vector<std::uint8_t> unknown(std::size_t(across) * std::size_t(down), 0);
    for (int hy = 0; hy < down; ++hy)
        for (int hx = 0; hx < across; ++hx) {
            bool any = false;
            for (int ty = 2 * hy; ty <= std::min(2 * hy + 2, fineTags.tilesDown() - 1) && !any; ++ty)
                for (int tx = 2 * hx; tx <= std::min(2 * hx + 2, fineTags.tilesAcross() - 1) && !any; ++tx) {
                    std::uint8_t v = 0;
                    any = !Tavno::Step2Estimation::uniformByte(fineTags, ty * fineTags.tilesAcross() + tx, v) || v != 0;
                }
            unknown[std::size_t(hy) * std::size_t(across) + std::size_t(hx)] = any;
        }
    // The coarse level reads at most a few pixels around its unknown tiles.
    return tilesWithinOne(unknown, across, down);
}

std::vector<std::uint8_t> tilesWithinOne(const std::vector<std::uint8_t>& marked, int across, int down)
{
    std::vector<std::uint8_t> near(marked.size(), 0);
    if (across <= 0 || down <= 0 || marked.size() != std::size_t(across) * std::size_t(down))
        return near;
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            bool any = false;
            for (int y = std::max(ty - 1, 0); y <= std::min(ty + 1, down - 1) && !any; ++y)
                for (int x = std::max(tx - 1, 0); x <= std::min(tx + 1, across - 1) && !any; ++x)
                    any = marked[std::size_t(y) * std::size_t(across) + std::size_t(x)] != 0;
            near[std::size_t(ty) * std::size_t(across) + std::size_t(tx)] = any;
        }
    return near;
}

} // namespace Tavno::DataStorage

void MattecoreStep2::TileRestrictTags(DataChannel& dst, const DataChannel& src)
{
    DataChannel half(halfOf(src.size()), src.type());
    dst.swap(half);
    halveTags(dst, src);
}

void MattecoreStep2::TileRestrictProblem(DataChannel& dst, const DataChannel& problem, const DataChannel& tags)
{
    DataChannel half(halfOf(problem.size()), problem.type());
    dst.swap(half);
    halveProblem(dst, problem, tags);
}

void MattecoreStep2::TileProlongateProblem(DataChannel& fine, const DataChannel& fineTags, const DataChannel& coarse)
{
    ProblemExpandValue<float> p(fine, coarse, fineTags);
    p.iterateByTiles(fine.rect());
}

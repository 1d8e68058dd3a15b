#include "processing/DataProcessing.h"

#include "core/convert/ConvertMemory.h"
#include "core/datachannel/DataChannel.h"
#include "core/fill/FillBySample.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileRefBatch.h"
#include "processing/BaseDataProcessing.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace Tavno::DataStorage {

namespace {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Detail::tRegion;

constexpr int kTile = 64;

void checkType(const BaseDataProcessing& op, int index, int channelType)
{
    const int expected = op.ArgumentType(index);
    if (expected != channelType)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", index, channelType, expected);
}

int tileFloor(int v)
{
    return v >> 6; // arithmetic shift: rounds toward minus infinity
}

int tileCeil(int v)
{
    return (v + kTile - 1) >> 6;
}

RectT<int> tileRectAt(int x, int y)
{
    const int l = x & ~(kTile - 1);
    const int t = y & ~(kTile - 1);
    return {l, t, l + kTile, t + kTile};
}

// One input of a driver call.
struct Input {
    const DataChannel* channel;
    PointT<int> offset;
    RectT<int> usable; // the clip box in input coordinates
    int type;
    int elementSize;
    int tilesAcross;
};

// The cached read accessor of one input within a result tile.
struct Slot {
    DataChannel::TileReadOnly reader{nullptr, -1};
    // A reference held on a shared tile of the result channel read in place (see processPiece).
    TileRef hold;
    int tile = -1;
    bool uniform = false;
    // Where the input's tile data is read: the reader's tile or a flat tile of the thread.
    const unsigned char* base = nullptr;
};

// A uniform input tile is read through a tile of its value made by the reading thread, not
// locked: such tiles are shared (a flat background is one tile for the whole channel), and
// every thread locking the one tile would queue on its counters. Each thread keeps one such
// tile per input position, holding the value it was made for last, so that the many one-tile
// driver calls of a composition make it once. Used within one visit of a result tile, which
// neither waits for other work nor starts a driver of its own.
constexpr int kFlatBytes = 8 * TileDescriptor::kElements;

struct FlatTile {
    unsigned char* bytes = nullptr;
    unsigned char value[8] = {};
    int elementSize = 0;
};

// The tiles' memory goes with the thread; the tiles themselves are plain data, so that they
// stay usable by a driver run from a destructor after the thread's objects are gone.
thread_local FlatTile t_flat[5];
struct FlatTilesOwner {
    ~FlatTilesOwner()
    {
        for (FlatTile& f : t_flat) {
            delete[] f.bytes;
            f = FlatTile();
        }
    }
};

const unsigned char* flatTile(int input, const unsigned char* v, int e)
{
    FlatTile& f = t_flat[input];
    if (!f.bytes) {
        thread_local FlatTilesOwner owner; // gives the memory back when the thread ends
        (void)owner;
        f.bytes = new unsigned char[kFlatBytes];
        f.elementSize = 0;
    }
    if (f.elementSize != e || std::memcmp(f.value, v, std::size_t(e)) != 0) {
        Tavno::fillBySample(f.bytes, v, e, TileDescriptor::kElements);
        std::memcpy(f.value, v, std::size_t(e));
        f.elementSize = e;
    }
    return f.bytes;
}

// One visit of a result tile: the tile's column and row and the region rectangle it serves.
struct Visit {
    int tx;
    int ty;
    int rect;
};

// Tiles per block of the parallel walk: a function of the tile count only, so the partition
// never depends on the thread count.
std::int64_t blockGrain(std::int64_t tiles)
{
    return std::clamp<std::int64_t>(tiles / 128, 1, 8);
}

template <int N>
class Driver {
public:
    // Room for every cell of the grid that the inputs' tile boundaries make in a result tile.
    static constexpr int kMaxPieces = (N + 1) * (N + 1);

    Driver(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument* const* args,
           BaseProgressData* progress)
        : op_(op), result_(result), args_(args), progress_(progress)
    {
    }

    void run();

private:
    // What one walker (the caller, or one block of the parallel walk) keeps per result tile.
    struct Work {
        explicit Work(const Input* inputs)
        {
            for (int k = 0; k < N; ++k)
                slots[k].reader = DataChannel::TileReadOnly(inputs[k].channel, -1);
        }
        Slot slots[N];
        RectT<int> pieces[kMaxPieces];
        int pieceCount = 0;
    };

    bool keepsTileOrder() const;
    void walkInOrder(const tRegion<int>& region, Tasks::ParallelProgress& progress) const;
    void walkInParallel(const tRegion<int>& region, Tasks::ParallelProgress& progress) const;
    void visit(Work& work, int tx, int ty, const RectT<int>& q) const;
    void splitByInputTiles(Work& work, const RectT<int>& rect) const;
    void processPiece(Work& work, const RectT<int>& piece, int tile) const;
    void fillPiece(const RectT<int>& piece, int tile, const void* value) const;
    unsigned char* resultPointer(DataChannel::TileReadWrite& writer, const RectT<int>& piece) const
    {
        return static_cast<unsigned char*>(writer.data()) +
               std::size_t(((piece.top & 63) * kTile + (piece.left & 63)) * resultElementSize_);
    }

    const BaseDataProcessing& op_;
    DataProcessingResult& result_;
    const DataProcessingArgument* const* args_;
    BaseProgressData* progress_;

    DataChannel* channel_ = nullptr;
    int resultType_ = 0;
    int resultElementSize_ = 1;
    int across_ = 0;
    bool force_ = false;
    bool writesEveryElement_ = false;
    bool aligned_ = true;
    RectT<int> bounds_;
    Input inputs_[N];
};

template <int N>
void Driver<N>::run()
{
    if (progress_ && progress_->isCancelled())
        return;
    channel_ = result_.channel;
    resultType_ = channel_->type();
    resultElementSize_ = int(channel_->elementSize());
    checkType(op_, 0, resultType_);
    if (result_.region.isEmpty())
        return;

    const RectT<int> box = result_.region.BoundsBox();
    RectT<int> clip{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, channel_->width()),
                    std::min(box.bottom, channel_->height())};
    for (int k = 0; k < N; ++k) {
        const DataProcessingArgument& a = *args_[k];
        checkType(op_, k + 1, a.channel->type());
        clip.left = std::max(clip.left, a.offset.x);
        clip.top = std::max(clip.top, a.offset.y);
        clip.right = std::min(clip.right, a.offset.x + a.channel->width());
        clip.bottom = std::min(clip.bottom, a.offset.y + a.channel->height());
    }
    if (clip.isEmpty())
        return;

    // The caller's region as it is when no input cuts it (no copy: drivers run per tile).
    tRegion<int> clippedRegion;
    const bool whole = box == clip;
    if (!whole) {
        clippedRegion = result_.region;
        clippedRegion.adjust(clip.left - box.left, clip.top - box.top, clip.right - box.right,
                             clip.bottom - box.bottom);
        if (clippedRegion.isEmpty() || clippedRegion.BoundsBox().isEmpty())
            return;
    }
    const tRegion<int>& region = whole ? result_.region : clippedRegion;
    bounds_ = region.BoundsBox();

    for (int k = 0; k < N; ++k) {
        const DataProcessingArgument& a = *args_[k];
        Input& in = inputs_[k];
        in.channel = a.channel;
        in.offset = a.offset;
        in.usable = clip.translated(-a.offset.x, -a.offset.y);
        in.type = a.channel->type();
        in.elementSize = int(a.channel->elementSize());
        in.tilesAcross = a.channel->tilesAcross();
        aligned_ = aligned_ && (a.offset.x & (kTile - 1)) == 0 && (a.offset.y & (kTile - 1)) == 0;
    }

    int visits = 0;
    for (const RectT<int>& q : region)
        visits += (tileCeil(q.right) - tileFloor(q.left)) * (tileCeil(q.bottom) - tileFloor(q.top));
    if (progress_)
        progress_->setEstimate(visits);
    force_ = op_.ForceMonotoneHint();
    writesEveryElement_ = op_.WritesEveryElement();
    across_ = channel_->tilesAcross();

    {
        // Steps reach the progress object on this thread only, whichever thread made them.
        Tasks::ParallelProgress progress(progress_);
        if (visits == 1 || Tasks::threadCount() == 1 || keepsTileOrder())
            walkInOrder(region, progress);
        else
            walkInParallel(region, progress);
    }
    if (progress_ && progress_->isCancelled())
        return;

    if (whole || !result_.fillOutside)
        return;
    unsigned char value[8] = {};
    if (resultType_ == -1)
        value[0] = result_.fillValue;
    else
        convertMemory(value, &result_.fillValue, resultType_, -1, 1);
    tRegion<int> rest = result_.region;
    rest ^= region;
    for (const RectT<int>& r : rest)
        channel_->fillRect(r, value);
}

// An input that is the result channel read at an offset reads result tiles that other tiles'
// pieces write: the outcome then depends on the order of the walk, which stays the sequential
// one. At offset (0, 0) a tile reads only itself.
template <int N>
bool Driver<N>::keepsTileOrder() const
{
    for (const Input& in : inputs_)
        if (in.channel == channel_ && (in.offset.x != 0 || in.offset.y != 0))
            return true;
    return false;
}

// Rectangle by rectangle, tile row by tile row, left to right, on the calling thread.
template <int N>
void Driver<N>::walkInOrder(const tRegion<int>& region, Tasks::ParallelProgress& progress) const
{
    Work work(inputs_);
    const TileRefBatch batch;
    for (const RectT<int>& q : region) {
        for (int ty = tileFloor(q.top); ty < tileCeil(q.bottom); ++ty) {
            for (int tx = tileFloor(q.left); tx < tileCeil(q.right); ++tx) {
                if (progress.cancelled())
                    return;
                visit(work, tx, ty, q);
                progress.step();
            }
        }
    }
}

// Blocks of whole result tiles: a tile that several rectangles touch is visited by one block,
// for each rectangle in region order, so no two threads write one tile and every tile sees its
// pieces in the sequential order. Tiles are taken in the order of their first visit.
template <int N>
void Driver<N>::walkInParallel(const tRegion<int>& region, Tasks::ParallelProgress& progress) const
{
    std::atomic<bool> failed{false};
    // Cancel and failure are checked before every tile, by every block.
    auto visitOne = [&](Work& work, int tx, int ty, const RectT<int>& q) {
        if (failed.load(std::memory_order_relaxed) || progress.cancelled())
            return false;
        try {
            visit(work, tx, ty, q);
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
            throw;
        }
        progress.step();
        return true;
    };

    if (region.count() == 1) {
        const RectT<int>& q = region[0];
        const int tx0 = tileFloor(q.left);
        const int ty0 = tileFloor(q.top);
        const int across = tileCeil(q.right) - tx0;
        const std::int64_t tiles = std::int64_t(across) * (tileCeil(q.bottom) - ty0);
        Tasks::parallelFor(0, tiles, blockGrain(tiles), [&](std::int64_t b, std::int64_t e) {
            Work work(inputs_);
            const TileRefBatch batch;
            for (std::int64_t i = b; i < e; ++i)
                if (!visitOne(work, tx0 + int(i % across), ty0 + int(i / across), q))
                    return;
        });
        return;
    }

    // Group the visits by tile (counting sort over the tiles of the bounding box).
    const int bx = tileFloor(bounds_.left);
    const int by = tileFloor(bounds_.top);
    const int bw = tileCeil(bounds_.right) - bx;
    const int bh = tileCeil(bounds_.bottom) - by;
    std::vector<int> groupOfTile(std::size_t(bw) * std::size_t(bh), -1);
    std::vector<int> groupOfVisit;
    std::vector<int> groupStart;
    std::vector<Visit> visits;
    for (int r = 0; r < region.count(); ++r) {
        const RectT<int>& q = region[r];
        for (int ty = tileFloor(q.top); ty < tileCeil(q.bottom); ++ty) {
            for (int tx = tileFloor(q.left); tx < tileCeil(q.right); ++tx) {
                int& g = groupOfTile[std::size_t(ty - by) * std::size_t(bw) + std::size_t(tx - bx)];
                if (g < 0) {
                    g = int(groupStart.size());
                    groupStart.push_back(0);
                }
                ++groupStart[std::size_t(g)];
                groupOfVisit.push_back(g);
                visits.push_back({tx, ty, r});
            }
        }
    }
    const std::int64_t groups = std::int64_t(groupStart.size());
    int next = 0;
    for (int& start : groupStart) {
        const int count = start;
        start = next;
        next += count;
    }
    groupStart.push_back(next);
    std::vector<Visit> ordered(visits.size());
    {
        std::vector<int> fill(groupStart.begin(), groupStart.end() - 1);
        for (std::size_t i = 0; i < visits.size(); ++i)
            ordered[std::size_t(fill[std::size_t(groupOfVisit[i])]++)] = visits[i];
    }

    Tasks::parallelFor(0, groups, blockGrain(groups), [&](std::int64_t b, std::int64_t e) {
        Work work(inputs_);
        const TileRefBatch batch;
        for (std::int64_t g = b; g < e; ++g) {
            for (int i = groupStart[std::size_t(g)]; i < groupStart[std::size_t(g) + 1]; ++i) {
                const Visit& v = ordered[std::size_t(i)];
                if (!visitOne(work, v.tx, v.ty, region[v.rect]))
                    return;
            }
        }
    });
}

// Every piece of result tile (tx, ty) that lies in the rectangle q.
template <int N>
void Driver<N>::visit(Work& work, int tx, int ty, const RectT<int>& q) const
{
    const int t = ty * across_ + tx;
    for (Slot& s : work.slots)
        s.tile = -1;
    const RectT<int> tileRect = RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & bounds_;
    work.pieceCount = 0;
    if (aligned_)
        work.pieces[work.pieceCount++] = tileRect;
    else
        splitByInputTiles(work, tileRect);
    for (int i = 0; i < work.pieceCount; ++i) {
        const RectT<int> piece = work.pieces[i] & q;
        if (!piece.isEmpty())
            processPiece(work, piece, t);
    }
    for (Slot& s : work.slots) {
        s.hold = nullptr;
        s.reader.switchTo(-1);
        s.base = nullptr;
    }
}

// Cuts rect (inside one result tile) into the cells that every input's tile grid makes, row by
// row, left to right: each cell starts at the top-left corner of what is left, so it always
// holds that corner and the recursion ends.
template <int N>
void Driver<N>::splitByInputTiles(Work& work, const RectT<int>& rect) const
{
    RectT<int> piece = rect;
    for (int k = 0; k < N; ++k) {
        const Input& in = inputs_[k];
        const RectT<int> inputTile = tileRectAt(rect.left - in.offset.x, rect.top - in.offset.y) & in.usable;
        if (!piece.isEmpty())
            piece = piece & inputTile.translated(in.offset.x, in.offset.y);
    }
    if (!piece.isEmpty())
        piece = piece & bounds_;
    if (work.pieceCount >= kMaxPieces) {
        Q_ASSERT(false);
        return;
    }
    work.pieces[work.pieceCount++] = piece;
    RectT<int> rest[4];
    const int n = rect.subtract(piece, rest);
    for (int i = 0; i < n; ++i)
        splitByInputTiles(work, rest[i]);
}

template <int N>
void Driver<N>::fillPiece(const RectT<int>& piece, int tile, const void* value) const
{
    if (piece.width() == kTile && piece.height() == kTile) {
        channel_->tileFill(tile, value);
        return;
    }
    DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
    Tavno::fillBySample2D(resultPointer(writer, piece), value, resultElementSize_, piece.width(), piece.height(),
                          kTile * resultElementSize_);
}

template <int N>
void Driver<N>::processPiece(Work& work, const RectT<int>& piece, int tile) const
{
    const int w = piece.width();
    const int h = piece.height();
    const bool full = w == kTile && h == kTile;

    const void* data[N];
    const void* values[N];
    bool anyUniform = false;
    for (int k = 0; k < N; ++k) {
        const Input& in = inputs_[k];
        Slot& s = work.slots[k];
        const int u = piece.left - in.offset.x;
        const int v = piece.top - in.offset.y;
        const int inputTile = (v >> 6) * in.tilesAcross + (u >> 6);
        if (s.tile != inputTile) {
            s.tile = inputTile;
            unsigned char value[8];
            // The result read in place at offset (0, 0) reads only the piece it writes, which
            // no earlier piece of the tile has written (pieces are disjoint), so it may be read
            // through a tile of its value too.
            const bool byValue = in.elementSize <= 8 && (in.channel != channel_ || (in.offset.x == 0 && in.offset.y == 0));
            if (byValue && s.reader.switchToUnlessUniform(inputTile, value)) {
                // A uniform tile: read through a tile of its value.
                s.base = flatTile(k, value, in.elementSize);
                s.uniform = true;
            } else {
                if (!byValue)
                    s.reader.switchTo(inputTile);
                TileDescriptor* d = s.reader.descriptor();
                // The result read in place from a tile it shares (with another channel, or
                // with another of its own tiles): the write below goes to a private copy while
                // this piece still reads the shared tile. Holding a reference makes every other
                // sharer copy too, so none writes into the tile while it is read here, on any
                // thread.
                s.hold = in.channel == channel_ && d && d->refCount() >= 2 ? TileRef(d) : TileRef();
                s.uniform = d && d->monotoneState() != 0;
                s.base = static_cast<const unsigned char*>(s.reader.data());
            }
        } else if (in.channel == channel_) {
            // Earlier pieces of this tile may have written it.
            s.uniform = false;
        }
        data[k] = s.base + std::size_t(((v & 63) * kTile + (u & 63)) * in.elementSize);
        values[k] = s.uniform ? data[k] : nullptr;
        anyUniform = anyUniform || s.uniform;
    }

    // The loop the hint picks for the Do of this piece.
    std::int32_t loop = 0;
    if (force_ || anyUniform) {
        const int answer = op_.HintForPiece(loop, values, N);
        if (answer == -2)
            return;
        if (answer == -1) {
            alignas(8) unsigned char one[8] = {};
            op_.DoPiece(loop, one, data, N, SizeT<int>(1, 1), tile);
            fillPiece(piece, tile, one);
            return;
        }
        if (answer >= 1 && answer <= N) {
            const int k = answer - 1;
            const Input& in = inputs_[k];
            const Slot& s = work.slots[k];
            if (in.channel == channel_ && s.tile == tile && in.offset.x == 0 && in.offset.y == 0) {
                // The piece already holds itself; the write only settles the tile's state.
                DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
                return;
            }
            if (!s.uniform) {
                if (in.type == resultType_ && full) {
                    channel_->tileCopy(tile, *in.channel, s.tile);
                    return;
                }
                if (in.channel == channel_) {
                    // Source and destination may overlap in one tile: go through a copy.
                    alignas(8) unsigned char copy[kTile * kTile * 8];
                    convertMemory2D(copy, data[k], in.type, in.type, w, h, in.elementSize, in.elementSize,
                                    kTile * in.elementSize, kTile * in.elementSize);
                    DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
                    convertMemory2D(resultPointer(writer, piece), copy, resultType_, in.type, w, h,
                                    resultElementSize_, in.elementSize, kTile * resultElementSize_,
                                    kTile * in.elementSize);
                    return;
                }
                DataChannel::TileReadWrite writer(channel_, tile, DataChannel::TileReadWrite::ProbeLater);
                convertMemory2D(resultPointer(writer, piece), data[k], resultType_, in.type, w, h, resultElementSize_,
                                in.elementSize, kTile * resultElementSize_, kTile * in.elementSize);
                return;
            }
            alignas(8) unsigned char value[8] = {};
            if (in.type == resultType_)
                std::memcpy(value, data[k], std::size_t(resultElementSize_));
            else
                convertMemory(value, data[k], resultType_, in.type, 1);
            fillPiece(piece, tile, value);
            return;
        }
    }

    // A piece of whole tile rows is one run of 64 h elements.
    const SizeT<int> size = w == kTile ? SizeT<int>(kTile * h, 1) : SizeT<int>(w, h);
    DataChannel::TileReadWrite writer(channel_, -1, DataChannel::TileReadWrite::ProbeLater);
    // A whole tile that the operation writes element by element needs nothing of the shared
    // tile it replaces (an input reading that tile in place holds it until the piece is done).
    if (full && writesEveryElement_)
        writer.switchToOverwrite(tile);
    else
        writer.switchTo(tile);
    op_.DoPiece(loop, resultPointer(writer, piece), data, N, size, tile);
}

template <int N>
void runDriver(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument* const* args,
               BaseProgressData* progress)
{
    Driver<N> driver(op, result, args, progress);
    driver.run();
}

} // namespace

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1};
    runDriver<1>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2};
    runDriver<2>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3};
    runDriver<3>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4};
    runDriver<4>(op, result, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, const DataProcessingArgument& a5, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4, &a5};
    runDriver<5>(op, result, args, progress);
}

} // namespace Tavno::DataStorage

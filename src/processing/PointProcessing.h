#pragma once

#include "core/cursor/ChannelCursors.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

// Progress policies of the point-processing drivers (empty tags).
// ProgressIsolation: a run is one isolated stage of the progress object with the number of
// tiles as its estimate, one step per visited tile.
struct ProgressIsolation {};
// ProgressOnlyStep: one step per visited tile, no isolation and no estimate.
struct ProgressOnlyStep {};
// ProgressNoOp: no steps, no isolation.
struct ProgressNoOp {};
// Every policy honours the cancel flag after each tile when a progress object is given.

// Tag of the block-worker constructor (see below).
struct BlockWorker {};

// Tile drivers of point processors. A processor P derives from SimplePointProcessingT<P, Policy>
// or PointProcessingWithNeighborsT<P, Policy> and provides the hooks (no virtual calls):
//   int  checkTile(const PointT<int>& tile)       0 skip the tile, 1 every point of its piece,
//                                                 2 each point through checkPoint; default 1
//   void prepareForProcessing(const PointT<int>&) after a non-zero check; default nothing
//   bool checkPoint(unsigned index)               default true
//   void processPoint(unsigned index)             simple driver
//   template <bool Edge> void processPoint(unsigned index, PositionOnBorderFlags flags)
//                                                 driver with neighbours: Edge for points on an
//                                                 edge of the tile's piece, with those edges
// Points are tile indices row * 64 + column; pieces are walked row by row, left to right.
// A run: processRectImpl(rect, progress); the rectangle has non-negative coordinates inside
// the processor's channels. Drivers take no locks; a processor serves one run at a time.
//
// Parallel tiles. By default a run visits its tiles in order on the calling thread. A processor
// whose tiles are independent (each tile's result depends only on inputs that no tile of the
// run writes, and no two tiles write the same tile) opts in by providing
//   P(const P& processor, BlockWorker)             a worker for one block of tiles: the same
//                                                  inputs and targets, its own cursors, empty
//                                                  partial results
//   void mergeBlock(P& worker)                     optional: folds a worker's partial results
//                                                  into the processor
// Its runs then cut the tiles into fixed blocks (never depending on the thread count) that the
// task scheduler runs on its threads, each block through a worker made from the processor before
// the block's first tile; the workers are merged in block order, so sums come out the same on
// any thread count. The processor itself opens no tile in such a run. Progress: one step per
// visited tile, reported on the calling thread (the policy's isolation kept); the cancel flag is
// checked before each tile, so a cancelled run stops within one tile per thread. The first
// exception of a block stops the blocks not yet started and reaches the caller.
template <class P, class Policy>
class BasePointProcessingT {
    static_assert(std::is_same_v<Policy, ProgressIsolation> || std::is_same_v<Policy, ProgressOnlyStep> ||
                      std::is_same_v<Policy, ProgressNoOp>,
                  "unknown progress policy");

public:
    void processRectImpl(Detail::RectT<int> rect, ProgressData* progress)
    {
        rect_ = rect;
        firstTile_ = firstTileOf(rect);
        endTile_ = endTileOf(rect);
        progress_ = progress;
        if constexpr (std::is_same_v<Policy, ProgressIsolation>) {
            if (progress) {
                const int tiles = rect.isEmpty() ? 0 : (endTile_.x - firstTile_.x) * (endTile_.y - firstTile_.y);
                // Closed also when a hook throws, so the caller's stages stay balanced.
                const ProgressStage stage(progress, tiles);
                self().iterateByTiles(rect);
                return;
            }
        }
        self().iterateByTiles(rect);
    }

    // The per-tile step: a progress step (isolation and only-step policies), the current tile,
    // the processor's check and, for a non-zero code, its preparation. Codes other than 1 and 2
    // count as 0.
    int switchTileAndCheck(const Detail::PointT<int>& tile)
    {
        if constexpr (!std::is_same_v<Policy, ProgressNoOp>) {
            if (progress_)
                progress_->incStep();
        }
        currentTile_ = tile;
        int code = self().checkTile(tile);
        if (code != 1 && code != 2)
            return 0;
        self().prepareForProcessing(tile);
        return code;
    }

    // Default hooks; a processor hides the ones it needs.
    int checkTile(const Detail::PointT<int>&) { return 1; }
    void prepareForProcessing(const Detail::PointT<int>&) {}
    bool checkPoint(unsigned) { return true; }
    void mergeBlock(P&) {}

    // Whether the processor's runs take the parallel path (it makes block workers).
    static constexpr bool parallelTiles() { return std::is_constructible_v<P, const P&, BlockWorker>; }
    // Whether the processor folds its workers' results (it hides mergeBlock).
    static constexpr bool mergesBlocks()
    {
        return !std::is_same_v<decltype(&P::mergeBlock), void (BasePointProcessingT::*)(P&)>;
    }

    const Detail::PointT<int>& currentTile() const { return currentTile_; }
    const Detail::RectT<int>& processedRect() const { return rect_; }
    const Detail::PointT<int>& firstTile() const { return firstTile_; }
    const Detail::PointT<int>& endTile() const { return endTile_; }
    ProgressData* progress() const { return progress_; }

protected:
    BasePointProcessingT() = default;
    ~BasePointProcessingT() = default;

    P& self() { return static_cast<P&>(*this); }

    bool cancelled() const { return progress_ && progress_->isCancelled(); }

    // The first tile of a rectangle and the one past its last, in each direction.
    static Detail::PointT<int> firstTileOf(const Detail::RectT<int>& rect)
    {
        return {int(unsigned(rect.left) >> 6), int(unsigned(rect.top) >> 6)};
    }
    static Detail::PointT<int> endTileOf(const Detail::RectT<int>& rect)
    {
        return {int((unsigned(rect.right) + 63u) >> 6), int((unsigned(rect.bottom) + 63u) >> 6)};
    }

    // Runs units 0 .. count - 1 of a run: visitUnit(processor, k, visited) visits the tiles of
    // unit k through the given processor and calls visited() after each tile it did not pass
    // over, which answers whether the run is to stop. Sequentially (the default) the processor
    // itself takes the units in order, with the step inside its switchTileAndCheck, and the run
    // stops after a visited tile once it is cancelled. With block workers, blocks of `grain`
    // units run in parallel (see above).
    template <class F>
    void runUnits(std::int64_t count, std::int64_t grain, F&& visitUnit)
    {
        if (count <= 0)
            return;
        if constexpr (!parallelTiles()) {
            bool stop = false;
            for (std::int64_t k = 0; k < count && !stop; ++k)
                visitUnit(self(), k, [&]() { return stop = cancelled(); });
        } else {
            runBlocks(count, grain, visitUnit);
        }
    }

    // The tiles of a rectangle row by row, left to right: visitTile(processor, tx, ty, first,
    // end) with the rectangle's first and end tiles; false when the tile was passed over (no
    // step, no cancel check). Parallel blocks hold kTilesPerBlock consecutive tiles.
    template <class F>
    void forEachTile(const Detail::RectT<int>& rect, F&& visitTile)
    {
        if (rect.isEmpty())
            return;
        const Detail::PointT<int> first = firstTileOf(rect);
        const Detail::PointT<int> end = endTileOf(rect);
        const std::int64_t across = end.x - first.x;
        const std::int64_t count = across * std::int64_t(end.y - first.y);
        runUnits(count, kTilesPerBlock, [&](P& p, std::int64_t k, auto&& visited) {
            const int tx = first.x + int(k % across);
            const int ty = first.y + int(k / across);
            if (visitTile(p, tx, ty, first, end))
                visited();
        });
    }

    static constexpr std::int64_t kTilesPerBlock = 4;

    // The part of tile (tx, ty) inside the rectangle.
    static Detail::RectT<int> pieceOf(int tx, int ty, const Detail::RectT<int>& rect)
    {
        return Detail::RectT<int>{tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64} & rect;
    }

    Detail::PointT<int> currentTile_;
    Detail::RectT<int> rect_;
    Detail::PointT<int> firstTile_;
    Detail::PointT<int> endTile_;
    ProgressData* progress_ = nullptr;

private:
    template <class F>
    void runBlocks(std::int64_t count, std::int64_t grain, F& visitUnit)
    {
        const std::int64_t blocks = (count + grain - 1) / grain;
        // Steps as the policy counts them; the cancel flag under every policy.
        Tasks::ParallelProgress pp(std::is_same_v<Policy, ProgressNoOp> ? nullptr : progress_);
        const auto work = [&](P& w, std::int64_t b, std::int64_t e) {
            // The worker sees the run as the processor does, but counts no steps itself.
            BasePointProcessingT& driver = w;
            driver.rect_ = rect_;
            driver.firstTile_ = firstTile_;
            driver.endTile_ = endTile_;
            driver.progress_ = nullptr;
            for (std::int64_t k = b; k < e && !cancelled(); ++k)
                visitUnit(w, k, [&]() {
                    pp.step();
                    return cancelled();
                });
        };
        if constexpr (!mergesBlocks()) {
            // Nothing to fold: each block's worker ends with its block, and blocks wait for
            // no lock (most blocks of a sparse run only look at their tiles' flags).
            Tasks::parallelFor(0, count, grain, [&](std::int64_t b, std::int64_t e) {
                P w(self(), BlockWorker{});
                work(w, b, e);
            });
            pp.finish();
            return;
        }
        // Finished workers wait here until every earlier block has been merged.
        struct Slot {
            std::optional<P> worker;
            bool done = false;
        };
        std::vector<Slot> pending(static_cast<std::size_t>(blocks));
        std::mutex merging;
        std::size_t nextMerge = 0;
        Tasks::parallelFor(0, count, grain, [&](std::int64_t b, std::int64_t e) {
            const std::size_t block = static_cast<std::size_t>(b / grain);
            std::optional<P>& w = pending[block].worker;
            w.emplace(self(), BlockWorker{});
            work(*w, b, e);
            std::lock_guard<std::mutex> lock(merging);
            pending[block].done = true;
            for (; nextMerge < pending.size() && pending[nextMerge].done; ++nextMerge) {
                self().mergeBlock(*pending[nextMerge].worker);
                pending[nextMerge].worker.reset();
            }
        });
        pp.finish();
    }
};

template <class P, class Policy>
class SimplePointProcessingT : public BasePointProcessingT<P, Policy> {
    using Base = BasePointProcessingT<P, Policy>;

public:
    void iterateByTiles(const Detail::RectT<int>& rect)
    {
        this->forEachTile(rect, [&](P& p, int tx, int ty, const Detail::PointT<int>&, const Detail::PointT<int>&) {
            const Detail::RectT<int> piece = Base::pieceOf(tx, ty, rect);
            const int code = p.switchTileAndCheck({tx, ty});
            if (code == 1)
                visit<false>(p, piece);
            else if (code == 2)
                visit<true>(p, piece);
            return true;
        });
    }

protected:
    SimplePointProcessingT() = default;
    ~SimplePointProcessingT() = default;

private:
    template <bool Check>
    static void visit(P& p, const Detail::RectT<int>& piece)
    {
        const unsigned left = unsigned(piece.left & 63);
        const unsigned top = unsigned(piece.top & 63);
        const unsigned w = unsigned(piece.width());
        const unsigned h = unsigned(piece.height());
        auto one = [&p](unsigned i) {
            if constexpr (Check) {
                if (!p.checkPoint(i))
                    return;
            }
            p.processPoint(i);
        };
        if (w == 64) {
            // A full-width piece is one run of consecutive indices.
            const unsigned end = (top + h) * 64u;
            for (unsigned i = top * 64u; i < end; ++i)
                one(i);
            return;
        }
        for (unsigned r = top; r < top + h; ++r)
            for (unsigned i = r * 64u + left, end = r * 64u + left + w; i < end; ++i)
                one(i);
    }
};

template <class P, class Policy>
class PointProcessingWithNeighborsT : public BasePointProcessingT<P, Policy> {
    using Base = BasePointProcessingT<P, Policy>;

public:
    void iterateByTiles(const Detail::RectT<int>& rect)
    {
        this->forEachTile(rect, [&](P& p, int tx, int ty, const Detail::PointT<int>& first,
                                    const Detail::PointT<int>& end) {
            visitTile<1>(p, tx, ty, first, end, rect);
            return true;
        });
    }

    // The halving traversal: tiles in the same order as iterateByTiles, but only the points
    // with odd x and odd y of the rectangle are visited, each the centre of the 3 x 3 block of
    // the half-size point (x >> 1, y >> 1). A tile whose piece has no odd column or no odd row
    // is passed over without a step or a cancel check. prepareForProcessing(tile) positions the
    // processor's half-size cursor on tile (tile.x / 2, tile.y / 2), of which this tile fills
    // the quarter at (32 * (tile.x & 1), 32 * (tile.y & 1)). A point gets the piece-edge flags
    // of the sides where it touches its piece (then processPoint<true>; for the rectangle
    // (0, 0, W, H) only right and bottom occur), else processPoint<false>. Progress as the
    // processor holds it: one step per visited tile, no isolation. In parallel runs a block
    // holds the (up to four) tiles of kHalfTilesPerBlock consecutive half-size tiles, so that
    // every half-size tile is written by one block.
    void iterateCoarsening(const Detail::RectT<int>& rect)
    {
        if constexpr (!Base::parallelTiles()) {
            this->forEachTile(rect, [&](P& p, int tx, int ty, const Detail::PointT<int>& first,
                                        const Detail::PointT<int>& end) {
                if (!hasOddPoint(Base::pieceOf(tx, ty, rect)))
                    return false;
                visitTile<2>(p, tx, ty, first, end, rect);
                return true;
            });
        } else {
            if (rect.isEmpty())
                return;
            const Detail::PointT<int> first = Base::firstTileOf(rect);
            const Detail::PointT<int> end = Base::endTileOf(rect);
            const int halfFirstX = first.x / 2;
            const int halfFirstY = first.y / 2;
            const std::int64_t across = (end.x + 1) / 2 - halfFirstX;
            const std::int64_t count = across * std::int64_t((end.y + 1) / 2 - halfFirstY);
            this->runUnits(count, kHalfTilesPerBlock, [&](P& p, std::int64_t k, auto&& visited) {
                const int hx = halfFirstX + int(k % across);
                const int hy = halfFirstY + int(k / across);
                for (int ty = std::max(2 * hy, first.y); ty < std::min(2 * hy + 2, end.y); ++ty)
                    for (int tx = std::max(2 * hx, first.x); tx < std::min(2 * hx + 2, end.x); ++tx) {
                        if (!hasOddPoint(Base::pieceOf(tx, ty, rect)))
                            continue;
                        visitTile<2>(p, tx, ty, first, end, rect);
                        if (visited())
                            return;
                    }
            });
        }
    }

    // On which edges of the tile range the current tile lies.
    PositionOnBorderFlags tileBorder() const { return tileBorder_; }

    static constexpr std::int64_t kHalfTilesPerBlock = 2;

protected:
    PointProcessingWithNeighborsT() = default;
    ~PointProcessingWithNeighborsT() = default;

    PositionOnBorderFlags tileBorder_;

private:
    static bool hasOddPoint(const Detail::RectT<int>& piece)
    {
        return (piece.left | 1) < piece.right && (piece.top | 1) < piece.bottom;
    }

    template <unsigned Step>
    static void visitTile(P& p, int tx, int ty, const Detail::PointT<int>& first, const Detail::PointT<int>& end,
                          const Detail::RectT<int>& rect)
    {
        static_cast<PointProcessingWithNeighborsT&>(p).tileBorder_ = tileEdges(tx, ty, first, end);
        const Detail::RectT<int> piece = Base::pieceOf(tx, ty, rect);
        const int code = p.switchTileAndCheck({tx, ty});
        if (code == 1)
            visitEvery<false, Step>(p, piece);
        else if (code == 2)
            visitEvery<true, Step>(p, piece);
    }

    static PositionOnBorderFlags tileEdges(int tx, int ty, const Detail::PointT<int>& first,
                                           const Detail::PointT<int>& end)
    {
        std::uint32_t edges = 0;
        if (tx == first.x)
            edges |= PositionLeftColumn;
        if (ty == first.y)
            edges |= PositionTopRow;
        if (tx == end.x - 1)
            edges |= PositionRightColumn;
        if (ty == end.y - 1)
            edges |= PositionBottomRow;
        return PositionOnBorderFlags(edges);
    }

    // The points of a piece on every Step-th row and column (step 2: the odd ones), each with
    // the flags of the piece edges it touches.
    template <bool Check, unsigned Step>
    static void visitEvery(P& p, const Detail::RectT<int>& piece)
    {
        static_assert(Step == 1 || Step == 2, "whole or halving traversal");
        const unsigned left = unsigned(piece.left & 63);
        const unsigned top = unsigned(piece.top & 63);
        const unsigned right = left + unsigned(piece.width()) - 1u;
        const unsigned bottom = top + unsigned(piece.height()) - 1u;
        const unsigned firstRow = Step == 2 ? (top | 1u) : top;
        const unsigned firstColumn = Step == 2 ? (left | 1u) : left;
        for (unsigned r = firstRow; r <= bottom; r += Step) {
            std::uint32_t rowFlags = 0;
            if (r == top)
                rowFlags |= PositionTopRow;
            if (r == bottom)
                rowFlags |= PositionBottomRow;
            const unsigned base = r * 64u;
            for (unsigned c = firstColumn; c <= right; c += Step) {
                if constexpr (Check) {
                    if (!p.checkPoint(base + c))
                        continue;
                }
                std::uint32_t flags = rowFlags;
                if (c == left)
                    flags |= PositionLeftColumn;
                if (c == right)
                    flags |= PositionRightColumn;
                if (flags)
                    p.template processPoint<true>(base + c, PositionOnBorderFlags(flags));
                else
                    p.template processPoint<false>(base + c, PositionOnBorderFlags());
            }
        }
    }
};

} // namespace Tavno::DataStorage

#pragma once

#include "core/cursor/ChannelCursors.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/progress/ProgressData.h"

#include <type_traits>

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
                progress->startIsolation();
                progress->setEstimate(tiles);
                // Closed also when a hook throws, so the caller's stages stay balanced.
                struct Close {
                    ProgressData* p;
                    ~Close() { p->endIsolation(); }
                } close{progress};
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

    // The tiles of a rectangle row by row, left to right: visitTile(tx, ty, first, end) with the
    // rectangle's first and end tiles. A run stops after a tile once it is cancelled; a tile for
    // which visitTile returns false was passed over and gets no cancel check.
    template <class F>
    void forEachTile(const Detail::RectT<int>& rect, F&& visitTile)
    {
        if (rect.isEmpty())
            return;
        const Detail::PointT<int> first = firstTileOf(rect);
        const Detail::PointT<int> end = endTileOf(rect);
        for (int ty = first.y; ty < end.y; ++ty) {
            for (int tx = first.x; tx < end.x; ++tx) {
                if (visitTile(tx, ty, first, end) && cancelled())
                    return;
            }
        }
    }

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
};

template <class P, class Policy>
class SimplePointProcessingT : public BasePointProcessingT<P, Policy> {
    using Base = BasePointProcessingT<P, Policy>;

public:
    void iterateByTiles(const Detail::RectT<int>& rect)
    {
        this->forEachTile(rect, [&](int tx, int ty, const Detail::PointT<int>&, const Detail::PointT<int>&) {
            const Detail::RectT<int> piece = Base::pieceOf(tx, ty, rect);
            const int code = this->switchTileAndCheck({tx, ty});
            if (code == 1)
                visit<false>(piece);
            else if (code == 2)
                visit<true>(piece);
            return true;
        });
    }

protected:
    SimplePointProcessingT() = default;
    ~SimplePointProcessingT() = default;

private:
    template <bool Check>
    void visit(const Detail::RectT<int>& piece)
    {
        P& p = this->self();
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
        this->forEachTile(rect, [&](int tx, int ty, const Detail::PointT<int>& first, const Detail::PointT<int>& end) {
            tileBorder_ = tileEdges(tx, ty, first, end);
            const Detail::RectT<int> piece = Base::pieceOf(tx, ty, rect);
            const int code = this->switchTileAndCheck({tx, ty});
            if (code == 1)
                visitEvery<false, 1>(piece);
            else if (code == 2)
                visitEvery<true, 1>(piece);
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
    // processor holds it: one step per visited tile, no isolation.
    void iterateCoarsening(const Detail::RectT<int>& rect)
    {
        this->forEachTile(rect, [&](int tx, int ty, const Detail::PointT<int>& first, const Detail::PointT<int>& end) {
            const Detail::RectT<int> piece = Base::pieceOf(tx, ty, rect);
            if ((piece.left | 1) >= piece.right || (piece.top | 1) >= piece.bottom)
                return false;
            tileBorder_ = tileEdges(tx, ty, first, end);
            const int code = this->switchTileAndCheck({tx, ty});
            if (code == 1)
                visitEvery<false, 2>(piece);
            else if (code == 2)
                visitEvery<true, 2>(piece);
            return true;
        });
    }

    // On which edges of the tile range the current tile lies.
    PositionOnBorderFlags tileBorder() const { return tileBorder_; }

protected:
    PointProcessingWithNeighborsT() = default;
    ~PointProcessingWithNeighborsT() = default;

    PositionOnBorderFlags tileBorder_;

private:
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
    void visitEvery(const Detail::RectT<int>& piece)
    {
        static_assert(Step == 1 || Step == 2, "whole or halving traversal");
        P& p = this->self();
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

#pragma once

// The tiles under a rectangle, row by row, cut into blocks of a fixed number of tiles (more for a
// thin rectangle, so that a block holds as many elements) for the task scheduler: the partition
// depends on the rectangle alone, never on the thread count, and each tile lies in exactly one
// block, so work that writes each tile from its own inputs gives the same bytes on any number
// of threads. A rectangle of one block runs on the caller.

#include "core/geometry/Rect.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileRefBatch.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace Tavno::DataStorage::TileBlocks {

constexpr int kSide = 64;
// Enough work per block to hide the hand-over even for plain copies of 8-bit tiles.
constexpr std::int64_t kTilesPerBlock = 8;
constexpr std::int64_t kTileElements = std::int64_t(kSide) * kSide;

// The grid of 64 x 64 tiles that a rectangle with non-negative coordinates touches.
struct Grid {
    int tx0 = 0;
    int ty0 = 0;
    int across = 0;
    int down = 0;
    std::int64_t area = 0; // elements of the rectangle

    Grid() = default;
    explicit Grid(const Detail::RectT<int>& r)
    {
        if (r.isEmpty())
            return;
        tx0 = r.left / kSide;
        ty0 = r.top / kSide;
        across = (r.right + kSide - 1) / kSide - tx0;
        down = (r.bottom + kSide - 1) / kSide - ty0;
        area = std::int64_t(r.width()) * r.height();
    }

    std::int64_t count() const { return std::int64_t(across) * down; }
    // Tiles per block for blocks of about `tiles` whole tiles' worth of elements. A thin
    // rectangle (a row at a time, as the writers of many formats read) touches its tiles only
    // in a few rows each: cut by the count of tiles, its blocks would be a few hundred elements,
    // each a hand-over to a thread woken for it. Whole tiles keep the count as given.
    std::int64_t tilesPerBlock(std::int64_t tiles) const
    {
        const std::int64_t n = count();
        if (n < 1 || area < 1)
            return tiles;
        return std::max(tiles, tiles * (n * kTileElements) / area);
    }
    // Tile column and row of the i-th tile, row-major.
    int tx(std::int64_t i) const { return tx0 + int(i % across); }
    int ty(std::int64_t i) const { return ty0 + int(i / across); }
    Detail::RectT<int> square(std::int64_t i) const
    {
        const int x = tx(i) * kSide;
        const int y = ty(i) * kSide;
        return {x, y, x + kSide, y + kSide};
    }
};

// body(begin, end) for each fixed block of [0, count), items that work on tiles. Once a block
// has thrown, blocks that begin afterwards return at once, however long the exception takes to
// reach the scheduler; the first exception reaches the caller.
template <class Body>
void forItemBlocks(std::int64_t count, Body&& body, std::int64_t itemsPerBlock)
{
    std::atomic<bool> failed{false};
    Tasks::parallelFor(0, count, itemsPerBlock, [&](std::int64_t b, std::int64_t e) {
        if (failed.load(std::memory_order_relaxed))
            return;
        try {
            const TileRefBatch batch;
            body(b, e);
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
            throw;
        }
    });
}

// The same for each fixed block of tile indexes of the grid.
template <class Body>
void forBlocks(const Grid& g, Body&& body, std::int64_t tilesPerBlock = kTilesPerBlock)
{
    forItemBlocks(g.count(), std::forward<Body>(body), g.tilesPerBlock(tilesPerBlock));
}

} // namespace Tavno::DataStorage::TileBlocks

/*
 * Grows a region from a seed over a tiled byte map by 4-connected steps, asking the owner whether
 * each cell or whole uniform tile belongs. Points wait in one list per tile, and sweeps pass over
 * the tiles in order until no list holds any, so the work on a tile is done while it is the one
 * open. Cells are marked taken or refused as they are judged, which keeps them from being judged
 * twice in a run. Afterwards the refused marks go back to free, and the taken marks and waveBounds
 * remain as the result.
 */
#include "tools/SeedWave.h"

#include "core/cursor/ChannelCursors.h"
#include "engine/common/FastAllocList.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;
using PointList = fast_alloc::list<PointT<int>>;

namespace {

constexpr int kTile = 64;

// Sets every element equal to `from` to `to`; a uniform tile is refilled whole (it stays
// uniform) or left alone.
template <typename T>
class ReplaceVal_PP : public SimplePointProcessingT<ReplaceVal_PP<T>, ProgressIsolation> {
public:
    ReplaceVal_PP(DataChannel* map, T from, T to) : map_(map), from_(from), to_(to) {}

    int checkTile(const PointT<int>& tile)
    {
        DataChannel* map = map_.channel();
        const int n = tile.y * map->tilesAcross() + tile.x;
        if (map->isTileMonotone(n)) {
            T v{};
            map->getTileMonotoneValue(n, &v);
            if (v == from_)
                map->tileFill(n, &to_);
            return 0;
        }
        // Most tiles around a small run hold no such value: a look first, so that only tiles
        // that change are opened for writing.
        const RectT<int> piece = RectT<int>(tile.x * 64, tile.y * 64, tile.x * 64 + 64, tile.y * 64 + 64) &
                                 this->processedRect();
        {
            // The read view ends with this block, so it is closed before map_.prepare opens the
            // same tile for writing.
            DataChannel::TileReadOnly look(map, n);
            const T* d = static_cast<const T*>(look.data());
            bool found = false;
            // The low six bits turn image coordinates into tile ones: a piece from y = 70 to 100
            // covers tile rows 6 to 35.
            for (int y = piece.top & 63, end = y + piece.height(); y < end && !found; ++y) {
                const T* row = d + y * 64 + (piece.left & 63);
                found = std::find(row, row + piece.width(), from_) != row + piece.width();
            }
            if (!found)
                return 0;
        }
        map_.prepare(tile);
        data_ = static_cast<T*>(map_.data());
        return 2;
    }
    bool checkPoint(unsigned i) const { return data_[i] == from_; }
    void processPoint(unsigned i) { data_[i] = to_; }

private:
    RWDataChannelPositionHolder map_;
    T from_;
    T to_;
    T* data_ = nullptr;
};

} // namespace

template <typename T>
void replaceValue(DataChannel& map, const RectT<int>& rect, T from, T to)
{
    const RectT<int> r = rect & map.rect();
    if (r.isEmpty())
        return;
    ReplaceVal_PP<T> op(&map, from, to);
    op.processRectImpl(r, nullptr);
}

template void replaceValue<unsigned char>(DataChannel&, const RectT<int>&, unsigned char, unsigned char);

// Working state of a wave. One map tile is open at a time, and mapBuf belongs to it, so the
// pointer may be used only until openTile or closeTile switches tiles.
class cSeedWavePrivate {
public:
    explicit cSeedWavePrivate(cSeedWave* o, DataChannel* m)
        : owner(o), map(m), mapTile(m, -1), mapBounds(0, 0, m ? m->width() : 0, m ? m->height() : 0),
          tileBounds(0, 0, m ? m->tilesAcross() : 0, m ? m->tilesDown() : 0)
    {
    }

    int across() const { return tileBounds.right; }
    // Tiles are numbered row by row: with 5 across, point (130, 70) lies in tile 1 * 5 + 2 = 7.
    int tileOf(const PointT<int>& p) const { return (p.y >> 6) * across() + (p.x >> 6); }

    void grow(int x, int y) { owner->waveBounds |= RectT<int>(x, y, x + 1, y + 1); }

    void openTile(int tile)
    {
        if (mapTile.tile() != tile || !mapTile.valid()) {
            mapTile.switchTo(tile);
            mapBuf = static_cast<std::uint8_t*>(mapTile.data());
        }
    }
    void closeTile()
    {
        mapTile.switchTo(-1);
    }

    // Queues a point on a tile's list. Sweeps visit only the range of tiles that hold points,
    // in the full sweep's order: a tile after the one being handled joins this sweep, one at or
    // before it the next.
    void push(int tile, const PointT<int>& p)
    {
        lists[std::size_t(tile)].push_back(p);
        // While tile 7 is handled, a point for tile 8 extends this sweep, and one for tile 2 sets
        // nextLo to 2. Outside a sweep sweepAt is -1, so the seed's tile always counts as ahead.
        if (tile > sweepAt) {
            liveHi = std::max(liveHi, tile);
        } else {
            nextLo = std::min(nextLo, tile);
            nextHi = std::max(nextHi, tile);
        }
    }

    void clearLists()
    {
        for (PointList& l : lists)
            l.clear();
    }

    // Steps 2 to 5 of a run: the seed queued, the box, the reference, the sweeps.
    void run(const PointT<int>& s);
    void sweep(int lo);
    void updateTile(int tx, int ty);
    void startWaveInTile(int tx, int ty);
    void resetRefused();

    cSeedWave* owner;
    DataChannel* map;
    DataChannel::TileReadWrite mapTile;
    std::uint8_t* mapBuf = nullptr;
    RectT<int> mapBounds;
    RectT<int> tileBounds;
    std::uint8_t freeMark = 0;
    std::uint8_t takenMark = 1;
    std::uint8_t refusedMark = 2;
    std::vector<PointList> lists;
    int sweepAt = -1;
    int liveHi = -1;
    int nextLo = 0;
    int nextHi = -1;
};

void cSeedWavePrivate::run(const PointT<int>& s)
{
    const int first = tileOf(s);
    sweepAt = -1;
    liveHi = -1;
    push(first, s);
    // The box starts as the seed's own cell even if the seed is then refused, so resetRefused
    // still has an area to clear.
    owner->waveBounds = RectT<int>(s.x, s.y, s.x + 1, s.y + 1);
    owner->prepareSeed(s);
    int lo = first;
    // A sweep that queues nothing for the next leaves nextLo at the largest int and nextHi at -1,
    // which ends the loop.
    while (lo <= liveHi) {
        sweep(lo);
        lo = nextLo;
        liveHi = nextHi;
    }
    sweepAt = -1;
}

// One sweep: the tiles from lo on, row by row and left to right, that hold pending points.
void cSeedWavePrivate::sweep(int lo)
{
    nextLo = std::numeric_limits<int>::max();
    nextHi = -1;
    // push can raise liveHi during the loop, so the bound has to be read again at each step.
    for (sweepAt = lo; sweepAt <= liveHi; ++sweepAt) {
        const int n = sweepAt;
        if (lists[std::size_t(n)].empty())
            continue;
        const int tx = n % across(), ty = n / across();
        bool whole = false;
        // A tile is handled whole only when the owner calls it uniform and its marks are uniform
        // too; a partly marked one goes cell by cell.
        if (owner->isTileMonotone(n)) {
            // The tile is judged by its stored value: a tile open for writing is closed.
            if (mapTile.tile() == n)
                closeTile();
            whole = map->isTileMonotone(n);
        }
        if (whole) {
            updateTile(tx, ty);
        } else {
            openTile(n);
            startWaveInTile(tx, ty);
        }
    }
}

void cSeedWavePrivate::updateTile(int tx, int ty)
{
    const int n = ty * across() + tx;
    // The queued positions no longer matter, since one answer covers the whole tile.
    lists[std::size_t(n)].clear();
    std::uint8_t v = 0;
    map->getTileMonotoneValue(n, &v);
    if (v != freeMark)
        return;
    // Other tiles' views may be open; this tile's is not (see sweep).
    if (!owner->isTileCondition(n)) {
        map->tileFill(n, &refusedMark);
        return;
    }
    map->tileFill(n, &takenMark);
    // Tiles at the right and bottom may reach past the map: with a width of 100, tile column 1
    // covers x from 64 to 99.
    const RectT<int> square = RectT<int>(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile) & mapBounds;
    owner->waveBounds |= square;
    static const int dirs[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (const auto& dir : dirs) {
        const int nx = tx + dir[0], ny = ty + dir[1];
        if (nx < 0 || ny < 0 || nx >= tileBounds.right || ny >= tileBounds.bottom)
            continue;
        const int m = ny * across() + nx;
        // Skipping a uniform neighbour that is not free only saves work, as its points would be
        // dropped on arrival. The open tile is not judged by its stored value, so its strip is
        // queued regardless.
        if (owner->isTileMonotone(m) && mapTile.tile() != m && map->isTileMonotone(m)) {
            std::uint8_t mv = 0;
            map->getTileMonotoneValue(m, &mv);
            if (mv != freeMark)
                continue;
        }
        // The neighbour's strip along this tile, within this tile's clipped extent.
        if (dir[1] != 0) {
            const int y = dir[1] < 0 ? square.top - 1 : square.bottom;
            if (y < 0 || y >= mapBounds.bottom)
                continue;
            for (int x = square.left; x < square.right; ++x)
                push(m, PointT<int>(x, y));
        } else {
            const int x = dir[0] < 0 ? square.left - 1 : square.right;
            if (x < 0 || x >= mapBounds.right)
                continue;
            for (int y = square.top; y < square.bottom; ++y)
                push(m, PointT<int>(x, y));
        }
    }
}

// Sifts the points queued for this tile, then spreads from the accepted ones in breadth-first
// rounds. Steps that leave the tile are queued for the neighbour. The caller must have opened the
// tile; nothing here opens another, so buf stays valid throughout.
void cSeedWavePrivate::startWaveInTile(int tx, int ty)
{
    const int n = ty * across() + tx;
    const int x0 = tx * kTile, y0 = ty * kTile;
    const int x1 = std::min(x0 + kTile, mapBounds.right), y1 = std::min(y0 + kTile, mapBounds.bottom);
    // True when some cell has all four neighbours inside the tile, which takes three cells each
    // way. Such inner cells skip the range test below.
    const bool interior = x1 - 1 > x0 + 1 && y1 - 1 > y0 + 1;
    owner->prepareTile(n);
    std::uint8_t* buf = mapBuf;
    auto at = [buf](int x, int y) -> std::uint8_t& { return buf[(y & 63) * 64 + (x & 63)]; };

    PointList& pending = lists[std::size_t(n)];
    PointList front;
    for (const PointT<int>& p : pending) {
        std::uint8_t& m = at(p.x, p.y);
        // The same point may be queued several times, from different neighbours; after the first
        // its mark is no longer free.
        if (m != freeMark)
            continue;
        if (!owner->isCondition(p)) {
            m = refusedMark;
        } else {
            m = takenMark;
            front.push_back(p);
            grow(p.x, p.y);
        }
    }
    // Emptied before the spreading, which queues points for other tiles only.
    pending.clear();
    static const int dirs[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    while (!front.empty()) {
        PointList next;
        for (const PointT<int>& p : front) {
            const bool inner = interior && p.x > x0 && p.x < x1 - 1 && p.y > y0 && p.y < y1 - 1;
            for (const auto& dir : dirs) {
                const PointT<int> q(p.x + dir[0], p.y + dir[1]);
                if (inner || (q.x >= x0 && q.x < x1 && q.y >= y0 && q.y < y1)) {
                    std::uint8_t& m = at(q.x, q.y);
                    if (m != freeMark)
                        continue;
                    if (owner->isCondition(q)) {
                        // Marked on joining the next front rather than when visited, so two
                        // neighbours cannot both add it.
                        m = takenMark;
                        next.push_back(q);
                        grow(q.x, q.y);
                    } else {
                        m = refusedMark;
                    }
                } else if (q.x >= 0 && q.y >= 0 && q.x < mapBounds.right && q.y < mapBounds.bottom) {
                    // Queued without a look at its mark, because that tile is not open; its own
                    // turn sorts it out.
                    push(tileOf(q), q);
                }
            }
        }
        front.swap(next);
    }
}

void cSeedWavePrivate::resetRefused()
{
    const RectT<int>& b = owner->waveBounds;
    if (b.isEmpty())
        return;
    // A refused tile is marked whole, so marks can reach a full tile beyond the wave. The box is
    // widened by that and aligned to tiles: x from 130 to 140 becomes 64 to 256. Any refused mark
    // already in that area is freed as well.
    const RectT<int> r((b.left - 64) & ~63, (b.top - 64) & ~63, (b.right + 127) & ~63, (b.bottom + 127) & ~63);
    replaceValue<unsigned char>(*map, r & mapBounds, refusedMark, freeMark);
}

cSeedWave::cSeedWave(DataChannel* map) : d(std::make_unique<cSeedWavePrivate>(this, map)) {}

cSeedWave::~cSeedWave()
{
    d->clearLists();
    d->closeTile();
}

// The three values must differ. If taken equalled free, cells would be accepted over and over; if
// it equalled refused, the final reset would erase the region.
void cSeedWave::setMarks(std::uint8_t freeMark, std::uint8_t takenMark, std::uint8_t refusedMark)
{
    d->freeMark = freeMark;
    d->takenMark = takenMark;
    d->refusedMark = refusedMark;
}

DataChannel* cSeedWave::getMapChannel() const
{
    return d->map;
}

// Meant for use while a tile is being spread through, when it points at that tile's 64 x 64 marks.
std::uint8_t* cSeedWave::getMapBuff() const
{
    return d->mapBuf;
}

void cSeedWave::prepareSeed(const PointT<int>&) {}

void cSeedWave::processSeed(PointT<int> seed)
{
    const bool inside = d->map && d->mapBounds.contains(seed.x, seed.y);
    assert(inside && "seed outside the map");
    // Where assertions are compiled out, a seed off the map yields an empty box and leaves the map
    // alone.
    if (!inside) {
        waveBounds = RectT<int>();
        return;
    }
    d->lists.resize(std::size_t(d->tileBounds.right) * std::size_t(d->tileBounds.bottom));
    d->run(seed);
    // Closed before the reset, which opens map tiles for itself.
    d->closeTile();
    d->clearLists();
    // Released once the lists are empty, so none still holds nodes from it.
    PointList::allocator().release();
    d->resetRefused();
}

void cSeedWave::processSeed(const std::vector<PointT<int>>& seeds)
{
    // With no seeds, waveBounds keeps its earlier value.
    if (seeds.empty())
        return;
    d->lists.resize(std::size_t(d->tileBounds.right) * std::size_t(d->tileBounds.bottom));
    RectT<int> all;
    for (const PointT<int>& s : seeds) {
        const bool inside = d->map && d->mapBounds.contains(s.x, s.y);
        assert(inside && "seed outside the map");
        if (!inside)
            continue;
        // Taken marks stay between seeds, so a seed inside an earlier region spreads no further
        // and adds just its own cell to the box.
        d->run(s);
        all |= waveBounds;
        d->closeTile();
        // Reset after each seed, so that a cell refused for one can be judged afresh for the next;
        // it relies on waveBounds still being this seed's box.
        d->resetRefused();
    }
    waveBounds = all;
    d->clearLists();
    PointList::allocator().release();
}

} // namespace Tavno::DataStorage

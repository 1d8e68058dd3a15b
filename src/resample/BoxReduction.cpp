/*
 * Averages blocks of source elements into a destination channel, one destination tile per parallel
 * task. Both overloads of scaleDataBoxed take the same path: a task borrows an Accumulators object
 * from a LanePool, clears it, lets gatherTile add the source tiles its blocks touch, and has
 * writeMeans store the quotients. The clear has to come before the first gatherTile, which only
 * adds. Tasks read the source together but write different destination tiles.
 */
#include "resample/BoxReduction.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/LanePool.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

constexpr int kTile = 64;

// Integer blocks are summed in 64 bits, so that any factor the channels allow is exact.
template <typename T>
using SumOf = std::conditional_t<std::is_integral_v<T>, std::uint64_t, std::conditional_t<std::is_same_v<T, float>, float, double>>;

// Sums and counts for one destination tile. Entry (0, 0) belongs to the first element being
// written, which is not the tile's corner when a rectangle starts inside the tile.
template <typename T>
struct Accumulators {
    SumOf<T> sum[kTile][kTile];
    // Elements really added, not fx * fy, so that a block cut off at an edge is divided by what it
    // holds.
    std::int32_t count[kTile][kTile];

    void clear()
    {
        for (int r = 0; r < kTile; ++r)
            for (int c = 0; c < kTile; ++c) {
                sum[r][c] = SumOf<T>(0);
                count[r][c] = 0;
            }
    }

    // The mean of entry (r, c): integers rounded half up, floats divided in their precision.
    T mean(int r, int c) const
    {
        if constexpr (std::is_integral_v<T>) {
            const std::uint64_t n = std::uint64_t(count[r][c]);
            // Adding n / 2 first does the rounding: a sum of 10 over 4 elements gives (10 + 2) / 4
            // = 3, where the bare quotient would give 2. The count must not be zero; writeMeans
            // tests it before calling.
            return T((sum[r][c] + n / 2) / n);
        } else {
            return T(sum[r][c] / SumOf<T>(count[r][c]));
        }
    }
};

// Adds the elements of the source tile that lie in [bx0, bx1) x [by0, by1); entry (r, c) of
// element (sx, sy) is ((sy - oy) / fy, (sx - ox) / fx).
template <typename T>
void gatherTile(Accumulators<T>& acc, const DataChannel& src, int tile, int tx, int ty, long long bx0, long long by0,
                long long bx1, long long by1, long long ox, long long oy, int fx, int fy)
{
    DataChannel::TileReadOnly in(&src, tile);
    const T* p = static_cast<const T*>(in.data());
    // The tile's extent is cut to the wanted range, which keeps the row and column offsets below
    // within 0 to 63. Without an overlap x1 <= x0 or y1 <= y0, and nothing is added.
    const int x0 = int(std::max<long long>(bx0, kTile * tx));
    const int x1 = int(std::min<long long>(bx1, kTile * tx + kTile));
    const int y0 = int(std::max<long long>(by0, kTile * ty));
    const int y1 = int(std::min<long long>(by1, kTile * ty + kTile));
    for (int sy = y0; sy < y1; ++sy) {
        // Both callers pass an origin at or before the first element visited, so the quotient is
        // not negative. With oy = 0 and fy = 3, source rows 3, 4 and 5 all go to entry row 1.
        const int r = int((sy - oy) / fy);
        const T* row = p + (sy - kTile * ty) * kTile;
        for (int sx = x0; sx < x1; ++sx) {
            const int c = int((sx - ox) / fx);
            acc.sum[r][c] += SumOf<T>(row[sx - kTile * tx]);
            ++acc.count[r][c];
        }
    }
}

template <typename T>
void writeMeans(const Accumulators<T>& acc, DataChannel& dst, int tile, int x0, int y0, int x1, int y1)
{
    DataChannel::TileReadWrite out(&dst, tile, DataChannel::TileReadWrite::ProbeLater);
    T* o = static_cast<T*>(out.data());
    // Corner of the tile that holds (x0, y0): x0 = 70 gives ox = 64, so entry column 0 lands in
    // tile column 6.
    const int ox = (x0 / kTile) * kTile;
    const int oy = (y0 / kTile) * kTile;
    for (int r = 0; r < y1 - y0; ++r)
        for (int c = 0; c < x1 - x0; ++c)
            if (acc.count[r][c] > 0)
                o[(y0 + r - oy) * kTile + (x0 + c - ox)] = acc.mean(r, c);
}

} // namespace

// Clipping limits which elements are read and written, while the mapping is still counted from the
// unclipped D and S. A rectangle that hangs over an edge therefore keeps its blocks where they
// were.
template <typename T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, RectT<int> D, RectT<int> S, int fx, int fy)
{
    const RectT<int> dClip = D & dst->rect();
    if (dClip.isEmpty() || fx <= 0 || fy <= 0)
        return true;
    const RectT<int> sClip = S & src->rect();
    if (sClip.isEmpty())
        return true;
    LanePool<Accumulators<T>> lanes;
    const int srcAcross = src->tilesAcross();
    // The destination tiles that meet the clip, numbered row by row; each writes its own.
    const int tx0 = dClip.left / kTile, ty0 = dClip.top / kTile;
    // The right edge is rounded up to a tile: a clip from 70 to 130 has tx0 = 1 and (130 + 63) /
    // 64 - 1 = 2 tiles across.
    const int across = (dClip.right + kTile - 1) / kTile - tx0;
    const std::int64_t tiles = std::int64_t(across) * ((dClip.bottom + kTile - 1) / kTile - ty0);
    Tasks::parallelForEach(tiles, [&](std::int64_t k) {
        const int tx = tx0 + int(k % across), ty = ty0 + int(k / across);
        const int x0 = std::max(dClip.left, tx * kTile), x1 = std::min(dClip.right, tx * kTile + kTile);
        const int y0 = std::max(dClip.top, ty * kTile), y1 = std::min(dClip.bottom, ty * kTile + kTile);
        if (x1 <= x0 || y1 <= y0)
            return;
        // The block before clipping, in 64 bits: large factors must not wrap.
        const long long sx0 = (long long)(x0 - D.left) * fx + S.left;
        // With D.left = 0, S.left = 10 and fx = 3, the part from x0 = 64 to x1 = 128 reads source
        // columns 202 up to, not including, 394.
        const long long sx1 = sx0 + (long long)(x1 - x0) * fx;
        const long long sy0 = (long long)(y0 - D.top) * fy + S.top;
        const long long sy1 = sy0 + (long long)(y1 - y0) * fy;
        const long long bx0 = std::max<long long>(sx0, sClip.left), bx1 = std::min<long long>(sx1, sClip.right);
        const long long by0 = std::max<long long>(sy0, sClip.top), by1 = std::min<long long>(sy1, sClip.bottom);
        if (bx1 <= bx0 || by1 <= by0)
            return;
        const typename LanePool<Accumulators<T>>::Loan acc = lanes.borrow();
        acc->clear();
        for (int sty = int(by0 / kTile); sty < int((by1 + kTile - 1) / kTile); ++sty)
            for (int stx = int(bx0 / kTile); stx < int((bx1 + kTile - 1) / kTile); ++stx)
                gatherTile(*acc, *src, sty * srcAcross + stx, stx, sty, bx0, by0, bx1, by1, sx0, sy0, fx, fy);
        writeMeans(*acc, *dst, ty * dst->tilesAcross() + tx, x0, y0, x1, y1);
    });
    return true;
}

// With both origins at zero, 64 destination elements times fx span whole source tiles, so no
// rectangle has to be intersected. Destination tile column 1 with fx = 2 draws on source tile
// columns 2 and 3.
template <typename T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, int fx, int fy)
{
    if (fx <= 0 || fy <= 0 || dst->width() <= 0 || dst->height() <= 0)
        return true;
    LanePool<Accumulators<T>> lanes;
    const long long sw = src->width(), sh = src->height();
    // Every destination tile, row by row; each writes its own.
    Tasks::parallelForEach(std::int64_t(dst->tilesAcross()) * dst->tilesDown(), [&](std::int64_t k) {
        const int tx = int(k % dst->tilesAcross()), ty = int(k / dst->tilesAcross());
        const int x0 = tx * kTile, x1 = std::min(dst->width(), x0 + kTile);
        const int y0 = ty * kTile, y1 = std::min(dst->height(), y0 + kTile);
        const long long ox = (long long)kTile * tx * fx, oy = (long long)kTile * ty * fy;
        const typename LanePool<Accumulators<T>>::Loan acc = lanes.borrow();
        acc->clear();
        // Stays false when the first source tile already lies past the source channel; the
        // destination tile is then not opened for writing.
        bool gathered = false;
        for (long long sty = (long long)ty * fy; sty < (long long)ty * fy + fy; ++sty) {
            if (sty >= src->tilesDown())
                break;
            for (long long stx = (long long)tx * fx; stx < (long long)tx * fx + fx; ++stx) {
                if (stx >= src->tilesAcross())
                    break;
                gatherTile(*acc, *src, int(sty * src->tilesAcross() + stx), int(stx), int(sty), 0, 0, sw, sh, ox, oy, fx,
                           fy);
                gathered = true;
            }
        }
        if (gathered)
            writeMeans(*acc, *dst, ty * dst->tilesAcross() + tx, x0, y0, x1, y1);
    });
    return true;
}

// The templates are defined in this source file, so each element type that callers use has to be
// instantiated here; another type would fail to link.
#define TAVNO_BOXED(T)                                                                                                  \
    template bool scaleDataBoxed<T>(DataChannel*, const DataChannel*, RectT<int>, RectT<int>, int, int);                 \
    template bool scaleDataBoxed<T>(DataChannel*, const DataChannel*, int, int);
TAVNO_BOXED(std::uint8_t)
TAVNO_BOXED(std::uint16_t)
TAVNO_BOXED(float)
TAVNO_BOXED(double)
#undef TAVNO_BOXED

} // namespace Tavno::DataStorage

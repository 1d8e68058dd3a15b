// Rectangle and region operations of data channels: fill, copy, uniformity tests, tile
// identity comparisons and the flat-buffer transfers.
#include "core/datachannel/DataChannel.h"

#include "core/convert/ConvertMemory.h"
#include "core/datachannel/TileBlocks.h"
#include "core/fill/FillBySample.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/TileRefBatch.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>
#include <mutex>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;

namespace {

// Offsets into a tile use rows of kTile elements even for a tile cut by the channel's right edge:
// element (x, y) of a tile sits at byte (y * kTile + x) * element size.
constexpr int kTile = 64;

// Plain integer division rounds towards zero and would put -1 in tile 0. Here -1 and -64 both give
// -1, and -65 gives -((65 + 63) / 64) = -2.
int tileFloor(int v)
{
    return v >= 0 ? v / kTile : -((-v + kTile - 1) / kTile);
}

// One past the last tile touched by an exclusive end coordinate: 64 gives 1, 65 gives 2. Meant for
// v >= 0, which copy guarantees because the area it passes lies inside the source channel.
int tileCeil(int v)
{
    return (v + kTile - 1) / kTile;
}

// Compares bits, not numbers: a float 0.0 and -0.0 differ, while two NaNs with the same bits are
// equal. The memcpy calls keep the reads valid for any alignment of a and b.
bool sameElement(const unsigned char* a, const unsigned char* b, unsigned int e)
{
    switch (e) {
    case 1:
        return *a == *b;
    case 2: {
        std::uint16_t x, y;
        std::memcpy(&x, a, 2);
        std::memcpy(&y, b, 2);
        return x == y;
    }
    case 4: {
        std::uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x == y;
    }
    default:
        return std::memcmp(a, b, e) == 0;
    }
}

} // namespace

// Takes one of three ways: a fill of the whole channel swaps in a ready vector of references, a
// fully covered tile has its slot pointed at the cached uniform tile, and a partly covered tile is
// opened and written. Only the last one touches pixels. value must hold one element of the
// channel's type; null means zero.
void DataChannel::fillRect(const RectT<int>& rect, const void* value)
{
    static const unsigned char zero[256] = {};
    const auto* v = static_cast<const unsigned char*>(value ? value : zero);
    if (rect.isEmpty())
        return;
    const RectT<int> r = rect & this->rect();
    if (r.isEmpty())
        return;
    const unsigned int e = elementSize_;
    if (r == this->rect()) {
        // The whole channel (a new plane's opaque alpha, above all): every slot the value's one
        // tile, its references taken in one step under the vector's lock, the old ones given up
        // together after it, in a batch.
        TileRef uniform;
        MonotoneCache::getMonotone(uniform, int(e), v);
        std::vector<TileRef> slots(tiles_.size());
        // One reference is counted here for each slot and adopt then takes it over without
        // counting again, so the number added has to equal the number of adopting slots. The
        // reference held by uniform itself is separate and ends with the scope.
        uniform->addRefs(std::uint32_t(slots.size()));
        for (TileRef& slot : slots)
            slot = TileRef::adopt(uniform.get());
        {
            SpinGuard guard(this);
            for (std::size_t t = 0; t < slots.size(); ++t)
                tiles_[t].swap(slots[t]);
        }
        const TileRefBatch batch;
        for (TileRef& old : slots)
            TileRefBatch::drop(old);
        return;
    }
    const int lastCol = int(tilesAcross_) - 1;
    const int lastRow = int(tilesDown_) - 1;
    // The cached tile of the value, looked up once for all covered tiles (and only when one is).
    TileRef uniform;
    // The blocks below may run on several threads that share uniform, so the first thread to need
    // it does the lookup and the others wait for it.
    std::once_flag lookedUp;
    auto fillTile = [&](int tx, int ty) {
        unsigned char current[256];
        const int t = ty * int(tilesAcross_) + tx;
        // Starts as the full 64 x 64 square and is cut at the channel's edge. With a width of 100,
        // tile column 1 spans 64 to 128 but r.right is at most 100, so without the cut that column
        // could never count as covered and would be written element by element.
        RectT<int> extent{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile};
        // At the channel's edge a rectangle reaching the edge covers the tile.
        if (tx == lastCol && rect.right >= int(width_))
            extent.right = int(width_);
        if (ty == lastRow && rect.bottom >= int(height_))
            extent.bottom = int(height_);
        // A tile already uniform in the wanted value needs nothing, even when only part of it is
        // covered. Opening it for writing would first give the slot a private copy of the shared
        // tile.
        if (isTileMonotone(t)) {
            getTileMonotoneValue(t, current);
            if (std::memcmp(current, v, e) == 0)
                return;
        }
        if (r.left <= extent.left && r.top <= extent.top && r.right >= extent.right && r.bottom >= extent.bottom) {
            // The lookup comes before the slot's lock is taken, so the spin lock covers just the
            // assignment of the reference.
            std::call_once(lookedUp, [&] { MonotoneCache::getMonotone(uniform, int(e), v); });
            SlotGuard guard(this, t);
            TileRefBatch::assign(tiles_[std::size_t(t)], uniform);
            return;
        }
        // The rest of the tile must keep its pixels, so it is opened with its old contents. The
        // write starts at the piece's corner relative to the tile: with piece.left = 70 in tile
        // column 1, its first row being the tile's row 0 and 4-byte elements, that is byte (0 * 64
        // + 6) * 4 = 24.
        const RectT<int> piece = extent & r;
        TileReadWrite out(this, t, TileReadWrite::ProbeLater);
        auto* dst = static_cast<unsigned char*>(out.data()) +
                    (std::size_t(piece.top - ty * kTile) * kTile + std::size_t(piece.left - tx * kTile)) * e;
        Tavno::fillBySample2D(dst, v, int(e), piece.width(), piece.height(), int(kTile * e));
    };
    // Work is divided by whole tiles, so no two threads write the same tile, which the accessors
    // leave to their callers.
    const TileBlocks::Grid g(r);
    TileBlocks::forBlocks(g, [&](std::int64_t b, std::int64_t end) {
        for (std::int64_t i = b; i < end; ++i)
            fillTile(g.tx(i), g.ty(i));
    });
}

// Clips the rectangle against both channels, then works through the destination tile by tile,
// gathering the pieces of source tiles that fall on each. A piece that is a whole tile is shared
// by reference; other pieces are filled or converted into the opened destination tile. Nothing
// happens when either clipping leaves no area.
void DataChannel::copy(const DataChannel& source, const RectT<int>& sourceRect, const PointT<int>& destination)
{
    if (sourceRect.isEmpty())
        return;
    // Example: sourceRect {-10, 0, 90, 50} copied to (0, 0) is clipped to {0, 0, 90, 50}, and d
    // becomes {10, 0, 100, 50}, so source column 0 still lands in column 10 as it would have
    // without clipping.
    RectT<int> r = sourceRect & source.rect();
    if (r.isEmpty())
        return;
    // What clipping removed from the source is removed from the destination too.
    RectT<int> d = r.translated(destination.x - sourceRect.left, destination.y - sourceRect.top);
    const RectT<int> dClipped = d & rect();
    if (dClipped.isEmpty())
        return;
    // Must be taken before d is replaced by its clipped form: r is not cut along with it, so the
    // difference of the corners would no longer be the shift.
    const int dx = d.left - r.left; // destination = source + (dx, dy)
    const int dy = d.top - r.top;
    d = dClipped;

    const unsigned int de = elementSize_;
    const unsigned int se = source.elementSize_;
    const bool sameType = type_ == source.type_;

    // Every piece of one destination tile, from the up to four source tiles under it.
    auto copyTile = [&](int tx, int ty) {
        unsigned char value[256];
        unsigned char converted[256];
        const int dt = ty * int(tilesAcross_) + tx;
        const RectT<int> dTile = RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & d;
        // The source area under this destination tile.
        const RectT<int> sArea = dTile.translated(-dx, -dy);
        // Starts with no tile and is opened by the first piece that needs writing. A destination
        // tile that is only shared is therefore never opened or copied.
        TileReadWrite out(nullptr, -1);
        // Example with dx = 10: destination column 1 spans 64 to 128, so its source area is 54 to
        // 118 and sx runs over 0 and 1. Their pieces are 64 to 74 and 74 to 128 in destination
        // coordinates.
        for (int sy = tileFloor(sArea.top); sy < tileCeil(sArea.bottom); ++sy) {
            for (int sx = tileFloor(sArea.left); sx < tileCeil(sArea.right); ++sx) {
                const int st = sy * int(source.tilesAcross_) + sx;
                const RectT<int> sTileInDst =
                    RectT<int>{sx * kTile, sy * kTile, sx * kTile + kTile, sy * kTile + kTile}.translated(dx, dy);
                const RectT<int> piece = dTile & sTileInDst;
                if (piece.isEmpty())
                    continue;
                // A full 64 x 64 piece is the sole piece of its destination tile, so out cannot be
                // open on the slot being replaced. Tiles cut by the destination's edge never pass
                // this test and go through the element copy.
                if (piece.width() == kTile && piece.height() == kTile && de == se) {
                    tileCopy(dt, source, st);
                    continue;
                }
                // Later pieces of the same destination tile reuse the open accessor. The old
                // contents are kept, since d may cover only part of the tile.
                if (!out.valid()) {
                    out = TileReadWrite(this, dt, TileReadWrite::ProbeLater);
                }
                auto* dst = static_cast<unsigned char*>(out.data()) +
                            (std::size_t(piece.top - ty * kTile) * kTile + std::size_t(piece.left - tx * kTile)) * de;
                TileReadOnly in(&source, -1);
                // For a uniform source tile no tile is opened and in.data() stays null; the piece
                // is made from the value alone, converted once instead of once per element.
                if (in.switchToUnlessUniform(st, value)) {
                    const unsigned char* fill = value;
                    if (!sameType) {
                        // A value that cannot be converted leaves the piece as it was.
                        if (!convertMemory(converted, value, type_, source.type_, 1))
                            continue;
                        fill = converted;
                    }
                    Tavno::fillBySample2D(dst, fill, int(de), piece.width(), piece.height(), int(kTile * de));
                    continue;
                }
                // The piece is in destination coordinates, so the shift is taken off before the
                // source tile's corner. With dx = 10, the piece starting at 74 in source column 1
                // begins at 74 - 10 - 64 = 0, and the one starting at 64 in column 0 begins at 54.
                const auto* src = static_cast<const unsigned char*>(in.data()) +
                                  (std::size_t(piece.top - dy - sy * kTile) * kTile +
                                   std::size_t(piece.left - dx - sx * kTile)) *
                                      se;
                convertMemory2D(dst, src, type_, source.type_, piece.width(), piece.height(), int(de), int(se),
                                int(kTile * de), int(kTile * se));
            }
        }
    };

    const TileBlocks::Grid g(d);
    // A copy within one channel depends on the order of the tiles. A copy on the tile grid
    // shares tiles instead of moving pixels: only a large one is spread over threads, in
    // large blocks (the references to the uniform tiles it replaces settle per block).
    constexpr std::int64_t kParallelShares = 1024;
    // 1024 tiles, the smallest aligned copy between two channels that is spread, cover as many
    // elements as a 2048 x 2048 area and make 16 blocks of this size.
    constexpr std::int64_t kSharesPerBlock = 64;
    // Holds when both shifts are whole tiles, negative ones included: dx = -128 passes, dx = 10
    // does not. Each destination tile then has exactly one source tile under it.
    const bool aligned = de == se && dx % kTile == 0 && dy % kTile == 0;
    // The calling thread does all the work here, one tile after the other in grid order.
    if (&source == this || (aligned && g.count() < kParallelShares)) {
        const TileRefBatch batch;
        for (std::int64_t i = 0; i < g.count(); ++i)
            copyTile(g.tx(i), g.ty(i));
        return;
    }
    if (aligned) {
        TileBlocks::forBlocks(
            g,
            [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t i = b; i < e; ++i)
                    copyTile(g.tx(i), g.ty(i));
            },
            kSharesPerBlock);
        return;
    }
    TileBlocks::forBlocks(g, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i)
            copyTile(g.tx(i), g.ty(i));
    });
}

namespace {

// What one block of tiles holds: nothing yet, one value throughout, or more than one.
struct UniformPart {
    // value means something only in the Uniform state. Empty is a separate state because the zeros
    // that value starts with could otherwise be taken for a real zero element.
    enum State : unsigned char { Empty, Uniform, Differs };
    State state = Empty;
    unsigned char value[128] = {};
};

// Empty is neutral and Differs wins over everything, so both are settled before any bytes are
// compared. Uniform 7 joined with Empty stays 7, 7 with 7 stays 7, and 7 with 9 gives Differs.
UniformPart joinUniform(const UniformPart& acc, const UniformPart& part, unsigned int e)
{
    if (acc.state == UniformPart::Empty || part.state == UniformPart::Differs)
        return part;
    if (part.state == UniformPart::Empty || acc.state == UniformPart::Differs)
        return acc;
    if (std::memcmp(acc.value, part.value, e) != 0) {
        UniformPart differs;
        differs.state = UniformPart::Differs;
        return differs;
    }
    return acc;
}

} // namespace

// Blocks of tiles are examined in parallel and joined in block order; once one block finds
// two values the others stop early (the answer no longer depends on them).
bool DataChannel::isMonotone(const RectT<int>& rect, void* out) const
{
    RectT<int> r = rect;
    if (!r.isEmpty())
        r = r & this->rect();
    // A rectangle with no area inside the channel counts as uniform, and out is left unwritten.
    if (r.isEmpty())
        return true;
    const unsigned int e = elementSize_;
    const TileBlocks::Grid g(r);
    // Relaxed order is enough because the flag carries no data: the result comes from the returned
    // parts. A block that gives up early returns Differs, which agrees with the block that raised
    // the flag.
    std::atomic<bool> stop{false};
    UniformPart differs;
    differs.state = UniformPart::Differs;

    auto examine = [&](std::int64_t b, std::int64_t end) -> UniformPart {
        UniformPart part;
        unsigned char value[256];
        for (std::int64_t i = b; i < end; ++i) {
            if (stop.load(std::memory_order_relaxed))
                return differs;
            const int tx = g.tx(i);
            const int ty = g.ty(i);
            const int t = ty * int(tilesAcross_) + tx;
            // The uniform test spares reading pixels: the tile's one value stands for whatever
            // part of it r covers.
            if (isTileMonotone(t)) {
                getTileMonotoneValue(t, value);
                if (part.state == UniformPart::Empty) {
                    std::memcpy(part.value, value, e);
                    part.state = UniformPart::Uniform;
                } else if (std::memcmp(part.value, value, e) != 0) {
                    stop.store(true, std::memory_order_relaxed);
                    return differs;
                }
                continue;
            }
            const RectT<int> inside =
                RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & this->rect();
            // A tile just found not uniform and covered completely settles the answer without
            // being opened. A partly covered one must be read, since the differing elements may
            // lie outside r.
            if (r.left <= inside.left && r.top <= inside.top && r.right >= inside.right && r.bottom >= inside.bottom) {
                stop.store(true, std::memory_order_relaxed);
                return differs;
            }
            const RectT<int> piece = inside & r;
            TileReadOnly in(this, t);
            const auto* p = static_cast<const unsigned char*>(in.data());
            auto at = [&](int x, int y) {
                return p + (std::size_t(y - ty * kTile) * kTile + std::size_t(x - tx * kTile)) * e;
            };
            // The first element seen by a block becomes its reference value, and the rest of the
            // block, uniform tiles included, is compared with it. Differences between blocks are
            // found in the join.
            if (part.state == UniformPart::Empty) {
                std::memcpy(part.value, at(piece.left, piece.top), e);
                part.state = UniformPart::Uniform;
            }
            for (int y = piece.top; y < piece.bottom; ++y) {
                for (int x = piece.left; x < piece.right; ++x) {
                    if (!sameElement(at(x, y), part.value, e)) {
                        stop.store(true, std::memory_order_relaxed);
                        return differs;
                    }
                }
            }
        }
        return part;
    };
    // The default UniformPart is Empty, so starting the reduction from it does not influence the
    // result.
    const UniformPart all = Tasks::orderedReduce(
        std::int64_t(0), g.count(), TileBlocks::kTilesPerBlock, UniformPart(), examine,
        [e](const UniformPart& acc, const UniformPart& part) { return joinUniform(acc, part, e); });
    if (all.state != UniformPart::Uniform)
        return false;
    if (out)
        std::memcpy(out, all.value, e);
    return true;
}

bool DataChannel::isMonotone(void* out) const
{
    return isMonotone(rect(), out);
}

// The rectangles are examined one by one and their values compared with that of the first; the
// first failure ends the walk. out is written only on success. An empty region gives false, unlike
// an empty rectangle.
bool DataChannel::isMonotone(const tRegion<int>& region, void* out) const
{
    if (region.isEmpty())
        return false;
    unsigned char first[256];
    unsigned char value[256];
    if (!isMonotone(region[0], first))
        return false;
    for (int i = 1; i < region.count(); ++i) {
        if (!isMonotone(region[i], value) || std::memcmp(first, value, elementSize_) != 0)
            return false;
    }
    if (out)
        std::memcpy(out, first, elementSize_);
    return true;
}

// Compares which tiles the slots hold, not their pixels. False therefore does not prove a
// difference: two private tiles with equal contents are still two tiles.
bool DataChannel::fastIsClone(const DataChannel& other) const
{
    // Besides saving the walk, this keeps the guard below from being given the same channel twice.
    if (this == &other)
        return true;
    if (tileCount() != other.tileCount())
        return false;
    SpinGuard both(this, &other);
    for (int t = 0; t < tileCount(); ++t) {
        // resolve may be called only with the slot's stripe held and may change the slot, so both
        // slots are resolved under the guard before their pointers are compared.
        other.resolve(t);
        resolve(t);
        if (tiles_[std::size_t(t)].get() != other.tiles_[std::size_t(t)].get())
            return false;
    }
    return true;
}

// Works in whole tiles: one changed pixel adds its tile's rectangle, and distinct tiles with equal
// pixels are added too. The region may thus be larger than the real difference. What it already
// held is kept and joined.
void DataChannel::fastAddDifferences(const DataChannel& other, tRegion<int>& region) const
{
    if (this == &other)
        return;
    // Channels of different size have no matching grid to walk, so this channel's whole area is
    // reported.
    if (width_ != other.width_ || height_ != other.height_) {
        region.Include(rect());
        return;
    }
    // The region already covers the whole channel, so no tile could add to it and the locks need
    // not be taken.
    if (region.count() == 1 && region[0] == rect())
        return;
    {
        SpinGuard both(this, &other);
        for (int t = 0; t < tileCount(); ++t) {
            other.resolve(t);
            resolve(t);
            if (tiles_[std::size_t(t)].get() != other.tiles_[std::size_t(t)].get())
                region.Include(tileRect(t));
        }
    }
    // Cuts the entire region to the channel, including parts the caller had put in before. It runs
    // after both channels' locks are released.
    region.ClipTo(rect());
}

// ---- flat buffers ---------------------------------------------------------------------------

namespace {

// The part of rect inside the channel (empty rectangles stay empty).
RectT<int> insideOf(const DataChannel& ch, const RectT<int>& rect)
{
    return rect.isEmpty() ? rect : rect & ch.rect();
}

} // namespace

// Tile by tile in fixed blocks: each tile's rows go to their own rows of the buffer.
void getData(const DataChannel& channel, const RectT<int>& rect, void* buffer, unsigned int stride)
{
    const RectT<int> r = insideOf(channel, rect);
    if (r.isEmpty())
        return;
    const unsigned int e = channel.elementSize();
    auto* out = static_cast<unsigned char*>(buffer);
    const TileBlocks::Grid g(r);
    TileBlocks::forBlocks(g, [&](std::int64_t b, std::int64_t end) {
        // One accessor serves the whole block and moves from tile to tile; -1 leaves it without a
        // tile at first.
        DataChannel::TileReadOnly in(&channel, -1);
        unsigned char value[128]; // elements are at most 127 bytes (the channel refuses others)
        for (std::int64_t i = b; i < end; ++i) {
            const RectT<int> piece = g.square(i) & r;
            const int ox = g.tx(i) * kTile;
            const int oy = g.ty(i) * kTile;
            // A uniform tile is written from its value: opening it would lock the one tile
            // that every channel of that value shares, on every thread at once.
            if (in.switchToUnlessUniform(g.ty(i) * channel.tilesAcross() + g.tx(i), value)) {
                // Buffer positions count from the caller's rect, not from the clipped r. With
                // rect.left = -5, rect.top = -2, stride 100 and 1-byte elements, channel element
                // (0, 0) goes to byte 2 * 100 + 5 = 205.
                for (int y = piece.top; y < piece.bottom; ++y)
                    Tavno::fillBySample(out + std::size_t(y - rect.top) * stride + std::size_t(piece.left - rect.left) * e,
                                        value, int(e), piece.width());
                continue;
            }
            const auto* src = static_cast<const unsigned char*>(in.data());
            for (int y = piece.top; y < piece.bottom; ++y)
                std::memcpy(out + std::size_t(y - rect.top) * stride + std::size_t(piece.left - rect.left) * e,
                            src + (std::size_t(y - oy) * kTile + std::size_t(piece.left - ox)) * e,
                            std::size_t(piece.width()) * e);
        }
    });
}

void setData(DataChannel& channel, const RectT<int>& rect, const void* buffer, unsigned int stride)
{
    const RectT<int> r = insideOf(channel, rect);
    if (r.isEmpty())
        return;
    const unsigned int e = channel.elementSize();
    const auto* in = static_cast<const unsigned char*>(buffer);
    const TileBlocks::Grid g(r);
    TileBlocks::forBlocks(g, [&](std::int64_t b, std::int64_t end) {
        // CheckNow examines a tile fully when its write ends, that is when the accessor moves on
        // or is destroyed at the end of the block, so data of a single value ends up sharing the
        // cached tile.
        DataChannel::TileReadWrite out(&channel, -1, DataChannel::TileReadWrite::CheckNow);
        // Four bytes are enough because knownUniformValue reports only values of up to that size;
        // pattern then holds one full tile row of the largest such element.
        unsigned char value[4];
        unsigned char pattern[kTile * 4];
        for (std::int64_t i = b; i < end; ++i) {
            const RectT<int> piece = g.square(i) & r;
            const int ox = g.tx(i) * kTile;
            const int oy = g.ty(i) * kTile;
            const int tile = g.ty(i) * channel.tilesAcross() + g.tx(i);
            // A uniform tile given its own value again stays as it is: writing it would make a
            // private copy only to find it uniform and share the cached tile once more.
            if (channel.knownUniformValue(tile, value)) {
                const std::size_t bytes = std::size_t(piece.width()) * e;
                Tavno::fillBySample(pattern, value, int(e), piece.width());
                bool same = true;
                // One prepared row is compared with each buffer row of the piece, stopping at the
                // first that differs. The tile itself is not opened for this.
                for (int y = piece.top; y < piece.bottom && same; ++y)
                    same = std::memcmp(in + std::size_t(y - rect.top) * stride + std::size_t(piece.left - rect.left) * e,
                                       pattern, bytes) == 0;
                if (same)
                    continue;
            }
            // Not switchToOverwrite, because the piece may cover only part of the tile and the
            // other elements have to survive.
            out.switchTo(tile);
            auto* dst = static_cast<unsigned char*>(out.data());
            for (int y = piece.top; y < piece.bottom; ++y)
                std::memcpy(dst + (std::size_t(y - oy) * kTile + std::size_t(piece.left - ox)) * e,
                            in + std::size_t(y - rect.top) * stride + std::size_t(piece.left - rect.left) * e,
                            std::size_t(piece.width()) * e);
        }
    });
}

// The region is in destination coordinates, so the offset is subtracted to find the source: with
// offset (10, 0), a rectangle starting at column 64 reads from column 54. Clipping is left to the
// member copy.
void copy(DataChannel& destination, const tRegion<int>& region, const DataChannel& source, const PointT<int>& offset)
{
    for (const RectT<int>& r : region)
        destination.copy(source, r.translated(-offset.x, -offset.y), {r.left, r.top});
}

// Told apart from the overload above only by the order of the arguments, but here the region is in
// source coordinates: with offset (10, 0), a rectangle starting at column 64 is written from
// column 74. Rectangles are copied in turn, so within one channel a later one reads what earlier
// ones wrote.
void copy(DataChannel& destination, const DataChannel& source, const tRegion<int>& region, const PointT<int>& offset)
{
    for (const RectT<int>& r : region)
        destination.copy(source, r, {r.left + offset.x, r.top + offset.y});
}

} // namespace Tavno::DataStorage

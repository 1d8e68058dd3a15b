#pragma once

// The container templates that move pixels through a colour conversion: getData and setData
// through a cProcessing, fills through one, the copy through an explicit one, and the two
// tile-list operations they are built on. Internal to pixel storage (DataExchange.h and
// LockedTiles.h are the interface).
//
// A conversion's two pixel-format words tell the layouts: its input word the side it reads,
// its output word the side it writes. The caller passes a conversion made for the
// container's own channels (as tGetProcessingCMM makes them): channels are moved raw between
// tiles and the interleaved rows, without element-type conversion.

#include "core/datachannel/TileBlocks.h"
#include "core/pixel/ContainerOps.h"
#include "core/pixel/FlatBuffers.h"
#include "core/pixel/PixelBridge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Tavno::DataStorage {

namespace ContainerDetail {

// A converted tile costs far more than a block's hand-over: one tile per block, so that a
// failure on one worker leaves the others at most the tile each has under way.
constexpr std::int64_t kConvertedTilesPerBlock = 1;
// The largest pixel of a word: 15 colours and 7 extras of 4 bytes.
constexpr int kMaxWordPixel = 22 * 4;

template <typename T, std::size_t... I>
std::array<T, sizeof...(I)> makeEmptySlots(std::index_sequence<I...>)
{
    return {{((void)I, T(nullptr, -1))...}};
}

// 16 accessors with no tile open; released from the last slot to the first.
template <typename T>
std::array<T, kSlots> emptySlots()
{
    return makeEmptySlots<T>(std::make_index_sequence<kSlots>());
}

// The container-side layout of a conversion's word; empty when the word has none or its
// pixels are not the format's (two or more extras: the format carries no extra then), so that
// the interleaved rows and the conversion always agree on the pixel size.
inline PixelFormat layoutOf(std::uint32_t word)
{
    PixelFormat f = CMM_PF2PixelFormat(word);
    if (f.pixelSize() != PixelWord::pixelSize(word))
        f.clear();
    return f;
}

inline int tilesAcross(const RectT<int>& bounds)
{
    return (bounds.right + kTile - 1) / kTile;
}

inline int tileNumber(const RectT<int>& bounds, int x, int y)
{
    return (y / kTile) * tilesAcross(bounds) + x / kTile;
}

// Moves slot j to tile tileNo of ch; open[j] remembers the channel its accessor is on. The
// next tile is open before the slot lets the previous one go. Whether that tile is uniform.
inline bool moveReadSlot(DataChannel::TileReadOnly* accessors, const DataChannel** open, int j,
                         const DataChannel* ch, int tileNo)
{
    if (open[j] == ch) {
        accessors[j].switchTo(tileNo);
    } else {
        DataChannel::TileReadOnly fresh(ch, tileNo);
        accessors[j] = fresh;
        open[j] = ch;
    }
    const TileDescriptor* d = accessors[j].descriptor();
    return d && d->monotoneState() != 0;
}

// The accessor the slot gives up is finished (uniform test by its own strategy) and released.
// With overwrite the caller writes every element of the tile before it moves on, so a shared
// tile is not copied first.
inline void moveWriteSlot(DataChannel::TileReadWrite* accessors, DataChannel** open, int j, DataChannel* ch,
                          int tileNo, int strategy, bool overwrite = false)
{
    if (open[j] == ch) {
        accessors[j].setMonotoneStrategy(strategy);
        if (overwrite)
            accessors[j].switchToOverwrite(tileNo);
        else
            accessors[j].switchTo(tileNo);
    } else if (overwrite) {
        DataChannel::TileReadWrite fresh(ch, -1, strategy);
        fresh.switchToOverwrite(tileNo);
        accessors[j] = fresh;
        open[j] = ch;
    } else {
        DataChannel::TileReadWrite fresh(ch, tileNo, strategy);
        accessors[j] = fresh;
        open[j] = ch;
    }
}

// Slot j serves the j-th entry of the format that is not None. Returns the number of entries
// whose tile is uniform, None entries included.
template <typename Y>
int readLockedTiles(DataChannel::TileReadOnly* accessors, const DataChannel** open, const Y& src,
                    const PixelFormat& format, const RectT<int>& rect, int tileNo)
{
    int uniform = 0;
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c == NoChannel) {
            ++uniform;
            continue;
        }
        uniform += moveReadSlot(accessors, open, j, ContainerAccess<Y>::read(src, rect, c), tileNo) ? 1 : 0;
        ++j;
    }
    return uniform;
}

// The same on channels taken beforehand, channels[j] for slot j.
inline int readTiles(DataChannel::TileReadOnly* accessors, const DataChannel** open, const DataChannel* const* channels,
                     const PixelFormat& format, int tileNo)
{
    int uniform = 0;
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        if (format.channel(i) == NoChannel) {
            ++uniform;
            continue;
        }
        uniform += moveReadSlot(accessors, open, j, channels[j], tileNo) ? 1 : 0;
        ++j;
    }
    return uniform;
}

// The write list of one piece.
template <typename X>
void writeLockedTiles(DataChannel::TileReadWrite* accessors, DataChannel** open, X& dst, const PixelFormat& format,
                      const RectT<int>& rect, int tileNo, int strategy)
{
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c == NoChannel)
            continue;
        moveWriteSlot(accessors, open, j, ContainerAccess<X>::write(dst, rect, c), tileNo, strategy);
        ++j;
    }
}

inline void writeTiles(DataChannel::TileReadWrite* accessors, DataChannel** open, DataChannel* const* channels,
                       int slotCount, int tileNo, int strategy, bool overwrite = false)
{
    for (int j = 0; j < slotCount; ++j)
        moveWriteSlot(accessors, open, j, channels[j], tileNo, strategy, overwrite);
}

// The channel ids of the format's entries that are not None, slot by slot; their count.
inline int slotIds(const PixelFormat& format, int* ids)
{
    int j = 0;
    for (int i = 0; i < format.count(); ++i)
        if (format.channel(i) != NoChannel)
            ids[j++] = format.channel(i);
    return j;
}

} // namespace ContainerDetail

// ---- tile lists -----------------------------------------------------------------------------

template <typename Y>
int getRLockedTiles(DataChannel::TileReadOnly* accessors, const Y& src, const PixelFormat& format,
                    const Detail::RectT<int>& rect, int tileNo)
{
    const DataChannel* channels[ContainerDetail::kSlots] = {};
    return ContainerDetail::readLockedTiles(accessors, channels, src, format, rect, tileNo);
}

template <typename X>
void getWLockedTiles(DataChannel::TileReadWrite* accessors, X& dst, const PixelFormat& format,
                     const Detail::RectT<int>& rect, int tileNo, int strategy)
{
    DataChannel* channels[ContainerDetail::kSlots] = {};
    ContainerDetail::writeLockedTiles(accessors, channels, dst, format, rect, tileNo, strategy);
}

// ---- getData and setData through a conversion -----------------------------------------------

// The container's channels in the layout of proc's input word, interleaved tile row by tile
// row and converted into the buffer in the layout of its output word. Pieces in fixed blocks
// of tiles on the task scheduler, proc called from several threads at once.
template <typename X>
void tGetData(const X& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
              const Tavno::CMM::cProcessing* proc)
{
    using namespace ContainerDetail;
    if (!proc)
        return;
    const PixelFormat in = layoutOf(proc->inputFormat());
    if (in.count() == 0)
        return;
    const int ps = PixelWord::pixelSize(proc->outputFormat());
    const RectT<int> bounds = ContainerAccess<X>::bounds(src);
    const Pieces pieces(rect, bounds);
    if (pieces.empty())
        return;
    int ids[kSlots];
    const int slotCount = slotIds(in, ids);
    const DataChannel* channels[kSlots];
    readChannels(src, pieces, ids, slotCount, channels);
    auto* out = static_cast<unsigned char*>(buffer);

    TileBlocks::forBlocks(pieces.g, [&](std::int64_t b, std::int64_t e) {
        unsigned char row[kTile * kMaxWordPixel];
        unsigned char pixel[kMaxWordPixel];
        std::array<DataChannel::TileReadOnly, kSlots> accessors = emptySlots<DataChannel::TileReadOnly>();
        const DataChannel* open[kSlots] = {};
        for (std::int64_t k = b; k < e; ++k) {
            const RectT<int> piece = pieces.piece(k);
            const int n = readTiles(accessors.data(), open, channels, in,
                                    pieces.g.ty(k) * tilesAcross(bounds) + pieces.g.tx(k));
            unsigned char* dst = out + bufferOffset(rect, piece.left, piece.top, stride, ps);
            if (n == in.count()) {
                channels2Flat(row, accessors.data(), in, 0, 1);
                proc->Do(row, pixel, 1);
                fillBlock(dst, pixel, ps, piece.width(), piece.height(), ps, std::ptrdiff_t(stride));
                continue;
            }
            for (int y = piece.top; y < piece.bottom; ++y, dst += std::ptrdiff_t(stride)) {
                channels2Flat(row, accessors.data(), in, elementNumber(piece.left, y), piece.width());
                proc->Do(row, dst, piece.width());
            }
        }
    }, kConvertedTilesPerBlock);
}

// The buffer's pixels, in the layout of proc's input word, converted and split into the
// container's channels of its output word. No uniform shortcut; each tile gets the full
// uniform test when its slot lets it go.
template <typename X>
void tSetData(X& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
              const Tavno::CMM::cProcessing* proc)
{
    using namespace ContainerDetail;
    if (!proc)
        return;
    const PixelFormat out = layoutOf(proc->outputFormat());
    if (out.count() == 0)
        return;
    const int ps = PixelWord::pixelSize(proc->inputFormat());
    const RectT<int> bounds = ContainerAccess<X>::bounds(dst);
    const Pieces pieces(rect, bounds);
    if (pieces.empty())
        return;
    int ids[kSlots];
    const int slotCount = slotIds(out, ids);
    DataChannel* channels[kSlots];
    writeChannels(dst, pieces, ids, slotCount, channels);
    const auto* in = static_cast<const unsigned char*>(buffer);

    TileBlocks::forBlocks(pieces.g, [&](std::int64_t b, std::int64_t e) {
        unsigned char row[kTile * kMaxWordPixel];
        std::array<DataChannel::TileReadWrite, kSlots> accessors = emptySlots<DataChannel::TileReadWrite>();
        DataChannel* open[kSlots] = {};
        for (std::int64_t k = b; k < e; ++k) {
            const RectT<int> piece = pieces.piece(k);
            writeTiles(accessors.data(), open, channels, slotCount, pieces.g.ty(k) * tilesAcross(bounds) + pieces.g.tx(k),
                       DataChannel::TileReadWrite::CheckNow);
            const unsigned char* from = in + bufferOffset(rect, piece.left, piece.top, stride, ps);
            for (int y = piece.top; y < piece.bottom; ++y, from += std::ptrdiff_t(stride)) {
                proc->Do(from, row, piece.width());
                flat2Channels(accessors.data(), row, out, elementNumber(piece.left, y), piece.width());
            }
        }
    }, kConvertedTilesPerBlock);
}

// ---- fills through a conversion -------------------------------------------------------------

namespace ContainerDetail {

// The one input pixel converted, then each channel of the output layout filled over every
// rectangle of the shape (fillRect clips). Channels the container lacks are skipped, and a
// channel of another element type gets the sample converted to its type.
template <typename X, typename Shape>
void fillConverted(X& dst, const Shape& shape, const void* value, const Tavno::CMM::cProcessing* proc)
{
    if (!proc)
        return;
    const PixelFormat out = layoutOf(proc->outputFormat());
    if (out.count() == 0)
        return;
    unsigned char pixel[kMaxWordPixel] = {};
    proc->Do(value, pixel, 1);
    const RectT<int> bounds = ContainerAccess<X>::bounds(dst);
    for (int i = 0; i < out.count(); ++i) {
        const int c = out.channel(i);
        if (!ContainerAccess<X>::holds(dst, c))
            continue;
        for (const RectT<int>& r : shape) {
            const RectT<int> clipped = r & bounds;
            if (!clipped.isEmpty())
                fillEntry(dst, clipped, c, pixel + out.offset(i), out.type(i));
        }
    }
}

} // namespace ContainerDetail

template <typename X>
void tFill(X& dst, const Detail::RectT<int>& r, const void* value, const Tavno::CMM::cProcessing* proc)
{
    ContainerDetail::fillConverted(dst, Detail::tRegion<int>(r), value, proc);
}

template <typename X>
void tFill(X& dst, const Detail::tRegion<int>& g, const void* value, const Tavno::CMM::cProcessing* proc)
{
    ContainerDetail::fillConverted(dst, g, value, proc);
}

// ---- copy through an explicit conversion ----------------------------------------------------

namespace ContainerDetail {

// The sub-pieces of one destination tile: its intersection with each source tile moved into
// destination coordinates (at most four), source tiles row by row.
template <typename F>
void forEachSubPiece(const RectT<int>& dTile, const PointT<int>& shift, F&& f)
{
    const RectT<int> sArea = dTile.translated(-shift.x, -shift.y);
    for (int sy = sArea.top / kTile; sy < (sArea.bottom + kTile - 1) / kTile; ++sy) {
        for (int sx = sArea.left / kTile; sx < (sArea.right + kTile - 1) / kTile; ++sx) {
            const RectT<int> ds =
                RectT<int>{sx * kTile, sy * kTile, sx * kTile + kTile, sy * kTile + kTile}.translated(shift) & dTile;
            if (!ds.isEmpty())
                f(sx, sy, ds, ds.translated(-shift.x, -shift.y));
        }
    }
}

// One sub-piece: ss of the source (its tiles open in rs, n of them uniform) into ds of the
// destination (its tiles opened in ws as needed); inBuf and outBuf hold a whole tile.
template <typename X>
void convertSubPiece(const Tavno::CMM::cProcessing* proc, const PixelFormat& in, const PixelFormat& out,
                     DataChannel::TileReadOnly* rs, int n, DataChannel::TileReadWrite* ws, DataChannel** wopen,
                     DataChannel* const* wchannels, int dstTileNo, const RectT<int>& ss, const RectT<int>& ds,
                     unsigned char* inBuf, unsigned char* outBuf)
{
    if (n == in.count()) {
        // Every source tile uniform: one pixel converted, the piece filled with it.
        channels2Flat(inBuf, rs, in, 0, 1);
        proc->Do(inBuf, outBuf, 1);
        for (int i = 0; i < out.count(); ++i) {
            ws[i].switchTo(-1);
            wopen[i] = nullptr;
            if (wchannels[i])
                wchannels[i]->fillRect(ds, outBuf + out.offset(i));
        }
        return;
    }
    // A whole tile from a whole tile is written in full: the destination's old contents are
    // not copied (nor a uniform tile's value spread) only to be overwritten.
    const bool whole = ss.width() == kTile && ss.height() == kTile && ds.width() == kTile && ds.height() == kTile;
    writeTiles(ws, wopen, wchannels, out.count(), dstTileNo, DataChannel::TileReadWrite::ProbeLater, whole);
    if (ss.width() == kTile && ds.width() == kTile) {
        const int count = kTile * std::min(ss.height(), ds.height());
        channels2Flat(inBuf, rs, in, elementNumber(ss.left, ss.top), count);
        proc->Do(inBuf, outBuf, count);
        flat2Channels(ws, outBuf, out, elementNumber(ds.left, ds.top), count);
        return;
    }
    const int w = std::min(ss.width(), ds.width());
    int se = elementNumber(ss.left, ss.top);
    int de = elementNumber(ds.left, ds.top);
    for (int y = 0; y < ds.height(); ++y, se += kTile, de += kTile) {
        channels2Flat(inBuf, rs, in, se, w);
        proc->Do(inBuf, outBuf, w);
        flat2Channels(ws, outBuf, out, de, w);
    }
}

// The walk in the order of the source tiles, on the calling thread, each container reached as
// it goes: for a copy within one container or pyramid, whose bytes depend on that order.
template <typename X, typename Y>
void copyConvertedInOrder(X& dst, const Y& src, const Tavno::CMM::cProcessing* proc, const Pair& p,
                          const PointT<int>& shift, const PixelFormat& in, const PixelFormat& out)
{
    const RectT<int> db = ContainerAccess<X>::bounds(dst);
    const RectT<int> sb = ContainerAccess<Y>::bounds(src);
    auto* inBuf = static_cast<unsigned char*>(GetCMMInpBuf((unsigned long)(kTile * kTile * in.pixelSize()), false));
    auto* outBuf = static_cast<unsigned char*>(GetCMMOutBuf((unsigned long)(kTile * kTile * out.pixelSize()), false));
    // Declared in this order so that the write accessors are released before the read accessors.
    std::array<DataChannel::TileReadOnly, kSlots> rs = emptySlots<DataChannel::TileReadOnly>();
    std::array<DataChannel::TileReadWrite, kSlots> ws = emptySlots<DataChannel::TileReadWrite>();
    const DataChannel* rch[kSlots] = {};
    DataChannel* wch[kSlots] = {};
    DataChannel* wchannels[kSlots] = {};

    const RectT<int>& S = p.S;
    for (int ty = S.top / kTile; ty < (S.bottom + kTile - 1) / kTile; ++ty) {
        for (int tx = S.left / kTile; tx < (S.right + kTile - 1) / kTile; ++tx) {
            const RectT<int> sp = RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & S;
            if (sp.isEmpty())
                continue;
            const int n = readLockedTiles(rs.data(), rch, src, in, sp, ty * tilesAcross(sb) + tx);
            const RectT<int> moved = sp.translated(shift);
            for (int dy = moved.top / kTile; dy < (moved.bottom + kTile - 1) / kTile; ++dy) {
                for (int dx = moved.left / kTile; dx < (moved.right + kTile - 1) / kTile; ++dx) {
                    const RectT<int> ds =
                        RectT<int>{dx * kTile, dy * kTile, dx * kTile + kTile, dy * kTile + kTile} & moved;
                    if (ds.isEmpty())
                        continue;
                    for (int i = 0; i < out.count(); ++i)
                        wchannels[i] = ContainerAccess<X>::write(dst, ds, out.channel(i));
                    convertSubPiece<X>(proc, in, out, rs.data(), n, ws.data(), wch, wchannels,
                                       dy * tilesAcross(db) + dx, ds.translated(-shift.x, -shift.y), ds, inBuf, outBuf);
                }
            }
        }
    }
}

} // namespace ContainerDetail

namespace ContainerDetail {

// The channels of a copy between separate containers, as the walk source tile by source tile
// takes them: the source's over each source piece, then the destination's over each of its
// sub-pieces (taking may bring a level up to date or unshare a tile: on the calling thread
// only). r[j] is the source channel of slot j, w[i] the destination channel of entry i.
struct ConvertChannels {
    const DataChannel* r[kSlots] = {};
    DataChannel* w[kSlots] = {};
};

template <typename X, typename Y>
void takeConvertChannels(X& dst, const Y& src, const Pair& p, const PointT<int>& shift, const PixelFormat& in,
                         const PixelFormat& out, ConvertChannels& c)
{
    int inIds[kSlots];
    const int inSlots = slotIds(in, inIds);
    const RectT<int> db = ContainerAccess<X>::bounds(dst);
    const Pieces sourcePieces(p.S, ContainerAccess<Y>::bounds(src));
    for (std::int64_t i = 0; i < sourcePieces.count(); ++i) {
        const RectT<int> sp = sourcePieces.piece(i);
        for (int j = 0; j < inSlots; ++j)
            c.r[j] = ContainerAccess<Y>::read(src, sp, inIds[j]);
        const Pieces sub(sp.translated(shift), db);
        for (std::int64_t k = 0; k < sub.count(); ++k)
            for (int o = 0; o < out.count(); ++o)
                c.w[o] = ContainerAccess<X>::write(dst, sub.piece(k), out.channel(o));
    }
}

// One block's converter: its thread's colour-conversion scratch buffers and its open tiles,
// held across no nested loop, so converted copies do not share a buffer.
class TileConverter {
public:
    TileConverter(const Tavno::CMM::cProcessing* proc, const PixelFormat& in, const PixelFormat& out,
                  const RectT<int>& srcBounds, const RectT<int>& dstBounds, const PointT<int>& shift)
        : proc_(proc), in_(in), out_(out), sb_(srcBounds), db_(dstBounds), shift_(shift),
          inBuf_(static_cast<unsigned char*>(GetCMMInpBuf((unsigned long)(kTile * kTile * in.pixelSize()), false))),
          outBuf_(static_cast<unsigned char*>(GetCMMOutBuf((unsigned long)(kTile * kTile * out.pixelSize()), false)))
    {
    }

    // target lies in the destination tile (tx, ty); it is written from the up to four source
    // tiles under it.
    template <typename X>
    void convert(const ConvertChannels& c, const RectT<int>& target, int tx, int ty)
    {
        const int dstTileNo = ty * tilesAcross(db_) + tx;
        forEachSubPiece(target, shift_, [&](int sx, int sy, const RectT<int>& ds, const RectT<int>& ss) {
            const int n = readTiles(rs_.data(), ropen_, c.r, in_, sy * tilesAcross(sb_) + sx);
            convertSubPiece<X>(proc_, in_, out_, rs_.data(), n, ws_.data(), wopen_, c.w, dstTileNo, ss, ds, inBuf_,
                               outBuf_);
        });
    }

private:
    const Tavno::CMM::cProcessing* proc_;
    const PixelFormat& in_;
    const PixelFormat& out_;
    RectT<int> sb_;
    RectT<int> db_;
    PointT<int> shift_;
    unsigned char* inBuf_;
    unsigned char* outBuf_;
    // Declared in this order so that the write accessors are released before the read accessors.
    std::array<DataChannel::TileReadOnly, kSlots> rs_ = emptySlots<DataChannel::TileReadOnly>();
    std::array<DataChannel::TileReadWrite, kSlots> ws_ = emptySlots<DataChannel::TileReadWrite>();
    const DataChannel* ropen_[kSlots] = {};
    DataChannel* wopen_[kSlots] = {};
};

} // namespace ContainerDetail

// r in source coordinates, its top-left going to at. Destination tile by destination tile in
// fixed blocks on the task scheduler, each tile from the up to four source tiles under it; a
// sub-piece is converted in one call when both sides hold whole tile rows, else row by row, and
// one whose source tiles are all uniform is converted as one pixel and written with fillRect.
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const Tavno::CMM::cProcessing* proc, const Detail::RectT<int>& r,
           const Detail::PointT<int>& at)
{
    using namespace ContainerDetail;
    if (!proc)
        return;
    const PointT<int> shift{at.x - r.left, at.y - r.top};
    const RectT<int> db = ContainerAccess<X>::bounds(dst);
    const RectT<int> sb = ContainerAccess<Y>::bounds(src);
    const Pair p = pairFromSource(r, db, sb, shift);
    if (p.D.isEmpty())
        return;
    const PixelFormat in = layoutOf(proc->inputFormat());
    const PixelFormat out = layoutOf(proc->outputFormat());
    if (in.count() == 0 || out.count() == 0)
        return;
    if (!separate(dst, src)) {
        copyConvertedInOrder(dst, src, proc, p, shift, in, out);
        return;
    }

    ConvertChannels channels;
    {
        DataPyramid::DeferredValidation scope(ContainerAccess<Y>::pyramid(src));
        takeConvertChannels(dst, src, p, shift, in, out, channels);
        scope.finish();
    }

    const Pieces targets(p.D, db);
    TileBlocks::forBlocks(targets.g, [&](std::int64_t b, std::int64_t e) {
        TileConverter converter(proc, in, out, sb, db, shift);
        for (std::int64_t k = b; k < e; ++k)
            converter.convert<X>(channels, targets.piece(k), targets.g.tx(k), targets.g.ty(k));
    }, kConvertedTilesPerBlock);
}

// Region form: each rectangle of g as the rectangle form at o plus its top-left gives it.
// Between separate containers all rectangles go through one parallel loop over the
// destination tiles they reach (a region of many small rectangles does not wait for each
// one's loop); the pieces of one destination tile stay on one thread, in the region's order.
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const Tavno::CMM::cProcessing* proc, const Detail::tRegion<int>& g,
           const Detail::PointT<int>& o)
{
    using namespace ContainerDetail;
    if (!proc)
        return;
    if (g.count() < 2 || !separate(dst, src)) {
        for (const Detail::RectT<int>& r : g)
            tCopy(dst, src, proc, r, Detail::PointT<int>{o.x + r.left, o.y + r.top});
        return;
    }
    const PixelFormat in = layoutOf(proc->inputFormat());
    const PixelFormat out = layoutOf(proc->outputFormat());
    if (in.count() == 0 || out.count() == 0)
        return;
    const RectT<int> db = ContainerAccess<X>::bounds(dst);
    const RectT<int> sb = ContainerAccess<Y>::bounds(src);

    struct Target {
        RectT<int> piece;
        int tx;
        int ty;
        int tileNo;
        int rect; // whose channels
    };
    std::vector<ConvertChannels> channels(std::size_t(g.count()));
    std::vector<Target> targets;
    {
        DataPyramid::DeferredValidation scope(ContainerAccess<Y>::pyramid(src));
        for (int i = 0; i < g.count(); ++i) {
            const Pair p = pairFromSource(g[i], db, sb, o);
            if (p.D.isEmpty())
                continue;
            takeConvertChannels(dst, src, p, o, in, out, channels[std::size_t(i)]);
            const Pieces pieces(p.D, db);
            for (std::int64_t k = 0; k < pieces.count(); ++k) {
                const int tx = pieces.g.tx(k);
                const int ty = pieces.g.ty(k);
                targets.push_back({pieces.piece(k), tx, ty, ty * tilesAcross(db) + tx, i});
            }
        }
        scope.finish();
    }
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.tileNo < b.tileNo; });
    std::vector<std::size_t> starts; // of each destination tile's run of pieces
    for (std::size_t k = 0; k < targets.size(); ++k)
        if (k == 0 || targets[k].tileNo != targets[k - 1].tileNo)
            starts.push_back(k);
    starts.push_back(targets.size());

    TileBlocks::forItemBlocks(std::int64_t(starts.size()) - 1, [&](std::int64_t b, std::int64_t e) {
        TileConverter converter(proc, in, out, sb, db, o);
        for (std::size_t k = starts[std::size_t(b)]; k < starts[std::size_t(e)]; ++k) {
            const Target& t = targets[k];
            converter.convert<X>(channels[std::size_t(t.rect)], t.piece, t.tx, t.ty);
        }
    }, kConvertedTilesPerBlock);
}

} // namespace Tavno::DataStorage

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

#include "core/pixel/ContainerOps.h"
#include "core/pixel/FlatBuffers.h"
#include "core/pixel/PixelBridge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace Tavno::DataStorage {

namespace ContainerDetail {

constexpr int kSlots = PixelFormat::kMaxEntries;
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

// Slot i serves the i-th entry of the format that is not None; channels[i] remembers the
// channel its accessor is on. Returns the number of entries whose tile is uniform, None
// entries included.
template <typename Y>
int readLockedTiles(DataChannel::TileReadOnly* accessors, const DataChannel** channels, const Y& src,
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
        const DataChannel* ch = ContainerAccess<Y>::read(src, rect, c);
        if (channels[j] == ch) {
            accessors[j].switchTo(tileNo);
        } else {
            // The next tile is open before the slot lets the previous one go.
            DataChannel::TileReadOnly fresh(ch, tileNo);
            accessors[j] = fresh;
            channels[j] = ch;
        }
        const TileDescriptor* d = accessors[j].descriptor();
        if (d && d->monotoneState() != 0)
            ++uniform;
        ++j;
    }
    return uniform;
}

// The write list of one piece; the accessor a slot gives up is finished (uniform test by its
// own strategy) and released.
template <typename X>
void writeLockedTiles(DataChannel::TileReadWrite* accessors, DataChannel** channels, X& dst, const PixelFormat& format,
                      const RectT<int>& rect, int tileNo, int strategy)
{
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c == NoChannel)
            continue;
        DataChannel* ch = ContainerAccess<X>::write(dst, rect, c);
        if (channels[j] == ch) {
            accessors[j].setMonotoneStrategy(strategy);
            accessors[j].switchTo(tileNo);
        } else {
            DataChannel::TileReadWrite fresh(ch, tileNo, strategy);
            accessors[j] = fresh;
            channels[j] = ch;
        }
        ++j;
    }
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
// row and converted into the buffer in the layout of its output word.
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
    auto* out = static_cast<unsigned char*>(buffer);
    unsigned char row[kTile * kMaxWordPixel];
    unsigned char pixel[kMaxWordPixel];
    std::array<DataChannel::TileReadOnly, kSlots> accessors = emptySlots<DataChannel::TileReadOnly>();
    const DataChannel* channels[kSlots] = {};
    forEachPiece(rect, bounds, [&](const RectT<int>& piece, int tx, int ty) {
        const int n = readLockedTiles(accessors.data(), channels, src, in, piece, ty * tilesAcross(bounds) + tx);
        unsigned char* dst = out + bufferOffset(rect, piece.left, piece.top, stride, ps);
        if (n == in.count()) {
            channels2Flat(row, accessors.data(), in, 0, 1);
            proc->Do(row, pixel, 1);
            fillBlock(dst, pixel, ps, piece.width(), piece.height(), ps, std::ptrdiff_t(stride));
            return;
        }
        for (int y = piece.top; y < piece.bottom; ++y, dst += std::ptrdiff_t(stride)) {
            channels2Flat(row, accessors.data(), in, elementNumber(piece.left, y), piece.width());
            proc->Do(row, dst, piece.width());
        }
    });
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
    const auto* in = static_cast<const unsigned char*>(buffer);
    unsigned char row[kTile * kMaxWordPixel];
    std::array<DataChannel::TileReadWrite, kSlots> accessors = emptySlots<DataChannel::TileReadWrite>();
    DataChannel* channels[kSlots] = {};
    forEachPiece(rect, bounds, [&](const RectT<int>& piece, int tx, int ty) {
        writeLockedTiles(accessors.data(), channels, dst, out, piece, ty * tilesAcross(bounds) + tx,
                         DataChannel::TileReadWrite::CheckNow);
        const unsigned char* from = in + bufferOffset(rect, piece.left, piece.top, stride, ps);
        for (int y = piece.top; y < piece.bottom; ++y, from += std::ptrdiff_t(stride)) {
            proc->Do(from, row, piece.width());
            flat2Channels(accessors.data(), row, out, elementNumber(piece.left, y), piece.width());
        }
    });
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

// r in source coordinates, its top-left going to at. Source tile by source tile; each source
// piece meets up to four destination tiles, and each sub-piece is converted in one call when
// both sides hold whole tile rows, else row by row. A piece whose source tiles are all
// uniform is converted as one pixel and written with fillRect. Uses the calling thread's
// colour-conversion scratch buffers, so converted copies do not nest.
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
    auto* inBuf = static_cast<unsigned char*>(GetCMMInpBuf((unsigned long)(kTile * kTile * in.pixelSize()), false));
    auto* outBuf = static_cast<unsigned char*>(GetCMMOutBuf((unsigned long)(kTile * kTile * out.pixelSize()), false));
    // Declared in this order so that the write accessors are released before the read accessors.
    std::array<DataChannel::TileReadOnly, kSlots> rs = emptySlots<DataChannel::TileReadOnly>();
    std::array<DataChannel::TileReadWrite, kSlots> ws = emptySlots<DataChannel::TileReadWrite>();
    const DataChannel* rch[kSlots] = {};
    DataChannel* wch[kSlots] = {};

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
                    const RectT<int> ss = ds.translated(-shift.x, -shift.y);
                    if (n == in.count()) {
                        channels2Flat(inBuf, rs.data(), in, 0, 1);
                        proc->Do(inBuf, outBuf, 1);
                        for (int i = 0; i < out.count(); ++i) {
                            ws[std::size_t(i)].switchTo(-1);
                            wch[i] = nullptr;
                            const int c = out.channel(i);
                            DataChannel* ch = ContainerAccess<X>::write(dst, ds, c);
                            if (ch)
                                ch->fillRect(ds, outBuf + out.offset(i));
                        }
                        continue;
                    }
                    writeLockedTiles(ws.data(), wch, dst, out, ds, dy * tilesAcross(db) + dx,
                                     DataChannel::TileReadWrite::ProbeLater);
                    if (ss.width() == kTile && ds.width() == kTile) {
                        const int count = kTile * std::min(ss.height(), ds.height());
                        channels2Flat(inBuf, rs.data(), in, elementNumber(ss.left, ss.top), count);
                        proc->Do(inBuf, outBuf, count);
                        flat2Channels(ws.data(), outBuf, out, elementNumber(ds.left, ds.top), count);
                        continue;
                    }
                    const int w = std::min(ss.width(), ds.width());
                    int se = elementNumber(ss.left, ss.top);
                    int de = elementNumber(ds.left, ds.top);
                    for (int y = 0; y < ds.height(); ++y, se += kTile, de += kTile) {
                        channels2Flat(inBuf, rs.data(), in, se, w);
                        proc->Do(inBuf, outBuf, w);
                        flat2Channels(ws.data(), outBuf, out, de, w);
                    }
                }
            }
        }
    }
}

// Region form: each rectangle of g through the rectangle form at o plus its top-left.
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const Tavno::CMM::cProcessing* proc, const Detail::tRegion<int>& g,
           const Detail::PointT<int>& o)
{
    for (const Detail::RectT<int>& r : g)
        tCopy(dst, src, proc, r, Detail::PointT<int>{o.x + r.left, o.y + r.top});
}

} // namespace Tavno::DataStorage

#pragma once

// The container templates behind the public copy, fill, getData and setData overloads:
// tCopy (by channel set, region, dirty regions or one channel), tFill (by pixel format),
// tGetData / tSetData (pixel format, palette) and tGetProcessingCMM. Internal to pixel
// storage: the overloads of DataExchange.h are the interface.

#include "core/convert/ConvertMemory.h"
#include "core/convert/SplitBytesToTiles.h"
#include "core/datachannel/TileBlocks.h"
#include "core/fill/FillBySample.h"
#include "core/pixel/ContainerAccess.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/ProcessingHook.h"
#include "core/pyramid/ChannelsDirty.h"
#include "core/tiles/FreshTiles.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

namespace ContainerDetail {

using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;

constexpr int kTile = 64;

// A rectangle pair of equal size: D in destination coordinates clipped to both bounds (the
// source's moved into destination coordinates), S the same area in source coordinates.
struct Pair {
    RectT<int> S;
    RectT<int> D;
};

// shift = destination - source.
inline Pair pairFromDestination(const RectT<int>& destination, const RectT<int>& dstBounds,
                                const RectT<int>& srcBounds, const PointT<int>& shift)
{
    Pair p;
    if (destination.isEmpty() || dstBounds.isEmpty() || srcBounds.isEmpty())
        return p;
    p.D = destination & dstBounds;
    if (!p.D.isEmpty())
        p.D = p.D & srcBounds.translated(shift);
    if (p.D.isEmpty()) {
        p.D = {};
        return p;
    }
    p.S = p.D.translated(-shift.x, -shift.y);
    return p;
}

inline Pair pairFromSource(const RectT<int>& source, const RectT<int>& dstBounds, const RectT<int>& srcBounds,
                           const PointT<int>& shift)
{
    if (source.isEmpty())
        return {};
    return pairFromDestination(source.translated(shift), dstBounds, srcBounds, shift);
}

// Bytes between buffer rows may exceed what the int-strided helpers take: those go row by row.
inline bool fitsInt(std::ptrdiff_t v)
{
    return v >= INT_MIN && v <= INT_MAX;
}

inline void convertBlock(void* dst, const void* src, int dstType, int srcType, int width, int height,
                         std::ptrdiff_t dstStep, std::ptrdiff_t srcStep, std::ptrdiff_t dstStride,
                         std::ptrdiff_t srcStride)
{
    if (fitsInt(dstStride) && fitsInt(srcStride)) {
        convertMemory2D(dst, src, dstType, srcType, width, height, int(dstStep), int(srcStep), int(dstStride),
                        int(srcStride));
        return;
    }
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    for (int r = 0; r < height; ++r)
        convertMemory(d + r * dstStride, s + r * srcStride, dstType, srcType, width, int(dstStep), int(srcStep));
}

inline void fillBlock(void* dst, const void* sample, int sampleSize, int width, int height, std::ptrdiff_t pixelStep,
                      std::ptrdiff_t rowStride)
{
    if (fitsInt(rowStride)) {
        Tavno::fillBySample2D(dst, sample, sampleSize, width, height, int(pixelStep), int(rowStride));
        return;
    }
    auto* d = static_cast<unsigned char*>(dst);
    for (int r = 0; r < height; ++r)
        Tavno::fillBySample2D(d + r * rowStride, sample, sampleSize, width, 1, int(pixelStep), int(pixelStep) * width);
}

inline bool elementType(int type)
{
    return type >= -4 && type <= -1;
}

template <typename X>
constexpr bool hasWholeShortcut = std::is_same_v<X, PixelPlane> || std::is_same_v<X, DataPyramid>;

// Whole-plane shortcut: the destination plane takes over every channel of the source.
template <typename Y>
bool planeShortcut(PixelPlane& dst, const Y& src, const ChannelSet& channels, const RectT<int>& r,
                   const PointT<int>& shift)
{
    using A = ContainerAccess<Y>;
    if (r.left != 0 || r.top != 0 || shift != PointT<int>{0, 0})
        return false;
    const RectT<int> sb = A::bounds(src);
    if (r.size() != sb.size() || r.size() != dst.size())
        return false;
    const int type = dst.channelType(NoChannel);
    if (type == 0 || type != A::type(src))
        return false;
    if (dst.profile().get() != A::profileObject(src) || bool(dst.palette()) != A::hasPalette(src))
        return false;
    if (channels != A::fullSet(src) || channels != dst.channelSet(CF_Color | CF_AlphaMask | CF_User))
        return false;
    dst = src;
    return true;
}

// Tries the whole-container shortcut of a plane or pyramid destination for one rectangle
// (r in source coordinates, shift = destination - source).
template <typename X, typename Y>
bool wholeShortcut(X& dst, const Y& src, const ChannelSet& channels, const RectT<int>& r, const PointT<int>& shift)
{
    if constexpr (std::is_same_v<X, PixelPlane>) {
        return planeShortcut(dst, src, channels, r, shift);
    } else if constexpr (std::is_same_v<X, DataPyramid>) {
        return TryFastUpdate(dst, src, channels, tRegion<int>(r), shift);
    } else {
        return false;
    }
}

// Step 3 of the region copy for one channel: the source channel read once over the bounding
// box, then each rectangle's pair copied. fromDestination: the region is in destination
// coordinates.
template <typename X, typename Y>
void copyRegionChannel(X& dst, const Y& src, int c, const tRegion<int>& g, const PointT<int>& shift,
                       bool fromDestination)
{
    using DA = ContainerAccess<X>;
    using SA = ContainerAccess<Y>;
    const RectT<int> db = DA::bounds(dst);
    const RectT<int> sb = SA::bounds(src);
    const Pair box = fromDestination ? pairFromDestination(g.BoundsBox(), db, sb, shift)
                                     : pairFromSource(g.BoundsBox(), db, sb, shift);
    if (box.D.isEmpty())
        return;
    const DataChannel* s = SA::read(src, box.S, c);
    if (!s)
        return;
    for (const RectT<int>& r : g) {
        const Pair p = fromDestination ? pairFromDestination(r, db, sb, shift) : pairFromSource(r, db, sb, shift);
        if (p.D.isEmpty())
            continue;
        DataChannel* d = DA::write(dst, p.D, c);
        if (d)
            d->copy(*s, p.S, p.D.topLeft());
    }
}

} // namespace ContainerDetail

// ---- copies with a channel set --------------------------------------------------------------

// r in source coordinates; its top-left goes to at.
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const ChannelSet& channels, const Detail::RectT<int>& r, const Detail::PointT<int>& at)
{
    using namespace ContainerDetail;
    const PointT<int> shift{at.x - r.left, at.y - r.top};
    if (wholeShortcut(dst, src, channels, r, shift))
        return;
    const Pair p = pairFromSource(r, ContainerAccess<X>::bounds(dst), ContainerAccess<Y>::bounds(src), shift);
    if (p.D.isEmpty())
        return;
    for (int c : channels) {
        if (!ContainerAccess<X>::holds(dst, c) || !ContainerAccess<Y>::holds(src, c))
            continue;
        const DataChannel* s = ContainerAccess<Y>::read(src, p.S, c);
        DataChannel* d = ContainerAccess<X>::write(dst, p.D, c);
        if (s && d)
            d->copy(*s, p.S, p.D.topLeft());
    }
}

// g in source coordinates; destination = source + o.
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const ChannelSet& channels, const Detail::tRegion<int>& g,
           const Detail::PointT<int>& o)
{
    using namespace ContainerDetail;
    if (g.count() == 1 && o == PointT<int>{0, 0} && wholeShortcut(dst, src, channels, g[0], o))
        return;
    for (int c : channels)
        if (ContainerAccess<X>::holds(dst, c) && ContainerAccess<Y>::holds(src, c))
            copyRegionChannel(dst, src, c, g, o, false);
}

// g in destination coordinates; source = destination - o.
template <typename X, typename Y>
void tCopy(X& dst, const Detail::tRegion<int>& g, const Y& src, const ChannelSet& channels,
           const Detail::PointT<int>& o)
{
    using namespace ContainerDetail;
    if (g.count() == 1 && o == PointT<int>{0, 0} && wholeShortcut(dst, src, channels, g[0], o))
        return;
    for (int c : channels)
        if (ContainerAccess<X>::holds(dst, c) && ContainerAccess<Y>::holds(src, c))
            copyRegionChannel(dst, src, c, g, o, true);
}

// Dirty regions in destination coordinates.
template <typename X, typename Y>
void tCopy(X& dst, const ChannelsDirty& dirty, const Y& src, const Detail::PointT<int>& o)
{
    for (int c : dirty.channels())
        if (ContainerAccess<X>::holds(dst, c) && ContainerAccess<Y>::holds(src, c))
            ContainerDetail::copyRegionChannel(dst, src, c, dirty[c], o, true);
}

// Dirty regions in source coordinates.
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const ChannelsDirty& dirty, const Detail::PointT<int>& o)
{
    for (int c : dirty.channels())
        if (ContainerAccess<X>::holds(dst, c) && ContainerAccess<Y>::holds(src, c))
            ContainerDetail::copyRegionChannel(dst, src, c, dirty[c], o, false);
}

// ---- single-channel copies ------------------------------------------------------------------

namespace ContainerDetail {

// Into container X from channel src as id c; each rectangle in source or destination
// coordinates.
template <typename X>
void copyFromChannel(X& dst, const DataChannel& src, int c, const tRegion<int>& g, const PointT<int>& shift,
                     bool fromDestination)
{
    using DA = ContainerAccess<X>;
    if (!DA::holds(dst, c))
        return;
    if constexpr (std::is_same_v<X, DataPyramid>) {
        // The shortcut takes the region as the changed area in destination coordinates.
        const tRegion<int> changed = fromDestination ? g : g.translated(shift);
        if (TryFastUpdate(dst, src, Channel(c), changed, shift))
            return;
    }
    const RectT<int> db = DA::bounds(dst);
    for (const RectT<int>& r : g) {
        const Pair p = fromDestination ? pairFromDestination(r, db, src.rect(), shift)
                                       : pairFromSource(r, db, src.rect(), shift);
        if (p.D.isEmpty())
            continue;
        DataChannel* d = DA::write(dst, p.D, c);
        if (d)
            d->copy(src, p.S, p.D.topLeft());
    }
}

template <typename Y>
void copyToChannel(DataChannel& dst, const Y& src, int c, const tRegion<int>& g, const PointT<int>& shift,
                   bool fromDestination)
{
    using SA = ContainerAccess<Y>;
    if (!SA::holds(src, c))
        return;
    const RectT<int> sb = SA::bounds(src);
    const Pair box = fromDestination ? pairFromDestination(g.BoundsBox(), dst.rect(), sb, shift)
                                     : pairFromSource(g.BoundsBox(), dst.rect(), sb, shift);
    if (box.D.isEmpty())
        return;
    const DataChannel* s = SA::read(src, box.S, c);
    if (!s)
        return;
    for (const RectT<int>& r : g) {
        const Pair p = fromDestination ? pairFromDestination(r, dst.rect(), sb, shift)
                                       : pairFromSource(r, dst.rect(), sb, shift);
        if (!p.D.isEmpty())
            dst.copy(*s, p.S, p.D.topLeft());
    }
}

} // namespace ContainerDetail

template <typename X>
void tCopy(X& dst, const Detail::tRegion<int>& g, const DataChannel& src, Channel c, const Detail::PointT<int>& o)
{
    ContainerDetail::copyFromChannel(dst, src, c, g, o, true);
}

template <typename X>
void tCopy(X& dst, const DataChannel& src, Channel c, const Detail::tRegion<int>& g, const Detail::PointT<int>& o)
{
    ContainerDetail::copyFromChannel(dst, src, c, g, o, false);
}

template <typename X>
void tCopy(X& dst, const DataChannel& src, Channel c, const Detail::RectT<int>& r, const Detail::PointT<int>& at)
{
    ContainerDetail::copyFromChannel(dst, src, c, Detail::tRegion<int>(r), {at.x - r.left, at.y - r.top}, false);
}

template <typename Y>
void tCopy(DataChannel& dst, const Detail::tRegion<int>& g, const Y& src, Channel c, const Detail::PointT<int>& o)
{
    ContainerDetail::copyToChannel(dst, src, c, g, o, true);
}

template <typename Y>
void tCopy(DataChannel& dst, const Y& src, Channel c, const Detail::tRegion<int>& g, const Detail::PointT<int>& o)
{
    ContainerDetail::copyToChannel(dst, src, c, g, o, false);
}

template <typename Y>
void tCopy(DataChannel& dst, const Y& src, Channel c, const Detail::RectT<int>& r, const Detail::PointT<int>& at)
{
    ContainerDetail::copyToChannel(dst, src, c, Detail::tRegion<int>(r), {at.x - r.left, at.y - r.top}, false);
}

// ---- copies that find the colour conversion themselves --------------------------------------

// The conversion that brings src's colour channels into dst's colour space and profile; null
// when none is needed or none can be made.
template <typename Y, typename X>
Tavno::SmartPtr<Tavno::CMM::cProcessing> tGetProcessingCMM(const Y& src, const X& dst)
{
    return GetProcessingCMM(ContainerAccess<Y>::colourFormat(src), ContainerAccess<Y>::profile(src),
                            ContainerAccess<X>::colourFormat(dst), ContainerAccess<X>::profile(dst), -1, -1,
                            0xFFFFFFFFu);
}

// The copies through an explicit conversion (ContainerConvert.h).
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const Tavno::CMM::cProcessing* proc, const Detail::RectT<int>& r,
           const Detail::PointT<int>& at);
template <typename X, typename Y>
void tCopy(X& dst, const Y& src, const Tavno::CMM::cProcessing* proc, const Detail::tRegion<int>& g,
           const Detail::PointT<int>& o);

// Everything that can be copied: with a conversion between the two sides' colours, the
// colour channels through it and every other channel of the source unconverted; without one
// (none needed, none possible, or no colour management registered) every channel of the
// source as it is, whole-container shortcuts included.
template <typename X, typename Y, typename Shape>
void tCopyAll(X& dst, const Y& src, const Shape& shape, const Detail::PointT<int>& at)
{
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc = tGetProcessingCMM(src, dst);
    if (proc) {
        tCopy(dst, src, proc.get(), shape, at);
        const ChannelSet others = ContainerAccess<Y>::fullSet(src).filter(CF_AlphaMask | CF_User);
        if (!others.isEmpty())
            tCopy(dst, src, others, shape, at);
        return;
    }
    const ChannelSet all = ContainerAccess<Y>::fullSet(src);
    if (!all.isEmpty())
        tCopy(dst, src, all, shape, at);
}

// ---- fills ----------------------------------------------------------------------------------

namespace ContainerDetail {

// Fills rect of channel c with the format's entry i of value (converted to the channel type).
template <typename X>
void fillEntry(X& dst, const RectT<int>& rect, int c, const unsigned char* sample, int sampleType)
{
    DataChannel* d = ContainerAccess<X>::write(dst, rect, c);
    if (!d)
        return;
    unsigned char converted[256];
    const unsigned char* v = sample;
    if (d->type() != sampleType) {
        if (!convertMemory(converted, sample, d->type(), sampleType, 1))
            return;
        v = converted;
    }
    d->fillRect(rect, v);
}

} // namespace ContainerDetail

template <typename X>
void tFill(X& dst, const Detail::RectT<int>& r, const void* value, const PixelFormat& format)
{
    const auto* v = static_cast<const unsigned char*>(value);
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c == NoChannel || !ContainerAccess<X>::holds(dst, c))
            continue;
        ContainerDetail::fillEntry(dst, r, c, v + format.offset(i), format.type(i));
    }
}

template <typename X>
void tFill(X& dst, const Detail::tRegion<int>& g, const void* value, const PixelFormat& format)
{
    const auto* v = static_cast<const unsigned char*>(value);
    const Detail::RectT<int> b = ContainerAccess<X>::bounds(dst);
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c == NoChannel || !ContainerAccess<X>::holds(dst, c))
            continue;
        for (const Detail::RectT<int>& r : g) {
            const Detail::RectT<int> clipped = r & b;
            if (!clipped.isEmpty())
                ContainerDetail::fillEntry(dst, clipped, c, v + format.offset(i), format.type(i));
        }
    }
}

// Each entry's channel is filled over the region dirty[c], whether or not the set lists c.
template <typename X>
void tFill(X& dst, const ChannelsDirty& dirty, const void* value, const PixelFormat& format)
{
    const auto* v = static_cast<const unsigned char*>(value);
    const Detail::RectT<int> b = ContainerAccess<X>::bounds(dst);
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c == NoChannel || !ContainerAccess<X>::holds(dst, c))
            continue;
        for (const Detail::RectT<int>& r : dirty[c]) {
            const Detail::RectT<int> clipped = r & b;
            if (!clipped.isEmpty())
                ContainerDetail::fillEntry(dst, clipped, c, v + format.offset(i), format.type(i));
        }
    }
}

// ---- getData and setData --------------------------------------------------------------------
//
// The pieces of the clipped rectangle are worked on in fixed blocks of tiles on the task
// scheduler. The channels are taken first, on the calling thread, as a walk piece by piece
// takes them (a level brings each piece up to date or records it as changed, in that order),
// so the blocks touch nothing but tiles and the caller's buffer, each its own part of both.

namespace ContainerDetail {

constexpr int kSlots = PixelFormat::kMaxEntries;

// The pieces of rect clipped to the bounds: the intersections with the tiles it touches.
struct Pieces {
    RectT<int> r;
    TileBlocks::Grid g;

    Pieces(const RectT<int>& rect, const RectT<int>& bounds)
    {
        if (!rect.isEmpty())
            r = rect & bounds;
        if (r.isEmpty())
            r = {};
        else
            g = TileBlocks::Grid(r);
    }
    bool empty() const { return r.isEmpty(); }
    std::int64_t count() const { return g.count(); }
    RectT<int> piece(std::int64_t i) const { return g.square(i) & r; }
};

// Visits the pieces of rect (clipped to the bounds) tile by tile: f(piece, tileX, tileY).
template <typename F>
void forEachPiece(const RectT<int>& rect, const RectT<int>& bounds, F&& f)
{
    const Pieces pieces(rect, bounds);
    for (std::int64_t i = 0; i < pieces.count(); ++i)
        f(pieces.piece(i), pieces.g.tx(i), pieces.g.ty(i));
}

// Whether the pixel work of a transfer between two containers may be spread over threads:
// not within one container, nor between levels of one pyramid, where a write changes what a
// later read of the other side computes and only the walk's own order gives today's bytes.
template <typename X, typename Y>
bool separate(const X& dst, const Y& src)
{
    if (static_cast<const void*>(&dst) == static_cast<const void*>(&src))
        return false;
    const DataPyramid* a = ContainerAccess<X>::pyramid(dst);
    return !a || a != ContainerAccess<Y>::pyramid(src);
}

// out[k] = the channel ids[k] (0: none) for reading, taken for every piece in order. A level
// or pyramid notes what each piece needs brought up to date and computes it all, in parallel,
// before this returns.
template <typename X>
void readChannels(const X& src, const Pieces& pieces, const int* ids, int n, const DataChannel** out)
{
    using A = ContainerAccess<X>;
    for (int k = 0; k < n; ++k)
        out[k] = nullptr;
    if constexpr (std::is_same_v<X, PixelPlane>) {
        // A plane's channel for reading does not depend on the rectangle.
        for (int k = 0; k < n; ++k)
            if (ids[k])
                out[k] = A::read(src, pieces.r, ids[k]);
    } else {
        DataPyramid::DeferredValidation scope(A::pyramid(src));
        for (std::int64_t i = 0; i < pieces.count(); ++i)
            for (int k = 0; k < n; ++k)
                if (ids[k])
                    out[k] = A::read(src, pieces.piece(i), ids[k]);
        scope.finish();
    }
}

// The same for writing: a level records every piece as changed, in order. A plane's channel
// is taken write-only only when one piece covers the whole plane, as piece by piece.
template <typename X>
void writeChannels(X& dst, const Pieces& pieces, const int* ids, int n, DataChannel** out)
{
    using A = ContainerAccess<X>;
    for (int k = 0; k < n; ++k)
        out[k] = nullptr;
    const std::int64_t count = std::is_same_v<X, PixelPlane> ? std::min<std::int64_t>(pieces.count(), 1)
                                                              : pieces.count();
    for (std::int64_t i = 0; i < count; ++i)
        for (int k = 0; k < n; ++k)
            if (ids[k])
                out[k] = A::write(dst, pieces.piece(i), ids[k]);
}

// The byte of the caller's buffer that holds pixel (x, y); the buffer's origin is the corner of
// the rectangle the caller passed, clipped or not.
inline std::ptrdiff_t bufferOffset(const RectT<int>& rect, int x, int y, unsigned int stride, int pixelSize)
{
    return std::ptrdiff_t(y - rect.top) * std::ptrdiff_t(stride) + std::ptrdiff_t(x - rect.left) * pixelSize;
}

inline int elementNumber(int x, int y)
{
    return (y % kTile) * kTile + (x % kTile);
}

// Whether every entry of the format is an 8-bit sample of a held 8-bit channel, the entries
// one byte after another filling the pixel (RGB, RGBA, Gray + Alpha and their orders): such a
// read interleaves the tiles of a piece all at once.
inline bool interleavesBytes(const PixelFormat& format, const int* ids, const DataChannel* const* channels)
{
    const int n = format.count();
    if (n < 2 || n > 4 || format.pixelSize() != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!ids[i] || !channels[i] || channels[i]->type() != CT_UInt8 || format.type(i) != CT_UInt8 ||
            format.offset(i) != i)
            return false;
    return true;
}

// Interleaving or splitting a tile's bytes takes a few microseconds: blocks of 8 would be
// handed to threads for less work than the hand-over costs.
constexpr std::int64_t kInterleavedTilesPerBlock = 128;

// The tiles of up to four 8-bit channels for every piece of a block, opened all at once before
// any is interleaved and let go together after the last: each opening is a few atomic steps,
// and the first such step after streamed stores waits for all of them, so that opening a
// piece's tiles between pieces would stall the stores piece after piece. While a piece is
// interleaved the next one's planes are requested: the processor follows no stream of lines
// onto the page of another tile by itself (on one thread that wait is a third of a large
// read). Where a buffer row does not start on a line, the line two neighbouring pieces share is
// kept from the first and stored whole with the second (InterleaveSeams): stored in halves
// through the caches, each such line was read in from memory first.
class ByteTiles {
public:
    // Pieces whose tiles are open at once: each thread's open tiles keep their chunks from
    // being evicted, and the smallest tile memory (32 chunks) has to serve every thread.
    static constexpr std::int64_t kOpenPieces = 32;

    ByteTiles(const DataChannel* const* channels, int n) : channels_(channels), n_(n)
    {
        for (int i = 0; i < n; ++i) {
            tiles_[i].reserve(std::size_t(kOpenPieces));
            for (std::int64_t k = 0; k < kOpenPieces; ++k)
                tiles_[i].emplace_back(channels[i], -1);
        }
    }

    // Pieces [b, e) into the buffer (its origin the corner of rect); a piece that a channel
    // does not cover goes to other(k) instead. stream: as interleaveBytes.
    template <class Other>
    void read(const Pieces& pieces, std::int64_t b, std::int64_t e, const RectT<int>& rect, unsigned char* out,
              unsigned int stride, bool stream, Other&& other)
    {
        for (std::int64_t run = b; run < e; run += kOpenPieces) {
            const std::int64_t end = std::min(e, run + kOpenPieces);
            readRun(pieces, run, end, rect, out, stride, stream, other);
            if (stream)
                finishStreaming();
            for (int i = 0; i < n_; ++i)
                DataChannel::TileReadOnly::closeRun(tiles_[i].data(), int(end - run));
        }
    }

private:
    template <class Other>
    void readRun(const Pieces& pieces, std::int64_t b, std::int64_t e, const RectT<int>& rect, unsigned char* out,
                 unsigned int stride, bool stream, Other& other)
    {
        open(pieces, b, e);
        InterleaveSeams seams;
        seams.lines = seamLines_;
        for (std::int64_t k = b; k < e; ++k) {
            const Set& set = sets_[std::size_t(k - b)];
            if (!set.covered) {
                other(k);
                continue;
            }
            const RectT<int> piece = pieces.piece(k);
            const Set* next = k + 1 < e ? &sets_[std::size_t(k + 1 - b)] : nullptr;
            const bool requests = next && next->covered;
            // The next piece continues this one's rows: the line they share is stored once, whole.
            bool joins = false;
            if (requests) {
                const RectT<int> after = pieces.piece(k + 1);
                joins = after.left == piece.right && after.top == piece.top && after.bottom == piece.bottom;
            }
            const unsigned char* ahead[4] = {};
            for (int i = 0; requests && i < n_; ++i)
                ahead[i] = next->strides[i] ? next->planes[i] : nullptr;
            const unsigned char* planes[4];
            for (int i = 0; i < n_; ++i)
                planes[i] = set.planes[i] + (set.strides[i] ? elementNumber(piece.left, piece.top) : 0);
            interleaveBytes(out + bufferOffset(rect, piece.left, piece.top, stride, n_), std::ptrdiff_t(stride), planes,
                            set.strides, n_, piece.width(), piece.height(), requests ? ahead : nullptr, stream, &seams,
                            joins);
        }
    }

    // One piece's planes: each one's tile data at element 0, or a row of a uniform tile's
    // value (stride 0).
    struct Set {
        const unsigned char* planes[4] = {};
        std::ptrdiff_t strides[4] = {};
        unsigned char uniform[4][kTile];
        bool covered = false;
    };

    // Opens the tiles of pieces [b, e), each channel's run of a tile row's covered pieces at
    // once.
    void open(const Pieces& pieces, std::int64_t b, std::int64_t e)
    {
        sets_.resize(std::size_t(e - b));
        for (std::int64_t k = b; k < e; ++k) {
            Set& set = sets_[std::size_t(k - b)];
            const RectT<int> piece = pieces.piece(k);
            set.covered = true;
            for (int i = 0; i < n_ && set.covered; ++i)
                set.covered = (piece & channels_[i]->rect()) == piece;
        }
        unsigned char values[kOpenPieces];
        bool uniform[kOpenPieces];
        for (int i = 0; i < n_; ++i) {
            const int across = channels_[i]->tilesAcross();
            for (std::int64_t k = b; k < e;) {
                if (!sets_[std::size_t(k - b)].covered) {
                    ++k;
                    continue;
                }
                std::int64_t end = k + 1;
                while (end < e && sets_[std::size_t(end - b)].covered && pieces.g.ty(end) == pieces.g.ty(k))
                    ++end;
                const std::size_t at = std::size_t(k - b);
                DataChannel::TileReadOnly::switchRunUnlessUniform(&tiles_[i][at], int(end - k),
                                                                  pieces.g.ty(k) * across + pieces.g.tx(k),
                                                                  values + at, uniform + at);
                for (std::size_t j = at; j < std::size_t(end - b); ++j) {
                    Set& set = sets_[j];
                    if (uniform[j]) {
                        std::memset(set.uniform[i], values[j], kTile);
                        set.planes[i] = set.uniform[i];
                        set.strides[i] = 0;
                    } else {
                        set.planes[i] = static_cast<const unsigned char*>(tiles_[i][j].data());
                        set.strides[i] = kTile;
                    }
                }
                k = end;
            }
        }
    }

    const DataChannel* const* channels_;
    int n_;
    std::vector<DataChannel::TileReadOnly> tiles_[4]; // per channel, one a piece of a run
    std::vector<Set> sets_;
    alignas(64) unsigned char seamLines_[kTile * 64]; // a line for each row of a piece
};

// The tiles of up to four 8-bit channels under one tile row of a write, open at once, so that
// the band is split in one call. Each channel's tiles of the band are opened as one run (their
// stripes locked once for four slots) and let go as one. The writer tells each tile whether two
// different values went into it, so that only a tile that may be uniform is examined
// afterwards; the new tiles of a band it fills whole come a run at a time.
class ByteBandWrites {
public:
    ByteBandWrites(DataChannel* const* channels, int n, const Pieces& pieces)
        : channels_(channels), n_(n), g_(pieces.g), r_(pieces.r)
    {
        const std::size_t count = std::size_t(n) * std::size_t(g_.across);
        tiles_.reserve(count); // channel by channel, a band's tiles of one channel together
        for (int c = 0; c < n; ++c)
            for (int j = 0; j < g_.across; ++j)
                tiles_.emplace_back(channels[c], -1, DataChannel::TileReadWrite::CheckNow);
        overwrite_.reset(new bool[std::size_t(g_.across)]);
        differs_.resize(count);
        references_.resize(count);
        starts_.resize(count);
    }

    // Band ty (a tile row of the grid) from the buffer (its origin the corner of rect); false,
    // with nothing written, when a channel does not cover the band.
    bool write(int ty, const RectT<int>& rect, const unsigned char* in, std::ptrdiff_t stride, bool stream)
    {
        const int top = std::max(r_.top, ty * kTile), bottom = std::min(r_.bottom, ty * kTile + kTile);
        const RectT<int> band{r_.left, top, r_.right, bottom};
        for (int c = 0; c < n_; ++c)
            if ((band & channels_[c]->rect()) != band)
                return false;
        const bool whole = bottom - top == kTile;
        // Tiles the band fills whole that are still to be opened.
        std::size_t overwrites = 0;
        for (int j = 0; j < g_.across; ++j) {
            const int tx = g_.tx0 + j;
            overwrite_[j] = whole && std::min(r_.right, tx * kTile + kTile) - std::max(r_.left, tx * kTile) == kTile;
            if (overwrite_[j])
                overwrites += std::size_t(n_);
        }
        for (int c = 0; c < n_; ++c) {
            DataChannel::TileReadWrite* run = &tiles_[std::size_t(c) * g_.across];
            DataChannel::TileReadWrite::switchRun(run, g_.across, ty * channels_[c]->tilesAcross() + g_.tx0,
                                                  overwrite_.get(), fresh_, overwrites);
            for (int j = 0; j < g_.across; ++j)
                run[j].setMonotoneStrategy(DataChannel::TileReadWrite::CheckNow);
        }
        // The kernel's tables go tile by tile, the channels of a tile together.
        for (int j = 0; j < g_.across; ++j) {
            const int x0 = std::max(r_.left, (g_.tx0 + j) * kTile);
            const unsigned char* first = in + bufferOffset(rect, x0, top, unsigned(stride), n_);
            for (int c = 0; c < n_; ++c) {
                const std::size_t k = std::size_t(j) * n_ + c;
                starts_[k] = static_cast<unsigned char*>(tile(c, j).data()) + (x0 % kTile);
                references_[k] = first[c];
                differs_[k] = false;
            }
        }
        SplitBytesBand split;
        split.tileStarts = starts_.data();
        split.firstRow = top % kTile;
        split.rows = bottom - top;
        split.planeCount = n_;
        split.source = in + bufferOffset(rect, r_.left, top, unsigned(stride), n_);
        split.sourceStride = stride;
        split.firstColumn = r_.left % kTile;
        split.width = r_.width();
        split.references = references_.data();
        split.differs = differs_.data();
        split.stream = stream;
        splitBytesToTiles(split);
        if (stream)
            finishStreaming();
        for (int j = 0; j < g_.across; ++j)
            for (int c = 0; c < n_; ++c)
                if (differs_[std::size_t(j) * n_ + c])
                    tile(c, j).setMonotoneStrategy(DataChannel::TileReadWrite::KnownMixed);
        for (int c = 0; c < n_; ++c)
            DataChannel::TileReadWrite::doneRun(&tiles_[std::size_t(c) * g_.across], g_.across);
        return true;
    }

private:
    DataChannel::TileReadWrite& tile(int c, int j) { return tiles_[std::size_t(c) * g_.across + std::size_t(j)]; }

    DataChannel* const* channels_;
    int n_;
    TileBlocks::Grid g_;
    RectT<int> r_;
    FreshTiles fresh_{1};
    std::vector<DataChannel::TileReadWrite> tiles_;
    std::unique_ptr<bool[]> overwrite_;  // per tile column: the band fills the tile whole
    std::vector<unsigned char> differs_; // 1: two values went into the tile
    std::vector<unsigned char> references_;
    std::vector<unsigned char*> starts_;
};

} // namespace ContainerDetail

template <typename X>
void tGetData(const X& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
              const PixelFormat& format)
{
    using namespace ContainerDetail;
    using A = ContainerAccess<X>;
    const Pieces pieces(rect, A::bounds(src));
    if (pieces.empty())
        return;
    auto* out = static_cast<unsigned char*>(buffer);
    const int ps = format.pixelSize();
    const int n = format.count();
    int ids[kSlots] = {};
    for (int i = 0; i < n; ++i) {
        const int c = format.channel(i);
        ids[i] = c != NoChannel && A::holds(src, c) ? c : 0;
    }
    const DataChannel* channels[kSlots];
    readChannels(src, pieces, ids, n, channels);
    const bool bytes = interleavesBytes(format, ids, channels);

    // A read as large as the writes that go past the caches does the same with its buffer.
    const bool stream = bytes && std::int64_t(pieces.r.width()) * pieces.r.height() * n >= kStreamedWriteBytes;

    auto readPiece = [&](std::int64_t k) {
        const RectT<int> piece = pieces.piece(k);
        const int tx = pieces.g.tx(k);
        const int ty = pieces.g.ty(k);
        for (int i = 0; i < n; ++i) {
            const int c = format.channel(i);
            if (c == NoChannel)
                continue;
            const int T = format.type(i);
            const int es = PixelFormat::entrySize(T);
            unsigned char* dst = out + bufferOffset(rect, piece.left, piece.top, stride, ps) + format.offset(i);
            if (!ids[i]) {
                if (c != Alpha || !elementType(T))
                    continue;
                // A missing Alpha reads as opaque: 255 on the 8-bit scale, in the entry's type.
                const unsigned char opaque = 255;
                unsigned char v[8];
                convertMemory(v, &opaque, T, CT_UInt8, 1);
                fillBlock(dst, v, es, piece.width(), piece.height(), ps, std::ptrdiff_t(stride));
                continue;
            }
            const DataChannel* ch = channels[i];
            if (!ch || (piece & ch->rect()) != piece)
                continue; // a channel that does not cover the container is left alone
            const int tile = ty * ch->tilesAcross() + tx;
            DataChannel::TileReadOnly in(ch, -1);
            unsigned char raw[256];
            if (in.switchToUnlessUniform(tile, raw)) {
                unsigned char converted[256];
                const unsigned char* v = raw;
                if (ch->type() != T) {
                    if (!convertMemory(converted, raw, T, ch->type(), 1))
                        continue;
                    v = converted;
                }
                fillBlock(dst, v, es, piece.width(), piece.height(), ps, std::ptrdiff_t(stride));
                continue;
            }
            const int el = int(ch->elementSize());
            convertBlock(dst,
                         static_cast<const unsigned char*>(in.data()) +
                             std::ptrdiff_t(el) * elementNumber(piece.left, piece.top),
                         T, ch->type(), piece.width(), piece.height(), ps, el, std::ptrdiff_t(stride), kTile * el);
        }
    };

    TileBlocks::forBlocks(pieces.g, [&](std::int64_t b, std::int64_t e) {
        if (bytes) {
            ByteTiles(channels, n).read(pieces, b, e, rect, out, stride, stream, readPiece);
            return;
        }
        for (std::int64_t k = b; k < e; ++k)
            readPiece(k);
    }, bytes ? kInterleavedTilesPerBlock : TileBlocks::kTilesPerBlock);
}

template <typename X>
void tGetData(const X& src, const Detail::RectT<int>& rect, void* buffer, unsigned int stride,
              const DataPalette& palette)
{
    using namespace ContainerDetail;
    using A = ContainerAccess<X>;
    if (!A::holds(src, Indexed))
        return;
    const Pieces pieces(rect, A::bounds(src));
    if (pieces.empty())
        return;
    auto* out = static_cast<unsigned char*>(buffer);
    const int ids[1] = {Indexed};
    const DataChannel* ch = nullptr;
    readChannels(src, pieces, ids, 1, &ch);
    if (!ch || ch->type() != CT_UInt8)
        return;

    TileBlocks::forBlocks(pieces.g, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const RectT<int> piece = pieces.piece(k);
            if ((piece & ch->rect()) != piece)
                continue;
            unsigned char* dst = out + bufferOffset(rect, piece.left, piece.top, stride, 4);
            const int tile = pieces.g.ty(k) * ch->tilesAcross() + pieces.g.tx(k);
            DataChannel::TileReadOnly in(ch, -1);
            unsigned char index = 0;
            if (in.switchToUnlessUniform(tile, &index)) {
                fillBlock(dst, &palette.colours[index], 4, piece.width(), piece.height(), 4, std::ptrdiff_t(stride));
                continue;
            }
            const auto* indices = static_cast<const unsigned char*>(in.data());
            for (int y = piece.top; y < piece.bottom; ++y) {
                unsigned char* row = dst + std::ptrdiff_t(y - piece.top) * std::ptrdiff_t(stride);
                const unsigned char* from = indices + elementNumber(piece.left, y);
                for (int x = 0; x < piece.width(); ++x)
                    std::memcpy(row + 4 * x, &palette.colours[from[x]], 4);
            }
        }
    });
}

// pastCaches: the write is one of a series larger than the caches (setDataPastCaches).
template <typename X>
void tSetData(X& dst, const Detail::RectT<int>& rect, const void* buffer, unsigned int stride,
              const PixelFormat& format, bool pastCaches = false)
{
    using namespace ContainerDetail;
    using A = ContainerAccess<X>;
    const Pieces pieces(rect, A::bounds(dst));
    if (pieces.empty())
        return;
    const auto* in = static_cast<const unsigned char*>(buffer);
    const int ps = format.pixelSize();
    const int n = format.count();
    int ids[kSlots] = {};
    for (int i = 0; i < n; ++i) {
        const int c = format.channel(i);
        ids[i] = c != NoChannel && A::holds(dst, c) ? c : 0;
    }
    DataChannel* channels[kSlots];
    writeChannels(dst, pieces, ids, n, channels);

    auto writePiece = [&](std::int64_t k) {
        const RectT<int> piece = pieces.piece(k);
        for (int i = 0; i < n; ++i) {
            DataChannel* ch = channels[i];
            if (!ids[i] || !ch || (piece & ch->rect()) != piece)
                continue;
            const unsigned char* from = in + bufferOffset(rect, piece.left, piece.top, stride, ps) + format.offset(i);
            const int tile = pieces.g.ty(k) * ch->tilesAcross() + pieces.g.tx(k);
            // A whole tile that converts is written element by element: a new tile gets no
            // zeros or copied contents first.
            const bool whole = piece.width() == kTile && piece.height() == kTile &&
                               canConvertMemory(ch->type(), format.type(i));
            DataChannel::TileReadWrite out(ch, whole ? -1 : tile, DataChannel::TileReadWrite::CheckNow);
            if (whole)
                out.switchToOverwrite(tile);
            const int el = int(ch->elementSize());
            convertBlock(static_cast<unsigned char*>(out.data()) + std::ptrdiff_t(el) * elementNumber(piece.left, piece.top),
                         from, ch->type(), format.type(i), piece.width(), piece.height(), el, ps, kTile * el,
                         std::ptrdiff_t(stride));
        }
    };

    if (interleavesBytes(format, ids, channels)) {
        // Whole tile rows, in blocks of about as many elements as the interleaving reads take.
        const std::int64_t bandElements = std::int64_t(pieces.r.width()) * std::min(kTile, pieces.r.height());
        const std::int64_t bandsPerBlock =
            std::max<std::int64_t>(1, kInterleavedTilesPerBlock * TileBlocks::kTileElements / bandElements);
        const bool stream =
            pastCaches || std::int64_t(pieces.r.width()) * pieces.r.height() * n >= kStreamedWriteBytes;
        TileBlocks::forItemBlocks(pieces.g.down, [&](std::int64_t b, std::int64_t e) {
            ByteBandWrites bands(channels, n, pieces);
            for (std::int64_t band = b; band < e; ++band) {
                const int ty = pieces.g.ty0 + int(band);
                if (bands.write(ty, rect, in, std::ptrdiff_t(stride), stream))
                    continue;
                for (std::int64_t k = band * pieces.g.across; k < (band + 1) * pieces.g.across; ++k)
                    writePiece(k);
            }
        }, bandsPerBlock);
        return;
    }
    TileBlocks::forBlocks(pieces.g, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k)
            writePiece(k);
    });
}

} // namespace Tavno::DataStorage

#include "core/pixel/ContainerConvert.h"

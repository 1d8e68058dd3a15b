/*
 * Moves pixels between 64 by 64 channel tiles and interleaved memory, lends each thread two
 * scratch buffers, and copies a channel rectangle with optional mirroring. The two interleaving
 * functions are inverses and share one convention for the tile list: it has an entry for each real
 * channel of the format and none for NoChannel. The scratch buffers live in thread-local storage,
 * are made on a thread's first request and then only grow. The mirrored copy first clips both
 * rectangles against each other, then works tile by tile and converts the element type where
 * source and destination differ.
 */
#include "core/pixel/FlatBuffers.h"

#include "core/convert/ConvertMemory.h"
#include "core/fill/FillBySample.h"
#include "core/pixel/PixelFormat.h"

#include <QThreadStorage>

#include <algorithm>
#include <cstring>
#include <new>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;

namespace {

constexpr int kTile = 64;
constexpr unsigned long kInitialScratch = 65536;

// Gatekeeper for both directions: with any other common type they return before touching memory,
// which lets their switch treat the default case as float.
bool movable(int commonType)
{
    return commonType == CT_UInt8 || commonType == CT_UInt16 || commonType == CT_Float;
}

// count is in pixels and pixelSize in bytes, so flat steps over the other channels of a pixel.
// memcpy is used because a 16-bit or float channel may sit at an unaligned address in packed
// pixels.
template <typename T>
void gather(unsigned char* flat, const T* tile, int count, int pixelSize)
{
    for (int k = 0; k < count; ++k, flat += pixelSize)
        std::memcpy(flat, tile + k, sizeof(T));
}

template <typename T>
void scatter(T* tile, const unsigned char* flat, int count, int pixelSize)
{
    for (int k = 0; k < count; ++k, flat += pixelSize)
        std::memcpy(tile + k, flat, sizeof(T));
}

// Three or four 8-bit channels, all present and in entry order: a pixel at a time, about twice
// as fast as a channel at a time.
bool interleave8(unsigned char* out, const DataChannel::TileReadOnly* tiles, const PixelFormat& pf, int offset,
                 int count)
{
    const int n = pf.count();
    // Requiring pixelSize to equal the channel count rules out padding bytes, which the loops
    // below would overwrite or misplace.
    if (pf.commonType() != CT_UInt8 || (n != 3 && n != 4) || pf.pixelSize() != n)
        return false;
    const std::uint8_t* c[4] = {};
    for (int i = 0; i < n; ++i) {
        // Indexing tiles by i is right only because every entry must be a real channel, so the
        // list has no gaps. Nothing is written before all checks pass, so a false result leaves
        // out untouched for the general path.
        if (pf.channel(i) == NoChannel || pf.offset(i) != i || !tiles[i].data())
            return false;
        c[i] = static_cast<const std::uint8_t*>(tiles[i].data()) + offset;
    }
    if (n == 3) {
        for (int k = 0; k < count; ++k, out += 3) {
            out[0] = c[0][k];
            out[1] = c[1][k];
            out[2] = c[2][k];
        }
    } else {
        for (int k = 0; k < count; ++k, out += 4) {
            out[0] = c[0][k];
            out[1] = c[1][k];
            out[2] = c[2][k];
            out[3] = c[3][k];
        }
    }
    return true;
}

} // namespace

// offset is an element index into each tile and count a number of pixels, while flat already
// points to the first pixel. The run must stay inside the tile, as no limit is checked here.
void channels2Flat(void* flat, const DataChannel::TileReadOnly* tiles, const PixelFormat& pf, int offset, int count)
{
    if (!movable(pf.commonType()) || count < 1)
        return;
    auto* out = static_cast<unsigned char*>(flat);
    if (interleave8(out, tiles, pf, offset, count))
        return;
    int j = 0;
    for (int i = 0; i < pf.count(); ++i) {
        if (pf.channel(i) == NoChannel)
            continue;
        // j advances only for real channels: with the entries A, NoChannel, B, the tile of B is
        // tiles[1] although i is 2. It also advances before the null test, so an absent tile still
        // uses up its place. The bytes of that channel in flat stay as they were.
        const void* data = tiles[j++].data();
        if (!data)
            continue;
        unsigned char* dst = out + pf.offset(i);
        switch (pf.commonType()) {
        case CT_UInt8:
            gather(dst, static_cast<const std::uint8_t*>(data) + offset, count, pf.pixelSize());
            break;
        case CT_UInt16:
            gather(dst, static_cast<const std::uint16_t*>(data) + offset, count, pf.pixelSize());
            break;
        default:
            gather(dst, static_cast<const float*>(data) + offset, count, pf.pixelSize());
            break;
        }
    }
}

void flat2Channels(DataChannel::TileReadWrite* tiles, const void* flat, const PixelFormat& pf, int offset, int count)
{
    if (!movable(pf.commonType()) || count < 1)
        return;
    const auto* in = static_cast<const unsigned char*>(flat);
    int j = 0;
    for (int i = 0; i < pf.count(); ++i) {
        if (pf.channel(i) == NoChannel)
            continue;
        // The same pairing as in channels2Flat; both must skip NoChannel alike or channels would
        // land in the wrong tiles. Values in flat whose tile has no data are dropped.
        void* data = tiles[j++].data();
        if (!data)
            continue;
        const unsigned char* src = in + pf.offset(i);
        switch (pf.commonType()) {
        case CT_UInt8:
            scatter(static_cast<std::uint8_t*>(data) + offset, src, count, pf.pixelSize());
            break;
        case CT_UInt16:
            scatter(static_cast<std::uint16_t*>(data) + offset, src, count, pf.pixelSize());
            break;
        default:
            scatter(static_cast<float*>(data) + offset, src, count, pf.pixelSize());
            break;
        }
    }
}

// ---- per-thread scratch buffers -------------------------------------------------------------

namespace Private {

cCMMBuffers::cCMMBuffers()
    : inputCapacity(kInitialScratch), outputCapacity(kInitialScratch), input(new unsigned char[kInitialScratch]),
      output(new unsigned char[kInitialScratch])
{
}

cCMMBuffers::~cCMMBuffers()
{
    delete[] input;
    delete[] output;
}

} // namespace Private

namespace {

// A static inside a function is built on first use, so other start-up code can call this whatever
// the order of initialisation. QThreadStorage owns the pointers put into it and deletes a thread's
// buffers when that thread ends.
QThreadStorage<Private::cCMMBuffers*>& cmmBuffers()
{
    static QThreadStorage<Private::cCMMBuffers*> storage;
    return storage;
}

// Make the storage before main runs, as the rest of pixel storage's process-wide state.
const bool g_cmmBuffersReady = (cmmBuffers(), true);

Private::cCMMBuffers& threadBuffers()
{
    QThreadStorage<Private::cCMMBuffers*>& storage = cmmBuffers();
    if (!storage.hasLocalData())
        storage.setLocalData(new Private::cCMMBuffers);
    return *storage.localData();
}

void* scratch(unsigned char*& buffer, unsigned long long& capacity, unsigned long size, bool clear)
{
    // Growing does not keep the old contents. Pointer and capacity are reset before the new
    // allocation, so if it throws, the old block is not freed twice and the next call simply
    // allocates again. After a request for 100000 bytes, one for 80000 reuses the same block.
    if (capacity < size) {
        delete[] buffer;
        buffer = nullptr;
        capacity = 0;
        buffer = new unsigned char[size];
        capacity = size;
    }
    // Clears just the requested size; bytes beyond it may hold data from earlier, larger requests.
    if (clear)
        std::memset(buffer, 0, size);
    return buffer;
}

} // namespace

// The thread's storage keeps ownership, so callers must not free the pointer. It stays valid until
// the same thread asks this function for more than the present capacity. Nested users on one
// thread share the block and overwrite each other.
void* GetCMMInpBuf(unsigned long size, bool clear)
{
    Private::cCMMBuffers& b = threadBuffers();
    return scratch(b.input, b.inputCapacity, size, clear);
}

// A block separate from the input one, so a caller can hold both at once, and growing one does not
// move the other.
void* GetCMMOutBuf(unsigned long size, bool clear)
{
    Private::cCMMBuffers& b = threadBuffers();
    return scratch(b.output, b.outputCapacity, size, clear);
}

// ---- mirrored copy --------------------------------------------------------------------------

void flipCopy(DataChannel& dst, const DataChannel& src, const RectT<int>& srcRect, const PointT<int>& dstPos,
              Tavno::FlipModes mode)
{
    const bool fx = mode.testFlag(Tavno::FlipHorizontal);
    const bool fy = mode.testFlag(Tavno::FlipVertical);
    RectT<int> S = srcRect;
    // D starts with the size of S, and each cut below shortens both by the same amount, so they
    // keep equal sizes and the mappings stay one to one.
    RectT<int> D{dstPos.x, dstPos.y, dstPos.x + srcRect.width(), dstPos.y + srcRect.height()};
    if (S.isEmpty())
        return;

    // A cut of one side of S cuts the matching side of D (the opposite one on a mirrored
    // axis), and back; in this order.
    int cut;
    // With S from -10 to 90 and D from 0 to 100, the cut is 10. Unmirrored, D.left becomes 10;
    // mirrored, the lost source columns would have landed at the right end, so D.right becomes 90.
    if ((cut = -S.left) > 0) {
        S.left = 0;
        (fx ? D.right : D.left) += fx ? -cut : cut;
    }
    if ((cut = S.right - src.width()) > 0) {
        S.right = src.width();
        (fx ? D.left : D.right) += fx ? cut : -cut;
    }
    if ((cut = -S.top) > 0) {
        S.top = 0;
        (fy ? D.bottom : D.top) += fy ? -cut : cut;
    }
    if ((cut = S.bottom - src.height()) > 0) {
        S.bottom = src.height();
        (fy ? D.top : D.bottom) += fy ? cut : -cut;
    }
    // D now starts at its position after the source cuts, so what is measured here is only the
    // part still outside dst. Doing this from the uncut D would remove too much or too little from
    // S.
    if ((cut = -D.left) > 0) {
        D.left = 0;
        (fx ? S.right : S.left) += fx ? -cut : cut;
    }
    if ((cut = D.right - dst.width()) > 0) {
        D.right = dst.width();
        (fx ? S.left : S.right) += fx ? cut : -cut;
    }
    if ((cut = -D.top) > 0) {
        D.top = 0;
        (fy ? S.bottom : S.top) += fy ? -cut : cut;
    }
    if ((cut = D.bottom - dst.height()) > 0) {
        D.bottom = dst.height();
        (fy ? S.top : S.bottom) += fy ? cut : -cut;
    }
    if (S.isEmpty() || D.isEmpty())
        return;

    // With S and D both 0 to 100 and a horizontal flip, x 0 reads column 99 and x 99 reads column
    // 0. dstX and dstY are the exact inverses, and they rely on the clipped S and D, so they must
    // come after the clipping.
    auto srcX = [&](int x) { return fx ? S.right - 1 - (x - D.left) : S.left + (x - D.left); };
    auto srcY = [&](int y) { return fy ? S.bottom - 1 - (y - D.top) : S.top + (y - D.top); };
    auto dstX = [&](int sx) { return fx ? D.left + (S.right - 1 - sx) : D.left + (sx - S.left); };
    auto dstY = [&](int sy) { return fy ? D.top + (S.bottom - 1 - sy) : D.top + (sy - S.top); };

    const int dt = dst.type();
    const int st = src.type();
    const int de = int(dst.elementSize());
    const int se = int(src.elementSize());
    unsigned char value[256];
    unsigned char converted[256];

    // The end is rounded up to whole tiles: a bottom of 130 gives (130 + 63) / 64 = 3, so rows 0
    // to 2 are visited. Plain division is enough for the start because clipping left no negative
    // coordinates.
    for (int ty = D.top / kTile; ty < (D.bottom + kTile - 1) / kTile; ++ty) {
        for (int tx = D.left / kTile; tx < (D.right + kTile - 1) / kTile; ++tx) {
            const RectT<int> dp = RectT<int>{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile} & D;
            if (dp.isEmpty())
                continue;
            DataChannel::TileReadWrite out(&dst, ty * dst.tilesAcross() + tx, DataChannel::TileReadWrite::ProbeLater);
            auto* base = static_cast<unsigned char*>(out.data());
            // The source area mirrored onto dp.
            const int sx0 = std::min(srcX(dp.left), srcX(dp.right - 1));
            // Mirroring swaps which end is smaller, hence min and max over both ends; the + 1
            // makes the right edge exclusive again.
            const int sx1 = std::max(srcX(dp.left), srcX(dp.right - 1)) + 1;
            const int sy0 = std::min(srcY(dp.top), srcY(dp.bottom - 1));
            const int sy1 = std::max(srcY(dp.top), srcY(dp.bottom - 1)) + 1;
            // One destination tile can draw on several source tiles. In the example of 0 to 100
            // flipped, destination columns 0 to 64 read source columns 36 to 100: source tile 0
            // fills columns 36 to 64 and source tile 1 fills columns 0 to 36.
            for (int sty = sy0 / kTile; sty < (sy1 + kTile - 1) / kTile; ++sty) {
                for (int stx = sx0 / kTile; stx < (sx1 + kTile - 1) / kTile; ++stx) {
                    const RectT<int> sp =
                        RectT<int>{stx * kTile, sty * kTile, stx * kTile + kTile, sty * kTile + kTile} &
                        RectT<int>{sx0, sy0, sx1, sy1};
                    if (sp.isEmpty())
                        continue;
                    const RectT<int> piece{std::min(dstX(sp.left), dstX(sp.right - 1)),
                                           std::min(dstY(sp.top), dstY(sp.bottom - 1)),
                                           std::max(dstX(sp.left), dstX(sp.right - 1)) + 1,
                                           std::max(dstY(sp.top), dstY(sp.bottom - 1)) + 1};
                    unsigned char* at = base + (std::size_t(piece.top - ty * kTile) * kTile +
                                                std::size_t(piece.left - tx * kTile)) * std::size_t(de);
                    const int stile = sty * src.tilesAcross() + stx;
                    // A tile of one value looks the same mirrored, so its value is converted once
                    // and spread over the piece without opening the source tile.
                    if (src.isTileMonotone(stile)) {
                        src.getTileMonotoneValue(stile, value);
                        const unsigned char* fill = value;
                        if (dt != st) {
                            // If the types cannot be converted, this piece is skipped and keeps
                            // what dst held.
                            if (!convertMemory(converted, value, dt, st, 1))
                                continue;
                            fill = converted;
                        }
                        Tavno::fillBySample2D(at, fill, de, piece.width(), piece.height(), kTile * de);
                        continue;
                    }
                    DataChannel::TileReadOnly in(&src, stile);
                    const auto* sdata = static_cast<const unsigned char*>(in.data());
                    for (int y = piece.top; y < piece.bottom; ++y) {
                        const int sy = srcY(y);
                        // On a mirrored axis the leftmost destination column maps to the rightmost
                        // source column of the piece, so the row starts there and walks back with
                        // a step of -se. Rows need no such step, since srcY is worked out anew for
                        // each one.
                        const int sx = srcX(piece.left);
                        const unsigned char* from =
                            sdata + (std::size_t(sy - sty * kTile) * kTile + std::size_t(sx - stx * kTile)) * std::size_t(se);
                        convertMemory(at + std::size_t(y - piece.top) * kTile * std::size_t(de), from, dt, st,
                                      piece.width(), de, fx ? -se : se);
                    }
                }
            }
        }
    }
}

} // namespace Tavno::DataStorage

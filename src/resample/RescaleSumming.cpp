/*
 * Shrinks every matching channel of one pixel plane into another by area: each source pixel's
 * value is split among up to four destination cells, summed in floats, then scaled and rounded
 * once. Channels holding a single value are filled directly; the others are cut into 64 x 64
 * destination tiles that run in parallel. A tile reads the source pixels that reach it and keeps
 * only its own shares, so no two tiles write the same cell and no sums are merged between threads.
 */
#include "resample/PlaneRescale.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/ElementRounding.h"
#include "resample/LanePool.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

// Must equal the channels' own tile edge: it serves both to number tiles and as the row stride
// inside their data.
constexpr int kTile = 64;

// Where a source column (or row) lands: the destination cell of its start and the share of
// its area that falls into that cell (the rest falls into the next one).
struct Spread {
    std::int32_t cell;
    float fraction;
};

// Two cells can hold a pixel's whole extent only while scale is at most 1. With 5 columns going to
// 2, scale is 0.4: column 2 starts at 0.8, so cell 0 gets (1 - 0.8) / 0.4 = 0.5 of it and cell 1
// the other half. Column 0 would give 2.5, which the cap turns into 1.
std::vector<Spread> spreadTable(int sourceSize, float scale)
{
    std::vector<Spread> t(static_cast<size_t>(sourceSize));
    for (int i = 0; i < sourceSize; ++i) {
        const float x = float(i) * scale;
        const std::int32_t cell = std::int32_t(x);
        t[size_t(i)] = {cell, std::min((float(cell) + 1.0f - x) / scale, 1.0f)};
    }
    return t;
}

} // namespace

// T has to be the channels' element type, because tile data is cast to it while the type test
// below compares only source with destination.
template <typename T, typename Src, typename Dst, typename>
void rescaleSumming(const Src& src, Dst& dst, ProgressData* progress, bool clamp)
{
    ProgressStage stage(progress);
    const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;

    std::vector<int> ids;
    for (int id : src.channelSet(CF_Color | CF_AlphaMask | CF_User)) {
        const DataChannel* in = src.channelReadOnly(id);
        if (!dst.hasChannel(id) || !in || in->type() != dst.channelType(id))
            continue;
        T v;
        if (in->isMonotone(&v))
            dst.channelWriteOnly(id)->fillRect(dst.rect(), &v);
        else
            ids.push_back(id);
    }
    if (ids.empty())
        return;

    const float sx = float(dw) / float(sw), sy = float(dh) / float(sh);
    // Turns a cell's sum into a mean: from 4 x 4 to 2 x 2 a cell collects four whole pixels and is
    // multiplied by 0.5 * 0.5 = 0.25.
    const float norm = sx * sy;
    const std::vector<Spread> columns = spreadTable(sw, sx), rows = spreadTable(sh, sy);
    const int tilesX = (dw + kTile - 1) / kTile, tilesY = (dh + kTile - 1) / kTile;
    if (progress)
        progress->setEstimate(int(ids.size()) * tilesX * tilesY);
    // Every destination tile of every channel, channel by channel and row by row; each writes
    // its own tile of the destination from the source alone.
    std::vector<const DataChannel*> ins;
    std::vector<DataChannel*> outs;
    for (int id : ids) {
        ins.push_back(src.channelReadOnly(id));
        outs.push_back(dst.channelReadWrite(id));
    }
    struct Accumulator {
        float cells[kTile * kTile];
    };
    LanePool<Accumulator> lanes;
    Tasks::ParallelProgress steps(progress);
    auto tile = [&](const DataChannel* in, DataChannel* out, int tx, int ty) {
        const int x0 = tx * kTile, x1 = std::min(dw, x0 + kTile);
        const int y0 = ty * kTile, y1 = std::min(dh, y0 + kTile);
        // One source pixel of margin catches every pixel whose area reaches the tile.
        const RectT<int> range =
            RectT<int>{int((long long)x0 * sw / dw) - 1, int((long long)y0 * sh / dh) - 1,
                       int(((long long)x1 * sw + dw - 1) / dw) + 1, int(((long long)y1 * sh + dh - 1) / dh) + 1} &
            in->rect();
        const typename LanePool<Accumulator>::Loan lane = lanes.borrow();
        float* acc = lane->cells;
        // A borrowed buffer may still hold an earlier tile's sums.
        std::fill(acc, acc + kTile * kTile, 0.0f);
        // Shares outside the tile are dropped here, since the neighbouring tile reads the same
        // source pixel and adds them itself. This also discards the zero share that a pixel ending
        // exactly at the last cell passes to the cell after it.
        auto add = [&](int cx, int cy, float v) {
            if (cx >= x0 && cx < x1 && cy >= y0 && cy < y1)
                acc[size_t(cy - y0) * kTile + size_t(cx - x0)] += v;
        };
        for (int sty = range.top / kTile; sty < (range.bottom + kTile - 1) / kTile; ++sty) {
            for (int stx = range.left / kTile; stx < (range.right + kTile - 1) / kTile; ++stx) {
                DataChannel::TileReadOnly source(in, sty * in->tilesAcross() + stx);
                const T* p = static_cast<const T*>(source.data());
                const int c0 = std::max(range.left, stx * kTile), c1 = std::min(range.right, stx * kTile + kTile);
                const int r0 = std::max(range.top, sty * kTile), r1 = std::min(range.bottom, sty * kTile + kTile);
                for (int r = r0; r < r1; ++r) {
                    const Spread rw = rows[size_t(r)];
                    const float ay = rw.fraction, by = 1.0f - rw.fraction;
                    const T* line = p + (r - sty * kTile) * kTile;
                    for (int i = c0; i < c1; ++i) {
                        const Spread cl = columns[size_t(i)];
                        const float v = float(line[i - stx * kTile]);
                        const float ax = cl.fraction, bx = 1.0f - cl.fraction;
                        // All four cells lie inside the tile, so they are written without bounds
                        // tests. Both branches group the products alike, so a share has the same
                        // bits whichever one adds it.
                        if (cl.cell >= x0 && cl.cell + 1 < x1 && rw.cell >= y0 && rw.cell + 1 < y1) {
                            float* a = &acc[size_t(rw.cell - y0) * kTile + size_t(cl.cell - x0)];
                            a[0] += (v * ax) * ay;
                            a[1] += (v * bx) * ay;
                            a[kTile] += (v * ax) * by;
                            a[kTile + 1] += (v * bx) * by;
                        } else {
                            add(cl.cell, rw.cell, (v * ax) * ay);
                            add(cl.cell + 1, rw.cell, (v * bx) * ay);
                            add(cl.cell, rw.cell + 1, (v * ax) * by);
                            add(cl.cell + 1, rw.cell + 1, (v * bx) * by);
                        }
                    }
                }
            }
        }
        {
            DataChannel::TileReadWrite target(out, ty * out->tilesAcross() + tx, DataChannel::TileReadWrite::ProbeLater);
            T* o = static_cast<T*>(target.data());
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    o[(y - y0) * kTile + (x - x0)] =
                        ns_Rounding::fromFloat<T>(acc[size_t(y - y0) * kTile + size_t(x - x0)] * norm, clamp);
        }
        // Cancellation is looked at only after the tile is stored, so no tile is left half
        // written.
        steps.step();
        return !steps.cancelled();
    };
    const std::int64_t perChannel = std::int64_t(tilesX) * tilesY;
    Tasks::parallelForEachWhile(perChannel * std::int64_t(ids.size()), [&](std::int64_t k) {
        // With 3 x 2 tiles a channel, k = 10 gives channel 1 and t = 4, which is tile column 1 of
        // row 1.
        const size_t c = size_t(k / perChannel);
        const std::int64_t t = k % perChannel;
        return tile(ins[c], outs[c], int(t % tilesX), int(t / tilesX));
    });
}

// The template's body is in this source file, so each element type used elsewhere needs its
// instantiation here to link.
template void rescaleSumming<std::uint8_t, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void rescaleSumming<std::uint16_t, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void rescaleSumming<float, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, ProgressData*, bool);

} // namespace Tavno::DataStorage

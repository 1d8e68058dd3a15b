/*
 * Interpolates a rectangle of one channel into another, bilinear or bicubic, and routes box
 * averaging to the reduction. The scaleData specializations find the element type through
 * byElementType; interpolate then builds one weight record per destination column and row and
 * hands the destination tiles to parallel tasks. Each task reads its source region into a buffer,
 * turns the record indices into clamped buffer offsets and evaluates bilinearValue or bicubicValue
 * per element. The weight tables must be complete before the tasks start, because the tasks share
 * them and only read them.
 */
#include "resample/ChannelScaling.h"

#include "core/datachannel/DataChannel.h"
#include "core/scaling/ScalingDispatch.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/BicubicWeights.h"
#include "resample/BoxReduction.h"
#include "resample/ElementRounding.h"
#include "resample/LanePool.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;
using ns_Scaling::byElementType;
using ns_Scaling::inside;

namespace ns_Bilinear {

// The bicubic table multiplies by srcSize before it divides, this one divides first. The two
// orders can differ in the last bits of p, so the position code cannot be merged without changing
// results.
void calcWeights(std::vector<RescaleWeights>& weights, int srcSize, int dstSize)
{
    weights.resize(size_t(std::max(dstSize, 0)), RescaleWeights{0.0f, 0, false});
    const float ratio = float(srcSize) / float(dstSize);
    for (int d = 0; d < dstSize; ++d) {
        // Enlarging 4 elements to 8 gives ratio 0.5: d = 0 maps to -0.25 and is held at 0, d = 3
        // maps to 1.25, so index 1 and frac 0.25.
        const float p = std::max(0.0f, (float(d) + 0.5f) * ratio - 0.5f);
        RescaleWeights& w = weights[size_t(d)];
        w.index = std::int32_t(p);
        w.frac = p - float(w.index);
        w.border = w.index < 0 || w.index >= srcSize - 1;
    }
}

} // namespace ns_Bilinear

namespace {

constexpr int kTile = 64;

// The limit matters most for the bicubic kernel, whose outer weights can be negative, so that a
// sum may overshoot the samples it was made from.
template <typename T>
T store(float v)
{
    if constexpr (std::is_integral_v<T>)
        return ns_Rounding::roundToInteger<T>(v);
    else if constexpr (std::is_same_v<T, float>)
        return ns_Rounding::clampUnit(v);
    else
        return ns_Rounding::clampUnit(double(v));
}

// Method 3: the four weight products in single precision, the sum in the order written.
template <typename T>
T bilinearValue(const T* tl, const T* bl, int c0, int c1, const ns_Bilinear::RescaleWeights& cw,
                const ns_Bilinear::RescaleWeights& rw)
{
    // With fx = 0.25 and fy = 0.5 the weights are w00 = 0.375, w10 = 0.125, w01 = 0.375 and w11 =
    // 0.125, which add up to 1.
    const float fx = cw.frac, fy = rw.frac;
    const float w00 = (1.0f - fy) * (1.0f - fx);
    const float w10 = (1.0f - fy) * fx;
    const float w01 = (1.0f - fx) * fy;
    const float w11 = fx * fy;
    if constexpr (std::is_same_v<T, double>) {
        // Doubles: each (float) weight widened, products and sum in double, one rounding.
        const double v = ((tl[c0] * double(w00) + tl[c1] * double(w10)) + bl[c0] * double(w01)) + bl[c1] * double(w11);
        // Narrowed to float before the limit, so a double channel receives values of float
        // precision.
        return store<T>(float(v));
    } else {
        const float v = ((float(tl[c0]) * w00 + float(tl[c1]) * w10) + float(bl[c0]) * w01) + float(bl[c1]) * w11;
        return store<T>(v);
    }
}

// Method 4: rows outer, columns inner, each term (sample * column weight) * row weight.
template <typename T>
T bicubicValue(const T* const rows[4], const int cols[4], const ns_Bicubic::RescaleWeights& cw,
               const ns_Bicubic::RescaleWeights& rw)
{
    // The running sum returns to float after each of the sixteen terms, for double elements too.
    // Keeping it in double until the end would change the last bits.
    float acc = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float wy = rw.weights[k];
        for (int j = 0; j < 4; ++j) {
            if constexpr (std::is_same_v<T, double>)
                acc = float(double(acc) + (rows[k][cols[j]] * double(cw.weights[j])) * double(wy));
            else
                acc = acc + (float(rows[k][cols[j]]) * cw.weights[j]) * wy;
        }
    }
    return store<T>(acc);
}

// The weight tables span the whole of D rather than the clipped part, so a position gets the same
// record whichever tile it falls in and tiles meet without a seam.
template <typename T, bool Cubic>
bool interpolate(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S)
{
    // Dw and Dh are divisors further down, so empty rectangles have to leave here.
    if (D.isEmpty() || S.isEmpty())
        return true;
    const RectT<int> dClip = D & dst->rect();
    if (dClip.isEmpty())
        return true;
    const long long Sw = S.width(), Sh = S.height(), Dw = D.width(), Dh = D.height();
    using Record = std::conditional_t<Cubic, ns_Bicubic::RescaleWeights, ns_Bilinear::RescaleWeights>;
    std::vector<Record> cols, rows;
    if constexpr (Cubic) {
        ns_Bicubic::calcWeights(cols, int(Sw), int(Dw));
        ns_Bicubic::calcWeights(rows, int(Sh), int(Dh));
    } else {
        ns_Bilinear::calcWeights(cols, int(Sw), int(Dw));
        ns_Bilinear::calcWeights(rows, int(Sh), int(Dh));
    }
    // Elements read beyond the region on each side. Enlarging 4 to 8 shows why bicubic needs two:
    // for a part starting at d = 4 the region starts at 4 * 4 / 8 = 2, but p = 1.75 gives index 1
    // and a first tap at 0.
    constexpr int margin = Cubic ? 2 : 1;
    constexpr int taps = Cubic ? 4 : 2;
    constexpr int first = Cubic ? -1 : 0; // first tap relative to the base element
    // One destination tile's working storage: the source region read in one piece, and the
    // buffer offsets of every tap of the part's columns and rows, clamped into the buffer,
    // which holds every source element a clamped tap can reach.
    struct Lane {
        std::vector<T> buffer;
        int colTaps[kTile * taps];
        int rowTaps[kTile * taps];
    };
    LanePool<Lane> lanes;

    // The destination tiles that cover the clip, numbered row by row; each writes its own.
    const int tx0 = dClip.left / kTile, ty0 = dClip.top / kTile;
    const int across = (dClip.right + kTile - 1) / kTile - tx0;
    const std::int64_t tiles = std::int64_t(across) * ((dClip.bottom + kTile - 1) / kTile - ty0);
    Tasks::parallelForEach(tiles, [&](std::int64_t k) {
        const int tx = tx0 + int(k % across), ty = ty0 + int(k / across);
        const RectT<int> tileRect{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile};
        const RectT<int> part = tileRect & dClip;
        if (part.isEmpty())
            return;
        // The start is rounded down and the end rounded up, so that partly covered source elements
        // count. With D.left and S.left 0, Sw = 100 and Dw = 300, the part from 64 to 128 takes
        // source columns 21 up to, not including, 43.
        const long long rl = S.left + ((part.left - D.left) * Sw) / Dw;
        const long long rr = S.left + ((part.right - D.left) * Sw + Dw - 1) / Dw;
        const long long rt = S.top + ((part.top - D.top) * Sh) / Dh;
        const long long rb = S.top + ((part.bottom - D.top) * Sh + Dh - 1) / Dh;
        const RectT<int> region{int(rl), int(rt), int(rr), int(rb)};
        // A part whose region misses the source channel keeps its old values.
        if ((region & src->rect()).isEmpty())
            return;
        const int tile = ty * dst->tilesAcross() + tx;
        const RectT<int> buf =
            RectT<int>{region.left - margin, region.top - margin, region.right + margin, region.bottom + margin} &
            src->rect();
        // Uniform only when every element the taps can read is one value: a region that is
        // uniform while its margin is not must still be interpolated.
        T v;
        if (inside(region, *src) && src->isMonotone(buf, &v)) {
            // A full tile fill would also overwrite elements outside the destination rectangle, so
            // it needs a part that is the whole tile.
            if (part == tileRect)
                dst->tileFill(tile, &v);
            else
                dst->fillRect(part, &v);
            return;
        }
        const typename LanePool<Lane>::Loan lane = lanes.borrow();
        std::vector<T>& buffer = lane->buffer;
        int* colTaps = lane->colTaps;
        int* rowTaps = lane->rowTaps;
        const int bw = buf.width();
        // The vector belongs to the lane, so a lane that is lent out again can reuse its memory.
        buffer.resize(size_t(bw) * size_t(buf.height()));
        getData(*src, buf, buffer.data(), unsigned(bw * sizeof(T)));

        // Offsets are worked out once per column and shared by all rows of the part. Clamping
        // repeats the edge: for bicubic with S.left = 0, buf.left = 0 and index 0, taps -1, 0, 1
        // and 2 become 0, 0, 1 and 2.
        for (int x = part.left; x < part.right; ++x) {
            const int base = S.left + cols[size_t(x - D.left)].index + first;
            for (int j = 0; j < taps; ++j)
                colTaps[(x - part.left) * taps + j] = std::clamp(base + j, buf.left, buf.right - 1) - buf.left;
        }
        for (int y = part.top; y < part.bottom; ++y) {
            const int base = S.top + rows[size_t(y - D.top)].index + first;
            for (int j = 0; j < taps; ++j)
                rowTaps[(y - part.top) * taps + j] = std::clamp(base + j, buf.top, buf.bottom - 1) - buf.top;
        }

        DataChannel::TileReadWrite out(dst, tile, DataChannel::TileReadWrite::ProbeLater);
        T* o = static_cast<T*>(out.data());
        for (int y = part.top; y < part.bottom; ++y) {
            const Record& rw = rows[size_t(y - D.top)];
            const int* ry = &rowTaps[(y - part.top) * taps];
            T* line = o + (y - tileRect.top) * kTile;
            if constexpr (Cubic) {
                // Near the top or bottom edge several of these pointers name the same buffer row.
                const T* r4[4] = {&buffer[size_t(ry[0]) * bw], &buffer[size_t(ry[1]) * bw], &buffer[size_t(ry[2]) * bw],
                                  &buffer[size_t(ry[3]) * bw]};
                for (int x = part.left; x < part.right; ++x)
                    line[x - tileRect.left] = bicubicValue<T>(r4, &colTaps[(x - part.left) * taps], cols[size_t(x - D.left)], rw);
            } else {
                const T* top = &buffer[size_t(ry[0]) * bw];
                const T* bottom = &buffer[size_t(ry[1]) * bw];
                for (int x = part.left; x < part.right; ++x) {
                    const int* cx = &colTaps[(x - part.left) * taps];
                    line[x - tileRect.left] = bilinearValue<T>(top, bottom, cx[0], cx[1], cols[size_t(x - D.left)], rw);
                }
            }
        }
    });
    return true;
}

// The argument e serves only to carry the element type; its value is not used.
template <bool Cubic>
bool interpolateByType(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S)
{
    return byElementType(dst, src, [&](auto e) { return interpolate<decltype(e), Cubic>(dst, src, D, S); });
}

// The overload without rectangles starts its blocks at the channels' origins, so it fits only when
// both rectangles are the whole channels.
template <typename T>
void boxed(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S, int fx, int fy)
{
    if (S == src->rect() && D == dst->rect())
        scaleDataBoxed<T>(dst, src, fx, fy);
    else
        scaleDataBoxed<T>(dst, src, D, S, fx, fy);
}

} // namespace

template <>
bool scaleData<Bilinear>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                         const RectT<int>& srcRect)
{
    return interpolateByType<false>(dst, src, dstRect, srcRect);
}

template <>
bool scaleData<Bicubic>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                        const RectT<int>& srcRect)
{
    return interpolateByType<true>(dst, src, dstRect, srcRect);
}

template <>
bool scaleData<Boxed>(DataChannel* dst, const DataChannel* src, const RectT<int>& D, const RectT<int>& S)
{
    return byElementType(dst, src, [&](auto e) {
        if (D.isEmpty() || S.isEmpty())
            return true;
        if (S.width() < D.width() || S.height() < D.height())
            return scaleData<Nearest>(dst, src, D, S);
        // Rounded up so that the blocks reach the end of the source. Shrinking 10 columns to 4
        // gives fx = 3 and blocks starting at 0, 3, 6 and 9, the last one averaging a single
        // column; a factor of 2 would ignore columns 8 and 9.
        const int fx = (S.width() + D.width() - 1) / D.width();
        const int fy = (S.height() + D.height() - 1) / D.height();
        boxed<decltype(e)>(dst, src, D, S, fx, fy);
        return true;
    });
}

} // namespace Tavno::DataStorage

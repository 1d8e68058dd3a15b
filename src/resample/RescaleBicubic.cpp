#include "resample/PlaneRescale.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/BicubicWeights.h"
#include "resample/ElementRounding.h"
#include "resample/LanePool.h"
#include "resample/VectorRounding.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>


namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

constexpr int kTile = 64;

#if TAVNO_RESAMPLE_AVX2

// Eight destination columns at a time from the products of the four source rows: each lane
// adds product * row weight rows outer, taps inner, from 0, as the direct sum adds
// (sample * column weight) * row weight. Returns the columns done.
template <typename T, bool Clamp>
__attribute__((target("avx2"))) int rowAvx2(const float* const products[4], const float weights[4], int dw, T* out)
{
    const __m256 wy[4] = {_mm256_set1_ps(weights[0]), _mm256_set1_ps(weights[1]), _mm256_set1_ps(weights[2]),
                          _mm256_set1_ps(weights[3])};
    int x = 0;
    for (; x + 8 <= dw; x += 8) {
        __m256 acc = _mm256_setzero_ps();
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
                acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu_ps(products[k] + size_t(j) * size_t(dw) + size_t(x)), wy[k]));
        ns_Rounding::storeEight<T, Clamp>(out + x, acc);
    }
    return x;
}

#endif

// out[x] = sample[taps[x]] * weights[x] for x < n.
void tapProductsScalar(const float* sample, const int* taps, const float* weights, int n, float* out, int x)
{
    for (; x < n; ++x)
        out[x] = sample[taps[x]] * weights[x];
}

#if TAVNO_RESAMPLE_AVX2
__attribute__((target("avx2"))) int tapProductsAvx2(const float* sample, const int* taps, const float* weights, int n,
                                                   float* out)
{
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256 s = _mm256_i32gather_ps(sample, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps + x)), 4);
        _mm256_storeu_ps(out + x, _mm256_mul_ps(s, _mm256_loadu_ps(weights + x)));
    }
    return x;
}
#endif

#if TAVNO_RESAMPLE_AVX2

// The column taps of sixteen destination columns at a time for the AVX-512 products: a group
// whose taps lie within 32 samples takes them from two vectors loaded at its first tap, picked
// by a permutation (the very floats a gather fetches, without one load per lane); a wider one
// (a reduction) gathers them. Columns past the destination's width pick sample 0 with weight 0.
struct ColumnGroups {
    static constexpr int kReach = 32; // the samples two vectors hold

    int columns = 0;                   // the destination width rounded up to 16
    std::vector<int> first;            // per group: its first tap, or -1 when it gathers
    std::vector<std::int32_t> picks[4]; // per tap, per column: tap - first, or the tap itself
    std::vector<float> weights[4];      // per tap, per column

    ColumnGroups(const std::vector<int> (&taps)[4], const std::vector<float> (&w)[4], int dw)
        : columns((dw + 15) & ~15), first(size_t(columns / 16))
    {
        for (int j = 0; j < 4; ++j) {
            picks[j].assign(size_t(columns), 0);
            weights[j].assign(size_t(columns), 0.0f);
        }
        for (int g = 0; g < columns / 16; ++g) {
            const int x0 = 16 * g, x1 = std::min(dw, x0 + 16);
            int lo = taps[0][size_t(x0)], hi = lo;
            for (int j = 0; j < 4; ++j)
                for (int x = x0; x < x1; ++x) {
                    lo = std::min(lo, taps[j][size_t(x)]);
                    hi = std::max(hi, taps[j][size_t(x)]);
                }
            const bool permuted = hi - lo < kReach;
            first[size_t(g)] = permuted ? lo : -1;
            for (int j = 0; j < 4; ++j)
                for (int x = x0; x < x1; ++x) {
                    picks[j][size_t(x)] = permuted ? taps[j][size_t(x)] - lo : taps[j][size_t(x)];
                    weights[j][size_t(x)] = w[j][size_t(x)];
                }
        }
    }
};

// GCC 12 takes the undefined vectors some AVX-512 intrinsics start from for uninitialized values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// For columns x0 ... x0 + n - 1 (whole groups): out[j * stride + x - x0] = sample[tap j of x] *
// weight j of x, the products tapProducts makes. sample holds kReach floats readable past the
// row's last.
__attribute__((target("avx512f"))) void tapProductsAvx512(const float* sample, const ColumnGroups& g, int x0, int n,
                                                         float* out, int stride)
{
    for (int x = x0; x < x0 + n; x += 16) {
        const int first = g.first[size_t(x / 16)];
        float* o = out + (x - x0);
        if (first >= 0) {
            const __m512 lo = _mm512_loadu_ps(sample + first), hi = _mm512_loadu_ps(sample + first + 16);
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const __m512i pick = _mm512_loadu_si512(g.picks[j].data() + x);
                const __m512 s = _mm512_permutex2var_ps(lo, pick, hi);
                _mm512_storeu_ps(o + size_t(j) * size_t(stride), _mm512_mul_ps(s, _mm512_loadu_ps(g.weights[j].data() + x)));
            }
        } else {
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const __m512i pick = _mm512_loadu_si512(g.picks[j].data() + x);
                const __m512 s = _mm512_i32gather_ps(pick, sample, 4);
                _mm512_storeu_ps(o + size_t(j) * size_t(stride), _mm512_mul_ps(s, _mm512_loadu_ps(g.weights[j].data() + x)));
            }
        }
    }
}

// n (a multiple of 16) destination columns from the products of the four source rows (tap j of
// row k at rows[k] + j * stride), as rowAvx2 adds them; two vectors at a time, so that the
// chains of additions overlap.
template <typename T, bool Clamp>
__attribute__((target("avx512f"))) void rowAvx512(const float* const rows[4], int stride, const float weights[4], int n,
                                                 T* out)
{
    const __m512 wy[4] = {_mm512_set1_ps(weights[0]), _mm512_set1_ps(weights[1]), _mm512_set1_ps(weights[2]),
                          _mm512_set1_ps(weights[3])};
    const size_t s = size_t(stride);
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        __m512 a = _mm512_setzero_ps(), b = _mm512_setzero_ps();
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const float* p = rows[k] + size_t(j) * s + size_t(x);
                a = _mm512_add_ps(a, _mm512_mul_ps(_mm512_loadu_ps(p), wy[k]));
                b = _mm512_add_ps(b, _mm512_mul_ps(_mm512_loadu_ps(p + 16), wy[k]));
            }
        ns_Rounding::storeSixteen<T, Clamp>(out + x, a);
        ns_Rounding::storeSixteen<T, Clamp>(out + x + 16, b);
    }
    for (; x < n; x += 16) {
        __m512 a = _mm512_setzero_ps();
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
                a = _mm512_add_ps(a, _mm512_mul_ps(_mm512_loadu_ps(rows[k] + size_t(j) * s + size_t(x)), wy[k]));
        ns_Rounding::storeSixteen<T, Clamp>(out + x, a);
    }
}

// out[x] = float(in[x]) for x < n (exact for every element type).
template <typename T>
__attribute__((target("avx512f"))) void toFloatsAvx512(const T* in, int n, float* out)
{
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        __m512 v;
        if constexpr (std::is_same_v<T, std::uint8_t>)
            v = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x))));
        else
            v = _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x))));
        _mm512_storeu_ps(out + x, v);
    }
    for (; x < n; ++x)
        out[x] = float(in[x]);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

void tapProducts(const float* sample, const int* taps, const float* weights, int n, float* out)
{
    int x = 0;
#if TAVNO_RESAMPLE_AVX2
    if (ns_Rounding::hasAvx2())
        x = tapProductsAvx2(sample, taps, weights, n, out);
#endif
    tapProductsScalar(sample, taps, weights, n, out, x);
}

// The bicubic stage over the remaining channels; false when cancelled.
// Runs rowBlock(channel index, first row) over every band of rows of every channel, the bands of
// all channels side by side; false once one returns false (a cancel), the others then ending at
// their next band.
template <typename RowBlock>
bool forEachRowBlock(int blocksPerChannel, std::size_t channels, std::atomic<bool>& stopped, const RowBlock& rowBlock)
{
    Tasks::parallelFor(0, std::int64_t(blocksPerChannel) * std::int64_t(channels), 1,
                       [&](std::int64_t firstBlock, std::int64_t lastBlock) {
                           for (std::int64_t k = firstBlock; k < lastBlock; ++k) {
                               if (stopped.load(std::memory_order_relaxed))
                                   return;
                               if (!rowBlock(size_t(k / blocksPerChannel), kTile * int(k % blocksPerChannel))) {
                                   stopped = true;
                                   return;
                               }
                           }
                       });
    return !stopped;
}

template <typename T>
bool bicubicStage(const PixelPlane& src, PixelPlane& dst, const std::vector<int>& ids, ProgressData* progress, bool clamp)
{
    const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
    std::vector<ns_Bicubic::RescaleWeights> columns, rows;
    ns_Bicubic::calcWeights(columns, sw, dw);
    ns_Bicubic::calcWeights(rows, sh, dh);
    // Per tap j, for every destination column: the source column (clamped into the source:
    // edge samples repeat, weights unchanged) and the weight, laid out for four columns at once.
    std::vector<int> columnTaps[4];
    std::vector<float> columnWeights[4];
    for (int j = 0; j < 4; ++j) {
        columnTaps[j].resize(size_t(dw));
        columnWeights[j].resize(size_t(dw));
        for (int x = 0; x < dw; ++x) {
            columnTaps[j][size_t(x)] = std::clamp(columns[size_t(x)].index - 1 + j, 0, sw - 1);
            columnWeights[j][size_t(x)] = columns[size_t(x)].weights[j];
        }
    }

    // The destination channels are taken for overwriting when their first block is written,
    // so that a call cancelled before leaves them as they were.
    std::vector<const DataChannel*> ins;
    for (int id : ids)
        ins.push_back(src.channelReadOnly(id));
    std::vector<DataChannel*> outs(ids.size(), nullptr);
    std::mutex outsMutex;
    auto output = [&](size_t c) {
        std::lock_guard<std::mutex> lock(outsMutex);
        if (!outs[c])
            outs[c] = dst.channelWriteOnly(ids[c]);
        return outs[c];
    };
    struct Lane {
        std::vector<T> source;
        std::vector<float> samples; // the source rows as floats (exact for every element type)
        std::vector<T> block;
        std::vector<float> products;
        int productRow[4];
    };
    LanePool<Lane> lanes;
    Tasks::ParallelProgress steps(progress);
    std::atomic<bool> stopped{false};
    const int blocksPerChannel = (dh + kTile - 1) / kTile;

#if TAVNO_RESAMPLE_AVX2
    if (ns_Rounding::hasAvx512()) {
        const ColumnGroups groups(columnTaps, columnWeights, dw);
        const int wide = groups.columns;         // a block row, whole groups
        const int stride = sw + ColumnGroups::kReach; // a sample row with the floats the last group may load
        // The same sums as the block below, a stretch of kChunk columns at a time through all
        // the block's rows, so that the products of the four rows stay in the first-level cache.
        constexpr int kChunk = 256;
        auto rowBlock = [&](size_t c, int y0) {
            const int y1 = std::min(dh, y0 + kTile);
            const typename LanePool<Lane>::Loan lane = lanes.borrow();
            const int first = std::clamp(rows[size_t(y0)].index - 1, 0, sh - 1);
            const int last = std::clamp(rows[size_t(y1 - 1)].index + 2, 0, sh - 1);
            const int count = last - first + 1;
            std::vector<float>& samples = lane->samples;
            samples.resize(size_t(count) * size_t(stride));
            if constexpr (std::is_same_v<T, float>) {
                getData(*ins[c], {0, first, sw, last + 1}, samples.data(), unsigned(size_t(stride) * sizeof(float)));
            } else {
                std::vector<T>& source = lane->source;
                source.resize(size_t(count) * size_t(sw));
                getData(*ins[c], {0, first, sw, last + 1}, source.data(), unsigned(sw * sizeof(T)));
                for (int r = 0; r < count; ++r)
                    toFloatsAvx512(source.data() + size_t(r) * size_t(sw), sw, samples.data() + size_t(r) * size_t(stride));
            }
            for (int r = 0; r < count; ++r)
                std::fill(samples.begin() + std::ptrdiff_t(r) * stride + sw, samples.begin() + std::ptrdiff_t(r + 1) * stride,
                          0.0f);
            std::vector<T>& block = lane->block;
            block.resize(size_t(kTile) * size_t(wide));
            // Slot r & 3 holds the products of row r, tap j at (4 * slot + j) * kChunk.
            lane->products.resize(size_t(16) * kChunk);
            for (int x0 = 0; x0 < wide; x0 += kChunk) {
                const int n = std::min(kChunk, wide - x0);
                const bool lastChunk = x0 + kChunk >= wide;
                int* held = lane->productRow;
                std::fill(held, held + 4, -1);
                for (int y = y0; y < y1; ++y) {
                    const ns_Bicubic::RescaleWeights& Y = rows[size_t(y)];
                    const float* products[4];
                    for (int k = 0; k < 4; ++k) {
                        const int r = std::clamp(Y.index - 1 + k, 0, sh - 1);
                        float* p = lane->products.data() + size_t(4) * kChunk * size_t(r & 3);
                        if (held[r & 3] != r) {
                            tapProductsAvx512(samples.data() + size_t(r - first) * size_t(stride), groups, x0, n, p, kChunk);
                            held[r & 3] = r;
                        }
                        products[k] = p;
                    }
                    T* out = block.data() + size_t(y - y0) * size_t(wide) + size_t(x0);
                    if (clamp)
                        rowAvx512<T, true>(products, kChunk, Y.weights, n, out);
                    else
                        rowAvx512<T, false>(products, kChunk, Y.weights, n, out);
                    // Cancelled: the block's rows are not written. A row is done with its last stretch.
                    if (steps.cancelled())
                        return false;
                    if (lastChunk)
                        steps.step();
                }
            }
            setData(*output(c), RectT<int>{0, y0, dw, y1}, block.data(), unsigned(size_t(wide) * sizeof(T)));
            return true;
        };
        return forEachRowBlock(blocksPerChannel, ids.size(), stopped, rowBlock);
    }
#endif

    // Block k: 64 destination rows of one channel, channel by channel; each block reads the
    // source rows its taps reach and writes its own rows. False when cancelled.
    auto rowBlock = [&](size_t c, int y0) {
        const int y1 = std::min(dh, y0 + kTile);
        const typename LanePool<Lane>::Loan lane = lanes.borrow();
        std::vector<T>& source = lane->source;
        std::vector<float>& samples = lane->samples;
        std::vector<T>& block = lane->block;
        block.resize(size_t(kTile) * size_t(dw));
        // The source rows this block's taps reach, clamped into the source.
        const int first = std::clamp(rows[size_t(y0)].index - 1, 0, sh - 1);
        const int last = std::clamp(rows[size_t(y1 - 1)].index + 2, 0, sh - 1);
        source.resize(size_t(last - first + 1) * size_t(sw));
        getData(*ins[c], {0, first, sw, last + 1}, source.data(), unsigned(sw * sizeof(T)));
        samples.assign(source.begin(), source.end());
        // The products of a source row's samples with the column weights, for its four taps
        // (slot r & 3 holds row r: the four rows of an output row are consecutive).
        lane->products.resize(size_t(16) * size_t(dw));
        std::fill(std::begin(lane->productRow), std::end(lane->productRow), -1);
        auto rowProducts = [&](std::vector<float>& all, int* held, int r) {
            float* p = all.data() + size_t(4) * size_t(dw) * size_t(r & 3);
            if (held[r & 3] != r) {
                const float* sample = samples.data() + size_t(r - first) * size_t(sw);
                for (int j = 0; j < 4; ++j)
                    tapProducts(sample, columnTaps[j].data(), columnWeights[j].data(), dw, p + size_t(j) * size_t(dw));
                held[r & 3] = r;
            }
            return static_cast<const float*>(p);
        };
        for (int y = y0; y < y1; ++y) {
            const ns_Bicubic::RescaleWeights& Y = rows[size_t(y)];
            T* out = block.data() + size_t(y - y0) * size_t(dw);
            const float* products[4];
            for (int k = 0; k < 4; ++k)
                products[k] = rowProducts(lane->products, lane->productRow, std::clamp(Y.index - 1 + k, 0, sh - 1));
            int x = 0;
#if TAVNO_RESAMPLE_AVX2
            if (ns_Rounding::hasAvx2())
                x = clamp ? rowAvx2<T, true>(products, Y.weights, dw, out) : rowAvx2<T, false>(products, Y.weights, dw, out);
#endif
            for (; x < dw; ++x) {
                float acc = 0.0f;
                for (int k = 0; k < 4; ++k)
                    for (int j = 0; j < 4; ++j)
                        acc = acc + products[k][size_t(j) * size_t(dw) + size_t(x)] * Y.weights[k];
                out[x] = ns_Rounding::fromFloat<T>(acc, clamp);
            }
            // Cancelled: the block's rows are not written.
            if (steps.cancelled())
                return false;
            steps.step();
        }
        const RectT<int> written{0, y0, dw, y1};
        setData(*output(c), written, block.data(), unsigned(dw * sizeof(T)));
        return true;
    };
    return forEachRowBlock(blocksPerChannel, ids.size(), stopped, rowBlock);
}

} // namespace

template <typename T, typename Src, typename Dst, typename>
void rescaleBicubic(const Src* src, Dst* dst, ProgressData* progress, bool clamp)
{
    ProgressStage stage(progress);
    int sw = src->width(), sh = src->height();
    const int dw = dst->width(), dh = dst->height();
    // Nothing to make from or into an empty plane (the sizes divide below).
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    const double p = (sw / 2 > dw || sh / 2 > dh) ? 0.25 : 0.0;

    std::vector<int> ids;
    for (int id : src->channelSet(CF_Color | CF_AlphaMask | CF_User)) {
        const DataChannel* in = src->channelReadOnly(id);
        if (!dst->hasChannel(id) || !in || in->type() != dst->channelType(id))
            continue;
        T v;
        // A first tile of two values settles it without a loop over the channel's tiles, which
        // on many threads costs more than a tile's look.
        if (in->tileCount() > 0 && !in->isTileMonotone(0))
            ids.push_back(id);
        else if (in->isMonotone(&v))
            dst->channelWriteOnly(id)->fillRect(dst->rect(), &v);
        else
            ids.push_back(id);
    }
    if (ids.empty())
        return;

    const PixelPlane* source = src;
    PixelPlane reduced;
    if (sw / 2 >= dw || sh / 2 >= dh) {
        const int fx = std::max(1, sw / dw), fy = std::max(1, sh / dh);
        if (fx >= 2 || fy >= 2) {
            const int w = (sw + fx - 1) / fx, h = (sh + fy - 1) / fy;
            if (w == dw && h == dh) {
                std::vector<const DataChannel*> ins;
                std::vector<DataChannel*> outs;
                for (int id : ids) {
                    ins.push_back(src->channelReadOnly(id));
                    outs.push_back(dst->channelReadWrite(id));
                }
                if (progress && progress->isCancelled())
                    return;
                reduceBoxedChannels<T>(ins, outs, fx, fy, progress);
                return;
            }
            if (dw <= sw && dh <= sh) {
                rescaleSumming<T>(*src, *dst, progress, clamp);
                return;
            }
            // One direction shrinks by 2 or more, the other grows: sum first, then bicubic.
            reduced = *src;
            reduced.resize({w, h}, false);
            if (progress)
                progress->setComplexity(p);
            rescaleSumming<T>(*src, reduced, progress, clamp);
            if (progress && progress->isCancelled())
                return;
            source = &reduced;
            sw = w;
            sh = h;
        }
    }
    if (progress) {
        progress->setComplexity(1.0 - p);
        progress->setEstimate(int(ids.size()) * dh);
    }
    bicubicStage<T>(*source, *dst, ids, progress, clamp);
}

template void rescaleBicubic<std::uint8_t, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
template void rescaleBicubic<std::uint16_t, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
template void rescaleBicubic<float, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*, ProgressData*, bool);

} // namespace Tavno::DataStorage

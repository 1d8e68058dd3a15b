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

    // Block k: 64 destination rows of one channel, channel by channel; each block reads the
    // source rows its taps reach and writes its own rows. False when cancelled.
    const int blocksPerChannel = (dh + kTile - 1) / kTile;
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
    Tasks::parallelFor(0, std::int64_t(blocksPerChannel) * std::int64_t(ids.size()), 1,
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

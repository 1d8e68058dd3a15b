#include "resample/PlaneRescale.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/BicubicWeights.h"
#include "resample/ElementRounding.h"
#include "resample/LanePool.h"
#include "resample/ProgressStage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tavno::DataStorage {

using Detail::RectT;

namespace {

constexpr int kTile = 64;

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
        for (int y = y0; y < y1; ++y) {
            const ns_Bicubic::RescaleWeights& Y = rows[size_t(y)];
            const float* taps[4];
            for (int k = 0; k < 4; ++k)
                taps[k] = samples.data() + size_t(std::clamp(Y.index - 1 + k, 0, sh - 1) - first) * size_t(sw);
            T* out = block.data() + size_t(y - y0) * size_t(dw);
            int x = 0;
#if defined(__SSE2__)
            // Four columns at once, each lane with the scalar loop's additions in its order.
            for (; x + 4 <= dw; x += 4) {
                __m128 acc = _mm_setzero_ps();
                for (int k = 0; k < 4; ++k) {
                    const __m128 wy = _mm_set1_ps(Y.weights[k]);
                    for (int j = 0; j < 4; ++j) {
                        const int* cx = &columnTaps[j][size_t(x)];
                        const __m128 sample = _mm_setr_ps(taps[k][cx[0]], taps[k][cx[1]], taps[k][cx[2]], taps[k][cx[3]]);
                        const __m128 wx = _mm_loadu_ps(&columnWeights[j][size_t(x)]);
                        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_mul_ps(sample, wx), wy));
                    }
                }
                float v[4];
                _mm_storeu_ps(v, acc);
                for (int l = 0; l < 4; ++l)
                    out[x + l] = ns_Rounding::fromFloat<T>(v[l], clamp);
            }
#endif
            for (; x < dw; ++x) {
                float acc = 0.0f;
                for (int k = 0; k < 4; ++k)
                    for (int j = 0; j < 4; ++j)
                        acc = acc + (taps[k][columnTaps[j][size_t(x)]] * columnWeights[j][size_t(x)]) * Y.weights[k];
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
        if (in->isMonotone(&v))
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
                for (int id : ids) {
                    if (progress) {
                        progress->setComplexity(1.0 / double(ids.size()));
                        if (progress->isCancelled())
                            return;
                    }
                    reduceBoxed<T>(src->channelReadOnly(id), dst->channelReadWrite(id), fx, fy, progress);
                }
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

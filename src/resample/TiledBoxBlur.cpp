#include "resample/TiledBoxBlur.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "resample/ElementRounding.h"
#include "resample/ProgressStage.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;

namespace ns_cltBlur {

namespace {

constexpr int kTile = 64;

bool cancelled(const ProgressData* progress)
{
    return progress && progress->isCancelled();
}

RectT<int> clipIfNotEmpty(const RectT<int>& r, const RectT<int>& bounds)
{
    return r.isEmpty() ? r : (r & bounds);
}

// Loads strip tx (one tile column of tileRect) of src into work.buffer0 in strip layout and
// sets the uniform-tile flags of its tile rows.
template <typename T>
void TB_GetData(const DataChannel* src, TB_IOData<float>& work, TB_IOData<T>& io, TB_AuxData& aux, int tx,
                const RectT<int>& tileRect, const TB_AlgData& alg)
{
    const int count = tileRect.height();
    bool any = false;
    T runValue{};
    for (int b = 0; b < count; ++b) {
        aux.monotone[size_t(b)] = 0;
        const int tile = src->tilesAcross() * (tileRect.top + b) + tx;
        if (!src->isTileMonotone(tile))
            continue;
        T v;
        src->getTileMonotoneValue(tile, &v);
        // A run of accepted tiles shares one value; a uniform tile of another value directly
        // below an accepted one is loaded as ordinary data.
        if (b > 0 && aux.monotone[size_t(b - 1)] && !(runValue == v))
            continue;
        aux.monotone[size_t(b)] = 1;
        aux.values[size_t(b)] = float(v);
        runValue = v;
        any = true;
    }

    auto load = [&](const RectT<int>& r, int offset) {
        if (r.isEmpty())
            return;
        if constexpr (std::is_same_v<T, float>) {
            getData(*src, r, work.buffer0.data() + offset, unsigned(kTile * sizeof(float)));
        } else {
            T* raw = io.buffer0.data() + offset;
            getData(*src, r, raw, unsigned(kTile * sizeof(T)));
            float* f = work.buffer0.data() + offset;
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    f[kTile * y + x] = float(raw[kTile * y + x]);
        }
    };

    if (!any) {
        std::fill(aux.monotoneResult.begin(), aux.monotoneResult.begin() + count, 0);
        std::fill(aux.monotoneIdle.begin(), aux.monotoneIdle.begin() + count, 0);
        load(RectT<int>{kTile * tx, kTile * tileRect.top, kTile * tx + kTile, kTile * tileRect.bottom} & src->rect(), 0);
        return;
    }

    ExpandMonotone(aux.monotoneResult, aux.monotone, count, alg.totalTileRadius);
    // At a radius that is a whole number of tiles, the first row of a computed block reads the
    // last row of the block one beyond the pass's tile reach: keep that block loaded and
    // filled too, or it would hold whatever an earlier strip left there.
    const int idleReach = alg.tileRadius + (alg.radius % kTile == 0 ? 1 : 0);
    ExpandMonotone(aux.monotoneIdle, aux.monotoneResult, count, idleReach);
    for (int b = 0; b < count; ++b) {
        const int ty = tileRect.top + b;
        const RectT<int> r = RectT<int>{kTile * tx, kTile * ty, kTile * tx + kTile, kTile * ty + kTile} & src->rect();
        if (aux.monotone[size_t(b)]) {
            if (aux.monotoneIdle[size_t(b)])
                continue;
            float* f = work.buffer0.data() + kTile * kTile * b;
            const float v = aux.values[size_t(b)];
            for (int y = 0; y < r.height(); ++y)
                std::fill(f + kTile * y, f + kTile * y + r.width(), v);
        } else {
            load(r, kTile * kTile * b);
        }
    }
}

// Converts the transposed results of rect (a part of one destination tile) and writes them.
template <typename T>
void TB_ActuallySetData(DataChannel* dst, TB_IOData<float>& work, TB_IOData<T>& io, const RectT<int>& rect, int offset,
                        int stride, bool clamp)
{
    float* f = work.buffer1.data() + offset;
    if constexpr (std::is_same_v<T, float>) {
        if (clamp)
            for (int y = 0; y < rect.height(); ++y)
                for (int x = 0; x < rect.width(); ++x)
                    f[y * stride + x] = ns_Rounding::clampUnit(f[y * stride + x]);
        setData(*dst, rect, f, unsigned(stride * sizeof(float)));
    } else {
        T* out = io.buffer1.data() + offset;
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                out[y * stride + x] = ns_Rounding::fromFloat<T>(f[y * stride + x], clamp);
        setData(*dst, rect, out, unsigned(stride * sizeof(T)));
    }
}

// Stores strip tx's transposed result: image rows of the strip become destination columns.
template <typename T>
void TB_SetData(DataChannel* dst, TB_IOData<float>& work, TB_IOData<T>& io, const TB_AuxData& aux, int tx,
                const RectT<int>& tileRect, int stride, const PointT<int>& origin, const RectT<int>& dstRect,
                bool clamp)
{
    for (int b = 0; b < tileRect.height(); ++b) {
        const int ty = tileRect.top + b;
        const int column = ty - origin.y / kTile;
        const int row = tx - origin.x / kTile;
        const RectT<int> B =
            RectT<int>{kTile * column, kTile * row, kTile * column + kTile, kTile * row + kTile} & dst->rect();
        if (B.isEmpty())
            continue;
        if (aux.monotoneResult[size_t(b)]) {
            const T v = ns_Rounding::fromFloat<T>(aux.values[size_t(b)], clamp);
            if (B.left >= dstRect.left && B.top >= dstRect.top && B.right <= dstRect.right && B.bottom <= dstRect.bottom)
                dst->tileFill(row * dst->tilesAcross() + column, &v);
            else
                dst->fillRect(B & dstRect, &v);
            continue;
        }
        const RectT<int> part = B & dstRect;
        if (part.isEmpty())
            continue;
        const int offset = kTile * b + (part.left - B.left) + (part.top - B.top) * stride;
        TB_ActuallySetData<T>(dst, work, io, part, offset, stride, clamp);
    }
}

// One sweep: every strip of srcRect blurred along its rows by all passes, stored transposed
// into dstRect of dst (origin: where the source's aligned region starts).
template <typename In, typename Out>
void TB_VPass(const DataChannel* src, DataChannel* dst, const TB_AlgData& alg, TB_IOData<float>& work,
              TB_IOData<In>& inIO, TB_IOData<Out>& outIO, TB_AuxData& aux, const RectT<int>& srcRect,
              const RectT<int>& dstRect, const PointT<int>& origin, ProgressData* progress, bool clamp)
{
    ProgressStage isolation(progress);
    const RectT<int> tileRect{srcRect.left >> 6, srcRect.top >> 6, (srcRect.right + 63) >> 6, (srcRect.bottom + 63) >> 6};
    if (cancelled(progress))
        return;
    if (progress)
        progress->setEstimate(tileRect.isEmpty() ? 0 : tileRect.width() * tileRect.height() * alg.passes);
    const int stride = src->height() >= 1 ? ((src->height() - 1) & ~3) + 4 : 4;
    const bool sse = Check_SSEAvailable();
    auto process = sse ? &TB_ProcessTile_SSE : &TB_ProcessTile;
    float* accumulator = aux.accumulator.data();

    for (int tx = tileRect.left; tx < tileRect.right; ++tx) {
        const int x = kTile * tx;
        const RectT<int> strip = RectT<int>{x, kTile * tileRect.top, x + kTile, kTile * tileRect.bottom} & src->rect();
        const int count = strip.width();
        const int length = strip.height();
        if (count <= 0 || length <= 0)
            continue;
        TB_GetData<In>(src, work, inIO, aux, tx, tileRect, alg);
        for (int p = 0; p < alg.passes; ++p) {
            const float* input = (p % 2 == 0) ? work.buffer0.data() : work.buffer1.data();
            float* output = (p % 2 == 0) ? work.buffer1.data() : work.buffer0.data();
            const bool last = p == alg.passes - 1;
            bool started = false;
            for (int b = 0; tileRect.top + b < tileRect.bottom; ++b) {
                if (aux.monotoneResult[size_t(b)]) {
                    if (!last && !aux.monotoneIdle[size_t(b)]) {
                        const int rows = std::min(kTile, length - kTile * b);
                        const float v = aux.values[size_t(b)];
                        for (int r = 0; r < rows; ++r)
                            std::fill(output + kTile * (kTile * b + r), output + kTile * (kTile * b + r) + count, v);
                    }
                } else {
                    if (!started) {
                        TB_StartAccumulator(input, accumulator, alg, b, length, count);
                        started = true;
                    }
                    process(input, output, accumulator, alg, b, length, count, stride, last);
                }
                if (progress) {
                    if (progress->isCancelled())
                        return;
                    progress->incStep();
                }
            }
        }
        TB_SetData<Out>(dst, work, outIO, aux, tx, tileRect, stride, origin, dstRect, clamp);
    }
}

} // namespace

void ExpandMonotone(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in, std::int32_t count,
                    std::int32_t reach)
{
    if (out.size() < size_t(std::max(count, 0)))
        out.resize(size_t(std::max(count, 0)));
    for (int j = count - 1; j >= 0; --j) {
        out[size_t(j)] = in[size_t(j)];
        if (in[size_t(j)])
            continue;
        for (int k = j + 1; k <= j + reach && k < count; ++k) {
            if (!out[size_t(k)])
                break;
            out[size_t(k)] = 0;
        }
    }
    for (int j = 0; j < count; ++j) {
        if (in[size_t(j)])
            continue;
        for (int k = j - 1; k >= j - reach && k >= 0; --k) {
            if (!out[size_t(k)])
                break;
            out[size_t(k)] = 0;
        }
    }
}

std::int32_t stripBufferLength(int width, int height)
{
    const int m = std::max(width, height);
    const int m4 = m >= 1 ? ((m - 1) & ~3) + 4 : 4;
    return kTile * m4;
}

template <typename T>
TB_Cache<T>::TB_Cache(std::int32_t n, const RectT<int>& tiles)
{
    const size_t length = size_t(std::max(n, 0));
    work.buffer0.assign(length, 0.0f);
    work.buffer1.assign(length, 0.0f);
    if constexpr (!std::is_same_v<T, float>) {
        io.buffer0.assign(length, T(0));
        io.buffer1.assign(length, T(0));
    }
    aux.accumulator.assign(std::max<size_t>(length, kTile), 0.0f);
    const size_t k = size_t(std::max({tiles.width(), tiles.height(), 0}));
    aux.monotone.assign(k, 0);
    aux.monotoneResult.assign(k, 0);
    aux.monotoneIdle.assign(k, 0);
    aux.values.assign(k, 0.0f);
}

template <typename T>
void Bluring_CLT<T>::Inner(const DataChannel* src, DataChannel* dst, DataChannel* scratch, const TB_AlgData2D& alg,
                           TB_Cache<T>& cache, const RectT<int>& rect, ProgressData* progress, bool clamp)
{
    ProgressStage isolation(progress);
    const RectT<int> grown{rect.left - alg.x.radius * alg.x.passes, rect.top - alg.y.radius * alg.y.passes,
                           rect.right + alg.x.radius * alg.x.passes, rect.bottom + alg.y.radius * alg.y.passes};
    const RectT<int> region = clipIfNotEmpty(grown, src->rect());
    if (region.isEmpty() || (rect & dst->rect()).isEmpty())
        return;
    const PointT<int> origin{std::max(region.left & ~63, 0), std::max(region.top & ~63, 0)};
    if (cancelled(progress))
        return;
    if (progress)
        progress->setComplexity(0.5);
    TB_VPass<T, float>(src, scratch, alg.y, cache.work, cache.io, cache.work, cache.aux, region, scratch->rect(), origin,
                       progress, false);
    if (cancelled(progress))
        return;
    if (progress)
        progress->setComplexity(0.5);
    TB_VPass<float, T>(scratch, dst, alg.x, cache.work, cache.work, cache.io, cache.aux, scratch->rect(), rect,
                       PointT<int>{-origin.y, -origin.x}, progress, clamp);
}

template struct TB_Cache<std::uint8_t>;
template struct TB_Cache<std::uint16_t>;
template struct TB_Cache<float>;
template struct Bluring_CLT<std::uint8_t>;
template struct Bluring_CLT<std::uint16_t>;
template struct Bluring_CLT<float>;

} // namespace ns_cltBlur

template <typename T>
void Bluring_CLT(const DataChannel* src, DataChannel* dst, const PointT<float>& sigma, const RectT<int>& rect,
                 ProgressData* progress, bool clamp)
{
    if (sigma.x <= 0.0f && sigma.y <= 0.0f) {
        if (dst != src)
            dst->copy(*src, rect, rect.topLeft());
        return;
    }
    if ((rect & dst->rect()).isEmpty())
        return;
    const ns_cltBlur::TB_AlgData2D alg(sigma.x, sigma.y, 3);
    const RectT<int> grown{rect.left - 3 * alg.x.radius, rect.top - 3 * alg.y.radius, rect.right + 3 * alg.x.radius,
                           rect.bottom + 3 * alg.y.radius};
    const RectT<int> region = ns_cltBlur::clipIfNotEmpty(grown, src->rect());
    if (region.isEmpty())
        return;
    const RectT<int> tiles{region.left >> 6, region.top >> 6, (region.right + 63) >> 6, (region.bottom + 63) >> 6};
    const RectT<int> aligned = ns_cltBlur::clipIfNotEmpty(
        RectT<int>{region.left & ~63, region.top & ~63, (region.right + 63) & ~63, (region.bottom + 63) & ~63},
        dst->rect());
    DataChannel scratch({aligned.height(), aligned.width()}, CT_Float);
    ns_cltBlur::TB_Cache<T> cache(ns_cltBlur::stripBufferLength(src->width(), src->height()), tiles);
    ns_cltBlur::Bluring_CLT<T>::Inner(src, dst, &scratch, alg, cache, rect, progress, clamp);
}

template void Bluring_CLT<std::uint8_t>(const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&,
                                        ProgressData*, bool);
template void Bluring_CLT<std::uint16_t>(const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&,
                                         ProgressData*, bool);
template void Bluring_CLT<float>(const DataChannel*, DataChannel*, const PointT<float>&, const RectT<int>&,
                                 ProgressData*, bool);

} // namespace Tavno::DataStorage

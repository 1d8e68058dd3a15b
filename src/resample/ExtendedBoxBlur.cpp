#include "resample/ExtendedBoxBlur.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define TAVNO_BLUR_SSE 1
#endif

namespace Tavno::DataStorage::ns_cltBlur {

namespace {

constexpr int kTile = 64;

inline float boxVariance(int k)
{
    return float(k * k - 1) / 12.0f;
}

inline int clampRow(int i, int length)
{
    return i < 0 ? 0 : (i >= length ? length - 1 : i);
}

} // namespace

void TB_AlgData2D::MakeValues(float sigma, std::int32_t passes, TB_AlgData& out)
{
    const float n = float(passes);
    const float a = ((sigma * 12.0f) * sigma) / n + 1.0f;
    const int w0 = int(std::sqrt(a));
    const int w = (w0 & 1) ? w0 : w0 - 1;
    const float alpha = ((sigma * sigma) / n - boxVariance(w + 2)) / ((boxVariance(w) - boxVariance(w + 2)) * float(w));
    const float beta = (1.0f - float(w) * alpha) / float(w + 2);
    out.radius = (w + 1) / 2;
    out.passes = passes;
    out.boxWeight = alpha;
    out.edgeWeight = beta;
    out.innerWeight = beta + alpha;
    out.tileRadius = ((out.radius - 1) / kTile) + 1;
    out.totalTileRadius = ((out.radius * passes - 1) / kTile) + 1;
}

TB_AlgData2D::TB_AlgData2D(float sigmaX, float sigmaY, std::int32_t passes)
{
    MakeValues(sigmaX, passes, x);
    MakeValues(sigmaY, passes, y);
}

void TB_ProcessTile(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                    std::int32_t length, std::int32_t count, std::int32_t outStride, bool transposed)
{
    const int R = alg.radius;
    const float alpha = alg.boxWeight;
    const float beta = alg.edgeWeight;
    const int end = std::min(kTile * block + kTile, length);
    for (int i = kTile * block; i < end; ++i) {
        const float* enterOuter = in + kTile * clampRow(i + R, length);
        const float* leaveOuter = in + kTile * clampRow(i - R - 1, length);
        const float* enterInner = in + kTile * clampRow(i + R - 1, length);
        const float* leaveInner = in + kTile * clampRow(i - R, length);
        for (int c = 0; c < count; ++c) {
            float t = (enterOuter[c] - leaveOuter[c]) * beta;
            t = t + accumulator[c];
            const float v = t + (enterInner[c] - leaveInner[c]) * alpha;
            accumulator[c] = v;
            if (transposed)
                out[i + outStride * c] = v;
            else
                out[kTile * i + c] = v;
        }
    }
}

#if TAVNO_BLUR_SSE

namespace {

// The four input rows one output row reads: entering and leaving the outer and inner boxes.
struct RowTaps {
    const float* enterOuter;
    const float* leaveOuter;
    const float* enterInner;
    const float* leaveInner;

    RowTaps(const float* in, int i, int R, int length)
        : enterOuter(in + kTile * clampRow(i + R, length)), leaveOuter(in + kTile * clampRow(i - R - 1, length)),
          enterInner(in + kTile * clampRow(i + R - 1, length)), leaveInner(in + kTile * clampRow(i - R, length))
    {
    }
};

// One row of four columns: the scalar routine's operations, four lanes at once.
inline __m128 step(const RowTaps& r, int c, __m128 acc, __m128 alpha, __m128 beta)
{
    __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(r.enterOuter + c), _mm_load_ps(r.leaveOuter + c)), beta);
    t = _mm_add_ps(t, acc);
    return _mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(r.enterInner + c), _mm_load_ps(r.leaveInner + c)), alpha));
}

} // namespace

void TB_ProcessTile_SSE(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                        std::int32_t length, std::int32_t count, std::int32_t outStride, bool transposed)
{
    const int R = alg.radius;
    const __m128 alpha = _mm_set1_ps(alg.boxWeight);
    const __m128 beta = _mm_set1_ps(alg.edgeWeight);
    const int begin = kTile * block;
    const int end = std::min(begin + kTile, length);
    if (!transposed) {
        for (int i = begin; i < end; ++i) {
            const RowTaps r(in, i, R, length);
            float* o = out + kTile * i;
            for (int c = 0; c < count; c += 4) {
                const __m128 v = step(r, c, _mm_load_ps(accumulator + c), alpha, beta);
                _mm_store_ps(accumulator + c, v);
                _mm_store_ps(o + c, v);
            }
        }
        return;
    }
    for (int i = begin; i < end; i += 4) {
        const RowTaps r0(in, i, R, length), r1(in, i + 1, R, length), r2(in, i + 2, R, length), r3(in, i + 3, R, length);
        for (int c = 0; c < count; c += 4) {
            __m128 v0 = step(r0, c, _mm_load_ps(accumulator + c), alpha, beta);
            __m128 v1 = step(r1, c, v0, alpha, beta);
            __m128 v2 = step(r2, c, v1, alpha, beta);
            __m128 v3 = step(r3, c, v2, alpha, beta);
            _mm_store_ps(accumulator + c, v3);
            _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
            _mm_store_ps(out + i + outStride * (c + 0), v0);
            _mm_store_ps(out + i + outStride * (c + 1), v1);
            _mm_store_ps(out + i + outStride * (c + 2), v2);
            _mm_store_ps(out + i + outStride * (c + 3), v3);
        }
    }
}

void cpuid(std::int32_t regs[4], std::int32_t leaf)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(unsigned(leaf), 0u, a, b, c, d);
    regs[0] = std::int32_t(a);
    regs[1] = std::int32_t(b);
    regs[2] = std::int32_t(c);
    regs[3] = std::int32_t(d);
}

#else

// Without the vector unit the scalar routine serves; results are identical by design.
void TB_ProcessTile_SSE(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                        std::int32_t length, std::int32_t count, std::int32_t outStride, bool transposed)
{
    TB_ProcessTile(in, out, accumulator, alg, block, length, count, outStride, transposed);
}

void cpuid(std::int32_t regs[4], std::int32_t)
{
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
}

#endif

namespace {

// Input rows of a buffer whose row r lives at 64 * (r & mask).
struct RingRows {
    const float* in;
    int mask;
    const float* operator()(int r) const { return in + kTile * (r & mask); }
};

// Input rows of a strip whose blocks lie anywhere: row r in block r / 64.
struct BlockRows {
    const float* const* blocks;
    const float* operator()(int r) const { return blocks[r >> 6] + kTile * (r & (kTile - 1)); }
};

// The four input rows output row i reads: entering and leaving the outer and inner boxes.
struct MaskedTaps {
    const float* enterOuter;
    const float* leaveOuter;
    const float* enterInner;
    const float* leaveInner;

    template <typename Rows>
    MaskedTaps(const Rows& rows, int i, int R, int length)
        : enterOuter(rows(clampRow(i + R, length))), leaveOuter(rows(clampRow(i - R - 1, length))),
          enterInner(rows(clampRow(i + R - 1, length))), leaveInner(rows(clampRow(i - R, length)))
    {
    }
};

template <typename Rows>
void stripScalar(const Rows& in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    const int R = alg.radius;
    const float alpha = alg.boxWeight;
    const float beta = alg.edgeWeight;
    const int end = std::min(kTile * block + kTile, length);
    for (int i = kTile * block; i < end; ++i) {
        const MaskedTaps r(in, i, R, length);
        float* o = out + kTile * (i & rowMask);
        for (int c = 0; c < count; ++c) {
            float t = (r.enterOuter[c] - r.leaveOuter[c]) * beta;
            t = t + accumulator[c];
            const float v = t + (r.enterInner[c] - r.leaveInner[c]) * alpha;
            accumulator[c] = v;
            o[c] = v;
        }
    }
}

void stripScalarRing(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                     std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripScalar(RingRows{in, rowMask}, out, accumulator, alg, block, length, count, rowMask);
}

void blockScalar(const float* const* blocks, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripScalar(BlockRows{blocks}, out, accumulator, alg, block, length, count, rowMask);
}

#if TAVNO_BLUR_SSE

// The vector routines keep the running sums of a row in registers through the block; per lane
// the operations are the scalar routine's, in its order (no fused multiply-add: the build
// forbids contraction).
template <int V, typename Rows>
void rowsSse(const Rows& in, float* out, float* accumulator, const TB_AlgData& alg, int begin, int end, int length,
             int mask)
{
    const int R = alg.radius;
    const __m128 alpha = _mm_set1_ps(alg.boxWeight);
    const __m128 beta = _mm_set1_ps(alg.edgeWeight);
    __m128 acc[V];
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        acc[v] = _mm_loadu_ps(accumulator + 4 * v);
    for (int i = begin; i < end; ++i) {
        const MaskedTaps r(in, i, R, length);
        float* o = out + kTile * (i & mask);
#pragma GCC unroll 16
        for (int v = 0; v < V; ++v) {
            const int c = 4 * v;
            __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(r.enterOuter + c), _mm_loadu_ps(r.leaveOuter + c)), beta);
            t = _mm_add_ps(t, acc[v]);
            acc[v] = _mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(r.enterInner + c), _mm_loadu_ps(r.leaveInner + c)), alpha));
            _mm_storeu_ps(o + c, acc[v]);
        }
    }
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        _mm_storeu_ps(accumulator + 4 * v, acc[v]);
}

template <int V, typename Rows>
__attribute__((target("avx2"))) void rowsAvx2(const Rows& in, float* out, float* accumulator, const TB_AlgData& alg,
                                              int begin, int end, int length, int mask)
{
    const int R = alg.radius;
    const __m256 alpha = _mm256_set1_ps(alg.boxWeight);
    const __m256 beta = _mm256_set1_ps(alg.edgeWeight);
    __m256 acc[V];
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        acc[v] = _mm256_loadu_ps(accumulator + 8 * v);
    for (int i = begin; i < end; ++i) {
        const MaskedTaps r(in, i, R, length);
        float* o = out + kTile * (i & mask);
#pragma GCC unroll 16
        for (int v = 0; v < V; ++v) {
            const int c = 8 * v;
            __m256 t = _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(r.enterOuter + c), _mm256_loadu_ps(r.leaveOuter + c)), beta);
            t = _mm256_add_ps(t, acc[v]);
            acc[v] = _mm256_add_ps(
                t, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(r.enterInner + c), _mm256_loadu_ps(r.leaveInner + c)), alpha));
            _mm256_storeu_ps(o + c, acc[v]);
        }
    }
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        _mm256_storeu_ps(accumulator + 8 * v, acc[v]);
}

template <int V, typename Rows>
__attribute__((target("avx512f"))) void rowsAvx512(const Rows& in, float* out, float* accumulator,
                                                   const TB_AlgData& alg, int begin, int end, int length, int mask)
{
    const int R = alg.radius;
    const __m512 alpha = _mm512_set1_ps(alg.boxWeight);
    const __m512 beta = _mm512_set1_ps(alg.edgeWeight);
    __m512 acc[V];
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        acc[v] = _mm512_loadu_ps(accumulator + 16 * v);
    for (int i = begin; i < end; ++i) {
        const MaskedTaps r(in, i, R, length);
        float* o = out + kTile * (i & mask);
#pragma GCC unroll 16
        for (int v = 0; v < V; ++v) {
            const int c = 16 * v;
            __m512 t = _mm512_mul_ps(_mm512_sub_ps(_mm512_loadu_ps(r.enterOuter + c), _mm512_loadu_ps(r.leaveOuter + c)), beta);
            t = _mm512_add_ps(t, acc[v]);
            acc[v] = _mm512_add_ps(
                t, _mm512_mul_ps(_mm512_sub_ps(_mm512_loadu_ps(r.enterInner + c), _mm512_loadu_ps(r.leaveInner + c)), alpha));
            _mm512_storeu_ps(o + c, acc[v]);
        }
    }
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        _mm512_storeu_ps(accumulator + 16 * v, acc[v]);
}

template <int V>
struct SseRows {
    template <typename Rows>
    static void run(const Rows& in, float* out, float* acc, const TB_AlgData& alg, int b, int e, int l, int m)
    {
        rowsSse<V>(in, out, acc, alg, b, e, l, m);
    }
};
template <int V>
struct Avx2Rows {
    template <typename Rows>
    static void run(const Rows& in, float* out, float* acc, const TB_AlgData& alg, int b, int e, int l, int m)
    {
        rowsAvx2<V>(in, out, acc, alg, b, e, l, m);
    }
};
template <int V>
struct Avx512Rows {
    template <typename Rows>
    static void run(const Rows& in, float* out, float* acc, const TB_AlgData& alg, int b, int e, int l, int m)
    {
        rowsAvx512<V>(in, out, acc, alg, b, e, l, m);
    }
};

// The instance for the number of vectors that cover the columns (at most 64 / W).
template <template <int> class Rows, int V, typename In>
void dispatchRows(int vectors, const In& in, float* out, float* acc, const TB_AlgData& alg, int begin, int end,
                  int length, int mask)
{
    if constexpr (V > 1) {
        if (vectors < V) {
            dispatchRows<Rows, V - 1, In>(vectors, in, out, acc, alg, begin, end, length, mask);
            return;
        }
    }
    Rows<V>::run(in, out, acc, alg, begin, end, length, mask);
}

template <template <int> class Rows, int W, typename In>
void stripVectorOf(const In& in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                   std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    const int begin = kTile * block;
    const int end = std::min(begin + kTile, length);
    dispatchRows<Rows, kTile / W, In>((count + W - 1) / W, in, out, accumulator, alg, begin, end, length, rowMask);
}

template <template <int> class Rows, int W>
void stripVector(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripVectorOf<Rows, W>(RingRows{in, rowMask}, out, accumulator, alg, block, length, count, rowMask);
}

template <template <int> class Rows, int W>
void blockVector(const float* const* blocks, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripVectorOf<Rows, W>(BlockRows{blocks}, out, accumulator, alg, block, length, count, rowMask);
}

#endif

} // namespace

std::vector<TB_StripRoutine> TB_StripRoutines()
{
    std::vector<TB_StripRoutine> routines;
#if TAVNO_BLUR_SSE
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        routines.push_back({"avx512", &stripVector<Avx512Rows, 16>});
    if (__builtin_cpu_supports("avx2"))
        routines.push_back({"avx2", &stripVector<Avx2Rows, 8>});
    routines.push_back({"sse", &stripVector<SseRows, 4>});
#endif
    routines.push_back({"scalar", &stripScalarRing});
    return routines;
}

TB_StripPass TB_PickStripPass(bool vector)
{
    if (!vector)
        return &stripScalarRing;
#if TAVNO_BLUR_SSE
    // Chosen once: the processor does not change while the program runs.
    static const TB_StripPass widest = TB_StripRoutines().front().pass;
    return widest;
#else
    return &stripScalarRing;
#endif
}

TB_BlockPass TB_PickBlockPass(bool vector)
{
    if (!vector)
        return &blockScalar;
#if TAVNO_BLUR_SSE
    static const TB_BlockPass widest = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f"))
            return &blockVector<Avx512Rows, 16>;
        if (__builtin_cpu_supports("avx2"))
            return &blockVector<Avx2Rows, 8>;
        return &blockVector<SseRows, 4>;
    }();
    return widest;
#else
    return &blockScalar;
#endif
}

bool Check_SSEAvailable()
{
    std::int32_t regs[4];
    cpuid(regs, 0);
    if (regs[0] <= 0)
        return false;
    cpuid(regs, 1);
    return (regs[3] >> 25) & 1;
}

namespace {

template <typename Rows>
void startAccumulator(const Rows& rows, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                      std::int32_t length, std::int32_t count)
{
    const int R = alg.radius;
    const int i0 = kTile * block;
    const float inner = alg.innerWeight;
    const float edge = alg.edgeWeight;
    auto at = [&](int row, int c) { return rows(row)[c]; };
    for (int c = 0; c < count; ++c) {
        float acc = ((float(R) * inner) + edge) * at(i0, c);
        for (int k = 0; k <= R - 2; ++k)
            acc = acc + at(std::min(i0 + k, length - 1), c) * inner;
        accumulator[c] = edge * at(std::min(i0 + R - 1, length - 1), c) + acc;
    }
}

} // namespace

void TB_StartAccumulator(const float* in, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                         std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    startAccumulator(RingRows{in, rowMask}, accumulator, alg, block, length, count);
}

void TB_StartAccumulatorBlocks(const float* const* blocks, float* accumulator, const TB_AlgData& alg,
                               std::int32_t block, std::int32_t length, std::int32_t count)
{
    startAccumulator(BlockRows{blocks}, accumulator, alg, block, length, count);
}

} // namespace Tavno::DataStorage::ns_cltBlur

#include "resample/ExtendedBoxBlur.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <xmmintrin.h>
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

// One row of four columns: the scalar routine's operations, four lanes at once.
inline __m128 step(const float* in, int i, int c, int R, int length, __m128 acc, __m128 alpha, __m128 beta)
{
    const __m128 eo = _mm_load_ps(in + kTile * clampRow(i + R, length) + c);
    const __m128 lo = _mm_load_ps(in + kTile * clampRow(i - R - 1, length) + c);
    const __m128 ei = _mm_load_ps(in + kTile * clampRow(i + R - 1, length) + c);
    const __m128 li = _mm_load_ps(in + kTile * clampRow(i - R, length) + c);
    __m128 t = _mm_mul_ps(_mm_sub_ps(eo, lo), beta);
    t = _mm_add_ps(t, acc);
    return _mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(ei, li), alpha));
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
            for (int c = 0; c < count; c += 4) {
                const __m128 v = step(in, i, c, R, length, _mm_load_ps(accumulator + c), alpha, beta);
                _mm_store_ps(accumulator + c, v);
                _mm_store_ps(out + kTile * i + c, v);
            }
        }
        return;
    }
    for (int i = begin; i < end; i += 4) {
        for (int c = 0; c < count; c += 4) {
            __m128 r0 = step(in, i, c, R, length, _mm_load_ps(accumulator + c), alpha, beta);
            __m128 r1 = step(in, i + 1, c, R, length, r0, alpha, beta);
            __m128 r2 = step(in, i + 2, c, R, length, r1, alpha, beta);
            __m128 r3 = step(in, i + 3, c, R, length, r2, alpha, beta);
            _mm_store_ps(accumulator + c, r3);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            _mm_store_ps(out + i + outStride * (c + 0), r0);
            _mm_store_ps(out + i + outStride * (c + 1), r1);
            _mm_store_ps(out + i + outStride * (c + 2), r2);
            _mm_store_ps(out + i + outStride * (c + 3), r3);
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

bool Check_SSEAvailable()
{
    std::int32_t regs[4];
    cpuid(regs, 0);
    if (regs[0] <= 0)
        return false;
    cpuid(regs, 1);
    return (regs[3] >> 25) & 1;
}

void TB_StartAccumulator(const float* in, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                         std::int32_t length, std::int32_t count)
{
    const int R = alg.radius;
    const int i0 = kTile * block;
    const float inner = alg.innerWeight;
    const float edge = alg.edgeWeight;
    for (int c = 0; c < count; ++c) {
        float acc = ((float(R) * inner) + edge) * in[kTile * i0 + c];
        for (int k = 0; k <= R - 2; ++k)
            acc = acc + in[kTile * std::min(i0 + k, length - 1) + c] * inner;
        accumulator[c] = edge * in[kTile * std::min(i0 + R - 1, length - 1) + c] + acc;
    }
}

} // namespace Tavno::DataStorage::ns_cltBlur

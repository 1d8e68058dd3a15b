/*
 * Blurs strips of up to 64 columns by a running sum: each output row is the previous one plus the
 * weighted rows that enter two nested boxes, minus those that leave. TB_AlgData2D turns a
 * deviation into radius and weights, and TB_StartAccumulator or TB_AccumulatorAt prepares the sum
 * for the row before the first one. The pass and row routines then carry it down the strip in the
 * accumulator, so rows must be taken in order with the same accumulator. Scalar, SSE, AVX2 and
 * AVX-512 forms repeat the same operations per column, and the TB_Pick functions choose among
 * them.
 */
#include "resample/ExtendedBoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define TAVNO_BLUR_SSE 1
#endif

namespace Tavno::DataStorage::ns_cltBlur {

namespace {

// Columns in a strip row and rows in a block. Input rows lie this many elements apart, however few
// columns are in use.
constexpr int kTile = 64;
// Three radii of this size and a rectangle's edge still fit in int.
constexpr float kMaxSigma = 5.0e8f;

// Variance of k equally weighted neighbours: for k = 3 the offsets -1, 0 and 1 give 8 / 12 = 2 /
// 3.
inline float boxVariance(int k)
{
    return float(k * k - 1) / 12.0f;
}

// Rows past either end repeat the end row. The length must be at least 1, since with 0 the upper
// branch would return -1.
inline int clampRow(int i, int length)
{
    return i < 0 ? 0 : (i >= length ? length - 1 : i);
}

} // namespace

// Finds the nested boxes, w and w + 2 wide, whose weighted mix sums to 1 and has the variance
// sigma * sigma / passes, as variances add up over the passes. For sigma = 2 and 3 passes: a = 17,
// w = 3, alpha = 1 / 6, beta = 0.1, radius 2 and innerWeight about 0.267; the taps 2 * 0.1 + 3 *
// 0.267 add up to 1. Sigma 0 gives w = 1, alpha = 1 and beta = 0, which copies the input. The
// number of passes is a divisor and must be positive.
void TB_AlgData2D::MakeValues(float sigma, std::int32_t passes, TB_AlgData& out)
{
    // A deviation read from a damaged setting may be NaN or infinite: it blurs nothing, as 0
    // does. Finite ones are held where the box width still converts to int.
    if (!std::isfinite(sigma))
        sigma = 0.0f;
    // The sign has no effect on the result, as sigma enters only squared.
    sigma = std::clamp(sigma, -kMaxSigma, kMaxSigma);
    const float n = float(passes);
    const float a = ((sigma * 12.0f) * sigma) / n + 1.0f;
    const int w0 = int(std::sqrt(a));
    // The width has to be odd for the box to have a centre row. As a is at least 1, w0 is too, and
    // an even w0 is at least 2, so w does not fall below 1.
    const int w = (w0 & 1) ? w0 : w0 - 1;
    const float alpha = ((sigma * sigma) / n - boxVariance(w + 2)) / ((boxVariance(w) - boxVariance(w + 2)) * float(w));
    const float beta = (1.0f - float(w) * alpha) / float(w + 2);
    out.radius = (w + 1) / 2;
    out.passes = passes;
    out.boxWeight = alpha;
    out.edgeWeight = beta;
    out.innerWeight = beta + alpha;
    // Blocks a tap can reach to either side, rounded up: radius 64 gives 1, radius 65 gives 2. The
    // total below does the same for the reach of all passes together.
    out.tileRadius = ((out.radius - 1) / kTile) + 1;
    out.totalTileRadius = ((out.radius * passes - 1) / kTile) + 1;
}

TB_AlgData2D::TB_AlgData2D(float sigmaX, float sigmaY, std::int32_t passes)
{
    MakeValues(sigmaX, passes, x);
    MakeValues(sigmaY, passes, y);
}

// On entry the accumulator holds the output of the row before the block, on return that of the
// last row written, so blocks follow one another from the top. The input is one contiguous strip
// with row i at 64 * i. Transposed output puts strip column c into output row c, outStride
// elements apart, at position i.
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
            // The order is fixed: outer difference times beta, plus the old sum, plus the inner
            // difference times alpha. The vector forms follow it, because another order would
            // round differently.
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
    // These loads need addresses aligned to 16 bytes, so the input must be aligned and c a
    // multiple of 4.
    __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(r.enterOuter + c), _mm_load_ps(r.leaveOuter + c)), beta);
    t = _mm_add_ps(t, acc);
    return _mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(r.enterInner + c), _mm_load_ps(r.leaveInner + c)), alpha));
}

} // namespace

// Input, output and accumulator must be aligned to 16 bytes, and for transposed output outStride
// must be a multiple of 4. Columns go in fours: with count = 6, columns 6 and 7 are computed and
// stored as well, so rows and accumulator need room for them.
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
    // Four rows at a time. When the strip's length is not a multiple of 4, the last step also
    // computes up to three rows past its end from clamped taps; the output needs room for them,
    // and the accumulator then stands past the last row.
    for (int i = begin; i < end; i += 4) {
        const RowTaps r0(in, i, R, length), r1(in, i + 1, R, length), r2(in, i + 2, R, length), r3(in, i + 3, R, length);
        for (int c = 0; c < count; c += 4) {
            __m128 v0 = step(r0, c, _mm_load_ps(accumulator + c), alpha, beta);
            // Each row starts from the result of the one above, so the four steps cannot be
            // reordered.
            __m128 v1 = step(r1, c, v0, alpha, beta);
            __m128 v2 = step(r2, c, v1, alpha, beta);
            __m128 v3 = step(r3, c, v2, alpha, beta);
            _mm_store_ps(accumulator + c, v3);
            // Before this each register holds four columns of one row; after it each holds rows i
            // to i + 3 of one column, which lie side by side in the transposed output.
            _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
            _mm_store_ps(out + i + outStride * (c + 0), v0);
            _mm_store_ps(out + i + outStride * (c + 1), v1);
            _mm_store_ps(out + i + outStride * (c + 2), v2);
            _mm_store_ps(out + i + outStride * (c + 3), v3);
        }
    }
}

// Registers are returned in the order EAX, EBX, ECX, EDX, for subleaf 0.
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

// All zeros make Check_SSEAvailable report false, since it needs a positive highest leaf.
void cpuid(std::int32_t regs[4], std::int32_t)
{
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
}

#endif

namespace {

// Input rows of a buffer whose row r lives at 64 * (r & mask).
struct RingRows {
    using Element = float;
    const float* in;
    // Number of ring rows less one, where that number is a power of two. With 255, row 300 lives
    // in slot 44, at element 2816. An output row i needs input rows i - R - 1 to i + R, so the
    // ring has to hold at least 2 * R + 2 rows.
    int mask;
    const float* operator()(int r) const { return in + kTile * (r & mask); }
};

// Input rows of a strip whose blocks lie anywhere: row r in block r / 64, 64 elements a row.
template <typename In>
struct BlockRows {
    using Element = In;
    // Row 130 is row 2 of blocks[2], at element 128. The element type behind the pointers is not
    // checked, so In must be the type that was stored.
    const void* const* blocks;
    const In* operator()(int r) const { return static_cast<const In*>(blocks[r >> 6]) + kTile * (r & (kTile - 1)); }
};

// The arithmetic of TB_ProcessTile for any range of rows, with the input found through a row
// functor so that rings and separate blocks share one loop. The accumulator must hold the output
// of row begin - 1; on return it holds that of row end - 1, ready for a next call that begins at
// end.
template <typename Rows>
void rowsScalar(const Rows& in, float* out, float* accumulator, const TB_AlgData& alg, int begin, int end,
                int length, int count, int rowMask)
{
    const int R = alg.radius;
    const float alpha = alg.boxWeight;
    const float beta = alg.edgeWeight;
    for (int i = begin; i < end; ++i) {
        const auto* enterOuter = in(clampRow(i + R, length));
        const auto* leaveOuter = in(clampRow(i - R - 1, length));
        const auto* enterInner = in(clampRow(i + R - 1, length));
        const auto* leaveInner = in(clampRow(i - R, length));
        // The output is addressed through its own mask, so it can be a ring of another size than
        // the input.
        float* o = out + kTile * (i & rowMask);
        for (int c = 0; c < count; ++c) {
            float t = (float(enterOuter[c]) - float(leaveOuter[c])) * beta;
            t = t + accumulator[c];
            const float v = t + (float(enterInner[c]) - float(leaveInner[c])) * alpha;
            accumulator[c] = v;
            o[c] = v;
        }
    }
}

// One block is 64 rows, fewer at the end of the strip: block 1 of a strip of 100 rows covers rows
// 64 to 99.
template <typename Rows>
void stripScalar(const Rows& in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    rowsScalar(in, out, accumulator, alg, kTile * block, std::min(kTile * block + kTile, length), length, count, rowMask);
}

void rowsScalarRing(const float* in, std::int32_t inMask, float* out, std::int32_t outMask, float* accumulator,
                    const TB_AlgData& alg, std::int32_t begin, std::int32_t end, std::int32_t length, std::int32_t count)
{
    rowsScalar(RingRows{in, inMask}, out, accumulator, alg, begin, end, length, count, outMask);
}

template <typename In>
void rowsScalarBlocks(const void* const* blocks, float* out, std::int32_t outMask, float* accumulator,
                      const TB_AlgData& alg, std::int32_t begin, std::int32_t end, std::int32_t length, std::int32_t count)
{
    rowsScalar(BlockRows<In>{blocks}, out, accumulator, alg, begin, end, length, count, outMask);
}

// One mask serves both sides here, so input and output have rings of the same size; rowsScalarRing
// takes a mask for each.
void stripScalarRing(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                     std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripScalar(RingRows{in, rowMask}, out, accumulator, alg, block, length, count, rowMask);
}

template <typename In>
void blockScalar(const void* const* blocks, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripScalar(BlockRows<In>{blocks}, out, accumulator, alg, block, length, count, rowMask);
}

#if TAVNO_BLUR_SSE

// Elements as floats, one vector at a time (integers convert exactly).
inline __m128 loadSse(const float* p)
{
    // Unaligned loads: unlike TB_ProcessTile_SSE, the routines below ask for no alignment of rows
    // or accumulator.
    return _mm_loadu_ps(p);
}
inline __m128 loadSse(const std::uint16_t* p)
{
    // Reads exactly eight bytes, the four elements wanted. Interleaving with zeros widens them as
    // unsigned values, so 65535 does not turn negative.
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, _mm_setzero_si128()));
}
inline __m128 loadSse(const std::uint8_t* p)
{
    std::int32_t bytes;
    // Copying four bytes reads no further than the four elements and works at any address.
    std::memcpy(&bytes, p, sizeof bytes);
    const __m128i b = _mm_cvtsi32_si128(bytes);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero));
}

// The target attribute allows AVX2 instructions in these functions while the rest of the code
// stays runnable without them. A function of this kind can be inlined only where the caller has
// the target too.
__attribute__((target("avx2"), always_inline)) inline __m256 loadAvx2(const float* p)
{
    return _mm256_loadu_ps(p);
}
__attribute__((target("avx2"), always_inline)) inline __m256 loadAvx2(const std::uint16_t* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
__attribute__((target("avx2"), always_inline)) inline __m256 loadAvx2(const std::uint8_t* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// Masked forms with every lane set: the plain ones trip GCC's uninitialized-value warning.
constexpr __mmask16 kAll = 0xFFFF;
__attribute__((target("avx512f"), always_inline)) inline __m512 loadAvx512(const float* p)
{
    return _mm512_loadu_ps(p);
}
__attribute__((target("avx512f"), always_inline)) inline __m512 loadAvx512(const std::uint16_t* p)
{
    return _mm512_maskz_cvtepi32_ps(kAll, _mm512_maskz_cvtepu16_epi32(kAll, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))));
}
__attribute__((target("avx512f"), always_inline)) inline __m512 loadAvx512(const std::uint8_t* p)
{
    // Sixteen bytes become sixteen 32-bit integers and then floats; every 8-bit and 16-bit value
    // is exact in single precision.
    return _mm512_maskz_cvtepi32_ps(kAll, _mm512_maskz_cvtepu8_epi32(kAll, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

// The vector routines keep the running sums of a row in registers through the block; per lane
// the operations are the scalar routine's, in its order (no fused multiply-add: the build
// forbids contraction). Each output row loads only the rows entering the outer box and leaving
// the inner one: the row entering the inner box is the one that entered the outer box a row
// before, and the row leaving the outer box the one that left the inner box a row before (the
// same clamped rows, so the same values). V vectors of columns from column `col`.
template <int V, typename Rows>
void rowsSse(const Rows& in, float* out, float* accumulator, const TB_AlgData& alg, int begin, int end, int length,
             int mask, int col)
{
    const int R = alg.radius;
    const __m128 alpha = _mm_set1_ps(alg.boxWeight);
    const __m128 beta = _mm_set1_ps(alg.edgeWeight);
    __m128 acc[V], enterInner[V], leaveOuter[V];
    // The rows that entered the outer box and left the inner one at row begin - 1. Row begin needs
    // them as its inner entering and outer leaving rows, so they are loaded once to start the
    // carry.
    const auto* firstEnter = in(clampRow(begin + R - 1, length)) + col;
    const auto* firstLeave = in(clampRow(begin - R - 1, length)) + col;
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v) {
        acc[v] = _mm_loadu_ps(accumulator + col + 4 * v);
        enterInner[v] = loadSse(firstEnter + 4 * v);
        leaveOuter[v] = loadSse(firstLeave + 4 * v);
    }
    // Rows whose taps all lie inside the strip take them without clamping: the same rows,
    // and the loop without the clamps' compares runs markedly faster.
    auto rows = [&](int from, int to, auto clamped) __attribute__((always_inline)) {
        for (int i = from; i < to; ++i) {
            // The flag is passed as std::true_type or std::false_type, so its value is part of the
            // type and each call gets a loop without a test per row.
            const auto* enter = in(clamped ? clampRow(i + R, length) : i + R) + col;
            const auto* leave = in(clamped ? clampRow(i - R, length) : i - R) + col;
            float* o = out + kTile * (i & mask) + col;
#pragma GCC unroll 16
            for (int v = 0; v < V; ++v) {
                const __m128 e = loadSse(enter + 4 * v);
                const __m128 l = loadSse(leave + 4 * v);
                __m128 t = _mm_mul_ps(_mm_sub_ps(e, leaveOuter[v]), beta);
                t = _mm_add_ps(t, acc[v]);
                acc[v] = _mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(enterInner[v], l), alpha));
                // Handing on e and l must follow the sum above, which still needs the rows carried
                // from the previous output row.
                enterInner[v] = e;
                leaveOuter[v] = l;
                _mm_storeu_ps(o + 4 * v, acc[v]);
            }
        }
    };
    // Splits the range into clamped start, plain middle and clamped end. With R = 10, length 100
    // and rows 0 to 63, inner is 10 and innerEnd 64: rows 0 to 9 are clamped and the rest plain.
    // For rows 64 to 99, inner is 64 and innerEnd 90, so the last ten are clamped.
    const int inner = std::min(std::max(begin, R), end);
    const int innerEnd = std::max(std::min(end, length - R), inner);
    rows(begin, inner, std::true_type{});
    rows(inner, innerEnd, std::false_type{});
    rows(innerEnd, end, std::true_type{});
#pragma GCC unroll 16
    // Written back once per call, so that the next block or range can continue from the last row.
    for (int v = 0; v < V; ++v)
        _mm_storeu_ps(accumulator + col + 4 * v, acc[v]);
}

template <int V, typename Rows>
__attribute__((target("avx2"))) void rowsAvx2(const Rows& rowsOf, float* out, float* accumulator,
                                              const TB_AlgData& alg, int begin, int end, int length, int mask, int col)
{
    const Rows in = rowsOf; // as in rowsAvx512
    const int R = alg.radius;
    const __m256 alpha = _mm256_set1_ps(alg.boxWeight);
    const __m256 beta = _mm256_set1_ps(alg.edgeWeight);
    __m256 acc[V], enterInner[V], leaveOuter[V];
    // Seeds the carried rows from the taps of row begin - 1. They are clamped, as for begin = 0
    // the leaving row would be -R - 1.
    const auto* firstEnter = in(clampRow(begin + R - 1, length)) + col;
    const auto* firstLeave = in(clampRow(begin - R - 1, length)) + col;
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v) {
        acc[v] = _mm256_loadu_ps(accumulator + col + 8 * v);
        enterInner[v] = loadAvx2(firstEnter + 8 * v);
        leaveOuter[v] = loadAvx2(firstLeave + 8 * v);
    }
    // Rows whose taps all lie inside the strip take them without clamping: the same rows,
    // and the loop without the clamps' compares runs markedly faster.
    auto rows = [&](int from, int to, auto clamped) __attribute__((target("avx2"), always_inline)) {
        for (int i = from; i < to; ++i) {
            const auto* enter = in(clamped ? clampRow(i + R, length) : i + R) + col;
            const auto* leave = in(clamped ? clampRow(i - R, length) : i - R) + col;
            float* o = out + kTile * (i & mask) + col;
#pragma GCC unroll 16
            for (int v = 0; v < V; ++v) {
                const __m256 e = loadAvx2(enter + 8 * v);
                const __m256 l = loadAvx2(leave + 8 * v);
                __m256 t = _mm256_mul_ps(_mm256_sub_ps(e, leaveOuter[v]), beta);
                t = _mm256_add_ps(t, acc[v]);
                acc[v] = _mm256_add_ps(t, _mm256_mul_ps(_mm256_sub_ps(enterInner[v], l), alpha));
                enterInner[v] = e;
                leaveOuter[v] = l;
                _mm256_storeu_ps(o + 8 * v, acc[v]);
            }
        }
    };
    // A short strip may have no plain middle. With R = 60, length 100 and rows 0 to 63, inner is
    // 60 and innerEnd is max(40, 60) = 60: the middle call does nothing and each row still runs
    // once.
    const int inner = std::min(std::max(begin, R), end);
    const int innerEnd = std::max(std::min(end, length - R), inner);
    rows(begin, inner, std::true_type{});
    rows(inner, innerEnd, std::false_type{});
    rows(innerEnd, end, std::true_type{});
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        _mm256_storeu_ps(accumulator + col + 8 * v, acc[v]);
}

template <int V, typename Rows>
__attribute__((target("avx512f"))) void rowsAvx512(const Rows& rowsOf, float* out, float* accumulator,
                                                   const TB_AlgData& alg, int begin, int end, int length, int mask,
                                                   int col)
{
    // A copy the stores cannot alias: otherwise its pointer and mask are loaded again for
    // every row.
    const Rows in = rowsOf;
    const int R = alg.radius;
    const __m512 alpha = _mm512_set1_ps(alg.boxWeight);
    const __m512 beta = _mm512_set1_ps(alg.edgeWeight);
    // With V = 4 these hold all 64 columns of a strip row, sixteen floats a register.
    __m512 acc[V], enterInner[V], leaveOuter[V];
    const auto* firstEnter = in(clampRow(begin + R - 1, length)) + col;
    const auto* firstLeave = in(clampRow(begin - R - 1, length)) + col;
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v) {
        acc[v] = _mm512_loadu_ps(accumulator + col + 16 * v);
        enterInner[v] = loadAvx512(firstEnter + 16 * v);
        leaveOuter[v] = loadAvx512(firstLeave + 16 * v);
    }
    // Rows whose taps all lie inside the strip take them without clamping: the same rows,
    // and the loop without the clamps' compares runs markedly faster.
    auto rows = [&](int from, int to, auto clamped) __attribute__((target("avx512f"), always_inline)) {
        // Two rows an iteration: the second takes over the first's carried rows in registers
        // instead of through copies, and the loop's own steps are halved.
#pragma GCC unroll 2
        for (int i = from; i < to; ++i) {
            const auto* enter = in(clamped ? clampRow(i + R, length) : i + R) + col;
            const auto* leave = in(clamped ? clampRow(i - R, length) : i - R) + col;
            float* o = out + kTile * (i & mask) + col;
#pragma GCC unroll 16
            for (int v = 0; v < V; ++v) {
                const __m512 e = loadAvx512(enter + 16 * v);
                const __m512 l = loadAvx512(leave + 16 * v);
                __m512 t = _mm512_mul_ps(_mm512_sub_ps(e, leaveOuter[v]), beta);
                t = _mm512_add_ps(t, acc[v]);
                acc[v] = _mm512_add_ps(t, _mm512_mul_ps(_mm512_sub_ps(enterInner[v], l), alpha));
                enterInner[v] = e;
                leaveOuter[v] = l;
                _mm512_storeu_ps(o + 16 * v, acc[v]);
            }
        }
    };
    // Limiting inner to end covers a radius larger than the range: with R = 200 and rows 0 to 63,
    // inner and innerEnd are both 64 and the first call does all the work. Without the outer max,
    // innerEnd could fall below inner, and the last call would add rows to the sums a second time.
    const int inner = std::min(std::max(begin, R), end);
    const int innerEnd = std::max(std::min(end, length - R), inner);
    rows(begin, inner, std::true_type{});
    rows(inner, innerEnd, std::false_type{});
    rows(innerEnd, end, std::true_type{});
#pragma GCC unroll 16
    for (int v = 0; v < V; ++v)
        _mm512_storeu_ps(accumulator + col + 16 * v, acc[v]);
}

// Width W floats a vector; at most G vectors at once, so that the running sums and the two
// carried rows stay in registers.
template <int V>
struct SseRows {
    // A group is 16 columns wide here, so a full strip takes four groups, against two for AVX2 and
    // one for AVX-512.
    static constexpr int W = 4, G = 4;
    // The function sits in a class because a function template cannot be passed as a template
    // template argument, which dispatchRows and rowsVectorOf need.
    template <typename Rows>
    static void run(const Rows& in, float* out, float* acc, const TB_AlgData& alg, int b, int e, int l, int m, int c)
    {
        rowsSse<V>(in, out, acc, alg, b, e, l, m, c);
    }
};
template <int V>
struct Avx2Rows {
    static constexpr int W = 8, G = 4;
    template <typename Rows>
    static void run(const Rows& in, float* out, float* acc, const TB_AlgData& alg, int b, int e, int l, int m, int c)
    {
        rowsAvx2<V>(in, out, acc, alg, b, e, l, m, c);
    }
};
template <int V>
struct Avx512Rows {
    static constexpr int W = 16, G = 4;
    template <typename Rows>
    static void run(const Rows& in, float* out, float* acc, const TB_AlgData& alg, int b, int e, int l, int m, int c)
    {
        rowsAvx512<V>(in, out, acc, alg, b, e, l, m, c);
    }
};

// The instance for the number of vectors that cover the columns (at most G).
template <template <int> class Rows, int V, typename In>
void dispatchRows(int vectors, const In& in, float* out, float* acc, const TB_AlgData& alg, int begin, int end,
                  int length, int mask, int col)
{
    // Turns the run-time number into a template argument by counting down from G: 3 vectors fail
    // to fill V = 4 and are passed on to V = 3, which runs. The number must be at least 1; V = 1
    // ends the recursion and runs without a test.
    if constexpr (V > 1) {
        if (vectors < V) {
            dispatchRows<Rows, V - 1, In>(vectors, in, out, acc, alg, begin, end, length, mask, col);
            return;
        }
    }
    Rows<V>::run(in, out, acc, alg, begin, end, length, mask, col);
}

// Columns are independent: groups of G vectors, one after the other through the rows.
template <template <int> class Rows, typename In>
void rowsVectorOf(const In& in, float* out, float* accumulator, const TB_AlgData& alg, int begin, int end, int length,
                  int count, int rowMask)
{
    constexpr int W = Rows<1>::W, G = Rows<1>::G;
    // Rounded up to whole vectors: 20 columns with W = 8 take 3 vectors, so columns 20 to 23 are
    // computed and stored too. Up to 64 columns this stays within the row, as 64 is a multiple of
    // each W, but the accumulator needs the room as well.
    const int vectors = (count + W - 1) / W;
    for (int v = 0; v < vectors; v += G)
        dispatchRows<Rows, G, In>(std::min(G, vectors - v), in, out, accumulator, alg, begin, end, length, rowMask, W * v);
}

template <template <int> class Rows, typename In>
void stripVectorOf(const In& in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                   std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    // The same range of rows as stripScalar, so the two can stand in for each other block by
    // block.
    const int begin = kTile * block;
    rowsVectorOf<Rows>(in, out, accumulator, alg, begin, std::min(begin + kTile, length), length, count, rowMask);
}

template <template <int> class Rows>
void rowsVectorRing(const float* in, std::int32_t inMask, float* out, std::int32_t outMask, float* accumulator,
                    const TB_AlgData& alg, std::int32_t begin, std::int32_t end, std::int32_t length, std::int32_t count)
{
    rowsVectorOf<Rows>(RingRows{in, inMask}, out, accumulator, alg, begin, end, length, count, outMask);
}

template <template <int> class Rows, typename In>
void rowsVectorBlocks(const void* const* blocks, float* out, std::int32_t outMask, float* accumulator,
                      const TB_AlgData& alg, std::int32_t begin, std::int32_t end, std::int32_t length, std::int32_t count)
{
    rowsVectorOf<Rows>(BlockRows<In>{blocks}, out, accumulator, alg, begin, end, length, count, outMask);
}

template <template <int> class Rows>
void stripVector(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripVectorOf<Rows>(RingRows{in, rowMask}, out, accumulator, alg, block, length, count, rowMask);
}

template <template <int> class Rows, typename In>
void blockVector(const void* const* blocks, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                 std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    stripVectorOf<Rows>(BlockRows<In>{blocks}, out, accumulator, alg, block, length, count, rowMask);
}

#endif

} // namespace

// Lists the routines this processor can run, widest first. The TB_Pick functions take the front
// entry, so the order matters; the scalar entry at the end keeps the list from being empty.
std::vector<TB_StripRoutine> TB_StripRoutines()
{
    std::vector<TB_StripRoutine> routines;
#if TAVNO_BLUR_SSE
    // Fills in the processor data that the queries below read, in case this runs before the
    // program's constructors have done so.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        routines.push_back({"avx512", &stripVector<Avx512Rows>, &rowsVectorRing<Avx512Rows>});
    if (__builtin_cpu_supports("avx2"))
        routines.push_back({"avx2", &stripVector<Avx2Rows>, &rowsVectorRing<Avx2Rows>});
    routines.push_back({"sse", &stripVector<SseRows>, &rowsVectorRing<SseRows>});
#endif
    routines.push_back({"scalar", &stripScalarRing, &rowsScalarRing});
    return routines;
}

// The choice affects speed, not values. Passing false gives the scalar routine, which serves as a
// reference for the vector ones.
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

TB_StripRows TB_PickStripRows(bool vector)
{
    if (!vector)
        return &rowsScalarRing;
    // No conditional block is needed: in a build without vector code the front entry is the scalar
    // routine itself. The initialization of a local static is thread-safe, so sweeps on several
    // threads may ask at once.
    static const TB_StripRows widest = TB_StripRoutines().front().rows;
    return widest;
}

// The same order as TB_StripRoutines, for strips whose blocks lie apart and hold elements of type
// In.
template <typename In>
std::vector<TB_BlockRoutine> TB_BlockRoutines()
{
    std::vector<TB_BlockRoutine> routines;
#if TAVNO_BLUR_SSE
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        routines.push_back({"avx512", &blockVector<Avx512Rows, In>, &rowsVectorBlocks<Avx512Rows, In>});
    if (__builtin_cpu_supports("avx2"))
        routines.push_back({"avx2", &blockVector<Avx2Rows, In>, &rowsVectorBlocks<Avx2Rows, In>});
    routines.push_back({"sse", &blockVector<SseRows, In>, &rowsVectorBlocks<SseRows, In>});
#endif
    routines.push_back({"scalar", &blockScalar<In>, &rowsScalarBlocks<In>});
    return routines;
}

template <typename In>
TB_BlockPass TB_PickBlockPass(bool vector)
{
    if (!vector)
        return &blockScalar<In>;
    // One static per element type, as each instance of the template has its own.
    static const TB_BlockPass widest = TB_BlockRoutines<In>().front().pass;
    return widest;
}

template <typename In>
TB_BlockRows TB_PickBlockRows(bool vector)
{
    if (!vector)
        return &rowsScalarBlocks<In>;
    static const TB_BlockRows widest = TB_BlockRoutines<In>().front().rows;
    return widest;
}

bool Check_SSEAvailable()
{
    // Asked once: in a virtual machine every cpuid leaves to the hypervisor, and each sweep asks.
    static const bool available = [] {
        std::int32_t regs[4];
        cpuid(regs, 0);
        // Leaf 0 returns the highest leaf that may be asked for; without leaf 1 there are no
        // feature bits to read.
        if (regs[0] <= 0)
            return false;
        cpuid(regs, 1);
        // Bit 25 of EDX in leaf 1 reports SSE.
        return bool((regs[3] >> 25) & 1);
    }();
    return available;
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
    auto at = [&](int row, int c) { return float(rows(row)[c]); };
    for (int c = 0; c < count; ++c) {
        float acc = ((float(R) * inner) + edge) * at(i0, c);
        // Runs R - 1 times, so not at all for radius 1, where just the two edge taps and the
        // repeated row count.
        for (int k = 0; k <= R - 2; ++k)
            acc = acc + at(std::min(i0 + k, length - 1), c) * inner;
        accumulator[c] = edge * at(std::min(i0 + R - 1, length - 1), c) + acc;
    }
}

#if TAVNO_BLUR_SSE
// accumulatorAt's sums, sixteen columns at a time with the same operations per column.
template <typename Rows, typename Element>
__attribute__((target("avx512f"))) void accumulatorAtAvx512(const Rows& rows, float* accumulator,
                                                            const TB_AlgData& alg, const Element* first,
                                                            const Element* last, int i, int length, int count)
{
    const int R = alg.radius;
    const __m512 inner = _mm512_set1_ps(alg.innerWeight);
    const __m512 edge = _mm512_set1_ps(alg.edgeWeight);
    __m512 sum[4];
#pragma GCC unroll 4
    for (int v = 0; v < 4; ++v)
        sum[v] = _mm512_mul_ps(_mm512_add_ps(loadAvx512(first + 16 * v), loadAvx512(last + 16 * v)), edge);
    // The 2 * R - 1 inner rows, added from top to bottom as in the scalar branch of accumulatorAt,
    // so that both round alike.
    for (int k = i - R + 1; k <= i + R - 1; ++k) {
        const auto* r = rows(clampRow(k, length));
#pragma GCC unroll 4
        for (int v = 0; v < 4; ++v)
            sum[v] = _mm512_add_ps(sum[v], _mm512_mul_ps(loadAvx512(r + 16 * v), inner));
    }
    // The registers hold 64 columns whatever the count, so they go through a local row and only
    // count floats reach the caller's accumulator.
    alignas(64) float out[kTile];
#pragma GCC unroll 4
    for (int v = 0; v < 4; ++v)
        _mm512_store_ps(out + 16 * v, sum[v]);
    std::memcpy(accumulator, out, sizeof(float) * size_t(count));
}
#endif

// The pass's output at row - 1 summed from its taps, rows past the strip's ends repeating
// its first and last: the running sum can begin anywhere in the strip with nothing carried in.
template <typename Rows>
void accumulatorAt(const Rows& rows, float* accumulator, const TB_AlgData& alg, std::int32_t row, std::int32_t length,
                   std::int32_t count)
{
    const int R = alg.radius;
    // For row 0 this is -1, so row numbers are clamped before use. With R = 2 the taps -3 to 1
    // then become rows 0, 0, 0, 0 and 1.
    const int i = row - 1;
    const float inner = alg.innerWeight;
    const float edge = alg.edgeWeight;
    const auto* first = rows(clampRow(i - R, length));
    const auto* last = rows(clampRow(i + R, length));
#if TAVNO_BLUR_SSE
    // Chosen once: the processor does not change while the program runs.
    static const bool wide = [] {
        __builtin_cpu_init();
        return bool(__builtin_cpu_supports("avx512f"));
    }();
    if (wide) {
        accumulatorAtAvx512(rows, accumulator, alg, first, last, i, length, count);
        return;
    }
#endif
    // Summed in a local row (all 64 columns, the strip's rows are 64 wide), which the stores
    // of the rows, bytes among them, cannot alias.
    float sum[kTile];
    for (int c = 0; c < kTile; ++c)
        sum[c] = (float(first[c]) + float(last[c])) * edge;
    // The cost grows with the radius, unlike a step of the running sum, so this is meant for the
    // start of a range and not for each row.
    for (int k = i - R + 1; k <= i + R - 1; ++k) {
        const auto* r = rows(clampRow(k, length));
        for (int c = 0; c < kTile; ++c)
            sum[c] = sum[c] + float(r[c]) * inner;
    }
    std::memcpy(accumulator, sum, sizeof(float) * size_t(count));
}

} // namespace

// Uses the rows that really lie above, where TB_StartAccumulator repeats the block's first row. A
// range that begins in the middle of a strip needs this one to agree with a sweep from the top, up
// to rounding. Rows row - 1 - R to row - 1 + R must still be in the ring.
void TB_AccumulatorAt(const float* in, float* accumulator, const TB_AlgData& alg, std::int32_t row,
                      std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    accumulatorAt(RingRows{in, rowMask}, accumulator, alg, row, length, count);
}

template <typename In>
void TB_AccumulatorAtBlocks(const void* const* blocks, float* accumulator, const TB_AlgData& alg, std::int32_t row,
                            std::int32_t length, std::int32_t count)
{
    accumulatorAt(BlockRows<In>{blocks}, accumulator, alg, row, length, count);
}

// Meant for block 0, or for a block whose upper neighbours are to be ignored; no row above the
// block is read.
void TB_StartAccumulator(const float* in, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                         std::int32_t length, std::int32_t count, std::int32_t rowMask)
{
    startAccumulator(RingRows{in, rowMask}, accumulator, alg, block, length, count);
}

// The start for input in separate blocks; it reads from the given block downwards, so pointers to
// earlier blocks are not touched.
template <typename In>
void TB_StartAccumulatorBlocks(const void* const* blocks, float* accumulator, const TB_AlgData& alg,
                               std::int32_t block, std::int32_t length, std::int32_t count)
{
    startAccumulator(BlockRows<In>{blocks}, accumulator, alg, block, length, count);
}

// Instantiates the block templates for the element types that have load functions above; a further
// type needs its own loadSse, loadAvx2 and loadAvx512 first.
#define TAVNO_BLOCK_PASS_INSTANCES(In)                                                                             \
    template std::vector<TB_BlockRoutine> TB_BlockRoutines<In>();                                                  \
    template TB_BlockPass TB_PickBlockPass<In>(bool);                                                             \
    template TB_BlockRows TB_PickBlockRows<In>(bool);                                                             \
    template void TB_StartAccumulatorBlocks<In>(const void* const*, float*, const TB_AlgData&, std::int32_t,       \
                                                std::int32_t, std::int32_t);                                       \
    template void TB_AccumulatorAtBlocks<In>(const void* const*, float*, const TB_AlgData&, std::int32_t,          \
                                             std::int32_t, std::int32_t);
TAVNO_BLOCK_PASS_INSTANCES(float)
TAVNO_BLOCK_PASS_INSTANCES(std::uint8_t)
TAVNO_BLOCK_PASS_INSTANCES(std::uint16_t)
#undef TAVNO_BLOCK_PASS_INSTANCES

} // namespace Tavno::DataStorage::ns_cltBlur

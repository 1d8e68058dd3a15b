#include "colour/PrecalculatedRun.h"

#include "colour/SampleConverters.h"
#include "colour/XForm.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVNO_VECTOR_RUN 1
#include <immintrin.h>
#define TAVNO_AVX2 __attribute__((target("avx2")))
#endif

namespace Tavno::CMM {

namespace {
std::atomic<bool> g_VectorKernels{true};
} // namespace

bool cPrecalculatedRun::SetVectorKernels(bool allowed)
{
    return g_VectorKernels.exchange(allowed);
}

template <bool Curves>
inline cPrecalculatedRun::sNode cPrecalculatedRun::Locate(int axis, std::uint16_t v) const
{
    if constexpr (Curves)
        v = m_CurveIpol.Eval016(v, m_Curves[axis]);
    // The grid kernel's 16.16 position; 65535 lands exactly on the last node.
    const std::int32_t x = static_cast<std::int32_t>(v) * m_Domain;
    const std::int32_t p = x + (x + 32767) / 65535;
    return {(p >> 16) * m_Stride[axis], v == 65535 ? 0 : m_Stride[axis], p & 0xFFFF, 0};
}

namespace {

template <class T>
inline T FromSum(std::uint32_t x);
// x / 65535 is the grid kernel's 16-bit result, never above 65535; truncating that to 8 bits
// divides once more by 257, which is one division by 65535 * 257.
template <>
inline std::uint8_t FromSum<std::uint8_t>(std::uint32_t x) { return static_cast<std::uint8_t>(x / 16842495u); }
template <>
inline std::uint16_t FromSum<std::uint16_t>(std::uint32_t x) { return static_cast<std::uint16_t>(x / 65535u); }

template <class T>
inline T FromWord(std::uint16_t w);
template <>
inline std::uint8_t FromWord<std::uint8_t>(std::uint16_t w) { return Detail::Out8(w); }
template <>
inline std::uint16_t FromWord<std::uint16_t>(std::uint16_t w) { return w; }

// The tetrahedral kernel's sum of one output, a + trunc((rest + 32767) / 65535) in unsigned
// form: the corners weighted (the weights add up to 65535) plus 32767, rounded up by 65534
// where rest is negative, so that the division truncates toward zero as the kernel does.
inline std::uint32_t TetraSum(const std::uint16_t* __restrict g, std::int32_t a, std::int32_t b, std::int32_t c,
                              std::int32_t e, std::uint32_t wa, std::uint32_t wb, std::uint32_t wc, std::uint32_t we)
{
    const std::uint32_t ga = g[a];
    const std::uint32_t sum = ga * wa + g[b] * wb + g[c] * wc + g[e] * we + 32767u;
    return sum + (sum < ga * 65535u ? 65534u : 0u);
}

// The axes of a tetrahedron by the order of the three fractions, keyed by the bits
// rx >= ry, rx >= rz, ry >= rz: the axis of the largest and of the smallest fraction. The
// two impossible keys (a cycle) never occur.
constexpr std::uint8_t kFirstAxis[8] = {2, 2, 0, 0, 1, 0, 1, 0};
constexpr std::uint8_t kMidAxis[8] = {1, 0, 1, 2, 2, 1, 0, 1};
constexpr std::uint8_t kLastAxis[8] = {0, 1, 2, 1, 0, 2, 2, 2};

} // namespace

template <class TIn, class TOut, int NIn, int NOut, bool Curves>
void cPrecalculatedRun::Kernel(const cPrecalculatedRun& self, const void* source, void* destination, int count)
{
    // An output pixel is never larger than the input pixel when both share a buffer, so no
    // store reaches a sample still to be read: the pointers may be taken as unaliased.
    const TIn* __restrict s = static_cast<const TIn*>(source);
    TOut* __restrict d = static_cast<TOut*>(destination);
    const std::uint16_t* __restrict grid = self.m_Grid;
    TIn last[NIn] = {};
    TOut lastOut[NOut] = {};
    bool cached = false;
    for (int i = 0; i < count; ++i, s += NIn, d += NOut) {
        bool same = cached;
#pragma GCC unroll 4
        for (int k = 0; k < NIn; ++k)
            same &= s[k] == last[k];
        if (same) {
#pragma GCC unroll 4
            for (int o = 0; o < NOut; ++o)
                d[o] = lastOut[o];
            continue;
        }
        // Axis 0 of a four-input grid is interpolated linearly between two tetrahedral
        // evaluations of the other three.
        constexpr int T = NIn - 3;
        sNode n[NIn];
#pragma GCC unroll 4
        for (int k = 0; k < NIn; ++k) {
            if constexpr (sizeof(TIn) == 1)
                n[k] = self.m_Axis[k][s[k]];
            else
                n[k] = self.Locate<Curves>(k, s[k]);
        }
        const std::int32_t r[3] = {n[T].frac, n[T + 1].frac, n[T + 2].frac};
        const std::int32_t step[3] = {n[T].step, n[T + 1].step, n[T + 2].step};
        const std::int32_t a = n[T].low + n[T + 1].low + n[T + 2].low;
        const std::int32_t e = a + step[0] + step[1] + step[2];
        // The tetrahedron's path from the low corner: first along the axis of the largest
        // fraction, last along the axis of the smallest. Where fractions tie, the corner that
        // a tie leaves ambiguous has weight 0, so the value is the grid kernel's. Chosen by
        // table, without branches: the order of the fractions is as good as random.
        const unsigned key = unsigned(r[0] >= r[1]) | unsigned(r[0] >= r[2]) << 1 | unsigned(r[1] >= r[2]) << 2;
        const int first = kFirstAxis[key], lastAxis = kLastAxis[key];
        const std::int32_t r1 = r[first], r2 = r[kMidAxis[key]], r3 = r[lastAxis];
        const std::int32_t b = a + step[first];
        const std::int32_t c = e - step[lastAxis];
        const std::uint32_t wa = 65535u - std::uint32_t(r1), wb = std::uint32_t(r1 - r2),
                            wc = std::uint32_t(r2 - r3), we = std::uint32_t(r3);
        if constexpr (NIn == 3) {
#pragma GCC unroll 4
            for (int o = 0; o < NOut; ++o)
                d[o] = FromSum<TOut>(TetraSum(grid + o, a, b, c, e, wa, wb, wc, we));
        } else {
            const std::uint16_t* __restrict g0 = grid + n[0].low;
            const std::uint16_t* __restrict g1 = g0 + n[0].step;
            const std::int64_t f = n[0].frac;
#pragma GCC unroll 4
            for (int o = 0; o < NOut; ++o) {
                const std::int64_t t0 = TetraSum(g0 + o, a, b, c, e, wa, wb, wc, we) / 65535u;
                const std::int64_t t1 = TetraSum(g1 + o, a, b, c, e, wa, wb, wc, we) / 65535u;
                d[o] = FromWord<TOut>(static_cast<std::uint16_t>(t0 + ((f * (t1 - t0) + 32768) >> 16)));
            }
        }
#pragma GCC unroll 4
        for (int k = 0; k < NIn; ++k)
            last[k] = s[k];
#pragma GCC unroll 4
        for (int o = 0; o < NOut; ++o)
            lastOut[o] = d[o];
        cached = true;
    }
}

#ifdef TAVNO_VECTOR_RUN
namespace {

TAVNO_AVX2 inline __m128i Load64(const void* p)
{
    std::int64_t v;
    std::memcpy(&v, p, sizeof v);
    return _mm_cvtsi64_si128(v);
}

TAVNO_AVX2 inline std::int32_t Load32(const void* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TAVNO_AVX2 inline std::int64_t Load64Bits(const void* p)
{
    std::int64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The outputs of two grid nodes as eight 16-bit lanes, four per node; of three outputs
// exactly three are read, so that no read passes the grid's end.
template <int NOut>
TAVNO_AVX2 inline __m128i LoadNode(const std::uint16_t* n0, const std::uint16_t* n1)
{
    if constexpr (NOut == 4)
        return _mm_insert_epi64(_mm_cvtsi64_si128(Load64Bits(n0)), Load64Bits(n1), 1);
    __m128i v = _mm_cvtsi32_si128(Load32(n0));
    v = _mm_insert_epi16(v, n0[2], 2);
    v = _mm_insert_epi32(v, Load32(n1), 2);
    return _mm_insert_epi16(v, n1[2], 6);
}

} // namespace

// Eight 8-bit RGB pixels at a time: the grid positions, the tetrahedra and their weights in
// eight lanes, then two pixels per register, one output channel per lane. Every step is the
// scalar kernel's integer arithmetic, so the results are the same bytes.
template <class TOut, int NOut>
TAVNO_AVX2 void cPrecalculatedRun::VectorKernel(const cPrecalculatedRun& self, const void* source, void* destination,
                                                int count)
{
    const std::uint8_t* s = static_cast<const std::uint8_t*>(source);
    TOut* d = static_cast<TOut*>(destination);
    const std::uint16_t* grid = self.m_Grid;
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i full = _mm256_set1_epi32(65535);
    const __m256i half = _mm256_set1_epi32(32767);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i roundUp = _mm256_set1_epi32(65534);
    const __m256i stride[3] = {_mm256_set1_epi32(self.m_Stride[0]), _mm256_set1_epi32(self.m_Stride[1]),
                               _mm256_set1_epi32(self.m_Stride[2])};
    const __m128i split = _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
    const __m256i pick[4] = {_mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
                             _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
    const __m256i firstBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8,
                                                12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    alignas(32) std::int32_t corner[4][8];
    const int blocks = count / 8;
    for (int blk = 0; blk < blocks; ++blk, s += 24, d += 8 * NOut) {
        // The three channels of eight pixels, exactly 24 bytes read.
        __m128i lo = _mm_insert_epi32(Load64(s), Load32(s + 8), 2);
        __m128i hi = _mm_insert_epi32(Load64(s + 12), Load32(s + 20), 2);
        lo = _mm_shuffle_epi8(lo, split);
        hi = _mm_shuffle_epi8(hi, split);
        const __m128i c01 = _mm_unpacklo_epi32(lo, hi);
        const __m128i c2 = _mm_unpackhi_epi32(lo, hi);
        const __m256i v[3] = {_mm256_cvtepu8_epi32(c01), _mm256_cvtepu8_epi32(_mm_srli_si128(c01, 8)),
                              _mm256_cvtepu8_epi32(c2)};
        __m256i r[3], step[3], a = _mm256_setzero_si256();
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            // Position p (16.16) with the top bit marking the last node.
            const __m256i p = _mm256_i32gather_epi32(self.m_Position[k], v[k], 4);
            r[k] = _mm256_and_si256(p, low16);
            step[k] = _mm256_andnot_si256(_mm256_srai_epi32(p, 31), stride[k]);
            const __m256i cell = _mm256_and_si256(_mm256_srli_epi32(p, 16), _mm256_set1_epi32(0x7FFF));
            a = _mm256_add_epi32(a, _mm256_mullo_epi32(cell, stride[k]));
        }
        const __m256i e = _mm256_add_epi32(a, _mm256_add_epi32(step[0], _mm256_add_epi32(step[1], step[2])));
        const __m256i r1 = _mm256_max_epu32(r[0], _mm256_max_epu32(r[1], r[2]));
        const __m256i r3 = _mm256_min_epu32(r[0], _mm256_min_epu32(r[1], r[2]));
        const __m256i r2 = _mm256_sub_epi32(_mm256_add_epi32(r[0], _mm256_add_epi32(r[1], r[2])), _mm256_add_epi32(r1, r3));
        // First along x when its fraction is the largest, else y when y's is at least z's;
        // last along x when its fraction is the smallest, else y when y's is at most z's.
        const __m256i yFirst = _mm256_cmpeq_epi32(_mm256_max_epu32(r[1], r[2]), r[1]);
        const __m256i yLast = _mm256_cmpeq_epi32(_mm256_min_epu32(r[1], r[2]), r[1]);
        const __m256i firstStep = _mm256_blendv_epi8(_mm256_blendv_epi8(step[2], step[1], yFirst), step[0],
                                                     _mm256_cmpeq_epi32(r[0], r1));
        const __m256i lastStep = _mm256_blendv_epi8(_mm256_blendv_epi8(step[2], step[1], yLast), step[0],
                                                    _mm256_cmpeq_epi32(r[0], r3));
        _mm256_store_si256(reinterpret_cast<__m256i*>(corner[0]), a);
        _mm256_store_si256(reinterpret_cast<__m256i*>(corner[1]), _mm256_add_epi32(a, firstStep));
        _mm256_store_si256(reinterpret_cast<__m256i*>(corner[2]), _mm256_sub_epi32(e, lastStep));
        _mm256_store_si256(reinterpret_cast<__m256i*>(corner[3]), e);
        const __m256i w[4] = {_mm256_sub_epi32(full, r1), _mm256_sub_epi32(r1, r2), _mm256_sub_epi32(r2, r3), r3};

#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const int p0 = 2 * j, p1 = 2 * j + 1;
            __m256i g[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                g[k] = _mm256_cvtepu16_epi32(LoadNode<NOut>(grid + corner[k][p0], grid + corner[k][p1]));
            __m256i sum = half;
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(g[k], _mm256_permutevar8x32_epi32(w[k], pick[j])));
            // Rounded up where the kernel's signed rest is negative: it truncates toward 0.
            const __m256i aScaled = _mm256_sub_epi32(_mm256_slli_epi32(g[0], 16), g[0]);
            const __m256i notBelow = _mm256_cmpeq_epi32(_mm256_max_epu32(sum, aScaled), sum);
            const __m256i x = _mm256_add_epi32(sum, _mm256_andnot_si256(notBelow, roundUp));
            // x / 65535 exactly for every x below 2^32 - 1.
            const __m256i high = _mm256_srli_epi32(x, 16);
            const __m256i q = _mm256_add_epi32(
                high, _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(x, low16), high), one), 16));
            TOut* d0 = d + p0 * NOut;
            TOut* d1 = d + p1 * NOut;
            if constexpr (sizeof(TOut) == 1) {
                // The 8-bit truncation (q * 65281) >> 24.
                const __m256i o = _mm256_srli_epi32(_mm256_mullo_epi32(q, _mm256_set1_epi32(65281)), 24);
                const __m256i bytes = _mm256_shuffle_epi8(o, firstBytes);
                const std::uint32_t b0 = std::uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes)));
                const std::uint32_t b1 = std::uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
                std::memcpy(d0, &b0, NOut);
                std::memcpy(d1, &b1, NOut);
            } else {
                const __m256i words = _mm256_packus_epi32(q, q);
                const std::int64_t w0 = _mm_cvtsi128_si64(_mm256_castsi256_si128(words));
                const std::int64_t w1 = _mm_cvtsi128_si64(_mm256_extracti128_si256(words, 1));
                std::memcpy(d0, &w0, NOut * 2);
                std::memcpy(d1, &w1, NOut * 2);
            }
        }
    }
    Kernel<std::uint8_t, TOut, 3, NOut, false>(self, s, d, count - 8 * blocks);
}
#endif

template <int NIn, bool Curves>
cPrecalculatedRun::Loop cPrecalculatedRun::Pick(bool in8, bool out8, int nOut)
{
    using U8 = std::uint8_t;
    using U16 = std::uint16_t;
    if (nOut == 3)
        return in8 ? (out8 ? &Kernel<U8, U8, NIn, 3, Curves> : &Kernel<U8, U16, NIn, 3, Curves>)
                   : (out8 ? &Kernel<U16, U8, NIn, 3, Curves> : &Kernel<U16, U16, NIn, 3, Curves>);
    return in8 ? (out8 ? &Kernel<U8, U8, NIn, 4, Curves> : &Kernel<U8, U16, NIn, 4, Curves>)
               : (out8 ? &Kernel<U16, U8, NIn, 4, Curves> : &Kernel<U16, U16, NIn, 4, Curves>);
}

std::unique_ptr<cPrecalculatedRun> cPrecalculatedRun::Choose(const cXForm& xf, CMM_PF in, CMM_PF out)
{
    if (!xf.IsValid())
        return nullptr;
    const cLUT& table = xf.PrecalculatedTable();
    if (!table.IsValid())
        return nullptr;
    const int nIn = table.InputChannels(), nOut = table.OutputChannels();
    bool curves;
    if (nIn == 3 && xf.MainRoutine() == &cXForm::DoPrecalcTetra16)
        curves = false;
    else if (nIn == 3 && xf.MainRoutine() == &cXForm::DoPrecalc && table.Flags() == LUTFlags(eLUT_TL1 | eLUT_CLUT))
        curves = true;
    else if (nIn == 4 && xf.MainRoutine() == &cXForm::DoPrecalc && table.Flags() == LUTFlags(eLUT_CLUT))
        curves = false;
    else
        return nullptr;
    if (nIn == 3 ? table.GridKernel() != &cIpol3D::EvalTetrahedral16 : table.GridKernel() != &cIpol3D::Eval4Inputs)
        return nullptr;
    const int inType = PF::ElementType(in), outType = PF::ElementType(out);
    if (PF::Layout(in) != 0 || PF::Extras(in) != 0 || PF::Colours(in) != nIn || (in & (PF::kPlanar | PF::kFlavour)))
        return nullptr;
    if (PF::Layout(out) != 0 || PF::Extras(out) != 0 || PF::Colours(out) != nOut || (out & (PF::kPlanar | PF::kFlavour)))
        return nullptr;
    if ((inType != PF::k8Bit && inType != PF::k16Bit) || (outType != PF::k8Bit && outType != PF::k16Bit))
        return nullptr;
    if (nOut != 3 && nOut != 4)
        return nullptr;

    std::unique_ptr<cPrecalculatedRun> run(new cPrecalculatedRun);
    const cIpol3D& ipol = table.Interpolator();
    run->m_Grid = table.Grid().data();
    run->m_Domain = ipol.GridPoints() - 1;
    // Input k of n varies with stride n - 1 - k: the first input slowest.
    for (int k = 0; k < nIn; ++k)
        run->m_Stride[k] = ipol.Stride(nIn - 1 - k);
    if (curves) {
        run->m_CurveIpol.Set(table.CurveSamples(1));
        for (int k = 0; k < 3; ++k)
            run->m_Curves[k] = table.Curves(1)[k].Table().data();
    }
    if (inType == PF::k8Bit)
        for (int axis = 0; axis < nIn; ++axis)
            for (int v = 0; v < 256; ++v)
                run->m_Axis[axis][v] = curves ? run->Locate<true>(axis, Detail::In8(std::uint8_t(v)))
                                              : run->Locate<false>(axis, Detail::In8(std::uint8_t(v)));

    const bool in8 = inType == PF::k8Bit, out8 = outType == PF::k8Bit;
#ifdef TAVNO_VECTOR_RUN
    __builtin_cpu_init();
    if (nIn == 3 && in8 && g_VectorKernels.load() && __builtin_cpu_supports("avx2")) {
        for (int axis = 0; axis < 3; ++axis)
            for (int v = 0; v < 256; ++v) {
                const sNode& n = run->m_Axis[axis][v];
                const std::int32_t cell = n.low / run->m_Stride[axis];
                run->m_Position[axis][v] = (cell << 16 | n.frac) | (n.step == 0 ? std::int32_t(0x80000000u) : 0);
            }
        if (nOut == 3)
            run->m_Loop = out8 ? &VectorKernel<std::uint8_t, 3> : &VectorKernel<std::uint16_t, 3>;
        else
            run->m_Loop = out8 ? &VectorKernel<std::uint8_t, 4> : &VectorKernel<std::uint16_t, 4>;
        return run;
    }
#endif
    if (nIn == 3 && curves)
        run->m_Loop = Pick<3, true>(in8, out8, nOut);
    else if (nIn == 3)
        run->m_Loop = Pick<3, false>(in8, out8, nOut);
    else
        run->m_Loop = Pick<4, false>(in8, out8, nOut);
    return run;
}

} // namespace Tavno::CMM

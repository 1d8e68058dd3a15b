// The vector loop of precalculated runs, for processors with AVX2 (chosen at run time).
#include "colour/PrecalculatedRun.h"

#include "colour/BridgeSampleRules.h"
#include "colour/SampleConverters.h"
#include "colour/XForm.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define TAVNO_AVX2 __attribute__((target("avx2")))

namespace Tavno::CMM {

namespace {

namespace Rule = Tavno::DataStorage::Detail::Rule;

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

// Four pixels of Stride bytes, exactly their bytes read.
template <int Stride>
TAVNO_AVX2 inline __m128i LoadFourPixels(const std::uint8_t* s)
{
    if constexpr (Stride == 4)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    return _mm_insert_epi32(Load64(s), Load32(s + 8), 2);
}

// Two nodes of the wide grid, four 32-bit outputs each.
TAVNO_AVX2 inline __m256i LoadNodes(const std::uint32_t* wide, std::int32_t n0, std::int32_t n1)
{
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + 4 * std::size_t(n0)));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + 4 * std::size_t(n1)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// One weight of two pixels, four lanes each.
TAVNO_AVX2 inline __m256i PairOf(std::int32_t w0, std::int32_t w1)
{
    return _mm256_blend_epi32(_mm256_set1_epi32(w0), _mm256_set1_epi32(w1), 0xF0);
}

// The stores of two pixels' results q (16-bit values in 32-bit lanes, four lanes a pixel) by
// the output's rule. Put may write a whole fourth sample after a pixel of three, which the
// next pixel overwrites; Last writes the second pixel's samples alone. Each conversion is the
// scalar rule's integer or single float arithmetic, so the results are the same bytes.
template <int OutRule, int NOut>
struct tBytes {
    using type = std::uint8_t;
    TAVNO_AVX2 static void Store(__m256i q, type* d0, type* d1, bool last)
    {
        // Plain: the 8-bit truncation (q * 65281) >> 24; Lab: the high byte.
        const __m256i o = OutRule == cPrecalculatedRun::eLabRule
                              ? _mm256_srli_epi32(q, 8)
                              : _mm256_srli_epi32(_mm256_mullo_epi32(q, _mm256_set1_epi32(65281)), 24);
        const __m256i firstBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                                                    4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m256i bytes = _mm256_shuffle_epi8(o, firstBytes);
        const std::uint32_t b0 = std::uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes)));
        const std::uint32_t b1 = std::uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
        std::memcpy(d0, &b0, 4);
        std::memcpy(d1, &b1, last ? NOut : 4);
    }
};

template <int OutRule, int NOut>
struct tWords {
    using type = std::uint16_t;
    TAVNO_AVX2 static void Store(__m256i q, type* d0, type* d1, bool last)
    {
        if constexpr (OutRule == cPrecalculatedRun::eLabRule) {
            // Version 2 words to version 4: (w * 257 + 128) / 256, 65535 above 65280.
            const __m256i top = _mm256_cmpgt_epi32(q, _mm256_set1_epi32(65280));
            const __m256i v4 = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(q, 8), q), _mm256_set1_epi32(128)), 8);
            q = _mm256_blendv_epi8(v4, _mm256_set1_epi32(65535), top);
        }
        const __m256i words = _mm256_packus_epi32(q, q);
        const std::int64_t w0 = _mm_cvtsi128_si64(_mm256_castsi256_si128(words));
        const std::int64_t w1 = _mm_cvtsi128_si64(_mm256_extracti128_si256(words, 1));
        std::memcpy(d0, &w0, 8);
        std::memcpy(d1, &w1, last ? 2 * NOut : 8);
    }
};

template <int OutRule, int NOut>
struct tFloats {
    using type = float;
    TAVNO_AVX2 static void Store(__m256i q, type* d0, type* d1, bool last)
    {
        __m256 f;
        if constexpr (OutRule == cPrecalculatedRun::eCieLabRule) {
            // L* a product alone (less 0, which changes nothing), a* and b* a product less 128.
            const __m256 scale = _mm256_setr_ps(Detail::kLabLInverse, Detail::kLabABStep, Detail::kLabABStep, 0.0f,
                                                Detail::kLabLInverse, Detail::kLabABStep, Detail::kLabABStep, 0.0f);
            const __m256 offset = _mm256_setr_ps(0.0f, 128.0f, 128.0f, 0.0f, 0.0f, 128.0f, 128.0f, 0.0f);
            f = _mm256_sub_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(q), scale), offset);
        } else if constexpr (OutRule == cPrecalculatedRun::eLabRule) {
            f = _mm256_mul_ps(_mm256_cvtepi32_ps(q), _mm256_set1_ps(Rule::kOneOver65280));
            // Words above the version 2 top are 1.
            f = _mm256_blendv_ps(f, _mm256_set1_ps(1.0f),
                                 _mm256_castsi256_ps(_mm256_cmpgt_epi32(q, _mm256_set1_epi32(65280))));
        } else {
            f = _mm256_mul_ps(_mm256_cvtepi32_ps(q), _mm256_set1_ps(Detail::kOneOver65535));
        }
        _mm_storeu_ps(d0, _mm256_castps256_ps128(f));
        const __m128 f1 = _mm256_extractf128_ps(f, 1);
        if (!last || NOut == 4) {
            _mm_storeu_ps(d1, f1);
        } else {
            _mm_storel_pi(reinterpret_cast<__m64*>(d1), f1);
            _mm_store_ss(d1 + 2, _mm_movehl_ps(f1, f1));
        }
    }
};

} // namespace

// Eight 8-bit pixels of three colours at a time: the grid positions, the tetrahedra and their
// weights in eight lanes, then two pixels per register, one output channel per lane, from the
// wide grid. Every step is the scalar kernel's integer arithmetic, so the results are the same
// bytes. The last pixels go through one more block from a copy, padded with zeros.
template <class Store, int NOut, int Stride>
TAVNO_AVX2 void cPrecalculatedRun::VectorKernel(const cPrecalculatedRun& self, const void* source, void* destination,
                                                int count)
{
    using T = typename Store::type;
    const std::uint32_t* wide = self.m_Transform->WidePrecalculatedGrid();
    if (!wide) {
        self.RunScalar(source, destination, count);
        return;
    }
    const std::uint8_t* s = static_cast<const std::uint8_t*>(source);
    T* d = static_cast<T*>(destination);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i full = _mm256_set1_epi32(65535);
    const __m256i half = _mm256_set1_epi32(32767);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i roundUp = _mm256_set1_epi32(65534);
    const __m256i stride[3] = {_mm256_set1_epi32(self.m_NodeStride[0]), _mm256_set1_epi32(self.m_NodeStride[1]),
                               _mm256_set1_epi32(self.m_NodeStride[2])};
    // Colour k of pixel p to byte 4k + p.
    const __m128i split = _mm_load_si128(reinterpret_cast<const __m128i*>(self.m_Split));
    alignas(32) std::int32_t corner[4][8];
    alignas(32) std::int32_t weight[4][8];
    alignas(16) std::uint8_t tailIn[8 * Stride];
    alignas(32) T tailOut[8 * NOut + 4];
    const int blocks = (count + 7) / 8;
    for (int blk = 0; blk < blocks; ++blk, s += 8 * Stride, d += 8 * NOut) {
        const int rest = count - 8 * blk;
        const std::uint8_t* in = s;
        T* out = d;
        if (rest < 8) {
            std::memset(tailIn, 0, sizeof tailIn);
            std::memcpy(tailIn, s, std::size_t(rest) * Stride);
            in = tailIn;
            out = tailOut;
        }
        const __m128i lo = _mm_shuffle_epi8(LoadFourPixels<Stride>(in), split);
        const __m128i hi = _mm_shuffle_epi8(LoadFourPixels<Stride>(in + 4 * Stride), split);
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
        _mm256_store_si256(reinterpret_cast<__m256i*>(weight[0]), _mm256_sub_epi32(full, r1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(weight[1]), _mm256_sub_epi32(r1, r2));
        _mm256_store_si256(reinterpret_cast<__m256i*>(weight[2]), _mm256_sub_epi32(r2, r3));
        _mm256_store_si256(reinterpret_cast<__m256i*>(weight[3]), r3);
        // Read back from memory, as loads: extracted from registers, the lanes would all pass
        // through the one shuffle port.
        asm volatile("" : : "r"(corner), "r"(weight) : "memory");

#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const int p0 = 2 * j, p1 = 2 * j + 1;
            __m256i g[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                g[k] = LoadNodes(wide, corner[k][p0], corner[k][p1]);
            __m256i sum = half;
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(g[k], PairOf(weight[k][p0], weight[k][p1])));
            // Rounded up where the kernel's signed rest is negative: it truncates toward 0.
            const __m256i aScaled = _mm256_sub_epi32(_mm256_slli_epi32(g[0], 16), g[0]);
            const __m256i notBelow = _mm256_cmpeq_epi32(_mm256_max_epu32(sum, aScaled), sum);
            const __m256i x = _mm256_add_epi32(sum, _mm256_andnot_si256(notBelow, roundUp));
            // x / 65535 exactly for every x below 2^32 - 1.
            const __m256i high = _mm256_srli_epi32(x, 16);
            const __m256i q = _mm256_add_epi32(
                high, _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(x, low16), high), one), 16));
            Store::Store(q, out + p0 * NOut, out + p1 * NOut, j == 3);
        }
        if (rest < 8)
            std::memcpy(d, tailOut, std::size_t(rest) * NOut * sizeof(T));
    }
}

// Sixteen words at a time: the float conversion of every lane is the scalar rule's single
// product, so the results are the same bytes.
template <int OutRule>
TAVNO_AVX2 void cPrecalculatedRun::PackDenseFloatVector(const cPrecalculatedRun& self, const std::uint16_t* words,
                                                        const void*, void* destination, int count)
{
    float* d = static_cast<float*>(destination);
    const int n = count * self.m_OutColours;
    const __m256 scale = _mm256_set1_ps(OutRule == eLabRule ? Rule::kOneOver65280 : Detail::kOneOver65535);
    const __m256 oneF = _mm256_set1_ps(1.0f);
    const __m256i labTop = _mm256_set1_epi32(65280);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
        const __m256i lo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(w));
        const __m256i hi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(w, 1));
        __m256 fl = _mm256_mul_ps(_mm256_cvtepi32_ps(lo), scale);
        __m256 fh = _mm256_mul_ps(_mm256_cvtepi32_ps(hi), scale);
        if constexpr (OutRule == eLabRule) {
            // Words above the version 2 top are 1.
            fl = _mm256_blendv_ps(fl, oneF, _mm256_castsi256_ps(_mm256_cmpgt_epi32(lo, labTop)));
            fh = _mm256_blendv_ps(fh, oneF, _mm256_castsi256_ps(_mm256_cmpgt_epi32(hi, labTop)));
        }
        _mm256_storeu_ps(d + i, fl);
        _mm256_storeu_ps(d + i + 8, fh);
    }
    for (; i < n; ++i)
        d[i] = OutRule == eLabRule ? Rule::OutFLab(words[i]) : Detail::OutF(words[i]);
}

cPrecalculatedRun::Loop cPrecalculatedRun::PickVector(int outType, int rule, int nOut, int stride)
{
#define TAVNO_PICK(STORE, RULE)                                                                             \
    if (nOut == 3)                                                                                          \
        return stride == 3 ? &VectorKernel<STORE<RULE, 3>, 3, 3> : &VectorKernel<STORE<RULE, 3>, 3, 4>;     \
    return stride == 3 ? &VectorKernel<STORE<RULE, 4>, 4, 3> : &VectorKernel<STORE<RULE, 4>, 4, 4>;
    const bool lab = rule == eLabRule;
    switch (outType) {
    case PF::k8Bit:
        if (lab) {
            TAVNO_PICK(tBytes, eLabRule)
        }
        TAVNO_PICK(tBytes, ePlainRule)
    case PF::k16Bit:
        if (lab) {
            TAVNO_PICK(tWords, eLabRule)
        }
        TAVNO_PICK(tWords, ePlainRule)
    default:
        if (lab) {
            TAVNO_PICK(tFloats, eLabRule)
        }
        if (rule == eCieLabRule) {
            TAVNO_PICK(tFloats, eCieLabRule)
        }
        TAVNO_PICK(tFloats, ePlainRule)
    }
#undef TAVNO_PICK
}

cPrecalculatedRun::Pack cPrecalculatedRun::PickVectorPack(int rule)
{
    return rule == eLabRule ? &PackDenseFloatVector<eLabRule> : &PackDenseFloatVector<ePlainRule>;
}

} // namespace Tavno::CMM

#endif

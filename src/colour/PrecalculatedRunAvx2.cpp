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
// the output's rule. After a pixel of three samples a fourth may be written, which the next
// pixel overwrites; of the block's last pair (last) the second pixel's samples are written
// alone. Each conversion is the scalar rule's integer or single float arithmetic, so the
// results are the same bytes.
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

// What the grid position of eight pixels needs: the axes' strides in nodes.
struct sAxes {
    __m256i stride[3];
};

// Eight pixels' positions on the three axes: the fraction r, the step to the node above (0 on
// the last node), and the sum a of the nodes below.
struct sPositions {
    __m256i r[3];
    __m256i step[3];
    __m256i a;
};

// 8-bit samples, Stride to a pixel: each value's position from the run's table.
template <int Stride>
struct tBytesIn {
    using type = std::uint8_t;
    static constexpr int kStride = Stride;

    TAVNO_AVX2 static void Locate(const cPrecalculatedRun::sVectorTables& t, const sAxes& axes, const std::uint8_t* in,
                                  sPositions& p)
    {
        // Colour k of pixel q to byte 4k + q.
        const __m128i split = _mm_load_si128(reinterpret_cast<const __m128i*>(t.split[0]));
        const __m128i lo = _mm_shuffle_epi8(LoadFourPixels<Stride>(in), split);
        const __m128i hi = _mm_shuffle_epi8(LoadFourPixels<Stride>(in + 4 * Stride), split);
        const __m128i c01 = _mm_unpacklo_epi32(lo, hi);
        const __m128i c2 = _mm_unpackhi_epi32(lo, hi);
        const __m256i v[3] = {_mm256_cvtepu8_epi32(c01), _mm256_cvtepu8_epi32(_mm_srli_si128(c01, 8)),
                              _mm256_cvtepu8_epi32(c2)};
        p.a = _mm256_setzero_si256();
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            // Position (16.16) with the top bit marking the last node.
            const __m256i x = _mm256_i32gather_epi32(t.position[k], v[k], 4);
            p.r[k] = _mm256_and_si256(x, _mm256_set1_epi32(0xFFFF));
            p.step[k] = _mm256_andnot_si256(_mm256_srai_epi32(x, 31), axes.stride[k]);
            const __m256i cell = _mm256_and_si256(_mm256_srli_epi32(x, 16), _mm256_set1_epi32(0x7FFF));
            p.a = _mm256_add_epi32(p.a, _mm256_mullo_epi32(cell, axes.stride[k]));
        }
    }
};

// 16-bit samples, Stride to a pixel, without curves: the grid kernel's position arithmetic.
template <int Stride>
struct tWordsIn {
    using type = std::uint16_t;
    static constexpr int kStride = Stride;

    // Four pixels in 8 * Stride bytes: colours 0 and 1 into one register, colour 2 into
    // another, a 16-bit sample per pixel.
    TAVNO_AVX2 static void Four(const cPrecalculatedRun::sVectorTables& t, const std::uint8_t* b, __m128i& c01,
                                __m128i& c2)
    {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i second = Stride == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16)) : Load64(b + 16);
        const __m128i* mask = reinterpret_cast<const __m128i*>(t.split);
        c01 = _mm_or_si128(_mm_shuffle_epi8(first, _mm_load_si128(mask)), _mm_shuffle_epi8(second, _mm_load_si128(mask + 1)));
        c2 = _mm_or_si128(_mm_shuffle_epi8(first, _mm_load_si128(mask + 2)), _mm_shuffle_epi8(second, _mm_load_si128(mask + 3)));
    }

    TAVNO_AVX2 static void Locate(const cPrecalculatedRun::sVectorTables& t, const sAxes& axes, const std::uint8_t* in,
                                  sPositions& p)
    {
        __m128i lo01, lo2, hi01, hi2;
        Four(t, in, lo01, lo2);
        Four(t, in + 8 * Stride, hi01, hi2);
        const __m256i v[3] = {_mm256_cvtepu16_epi32(_mm_unpacklo_epi64(lo01, hi01)),
                              _mm256_cvtepu16_epi32(_mm_unpackhi_epi64(lo01, hi01)),
                              _mm256_cvtepu16_epi32(_mm_unpacklo_epi64(lo2, hi2))};
        const __m256i domain = _mm256_set1_epi32(t.domain);
        const __m256i low16 = _mm256_set1_epi32(0xFFFF);
        p.a = _mm256_setzero_si256();
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            // x + (x + 32767) / 65535, the division exact below 2^32 - 1.
            const __m256i x = _mm256_mullo_epi32(v[k], domain);
            const __m256i y = _mm256_add_epi32(x, _mm256_set1_epi32(32767));
            const __m256i high = _mm256_srli_epi32(y, 16);
            const __m256i quotient = _mm256_add_epi32(
                high, _mm256_srli_epi32(
                          _mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(y, low16), high), _mm256_set1_epi32(1)), 16));
            const __m256i position = _mm256_add_epi32(x, quotient);
            p.r[k] = _mm256_and_si256(position, low16);
            p.step[k] = _mm256_andnot_si256(_mm256_cmpeq_epi32(v[k], low16), axes.stride[k]);
            p.a = _mm256_add_epi32(p.a, _mm256_mullo_epi32(_mm256_srli_epi32(position, 16), axes.stride[k]));
        }
    }
};

} // namespace

// Eight pixels of three colours at a time: the grid positions, the tetrahedra and their
// weights in eight lanes, then two pixels per register, one output channel per lane, from the
// wide grid. Every step is the scalar kernel's integer arithmetic, so the results are the same
// bytes. The last pixels go through one more block from a copy, padded with zeros.
template <class In, class Store, int NOut>
TAVNO_AVX2 void cPrecalculatedRun::VectorKernel(const cPrecalculatedRun& self, const void* source, void* destination,
                                                int count)
{
    using T = typename Store::type;
    constexpr int kPixel = In::kStride * int(sizeof(typename In::type));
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
    const sAxes axes = {{_mm256_set1_epi32(self.m_NodeStride[0]), _mm256_set1_epi32(self.m_NodeStride[1]),
                         _mm256_set1_epi32(self.m_NodeStride[2])}};
    alignas(32) std::int32_t corner[4][8];
    alignas(32) std::int32_t weight[4][8];
    alignas(16) std::uint8_t tailIn[8 * kPixel];
    alignas(32) T tailOut[8 * NOut + 4];
    const int blocks = (count + 7) / 8;
    for (int blk = 0; blk < blocks; ++blk, s += 8 * kPixel, d += 8 * NOut) {
        const int rest = count - 8 * blk;
        const std::uint8_t* in = s;
        T* out = d;
        if (rest < 8) {
            std::memset(tailIn, 0, sizeof tailIn);
            std::memcpy(tailIn, s, std::size_t(rest) * kPixel);
            in = tailIn;
            out = tailOut;
        }
        sPositions p;
        In::Locate(self.m_Tables, axes, in, p);
        const __m256i* r = p.r;
        const __m256i* step = p.step;
        const __m256i a = p.a;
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

template <template <int, int> class Store, int OutRule>
cPrecalculatedRun::Loop cPrecalculatedRun::PickStore(bool words, int stride, int nOut)
{
    if (words) {
        if (nOut == 3)
            return stride == 3 ? &VectorKernel<tWordsIn<3>, Store<OutRule, 3>, 3>
                               : &VectorKernel<tWordsIn<4>, Store<OutRule, 3>, 3>;
        return stride == 3 ? &VectorKernel<tWordsIn<3>, Store<OutRule, 4>, 4>
                           : &VectorKernel<tWordsIn<4>, Store<OutRule, 4>, 4>;
    }
    if (nOut == 3)
        return stride == 3 ? &VectorKernel<tBytesIn<3>, Store<OutRule, 3>, 3>
                           : &VectorKernel<tBytesIn<4>, Store<OutRule, 3>, 3>;
    return stride == 3 ? &VectorKernel<tBytesIn<3>, Store<OutRule, 4>, 4>
                       : &VectorKernel<tBytesIn<4>, Store<OutRule, 4>, 4>;
}

cPrecalculatedRun::Loop cPrecalculatedRun::PickVector(int inType, int stride, int outType, int rule, int nOut)
{
    const bool words = inType == PF::k16Bit;
    switch (outType) {
    case PF::k8Bit:
        return rule == eLabRule ? PickStore<tBytes, eLabRule>(words, stride, nOut)
                                : PickStore<tBytes, ePlainRule>(words, stride, nOut);
    case PF::k16Bit:
        return rule == eLabRule ? PickStore<tWords, eLabRule>(words, stride, nOut)
                                : PickStore<tWords, ePlainRule>(words, stride, nOut);
    default:
        if (rule == eLabRule)
            return PickStore<tFloats, eLabRule>(words, stride, nOut);
        if (rule == eCieLabRule)
            return PickStore<tFloats, eCieLabRule>(words, stride, nOut);
        return PickStore<tFloats, ePlainRule>(words, stride, nOut);
    }
}

cPrecalculatedRun::Pack cPrecalculatedRun::PickVectorPack(int rule)
{
    return rule == eLabRule ? &PackDenseFloatVector<eLabRule> : &PackDenseFloatVector<ePlainRule>;
}

} // namespace Tavno::CMM

#endif

#pragma once

// Eight or sixteen float results stored at once as ns_Rounding::fromFloat stores each
// (internal; x86 only: callers check hasAvx2() or hasAvx512() first).

#include "resample/ElementRounding.h"

#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVNO_RESAMPLE_AVX2 1
#endif

namespace Tavno::DataStorage::ns_Rounding {

#if TAVNO_RESAMPLE_AVX2

// Whether the processor runs the AVX2 routines.
inline bool hasAvx2()
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return yes;
}

// Integers rounded half away from zero and limited (v + 0.5 below 1, NaN included, gives 0,
// as a negative v does through v - 0.5), floats limited to [0, 1] by clampUnit's branch-free
// formula, in its order, when Clamp is set.
template <typename Out, bool Clamp>
__attribute__((target("avx2"), always_inline)) inline void storeEight(Out* out, __m256 v)
{
    if constexpr (std::is_same_v<Out, float>) {
        if constexpr (Clamp) {
            const __m256 sign = _mm256_set1_ps(-0.0f);
            const __m256 zero = _mm256_setzero_ps();
            const __m256 two = _mm256_set1_ps(2.0f);
            const __m256 absV = _mm256_blendv_ps(v, _mm256_xor_ps(v, sign), _mm256_cmp_ps(v, zero, _CMP_LT_OQ));
            const __m256 a = _mm256_add_ps(_mm256_add_ps(v, zero), absV);
            const __m256 d = _mm256_sub_ps(a, two);
            const __m256 absD = _mm256_blendv_ps(d, _mm256_xor_ps(d, sign), _mm256_cmp_ps(d, zero, _CMP_LT_OQ));
            v = _mm256_mul_ps(_mm256_sub_ps(_mm256_add_ps(a, two), absD), _mm256_set1_ps(0.25f));
        }
        _mm256_storeu_ps(out, v);
    } else {
        static_assert(std::is_same_v<Out, std::uint8_t> || std::is_same_v<Out, std::uint16_t>);
        constexpr float top = float(std::numeric_limits<Out>::max());
        const __m256 r = _mm256_add_ps(v, _mm256_set1_ps(0.5f));
        const __m256 inRange = _mm256_cmp_ps(r, _mm256_set1_ps(1.0f), _CMP_GE_OQ);
        const __m256i i = _mm256_and_si256(_mm256_cvttps_epi32(_mm256_min_ps(r, _mm256_set1_ps(top))),
                                           _mm256_castps_si256(inRange));
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
        if constexpr (std::is_same_v<Out, std::uint8_t>)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words);
    }
}

// Whether the processor runs the AVX-512 routines (the foundation instructions).
inline bool hasAvx512()
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
    return yes;
}

// GCC 12 takes the undefined vectors some AVX-512 intrinsics start from for uninitialized values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Sixteen results stored as storeEight stores eight, the same operations per lane in the same
// order.
template <typename Out, bool Clamp>
__attribute__((target("avx512f"), always_inline)) inline void storeSixteen(Out* out, __m512 v)
{
    if constexpr (std::is_same_v<Out, float>) {
        if constexpr (Clamp) {
            const __m512i sign = _mm512_set1_epi32(std::int32_t(0x80000000u));
            const __m512 zero = _mm512_setzero_ps();
            const __m512 two = _mm512_set1_ps(2.0f);
            auto absolute = [&](__m512 x) __attribute__((target("avx512f"), always_inline)) {
                const __m512 negated = _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(x), sign));
                return _mm512_mask_blend_ps(_mm512_cmp_ps_mask(x, zero, _CMP_LT_OQ), x, negated);
            };
            const __m512 a = _mm512_add_ps(_mm512_add_ps(v, zero), absolute(v));
            const __m512 absD = absolute(_mm512_sub_ps(a, two));
            v = _mm512_mul_ps(_mm512_sub_ps(_mm512_add_ps(a, two), absD), _mm512_set1_ps(0.25f));
        }
        _mm512_storeu_ps(out, v);
    } else {
        static_assert(std::is_same_v<Out, std::uint8_t> || std::is_same_v<Out, std::uint16_t>);
        constexpr float top = float(std::numeric_limits<Out>::max());
        const __m512 r = _mm512_add_ps(v, _mm512_set1_ps(0.5f));
        const __mmask16 inRange = _mm512_cmp_ps_mask(r, _mm512_set1_ps(1.0f), _CMP_GE_OQ);
        // In range of Out after the limit: narrowing keeps the value.
        const __m512i i = _mm512_maskz_cvttps_epi32(inRange, _mm512_min_ps(r, _mm512_set1_ps(top)));
        if constexpr (std::is_same_v<Out, std::uint8_t>)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(i));
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtepi32_epi16(i));
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#else

constexpr bool hasAvx2()
{
    return false;
}

constexpr bool hasAvx512()
{
    return false;
}

#endif

} // namespace Tavno::DataStorage::ns_Rounding

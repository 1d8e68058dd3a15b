/*
 * Runs the 8-bit inversion, product and interpolation over n consecutive elements. With SSE2 each
 * kernel takes blocks of 16 and leaves the remainder to a scalar loop, which does all the work
 * elsewhere. Both loops must give identical bytes, since the position of an element decides which
 * one handles it.
 */
#include "processing/Kernels8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tavno::DataStorage::Kernels8 {

namespace {

inline std::uint32_t div255(std::uint32_t x)
{
    return x / 255u;
}

#if defined(__SSE2__)

// Eight 16-bit lanes divided by 255, rounded down: the high half of x * 0x8081, shifted by 7,
// is exact for every 16-bit x.
inline __m128i div255x8(__m128i x)
{
    // The multiply has to be the unsigned one, as 0x8081 is negative as a signed lane. For x = 255
    // the high half is 128 and the shift gives 1; for x = 254 it is 127 and gives 0.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
}

inline __m128i load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store(std::uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

#endif

} // namespace

void invert(std::uint8_t* out, const std::uint8_t* in, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // 255 - v flips all eight bits of v, so an exclusive or with ones replaces the subtraction.
    const __m128i ones = _mm_set1_epi8(char(0xFF));
    for (; i + 16 <= n; i += 16)
        store(out + i, _mm_xor_si128(load(in + i), ones));
#endif
    for (; i < n; ++i)
        out[i] = std::uint8_t(255 - in[i]);
}

void product(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(127);
    for (; i + 16 <= n; i += 16) {
        const __m128i x = load(a + i);
        const __m128i y = load(b + i);
        // a b + 127 <= 65152: exact in 16 bits.
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero)), half);
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero)), half);
        // The quotients are at most 255, so packing saturates nothing and puts the low and high
        // eight back in their order.
        store(out + i, _mm_packus_epi16(div255x8(lo), div255x8(hi)));
    }
#endif
    for (; i < n; ++i)
        out[i] = std::uint8_t(div255(std::uint32_t(a[i]) * b[i] + 127u));
}

void lerp(std::uint8_t* out, const std::uint8_t* c0, const std::uint8_t* c1, const std::uint8_t* a, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(127);
    const __m128i full = _mm_set1_epi16(255);
    for (; i + 16 <= n; i += 16) {
        const __m128i p = load(c0 + i);
        const __m128i q = load(c1 + i);
        const __m128i w = load(a + i);
        // c0 255 + (c1 - c0) a = c0 (255 - a) + c1 a <= 65025, so + 127 stays within 16 bits.
        __m128i r[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i pw = h ? _mm_unpackhi_epi8(p, zero) : _mm_unpacklo_epi8(p, zero);
            const __m128i qw = h ? _mm_unpackhi_epi8(q, zero) : _mm_unpacklo_epi8(q, zero);
            const __m128i ww = h ? _mm_unpackhi_epi8(w, zero) : _mm_unpacklo_epi8(w, zero);
            // Written as two non-negative products because c1 - c0 may be negative, which the
            // unsigned division could not take. c0 = 200, c1 = 100, a = 64 give 38200 + 6400 + 127
            // = 44727, the same sum as the scalar form, and 175 after the division.
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(pw, _mm_sub_epi16(full, ww)),
                                                            _mm_mullo_epi16(qw, ww)),
                                              half);
            r[h] = div255x8(sum);
        }
        store(out + i, _mm_packus_epi16(r[0], r[1]));
    }
#endif
    for (; i < n; ++i)
        out[i] = std::uint8_t((std::int32_t(c0[i]) * 255 + (std::int32_t(c1[i]) - std::int32_t(c0[i])) * a[i] + 127) / 255);
}

} // namespace Tavno::DataStorage::Kernels8

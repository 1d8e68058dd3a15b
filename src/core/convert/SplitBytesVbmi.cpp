// The split kernel over a tile row's 64 pixels, built for AVX-512 VBMI (chosen at run time).
#include "core/convert/SplitBytesToTiles.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// Only what follows the standard headers is built for the set, so that none of their inline
// functions is.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi")
#endif

#include "core/convert/SplitBytesKernel.h"

namespace Tavno::DataStorage {

namespace {

// Byte permutations of the K source registers of 64 pixels (K * 64 bytes) into plane p's 64
// samples. Two planes: one permutation of the two registers. Three: the first permutation takes
// what the first two registers hold (source bytes below 128), the second keeps those and takes
// the rest from the third. Four: the same permutation of registers 0 and 1 gives samples 0 - 31,
// of registers 2 and 3 samples 32 - 63 (indexes are taken modulo 128), blended.
struct VbmiIndexes {
    unsigned char first[5][4][64];
    unsigned char second[4][64];
    constexpr VbmiIndexes() : first(), second()
    {
        for (int k = 2; k <= 4; ++k)
            for (int p = 0; p < k; ++p)
                for (int j = 0; j < 64; ++j) {
                    const int at = k * j + p;
                    first[k][p][j] = static_cast<unsigned char>(k == 3 && at >= 128 ? 0 : at & 127);
                    if (k == 3)
                        second[p][j] = static_cast<unsigned char>(at < 128 ? j : 64 + at - 128);
                }
    }
};
alignas(64) constexpr VbmiIndexes kVbmiIndexes;

// The low count bits (0 to 64).
inline __mmask64 lowBits(int count)
{
    return __mmask64(count >= 64 ? ~std::uint64_t(0) : count <= 0 ? 0 : (std::uint64_t(1) << count) - 1);
}

// A row of a tile a step; a stretch's last pixels in one step under masks.
struct VbmiLanes {
    using Vector = __m512i;
    static constexpr int kWidth = 64;
    static constexpr bool kMasked = true;
    using Narrower = VbmiLanes;

    template <int K>
    struct Planes {
        __m512i first[K];
        __m512i second[K];

        Planes()
        {
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c) {
                first[c] = K > 1 ? _mm512_load_si512(kVbmiIndexes.first[K][c]) : _mm512_setzero_si512();
                second[c] = K == 3 ? _mm512_load_si512(kVbmiIndexes.second[c]) : _mm512_setzero_si512();
            }
        }

        void split(const unsigned char* p, Vector* out) const
        {
            __m512i v[K];
#pragma GCC unroll 4
            for (int r = 0; r < K; ++r)
                v[r] = _mm512_loadu_si512(p + 64 * r);
            permute(v, out);
        }

        // Of the first n pixels (fewer than 64) only.
        void splitFirst(const unsigned char* p, int n, Vector* out) const
        {
            __m512i v[K];
#pragma GCC unroll 4
            for (int r = 0; r < K; ++r)
                v[r] = K * n > 64 * r ? _mm512_maskz_loadu_epi8(lowBits(K * n - 64 * r), p + 64 * r)
                                      : _mm512_setzero_si512();
            permute(v, out);
        }

        void permute(const __m512i* v, Vector* out) const
        {
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c) {
                if constexpr (K == 1)
                    out[c] = v[0];
                else if constexpr (K == 2)
                    out[c] = _mm512_permutex2var_epi8(v[0], first[c], v[1]);
                else if constexpr (K == 3)
                    out[c] = _mm512_permutex2var_epi8(_mm512_permutex2var_epi8(v[0], first[c], v[1]), second[c], v[2]);
                else
                    out[c] = _mm512_mask_blend_epi8(__mmask64(0xFFFFFFFF00000000ull),
                                                    _mm512_permutex2var_epi8(v[0], first[c], v[1]),
                                                    _mm512_permutex2var_epi8(v[2], first[c], v[3]));
            }
        }
    };

    static Vector splat(unsigned char v) { return _mm512_set1_epi8(static_cast<char>(v)); }
    static Vector none() { return _mm512_setzero_si512(); }
    static Vector note(Vector seen, Vector out, Vector ref)
    {
        return _mm512_ternarylogic_epi64(seen, out, ref, 0xF6); // seen | (out ^ ref)
    }
    static bool any(Vector seen) { return _mm512_test_epi64_mask(seen, seen) != 0; }
    static void store(unsigned char* at, Vector v) { _mm512_storeu_si512(at, v); }
    static void stream(unsigned char* at, Vector v) { _mm512_stream_si512(reinterpret_cast<__m512i*>(at), v); }
    static bool differsFirst(Vector out, Vector ref, int n)
    {
        return _mm512_mask_cmpneq_epi8_mask(lowBits(n), out, ref) != 0;
    }
    static void storeFirst(unsigned char* at, Vector v, int n) { _mm512_mask_storeu_epi8(at, lowBits(n), v); }
};

} // namespace

void splitBytesVbmi(const SplitBytesBand& band)
{
    splitBand<VbmiLanes>(band);
}

} // namespace Tavno::DataStorage

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

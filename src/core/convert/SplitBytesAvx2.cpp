// The split kernel over 32-pixel lanes, built for AVX2 (chosen at run time).
#include "core/convert/SplitBytesToTiles.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// Only what follows the standard headers is built for the set, so that none of their inline
// functions is.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "core/convert/SplitBytesSsse3.h"

namespace Tavno::DataStorage {

namespace {

// Two 16-byte halves, the second in the upper lane.
inline __m256i loadLanes(const unsigned char* low, const unsigned char* high)
{
    // The halves need not be adjacent or aligned, which lets the three-plane split pair bytes 48
    // apart.
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Each 128-bit lane does what the 16-pixel lanes do, on pixels 0 - 15 and 16 - 31 (three
// planes), or on interleaved quarters put back in order by one cross-lane permutation (two and
// four planes); a stretch's last pixels go through the 16-pixel lanes.
struct Avx2Lanes {
    using Vector = __m256i;
    static constexpr int kWidth = 32;
    static constexpr bool kMasked = false;
    using Narrower = Ssse3Lanes;

    template <int K>
    struct Planes {
        // Reads exactly 32 * K bytes at p, at any alignment, and fills K vectors: out[k] gets
        // sample k of pixels 0 - 31, in order.
        void split(const unsigned char* p, Vector* out) const
        {
            if constexpr (K == 4) {
                // Within each lane, gathers the four pixels' samples by plane: bytes 0, 4, 8, 12
                // become the first 32-bit group, plane 0 of those pixels.
                const __m256i bySample =
                    _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
                // The unpacks below work per lane, so a plane arrives as pixels 0-3, 8-11, 16-19,
                // 24-27 in the lower lane and 4-7, 12-15, 20-23, 28-31 in the upper. Taking groups
                // 0, 4, 1, 5, ... alternates between the lanes and restores pixel order.
                const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
                __m256i v[4];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k)),
                                               bySample);
                // t0 and t1 hold planes 0 and 1 of pixels 0 - 15 and 16 - 31; t2 and t3 hold
                // planes 2 and 3 of the same pixels.
                const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]);
                const __m256i t1 = _mm256_unpacklo_epi32(v[2], v[3]);
                const __m256i t2 = _mm256_unpackhi_epi32(v[0], v[1]);
                const __m256i t3 = _mm256_unpackhi_epi32(v[2], v[3]);
                out[0] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(t0, t1), inOrder);
                out[1] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(t0, t1), inOrder);
                out[2] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(t2, t3), inOrder);
                out[3] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(t2, t3), inOrder);
            } else if constexpr (K == 3) {
                // 16 pixels take 48 bytes, so the lower lanes of a, b and c hold bytes 0 - 47 and
                // the upper ones bytes 48 - 95. Each lane is then a complete 16-pixel split and
                // needs no permutation across lanes.
                const __m256i a = loadLanes(p, p + 48);
                const __m256i b = loadLanes(p + 16, p + 64);
                const __m256i c = loadLanes(p + 32, p + 80);
#pragma GCC unroll 4
                for (int plane = 0; plane < 3; ++plane) {
                    const __m256i ma = _mm256_broadcastsi128_si256(threeMask(0, plane));
                    const __m256i mb = _mm256_broadcastsi128_si256(threeMask(1, plane));
                    const __m256i mc = _mm256_broadcastsi128_si256(threeMask(2, plane));
                    // The or merges the parts only because a shuffle writes 0 where its mask byte
                    // has the top bit set: each output byte must come from one of a, b, c and be
                    // zeroed in the other two.
                    out[plane] = _mm256_or_si256(
                        _mm256_or_si256(_mm256_shuffle_epi8(a, ma), _mm256_shuffle_epi8(b, mb)),
                        _mm256_shuffle_epi8(c, mc));
                }
            } else if constexpr (K == 2) {
                // Clears the odd bytes so that every 16-bit value is at most 255 and the
                // saturating pack leaves it unchanged.
                const __m256i low = _mm256_set1_epi16(0x00FF);
                const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
                const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
                // The pack works per lane and yields pixels 0-7, 16-23, 8-15, 24-31; 0xD8 picks
                // quarters 0, 2, 1, 3 to put them in order.
                out[0] = _mm256_permute4x64_epi64(
                    _mm256_packus_epi16(_mm256_and_si256(a, low), _mm256_and_si256(b, low)), 0xD8);
                out[1] = _mm256_permute4x64_epi64(
                    _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8)), 0xD8);
            } else {
                out[0] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            }
        }
    };

    static Vector splat(unsigned char v) { return _mm256_set1_epi8(static_cast<char>(v)); }
    static Vector none() { return _mm256_setzero_si256(); }
    // The xor is nonzero wherever out differs from ref, and the or keeps earlier differences, so
    // one call to any() can judge many vectors.
    static Vector note(Vector seen, Vector out, Vector ref)
    {
        return _mm256_or_si256(seen, _mm256_xor_si256(out, ref));
    }
    static bool any(Vector seen) { return !_mm256_testz_si256(seen, seen); }
    static void store(unsigned char* at, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }
    // Unlike store, needs a 32-byte aligned address and faults otherwise; streamed stores are
    // weakly ordered, so a fence must come before another thread relies on them.
    static void stream(unsigned char* at, Vector v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(at), v); }
};

} // namespace

void splitBytesAvx2(const SplitBytesBand& band)
{
    // Avx2Lanes has internal linkage, so this instantiation stays local to the file and the linker
    // cannot merge it with one built for another instruction set.
    splitBand<Avx2Lanes>(band);
}

} // namespace Tavno::DataStorage

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

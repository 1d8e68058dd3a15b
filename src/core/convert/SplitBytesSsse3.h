/*
 * Splits 16 interleaved pixels at a time into one register per plane, and supplies the compare and
 * store steps that SplitKernel calls through its lanes parameter. Three-sample pixels go through a
 * table of shuffles built at compile time, the other counts through fixed shuffles, masks and
 * unpacks. The lanes keep no state of their own: the differences seen travel in the caller's
 * marks, and pixels short of a group of 16 go on to ScalarLanes.
 */
#pragma once

// The lanes of 16 pixels (SSSE3) of the split kernel, included after SplitBytesKernel.h under a
// target that has SSSE3: by their own file, and as the narrower lanes of AVX2.

#include "core/convert/SplitBytesKernel.h"

#include <immintrin.h>

namespace Tavno::DataStorage {

namespace {

// The shuffle that takes plane `plane`'s samples from source bytes 16 * part .. 16 * part + 15
// of 16 RGB pixels to their places among the plane's 16.
struct SplitThreeMasks {
    signed char m[3][3][16];
    constexpr SplitThreeMasks() : m()
    {
        for (int part = 0; part < 3; ++part)
#pragma GCC unroll 4
            for (int plane = 0; plane < 3; ++plane)
                for (int j = 0; j < 16; ++j) {
                    // Sample j of a plane is byte 3 * j + plane of the 48. For plane 1, j = 5 that
                    // is byte 16: out of range in part 0, index 0 in part 1.
                    const int at = 3 * j + plane - 16 * part;
                    // An index of -1 makes the shuffle write zero, and just one part holds each
                    // sample, so the three shuffled parts can simply be ORed.
                    m[part][plane][j] = static_cast<signed char>(at >= 0 && at < 16 ? at : -1);
                }
    }
};
// The aligned load in threeMask needs this; rows of 16 bytes keep each mask on a 16-byte boundary.
alignas(16) constexpr SplitThreeMasks kSplitThreeMasks;

inline __m128i threeMask(int part, int plane)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kSplitThreeMasks.m[part][plane]));
}

struct Ssse3Lanes {
    using Vector = __m128i;
    static constexpr int kWidth = 16;
    static constexpr bool kMasked = false;
    using Narrower = ScalarLanes;

    template <int K>
    struct Planes {
        void split(const unsigned char* p, Vector* out) const
        {
            if constexpr (K == 4) {
                const __m128i bySample = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
                __m128i v[4];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), bySample);
                // Each v[k] now holds four samples of plane 0, then of plane 1, 2 and 3. t0 and t1
                // pair up planes 0 and 1, t2 and t3 planes 2 and 3, and the 64-bit unpacks join
                // pixels 0 - 7 to 8 - 15.
                const __m128i t0 = _mm_unpacklo_epi32(v[0], v[1]);
                const __m128i t1 = _mm_unpacklo_epi32(v[2], v[3]);
                const __m128i t2 = _mm_unpackhi_epi32(v[0], v[1]);
                const __m128i t3 = _mm_unpackhi_epi32(v[2], v[3]);
                out[0] = _mm_unpacklo_epi64(t0, t1);
                out[1] = _mm_unpackhi_epi64(t0, t1);
                out[2] = _mm_unpacklo_epi64(t2, t3);
                out[3] = _mm_unpackhi_epi64(t2, t3);
            } else if constexpr (K == 3) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
#pragma GCC unroll 4
                for (int plane = 0; plane < 3; ++plane)
                    out[plane] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, threeMask(0, plane)),
                                                           _mm_shuffle_epi8(b, threeMask(1, plane))),
                                              _mm_shuffle_epi8(c, threeMask(2, plane)));
            } else if constexpr (K == 2) {
                const __m128i low = _mm_set1_epi16(0x00FF);
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
                // The pack saturates, so each 16-bit lane must be brought to 0 .. 255 first: bytes
                // 0x12, 0x34 load as 0x3412, which gives 0x12 by the mask and 0x34 by the shift.
                out[0] = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
                out[1] = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
            } else {
                out[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            }
        }
    };

    static Vector splat(unsigned char v) { return _mm_set1_epi8(static_cast<char>(v)); }
    static Vector none() { return _mm_setzero_si128(); }
    static Vector note(Vector seen, Vector out, Vector ref) { return _mm_or_si128(seen, _mm_xor_si128(out, ref)); }
    // Zero bytes compare equal, so the mask is 0xFFFF only if all 16 are zero.
    static bool any(Vector seen) { return _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) != 0xFFFF; }
    static void store(unsigned char* at, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }
    // Needs at aligned to 16; SplitKernel tests that before it chooses this over store.
    static void stream(unsigned char* at, Vector v) { _mm_stream_si128(reinterpret_cast<__m128i*>(at), v); }
};

} // namespace

} // namespace Tavno::DataStorage

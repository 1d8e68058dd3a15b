#include "core/convert/SplitBytesToTiles.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAVNO_SPLIT_SHUFFLES 1
#endif

namespace Tavno::DataStorage {

namespace {

using std::ptrdiff_t;

constexpr int kTileSide = 64;

// The rows of the band tile after tile, calling STRETCH(planes, from, n, j) for the stretch of
// n pixels from `from` of a row in tile j (planes: its K planes' places there).
#define TAVNO_SPLIT_BAND(K, STRETCH)                                                                                   \
    {                                                                                                                  \
        const int tiles = (firstColumn + width + kTileSide - 1) / kTileSide;                                           \
        unsigned char* planes[4];                                                                                      \
        for (int j = 0; j < tiles; ++j) {                                                                              \
            const int x = j == 0 ? 0 : j * kTileSide - firstColumn;                                                    \
            const int n = std::min(width, (j + 1) * kTileSide - firstColumn) - x;                                      \
            for (int r = 0; r < rows; ++r) {                                                                           \
                for (int c = 0; c < (K); ++c)                                                                          \
                    planes[c] = tileStarts[j * (K) + c] + ptrdiff_t(firstRow + r) * kTileSide;                         \
                STRETCH(planes, source + ptrdiff_t(r) * sourceStride + ptrdiff_t(x) * (K), n, j);                      \
            }                                                                                                          \
        }                                                                                                              \
    }

// One sample at a time: what every kernel below must write.
void splitScalar(unsigned char* const* tileStarts, int firstRow, int rows, int planeCount, const unsigned char* source,
                 ptrdiff_t sourceStride, int firstColumn, int width, const unsigned char* references,
                 unsigned char* differs, bool)
{
    const auto stretch = [&](unsigned char* const* planes, const unsigned char* from, int n, int j) {
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < planeCount; ++c) {
                const unsigned char v = from[x * planeCount + c];
                planes[c][x] = v;
                if (v != references[j * planeCount + c])
                    differs[j * planeCount + c] = 1;
            }
    };
    TAVNO_SPLIT_BAND(planeCount, stretch)
}

#undef TAVNO_SPLIT_BAND

#ifdef TAVNO_SPLIT_SHUFFLES

// The planes of 2 to 4 samples a pixel: Band<K, Stream>::run takes the rows across their tiles.
// One plane has nothing to shuffle and keeps the scalar loop.
template <template <int, bool> class Band>
void byPlaneCount(unsigned char* const* tileStarts, int firstRow, int rows, int planeCount, const unsigned char* source,
                  ptrdiff_t sourceStride, int firstColumn, int width, const unsigned char* references,
                  unsigned char* differs, bool stream)
{
#define TAVNO_SPLIT_ARGUMENTS tileStarts, firstRow, rows, source, sourceStride, firstColumn, width, references, differs
    switch (planeCount * 2 + (stream ? 1 : 0)) {
    case 4: Band<2, false>::run(TAVNO_SPLIT_ARGUMENTS); return;
    case 5: Band<2, true>::run(TAVNO_SPLIT_ARGUMENTS); return;
    case 6: Band<3, false>::run(TAVNO_SPLIT_ARGUMENTS); return;
    case 7: Band<3, true>::run(TAVNO_SPLIT_ARGUMENTS); return;
    case 8: Band<4, false>::run(TAVNO_SPLIT_ARGUMENTS); return;
    case 9: Band<4, true>::run(TAVNO_SPLIT_ARGUMENTS); return;
    default:
        splitScalar(tileStarts, firstRow, rows, planeCount, source, sourceStride, firstColumn, width, references,
                    differs, stream);
    }
#undef TAVNO_SPLIT_ARGUMENTS
}

#define TAVNO_SPLIT_PARAMETERS                                                                                         \
    unsigned char *const *tileStarts, int firstRow, int rows, const unsigned char *source, ptrdiff_t sourceStride,     \
        int firstColumn, int width, const unsigned char *references, unsigned char *differs

template <typename T>
bool aligned(const unsigned char* at)
{
    return (reinterpret_cast<std::uintptr_t>(at) & (sizeof(T) - 1)) == 0;
}

// Whether each of the K planes' places starts a cache line.
template <int K>
bool linesAligned(unsigned char* const* planes)
{
    for (int c = 0; c < K; ++c)
        if (!aligned<__m512i>(planes[c]))
            return false;
    return true;
}

// Tile after tile, all the rows of each: a tile row is one line of each plane, so the rows of a
// tile fill its planes' pages line after line (the rows' bytes were just read and are in the
// caches, however far apart). A tile the rows fill whole goes through Kernel::wholeTile, whose
// places are then lines; the first and last tiles of the rows may be partial and go row by row
// through Kernel::stretch.
#define TAVNO_SPLIT_TILES(Kernel, ...)                                                                                 \
    {                                                                                                                  \
        const int tiles = (firstColumn + width + kTileSide - 1) / kTileSide;                                           \
        unsigned char* planes[4];                                                                                      \
        unsigned char* at[4];                                                                                          \
        for (int j = 0; j < tiles; ++j) {                                                                              \
            const int x = j == 0 ? 0 : j * kTileSide - firstColumn;                                                    \
            const int n = std::min(width, (j + 1) * kTileSide - firstColumn) - x;                                      \
            for (int c = 0; c < K; ++c)                                                                                \
                planes[c] = tileStarts[j * K + c];                                                                     \
            const unsigned char* from = source + ptrdiff_t(x) * K;                                                     \
            if (n == kTileSide) {                                                                                      \
                Kernel::template wholeTile<K, Stream>(planes, firstRow, rows, from, sourceStride, references + j * K,  \
                                                      differs + j * K, ##__VA_ARGS__);                                 \
                continue;                                                                                              \
            }                                                                                                          \
            for (int r = 0; r < rows; ++r) {                                                                           \
                for (int c = 0; c < K; ++c)                                                                            \
                    at[c] = planes[c] + ptrdiff_t(firstRow + r) * kTileSide;                                           \
                Kernel::template stretch<K, Stream>(at, from + ptrdiff_t(r) * sourceStride, n, references + j * K,     \
                                                    differs + j * K, ##__VA_ARGS__);                                   \
            }                                                                                                          \
        }                                                                                                              \
    }

// ---- 16 pixels at a time (SSSE3) ----

// The shuffle that takes plane `plane`'s samples from source bytes 16 * part .. 16 * part + 15
// of 16 RGB pixels to their places among the plane's 16.
struct SplitThreeMasks {
    signed char m[3][3][16];
    constexpr SplitThreeMasks() : m()
    {
        for (int part = 0; part < 3; ++part)
            for (int plane = 0; plane < 3; ++plane)
                for (int j = 0; j < 16; ++j) {
                    const int at = 3 * j + plane - 16 * part;
                    m[part][plane][j] = static_cast<signed char>(at >= 0 && at < 16 ? at : -1);
                }
    }
};
alignas(16) constexpr SplitThreeMasks kSplitThreeMasks;

inline __m128i threeMask(int part, int plane)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kSplitThreeMasks.m[part][plane]));
}

template <bool Stream>
inline void store16(unsigned char* at, __m128i v)
{
    if (Stream && aligned<__m128i>(at))
        _mm_stream_si128(reinterpret_cast<__m128i*>(at), v);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}

// The K planes of 16 pixels from p.
template <int K>
__attribute__((target("ssse3"), always_inline)) inline void gather16(const unsigned char* p, __m128i* out)
{
    if constexpr (K == 4) {
        const __m128i bySample = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        __m128i v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), bySample);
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
#pragma GCC unroll 3
        for (int plane = 0; plane < 3; ++plane)
            out[plane] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, threeMask(0, plane)),
                                                   _mm_shuffle_epi8(b, threeMask(1, plane))),
                                      _mm_shuffle_epi8(c, threeMask(2, plane)));
    } else {
        const __m128i low = _mm_set1_epi16(0x00FF);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        out[0] = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
        out[1] = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    }
}

struct Ssse3 {
    // n pixels of a row (n at most a tile's width) into planes[0 .. K), each group of 16 results
    // also compared with its plane's reference; the last n % 16 one by one.
    template <int K, bool Stream>
    __attribute__((target("ssse3"), always_inline)) static void
    stretch(unsigned char* const* planes, const unsigned char* __restrict s, int n, const unsigned char* reference,
            unsigned char* differs)
    {
        __m128i ref[4], seen[4];
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            ref[c] = _mm_set1_epi8(static_cast<char>(reference[c]));
            seen[c] = _mm_setzero_si128();
        }
        int x = 0;
        for (; x + 16 <= n; x += 16) {
            __m128i out[4];
            gather16<K>(s + ptrdiff_t(x) * K, out);
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c) {
                seen[c] = _mm_or_si128(seen[c], _mm_xor_si128(out[c], ref[c]));
                store16<Stream>(planes[c] + x, out[c]);
            }
        }
        for (int c = 0; c < K; ++c)
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(seen[c], _mm_setzero_si128())) != 0xFFFF)
                differs[c] = 1;
        for (; x < n; ++x)
            for (int c = 0; c < K; ++c) {
                const unsigned char v = s[x * K + c];
                planes[c][x] = v;
                if (v != reference[c])
                    differs[c] = 1;
            }
    }

    // The rows of a tile they fill whole, planes at the tile's row 0: references and the
    // differences seen held in registers down the rows.
    template <int K, bool Stream>
    __attribute__((target("ssse3"), always_inline)) static void
    wholeTile(unsigned char* const* planes, int firstRow, int rows, const unsigned char* s, ptrdiff_t stride,
              const unsigned char* reference, unsigned char* differs)
    {
        __m128i ref[4], seen[4];
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            ref[c] = _mm_set1_epi8(static_cast<char>(reference[c]));
            seen[c] = _mm_setzero_si128();
        }
        for (int r = firstRow; r < firstRow + rows; ++r, s += stride) {
#pragma GCC unroll 4
            for (int x = 0; x < kTileSide; x += 16) {
                __m128i out[4];
                gather16<K>(s + ptrdiff_t(x) * K, out);
#pragma GCC unroll 4
                for (int c = 0; c < K; ++c) {
                    seen[c] = _mm_or_si128(seen[c], _mm_xor_si128(out[c], ref[c]));
                    store16<Stream>(planes[c] + ptrdiff_t(r) * kTileSide + x, out[c]);
                }
            }
        }
        for (int c = 0; c < K; ++c)
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(seen[c], _mm_setzero_si128())) != 0xFFFF)
                differs[c] = 1;
    }
};

template <int K, bool Stream>
struct BandSsse3 {
    __attribute__((target("ssse3"))) static void run(TAVNO_SPLIT_PARAMETERS) TAVNO_SPLIT_TILES(Ssse3)
};

// ---- 32 pixels at a time (AVX2) ----

template <bool Stream>
__attribute__((target("avx2"), always_inline)) inline void store32(unsigned char* at, __m256i v)
{
    if (Stream && aligned<__m256i>(at))
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// Two 16-byte halves, the second in the upper lane.
__attribute__((target("avx2"), always_inline)) inline __m256i loadLanes(const unsigned char* low,
                                                                        const unsigned char* high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// The K planes of 32 pixels from p: each lane does what the 16-pixel step does, on pixels
// 0 - 15 and 16 - 31 (three planes), or on interleaved quarters put back in order by one
// cross-lane permutation (two and four planes).
template <int K>
__attribute__((target("avx2"), always_inline)) inline void gather32(const unsigned char* p, __m256i* out)
{
    if constexpr (K == 4) {
        const __m256i bySample =
            _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
        const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        __m256i v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k)), bySample);
        const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]);
        const __m256i t1 = _mm256_unpacklo_epi32(v[2], v[3]);
        const __m256i t2 = _mm256_unpackhi_epi32(v[0], v[1]);
        const __m256i t3 = _mm256_unpackhi_epi32(v[2], v[3]);
        out[0] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(t0, t1), inOrder);
        out[1] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(t0, t1), inOrder);
        out[2] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(t2, t3), inOrder);
        out[3] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(t2, t3), inOrder);
    } else if constexpr (K == 3) {
        const __m256i a = loadLanes(p, p + 48);
        const __m256i b = loadLanes(p + 16, p + 64);
        const __m256i c = loadLanes(p + 32, p + 80);
#pragma GCC unroll 3
        for (int plane = 0; plane < 3; ++plane) {
            const __m256i ma = _mm256_broadcastsi128_si256(threeMask(0, plane));
            const __m256i mb = _mm256_broadcastsi128_si256(threeMask(1, plane));
            const __m256i mc = _mm256_broadcastsi128_si256(threeMask(2, plane));
            out[plane] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, ma), _mm256_shuffle_epi8(b, mb)),
                                         _mm256_shuffle_epi8(c, mc));
        }
    } else {
        const __m256i low = _mm256_set1_epi16(0x00FF);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        out[0] =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_and_si256(a, low), _mm256_and_si256(b, low)), 0xD8);
        out[1] =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8)), 0xD8);
    }
}

struct Avx2 {
    // As Ssse3::stretch, 32 pixels a step; the last n % 32 go through the 16-pixel steps.
    template <int K, bool Stream>
    __attribute__((target("avx2"), always_inline)) static void
    stretch(unsigned char* const* planes, const unsigned char* __restrict s, int n, const unsigned char* reference,
            unsigned char* differs)
    {
        __m256i ref[4], seen[4];
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            ref[c] = _mm256_set1_epi8(static_cast<char>(reference[c]));
            seen[c] = _mm256_setzero_si256();
        }
        int x = 0;
        for (; x + 32 <= n; x += 32) {
            __m256i out[4];
            gather32<K>(s + ptrdiff_t(x) * K, out);
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c) {
                seen[c] = _mm256_or_si256(seen[c], _mm256_xor_si256(out[c], ref[c]));
                store32<Stream>(planes[c] + x, out[c]);
            }
        }
        for (int c = 0; c < K; ++c)
            if (!_mm256_testz_si256(seen[c], seen[c]))
                differs[c] = 1;
        if (x < n) {
            unsigned char* rest[4];
            for (int c = 0; c < K; ++c)
                rest[c] = planes[c] + x;
            Ssse3::stretch<K, Stream>(rest, s + ptrdiff_t(x) * K, n - x, reference, differs);
        }
    }

    // As Ssse3::wholeTile, 32 pixels a step.
    template <int K, bool Stream>
    __attribute__((target("avx2"), always_inline)) static void
    wholeTile(unsigned char* const* planes, int firstRow, int rows, const unsigned char* s, ptrdiff_t stride,
              const unsigned char* reference, unsigned char* differs)
    {
        __m256i ref[4], seen[4];
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            ref[c] = _mm256_set1_epi8(static_cast<char>(reference[c]));
            seen[c] = _mm256_setzero_si256();
        }
        for (int r = firstRow; r < firstRow + rows; ++r, s += stride) {
#pragma GCC unroll 2
            for (int x = 0; x < kTileSide; x += 32) {
                __m256i out[4];
                gather32<K>(s + ptrdiff_t(x) * K, out);
#pragma GCC unroll 4
                for (int c = 0; c < K; ++c) {
                    seen[c] = _mm256_or_si256(seen[c], _mm256_xor_si256(out[c], ref[c]));
                    store32<Stream>(planes[c] + ptrdiff_t(r) * kTileSide + x, out[c]);
                }
            }
        }
        for (int c = 0; c < K; ++c)
            if (!_mm256_testz_si256(seen[c], seen[c]))
                differs[c] = 1;
    }
};

template <int K, bool Stream>
struct BandAvx2 {
    __attribute__((target("avx2"))) static void run(TAVNO_SPLIT_PARAMETERS) TAVNO_SPLIT_TILES(Avx2)
};

// ---- a tile's 64 pixels at a time (AVX-512 VBMI) ----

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
inline std::uint64_t lowBits(int count)
{
    return count >= 64 ? ~std::uint64_t(0) : count <= 0 ? 0 : (std::uint64_t(1) << count) - 1;
}

#define TAVNO_VBMI_TARGET "avx512f,avx512bw,avx512vbmi"

// Plane c of the 64 pixels in v.
template <int K>
__attribute__((target(TAVNO_VBMI_TARGET), always_inline)) inline __m512i permuteVbmi(const __m512i* v, int c,
                                                                                    const __m512i* first,
                                                                                    const __m512i* second)
{
    if constexpr (K == 2)
        return _mm512_permutex2var_epi8(v[0], first[c], v[1]);
    else if constexpr (K == 3)
        return _mm512_permutex2var_epi8(_mm512_permutex2var_epi8(v[0], first[c], v[1]), second[c], v[2]);
    else
        return _mm512_mask_blend_epi8(__mmask64(0xFFFFFFFF00000000ull), _mm512_permutex2var_epi8(v[0], first[c], v[1]),
                                      _mm512_permutex2var_epi8(v[2], first[c], v[3]));
}

struct Vbmi {
    // n pixels of a row (1 to 64) into planes[0 .. K) in one step, under masks that leave the
    // bytes past them alone.
    template <int K, bool Stream>
    __attribute__((target(TAVNO_VBMI_TARGET), always_inline)) static void
    stretch(unsigned char* const* planes, const unsigned char* s, int n, const unsigned char* reference,
            unsigned char* differs, const __m512i* first, const __m512i* second)
    {
        __m512i v[4];
#pragma GCC unroll 4
        for (int r = 0; r < K; ++r)
            v[r] = K * n > 64 * r ? _mm512_maskz_loadu_epi8(__mmask64(lowBits(K * n - 64 * r)), s + 64 * r)
                                  : _mm512_setzero_si512();
        const __mmask64 inside = __mmask64(lowBits(n));
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            const __m512i out = permuteVbmi<K>(v, c, first, second);
            if (_mm512_mask_cmpneq_epi8_mask(inside, out, _mm512_set1_epi8(static_cast<char>(reference[c]))))
                differs[c] = 1;
            _mm512_mask_storeu_epi8(planes[c], inside, out);
        }
    }

    // The rows of a tile they fill whole, planes at the tile's row 0: a row is a line of each
    // plane, stored whole; references and the differences seen held in registers down the rows.
    template <int K, bool Stream>
    __attribute__((target(TAVNO_VBMI_TARGET), always_inline)) static void
    wholeTile(unsigned char* const* planes, int firstRow, int rows, const unsigned char* s, ptrdiff_t stride,
              const unsigned char* reference, unsigned char* differs, const __m512i* first, const __m512i* second)
    {
        __m512i ref[4], seen[4];
        const bool stream = Stream && linesAligned<K>(planes);
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            ref[c] = _mm512_set1_epi8(static_cast<char>(reference[c]));
            seen[c] = _mm512_setzero_si512();
        }
        for (int r = firstRow; r < firstRow + rows; ++r, s += stride) {
            __m512i v[4];
#pragma GCC unroll 4
            for (int i = 0; i < K; ++i)
                v[i] = _mm512_loadu_si512(s + 64 * i);
#pragma GCC unroll 4
            for (int c = 0; c < K; ++c) {
                const __m512i out = permuteVbmi<K>(v, c, first, second);
                seen[c] = _mm512_ternarylogic_epi64(seen[c], out, ref[c], 0xF6); // seen | (out ^ ref)
                unsigned char* to = planes[c] + ptrdiff_t(r) * kTileSide;
                if (stream)
                    _mm512_stream_si512(reinterpret_cast<__m512i*>(to), out);
                else
                    _mm512_storeu_si512(to, out);
            }
        }
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c)
            if (_mm512_test_epi64_mask(seen[c], seen[c]))
                differs[c] = 1;
    }
};

template <int K, bool Stream>
struct BandVbmi {
    __attribute__((target(TAVNO_VBMI_TARGET))) static void run(TAVNO_SPLIT_PARAMETERS)
    {
        __m512i first[K], second[K];
#pragma GCC unroll 4
        for (int c = 0; c < K; ++c) {
            first[c] = _mm512_load_si512(kVbmiIndexes.first[K][c]);
            second[c] = _mm512_load_si512(kVbmiIndexes.second[c]);
        }
        TAVNO_SPLIT_TILES(Vbmi, first, second)
    }
};

#undef TAVNO_VBMI_TARGET
#undef TAVNO_SPLIT_TILES
#undef TAVNO_SPLIT_PARAMETERS

#endif

} // namespace

std::vector<SplitBytesRoutine> splitBytesRoutines()
{
    std::vector<SplitBytesRoutine> routines;
#ifdef TAVNO_SPLIT_SHUFFLES
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        routines.push_back({"avx512vbmi", &byPlaneCount<BandVbmi>});
    if (__builtin_cpu_supports("avx2"))
        routines.push_back({"avx2", &byPlaneCount<BandAvx2>});
    if (__builtin_cpu_supports("ssse3"))
        routines.push_back({"ssse3", &byPlaneCount<BandSsse3>});
#endif
    routines.push_back({"scalar", &splitScalar});
    return routines;
}

void splitBytesToTiles(unsigned char* const* tileStarts, int firstRow, int rows, int planeCount,
                       const unsigned char* source, std::ptrdiff_t sourceStride, int firstColumn, int width,
                       const unsigned char* references, unsigned char* differs, bool stream)
{
    if (width < 1 || rows < 1 || firstRow < 0 || firstRow > kTileSide - rows || planeCount < 1 || planeCount > 4 ||
        firstColumn < 0 || firstColumn >= kTileSide)
        return;
    // Chosen once: the processor does not change while the program runs.
    static const SplitBytesKernel kernel = splitBytesRoutines().front().kernel;
    kernel(tileStarts, firstRow, rows, planeCount, source, sourceStride, firstColumn, width, references, differs,
           stream);
}

void finishStreaming()
{
#ifdef TAVNO_SPLIT_SHUFFLES
    _mm_sfence();
#endif
}

} // namespace Tavno::DataStorage

// The interleave kernel over 64-pixel steps, built for AVX-512 VBMI (chosen at run time).
#include "core/convert/ConvertMemory.h"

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

namespace Tavno::DataStorage {

void interleaveBytesVbmi(unsigned char* destination, std::ptrdiff_t destinationStride,
                         const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                         int width, int height, const unsigned char* const* ahead, bool stream);
void interleaveBytesVbmiSeams(unsigned char* destination, std::ptrdiff_t destinationStride,
                              const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                              int width, int height, const unsigned char* const* ahead, bool stream,
                              InterleaveSeams* seams, bool keep);

namespace {

// Byte permutations that put 64 pixels of K planes into K registers of whole pixels.
// Two planes: pair[h] takes pixels 32h .. 32h + 31 of registers a (indexes below 64) and b.
// Three: triple[p] takes output register p's bytes of planes 0 and 1 from a and b, third[p]
// (under the mask of plane 2's bytes) those of plane 2 from c. Four: pair[h] pairs a with b
// and c with d, quad[q] takes pixels 16q .. 16q + 15 of a pair of such pairs.
struct VbmiInterleaveIndexes {
    unsigned char pair[2][64];
    unsigned char triple[3][64];
    unsigned char third[3][64];
    unsigned char quad[2][64];
    unsigned char bytes[64]; // 0 .. 63
    std::uint64_t thirdMask[3];
    constexpr VbmiInterleaveIndexes() : pair(), triple(), third(), quad(), bytes(), thirdMask()
    {
        for (int j = 0; j < 64; ++j)
            bytes[j] = static_cast<unsigned char>(j);
        for (int h = 0; h < 2; ++h)
            for (int j = 0; j < 64; ++j)
                pair[h][j] = static_cast<unsigned char>((j & 1 ? 64 : 0) + 32 * h + j / 2);
        for (int p = 0; p < 3; ++p)
            for (int j = 0; j < 64; ++j) {
                const int at = 64 * p + j, pixel = at / 3, plane = at % 3;
                triple[p][j] = static_cast<unsigned char>(plane == 1 ? 64 + pixel : pixel);
                third[p][j] = static_cast<unsigned char>(pixel);
                if (plane == 2)
                    thirdMask[p] |= std::uint64_t(1) << j;
            }
        for (int q = 0; q < 2; ++q)
            for (int j = 0; j < 64; ++j)
                quad[q][j] = static_cast<unsigned char>((j % 4 < 2 ? 0 : 64) + 2 * (16 * q + j / 4) + (j & 1));
    }
};
alignas(64) constexpr VbmiInterleaveIndexes kIndexes;

// Bits [from, to) of a line's 64 bytes.
inline __mmask64 bitsBetween(int from, int to)
{
    if (from >= to)
        return 0;
    const std::uint64_t high = to >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
    return __mmask64(high & ~((std::uint64_t(1) << from) - 1));
}

// A row's output registers, in order, onto the destination's 64-byte lines whatever its
// alignment: each line is cut from the last two registers, the lines the row covers whole
// stored past the caches with Stream, the cut ones at its ends through them under masks, so that
// no byte outside the row is written and no line is left half written by a streamed store.
// With Seams (InterleaveSeams), the row's first line takes the bytes before the row from its
// seam line when `in`, and with `keep` its last, cut line goes there instead of to the
// destination. Built apart, so that the reads without seams keep their loop as it was.
template <bool Stream, bool Seams = false>
class RowLines {
public:
    RowLines(unsigned char* d, int bytes, unsigned char* seam = nullptr, const unsigned char* seamFrom = nullptr,
             bool in = false, bool keep = false)
        : line_(d - (reinterpret_cast<std::uintptr_t>(d) & 63u)),
          offset_(int(reinterpret_cast<std::uintptr_t>(d) & 63u)), end_(offset_ + bytes), seam_(seam),
          seamFrom_(Seams && in ? int(*seamFrom) : 0), in_(Seams && in), keep_(Seams && keep)
    {
        shift_ = _mm512_add_epi8(_mm512_load_si512(kIndexes.bytes), _mm512_set1_epi8(char(64 - offset_)));
    }

    // Inlined by force: the larger form with seams is otherwise called for each register.
    __attribute__((always_inline)) void put(__m512i v)
    {
        __m512i line = _mm512_permutex2var_epi8(last_, shift_, v);
        last_ = v;
        int from = start_ < offset_ ? offset_ - start_ : 0;
        const int to = end_ - start_ < 64 ? end_ - start_ : 64;
        if constexpr (Seams) {
            if (from > 0 && in_ && from < to) {
                // The kept line's bytes start where the piece on the left started in it.
                line = _mm512_mask_blend_epi8(bitsBetween(0, from), line, _mm512_load_si512(seam_));
                from = seamFrom_;
            }
            if (to < 64 && keep_ && from < to) {
                _mm512_store_si512(seam_, line);
                kept_ = from;
                line_ += 64;
                start_ += 64;
                return;
            }
        }
        if (from == 0 && to == 64) {
            if (Stream)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(line_), line);
            else
                _mm512_store_si512(line_, line);
        } else if (from < to) {
            if (((from | to) & 7) == 0)
                _mm512_mask_storeu_epi64(line_, __mmask8(bitsBetween(from / 8, to / 8)), line);
            else
                _mm512_mask_storeu_epi8(line_, bitsBetween(from, to), line);
        }
        line_ += 64;
        start_ += 64;
    }

    // The line the last register reaches into, when the row does not start on a line.
    __attribute__((always_inline)) void finish()
    {
        if (start_ < end_)
            put(_mm512_setzero_si512());
    }

    // Where the kept line's bytes start (-1: none was kept).
    int kept() const { return kept_; }

private:
    unsigned char* line_;
    int offset_;
    int end_;
    int start_ = 0;
    unsigned char* seam_;
    int seamFrom_;
    bool in_;
    bool keep_;
    int kept_ = -1;
    __m512i shift_;
    __m512i last_ = _mm512_setzero_si512();
};

// The low count bits (0 to 64).
inline __mmask64 lowBits(int count)
{
    return __mmask64(count >= 64 ? ~std::uint64_t(0) : count <= 0 ? 0 : (std::uint64_t(1) << count) - 1);
}

// n pixels (up to 64) of K plane rows at x, as whole pixels: K registers, of which the first
// ceil(K n / 64) hold pixels. Nothing past a plane row's n samples is read.
template <int K>
inline void pixelsAt(const unsigned char* const* rows, std::ptrdiff_t x, int n, __m512i* out)
{
    __m512i v[K];
    const __mmask64 m = lowBits(n);
#pragma GCC unroll 4
    for (int c = 0; c < K; ++c)
        v[c] = n == 64 ? _mm512_loadu_si512(rows[c] + x) : _mm512_maskz_loadu_epi8(m, rows[c] + x);
    if constexpr (K == 1) {
        out[0] = v[0];
    } else if constexpr (K == 2) {
        for (int h = 0; h < 2; ++h)
            out[h] = _mm512_permutex2var_epi8(v[0], _mm512_load_si512(kIndexes.pair[h]), v[1]);
    } else if constexpr (K == 3) {
        for (int p = 0; p < 3; ++p)
            out[p] = _mm512_mask_permutexvar_epi8(
                _mm512_permutex2var_epi8(v[0], _mm512_load_si512(kIndexes.triple[p]), v[1]),
                __mmask64(kIndexes.thirdMask[p]), _mm512_load_si512(kIndexes.third[p]), v[2]);
    } else {
        const __m512i low = _mm512_load_si512(kIndexes.pair[0]), high = _mm512_load_si512(kIndexes.pair[1]);
        const __m512i abLow = _mm512_permutex2var_epi8(v[0], low, v[1]);
        const __m512i abHigh = _mm512_permutex2var_epi8(v[0], high, v[1]);
        const __m512i cdLow = _mm512_permutex2var_epi8(v[2], low, v[3]);
        const __m512i cdHigh = _mm512_permutex2var_epi8(v[2], high, v[3]);
        const __m512i first = _mm512_load_si512(kIndexes.quad[0]), second = _mm512_load_si512(kIndexes.quad[1]);
        out[0] = _mm512_permutex2var_epi8(abLow, first, cdLow);
        out[1] = _mm512_permutex2var_epi8(abLow, second, cdLow);
        out[2] = _mm512_permutex2var_epi8(abHigh, first, cdHigh);
        out[3] = _mm512_permutex2var_epi8(abHigh, second, cdHigh);
    }
}

template <int K, bool Stream, bool Seams>
void interleaveRows(unsigned char* destination, std::ptrdiff_t destinationStride, const unsigned char* const* planes,
                    const std::ptrdiff_t* planeStrides, int width, int height, const unsigned char* const* ahead,
                    InterleaveSeams* seams, bool in, bool keep)
{
    const unsigned char* rows[K];
    for (int c = 0; c < K; ++c)
        rows[c] = planes[c];
    constexpr int kAheadLines = int(kInterleaveAheadBytes / 64);
    int requested = 0;
    for (int y = 0; y < height; ++y) {
        unsigned char* seam = Seams ? seams->lines + std::ptrdiff_t(y) * 64 : nullptr;
        RowLines<Stream, Seams> lines(destination + std::ptrdiff_t(y) * destinationStride, K * width, seam,
                                      Seams ? seams->from + y : nullptr, in, keep);
        for (int x = 0; x < width; x += 64) {
            const int n = width - x < 64 ? width - x : 64;
            __m512i out[K];
            pixelsAt<K>(rows, x, n, out);
            const int registers = (K * n + 63) / 64;
#pragma GCC unroll 4
            for (int r = 0; r < K; ++r)
                if (r < registers)
                    lines.put(out[r]);
        }
        lines.finish();
        if constexpr (Seams) {
            if (lines.kept() >= 0)
                seams->from[y] = static_cast<unsigned char>(lines.kept());
        }
        for (int c = 0; c < K; ++c)
            rows[c] += planeStrides[c];
        if (ahead) {
            const int until = int(std::int64_t(y + 1) * kAheadLines / height);
            for (; requested < until; ++requested)
                for (int c = 0; c < K; ++c)
                    if (ahead[c])
                        __builtin_prefetch(ahead[c] + std::ptrdiff_t(requested) * 64);
        }
    }
}

using Rows = void (*)(unsigned char*, std::ptrdiff_t, const unsigned char* const*, const std::ptrdiff_t*, int, int,
                     const unsigned char* const*, InterleaveSeams*, bool, bool);

Rows rowsFor(int planeCount, bool stream, bool seams)
{
    static constexpr Rows kRows[2][2][4] = {
        {{&interleaveRows<1, false, false>, &interleaveRows<2, false, false>, &interleaveRows<3, false, false>,
          &interleaveRows<4, false, false>},
         {&interleaveRows<1, true, false>, &interleaveRows<2, true, false>, &interleaveRows<3, true, false>,
          &interleaveRows<4, true, false>}},
        {{&interleaveRows<1, false, true>, &interleaveRows<2, false, true>, &interleaveRows<3, false, true>,
          &interleaveRows<4, false, true>},
         {&interleaveRows<1, true, true>, &interleaveRows<2, true, true>, &interleaveRows<3, true, true>,
          &interleaveRows<4, true, true>}}};
    return kRows[seams ? 1 : 0][stream ? 1 : 0][planeCount - 1];
}

} // namespace

void interleaveBytesVbmi(unsigned char* destination, std::ptrdiff_t destinationStride,
                         const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                         int width, int height, const unsigned char* const* ahead, bool stream)
{
    rowsFor(planeCount, stream, false)(destination, destinationStride, planes, planeStrides, width, height, ahead,
                                       nullptr, false, false);
}

void interleaveBytesVbmiSeams(unsigned char* destination, std::ptrdiff_t destinationStride,
                              const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                              int width, int height, const unsigned char* const* ahead, bool stream,
                              InterleaveSeams* seams, bool keep)
{
    // Rows that start or end on a line have no cut line there to take or keep; with none at
    // either end, the loop without seams.
    const auto cut = [&](const unsigned char* at) {
        return ((reinterpret_cast<std::uintptr_t>(at) | std::uintptr_t(destinationStride)) & 63u) != 0;
    };
    const bool in = seams->lines && seams->held && cut(destination);
    const bool kept = seams->lines && keep && cut(destination + std::ptrdiff_t(planeCount) * width);
    rowsFor(planeCount, stream, in || kept)(destination, destinationStride, planes, planeStrides, width, height,
                                            ahead, seams, in, kept);
    seams->held = kept;
}

} // namespace Tavno::DataStorage

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

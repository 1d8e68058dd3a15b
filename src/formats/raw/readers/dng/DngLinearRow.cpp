/*
 * Turns a row of 16-bit mosaic samples into N float channel rows and counts the samples by colour
 * and table index. The constructor copies each colour's black, works out what each rule gives for
 * 0 and tests whether the table can be computed instead of read. store then picks a path for the
 * row: the vector path handles whole groups of eight and leaves the remainder to storeScalar,
 * which also does the entire row where AVX2 can't be used. Both paths must give the same floats
 * and the same counts, so a change to the arithmetic of one belongs in the other, and in
 * mixedChannels, which repeats it without writing.
 */
#include "formats/raw/readers/dng/DngLinearRow.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DNG_LINEAR_AVX2 1
#endif

namespace Tavno::Document::FileFormat {

namespace {

std::atomic<bool> g_vectorAllowed{true};

#ifdef DNG_LINEAR_AVX2
bool hasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#endif

} // namespace

// Table and last index come from rules[0] alone. The table is kept by pointer, so it must outlive
// this object; the rules themselves aren't needed afterwards.
template <int N>
DngLinearRow<N>::DngLinearRow(const LinearSample* rules) : table_(rules[0].table), last_(rules[0].last)
{
    for (int k = 0; k < N; ++k) {
        black_[k] = rules[k].black;
        zero_[k] = rules[k](0);
    }
    // Only where every entry read is that product, bit for bit.
    if (last_ > 0) {
        // A last_ of 0 never gets here, which avoids the division by zero and leaves such a table
        // to be looked up.
        rampScale_ = 1.0 / double(last_);
        ramp_ = true;
        // Stops at the first entry that differs; a single mismatch, NaN included, clears ramp_ for
        // the whole table.
        for (unsigned int i = 0; i <= last_ && ramp_; ++i)
            ramp_ = table_[i] == float(double(i) * rampScale_);
    }
}

template <int N>
void DngLinearRow<N>::setVectorAllowed(bool allowed)
{
    g_vectorAllowed.store(allowed);
}

template <int N>
void DngLinearRow<N>::storeScalar(const unsigned short* in, const short* deltaH, int deltaV,
                                  const unsigned char* colours, unsigned int from, unsigned int to, float* const* out,
                                  unsigned int* bins) const
{
    const unsigned int per = last_ + 1u;
    for (unsigned int i = from; i < to; ++i) {
        int v = in[i];
        if (deltaH)
            v = std::clamp(v - (deltaH[i] + deltaV), 0, 65535);
        // With last_ = 4095, a sample of 5000 reads entry 4095.
        const unsigned int index = unsigned(v) < last_ ? unsigned(v) : last_;
        const unsigned int c = colours[i];
        // LinearSample's operations in its order.
        const float linear = table_[index] - black_[c];
        const float value = linear > 0.0f ? linear : 0.0f;
        // Adds to what bins already holds, so counts can build up over several rows. With last_ =
        // 4095, colour 2 at index 10 is bin 2 * 4096 + 10 = 8202.
        ++bins[c * per + index];
        for (int k = 0; k < N; ++k)
            out[k][i] = c == unsigned(k) ? value : zero_[k];
    }
}

// Collects two masks: channels that get the rule of 0 from a site of another colour, and channels
// with a site of their own whose value differs from it. A channel needs both to be mixed, so with
// N = 1 the result is 0.
template <int N>
unsigned int DngLinearRow<N>::mixedChannels(const unsigned short* in, const short* deltaH, int deltaV,
                                            const unsigned char* colours, unsigned int w) const
{
    constexpr unsigned int all = (1u << N) - 1u;
    unsigned int present = 0, differing = 0;
    // Once every channel is in both masks, further samples can't change the answer.
    for (unsigned int i = 0; i < w && (present & differing) != all; ++i) {
        const unsigned int c = colours[i];
        // For N = 3 and colour 1 this adds 7 & ~2 = 5, channels 0 and 2.
        present |= all & ~(1u << c);
        if (differing & (1u << c))
            continue;
        int v = in[i];
        if (deltaH)
            v = std::clamp(v - (deltaH[i] + deltaV), 0, 65535);
        const float linear = table_[unsigned(v) < last_ ? unsigned(v) : last_] - black_[c];
        if ((linear > 0.0f ? linear : 0.0f) != zero_[c])
            differing |= 1u << c;
    }
    return present & differing;
}

#ifdef DNG_LINEAR_AVX2
namespace {

// Eight samples' values and bins, as storeScalar computes them.
struct Eight {
    __m256 value;
    __m256i colour;
};

// The entries at index: float(index * scale) in double when ramp, else the table's.
template <bool Ramp>
__attribute__((target("avx2"), always_inline)) inline __m256 entries(const float* table, __m256i index, __m256d scale)
{
    if (!Ramp)
        return _mm256_i32gather_ps(table, index, 4);
    // Multiplies in double and rounds once to float, the same steps the constructor compared with
    // the table.
    const __m128 low = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(index)), scale));
    const __m128 high = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(index, 1)), scale));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

template <bool Ramp>
__attribute__((target("avx2"), always_inline)) inline Eight eightValues(
    const unsigned short* in, const short* deltaH, __m256i deltaV, const unsigned char* colours, const float* table,
    __m256d scale, __m256i last, __m256 blacks, __m256i offsets, unsigned int* bins)
{
    __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    if (deltaH) {
        // Widened to 32 bits first, so the sum of the deltas can't wrap at 16.
        const __m256i d = _mm256_add_epi32(
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(deltaH))), deltaV);
        v = _mm256_min_epi32(_mm256_max_epi32(_mm256_sub_epi32(v, d), _mm256_setzero_si256()),
                             _mm256_set1_epi32(65535));
    }
    // The signed minimum is enough because v is already within 0 .. 65535.
    const __m256i index = _mm256_min_epi32(v, last);
    const __m256i c = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(colours)));
    const __m256 linear = _mm256_sub_ps(entries<Ramp>(table, index, scale), _mm256_permutevar8x32_ps(blacks, c));
    // max(linear, 0) answers its second operand for 0, -0 and NaN: linear > 0 ? linear : 0.
    const __m256 value = _mm256_max_ps(linear, _mm256_setzero_ps());
    // Counted one by one from memory because several of the eight samples may fall in the same
    // bin, and each must add its own 1.
    alignas(32) unsigned int at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_permutevar8x32_epi32(offsets, c), index));
    for (unsigned int q = 0; q < 8; ++q)
        ++bins[at[q]];
    return {value, c};
}

template <int N, bool Ramp>
__attribute__((target("avx2"))) unsigned int storeAvx2(const unsigned short* in, const short* deltaH, int deltaV,
                                                       const unsigned char* colours, unsigned int w, float* const* out,
                                                       bool stream, unsigned int* bins, const float* table,
                                                       double rampScale, unsigned int last, const float* black,
                                                       const float* zero)
{
    const __m256d scale = _mm256_set1_pd(rampScale);
    const __m256i lastIndex = _mm256_set1_epi32(int(last));
    // Loads eight floats whatever N is, which is why black_ has eight entries; zero_ has only N
    // and is read singly below.
    const __m256 blacks = _mm256_loadu_ps(black);
    alignas(32) int offset[8] = {};
    for (int k = 0; k < N; ++k)
        offset[k] = k * int(last + 1u);
    const __m256i offsets = _mm256_load_si256(reinterpret_cast<const __m256i*>(offset));
    const __m256i dv = _mm256_set1_epi32(deltaV);
    __m256 zeros[N];
    __m256i keys[N];
    bool aligned = stream;
    for (int k = 0; k < N; ++k) {
        zeros[k] = _mm256_set1_ps(zero[k]);
        keys[k] = _mm256_set1_epi32(k);
        // One misaligned row sends all channels to the unaligned stores, as a streaming store
        // faults off a 32-byte boundary. Steps of eight floats keep an aligned row aligned.
        aligned = aligned && (reinterpret_cast<std::uintptr_t>(out[k]) & 31u) == 0;
    }
    // For w = 21 this is 16, leaving samples 16 to 20 to the caller.
    const unsigned int whole = w & ~7u;
    if (aligned) {
        for (unsigned int i = 0; i < whole; i += 8) {
            const Eight e = eightValues<Ramp>(in + i, deltaH ? deltaH + i : nullptr, dv, colours + i, table, scale,
                                              lastIndex, blacks, offsets, bins);
            // The comparison sets all bits in lanes of colour k, so the blend takes the sample's
            // value there and the rule of 0 elsewhere.
            for (int k = 0; k < N; ++k)
                _mm256_stream_ps(out[k] + i, _mm256_blendv_ps(zeros[k], e.value,
                                                              _mm256_castsi256_ps(_mm256_cmpeq_epi32(e.colour, keys[k]))));
        }
    } else {
        for (unsigned int i = 0; i < whole; i += 8) {
            const Eight e = eightValues<Ramp>(in + i, deltaH ? deltaH + i : nullptr, dv, colours + i, table, scale,
                                              lastIndex, blacks, offsets, bins);
            for (int k = 0; k < N; ++k)
                _mm256_storeu_ps(out[k] + i, _mm256_blendv_ps(zeros[k], e.value,
                                                              _mm256_castsi256_ps(_mm256_cmpeq_epi32(e.colour, keys[k]))));
        }
    }
    return whole;
}

} // namespace
#endif

template <int N>
void DngLinearRow<N>::storeVector(const unsigned short* in, const short* deltaH, int deltaV,
                                  const unsigned char* colours, unsigned int w, float* const* out, bool stream,
                                  unsigned int* bins) const
{
#ifdef DNG_LINEAR_AVX2
    // The table's kind is chosen once per row, keeping that test out of the loop over samples.
    const unsigned int done =
        ramp_ ? storeAvx2<N, true>(in, deltaH, deltaV, colours, w, out, stream, bins, table_, rampScale_, last_, black_,
                                   zero_)
              : storeAvx2<N, false>(in, deltaH, deltaV, colours, w, out, stream, bins, table_, rampScale_, last_,
                                    black_, zero_);
    // Continues at index done with the unshifted pointers; does nothing when w is a multiple of 8.
    storeScalar(in, deltaH, deltaV, colours, done, w, out, bins);
#else
    (void)stream;
    storeScalar(in, deltaH, deltaV, colours, 0, w, out, bins);
#endif
}

template <int N>
void DngLinearRow<N>::store(const unsigned short* in, const short* deltaH, int deltaV, const unsigned char* colours,
                            unsigned int w, float* const* out, bool stream, unsigned int* bins) const
{
#ifdef DNG_LINEAR_AVX2
    // The processor test must stay: the flag can only turn the vector path off, not make it
    // available.
    if (hasAvx2() && g_vectorAllowed.load(std::memory_order_relaxed)) {
        storeVector(in, deltaH, deltaV, colours, w, out, stream, bins);
        return;
    }
#endif
    storeScalar(in, deltaH, deltaV, colours, 0, w, out, bins);
}

// The member templates are defined in this source file, so another N needs its own instantiation
// here to link.
template class DngLinearRow<1>;
template class DngLinearRow<3>;
template class DngLinearRow<4>;

} // namespace Tavno::Document::FileFormat

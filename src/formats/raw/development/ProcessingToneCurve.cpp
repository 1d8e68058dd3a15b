#include "formats/raw/development/ProcessingToneCurve.h"

#include "core/channels/Channel.h"
#include "processing/ElementArithmetic.h"

#include <algorithm>
#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tavno::Document::FileFormat {

int ProcessingToneCurve::ArgumentType(int i) const
{
    switch (i) {
    case 0:
        return Tavno::DataStorage::CT_UInt16;
    case 1:
        return Tavno::DataStorage::CT_Float;
    default:
        return 0;
    }
}

namespace {

// One sample: the clamp's roundings may pass 1 by a unit of the last place; NaN reads entry 0.
inline unsigned short toned(float sample, const float* curve, int last, float scale)
{
    const float c = Tavno::DataStorage::Elements::clampUnitBranchFree(sample);
    const float f = c * scale;
    int index = f > 0.0f ? int(f) : 0;
    index = index < last ? index : last;
    const float v = curve[index] * 65535.0f;
    return v > 0.0f ? (v < 65535.0f ? static_cast<unsigned short>(v) : 65535) : 0;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TONE_AVX2 1
// Eight samples at a time with the same float operations in the same order, the entries
// gathered by 32-bit index: the same samples as toned().
__attribute__((target("avx2"))) void toneRowAvx2(unsigned short* o, const float* s, int width, const float* curve,
                                                 int last, float scale)
{
    const __m256 zero = _mm256_setzero_ps(), two = _mm256_set1_ps(2.0f), quarter = _mm256_set1_ps(0.25f);
    const __m256 scales = _mm256_set1_ps(scale), top = _mm256_set1_ps(65535.0f);
    const __m256 signless = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256i lastIndex = _mm256_set1_epi32(last);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256 d = _mm256_loadu_ps(s + x);
        const __m256 m = _mm256_add_ps(d, _mm256_and_ps(d, signless));
        const __m256 c = _mm256_mul_ps(_mm256_sub_ps(_mm256_add_ps(m, two), _mm256_and_ps(_mm256_sub_ps(m, two), signless)),
                                       quarter);
        const __m256 f = _mm256_mul_ps(c, scales);
        __m256i index = _mm256_and_si256(_mm256_cvttps_epi32(f), _mm256_castps_si256(_mm256_cmp_ps(f, zero, _CMP_GT_OQ)));
        index = _mm256_min_epi32(index, lastIndex);
        const __m256 v = _mm256_mul_ps(_mm256_i32gather_ps(curve, index, 4), top);
        const __m256i whole = _mm256_cvttps_epi32(v);
        const __m256 inside = _mm256_and_ps(_mm256_cmp_ps(v, zero, _CMP_GT_OQ), _mm256_cmp_ps(v, top, _CMP_LT_OQ));
        const __m256 above = _mm256_cmp_ps(v, top, _CMP_GE_OQ);
        const __m256i r = _mm256_or_si256(_mm256_and_si256(whole, _mm256_castps_si256(inside)),
                                          _mm256_and_si256(_mm256_set1_epi32(65535), _mm256_castps_si256(above)));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(r, r), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), _mm256_castsi256_si128(packed));
    }
    for (; x < width; ++x)
        o[x] = toned(s[x], curve, last, scale);
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

void toneRow(unsigned short* o, const float* s, int width, const float* curve, int last, float scale)
{
#ifdef TONE_AVX2
    if (hasAvx2()) {
        toneRowAvx2(o, s, width, curve, last, scale);
        return;
    }
#endif
    for (int x = 0; x < width; ++x)
        o[x] = toned(s[x], curve, last, scale);
}

} // namespace

void ProcessingToneCurve::Do(void* result, const void* input, const Tavno::Detail::SizeT<int>& size, int) const
{
    const float* curve = curve_.data();
    // Curves hold a sample's range at most (2^16 entries): 32-bit indexes reach every entry.
    const int last = int(std::min<std::size_t>(curve_.size() - 1, std::size_t(INT_MAX)));
    const float scale = float(curve_.size() - 1);
    auto* out = static_cast<unsigned short*>(result);
    const auto* in = static_cast<const float*>(input);
    if (size.width == 64) {
        // Whole rows follow one another: the piece is one run.
        toneRow(out, in, 64 * size.height, curve, last, scale);
        return;
    }
    for (int y = 0; y < size.height; ++y)
        toneRow(out + y * 64, in + y * 64, size.width, curve, last, scale);
}

} // namespace Tavno::Document::FileFormat

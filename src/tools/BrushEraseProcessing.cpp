/*
 * Scales a channel down by 16-bit coverage times an 8-bit strength, in the second class also by a
 * weight. The product t runs from 0 to 65535, where 65535 erases fully; the helpers keep it in
 * that range so that 65535 - t does not wrap and the integer products fit 32 bits. MonotoneHint
 * tells from uniform arguments whether the loop in Do can be spared.
 */
#include "tools/BrushEraseProcessing.h"

#include "processing/ElementType.h"

#include <cmath>

namespace Tavno {

namespace {

template <int Code>
using elem = DataStorage::Elements::elem_t<Code>;

// The coverage times the strength, on the 16-bit scale.
inline std::uint32_t scaledCoverage(std::uint16_t m, std::uint32_t k)
{
    return std::uint32_t(m) * k / 255u;
}

// Integer results are rounded down, so t = 1 already takes 200 to 199.
inline std::uint8_t eraseOne(std::uint8_t s, std::uint32_t t)
{
    return std::uint8_t((65535u - t) * s / 65535u);
}
inline std::uint16_t eraseOne(std::uint16_t s, std::uint32_t t)
{
    // At most 65535 * 65535 = 4294836225, which just fits an unsigned 32-bit value.
    return std::uint16_t((65535u - t) * s / 65535u);
}
inline float eraseOne(float s, std::uint32_t t)
{
    return float(65535u - t) * s / 65535.0f;
}

// The weight's share of t; a float weight is truncated and kept within the 16-bit range (a
// weight above 1 or below 0 would otherwise wrap 65535 - u).
inline std::uint32_t weighted(std::uint32_t t, std::uint8_t w)
{
    return t * w / 255u;
}
inline std::uint32_t weighted(std::uint32_t t, std::uint16_t w)
{
    return t * w / 65535u;
}
inline std::uint32_t weighted(std::uint32_t t, float w)
{
    const float u = float(t) * w / 1.0f;
    if (!(u > 0.0f))
        return 0u;
    if (u >= 65535.0f)
        return 65535u;
    return std::uint32_t(u);
}

} // namespace

template <int R, int M>
int DataProcessing_invert_mul<R, M>::ArgumentType(int i) const
{
    switch (i) {
    case 0:
    case 1:
        return R;
    case 2:
        return M;
    default:
        return 0;
    }
}

template <int R, int M>
int DataProcessing_invert_mul<R, M>::MonotoneHint(const void* input, const void* coverage) const
{
    // A null pointer means that the argument is not uniform. The zero cases come first, since they
    // hand back the input and need no second argument.
    if (input && *static_cast<const elem<R>*>(input) == elem<R>(0))
        return 1;
    if (coverage && *static_cast<const std::uint16_t*>(coverage) == 0)
        return 1;
    // Only strength 255 brings full coverage to t = 65535, which gives 0 for any input; 254 gives
    // 65278 and leaves a remainder.
    if (strength == 255 && coverage && *static_cast<const std::uint16_t*>(coverage) == 65535)
        return -1;
    return input && coverage ? -1 : 0;
}

template <int R, int M>
void DataProcessing_invert_mul<R, M>::Do(void* dst, const void* input, const void* coverage,
                                         const Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<elem<R>*>(dst);
    const auto* s = static_cast<const elem<R>*>(input);
    const auto* m = static_cast<const std::uint16_t*>(coverage);
    const std::uint32_t k = strength;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Rows lie 64 elements apart even when size is smaller than a full tile.
            const int i = y * 64 + x;
            out[i] = eraseOne(s[i], scaledCoverage(m[i], k));
        }
}

template <int R, int M>
int DataProcessing_invert_muls<R, M>::ArgumentType(int i) const
{
    switch (i) {
    case 0:
    case 1:
    case 3:
        return R;
    case 2:
        return M;
    default:
        return 0;
    }
}

template <int R, int M>
void DataProcessing_invert_muls<R, M>::Do(void* dst, const void* input, const void* coverage, const void* weight,
                                          const Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<elem<R>*>(dst);
    const auto* s = static_cast<const elem<R>*>(input);
    const auto* m = static_cast<const std::uint16_t*>(coverage);
    const auto* w = static_cast<const elem<R>*>(weight);
    const std::uint32_t k = strength;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const int i = y * 64 + x;
            // Coverage 65535 at strength 128 gives 32896; an 8-bit weight of 128 makes it 16512,
            // and an input of 255 becomes 190.
            out[i] = eraseOne(s[i], weighted(scaledCoverage(m[i], k), w[i]));
        }
}

// The bodies are only in this file, so a further pair of type codes needs a line here and its
// extern counterpart in the header.
template class DataProcessing_invert_mul<-1, -2>;
template class DataProcessing_invert_mul<-2, -2>;
template class DataProcessing_invert_mul<-3, -2>;
template class DataProcessing_invert_muls<-1, -2>;
template class DataProcessing_invert_muls<-2, -2>;
template class DataProcessing_invert_muls<-3, -2>;

} // namespace Tavno

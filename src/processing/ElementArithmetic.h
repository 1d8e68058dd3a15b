#pragma once

#include "processing/ElementType.h"

#include <cmath>
#include <cstdint>

// Element types and the exact element arithmetic shared by the point operations. Included by
// the kernel sources only.
namespace Tavno::DataStorage::Elements {

// Integer -> float multiplies by the nearest float of 1/255 or 1/65535 (not a division: the
// last bits differ, and the storage conversions use the same constants).
constexpr float kInv255 = 1.0f / 255.0f;
constexpr float kInv65535 = 1.0f / 65535.0f;

// Float -> integer: v * top and + 0.5 in single precision, truncated, limited to the type's
// range with NaN giving 0. The stored conversions of the channels use the same rule, so copies
// that a shortcut makes and values that an operation computes agree; out-of-range values are
// clamped rather than wrapped so that a bright float pixel never turns dark.
template <typename I>
inline I roundScaled(float scaled, float top)
{
    float z = scaled + 0.5f;
    z = z > 0.0f ? z : 0.0f;
    z = z < top ? z : top;
    return static_cast<I>(static_cast<std::int32_t>(z));
}

template <typename I>
inline I floatToInt(float v, float top)
{
    return roundScaled<I>(v * top, top);
}

// conv(x, From -> To).
template <int To, int From>
inline elem_t<To> conv(elem_t<From> x)
{
    if constexpr (To == From) {
        return x;
    } else if constexpr (From == -1 && To == -2) {
        return static_cast<std::uint16_t>(x * 257u);
    } else if constexpr (From == -2 && To == -1) {
        // + 127, not + 128: the storage's rule.
        return static_cast<std::uint8_t>((x + 127u) / 257u);
    } else if constexpr (From == -1 && To == -3) {
        return static_cast<float>(x) * kInv255;
    } else if constexpr (From == -2 && To == -3) {
        return static_cast<float>(x) * kInv65535;
    } else if constexpr (From == -3 && To == -1) {
        return floatToInt<std::uint8_t>(x, 255.0f);
    } else {
        static_assert(From == -3 && To == -2, "unsupported element conversion");
        return floatToInt<std::uint16_t>(x, 65535.0f);
    }
}

// Rounded products x * y / full on one scale.
inline std::uint32_t prod8(std::uint32_t x, std::uint32_t y)
{
    return (x * y + 127u) / 255u;
}
inline std::uint32_t prod16(std::uint32_t x, std::uint32_t y)
{
    return (x * y + 32767u) / 65535u;
}

template <int Code>
inline elem_t<Code> prod(elem_t<Code> x, elem_t<Code> y)
{
    if constexpr (Code == -1)
        return static_cast<std::uint8_t>(prod8(x, y));
    else if constexpr (Code == -2)
        return static_cast<std::uint16_t>(prod16(x, y));
    else
        return x * y + 0.0f; // + 0.0 turns -0 into +0
}

// c0 moved toward c1 by a / full, rounded to nearest.
template <int Code>
inline elem_t<Code> lerp(elem_t<Code> c0, elem_t<Code> c1, elem_t<Code> a)
{
    if constexpr (Code == -1) {
        return static_cast<std::uint8_t>((std::int32_t(c0) * 255 + (std::int32_t(c1) - std::int32_t(c0)) * a + 127) /
                                         255);
    } else if constexpr (Code == -2) {
        return c1 <= c0 ? static_cast<std::uint16_t>(c0 - prod16(a, std::uint32_t(c0 - c1)))
                        : static_cast<std::uint16_t>(c0 + prod16(a, std::uint32_t(c1 - c0)));
    } else {
        return ((c1 - c0) * a + c0) + 0.0f;
    }
}

// A float colour as the compositing formulas weigh it: under a weight of 0 the colour is not
// seen, so a NaN or an infinity kept there becomes 0 instead of turning its product with that 0
// into NaN (a uniform tile of the same values is settled by a copy, never by the product).
inline float unseen(float c, float weight)
{
    return weight == 0.0f && !std::isfinite(c) ? 0.0f : c;
}

template <typename T>
constexpr bool isZero(T v)
{
    return v == T(0); // a float -0.0 is zero, a NaN is not
}

template <int Code>
constexpr bool isFull(elem_t<Code> v)
{
    return v == fullOf<Code>();
}

// A coefficient on a type's scale: 0 below 0, full above 1 (and NaN gives 0); integers take
// c * full + 0.5 in single precision, truncated (so 0.5 gives 128 and 32768).
template <int Code>
inline elem_t<Code> typedCoefficient(float c)
{
    if (!(c > 0.0f))
        return elem_t<Code>(0);
    if (c > 1.0f)
        return fullOf<Code>();
    if constexpr (Code == -3)
        return c;
    else
        return static_cast<elem_t<Code>>(static_cast<std::int32_t>(c * float(fullOf<Code>()) + 0.5f));
}

// Branch-free clamp of d to [0, 1]: m = d + |d|, ((m + 2) - |m - 2|) / 4. Kept as written: for d
// inside (0, 1) the roundings of m +- 2 move the result a few units of the last place (0.3f -
// 0.1f gives 0.20000005), and results must match that formula, not an exact clamp.
inline float clampUnitBranchFree(float d)
{
    const float m = d + std::fabs(d);
    return ((m + 2.0f) - std::fabs(m - 2.0f)) * 0.25f;
}

// Loop over a piece: rows 64 elements apart; a (64 h, 1) size is one long row.
template <typename F>
inline void forEachIndex(int width, int height, F&& f)
{
    for (int y = 0; y < height; ++y) {
        const int row = y * 64;
        for (int x = 0; x < width; ++x)
            f(row + x);
    }
}

} // namespace Tavno::DataStorage::Elements

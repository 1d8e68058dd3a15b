#pragma once

#include "processing/ElementArithmetic.h"

#include <array>
#include <cstdint>
#include <type_traits>

// The three working arithmetics of the separable blend modes and the parts of the numerator N
// that several modes share. Included by the blend sources only.
//
// W is the working type code: -1 integers 0..255, -2 integers 0..65535 (8-bit inputs widened
// by 257), -3 single precision. Integer values travel as unsigned 32-bit; every product and
// sum below fits. Float steps are single-precision operations in the grouping written; an
// added 0.0f is a real operation (it turns -0 into +0) and must stay.
namespace Tavno::DataStorage::Blend {

template <int W>
using value_t = std::conditional_t<W == -3, float, std::uint32_t>;

template <int W>
constexpr value_t<W> full()
{
    return value_t<W>(Elements::fullOf<W>());
}

// Rounded scalings with truncating division: r16 and r8 of a product of two working values,
// r8t of a product of three 8-bit values or a sum of two such (addend 32258, not 32512: the
// quotient rounds up from a remainder of 32767).
inline std::uint32_t r16(std::uint32_t p)
{
    return (p + 32767u) / 65535u;
}
inline std::uint32_t r8(std::uint32_t p)
{
    return (p + 127u) / 255u;
}
inline std::uint32_t r8t(std::uint32_t p)
{
    return (p + 32258u) / 65025u;
}

// floor(x / d) for x below 2^16 and d from 1 to 255, by the multiplier ceil(2^32 / d): with
// x d' < 2^32 for the excess d' = m d - 2^32 < d, the product never reaches the next integer.
// The same quotient as the division, a few times faster on the 8-bit scale.
inline constexpr std::array<std::uint64_t, 256> kReciprocal8 = [] {
    std::array<std::uint64_t, 256> m{};
    for (std::uint64_t d = 1; d < 256; ++d)
        m[d] = ((std::uint64_t(1) << 32) + d - 1) / d;
    return m;
}();

inline std::uint32_t divide8(std::uint32_t x, std::uint32_t d)
{
    return std::uint32_t((std::uint64_t(x) * kReciprocal8[d]) >> 32);
}

// floor(x full / d) for 0 <= x < d <= full: the one true division of an element.
template <int W>
inline std::uint32_t scaledQuotient(std::uint32_t x, std::uint32_t d)
{
    if constexpr (W == -1)
        return divide8(x * 255u, d);
    else
        return x * 65535u / d;
}

// A product of two working values as the arithmetic forms it before scaling: the exact
// integer product, or the float product with 0.0 added.
template <int W>
inline value_t<W> rawProduct(value_t<W> x, value_t<W> y)
{
    if constexpr (W == -3)
        return x * y + 0.0f;
    else
        return x * y;
}

// Brings a raw product of two working values back to the working scale.
template <int W>
inline value_t<W> scaled(value_t<W> p)
{
    if constexpr (W == -3)
        return p;
    else if constexpr (W == -2)
        return r16(p);
    else
        return r8(p);
}

// x y on the working scale, rounded once (the point operations' product; operands never exceed
// full, so they fit the element type).
template <int W>
inline value_t<W> mul(value_t<W> x, value_t<W> y)
{
    return value_t<W>(Elements::prod<W>(Elements::elem_t<W>(x), Elements::elem_t<W>(y)));
}

// The Porter-Duff part (1 - As') X + (1 - Ab) Y of premultiplied colours X and Y: the two
// products are added before the one rounding.
template <int W>
inline value_t<W> porterDuffSum(value_t<W> x, value_t<W> y, value_t<W> ab, value_t<W> asp)
{
    if constexpr (W == -3)
        return (x * (1.0f - asp) + y * (1.0f - ab)) + 0.0f;
    else
        return scaled<W>((full<W>() - asp) * x + (full<W>() - ab) * y);
}

// N of the modes that hand over a blend value B: the blend term Ab As' B plus the base-only and
// top-only terms. abAsp is rawProduct(Ab, As').
//   float   ((B Ab) As' + 0) + (((Cb Ab)(1 - As') + (Cs As')(1 - Ab)) + 0)
//   16-bit  r16(r16(B Ab) As') + r16((65535 - As') X + (65535 - Ab) Y), X, Y rounded products
//   8-bit   r8t(B Ab As') + r8t((255 - Ab) Cs As' + (255 - As') Ab Cb): no premultiplied
//           colour is rounded before the sum, and the blend term rounds once.
template <int W>
inline value_t<W> threeTerm(value_t<W> b, value_t<W> cb, value_t<W> ab, value_t<W> cs, value_t<W> asp,
                            value_t<W> abAsp)
{
    if constexpr (W == -3) {
        const float t1 = (b * ab) * asp + 0.0f;
        return t1 + porterDuffSum<W>(cb * ab, cs * asp, ab, asp);
    } else if constexpr (W == -2) {
        const std::uint32_t t1 = r16(r16(b * ab) * asp);
        return t1 + porterDuffSum<W>(r16(cb * ab), r16(cs * asp), ab, asp);
    } else {
        const std::uint32_t t1 = r8t(b * abAsp);
        return t1 + r8t((255u - ab) * cs * asp + (255u - asp) * ab * cb);
    }
}

// N of the contrast modes from premultiplied colours: x = C A of the pair whose side is tested
// (with its alpha ax), y of the other pair (alpha ay); hard light tests the top, overlay the
// base, and everything but the test is symmetric in the two pairs. abAsp is rawProduct(Ab, As').
//   multiply side (ax >= 2 x, a tie included; a NaN takes the screen side)   2 (x y)
//   screen side                                                 Ab As' - 2 ((ax - x)(ay - y))
// plus the Porter-Duff part. The doubling follows the rounded product. On the integer scales the
// screen term can be -1 (the doubled product exceeds the rounded alpha product by one): it stays
// signed, and the whole N never goes below 0.
template <int W>
inline value_t<W> contrastMix(value_t<W> x, value_t<W> ax, value_t<W> y, value_t<W> ay, value_t<W> abAsp)
{
    const value_t<W> pd = porterDuffSum<W>(x, y, ax, ay);
    if constexpr (W == -3) {
        const float p = ax >= x + x ? (x * y) * 2.0f : abAsp - ((ax - x) * (ay - y)) * 2.0f;
        return pd + p;
    } else {
        const std::int32_t p = ax >= x + x
                                   ? std::int32_t(2u * mul<W>(x, y))
                                   : std::int32_t(scaled<W>(abAsp)) - std::int32_t(2u * mul<W>(ax - x, ay - y));
        return value_t<W>(std::int32_t(pd) + p);
    }
}

} // namespace Tavno::DataStorage::Blend

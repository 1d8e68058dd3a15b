#pragma once

#include "processing/ElementArithmetic.h"

// Per-element functions of two inputs shared by the alpha blend and the saturated addition:
// inputs of types A and B, the result in type R. Included by kernel sources only.
namespace Tavno::DataStorage::Elements {

// Union a + b - a b. Integer inputs work on the 16-bit scale (also two 8-bit inputs); float
// as soon as either input is float.
template <int R, int A, int B>
inline elem_t<R> unionElement(elem_t<A> a, elem_t<B> b)
{
    if constexpr (isFloatCode(wider(A, B))) {
        const float x = conv<-3, A>(a);
        const float y = conv<-3, B>(b);
        return conv<R, -3>(((x + y) - (x * y + 0.0f)) + 0.0f);
    } else {
        const std::uint32_t x = conv<-2, A>(a);
        const std::uint32_t y = conv<-2, B>(b);
        return conv<R, -2>(static_cast<std::uint16_t>(x + y - prod16(x, y)));
    }
}

// Sum limited to the working type's full scale (float: the branch-free clamp to [0, 1]).
template <int R, int A, int B>
inline elem_t<R> saturatingSum(elem_t<A> a, elem_t<B> b)
{
    constexpr int W = wider(A, B);
    const elem_t<W> x = conv<W, A>(a);
    const elem_t<W> y = conv<W, B>(b);
    if constexpr (W == -3) {
        return conv<R, -3>(clampUnitBranchFree(x + y));
    } else {
        const std::uint32_t s = std::uint32_t(x) + std::uint32_t(y);
        return conv<R, W>(static_cast<elem_t<W>>(s > fullOf<W>() ? fullOf<W>() : s));
    }
}

} // namespace Tavno::DataStorage::Elements

#pragma once

#include "processing/BaseDataProcessing.h"

#include <array>
#include <cstddef>
#include <utility>

namespace Tavno::DataStorage {

// The type dispatch of the operation factories: the instance of an operation class template
// for the element type codes given at run time (-1 8-bit, -2 16-bit, -3 float), in a SmartPtr
// that holds the first reference. Any other code logs
// "( %d, %d ) unsupported parameters type\n" (two codes) or
// "( %d, %d, %d ) unsupported parameters type\n" (three or more codes: the first three are
// printed) and gives a null pointer. Instantiated only in the sources that define the
// operations.

void reportUnsupportedTypes(int c1, int c2);
void reportUnsupportedTypes(int c1, int c2, int c3);
// Fatal: "Assert x1 channelType same as a1 channelType\n".
void reportUnequalBaseTypes();

// ArgumentType of an operation: the type code of argument i (0 the result, then the inputs in
// order), 0 for any other index.
template <int... Codes>
constexpr int argumentTypeOf(int i)
{
    constexpr int codes[] = {Codes...};
    return i >= 0 && i < int(sizeof...(Codes)) ? codes[i] : 0;
}

namespace Dispatch {

constexpr int kCodes[3] = {-1, -2, -3};

// -1, -2, -3 -> 0, 1, 2; anything else -> -1.
constexpr int codeIndex(int code)
{
    return code == -1 ? 0 : code == -2 ? 1 : code == -3 ? 2 : -1;
}

using Maker = BaseDataProcessing* (*)();

template <typename Op>
BaseDataProcessing* make()
{
    return new Op();
}

template <template <int, int> class Op, std::size_t... I>
constexpr auto table2(std::index_sequence<I...>)
{
    return std::array<Maker, sizeof...(I)>{&make<Op<kCodes[I / 3], kCodes[I % 3]>>...};
}

template <template <int, int, int> class Op, std::size_t... I>
constexpr auto table3(std::index_sequence<I...>)
{
    return std::array<Maker, sizeof...(I)>{&make<Op<kCodes[I / 9], kCodes[I / 3 % 3], kCodes[I % 3]>>...};
}

template <template <int, int, int, int> class Op, std::size_t... I>
constexpr auto table4(std::index_sequence<I...>)
{
    return std::array<Maker, sizeof...(I)>{
        &make<Op<kCodes[I / 27], kCodes[I / 9 % 3], kCodes[I / 3 % 3], kCodes[I % 3]>>...};
}

// A blend operation over (R, Cb, Ab, Cs, As) seen as one over (R, Cb, Cs, As): its base alpha
// always has the base colour's type.
template <template <int, int, int, int, int> class Op>
struct BaseAlphaAsColour {
    template <int R, int C, int S, int A>
    using type = Op<R, C, C, S, A>;
};

} // namespace Dispatch

template <template <int, int> class Op>
Tavno::SmartPtr<BaseDataProcessing> tGetDataProcessing(int first, int second)
{
    const int i = Dispatch::codeIndex(first);
    const int j = Dispatch::codeIndex(second);
    if (i < 0 || j < 0) {
        reportUnsupportedTypes(first, second);
        return {};
    }
    static constexpr auto makers = Dispatch::table2<Op>(std::make_index_sequence<9>());
    return Tavno::SmartPtr<BaseDataProcessing>(makers[std::size_t(i * 3 + j)]());
}

template <template <int, int, int> class Op>
Tavno::SmartPtr<BaseDataProcessing> tGetDataProcessing(int r, int a, int b)
{
    const int i = Dispatch::codeIndex(r);
    const int j = Dispatch::codeIndex(a);
    const int k = Dispatch::codeIndex(b);
    if (i < 0 || j < 0 || k < 0) {
        reportUnsupportedTypes(r, a, b);
        return {};
    }
    static constexpr auto makers = Dispatch::table3<Op>(std::make_index_sequence<27>());
    return Tavno::SmartPtr<BaseDataProcessing>(makers[std::size_t(i * 9 + j * 3 + k)]());
}

// The fourth code is checked but not printed.
template <template <int, int, int, int> class Op>
Tavno::SmartPtr<BaseDataProcessing> tGetDataProcessing4(int r, int a, int b, int c)
{
    const int i = Dispatch::codeIndex(r);
    const int j = Dispatch::codeIndex(a);
    const int k = Dispatch::codeIndex(b);
    const int l = Dispatch::codeIndex(c);
    if (i < 0 || j < 0 || k < 0 || l < 0) {
        reportUnsupportedTypes(r, a, b);
        return {};
    }
    static constexpr auto makers = Dispatch::table4<Op>(std::make_index_sequence<81>());
    return Tavno::SmartPtr<BaseDataProcessing>(makers[std::size_t(i * 27 + j * 9 + k * 3 + l)]());
}

// The factory of a blend operation over base colour, base alpha, top colour and top alpha
// (codes R, Cb, Ab, Cs, As). Cb unequal to Ab breaks the callers' rule and is fatal before any
// other test; then as tGetDataProcessing4 over R, Cb, Cs, As (R, Cb and Cs printed).
template <template <int, int, int, int, int> class Op>
Tavno::SmartPtr<BaseDataProcessing> tGetDataProcessingBlend(int r, int cb, int ab, int cs, int as)
{
    if (cb != ab) {
        reportUnequalBaseTypes();
        return {};
    }
    return tGetDataProcessing4<Dispatch::BaseAlphaAsColour<Op>::template type>(r, cb, cs, as);
}

} // namespace Tavno::DataStorage

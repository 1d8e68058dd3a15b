#pragma once

// The members of DataProcessing_combiner_fn. Included only by the source of each blend mode,
// which instantiates the frame over its functor for the 81 codes (TAVNO_TYPES_4 with Ab = Cb).

#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"
#include "processing/blend/BlendArithmetic.h"
#include "processing/blend/CombinerFn.h"

namespace Tavno::DataStorage {

namespace BlendFrame {

using Blend::value_t;
using Elements::conv;
using Elements::elem_t;

// The complement in a type's own scale (float: 1 - x, then + 0 for the sign of a zero).
template <int T>
inline elem_t<T> complement(elem_t<T> x)
{
    if constexpr (T == -3)
        return (1.0f - x) + 0.0f;
    else
        return static_cast<elem_t<T>>(Elements::fullOf<T>() - x);
}

// N / U (N below U, or unordered) converted to R. Integer arithmetics divide once, truncating;
// float adds 0 to the quotient so that no -0 is stored.
template <int R, int W>
inline elem_t<R> quotient(value_t<W> n, value_t<W> u)
{
    if constexpr (W == -3)
        return conv<R, -3>(n / u + 0.0f);
    else
        return conv<R, W>(static_cast<elem_t<W>>(Blend::scaledQuotient<W>(n, u)));
}

// One element. Colours are complemented in their own types before any conversion, and the
// result after its conversion to R: the roundings of the conversions then go the other way.
template <class F, int R, int Cb, int Ab, int Cs, int As, int W, bool Inverted, bool FullWeight>
inline elem_t<R> element(elem_t<Cb> cb, elem_t<Ab> ab, elem_t<Cs> cs, elem_t<As> as, elem_t<W> k)
{
    using V = value_t<W>;
    if constexpr (Inverted) {
        cb = complement<Cb>(cb);
        cs = complement<Cs>(cs);
    }
    const V a = V(conv<W, Ab>(ab));
    const V s = V(conv<W, As>(as));
    const V asp = FullWeight ? s : Blend::mul<W>(s, V(k));
    const V abAsp = Blend::rawProduct<W>(a, asp);
    const V u = (a + asp) - Blend::scaled<W>(abAsp);
    elem_t<R> r;
    if (u == V(0)) {
        // Straight from Cb's type: a 16-bit base gives (x + 127) / 257 in 8 bits, not the
        // rounding of the float path.
        r = conv<R, Cb>(cb);
    } else {
        V wcb = V(conv<W, Cb>(cb));
        V wcs = V(conv<W, Cs>(cs));
        if constexpr (Cb == -3)
            wcb = Elements::unseen(wcb, a);
        if constexpr (Cs == -3)
            wcs = Elements::unseen(wcs, asp);
        const V n = F::template numerator<W>(wcb, a, wcs, asp, abAsp);
        // Unordered (NaN) comparisons fall through to the division.
        r = n >= u ? Elements::fullOf<R>() : quotient<R, W>(n, u);
    }
    if constexpr (Inverted)
        r = complement<R>(r);
    return r;
}

} // namespace BlendFrame

template <class F, int R, int Cb, int Ab, int Cs, int As>
DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::DataProcessing_combiner_fn() : typedCoeff(Elements::fullOf<W>())
{
    masterCoeff = 1.0f;
}

template <class F, int R, int Cb, int Ab, int Cs, int As>
DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::~DataProcessing_combiner_fn() = default;

template <class F, int R, int Cb, int Ab, int Cs, int As>
void DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::SetMasterCoeff(float k)
{
    masterCoeff = k;
    typedCoeff = Elements::typedCoefficient<W>(k);
}

template <class F, int R, int Cb, int Ab, int Cs, int As>
int DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::ArgumentType(int i) const
{
    return argumentTypeOf<R, Cb, Ab, Cs, As>(i);
}

template <class F, int R, int Cb, int Ab, int Cs, int As>
bool DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::ForceMonotoneHint() const
{
    return Elements::isZero(typedCoeff);
}

template <class F, int R, int Cb, int Ab, int Cs, int As>
int DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::MonotoneHint(const void* cb, const void* ab, const void* cs,
                                                                   const void* as) const
{
    // A top of no strength or no coverage leaves the base; a float -0.0 alpha counts as 0, a
    // NaN does not.
    if (Elements::isZero(typedCoeff))
        return 1;
    if (as && Elements::isZero(*static_cast<const Elements::elem_t<As>*>(as)))
        return 1;
    if (!cb || !ab)
        return 0;
    return cs && as ? -1 : 0;
}

template <class F, int R, int Cb, int Ab, int Cs, int As>
void DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::Do(void* dst, const void* cb, const void* ab, const void* cs,
                                                          const void* as, const Detail::SizeT<int>& size, int) const
{
    const bool fullWeight = typedCoeff == Elements::fullOf<W>();
    if (inverted) {
        if (fullWeight)
            run<true, true>(dst, cb, ab, cs, as, size);
        else
            run<true, false>(dst, cb, ab, cs, as, size);
    } else {
        if (fullWeight)
            run<false, true>(dst, cb, ab, cs, as, size);
        else
            run<false, false>(dst, cb, ab, cs, as, size);
    }
}

template <class F, int R, int Cb, int Ab, int Cs, int As>
template <bool Inverted, bool FullWeight>
void DataProcessing_combiner_fn<F, R, Cb, Ab, Cs, As>::run(void* dst, const void* pcb, const void* pab,
                                                           const void* pcs, const void* pas,
                                                           const Detail::SizeT<int>& size) const
{
    auto* out = static_cast<Elements::elem_t<R>*>(dst);
    const auto* cb = static_cast<const Elements::elem_t<Cb>*>(pcb);
    const auto* ab = static_cast<const Elements::elem_t<Ab>*>(pab);
    const auto* cs = static_cast<const Elements::elem_t<Cs>*>(pcs);
    const auto* as = static_cast<const Elements::elem_t<As>*>(pas);
    const coeff_t k = typedCoeff;
    // Each element's inputs are read before its result is written: the result may be the base
    // colour buffer itself.
    Elements::forEachIndex(size.width, size.height, [&](int i) {
        out[i] = BlendFrame::element<F, R, Cb, Ab, Cs, As, W, Inverted, FullWeight>(cb[i], ab[i], cs[i], as[i], k);
    });
}

} // namespace Tavno::DataStorage

// The explicit instances of a mode: the frame over functor F and the mode's class Op for one
// combination of codes (Ab = Cb); used with TAVNO_TYPES_4 in the mode's source.
#define TAVNO_BLEND_MODE_INSTANCES(Op, F, R, C, S, A)                                                             \
    template class DataProcessing_combiner_fn<F, R, C, C, S, A>;                                                  \
    template class Op<R, C, C, S, A>;

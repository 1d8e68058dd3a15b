/*
 * Joins two coverages as A + t - A t, where t is input 2 scaled by the master coefficient.
 * BlendMath holds the arithmetic for one set of types, hint tests the coefficient and any uniform
 * values to find a copy or the cheapest loop, and run executes it. Some loops hold only under the
 * conditions hint has checked: loops 1 and 3 read a single element of input 2, loop 2 ignores the
 * coefficient, and loops 3 and 4 ignore input 1. A loop number must therefore be used only for the
 * piece it was picked for.
 */
#include "processing/AlphaBlend.h"

#include "processing/ElementFunctions.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

namespace {

// The arithmetic of one instance: domain D is 16-bit fixed point for integer inputs, float
// otherwise; two 8-bit inputs scale a uniform B at 8-bit precision (loops 1, 3, 4).
template <int R, int A, int B>
struct BlendMath {
    static constexpr int W = wider(A, B);
    static constexpr int D = isFloatCode(W) ? -3 : -2;
    static constexpr bool pair8 = A == -1 && B == -1;
    using d_t = elem_t<D>;

    // t = B k in the domain.
    static d_t scale(d_t b, d_t k)
    {
        if constexpr (D == -3)
            return b * k;
        else
            return static_cast<d_t>(prod16(b, k));
    }
    static d_t blend(d_t a, d_t t)
    {
        // Float 0.5 with 0.5 gives 1.0 - 0.25 = 0.75. In the integer branch a + t is computed
        // wider than 16 bits and narrowed only after the product is taken off, so a sum above
        // 65535 isn't lost midway.
        if constexpr (D == -3)
            return (a + t) - a * t;
        else
            return static_cast<d_t>(a + t - prod16(a, t));
    }
    static d_t domainCoeff(elem_t<W> k) { return conv<D, W>(k); }
};

} // namespace

template <int R, int A, int B>
DataProcessing_alpha_blend<R, A, B>::DataProcessing_alpha_blend() : typedCoeff(fullOf<W>())
{
    masterCoeff = 1.0f;
}

template <int R, int A, int B>
void DataProcessing_alpha_blend<R, A, B>::SetMasterCoeff(float c)
{
    masterCoeff = c;
    typedCoeff = typedCoefficient<W>(c);
}

template <int R, int A, int B>
int DataProcessing_alpha_blend<R, A, B>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, B>(i);
}

template <int R, int A, int B>
bool DataProcessing_alpha_blend<R, A, B>::ForceMonotoneHint() const
{
    // These are the coefficients at which a piece without uniform inputs gains from a hint: 0
    // copies input 1 and full scale picks loop 2. At other values such a piece ends at loop 0,
    // which it would get unasked.
    return isZero(typedCoeff) || isFull<W>(typedCoeff);
}

template <int R, int A, int B>
int DataProcessing_alpha_blend<R, A, B>::MonotoneHint(const void* pa, const void* pb) const
{
    return hint(fastMode, pa, pb);
}

template <int R, int A, int B>
void DataProcessing_alpha_blend<R, A, B>::Do(void* dst, const void* pa, const void* pb,
                                             const Detail::SizeT<int>& size, int) const
{
    const std::int32_t loop = fastMode;
    fastMode = 0;
    run(loop, dst, pa, pb, size);
}

template <int R, int A, int B>
int DataProcessing_alpha_blend<R, A, B>::HintForPiece(std::int32_t& loop, const void* const* v, int n) const
{
    return n == 2 ? hint(loop, v[0], v[1]) : BaseDataProcessing::HintForPiece(loop, v, n);
}

template <int R, int A, int B>
void DataProcessing_alpha_blend<R, A, B>::DoPiece(std::int32_t loop, void* dst, const void* const* s, int n,
                                                  const Detail::SizeT<int>& size, int tile) const
{
    if (n == 2)
        run(loop, dst, s[0], s[1], size);
    else
        BaseDataProcessing::DoPiece(loop, dst, s, n, size, tile);
}

template <int R, int A, int B>
int DataProcessing_alpha_blend<R, A, B>::hint(std::int32_t& loop, const void* pa, const void* pb) const
{
    using M = BlendMath<R, A, B>;
    const auto* a = static_cast<const elem_t<A>*>(pa);
    const auto* b = static_cast<const elem_t<B>*>(pb);
    const bool kFull = isFull<W>(typedCoeff);
    // t is 0 for any B, so the result is A. This holds even when both pointers are null.
    if (isZero(typedCoeff))
        return 1;
    // A full A stays full whatever t is: 1 + t - t = 1.
    if (a && isFull<A>(*a))
        return 1;
    // With A at 0 the result is t alone, so loops 3 and 4 needn't read input 1.
    if (a && isZero(*a)) {
        if (!b) {
            loop = 4;
            return 0;
        }
        // Would B k, as Do scales a uniform B, give B back?
        bool same;
        // Compared in B's own type, since a copy would hand on B's elements. A uniform B of 0
        // passes with any k, because 0 k is 0; a B that scaling changes goes to loop 3.
        if constexpr (M::pair8)
            same = prod8(*b, typedCoeff) == *b;
        else
            same = conv<B, M::D>(M::scale(conv<M::D, B>(*b), M::domainCoeff(typedCoeff))) == *b;
        if (same)
            return 2;
        loop = 3;
        return -1;
    }
    // This test also guards the reads of *b below. Loop 2 leaves out the scaling and so is allowed
    // only at full k.
    if (!b) {
        loop = kFull ? 2 : 0;
        return 0;
    }
    if (isZero(*b))
        return 1;
    // Here t is full, and a + 1 - a = 1 for any A, so input 2 already holds the result.
    if (isFull<B>(*b) && kFull)
        return 2;
    // B is uniform, so t can be worked out once; a uniform A as well leaves one element to
    // compute.
    loop = 1;
    return a ? -1 : 0;
}

template <int R, int A, int B>
void DataProcessing_alpha_blend<R, A, B>::run(std::int32_t mode, void* dst, const void* pa, const void* pb,
                                              const Detail::SizeT<int>& size) const
{
    using M = BlendMath<R, A, B>;
    using d_t = typename M::d_t;
    constexpr int D = M::D;
    const int w = size.width;
    const int h = size.height;
    // Loops 1 and 3 read in2[0] before they enter forEachIndex, so an empty piece has to leave
    // here.
    if (w < 1 || h < 1)
        return;
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A>*>(pa);
    const auto* in2 = static_cast<const elem_t<B>*>(pb);
    const d_t k = M::domainCoeff(typedCoeff);

    switch (mode) {
    case 1: {
        d_t t;
        // The product is taken in 8 bits and then spread to the 16-bit scale: 255 * 257 = 65535,
        // so full stays full.
        if constexpr (M::pair8)
            t = static_cast<d_t>(prod8(in2[0], typedCoeff) * 257u);
        else
            t = M::scale(conv<D, B>(in2[0]), k);
        forEachIndex(w, h, [&](int i) { out[i] = conv<R, D>(M::blend(conv<D, A>(in1[i]), t)); });
        return;
    }
    case 2:
        forEachIndex(w, h, [&](int i) { out[i] = unionElement<R, A, B>(in1[i], in2[i]); });
        return;
    case 3: {
        elem_t<R> v;
        if constexpr (M::pair8)
            v = conv<R, -1>(static_cast<std::uint8_t>(prod8(in2[0], typedCoeff)));
        else
            v = conv<R, D>(M::scale(conv<D, B>(in2[0]), k));
        forEachIndex(w, h, [&](int i) { out[i] = v; });
        return;
    }
    case 4:
        // The per-element form of loop 3, with the same precision, so a zero A gives equal results
        // whether B is uniform or not.
        forEachIndex(w, h, [&](int i) {
            if constexpr (M::pair8)
                out[i] = conv<R, -1>(static_cast<std::uint8_t>(prod8(in2[i], typedCoeff)));
            else
                out[i] = conv<R, D>(M::scale(conv<D, B>(in2[i]), k));
        });
        return;
    default:
        // The general loop: it assumes nothing about either input and applies k itself, so it also
        // serves a Do that had no hint.
        forEachIndex(w, h, [&](int i) {
            out[i] = conv<R, D>(M::blend(conv<D, A>(in1[i]), M::scale(conv<D, B>(in2[i]), k)));
        });
        return;
    }
}

#define TAVNO_INSTANTIATE(R, A, B) template class DataProcessing_alpha_blend<R, A, B>;
TAVNO_TYPES_3(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_blend(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_alpha_blend>(r, a, b);
}

} // namespace Tavno::DataStorage

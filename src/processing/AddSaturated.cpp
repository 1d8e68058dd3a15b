/*
 * Adds input 2, scaled by the master coefficient, to input 1 and limits each sum to full scale.
 * SetMasterCoeff brings the coefficient into the working type, hint weighs it against uniform
 * inputs to pick a copy or one of three loops, and run carries the loop out. The choice reaches
 * run through fastMode when MonotoneHint is followed by Do, and through the caller's own variable
 * when HintForPiece is followed by DoPiece. The hint has to come first for the same piece, because
 * loop 0 takes no account of the coefficient.
 */
#include "processing/AddSaturated.h"

#include "processing/ElementFunctions.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

// Sets both forms of the coefficient to 1 directly, as the base class starts masterCoeff at 0 and
// typedCoeff would otherwise have no value before SetMasterCoeff.
template <int R, int A, int B>
DataProcessing_add_sat<R, A, B>::DataProcessing_add_sat() : typedCoeff(fullOf<W>())
{
    masterCoeff = 1.0f;
}

template <int R, int A, int B>
void DataProcessing_add_sat<R, A, B>::SetMasterCoeff(float c)
{
    masterCoeff = c;
    typedCoeff = typedCoefficient<W>(c);
}

template <int R, int A, int B>
int DataProcessing_add_sat<R, A, B>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, B>(i);
}

template <int R, int A, int B>
bool DataProcessing_add_sat<R, A, B>::ForceMonotoneHint() const
{
    if constexpr (W == -3)
        return typedCoeff >= 0.0f && typedCoeff < 1.0f;
    else
        return typedCoeff < fullOf<W>();
}

template <int R, int A, int B>
int DataProcessing_add_sat<R, A, B>::MonotoneHint(const void* pa, const void* pb) const
{
    return hint(fastMode, pa, pb);
}

template <int R, int A, int B>
void DataProcessing_add_sat<R, A, B>::Do(void* dst, const void* pa, const void* pb, const Detail::SizeT<int>& size,
                                         int) const
{
    // Taken out and cleared before the loop runs: a loop 1 left standing would drop input 1 from
    // the next piece.
    const std::int32_t loop = fastMode;
    fastMode = 0;
    run(loop, dst, pa, pb, size);
}

template <int R, int A, int B>
int DataProcessing_add_sat<R, A, B>::HintForPiece(std::int32_t& loop, const void* const* v, int n) const
{
    return n == 2 ? hint(loop, v[0], v[1]) : BaseDataProcessing::HintForPiece(loop, v, n);
}

template <int R, int A, int B>
void DataProcessing_add_sat<R, A, B>::DoPiece(std::int32_t loop, void* dst, const void* const* s, int n,
                                              const Detail::SizeT<int>& size, int tile) const
{
    if (n == 2)
        run(loop, dst, s[0], s[1], size);
    else
        BaseDataProcessing::DoPiece(loop, dst, s, n, size, tile);
}

template <int R, int A, int B>
int DataProcessing_add_sat<R, A, B>::hint(std::int32_t& loop, const void* pa, const void* pb) const
{
    const auto* a = static_cast<const elem_t<A>*>(pa);
    const auto* b = static_cast<const elem_t<B>*>(pb);
    // Only at full k does B k equal B for any B, so only here may a zero A be answered with 2, a
    // plain copy of input 2.
    if (isFull<W>(typedCoeff)) {
        if (a && isZero(*a))
            return 2;
        if (b && isZero(*b))
            return 1;
        loop = 0;
        return a && b ? -1 : 0;
    }
    if (isZero(typedCoeff))
        return 1;
    if (b && isZero(*b))
        return 1;
    // With A at 0 the result is B k alone, which loop 1 writes without reading input 1.
    if (a && isZero(*a)) {
        loop = 1;
        return b ? -1 : 0;
    }
    loop = 2;
    return a && b ? -1 : 0;
}

template <int R, int A, int B>
void DataProcessing_add_sat<R, A, B>::run(std::int32_t mode, void* dst, const void* pa, const void* pb,
                                          const Detail::SizeT<int>& size) const
{
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A>*>(pa);
    const auto* in2 = static_cast<const elem_t<B>*>(pb);
    const coeff_t k = typedCoeff;
    // t = B k in the working type.
    auto scaled = [k](elem_t<W> b) -> elem_t<W> {
        if constexpr (W == -3)
            return b * k;
        else
            return prod<W>(b, k);
    };
    switch (mode) {
    case 1:
        forEachIndex(size.width, size.height, [&](int i) { out[i] = conv<R, W>(scaled(conv<W, B>(in2[i]))); });
        return;
    case 2:
        forEachIndex(size.width, size.height, [&](int i) {
            const elem_t<W> t = scaled(conv<W, B>(in2[i]));
            const elem_t<W> x = conv<W, A>(in1[i]);
            if constexpr (W == -3) {
                out[i] = conv<R, W>(clampUnitBranchFree(t + x));
            } else {
                // Summed in 32 bits so that the overflow is still visible: 8-bit 200 + 100 gives
                // 300 and is cut to 255, where an 8-bit sum would wrap to 44. The limit is that of
                // W and is applied before the conversion to R.
                const std::uint32_t s = std::uint32_t(x) + std::uint32_t(t);
                out[i] = conv<R, W>(static_cast<elem_t<W>>(s > fullOf<W>() ? fullOf<W>() : s));
            }
        });
        return;
    default:
        forEachIndex(size.width, size.height, [&](int i) { out[i] = saturatingSum<R, A, B>(in1[i], in2[i]); });
        return;
    }
}

#define TAVNO_INSTANTIATE(R, A, B) template class DataProcessing_add_sat<R, A, B>;
// The member definitions live in this source file, so a type combination has to be in this list to
// be linked from elsewhere.
TAVNO_TYPES_3(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_add_sat(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_add_sat>(r, a, b);
}

} // namespace Tavno::DataStorage

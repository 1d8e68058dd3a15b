/*
 * Mixes two inputs element by element with one coefficient per call. Setting the coefficient also
 * stores it on the working type's scale, and both the hints and the loop read that stored form, so
 * a shortcut and a computed value act on the same rounded number.
 */
#include "processing/Interpolate.h"

#include "processing/ElementArithmetic.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

template <int R, int A, int B>
DataProcessing_ipol<R, A, B>::DataProcessing_ipol() : typedCoeff(typedCoefficient<W>(0.5f))
{
    masterCoeff = 0.5f;
}

template <int R, int A, int B>
void DataProcessing_ipol<R, A, B>::SetMasterCoeff(float c)
{
    masterCoeff = c;
    typedCoeff = typedCoefficient<W>(c);
}

template <int R, int A, int B>
int DataProcessing_ipol<R, A, B>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, B>(i);
}

template <int R, int A, int B>
bool DataProcessing_ipol<R, A, B>::ForceMonotoneHint() const
{
    // Rounding can reach the ends too: on the 8-bit scale 0.001 becomes 0.255 + 0.5, truncated to
    // 0, and 0.999 becomes 255, while on the 16-bit scale 0.001 becomes 66 and the mix is still
    // needed.
    return isZero(typedCoeff) || isFull<W>(typedCoeff);
}

template <int R, int A, int B>
int DataProcessing_ipol<R, A, B>::MonotoneHint(const void* a, const void* b) const
{
    if (isZero(typedCoeff))
        return 1;
    if (isFull<W>(typedCoeff))
        return 2;
    return a && b ? -1 : 0;
}

template <int R, int A, int B>
void DataProcessing_ipol<R, A, B>::Do(void* dst, const void* pa, const void* pb, const Detail::SizeT<int>& size,
                                      int) const
{
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A>*>(pa);
    const auto* in2 = static_cast<const elem_t<B>*>(pb);
    const coeff_t k = typedCoeff;
    forEachIndex(size.width, size.height, [&](int i) {
        const elem_t<W> x = conv<W, A>(in1[i]);
        const elem_t<W> y = conv<W, B>(in2[i]);
        // With 8-bit inputs and k = 128, x = 10 and y = 20 give (2550 + 1280 + 127) / 255 = 15.
        if constexpr (W == -3)
            out[i] = conv<R, W>((y - x) * k + x);
        else
            out[i] = conv<R, W>(lerp<W>(x, y, k));
    });
}

#define TAVNO_INSTANTIATE(R, A, B) template class DataProcessing_ipol<R, A, B>;
TAVNO_TYPES_3(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_ipol(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_ipol>(r, a, b);
}

} // namespace Tavno::DataStorage

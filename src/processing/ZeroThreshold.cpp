/*
 * Passes or zeroes each element of one input by testing the other against a threshold. Do applies
 * the test to the elements and MonotoneHint to a single value, so both must keep the same
 * comparison.
 */
#include "processing/ZeroThreshold.h"

#include "processing/ElementArithmetic.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

template <int R, int A, int B>
void DataProcessing_zero_threshold<R, A, B>::SetMasterCoeff(float c)
{
    // Converted once here, so that Do compares elements without converting them.
    threshold = conv<B, -3>(c);
}

template <int R, int A, int B>
int DataProcessing_zero_threshold<R, A, B>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, B>(i);
}

template <int R, int A, int B>
int DataProcessing_zero_threshold<R, A, B>::MonotoneHint(const void*, const void* b) const
{
    // Without a value to test, the outcome is unknown.
    if (!b)
        return 0;
    // Reads only the first element of b, so the hint speaks for a whole area only if b is uniform
    // there.
    const bool pass = (*static_cast<const elem_t<B>*>(b) > threshold) != inverted;
    return pass ? 1 : -1;
}

template <int R, int A, int B>
void DataProcessing_zero_threshold<R, A, B>::Do(void* dst, const void* a, const void* b,
                                                const Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A>*>(a);
    const auto* in2 = static_cast<const elem_t<B>*>(b);
    const threshold_t limit = threshold;
    const bool invert = inverted;
    forEachIndex(size.width, size.height, [&](int i) {
        // With a limit of 128, 128 gives 0 and 129 passes; inverted swaps the two, and then a NaN
        // passes as well.
        const bool pass = (in2[i] > limit) != invert;
        out[i] = pass ? conv<R, A>(in1[i]) : elem_t<R>(0);
    });
}

#define TAVNO_INSTANTIATE(R, A, B) template class DataProcessing_zero_threshold<R, A, B>;
TAVNO_TYPES_3(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_zero_threshold(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_zero_threshold>(r, a, b);
}

} // namespace Tavno::DataStorage

/*
 * Subtracts each element from the full value of its own type and then converts the difference to
 * the result type. The pair of 8-bit types goes to the row kernel instead, and the other
 * combinations share one element loop.
 */
#include "processing/Invert.h"

#include "processing/ElementArithmetic.h"
#include "processing/Kernels8.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

template <int R, int A>
int DataProcessing_invert<R, A>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A>(i);
}

template <int R, int A>
void DataProcessing_invert<R, A>::Do(void* dst, const void* a, const Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in = static_cast<const elem_t<A>*>(a);
    if constexpr (R == -1 && A == -1) {
        Kernels8::forEachRow(size.width, size.height,
                             [&](int at, int n) { Kernels8::invert(out + at, in + at, n); });
        return;
    }
    // Integer inputs cannot exceed full, so the cast back never wraps; 16-bit 1000 becomes 64535,
    // then 251 in 8 bits. A float 1.5 becomes -0.5, kept in a float result and clamped to 0 in an
    // integer one.
    forEachIndex(size.width, size.height,
                 [&](int i) { out[i] = conv<R, A>(static_cast<elem_t<A>>(fullOf<A>() - in[i])); });
}

template <int R, int A>
bool DataProcessing_invert<R, A>::WritesEveryElement() const
{
    return true;
}

#define TAVNO_INSTANTIATE(R, A) template class DataProcessing_invert<R, A>;
TAVNO_TYPES_2(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_invert(int resultType, int inputType)
{
    return tGetDataProcessing<DataProcessing_invert>(resultType, inputType);
}

} // namespace Tavno::DataStorage

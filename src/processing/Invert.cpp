#include "processing/Invert.h"

#include "processing/ElementArithmetic.h"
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
    forEachIndex(size.width, size.height,
                 [&](int i) { out[i] = conv<R, A>(static_cast<elem_t<A>>(fullOf<A>() - in[i])); });
}

#define TAVNO_INSTANTIATE(R, A) template class DataProcessing_invert<R, A>;
TAVNO_TYPES_2(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_invert(int resultType, int inputType)
{
    return tGetDataProcessing<DataProcessing_invert>(resultType, inputType);
}

} // namespace Tavno::DataStorage

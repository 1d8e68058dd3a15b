/*
 * Overwrites result elements with converted input 1 wherever input 2 passes a test; the hint
 * settles a piece with uniform input 2 in one test, and the loop handles the rest.
 */
#include "processing/CopyNotZero.h"

#include "processing/ElementArithmetic.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

template <class Func, int R, int A, int B>
int DataProcessing_copy_if<Func, R, A, B>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, B>(i);
}

template <class Func, int R, int A, int B>
int DataProcessing_copy_if<Func, R, A, B>::MonotoneHint(const void*, const void* b) const
{
    if (!b)
        return 0;
    // One element of input 2 decides for the whole piece; input 1 is ignored because its values
    // never affect the choice.
    return Func()(*static_cast<const elem_t<B>*>(b)) ? 1 : -2;
}

template <class Func, int R, int A, int B>
void DataProcessing_copy_if<Func, R, A, B>::Do(void* dst, const void* a, const void* b,
                                                const Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A>*>(a);
    const auto* in2 = static_cast<const elem_t<B>*>(b);
    const Func test;
    forEachIndex(size.width, size.height, [&](int i) {
        // Failing elements are not written, so dst must already hold valid data: in2 {0, 7} over
        // out {5, 5} changes only the second element.
        if (test(in2[i]))
            out[i] = conv<R, A>(in1[i]);
    });
}

// The member bodies are defined in this .cpp, so other sources can link only to combinations
// instantiated here.
#define TAVNO_INSTANTIATE(R, A, B)                                            \
    template class DataProcessing_copy_if<internalFuncNotZero, R, A, B>;     \
    template class DataProcessing_copy_not_zero<R, A, B>;
TAVNO_TYPES_3(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_copy_not_zero(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_copy_not_zero>(r, a, b);
}

} // namespace Tavno::DataStorage

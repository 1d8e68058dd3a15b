#include "processing/blend/Subtract.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// B from the working colours (complemented ones when inverted): the strict comparison gives 0
// for equal colours and for a NaN (float +0.0). N is the three-term form.
struct internalFuncSubtract {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        const Blend::value_t<W> b = cb > cs ? cb - cs : Blend::value_t<W>(0);
        return Blend::threeTerm<W>(b, cb, ab, cs, asp, abAsp);
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_subtract<R, Cb, Ab, Cs, As>::~DataProcessing_subtract() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_subtract, internalFuncSubtract, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_subtract(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_subtract>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

#include "processing/blend/Multiply.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// N = PD + X Y with the premultiplied colours X = Cb Ab and Y = Cs As': the blend term is the
// product of the two already rounded products, rounded on its own and added to the rounded
// Porter-Duff part (one rounding of the whole numerator differs).
struct internalFuncMultiply {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W>)
    {
        using Blend::mul;
        const Blend::value_t<W> x = mul<W>(cb, ab);
        const Blend::value_t<W> y = mul<W>(cs, asp);
        return Blend::porterDuffSum<W>(x, y, ab, asp) + mul<W>(x, y);
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_multiply<R, Cb, Ab, Cs, As>::~DataProcessing_multiply() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_multiply, internalFuncMultiply, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_multiply(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_multiply>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

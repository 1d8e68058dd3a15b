#include "processing/blend/Divide.h"

#include "processing/blend/CombinerFnImpl.h"

#include <cmath>

namespace Tavno::DataStorage {

// B is full where Cb >= Cs (so a top of 0 divides nothing), else Cb / Cs: truncated on the
// integer scales, one rounded division in float (an unordered comparison divides, giving NaN).
// N is the three-term form.
struct internalFuncDivide {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        Blend::value_t<W> b;
        if constexpr (W == -3) {
            b = cb >= cs ? 1.0f : cb / cs;
            // A negative base over a top of 0 divides to an infinity, which a zero weight
            // would turn into NaN: where either alpha is 0 the blend term is 0, as it is
            // for every finite B.
            if (std::isinf(b) && (ab == 0.0f || asp == 0.0f))
                b = 0.0f;
        } else
            b = cb >= cs ? Blend::full<W>() : Blend::scaledQuotient<W>(cb, cs);
        return Blend::threeTerm<W>(b, cb, ab, cs, asp, abAsp);
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_divide<R, Cb, Ab, Cs, As>::~DataProcessing_divide() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) TAVNO_BLEND_MODE_INSTANCES(DataProcessing_divide, internalFuncDivide, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_divide(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_divide>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

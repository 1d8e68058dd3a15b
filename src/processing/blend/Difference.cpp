#include "processing/blend/Difference.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// N = X + Y - 2 min(Y Ab, X As') with the premultiplied colours X = Cb Ab and Y = Cs As': the
// weighted smaller colour is taken twice away, and B is never formed. The minimum is the first
// term only when strictly smaller (a NaN term gives the second).
struct internalFuncDifference {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W>)
    {
        using Blend::mul;
        const Blend::value_t<W> x = mul<W>(cb, ab);
        const Blend::value_t<W> y = mul<W>(cs, asp);
        const Blend::value_t<W> p = mul<W>(y, ab);
        const Blend::value_t<W> q = mul<W>(x, asp);
        const Blend::value_t<W> m = p < q ? p : q;
        if constexpr (W == -3)
            return (y + x) + -2.0f * m; // one rounding: the product by -2 is exact
        else
            return x + y - 2u * m; // m is at most x and at most y
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_difference<R, Cb, Ab, Cs, As>::~DataProcessing_difference() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_difference, internalFuncDifference, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_difference(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_difference>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

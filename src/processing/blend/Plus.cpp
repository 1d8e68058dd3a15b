#include "processing/blend/Plus.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// B from the working colours (complemented ones when inverted), then the three-term form. In
// single precision the sum is limited by the branch-free clamp, whose roundings give e.g.
// 0.100000024 for 0.1 and 0.99999994 for some sums between 1 and 2; beyond 2 (only floats out
// of range get there) that formula stops limiting, so those sums are taken as 1 (a NaN stays).
struct internalFuncPlus {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        Blend::value_t<W> b;
        if constexpr (W == -3) {
            const float s = cb + cs;
            b = s > 2.0f ? 1.0f : Elements::clampUnitBranchFree(s);
        } else {
            const std::uint32_t s = cb + cs;
            b = s < Blend::full<W>() ? s : Blend::full<W>();
        }
        return Blend::threeTerm<W>(b, cb, ab, cs, asp, abAsp);
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_plus<R, Cb, Ab, Cs, As>::~DataProcessing_plus() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) TAVNO_BLEND_MODE_INSTANCES(DataProcessing_plus, internalFuncPlus, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_plus(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_plus>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

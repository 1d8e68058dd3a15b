#include "processing/blend/PlusNoclip.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// With B = Cb + Cs unclipped the three terms add up to Cb Ab + Cs As': the two premultiplied
// colours, each rounded, added at full width and limited to full. In single precision the sum
// of the plain products goes through the branch-free clamp for every value (very small sums
// vanish, from 2^25 on it gives 0, and infinity or NaN gives NaN).
struct internalFuncPlusNoclip {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W>)
    {
        if constexpr (W == -3) {
            return Elements::clampUnitBranchFree(cb * ab + asp * cs);
        } else {
            const std::uint32_t s = Blend::mul<W>(cb, ab) + Blend::mul<W>(cs, asp);
            return s < Blend::full<W>() ? s : Blend::full<W>();
        }
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_plus_noclip<R, Cb, Ab, Cs, As>::~DataProcessing_plus_noclip() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_plus_noclip, internalFuncPlusNoclip, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_plus_noclip(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_plus_noclip>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

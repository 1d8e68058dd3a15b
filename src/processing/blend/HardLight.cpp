#include "processing/blend/HardLight.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// The side is chosen on the premultiplied top against the top's weighted alpha, so the switch
// point moves with that alpha on the integer scales.
struct internalFuncHardLight {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        return Blend::contrastMix<W>(Blend::mul<W>(cs, asp), asp, Blend::mul<W>(cb, ab), ab, abAsp);
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_hard_light<R, Cb, Ab, Cs, As>::~DataProcessing_hard_light() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_hard_light, internalFuncHardLight, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_hard_light(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_hard_light>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

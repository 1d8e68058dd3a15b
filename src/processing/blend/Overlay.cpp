#include "processing/blend/Overlay.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// Hard light with the pairs exchanged: the side is chosen on the premultiplied base against
// the base alpha.
struct internalFuncOverlay {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        return Blend::contrastMix<W>(Blend::mul<W>(cb, ab), ab, Blend::mul<W>(cs, asp), asp, abAsp);
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_overlay<R, Cb, Ab, Cs, As>::~DataProcessing_overlay() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) TAVNO_BLEND_MODE_INSTANCES(DataProcessing_overlay, internalFuncOverlay, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_overlay(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_overlay>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

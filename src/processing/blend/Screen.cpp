#include "processing/blend/Screen.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// The three terms collapse to X + Y - X Y with the premultiplied colours X = Cb Ab and
// Y = Cs As', each rounded, and their product rounded on its own; in single precision the sum
// is formed before the product is taken off.
struct internalFuncScreen {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W>)
    {
        using Blend::mul;
        const Blend::value_t<W> x = mul<W>(cb, ab);
        const Blend::value_t<W> y = mul<W>(cs, asp);
        return (x + y) - mul<W>(x, y);
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_screen<R, Cb, Ab, Cs, As>::~DataProcessing_screen() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) TAVNO_BLEND_MODE_INSTANCES(DataProcessing_screen, internalFuncScreen, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_screen(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_screen>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

#include "processing/blend/Lighten.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// The blend term Ab As' max(Cb, Cs) is the larger of the two weighted premultiplied colours
// Ps = (Cs As') Ab and Pb = (Cb Ab) As', each rounded on its own (Ps is taken only when strictly
// larger: equal colours whose products round apart give the larger, a NaN gives Pb). On the
// 8-bit scale both and the Porter-Duff part are exact triple products rounded once by r8t.
struct internalFuncLighten {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        using Blend::mul;
        if constexpr (W == -1) {
            const std::uint32_t ps = Blend::r8t(cs * abAsp);
            const std::uint32_t pb = Blend::r8t(cb * abAsp);
            const std::uint32_t pd = Blend::r8t((255u - asp) * cb * ab + (255u - ab) * asp * cs);
            return pd + (ps > pb ? ps : pb);
        } else {
            const Blend::value_t<W> bp = mul<W>(cb, ab);
            const Blend::value_t<W> sp = mul<W>(cs, asp);
            const Blend::value_t<W> ps = mul<W>(sp, ab);
            const Blend::value_t<W> pb = mul<W>(bp, asp);
            return Blend::porterDuffSum<W>(bp, sp, ab, asp) + (ps > pb ? ps : pb);
        }
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_lighten<R, Cb, Ab, Cs, As>::~DataProcessing_lighten() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_lighten, internalFuncLighten, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_lighten(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_lighten>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

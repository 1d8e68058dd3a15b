#include "processing/blend/Darken.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// The blend term Ab As' min(Cb, Cs) is the smaller of the two weighted premultiplied colours
// X = (Cs As') Ab and Y = (Cb Ab) As', each rounded on its own (X is taken only when strictly
// smaller: a NaN gives Y). On the 8-bit scale the products are exact triple products and the
// Porter-Duff part too is one triple-product sum, each rounded once by r8t; the rounded
// premultiplied colours of the other scales would move results by one.
struct internalFuncDarken {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        using Blend::mul;
        if constexpr (W == -1) {
            const std::uint32_t x = Blend::r8t(cs * abAsp);
            const std::uint32_t y = Blend::r8t(cb * abAsp);
            const std::uint32_t pd = Blend::r8t((255u - asp) * cb * ab + (255u - ab) * asp * cs);
            return pd + (x < y ? x : y);
        } else {
            const Blend::value_t<W> bp = mul<W>(cb, ab);
            const Blend::value_t<W> sp = mul<W>(cs, asp);
            const Blend::value_t<W> x = mul<W>(sp, ab);
            const Blend::value_t<W> y = mul<W>(bp, asp);
            return Blend::porterDuffSum<W>(bp, sp, ab, asp) + (x < y ? x : y);
        }
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_darken<R, Cb, Ab, Cs, As>::~DataProcessing_darken() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) TAVNO_BLEND_MODE_INSTANCES(DataProcessing_darken, internalFuncDarken, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_darken(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_darken>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

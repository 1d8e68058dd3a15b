#include "processing/blend/ColorDodge.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// The branch is chosen on the rounded premultiplied colours, not on Cs and Cb: a top whose
// product with its weighted alpha rounds up to that alpha counts as full, and a base whose
// product with its alpha rounds to 0 counts as black. Below a full top the quotient uses the
// straight colours, Cb / (1 - Cs) limited to 1 (on the integer scales rounded to nearest, a half
// upwards). The blend term is then weighted by Ab As' in one rounding: the exact triple product
// at 8 bits, the already rounded alpha product at 16 (not plus's two-step order).
struct internalFuncColorDodge {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        using Blend::mul;
        using V = Blend::value_t<W>;
        const V bp = mul<W>(cb, ab);
        const V sp = mul<W>(cs, asp);
        const V pd = Blend::porterDuffSum<W>(bp, sp, ab, asp);
        if constexpr (W == -3) {
            if (asp > sp) {
                const float q = cb / (1.0f - cs);
                return abAsp * (1.0f < q ? 1.0f : q) + pd;
            }
            // Only a base of exactly 0 adds no blend term (a NaN one adds it).
            return bp != 0.0f ? abAsp + pd : sp * (1.0f - ab);
        } else {
            constexpr V full = Blend::full<W>();
            if (sp < asp) {
                const V d = full - cs; // at least 1: cs is below full here
                const V dividend = cb * full + d / 2u; // below 2^32 at 16 bits, 2^16 at 8
                V q;
                if constexpr (W == -1)
                    q = Blend::divide8(dividend, d);
                else
                    q = dividend / d;
                q = q < full ? q : full;
                if constexpr (W == -1)
                    return Blend::r8t(q * abAsp) + pd;
                else
                    return mul<W>(q, Blend::scaled<W>(abAsp)) + pd;
            }
            return bp != 0u ? pd + Blend::scaled<W>(abAsp) : pd;
        }
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_color_dodge<R, Cb, Ab, Cs, As>::~DataProcessing_color_dodge() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_color_dodge, internalFuncColorDodge, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_color_dodge(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_color_dodge>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

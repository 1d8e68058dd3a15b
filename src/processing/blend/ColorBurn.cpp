#include "processing/blend/ColorBurn.h"

#include "processing/blend/CombinerFnImpl.h"

namespace Tavno::DataStorage {

// The branch is chosen on the rounded premultiplied colours, not on Cs and Cb: a top whose
// product with its weighted alpha rounds to 0 counts as black, and a base whose product with its
// alpha rounds to that alpha counts as white. Where the top is not black, the blend term is
// Ab As' - m Ab As' with m = min(1, (1 - Cb) / Cs) of the straight colours (rounded to nearest
// on the integer scales, a half upwards); in single precision it enters N in two steps,
// (PD + Ab As') - m Ab As', whose grouping decides the last bit.
struct internalFuncColorBurn {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W> abAsp)
    {
        using Blend::mul;
        using V = Blend::value_t<W>;
        const V bp = mul<W>(cb, ab);
        const V sp = mul<W>(asp, cs);
        if constexpr (W == -3) {
            if (sp != 0.0f) { // a NaN product divides
                const float q = (1.0f - cb) / cs;
                const float m = 1.0f < q ? 1.0f : q;
                return (Blend::porterDuffSum<W>(bp, sp, ab, asp) + abAsp) - (m * abAsp + 0.0f);
            }
            const float n = (1.0f - asp) * bp + 0.0f;
            return bp == ab ? n + abAsp : n;
        } else {
            constexpr V full = Blend::full<W>();
            const V abAs = Blend::scaled<W>(abAsp);
            if (sp != 0u) {
                const V dividend = (full - cb) * full + cs / 2u; // below 2^32 at 16 bits, 2^16 at 8
                V q;
                if constexpr (W == -1)
                    q = Blend::divide8(dividend, cs);
                else
                    q = dividend / cs;
                q = q < full ? q : full;
                return abAs + Blend::porterDuffSum<W>(bp, sp, ab, asp) - mul<W>(q, abAs);
            }
            return mul<W>(full - asp, bp) + (bp == ab ? abAs : 0u);
        }
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_color_burn<R, Cb, Ab, Cs, As>::~DataProcessing_color_burn() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_color_burn, internalFuncColorBurn, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_color_burn(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_color_burn>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

#include "processing/blend/SoftLight.h"

#include "processing/blend/CombinerFnImpl.h"

#include <cmath>
#include <cstdint>

namespace Tavno::DataStorage {

namespace {

// N in single precision from straight colours and alphas (As' weighted), each step one rounded
// operation in this grouping, with the correctly rounded square root. The sides are tested on
// premultiplied values: As' >= 2 Cs As' stands for Cs <= 1/2 (a tie included), Ab >= 4 Cb Ab
// for Cb <= 1/4; a NaN fails both tests and takes the root side. The blend value itself is never
// formed: each side gives Ab As' B directly.
float softLightNumerator(float cb, float ab, float cs, float asp)
{
    const float csAs = cs * asp;
    const float d2 = csAs + csAs;
    const float cbAb = cb * ab;
    float t;
    if (asp >= d2) {
        t = ((d2 - asp) * (1.0f - cb) + asp) * cbAb;
    } else if (d2 > asp && ab >= cbAb * 4.0f) {
        // D(Cb) - Cb = 16 Cb^3 - 12 Cb^2 + 3 Cb, written as 7 Cb + (Cb - 1)(4 Cb + 1) 4 Cb.
        const float q = (d2 - asp) * ab;
        const float c4 = cb * 4.0f;
        const float p = cb * 7.0f + (cb - 1.0f) * ((c4 + 1.0f) * c4);
        t = cbAb * asp + p * q;
    } else {
        t = cbAb * asp + ((d2 - asp) * ab) * (std::sqrt(cb) - cb);
    }
    return ((1.0f - asp) * cbAb + (1.0f - ab) * csAs) + t;
}

} // namespace

// On the integer scales the working values are brought to single precision by the float
// nearest 1/255 or 1/65535 (an 8-bit input of the 16-bit scale as its widened value), and N
// comes back as N full + 0.5 in single precision, truncated: the frame keeps its integer U and
// its integer division.
struct internalFuncSoftLight {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W>)
    {
        if constexpr (W == -3) {
            return softLightNumerator(cb, ab, cs, asp);
        } else {
            constexpr float c = W == -1 ? Elements::kInv255 : Elements::kInv65535;
            const float n = softLightNumerator(float(cb) * c, float(ab) * c, float(cs) * c, float(asp) * c);
            const float scaled = n * float(Blend::full<W>());
            const float r = scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f;
            // Integer inputs keep N within [0, U]; the guard only keeps the conversion defined.
            return r > 0.0f ? std::uint32_t(std::int32_t(r)) : 0u;
        }
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_soft_light<R, Cb, Ab, Cs, As>::~DataProcessing_soft_light() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_soft_light, internalFuncSoftLight, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_soft_light(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_soft_light>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

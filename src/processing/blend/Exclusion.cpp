#include "processing/blend/Exclusion.h"

#include "processing/blend/CombinerFnImpl.h"

#include <cstdint>

namespace Tavno::DataStorage {

// N = X As' + Y Ab - 2 X Y + (1 - As') X + (1 - Ab) Y with the premultiplied colours X = Cb Ab
// and Y = Cs As'. On the integer scales the doubled product is truncated, not rounded, and
// needs 64 bits at 16; a partial difference may be negative, the whole blend part never is.
struct internalFuncExclusion {
    template <int W>
    static Blend::value_t<W> numerator(Blend::value_t<W> cb, Blend::value_t<W> ab, Blend::value_t<W> cs,
                                       Blend::value_t<W> asp, Blend::value_t<W>)
    {
        using Blend::mul;
        const Blend::value_t<W> x = mul<W>(cb, ab);
        const Blend::value_t<W> y = mul<W>(cs, asp);
        const Blend::value_t<W> t = Blend::porterDuffSum<W>(x, y, ab, asp);
        if constexpr (W == -3) {
            const float p1 = mul<W>(x, asp);
            const float p2 = mul<W>(ab, y);
            const float p3 = (y * -2.0f) * x;
            return ((p1 + p2) + p3) + t;
        } else {
            const std::int64_t twice = std::int64_t(2) * x * y / std::int64_t(Blend::full<W>());
            const std::int64_t blend = std::int64_t(mul<W>(y, ab)) + std::int64_t(mul<W>(x, asp)) - twice;
            return Blend::value_t<W>(blend) + t;
        }
    }
};

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_exclusion<R, Cb, Ab, Cs, As>::~DataProcessing_exclusion() = default;

#define TAVNO_INSTANTIATE(R, C, S, A) \
    TAVNO_BLEND_MODE_INSTANCES(DataProcessing_exclusion, internalFuncExclusion, R, C, S, A)
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_exclusion(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_exclusion>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

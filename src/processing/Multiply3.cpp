/*
 * Multiplies three buffers element by element, treating each value as a fraction of its full
 * scale. MonotoneHint can settle a piece from its uniform inputs alone. Otherwise Do widens the
 * three values to the widest input type, multiplies them there and converts the product to the
 * result type.
 */
#include "processing/Multiply3.h"

#include "processing/ElementArithmetic.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

template <int R, int A1, int A2, int A3>
int DataProcessing_mul3<R, A1, A2, A3>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A1, A2, A3>(i);
}

template <int R, int A1, int A2, int A3>
int DataProcessing_mul3<R, A1, A2, A3>::MonotoneHint(const void* a1, const void* a2, const void* a3) const
{
    // A null pointer means the input is not known to be uniform, so it is passed over: with a1
    // null and a2 pointing to zero the answer is 2.
    if (a1 && isZero(*static_cast<const elem_t<A1>*>(a1)))
        return 1;
    if (a2 && isZero(*static_cast<const elem_t<A2>*>(a2)))
        return 2;
    if (a3 && isZero(*static_cast<const elem_t<A3>*>(a3)))
        return 3;
    return a1 && a2 && a3 ? -1 : 0;
}

template <int R, int A1, int A2, int A3>
void DataProcessing_mul3<R, A1, A2, A3>::Do(void* dst, const void* a1, const void* a2, const void* a3,
                                            const Detail::SizeT<int>& size, int) const
{
    constexpr int W = wider(A1, A2, A3);
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A1>*>(a1);
    const auto* in2 = static_cast<const elem_t<A2>*>(a2);
    const auto* in3 = static_cast<const elem_t<A3>*>(a3);
    forEachIndex(size.width, size.height, [&](int i) {
        const elem_t<W> x = conv<W, A1>(in1[i]);
        const elem_t<W> y = conv<W, A2>(in2[i]);
        const elem_t<W> z = conv<W, A3>(in3[i]);
        elem_t<W> p;
        // The largest sum, 255 * 255 * 255 + 32258 = 16613633, fits 32 bits, so a single division
        // is enough.
        if constexpr (W == -1) {
            // One rounded step with the addend 32258, not 32512: kept as the rule reads, so a
            // fraction just above one half may still round down.
            p = static_cast<std::uint8_t>((std::uint32_t(x) * y * z + 32258u) / 65025u);
        } else if constexpr (W == -2) {
            // Three 16-bit factors would overflow 32 bits, so the first product returns to 16-bit
            // scale before z is applied.
            p = static_cast<std::uint16_t>(prod16(prod16(x, y), z));
        } else {
            // Adding 0.0f turns a negative zero into positive zero.
            p = (x * y) * z + 0.0f;
        }
        out[i] = conv<R, W>(p);
    });
}

#define TAVNO_INSTANTIATE(R, A1, A2, A3) template class DataProcessing_mul3<R, A1, A2, A3>;
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_mul(int r, int a1, int a2, int a3)
{
    return tGetDataProcessing4<DataProcessing_mul3>(r, a1, a2, a3);
}

} // namespace Tavno::DataStorage

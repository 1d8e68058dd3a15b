/*
 * Turns a smooth alpha into a pattern of fully on and fully off elements by comparing each scaled
 * 16-bit alpha with a threshold computed from seed, tile and position. The factory stores the seed
 * and SetMasterCoeff the level; Do only reads them, so equal arguments give an equal pattern in
 * whatever order pieces are computed. Until SetMasterCoeff is called the level is 0 and every
 * element comes out 0.
 */
#include "processing/AlphaDissolve.h"

#include "processing/ElementArithmetic.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

// Signed 32-bit arithmetic that wraps: computed in unsigned words; the remainders are taken on
// the signed values and keep the dividend's sign, as the pattern requires.
std::uint16_t dissolveThreshold(std::int32_t seed, int tile, int x, int y)
{
    const std::uint32_t s = std::uint32_t(seed);
    const std::uint32_t t1 = std::uint32_t(tile) + 1u;
    const std::uint32_t ux = std::uint32_t(x);
    // For the x and y that Do passes, m runs from 1 to 67; the + 1 keeps it from cancelling the
    // products below. With x = 3 and y = 64 the remainder is 0 and m is 1.
    const std::int32_t m = std::int32_t(std::uint32_t(y) + ux) % 67 + 1;
    const std::uint32_t um = std::uint32_t(m);
    const std::uint32_t p = (s * t1 * 23u + um * 214013u + 2531011u) * (16807u * (ux + 1u));
    const std::uint32_t q = (s * (t1 * 386561u) + 1160926718u + 1160842683u * ux) * um;
    const std::int32_t qr = std::int32_t(q) % 13;
    const std::int32_t pr = std::int32_t(p) % 31;
    // qr lies in -12..12 and pr in -30..30. Where they add up to 0 the threshold is 0, which any
    // alpha passes.
    return static_cast<std::uint16_t>(std::uint32_t(qr + pr) * (p + q));
}

template <int R, int A>
void DataProcessing_alpha_dissolve<R, A>::SetMasterCoeff(float c)
{
    masterCoeff = c;
    level = typedCoefficient<A>(c);
}

template <int R, int A>
int DataProcessing_alpha_dissolve<R, A>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A>(i);
}

template <int R, int A>
bool DataProcessing_alpha_dissolve<R, A>::ForceMonotoneHint() const
{
    return isZero(level);
}

template <int R, int A>
int DataProcessing_alpha_dissolve<R, A>::MonotoneHint(const void* a) const
{
    // At level 0 the result is 0 for any input, so one computed element can fill the piece, even
    // if the input isn't uniform. ForceMonotoneHint makes the driver ask in that case.
    const int off = isZero(level) ? -1 : 0;
    if (!a)
        return off;
    const elem_t<A> v = *static_cast<const elem_t<A>*>(a);
    if (isZero(v))
        return 1;
    // Full alpha at full level becomes 65535, which reaches every 16-bit threshold, so the piece
    // is on throughout.
    if (isFull<A>(v) && isFull<A>(level))
        return 1;
    // Not -1 for other uniform inputs: the threshold changes with position, so one element can't
    // stand for the piece.
    return off;
}

template <int R, int A>
void DataProcessing_alpha_dissolve<R, A>::Do(void* dst, const void* a, const Detail::SizeT<int>& size,
                                             int tile) const
{
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in = static_cast<const elem_t<A>*>(a);
    const int w = size.width;
    const int h = size.height;
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x) {
            const int i = r * 64 + x;
            std::uint32_t a16;
            if constexpr (A == -1) {
                // Multiplying by 257 maps 0..255 onto 0..65535; alpha 128 at full level becomes
                // 32896.
                a16 = level == 255 ? in[i] * 257u : prod8(level, in[i]) * 257u;
            } else if constexpr (A == -2) {
                a16 = level == 65535 ? in[i] : prod16(level, in[i]);
            } else {
                const float v = level == 1.0f ? in[i] * 65535.0f : (in[i] * level) * 65535.0f;
                a16 = roundScaled<std::uint16_t>(v, 65535.0f);
            }
            // Tested before the comparison, since a threshold of 0 would otherwise turn a zero
            // alpha on.
            if (a16 == 0) {
                out[i] = elem_t<R>(0);
                continue;
            }
            out[i] = a16 >= dissolveThreshold(seed, tile, x, h - r) ? fullOf<R>() : elem_t<R>(0);
        }
    }
}

#define TAVNO_INSTANTIATE(R, A) template class DataProcessing_alpha_dissolve<R, A>;
TAVNO_TYPES_2(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_dissolve(int resultType, int inputType, int seed)
{
    Tavno::SmartPtr<BaseDataProcessing> op = tGetDataProcessing<DataProcessing_alpha_dissolve>(resultType, inputType);
    // A new operation already has seed 0. The cast relies on every dissolve instance deriving from
    // AlphaDissolveBase.
    if (op && seed != 0)
        static_cast<AlphaDissolveBase*>(op.get())->seed = seed;
    return op;
}

} // namespace Tavno::DataStorage

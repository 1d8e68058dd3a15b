/*
 * Mixes two inputs by a per-element weight scaled by one coefficient, using one of three loops.
 * The hint looks at the coefficient and at the weight's uniform value, if there is one, and either
 * names an input as the result or selects a loop. That choice reaches the loop through fastMode
 * for MonotoneHint and Do, or through the caller's own variable for HintForPiece and DoPiece,
 * which leave fastMode alone.
 */
#include "processing/Interpolate3.h"

#include "processing/ElementArithmetic.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

template <int R, int A, int B, int W>
DataProcessing_ipol3<R, A, B, W>::DataProcessing_ipol3() : typedCoeff(fullOf<Work>())
{
    masterCoeff = 1.0f;
}

template <int R, int A, int B, int W>
void DataProcessing_ipol3<R, A, B, W>::SetMasterCoeff(float c)
{
    masterCoeff = c;
    typedCoeff = typedCoefficient<Work>(c);
}

template <int R, int A, int B, int W>
int DataProcessing_ipol3<R, A, B, W>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, B, W>(i);
}

template <int R, int A, int B, int W>
bool DataProcessing_ipol3<R, A, B, W>::ForceMonotoneHint() const
{
    // A full coefficient does not settle a piece by itself, but the hint is what selects loop 1
    // for it.
    return isZero(typedCoeff) || isFull<Work>(typedCoeff);
}

template <int R, int A, int B, int W>
int DataProcessing_ipol3<R, A, B, W>::MonotoneHint(const void* a, const void* b, const void* pw) const
{
    return hint(fastMode, a, b, pw);
}

template <int R, int A, int B, int W>
void DataProcessing_ipol3<R, A, B, W>::Do(void* dst, const void* pa, const void* pb, const void* pw,
                                          const Detail::SizeT<int>& size, int) const
{
    // Read before the reset, so the choice serves one call. A later Do without a hint then runs
    // the general loop, which reads each weight; loop 2 left over would apply the first weight to
    // the whole piece.
    const std::int32_t loop = fastMode;
    fastMode = 0;
    run(loop, dst, pa, pb, pw, size);
}

template <int R, int A, int B, int W>
int DataProcessing_ipol3<R, A, B, W>::HintForPiece(std::int32_t& loop, const void* const* v, int n) const
{
    return n == 3 ? hint(loop, v[0], v[1], v[2]) : BaseDataProcessing::HintForPiece(loop, v, n);
}

template <int R, int A, int B, int W>
void DataProcessing_ipol3<R, A, B, W>::DoPiece(std::int32_t loop, void* dst, const void* const* s, int n,
                                               const Detail::SizeT<int>& size, int tile) const
{
    if (n == 3)
        run(loop, dst, s[0], s[1], s[2], size);
    else
        BaseDataProcessing::DoPiece(loop, dst, s, n, size, tile);
}

template <int R, int A, int B, int W>
int DataProcessing_ipol3<R, A, B, W>::hint(std::int32_t& loop, const void* a, const void* b, const void* pw) const
{
    if (isZero(typedCoeff))
        return 1;
    const bool kFull = isFull<Work>(typedCoeff);
    // Without a uniform weight no input can be named, only a loop: 1 needs no product with the
    // coefficient, 0 forms it for each element.
    if (!pw) {
        loop = kFull ? 1 : 0;
        return 0;
    }
    const elem_t<W> w = *static_cast<const elem_t<W>*>(pw);
    if (isZero(w))
        return 1;
    // Both must be full: an 8-bit weight of 255 under k = 128 still gives a step of 128, a mix of
    // the two inputs.
    if (isFull<W>(w) && kFull)
        return 2;
    loop = 2;
    return a && b ? -1 : 0;
}

template <int R, int A, int B, int W>
void DataProcessing_ipol3<R, A, B, W>::run(std::int32_t mode, void* dst, const void* pa, const void* pb,
                                           const void* pw, const Detail::SizeT<int>& size) const
{
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A>*>(pa);
    const auto* in2 = static_cast<const elem_t<B>*>(pb);
    const auto* weight = static_cast<const elem_t<W>*>(pw);
    const coeff_t m = typedCoeff;
    const int width = size.width;
    const int height = size.height;
    // Loop 2 reads weight[0] ahead of its element loop, so an empty piece has to leave here.
    if (width < 1 || height < 1)
        return;

    // The weight times the coefficient, in the working type.
    auto effective = [m](elem_t<W> w) -> coeff_t {
        const coeff_t x = conv<Work, W>(w);
        if constexpr (Work == -3)
            return x * m + 0.0f;
        else
            return prod<Work>(x, m);
    };

    switch (mode) {
    case 1:
        forEachIndex(width, height, [&](int i) {
            out[i] = conv<R, Pair>(lerp<Pair>(conv<Pair, A>(in1[i]), conv<Pair, B>(in2[i]), conv<Pair, W>(weight[i])));
        });
        return;
    case 2: {
        // The product is formed in the working type and only then brought to the inputs' type. For
        // 8-bit types, weight 128 and k = 128 give (16384 + 127) / 255 = 64, and inputs 10 and 20
        // then mix to 13.
        const elem_t<Pair> k = conv<Pair, Work>(effective(weight[0]));
        forEachIndex(width, height, [&](int i) {
            out[i] = conv<R, Pair>(lerp<Pair>(conv<Pair, A>(in1[i]), conv<Pair, B>(in2[i]), k));
        });
        return;
    }
    default:
        forEachIndex(width, height, [&](int i) {
            out[i] = conv<R, Work>(lerp<Work>(conv<Work, A>(in1[i]), conv<Work, B>(in2[i]), effective(weight[i])));
        });
        return;
    }
}

#define TAVNO_INSTANTIATE(R, A, B, W) template class DataProcessing_ipol3<R, A, B, W>;
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_ipol3(int r, int a, int b, int w)
{
    return tGetDataProcessing4<DataProcessing_ipol3>(r, a, b, w);
}

} // namespace Tavno::DataStorage

/*
 * Mixes two colours that carry their own alphas, so that the more opaque one counts for more. Each
 * element first passes the cases where one colour is the answer by itself; the rest multiply
 * colour by alpha, mix the products and the alphas by the same step, and divide one by the other.
 * The hint makes similar choices from uniform values, returning 1 for colour A and 3 for colour B,
 * the positions of these inputs.
 */
#include "processing/Interpolate5.h"

#include "processing/ElementArithmetic.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

namespace {

// Interpolation from a towards b by t in one type (the integer step is rounded on its size,
// so it always ends between a and b).
template <int T>
inline elem_t<T> mix(elem_t<T> a, elem_t<T> b, elem_t<T> t)
{
    if constexpr (T == -3) {
        return ((b - a) * t + a) + 0.0f;
    } else {
        constexpr std::uint32_t full = fullOf<T>();
        if (b > a)
            return static_cast<elem_t<T>>(a + (std::uint32_t(b - a) * t + full / 2) / full);
        return static_cast<elem_t<T>>(a - (std::uint32_t(a - b) * t + full / 2) / full);
    }
}

} // namespace

template <int R, int A, int B, int W>
DataProcessing_ipol5<R, A, B, W>::DataProcessing_ipol5()
{
    masterCoeff = 1.0f;
}

template <int R, int A, int B, int W>
int DataProcessing_ipol5<R, A, B, W>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, A, B, B, W>(i);
}

template <int R, int A, int B, int W>
int DataProcessing_ipol5<R, A, B, W>::MonotoneHint(const void* pcA, const void* paA, const void* pcB,
                                                   const void* paB, const void* pw) const
{
    const auto* cA = static_cast<const elem_t<A>*>(pcA);
    const auto* aA = static_cast<const elem_t<A>*>(paA);
    const auto* cB = static_cast<const elem_t<B>*>(pcB);
    const auto* aB = static_cast<const elem_t<B>*>(paB);
    const auto* w = static_cast<const elem_t<W>*>(pw);
    // A full weight selects colour B only under a coefficient of exactly 1; otherwise the alpha
    // and colour tests below still get their turn.
    if (w && isFull<W>(*w)) {
        if (masterCoeff == 1.0f)
            return 3;
    } else if (w && isZero(*w)) {
        return 1;
    }
    // Alpha B is tested before alpha A, here and in Do, so two zero alphas give colour A.
    if (aB && isZero(*aB))
        return 1;
    if (aA && isZero(*aA))
        return 3;
    // Compared after conversion to the result type, so colours that differ only below its
    // precision count as equal.
    if (cA && cB && conv<R, A>(*cA) == conv<R, B>(*cB))
        return 1;
    if (!cA || !aA)
        return 0;
    return cB && aB && w ? -1 : 0;
}

template <int R, int A, int B, int W>
void DataProcessing_ipol5<R, A, B, W>::Do(void* dst, const void* pcA, const void* paA, const void* pcB,
                                          const void* paB, const void* pw, const Detail::SizeT<int>& size,
                                          int) const
{
    // Working type: 16-bit for four integer types, float as soon as one is float; the alphas
    // mix in the wider of A and B.
    constexpr int Work = isFloatCode(wider(R, A, B, W)) ? -3 : -2;
    constexpr int Alpha = wider(A, B);
    using work_t = elem_t<Work>;

    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* cA = static_cast<const elem_t<A>*>(pcA);
    const auto* aA = static_cast<const elem_t<A>*>(paA);
    const auto* cB = static_cast<const elem_t<B>*>(pcB);
    const auto* aB = static_cast<const elem_t<B>*>(paB);
    const auto* wt = static_cast<const elem_t<W>*>(pw);

    const float k = masterCoeff;
    const std::uint32_t k16 = conv<-2, -3>(k);

    forEachIndex(size.width, size.height, [&](int i) {
        // Has to come before the alpha tests: with weight 0 and alpha A 0, the test of alpha A
        // further down would pick colour B.
        if (isZero(wt[i])) {
            out[i] = conv<R, A>(cA[i]);
            return;
        }
        work_t t;
        if constexpr (Work == -3)
            t = conv<-3, W>(wt[i]) * k + 0.0f;
        else
            t = static_cast<work_t>(prod16(conv<-2, W>(wt[i]), k16));
        if (isFull<Work>(t)) {
            out[i] = conv<R, B>(cB[i]);
            return;
        }
        if (isZero(aB[i])) {
            out[i] = conv<R, A>(cA[i]);
            return;
        }
        if (isZero(aA[i])) {
            out[i] = conv<R, B>(cB[i]);
            return;
        }
        // The step is rounded to the alphas' type here, while the products below mix with the
        // unrounded t.
        const elem_t<Alpha> alpha = mix<Alpha>(conv<Alpha, A>(aA[i]), conv<Alpha, B>(aB[i]), conv<Alpha, Work>(t));
        const elem_t<A> pA = prod<A>(cA[i], aA[i]);
        const elem_t<B> pB = prod<B>(cB[i], aB[i]);
        // For 8-bit types, colours 200 and 100 with alphas 255 and 85, weight 128 and k = 1: the
        // alphas mix to 170 and the products 200 and 33 to p = 29856 on the 16-bit scale. Divided
        // by q = 170 * 257 this gives 44784, or 174 in 8 bits, nearer to the opaque colour than a
        // plain mix.
        const work_t p = mix<Work>(conv<Work, A>(pA), conv<Work, B>(pB), t);
        const work_t q = conv<Work, Alpha>(alpha);
        work_t c;
        if constexpr (Work == -3) {
            c = p / q;
            c = c > 1.0f ? 1.0f : c;
        } else {
            // Both alphas are non-zero here and the mix lies between them: q > 0.
            const std::uint32_t v = (std::uint32_t(p) * 65535u + q / 2u) / q;
            // The rounded alpha can fall below the mixed product: colours 255, alphas 1 and 2 and
            // weight 127 give p = 385 over q = 257, which must stop at full instead of wrapping in
            // the cast.
            c = static_cast<work_t>(v > 65535u ? 65535u : v);
        }
        out[i] = conv<R, Work>(c);
    });
}

#define TAVNO_INSTANTIATE(R, A, B, W) template class DataProcessing_ipol5<R, A, B, W>;
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_ipol5(int r, int a, int b, int w)
{
    return tGetDataProcessing4<DataProcessing_ipol5>(r, a, b, w);
}

} // namespace Tavno::DataStorage

/*
 * Lays a top colour over a base colour, weighted by both alphas and one opacity, element by
 * element. From the opacity and the inputs known to be uniform (non-null pointers), hint either
 * names an input that already is the result or picks one of six loops, which run then executes.
 * MonotoneHint and Do hand that choice over through the shared field fastMode, so they must be
 * called in that order for the same piece; HintForPiece and DoPiece leave it with the caller. A
 * specialised loop is valid only for the inputs hint saw.
 */
#include "processing/NormalBlend.h"

#include "processing/ElementArithmetic.h"
#include "processing/Kernels8.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

namespace Tavno::DataStorage {

using namespace Elements;

namespace {

// The three types of one instance: W the widest input (the coefficient's type), F where the
// normal formula runs (16-bit for integer inputs, float otherwise), L the wider colour type
// (the fast interpolations over a full base alpha).
template <int R, int Cb, int Ab, int Cs, int As>
struct NormalTypes {
    static constexpr int W = wider(Cb, Ab, Cs, As);
    // With four 8-bit inputs W is -1 but F is -2, so the formula with the division still runs on
    // the 16-bit scale.
    static constexpr int F = isFloatCode(W) ? -3 : -2;
    static constexpr int L = wider(Cb, Cs);
};

// The top colour of an interpolation in T under the weight a (a float top colour of weight 0
// is not seen).
template <int T, int Cs>
inline elem_t<T> topColour(elem_t<Cs> cs, elem_t<T> a)
{
    // A float NaN or infinity times weight 0 would give NaN; integer colours convert to finite
    // values and need no guard.
    if constexpr (T == -3 && Cs == -3)
        return unseen(cs, a);
    else
        return conv<T, Cs>(cs);
}

// The normal formula with the effective top alpha a (in F), result in R.
template <int R, int Cb, int Ab, int Cs, int F>
inline elem_t<R> normalFormula(elem_t<Cb> cb, elem_t<Ab> ab, elem_t<Cs> cs, elem_t<F> a)
{
    if constexpr (F == -2) {
        const std::uint32_t b = conv<-2, Cb>(cb);
        const std::uint32_t al = conv<-2, Ab>(ab);
        const std::uint32_t s = conv<-2, Cs>(cs);
        const std::uint32_t p = prod16(al, a);
        const std::uint32_t u = al + a - p;
        // The divisor is 0 only when both alphas are 0, because the product p never exceeds the
        // smaller of them.
        if (u == 0)
            return conv<R, Cb>(cb);
        const std::uint32_t t1 = prod16(al, b);
        const std::uint32_t t2 = prod16(65535u - a, t1);
        // The sum t2 + t3 is at most 65535, and 65535 * 65535 still fits unsigned 32 bits.
        // Example: al = 0, a = 32768, s = 40000 give u = 32768, t2 = 0, t3 = 20000 and v = 39999,
        // the top colour less one step from rounding.
        const std::uint32_t t3 = prod16(a, s);
        // t2 + t3 never exceeds u, so v stays within 16 bits.
        const std::uint32_t v = (t2 + t3) * 65535u / u;
        return conv<R, -2>(static_cast<std::uint16_t>(v));
    } else {
        const float al = conv<-3, Ab>(ab);
        const float b = Cb == -3 ? unseen(conv<-3, Cb>(cb), al) : conv<-3, Cb>(cb);
        const float s = Cs == -3 ? unseen(conv<-3, Cs>(cs), a) : conv<-3, Cs>(cs);
        const float u = (al + a) - (al * a + 0.0f);
        // Returns the base colour as it was passed in, not the guarded b, and avoids dividing 0 by
        // 0.
        if (u == 0.0f)
            return conv<R, Cb>(cb);
        const float t = (b * al) * (1.0f - a) + 0.0f;
        const float sa = s * a + 0.0f;
        return conv<R, -3>((sa + t) / u + 0.0f);
    }
}

} // namespace

template <int R, int Cb, int Ab, int Cs, int As>
DataProcessing_blend<R, Cb, Ab, Cs, As>::DataProcessing_blend() : typedCoeff(fullOf<W>())
{
    masterCoeff = 1.0f;
}

template <int R, int Cb, int Ab, int Cs, int As>
void DataProcessing_blend<R, Cb, Ab, Cs, As>::SetMasterCoeff(float k)
{
    masterCoeff = k;
    // The loops and hints here read only typedCoeff, so rounding decides the shortcuts: with 8-bit
    // W, 0.5 becomes 128, 0.001 becomes 0 (base colour kept) and 0.999 becomes 255 (treated as
    // full).
    typedCoeff = typedCoefficient<W>(k);
}

template <int R, int Cb, int Ab, int Cs, int As>
bool DataProcessing_blend<R, Cb, Ab, Cs, As>::WritesEveryElement() const
{
    return true;
}

template <int R, int Cb, int Ab, int Cs, int As>
int DataProcessing_blend<R, Cb, Ab, Cs, As>::ArgumentType(int i) const
{
    return argumentTypeOf<R, Cb, Ab, Cs, As>(i);
}

template <int R, int Cb, int Ab, int Cs, int As>
bool DataProcessing_blend<R, Cb, Ab, Cs, As>::ForceMonotoneHint() const
{
    return isZero(typedCoeff) || isFull<W>(typedCoeff);
}

template <int R, int Cb, int Ab, int Cs, int As>
int DataProcessing_blend<R, Cb, Ab, Cs, As>::MonotoneHint(const void* cb, const void* pab, const void* cs,
                                                          const void* pas) const
{
    return hint(fastMode, cb, pab, cs, pas);
}

template <int R, int Cb, int Ab, int Cs, int As>
void DataProcessing_blend<R, Cb, Ab, Cs, As>::Do(void* dst, const void* pcb, const void* pab, const void* pcs,
                                                 const void* pas, const Detail::SizeT<int>& size, int) const
{
    // Takes the choice and clears it before running, so a Do without a preceding hint gets loop 0,
    // which makes no assumption about its inputs.
    const std::int32_t loop = fastMode;
    fastMode = 0;
    run(loop, dst, pcb, pab, pcs, pas, size);
}

template <int R, int Cb, int Ab, int Cs, int As>
int DataProcessing_blend<R, Cb, Ab, Cs, As>::HintForPiece(std::int32_t& loop, const void* const* v, int n) const
{
    return n == 4 ? hint(loop, v[0], v[1], v[2], v[3]) : BaseDataProcessing::HintForPiece(loop, v, n);
}

template <int R, int Cb, int Ab, int Cs, int As>
void DataProcessing_blend<R, Cb, Ab, Cs, As>::DoPiece(std::int32_t loop, void* dst, const void* const* s, int n,
                                                      const Detail::SizeT<int>& size, int tile) const
{
    if (n == 4)
        run(loop, dst, s[0], s[1], s[2], s[3], size);
    else
        BaseDataProcessing::DoPiece(loop, dst, s, n, size, tile);
}

template <int R, int Cb, int Ab, int Cs, int As>
int DataProcessing_blend<R, Cb, Ab, Cs, As>::hint(std::int32_t& loop, const void* cb, const void* pab,
                                                  const void* cs, const void* pas) const
{
    const auto* ab = static_cast<const elem_t<Ab>*>(pab);
    const auto* as = static_cast<const elem_t<As>*>(pas);
    const bool kFull = isFull<W>(typedCoeff);
    // Answers 1 and 3 leave loop untouched.
    if (isZero(typedCoeff))
        return 1;
    // A full base alpha makes the divisor 1 (1 + a - a), so the formula shrinks to an
    // interpolation without division: loops 3, 4 and 5.
    if (ab && isFull<Ab>(*ab)) {
        if (!as) {
            loop = kFull ? 3 : 5;
            return 0;
        }
        if (isZero(*as))
            return 1;
        if (isFull<As>(*as) && kFull)
            return 3;
        // The top alpha is uniform here, so a is the same for the whole piece. The loop is set
        // even when all four inputs are uniform and the answer is -1.
        loop = 4;
        return cb && cs ? -1 : 0;
    }
    if (ab && isZero(*ab))
        return 3;
    if (as) {
        if (isZero(*as))
            return 1;
        if (isFull<As>(*as) && kFull)
            return 3;
        loop = 1;
        return cb && ab && cs ? -1 : 0;
    }
    // The top alpha varies and the base alpha is not known to be full or zero, so the whole
    // formula is needed; loop 2 merely skips the multiplication by a full k.
    loop = kFull ? 2 : 0;
    return 0;
}

template <int R, int Cb, int Ab, int Cs, int As>
void DataProcessing_blend<R, Cb, Ab, Cs, As>::run(std::int32_t mode, void* dst, const void* pcb, const void* pab,
                                                  const void* pcs, const void* pas,
                                                  const Detail::SizeT<int>& size) const
{
    using T = NormalTypes<R, Cb, Ab, Cs, As>;
    constexpr int F = T::F;
    constexpr int L = T::L;
    const int width = size.width;
    const int height = size.height;
    // Must come before the switch: loops 1 and 4 read as[0] ahead of their first iteration.
    if (width < 1 || height < 1)
        return;

    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* cb = static_cast<const elem_t<Cb>*>(pcb);
    const auto* ab = static_cast<const elem_t<Ab>*>(pab);
    const auto* cs = static_cast<const elem_t<Cs>*>(pcs);
    const auto* as = static_cast<const elem_t<As>*>(pas);
    const coeff_t k = typedCoeff;

    // Each element's inputs are read before its result is written: the result may be the
    // base colour buffer itself.
    switch (mode) {
    case 1: {
        // The product is rounded on W's scale and then widened, whereas the default loop widens
        // both factors first. With 8-bit alpha 128 and k 128 this gives 64, while the default
        // keeps about 64.25, so swapping the two changes results.
        const elem_t<F> a = conv<F, W>(prod<W>(conv<W, As>(as[0]), k));
        forEachIndex(width, height,
                     [&](int i) { out[i] = normalFormula<R, Cb, Ab, Cs, F>(cb[i], ab[i], cs[i], a); });
        return;
    }
    case 2:
        forEachIndex(width, height, [&](int i) {
            out[i] = normalFormula<R, Cb, Ab, Cs, F>(cb[i], ab[i], cs[i], conv<F, As>(as[i]));
        });
        return;
    case 3:
        // Top alpha serves directly as the weight because k is full. Ab needs no test, since it
        // has the same code as Cb.
        if constexpr (R == -1 && Cb == -1 && Cs == -1 && As == -1) {
            Kernels8::forEachRow(width, height,
                                 [&](int at, int n) { Kernels8::lerp(out + at, cb + at, cs + at, as + at, n); });
            return;
        }
        forEachIndex(width, height, [&](int i) {
            // L ignores the alpha types, so a 16-bit top alpha over 8-bit colours is narrowed to 8
            // bits before it weighs them.
            const elem_t<L> a = conv<L, As>(as[i]);
            out[i] = conv<R, L>(lerp<L>(conv<L, Cb>(cb[i]), topColour<L, Cs>(cs[i], a), a));
        });
        return;
    case 4: {
        const elem_t<L> a = conv<L, W>(prod<W>(conv<W, As>(as[0]), k));
        forEachIndex(width, height,
                     [&](int i) { out[i] = conv<R, L>(lerp<L>(conv<L, Cb>(cb[i]), topColour<L, Cs>(cs[i], a), a)); });
        return;
    }
    case 5:
        forEachIndex(width, height, [&](int i) {
            // Unlike loops 3 and 4, this one interpolates in W, so the product of alpha and k
            // keeps its full width.
            const coeff_t a = prod<W>(conv<W, As>(as[i]), k);
            out[i] = conv<R, W>(lerp<W>(conv<W, Cb>(cb[i]), topColour<W, Cs>(cs[i], a), a));
        });
        return;
    default: {
        const elem_t<F> kf = conv<F, W>(k);
        forEachIndex(width, height, [&](int i) {
            const elem_t<F> a = prod<F>(conv<F, As>(as[i]), kf);
            out[i] = normalFormula<R, Cb, Ab, Cs, F>(cb[i], ab[i], cs[i], a);
        });
        return;
    }
    }
}

// C is passed for both base colour and base alpha, so only instances with equal codes for the two
// exist.
#define TAVNO_INSTANTIATE(R, C, S, A) template class DataProcessing_blend<R, C, C, S, A>;
TAVNO_TYPES_4(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_blend(int r, int cb, int ab, int cs, int as)
{
    return tGetDataProcessingBlend<DataProcessing_blend>(r, cb, ab, cs, as);
}

} // namespace Tavno::DataStorage

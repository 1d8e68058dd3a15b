#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/ElementType.h"

namespace Tavno::DataStorage {

// The frame every separable blend mode shares: a top colour Cs with alpha As, weighted by the
// opacity k, laid over a base colour Cb with alpha Ab. With As' = As k and
// U = Ab + As' - Ab As':
//   U = 0        the base colour, converted straight to R;
//   otherwise    N = (1 - As') Ab Cb + (1 - Ab) As' Cs + Ab As' B(Cb, Cs), arranged by the
//                mode F; R's full value where N >= U, else N / U converted to R.
// Everything is computed in the arithmetic of the widest input type W (8-bit or 16-bit fixed
// point, or single precision); R decides only the last conversion. With `inverted` both
// colours are complemented in their own types first and the result in R's type last; alphas
// are used as they are.
//
// Inputs in driver order: base colour, base alpha, top colour, top alpha (codes Cb, Ab, Cs,
// As; Ab always equals Cb). Do reads `inverted` and typedCoeff once per call and runs one of
// four loops (inverted or not, full weight or not); it writes nothing into the object, so one
// configured object serves any number of drivers and threads. SetMasterCoeff and `inverted`
// are set before a run, never during one.
//
// F provides, for each working type, N from the working values (Cb, Ab, Cs, As', Ab As'),
// where Ab As' is the product as the arithmetic forms it before scaling (see
// BlendArithmetic.h). The member definitions are in CombinerFnImpl.h, included only by the
// source of each mode, which instantiates its 81 instances.
template <class F, int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_combiner_fn : public BaseDataProcessing {
    static_assert(Cb == Ab, "the base alpha has the base colour's element type");

public:
    static constexpr int W = Elements::wider(Cb, Ab, Cs, As);
    using coeff_t = Elements::elem_t<W>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    DataProcessing_combiner_fn();
    ~DataProcessing_combiner_fn() override;

    // Stores k unchanged; typedCoeff is k clamped to [0, 1] on W's scale (NaN gives 0).
    void SetMasterCoeff(float k) override;
    int ArgumentType(int i) const override;
    // True when typedCoeff is 0: every piece is then the base colour.
    bool ForceMonotoneHint() const override;
    // 1 (the base colour) for a zero typedCoeff or a uniform top alpha of 0; -1 when all four
    // inputs are uniform; else 0.
    int MonotoneHint(const void* cb, const void* ab, const void* cs, const void* as) const override;
    void Do(void* dst, const void* cb, const void* ab, const void* cs, const void* as, const Detail::SizeT<int>& size,
            int tile) const override;

    coeff_t typedCoeff;

private:
    template <bool Inverted, bool FullWeight>
    void run(void* dst, const void* cb, const void* ab, const void* cs, const void* as,
             const Detail::SizeT<int>& size) const;
};

} // namespace Tavno::DataStorage

#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/ElementType.h"

#include <cstdint>

namespace Tavno::DataStorage {

// The "Normal" layer blend of one colour channel: a top colour Cs with alpha As and opacity k
// laid over a base colour Cb with alpha Ab:
//   result = ((1 - a) Ab Cb + a Cs) / (Ab + a - Ab a), a = As k; the base colour where the
//   divisor is 0.
// Inputs in driver order: base colour, base alpha, top colour, top alpha (codes Cb, Ab, Cs, As,
// Ab equal to Cb); R the result code. k (typedCoeff) lives in the widest input type W.
// MonotoneHint picks one of six loops (fastMode) for the Do of the same piece; every Do resets
// it to 0. Drivers keep the choice per piece (HintForPiece, DoPiece) instead.
template <int R, int Cb, int Ab, int Cs, int As>
class DataProcessing_blend : public BaseDataProcessing {
public:
    static constexpr int W = Elements::wider(Cb, Ab, Cs, As);
    using coeff_t = Elements::elem_t<W>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    DataProcessing_blend();

    // Stores k unchanged; typedCoeff is k clamped to [0, 1] on W's scale (rounded half up).
    void SetMasterCoeff(float k) override;
    int ArgumentType(int i) const override;
    // True when typedCoeff is 0 or full.
    bool ForceMonotoneHint() const override;
    bool WritesEveryElement() const override;
    // Answers 1 (base colour), 3 (top colour), -1 or 0.
    int MonotoneHint(const void* cb, const void* ab, const void* cs, const void* as) const override;
    void Do(void* dst, const void* cb, const void* ab, const void* cs, const void* as, const Detail::SizeT<int>& size,
            int tile) const override;
    int HintForPiece(std::int32_t& loop, const void* const* values, int n) const override;
    void DoPiece(std::int32_t loop, void* dst, const void* const* src, int n, const Detail::SizeT<int>& size,
                 int tile) const override;

    coeff_t typedCoeff;
    mutable std::int32_t fastMode = 0;

private:
    int hint(std::int32_t& loop, const void* cb, const void* ab, const void* cs, const void* as) const;
    void run(std::int32_t loop, void* dst, const void* cb, const void* ab, const void* cs, const void* as,
             const Detail::SizeT<int>& size) const;
};

// Codes R, Cb, Ab, Cs, As. Unequal Cb and Ab are fatal ("Assert x1 channelType same as a1
// channelType\n"); another unsupported code logs "( %d, %d, %d ) unsupported parameters type\n"
// with R, Cb and Cs and gives null.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_blend(int r, int cb, int ab, int cs, int as);

} // namespace Tavno::DataStorage

#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/ElementType.h"

#include <cstdint>

namespace Tavno::DataStorage {

// Union of two coverages: R = A + t - A t with t = B k, k the master coefficient (1.0 at
// creation). Integer inputs compute in 16-bit fixed point, float as soon as either input is
// float. MonotoneHint picks one of five loops (fastMode) for the Do of the same piece; every
// Do resets it to 0. Drivers keep the choice per piece (HintForPiece, DoPiece) instead.
template <int R, int A, int B>
class DataProcessing_alpha_blend : public BaseDataProcessing {
public:
    static constexpr int W = Elements::wider(A, B);
    using coeff_t = Elements::elem_t<W>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    DataProcessing_alpha_blend();

    // Stores c and sets typedCoeff: c clamped to [0, 1] on the working type's scale.
    void SetMasterCoeff(float c) override;
    int ArgumentType(int i) const override;
    // True when typedCoeff is 0 or full.
    bool ForceMonotoneHint() const override;
    int MonotoneHint(const void* a, const void* b) const override;
    void Do(void* dst, const void* a, const void* b, const Detail::SizeT<int>& size, int tile) const override;
    int HintForPiece(std::int32_t& loop, const void* const* values, int n) const override;
    void DoPiece(std::int32_t loop, void* dst, const void* const* src, int n, const Detail::SizeT<int>& size,
                 int tile) const override;

    coeff_t typedCoeff;
    mutable std::int32_t fastMode = 0;

private:
    int hint(std::int32_t& loop, const void* a, const void* b) const;
    void run(std::int32_t loop, void* dst, const void* a, const void* b, const Detail::SizeT<int>& size) const;
};

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_blend(int r, int a, int b);

} // namespace Tavno::DataStorage

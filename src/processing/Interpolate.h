#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/ElementType.h"

namespace Tavno::DataStorage {

// R = A + (B - A) k: input 1 at k = 0, input 2 at k = 1, k the master coefficient (0.5 at
// creation), computed in the wider input type.
template <int R, int A, int B>
class DataProcessing_ipol : public BaseDataProcessing {
public:
    static constexpr int W = Elements::wider(A, B);
    using coeff_t = Elements::elem_t<W>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    DataProcessing_ipol();

    void SetMasterCoeff(float c) override;
    int ArgumentType(int i) const override;
    // True when typedCoeff is 0 or full: the hint then settles every piece.
    bool ForceMonotoneHint() const override;
    int MonotoneHint(const void* a, const void* b) const override;
    void Do(void* dst, const void* a, const void* b, const Detail::SizeT<int>& size, int tile) const override;

    coeff_t typedCoeff;
};

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_ipol(int r, int a, int b);

} // namespace Tavno::DataStorage

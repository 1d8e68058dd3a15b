#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/ElementType.h"

#include <cstdint>

namespace Tavno::DataStorage {

// result = input 1 + (input 2 - input 1) weight k, with the weight (input 3) scaled by the
// master coefficient k (1.0 at creation). Codes: R result, A input 1, B input 2, W weight.
// The general loop mixes in the widest of A, B, W; the fast loops (fastMode 1 full
// coefficient, 2 uniform weight) in the wider of A and B. MonotoneHint picks the loop of the
// next Do; every Do resets it to 0, so one object serves one driver call at a time.
template <int R, int A, int B, int W>
class DataProcessing_ipol3 : public BaseDataProcessing {
public:
    static constexpr int Work = Elements::wider(A, B, W);
    static constexpr int Pair = Elements::wider(A, B);
    using coeff_t = Elements::elem_t<Work>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    DataProcessing_ipol3();

    void SetMasterCoeff(float c) override;
    int ArgumentType(int i) const override;
    bool ForceMonotoneHint() const override;
    int MonotoneHint(const void* a, const void* b, const void* weight) const override;
    void Do(void* dst, const void* a, const void* b, const void* weight, const Detail::SizeT<int>& size,
            int tile) const override;

    coeff_t typedCoeff;
    mutable std::int32_t fastMode = 0;
};

// Codes: result, input 1, input 2, weight.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_ipol3(int r, int a, int b, int w);

} // namespace Tavno::DataStorage

#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/ElementType.h"

#include <cstdint>

namespace Tavno::DataStorage {

// result = input 1 + (input 2 - input 1) weight k, with the weight (input 3) scaled by the
// master coefficient k (1.0 at creation). Codes: R result, A input 1, B input 2, W weight.
// The general loop mixes in the widest of A, B, W; the fast loops (fastMode 1 full
// coefficient, 2 uniform weight) in the wider of A and B. MonotoneHint picks the loop of the
// next Do; every Do resets it to 0. Drivers keep the choice per piece (HintForPiece, DoPiece)
// instead.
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
    int HintForPiece(std::int32_t& loop, const void* const* values, int n) const override;
    void DoPiece(std::int32_t loop, void* dst, const void* const* src, int n, const Detail::SizeT<int>& size,
                 int tile) const override;

    coeff_t typedCoeff;
    mutable std::int32_t fastMode = 0;

private:
    int hint(std::int32_t& loop, const void* a, const void* b, const void* weight) const;
    void run(std::int32_t loop, void* dst, const void* a, const void* b, const void* weight,
             const Detail::SizeT<int>& size) const;
};

// Codes: result, input 1, input 2, weight.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_ipol3(int r, int a, int b, int w);

} // namespace Tavno::DataStorage

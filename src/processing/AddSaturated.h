#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/ElementType.h"

#include <cstdint>

namespace Tavno::DataStorage {

// R = A + B k limited to full scale, k the master coefficient (1.0 at creation), computed in
// the wider input type. MonotoneHint picks the loop of the next Do (fastMode); every Do resets
// it to 0. Drivers keep the choice per piece (HintForPiece, DoPiece) instead.
template <int R, int A, int B>
class DataProcessing_add_sat : public BaseDataProcessing {
public:
    static constexpr int W = Elements::wider(A, B);
    using coeff_t = Elements::elem_t<W>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    DataProcessing_add_sat();

    void SetMasterCoeff(float c) override;
    int ArgumentType(int i) const override;
    // True when typedCoeff is below full scale: loop 0 (no hint) is exact only at full k.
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

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_add_sat(int r, int a, int b);

} // namespace Tavno::DataStorage

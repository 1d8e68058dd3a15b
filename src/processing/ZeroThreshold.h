#pragma once

#include "processing/BaseDataProcessing.h"

#include "processing/ElementType.h"

#include <cstdint>

namespace Tavno::DataStorage {

// Input 1 (converted from A to R) where input 2 is above threshold, else 0. The test is made
// in input 2's type (strictly greater; a float NaN never passes); the base's inverted switch
// inverts it.
template <int R, int A, int B>
class DataProcessing_zero_threshold : public BaseDataProcessing {
public:
    using threshold_t = Elements::elem_t<B>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    // Sets threshold to c on input 2's scale; masterCoeff is left alone.
    void SetMasterCoeff(float c) override;
    int ArgumentType(int i) const override;
    int MonotoneHint(const void* a, const void* b) const override;
    void Do(void* dst, const void* a, const void* b, const Detail::SizeT<int>& size, int tile) const override;

    threshold_t threshold = 0;
};

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_zero_threshold(int r, int a, int b);

} // namespace Tavno::DataStorage

#pragma once

#include "processing/BaseDataProcessing.h"

namespace Tavno::DataStorage {

// The product of three inputs, each read as a fraction of its full scale, computed in the
// widest input type and converted to the result type. Codes: R result, A1..A3 inputs.
template <int R, int A1, int A2, int A3>
class DataProcessing_mul3 : public BaseDataProcessing {
public:
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    int ArgumentType(int i) const override;
    // The first uniform zero input (1, 2, 3) is copied; three uniform inputs give -1.
    int MonotoneHint(const void* a1, const void* a2, const void* a3) const override;
    void Do(void* dst, const void* a1, const void* a2, const void* a3, const Detail::SizeT<int>& size,
            int tile) const override;
};

// The three-input product (four codes: result, inputs 1 to 3); null with
// "( %d, %d, %d ) unsupported parameters type\n" (the first three codes) for unsupported codes.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_mul(int r, int a1, int a2, int a3);

} // namespace Tavno::DataStorage

#pragma once

#include "processing/BaseDataProcessing.h"

namespace Tavno::DataStorage {

// result = full - input, taken on the input's scale and converted to the result type
// (R result code, A input code). A uniform input tile is inverted as one element (the
// default hint).
template <int R, int A>
class DataProcessing_invert : public BaseDataProcessing {
public:
    using BaseDataProcessing::Do;

    int ArgumentType(int i) const override;
    void Do(void* dst, const void* a, const Detail::SizeT<int>& size, int tile) const override;
    bool WritesEveryElement() const override;
};

// Null with "( %d, %d ) unsupported parameters type\n" for codes other than -1, -2, -3.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_invert(int resultType, int inputType);

} // namespace Tavno::DataStorage

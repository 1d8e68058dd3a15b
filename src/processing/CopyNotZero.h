#pragma once

#include "processing/BaseDataProcessing.h"

namespace Tavno::DataStorage {

// The condition of the conditional copy: the element is not zero (a float -0.0 is zero, a NaN
// is not).
struct internalFuncNotZero {
    template <typename T>
    bool operator()(T v) const
    {
        return !(v == T(0));
    }
};

// Copies input 1 (converted from A to R) where Func holds for input 2 (type B); other result
// elements keep their values.
template <class Func, int R, int A, int B>
class DataProcessing_copy_if : public BaseDataProcessing {
public:
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    int ArgumentType(int i) const override;
    // Input 2 varying: 0; uniform and passing: 1 (copy input 1); uniform and failing: -2.
    int MonotoneHint(const void* a, const void* b) const override;
    void Do(void* dst, const void* a, const void* b, const Detail::SizeT<int>& size, int tile) const override;
};

template <int R, int A, int B>
class DataProcessing_copy_not_zero : public DataProcessing_copy_if<internalFuncNotZero, R, A, B> {};

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_copy_not_zero(int r, int a, int b);

} // namespace Tavno::DataStorage

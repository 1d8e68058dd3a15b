#pragma once

#include "processing/BaseDataProcessing.h"

namespace Tavno::DataStorage {

// Two-input arithmetic: both inputs are widened to the wider of their types (8-bit < 16-bit <
// float), the operation runs there, and the value is converted to the result type. Template
// parameters: R result code, A input 1 code, B input 2 code. The master coefficient is
// stored but not used.
template <class Fn, int R, int A, int B>
class tBinaryArithmetic : public BaseDataProcessing {
public:
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    int ArgumentType(int i) const override;
    int MonotoneHint(const void* a, const void* b) const override;
    void Do(void* dst, const void* a, const void* b, const Detail::SizeT<int>& size, int tile) const override;
    bool WritesEveryElement() const override;
};

namespace Arithmetic {
struct Min;
struct Max;
struct Mul;
struct InvertMul;
struct Add;
struct Sub;
struct SubSat;
} // namespace Arithmetic

// Minimum and maximum (float: a tie or a NaN gives input 1).
template <int R, int A, int B>
class DataProcessing_min : public tBinaryArithmetic<Arithmetic::Min, R, A, B> {};
template <int R, int A, int B>
class DataProcessing_max : public tBinaryArithmetic<Arithmetic::Max, R, A, B> {};
// Product on the type's scale, rounded: 8-bit (a b + 127) / 255.
template <int R, int A, int B>
class DataProcessing_mul : public tBinaryArithmetic<Arithmetic::Mul, R, A, B> {};
// Input 1 times the complement of input 2 (taken in input 2's own type).
template <int R, int A, int B>
class DataProcessing_invert_mul : public tBinaryArithmetic<Arithmetic::InvertMul, R, A, B> {};
// Sum and difference; integers wrap.
template <int R, int A, int B>
class DataProcessing_add : public tBinaryArithmetic<Arithmetic::Add, R, A, B> {};
template <int R, int A, int B>
class DataProcessing_sub : public tBinaryArithmetic<Arithmetic::Sub, R, A, B> {};
// Difference, not below 0 (float: the branch-free clamp to [0, 1]).
template <int R, int A, int B>
class DataProcessing_sub_sat : public tBinaryArithmetic<Arithmetic::SubSat, R, A, B> {};

// Factories over (result, input 1, input 2) codes; null with
// "( %d, %d, %d ) unsupported parameters type\n" for codes other than -1, -2, -3.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_min(int r, int a, int b);
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_max(int r, int a, int b);
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_mul(int r, int a, int b);
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_invert_mul(int r, int a, int b);
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_add(int r, int a, int b);
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_sub(int r, int a, int b);
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_sub_sat(int r, int a, int b);

} // namespace Tavno::DataStorage

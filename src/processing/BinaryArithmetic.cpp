/*
 * Runs seven two-input operations through one shared template. Each operation is a small struct
 * without state that supplies prepare, apply and hint; tBinaryArithmetic calls hint for uniform
 * inputs and, in Do, converts both inputs to the wider type, applies the operation and converts to
 * the result type. No coefficient or loop choice is kept, so Do doesn't depend on an earlier hint.
 */
#include "processing/BinaryArithmetic.h"

#include "processing/ElementArithmetic.h"
#include "processing/Kernels8.h"
#include "processing/ProcessingFactory.h"
#include "processing/TypeCombinations.h"

#include <type_traits>

namespace Tavno::DataStorage {

using namespace Elements;

namespace Arithmetic {

// Each operation: the value of input 2 as it enters (prepare, in its own type), the operation
// in the working type W (apply) and the uniform-tile hint from the inputs' single values.

// Input 2 enters unchanged.
struct PlainInput2 {
    template <int B>
    static elem_t<B> prepare(elem_t<B> b) { return b; }
};

// A uniform 0 settles the result without a look at the other input, which counts on no element
// being below 0. The input holding the 0 is then copied.
struct Min : PlainInput2 {
    template <int W>
    static elem_t<W> apply(elem_t<W> a, elem_t<W> b)
    {
        // Equal values give a, and so does a comparison with a float NaN.
        return b < a ? b : a;
    }
    template <int A, int B>
    static int hint(const elem_t<A>* a, const elem_t<B>* b)
    {
        if (a && isZero(*a))
            return 1;
        if (b && isZero(*b))
            return 2;
        return a && b ? -1 : 0;
    }
};

// The mirror of Min: a uniform input at full scale can't be exceeded by elements within the scale,
// so it is copied as the result.
struct Max : PlainInput2 {
    template <int W>
    static elem_t<W> apply(elem_t<W> a, elem_t<W> b)
    {
        return b > a ? b : a;
    }
    template <int A, int B>
    static int hint(const elem_t<A>* a, const elem_t<B>* b)
    {
        if (a && isFull<A>(*a))
            return 1;
        if (b && isFull<B>(*b))
            return 2;
        return a && b ? -1 : 0;
    }
};

struct Mul : PlainInput2 {
    template <int W>
    static elem_t<W> apply(elem_t<W> a, elem_t<W> b)
    {
        return prod<W>(a, b);
    }
    // A zero input settles the product as it settles the minimum.
    template <int A, int B>
    static int hint(const elem_t<A>* a, const elem_t<B>* b)
    {
        return Min::hint<A, B>(a, b);
    }
};

// Computes A (1 - B). The complement is taken in B's own type, before widening, so that fullOf
// matches the value: an 8-bit 55 becomes 200.
struct InvertMul {
    template <int B>
    static elem_t<B> prepare(elem_t<B> b)
    {
        return static_cast<elem_t<B>>(fullOf<B>() - b);
    }
    template <int W>
    static elem_t<W> apply(elem_t<W> a, elem_t<W> c)
    {
        return prod<W>(a, c);
    }
    template <int A, int B>
    static int hint(const elem_t<A>* a, const elem_t<B>* b)
    {
        // A is 0 and so is the product, which makes input 1 itself the result.
        if (a && isZero(*a))
            return 1;
        // The complement of 0 is full scale, a factor of 1, so this too returns input 1.
        if (b && isZero(*b))
            return 1;
        // The complement is 0 and the result is 0 for any A, even one that isn't uniform. Input 2
        // holds full scale and can't be copied, so one element is computed and spread.
        if (b && isFull<B>(*b))
            return -1;
        return a && b ? -1 : 0;
    }
};

struct Add : PlainInput2 {
    template <int W>
    static elem_t<W> apply(elem_t<W> a, elem_t<W> b)
    {
        // In 8 bits 200 + 100 = 300 is stored as 44.
        return static_cast<elem_t<W>>(a + b); // integers wrap
    }
    template <int A, int B>
    static int hint(const elem_t<A>* a, const elem_t<B>* b)
    {
        // 0 is neutral on either side, so the other input is copied, uniform or not.
        if (a && isZero(*a))
            return 2;
        if (b && isZero(*b))
            return 1;
        return a && b ? -1 : 0;
    }
};

struct Sub : PlainInput2 {
    template <int W>
    static elem_t<W> apply(elem_t<W> a, elem_t<W> b)
    {
        // In 8 bits 100 - 200 is stored as 156.
        return static_cast<elem_t<W>>(a - b); // integers wrap
    }
    template <int A, int B>
    static int hint(const elem_t<A>* a, const elem_t<B>* b)
    {
        // Only a zero B allows a copy; with A at 0 the result is the negated B, which neither
        // input holds.
        if (b && isZero(*b))
            return 1;
        return a && b ? -1 : 0;
    }
};

struct SubSat : PlainInput2 {
    template <int W>
    static elem_t<W> apply(elem_t<W> a, elem_t<W> b)
    {
        // Limits at 0 where Sub wraps. Integers are compared first, as an unsigned result no
        // longer shows that it went below 0: 100 - 200 gives 0. Float can go negative and is
        // clamped afterwards: 0.25 - 0.5 gives 0.
        if constexpr (W == -3)
            return clampUnitBranchFree(a - b);
        else
            return b > a ? elem_t<W>(0) : static_cast<elem_t<W>>(a - b);
    }
    template <int A, int B>
    static int hint(const elem_t<A>* a, const elem_t<B>* b)
    {
        return Sub::hint<A, B>(a, b);
    }
};

} // namespace Arithmetic

template <class Fn, int R, int A, int B>
int tBinaryArithmetic<Fn, R, A, B>::ArgumentType(int i) const
{
    return argumentTypeOf<R, A, B>(i);
}

template <class Fn, int R, int A, int B>
int tBinaryArithmetic<Fn, R, A, B>::MonotoneHint(const void* a, const void* b) const
{
    // Either pointer may be null here; each hint tests a pointer before reading through it.
    return Fn::template hint<A, B>(static_cast<const elem_t<A>*>(a), static_cast<const elem_t<B>*>(b));
}

template <class Fn, int R, int A, int B>
void tBinaryArithmetic<Fn, R, A, B>::Do(void* dst, const void* a, const void* b, const Detail::SizeT<int>& size,
                                        int) const
{
    constexpr int W = wider(A, B);
    auto* out = static_cast<elem_t<R>*>(dst);
    const auto* in1 = static_cast<const elem_t<A>*>(a);
    const auto* in2 = static_cast<const elem_t<B>*>(b);
    // The all 8-bit product is handed over in runs of n elements starting at offset at. The
    // condition is settled at compile time, so the kernel call is compiled only where all three
    // pointers are 8-bit.
    if constexpr (std::is_same_v<Fn, Arithmetic::Mul> && R == -1 && A == -1 && B == -1) {
        Kernels8::forEachRow(size.width, size.height,
                             [&](int at, int n) { Kernels8::product(out + at, in1 + at, in2 + at, n); });
        return;
    }
    forEachIndex(size.width, size.height, [&](int i) {
        // The operation works in W, not R, so a wider result type doesn't rescue an overflow: two
        // 8-bit inputs of 200 and 100 added into a 16-bit result still wrap to 44 before
        // conversion.
        const elem_t<W> x = conv<W, A>(in1[i]);
        const elem_t<W> y = conv<W, B>(Fn::template prepare<B>(in2[i]));
        out[i] = conv<R, W>(Fn::template apply<W>(x, y));
    });
}

template <class Fn, int R, int A, int B>
bool tBinaryArithmetic<Fn, R, A, B>::WritesEveryElement() const
{
    // Holds because both paths of Do store to each index of the piece; a change that skips
    // elements must also change this answer.
    return true;
}

// A new operation needs a line in both groups, the shared template and its named class, besides a
// factory function below.
#define TAVNO_INSTANTIATE(R, A, B)                                   \
    template class tBinaryArithmetic<Arithmetic::Min, R, A, B>;       \
    template class tBinaryArithmetic<Arithmetic::Max, R, A, B>;       \
    template class tBinaryArithmetic<Arithmetic::Mul, R, A, B>;       \
    template class tBinaryArithmetic<Arithmetic::InvertMul, R, A, B>; \
    template class tBinaryArithmetic<Arithmetic::Add, R, A, B>;       \
    template class tBinaryArithmetic<Arithmetic::Sub, R, A, B>;       \
    template class tBinaryArithmetic<Arithmetic::SubSat, R, A, B>;    \
    template class DataProcessing_min<R, A, B>;                       \
    template class DataProcessing_max<R, A, B>;                       \
    template class DataProcessing_mul<R, A, B>;                       \
    template class DataProcessing_invert_mul<R, A, B>;                \
    template class DataProcessing_add<R, A, B>;                       \
    template class DataProcessing_sub<R, A, B>;                       \
    template class DataProcessing_sub_sat<R, A, B>;
TAVNO_TYPES_3(TAVNO_INSTANTIATE)
#undef TAVNO_INSTANTIATE

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_min(int r, int a, int b)
{
    // The codes are known only at run time and select one of the instances above, in the order
    // result, input 1, input 2.
    return tGetDataProcessing<DataProcessing_min>(r, a, b);
}

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_max(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_max>(r, a, b);
}

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_mul(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_mul>(r, a, b);
}

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_invert_mul(int r, int a, int b)
{
    // b is the code of the input that gets complemented, so a and b aren't interchangeable.
    return tGetDataProcessing<DataProcessing_invert_mul>(r, a, b);
}

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_add(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_add>(r, a, b);
}

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_sub(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_sub>(r, a, b);
}

Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_sub_sat(int r, int a, int b)
{
    // As for sub, a belongs to the input subtracted from and b to the one taken away.
    return tGetDataProcessing<DataProcessing_sub_sat>(r, a, b);
}

} // namespace Tavno::DataStorage

#pragma once

#include "processing/BaseDataProcessing.h"

namespace Tavno::DataStorage {

// Interpolates two premultiplied pixels (colour A x alpha A, alpha A) and (colour B x alpha B,
// alpha B) by the weight times the master coefficient (1.0 at creation) and writes the
// colour of the mix un-premultiplied. Inputs: colour A, alpha A (type A), colour B, alpha B
// (type B), weight (type W); result type R. Works in 16-bit fixed point when all four types are
// integers, else in float; the alphas mix in the wider of A and B.
template <int R, int A, int B, int W>
class DataProcessing_ipol5 : public BaseDataProcessing {
public:
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    DataProcessing_ipol5();

    int ArgumentType(int i) const override;
    int MonotoneHint(const void* colourA, const void* alphaA, const void* colourB, const void* alphaB,
                     const void* weight) const override;
    void Do(void* dst, const void* colourA, const void* alphaA, const void* colourB, const void* alphaB,
            const void* weight, const Detail::SizeT<int>& size, int tile) const override;
};

// Codes: result, pair A, pair B, weight. Null with "( %d, %d, %d ) unsupported parameters
// type\n" (the first three codes) for unsupported codes.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_ipol5(int r, int a, int b, int w);

} // namespace Tavno::DataStorage

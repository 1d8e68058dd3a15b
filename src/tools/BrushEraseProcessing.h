#pragma once

// The brush eraser's point operations: scale a channel down by the stroke coverage times a
// strength, optionally weighted by a third channel. Not the framework's invert-multiply, which
// has no strength. R is the type code of the result and the scaled (and weight) channel, M the
// coverage's (16-bit). Made on the stack for one driver call.

#include "processing/BaseDataProcessing.h"

#include <cstdint>

namespace Tavno {

template <int R, int M>
class DataProcessing_invert_mul : public DataStorage::BaseDataProcessing {
public:
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    int ArgumentType(int i) const override;
    // 1 (the input as it is) for a uniform 0 input or coverage; -1 (one value) for strength 255
    // under full coverage or two uniform inputs; else compute.
    int MonotoneHint(const void* input, const void* coverage) const override;
    void Do(void* dst, const void* input, const void* coverage, const Detail::SizeT<int>& size,
            int tile) const override;

    std::uint8_t strength = 255;
};

template <int R, int M>
class DataProcessing_invert_muls : public DataStorage::BaseDataProcessing {
public:
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    int ArgumentType(int i) const override;
    void Do(void* dst, const void* input, const void* coverage, const void* weight, const Detail::SizeT<int>& size,
            int tile) const override;

    std::uint8_t strength = 255;
};

extern template class DataProcessing_invert_mul<-1, -2>;
extern template class DataProcessing_invert_mul<-2, -2>;
extern template class DataProcessing_invert_mul<-3, -2>;
extern template class DataProcessing_invert_muls<-1, -2>;
extern template class DataProcessing_invert_muls<-2, -2>;
extern template class DataProcessing_invert_muls<-3, -2>;

} // namespace Tavno

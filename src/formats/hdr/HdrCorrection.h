#pragma once

#include "processing/BaseDataProcessing.h"

namespace Tavno::Document::FileFormat {

// The exposure curve of Radiance pictures, in place on one channel of the element type:
// v -> ((min(range, v - low)) / range) ^ exponent, so that low gives 0, low + range (and
// above) 1. The base is held to 0..1, so samples below low give 0; with a range of 0, samples
// at or above low give 1 and the others 0. Only the 32-bit float form (-3) exists.
template <int Type>
class HdrCorrection;

template <>
class HdrCorrection<-3> : public Tavno::DataStorage::BaseDataProcessing {
public:
    HdrCorrection(float low, float range, float exponent);
    ~HdrCorrection() override;

    using BaseDataProcessing::Do;
    // -3 for every argument.
    int ArgumentType(int i) const override;
    void Do(void* dst, const void* a1, const Tavno::Detail::SizeT<int>& size, int tile) const override;

    float low;
    float range;
    float exponent;
};

} // namespace Tavno::Document::FileFormat

#pragma once

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage::ns_Bicubic {

// Keys' cubic convolution kernel with a = -0.75, written in the evaluation order whose float
// results every bicubic path shares (changing the order changes the last bits).
// near: 0 <= d <= 1; far: 1 <= d <= 2.
inline float nearWeight(float d)
{
    return (((d * 1.25f + 0.75f) - 3.0f) * d) * d + 1.0f;
}

inline float farWeight(float d)
{
    return (((d - 5.0f) * -0.75f) * d - 6.0f) * d + 3.0f;
}

// Sampling record of one destination position along one axis: the weights of source
// positions index - 1 ... index + 2, counted from the start of the source range.
struct RescaleWeights {
    float weights[4];
    std::int32_t index;
    bool border; // index < 1 or index >= srcSize - 2: a tap may lie outside the source
};

// Sizes the table to dstSize (new records zero) and fills every record: pixel centres map onto
// pixel centres, p = max(0, ((d + 0.5) * srcSize) / dstSize - 0.5) in single precision.
void calcWeights(std::vector<RescaleWeights>& weights, int srcSize, int dstSize);

} // namespace Tavno::DataStorage::ns_Bicubic

/*
 * Turns each destination position into a source index and four kernel weights; the fraction t is
 * the distance to the tap at index, so the four taps lie 1 + t, t, 1 - t and 2 - t away.
 */
#include "resample/BicubicWeights.h"

#include <algorithm>

namespace Tavno::DataStorage::ns_Bicubic {

void calcWeights(std::vector<RescaleWeights>& weights, int srcSize, int dstSize)
{
    weights.resize(size_t(std::max(dstSize, 0)), RescaleWeights{{0, 0, 0, 0}, 0, false});
    for (int d = 0; d < dstSize; ++d) {
        // With srcSize 4 and dstSize 2, d = 1 gives p = 2.5, so index 2 and t = 0.5.
        const float p = std::max(0.0f, ((float(d) + 0.5f) * float(srcSize)) / float(dstSize) - 0.5f);
        RescaleWeights& w = weights[size_t(d)];
        w.index = std::int32_t(p);
        const float t = p - float(w.index);
        w.weights[0] = farWeight(1.0f + t);
        w.weights[1] = nearWeight(t);
        w.weights[2] = nearWeight(1.0f - t);
        w.weights[3] = farWeight(2.0f - t);
        w.border = w.index < 1 || w.index >= srcSize - 2;
    }
}

} // namespace Tavno::DataStorage::ns_Bicubic

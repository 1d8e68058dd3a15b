#pragma once

// The channel scaling methods that the resampling library adds to core's dispatcher: bilinear,
// bicubic and box averaging. Call initResampling() (ResampleInit.h) once before the run-time
// dispatcher scaleData(method, ...) is asked for them.

#include "core/scaling/ScaleData.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

namespace ns_Bilinear {

// Sampling record of method 3 for one destination column or row.
struct RescaleWeights {
    float frac;         // position between index and index + 1, 0 <= frac < 1
    std::int32_t index; // base source element, counted from the start of the source range
    bool border;        // index < 0 or index >= size - 1: the next element may lie outside
};

// One record per destination position: p = max(0, (d + 0.5) * (srcSize / dstSize) - 0.5),
// the ratio formed first, in single precision.
void calcWeights(std::vector<RescaleWeights>& weights, int srcSize, int dstSize);

} // namespace ns_Bilinear

// Bilinear and bicubic (cubic convolution, a = -0.75) over any ratio: weights for the whole
// destination rectangle, sampled per destination tile from one read of its source region;
// taps beyond the source channel repeat its edge. A uniform source region fills the tile.
// The source rectangle must lie inside the source channel. 8/16-bit results are rounded half
// away from zero and limited to the type; float and double results are limited to [0, 1].
template <>
bool scaleData<Bilinear>(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
                         const Detail::RectT<int>& srcRect);
template <>
bool scaleData<Bicubic>(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
                        const Detail::RectT<int>& srcRect);
// Box averaging by the ratios rounded up (scaleDataBoxed); an enlargement in either direction
// falls back to nearest neighbour. True whatever the reduction reports.
template <>
bool scaleData<Boxed>(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
                      const Detail::RectT<int>& srcRect);

} // namespace Tavno::DataStorage

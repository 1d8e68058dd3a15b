#pragma once

#include "core/geometry/Rect.h"

namespace Tavno::DataStorage {

class DataChannel;

// Resampling of a rectangle of one channel into a rectangle of another channel of the same
// element type, tile by tile. Methods 0 to 2 live here because the pyramids of pixel storage
// need them; the resampling library adds 3 to 5 with registerScalingMethod.
enum ScalingMethod : int {
    HalveMean = 0,   // each destination element is the mean of its 2 x 2 source block
    HalveSample = 1, // each destination element is one element of its 2 x 2 source block
    Nearest = 2,     // nearest neighbour with pixel-centre mapping, any ratio
    Bilinear = 3,
    Bicubic = 4,
    Boxed = 5,
};

// The instance of one method. False, with nothing written, when the source's element type is
// not one of -1 to -4 (or the destination's type differs), and for the halving methods when
// the rectangles are not in the halving relation D = (S.left / 2, S.top / 2, (S.right + 1) / 2,
// (S.bottom + 1) / 2) or leave their channels.
template <ScalingMethod M>
bool scaleData(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
               const Detail::RectT<int>& srcRect);

template <>
bool scaleData<HalveMean>(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
                          const Detail::RectT<int>& srcRect);
template <>
bool scaleData<HalveSample>(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
                            const Detail::RectT<int>& srcRect);
template <>
bool scaleData<Nearest>(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
                        const Detail::RectT<int>& srcRect);

// The source coordinate that Nearest takes for destination coordinate d (counted from the
// destination's start) at ratio source / destination size: pixel centres mapped in single
// precision, rounded half away from zero. For readers that pick the same pixels elsewhere.
int nearestSource(int start, int d, float ratio);

// For callers that choose the method at run time. True with nothing written when either
// rectangle is empty or misses its channel; false when source and destination are the same
// channel and the rectangles overlap, or when the method is not registered yet; throws
// std::logic_error("Unexpected ScalingMethod") for a value outside 0 to 5.
bool scaleData(ScalingMethod method, DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
               const Detail::RectT<int>& srcRect);

using ScalingMethodFn = bool (*)(DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& dstRect,
                                 const Detail::RectT<int>& srcRect);

// Installs the instance of a method for the dispatcher (once, at start-up, before worker
// threads run). Values outside 0 to 5 are ignored.
void registerScalingMethod(ScalingMethod method, ScalingMethodFn fn);

} // namespace Tavno::DataStorage

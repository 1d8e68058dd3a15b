#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "document/LayerEffect.h"
#include "document/effects/ColorStroke.h"

namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
}

namespace Tavno::Document {

// The stroke of one level: a band by contour distance, blurred, as the output's Alpha over
// the stroke colour.
template <typename T>
void DoStroke(const Detail::tRegion<int>& changed, Detail::RectT<int>& bounds,
              const Tavno::DataStorage::PixelPlane& source, Tavno::DataStorage::PixelPlane& output,
              const ColorStroke::EffectParams& params, const volatile bool& stop, LayerEffect::BufferMgr& buffers);

// Moves the base's Alpha toward the opacity o in proportion to the mask:
// (mf * o + (1 - mf) * af) in the element's range, the mask read at the point minus maskOffset.
// Rows are cut into bands of whole tiles that run on the task scheduler.
template <typename T>
struct ColorStroke_PP {
    Tavno::DataStorage::DataChannel* alpha = nullptr;
    const Tavno::DataStorage::DataChannel* mask = nullptr;
    Detail::PointT<int> maskOffset;
    float o = 1.0f;
    float c = 1.0f;

    void processRectImpl(const Detail::RectT<int>& rect) const;
};

extern template struct ColorStroke_PP<unsigned char>;
extern template struct ColorStroke_PP<unsigned short>;
extern template struct ColorStroke_PP<float>;

} // namespace Tavno::Document

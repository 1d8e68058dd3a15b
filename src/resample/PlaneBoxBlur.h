#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

#include <type_traits>

namespace Tavno::DataStorage {

class ChannelSet;
class PixelPlane;
class ProgressData;

// The extended-box blur over the listed channels of a pixel plane: every channel id of
// `channels` that both planes hold (element type T) is blurred over rect, in ascending id, as
// the channel form does (TiledBoxBlur.h); one scratch channel and one cache serve all of them.
// The planes have the same size and may be one plane. Both deviations <= 0 copy rect of the
// listed channels. The progress is split evenly over the listed ids; a cancelled blur leaves
// later channels as they were. Instances for unsigned char, unsigned short and float with
// Src = Dst = PixelPlane.
template <typename T, typename Src, typename Dst,
          typename = std::enable_if_t<std::is_same_v<Src, PixelPlane> && std::is_same_v<Dst, PixelPlane>>>
void Bluring_CLT(const Src* src, Dst* dst, const Detail::PointT<float>& sigma, const Detail::RectT<int>& rect,
                 const ChannelSet& channels, ProgressData* progress, bool clamp);

} // namespace Tavno::DataStorage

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
// the channel form does (TiledBoxBlur.h), with the same bytes on any thread count. On one
// thread the channels go one after the other through one scratch channel, and the progress is
// split evenly over the listed ids; on more, two to four go side by side, each with a scratch
// channel of its own (or their bands in one loop, where they go by bands), and every block of
// every pass is one step. The planes have the same size
// and may be one plane. Both deviations <= 0 copy rect of the listed channels. A cancelled blur
// leaves the channels it had not begun as they were, and in those it was blurring every strip
// of 64 rows of rect blurred or as it was. Instances for unsigned char, unsigned short and
// float with Src = Dst = PixelPlane.
template <typename T, typename Src, typename Dst,
          typename = std::enable_if_t<std::is_same_v<Src, PixelPlane> && std::is_same_v<Dst, PixelPlane>>>
void Bluring_CLT(const Src* src, Dst* dst, const Detail::PointT<float>& sigma, const Detail::RectT<int>& rect,
                 const ChannelSet& channels, ProgressData* progress, bool clamp);

} // namespace Tavno::DataStorage

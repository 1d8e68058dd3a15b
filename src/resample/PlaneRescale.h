#pragma once

// Rescaling of whole pixel planes: bicubic weights, with large reductions handed to a boxed
// reduction (exact integer factors) or an area-weighted summing rescale.

#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

class DataChannel;
class PixelPlane;
class ProgressData;

// Rescales every channel of src into the channel of the same id of dst, whose size is the
// target size. Uniform channels become fills. A reduction by 2 or more whose integer factors
// give the target size exactly goes to reduceBoxed, any other reduction by 2 or more to
// rescaleSumming; one direction reduced by 2 or more and the other enlarged is first summed,
// then finished bicubically. Integer results are rounded half away from zero and limited to
// the type; clamp limits float results to [0, 1]. An empty source or destination does nothing.
// Instances for unsigned char, unsigned short, float with Src = Dst = PixelPlane.
template <typename T, typename Src, typename Dst,
          typename = std::enable_if_t<std::is_same_v<Src, PixelPlane> && std::is_same_v<Dst, PixelPlane>>>
void rescaleBicubic(const Src* src, Dst* dst, ProgressData* progress, bool clamp);

// Area-weighted reduction of every channel to the destination's size (not larger than the
// source): each source pixel spreads its value over the destination pixels its area covers.
template <typename T, typename Src, typename Dst,
          typename = std::enable_if_t<std::is_same_v<Src, PixelPlane> && std::is_same_v<Dst, PixelPlane>>>
void rescaleSumming(const Src& src, Dst& dst, ProgressData* progress, bool clamp);

// Each destination pixel becomes the mean of its fx x fy box of source pixels (boxes cut by
// the source's edges average what exists; 8/16-bit means rounded half up). A pixel whose box
// holds no source pixel keeps its value. Instances for unsigned char, unsigned short, float.
template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress);

// reduceBoxed of srcs[c] into dsts[c] for every c in one parallel loop, one progress step per
// destination tile. The sources share one size and the destinations another; otherwise, or
// when the lists differ in length, nothing is done.
template <typename T>
void reduceBoxedChannels(const std::vector<const DataChannel*>& srcs, const std::vector<DataChannel*>& dsts, int fx,
                         int fy, ProgressData* progress);

} // namespace Tavno::DataStorage

#pragma once

// Resampling of whole pixel planes through an affine transform (destination to source), with
// the alpha channel treated as coverage: colours are weighted by their alpha, everything
// outside the source counts as transparent, and the result carries its own alpha or is
// composited over a background colour.
//
// The colour channels (ids 1 to 12) of the source, in ascending id, are resampled into the
// same ids of the destination, which must hold them; channels 14 to 24 are not touched. The
// source alpha is in use unless it is one value equal to full scale over the whole plane. With
// a destination alpha, rect starts transparent (colours kept); without one it starts as the
// background (one value per colour channel in list order; null means full scale). rect is
// clipped to the destination. The result is false only when the cancel flag stopped the work.
// Instances for T = unsigned char, unsigned short, float with Src = Dst = PixelPlane.

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Rect.h"

#include <type_traits>

namespace Tavno::DataStorage {

class PixelPlane;
class ProgressData;

template <typename Src, typename Dst>
using IfPlanes = std::enable_if_t<std::is_same_v<Src, PixelPlane> && std::is_same_v<Dst, PixelPlane>>;

// Sample at the position truncated toward zero.
template <typename T, typename Src, typename Dst, typename = IfPlanes<Src, Dst>>
bool nearestTransform(const Src& src, Dst& dst, const Detail::RectT<int>& rect, const Tavno::tAffineTransform<double>& xf,
                      ProgressData* progress, const T* background);

// Four taps; results rounded half away from zero.
template <typename T, typename Src, typename Dst, typename = IfPlanes<Src, Dst>>
bool bilinearTransform(const Src& src, Dst& dst, const Detail::RectT<int>& rect, const Tavno::tAffineTransform<double>& xf,
                       ProgressData* progress, const T* background);

// Sixteen taps with Keys' weights (a = -0.75); results limited to the type's range.
template <typename T, typename Src, typename Dst, typename = IfPlanes<Src, Dst>>
bool bicubicTransform(const Src& src, Dst& dst, const Detail::RectT<int>& rect, const Tavno::tAffineTransform<double>& xf,
                      ProgressData* progress, const T* background);

} // namespace Tavno::DataStorage

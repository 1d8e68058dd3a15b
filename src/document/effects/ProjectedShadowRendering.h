#pragma once

#include "core/geometry/Region.h"
#include "document/LayerEffect.h"
#include "document/effects/ProjectedShadow.h"

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document {

// The perspective shadow of a whole level: the silhouette projected about its lowest row,
// blurred more with its reach, faded, as the output's Alpha over the shadow colour.
template <typename T>
void DoPerspectiveShadow(const Detail::tRegion<int>& changed, const Tavno::DataStorage::PixelPlane& source,
                         Tavno::DataStorage::PixelPlane& output, const PerspectiveShadow::EffectParams& params,
                         const volatile bool& stop, LayerEffect::BufferMgr& buffers);

// A recursive Gaussian blur of a W x H float image (rows of W) into dst (which may be src):
// rows with a deviation going linearly from sigmaTop on the first row to sigmaBottom on the
// last, then columns with sigmaV. tmp1 holds W * H floats, tmp2 max(W, H). clamp limits the
// result to 0..1.
template <typename S, typename D>
void Bluring_fast_anisotropic(int W, int H, const S* src, D* dst, float sigmaV, float sigmaTop, float sigmaBottom,
                              float* tmp1, float* tmp2, bool clamp);

} // namespace Tavno::Document

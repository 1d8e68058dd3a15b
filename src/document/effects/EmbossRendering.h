#pragma once

#include "core/cursor/ChannelCursors.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "document/LayerEffect.h"
#include "document/effects/BaseEmboss.h"
#include "processing/PointProcessing.h"

#include <memory>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document {

// Kernel functions of the relief's gradient (single precision).
float gauss(float x, float sigma);
float dGauss(float x, float sigma);
float meanGauss(float x, float sigma);
// The slope angle of a profile kind at x.
float Phi(float x, int kind, float scale);

// Entries of the gradient kernel for smoothing m: taps until the smoothing weight falls below
// 1e-5, at most 13.
int GradKernelSize(int m);

// Smoothed x and y derivatives of the heights D over region (plane coordinates) inside box;
// D, Gx and Gy are box-sized, rows of the box width.
void MakeGradXY(int m, Detail::RectT<int> box, const float* D, float* Gx, float* Gy, Detail::tRegion<int> region,
                LayerEffect::BufferMgr& buffers);

// The relief of one level: highlight and shadow amounts by contour distance, blurred, laid out
// as colour and alpha over the recomputed area.
template <typename T>
void DoBaseEmboss(const Detail::tRegion<int>& changed, Detail::RectT<int>& bounds,
                  const Tavno::DataStorage::PixelPlane& source, Tavno::DataStorage::PixelPlane& output,
                  const BaseEmboss::EffectParams& params, const volatile bool& stop, LayerEffect::BufferMgr& buffers);

// Highlight or shadow colour by the larger amount, alpha |A - B| times that side's opacity,
// written back into the highlight channel. Tiles are independent.
template <typename T>
class BaseEmboss_PP
    : public Tavno::DataStorage::SimplePointProcessingT<BaseEmboss_PP<T>, Tavno::DataStorage::ProgressIsolation> {
public:
    // The pixels are in the output's full pixel format.
    BaseEmboss_PP(Tavno::DataStorage::DataChannel* highlight, Tavno::DataStorage::DataChannel* shadow,
                  Tavno::DataStorage::PixelPlane& output, const void* highlightPixel, const void* shadowPixel);
    BaseEmboss_PP(const BaseEmboss_PP& processor, Tavno::DataStorage::BlockWorker);
    ~BaseEmboss_PP();

    void SetOpacities(float highlight, float shadow)
    {
        hlOpacity_ = highlight;
        shOpacity_ = shadow;
    }

    int checkTile(const Detail::PointT<int>&) { return 1; }
    void prepareForProcessing(const Detail::PointT<int>& tile);
    void processPoint(unsigned i);

private:
    void openCursors();

    Tavno::DataStorage::RWDataChannelPositionHolder hl_;
    Tavno::DataStorage::RWDataChannelPositionHolder sh_;
    std::vector<Tavno::DataStorage::DataChannel*> colourChannels_;
    std::vector<std::unique_ptr<Tavno::DataStorage::RWDataChannelPositionHolder>> colours_;
    std::vector<T*> colourData_;
    std::vector<T> hlValues_;
    std::vector<T> shValues_;
    int count_ = 0;
    float hlOpacity_ = 1.0f;
    float shOpacity_ = 1.0f;
    T* a_ = nullptr;
    T* b_ = nullptr;
};

extern template class BaseEmboss_PP<unsigned char>;
extern template class BaseEmboss_PP<unsigned short>;
extern template class BaseEmboss_PP<float>;

} // namespace Tavno::Document

#include "document/effects/EmbossRendering.h"

#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/effects/ContourDistance.h"
#include "document/effects/EffectGeometry.h"
#include "resample/TiledBoxBlur.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Region = Detail::tRegion<int>;
using Rect = Detail::RectT<int>;
using Point = Detail::PointT<int>;

namespace {

constexpr int kHighlight = 10;
constexpr int kShadow = 11;

template <typename T>
constexpr float fullScale()
{
    return std::is_floating_point_v<T> ? 1.0f : static_cast<float>(std::numeric_limits<T>::max());
}

// An amount u weighted by wt in the element's range; NaN goes to 0.
template <typename T>
T toElement(float v)
{
    if (!(v > 0.0f))
        return T(0);
    if constexpr (std::is_floating_point_v<T>) {
        return v > 1.0f ? T(1) : T(v);
    } else {
        const float t = std::trunc(v);
        return t >= fullScale<T>() ? std::numeric_limits<T>::max() : static_cast<T>(t);
    }
}

template <typename T>
T amount(float u, float wt)
{
    if constexpr (std::is_floating_point_v<T>)
        return toElement<T>(u * wt);
    else
        return toElement<T>(u * fullScale<T>() * wt);
}

float toRadians(int degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * 3.141592653589793 / 180.0);
}

} // namespace

float gauss(float x, float sigma)
{
    return std::exp(x * x / (-2.0f * sigma * sigma));
}

float dGauss(float x, float sigma)
{
    return std::exp(x * x / (-2.0f * sigma * sigma)) * (-x) / (sigma * sigma);
}

float meanGauss(float x, float sigma)
{
    const float d = -2.0f * sigma * sigma;
    return (std::exp(x * x / d) + std::exp((x + 0.5f) * (x + 0.5f) / d) + std::exp((x - 0.5f) * (x - 0.5f) / d)) / 3.0f;
}

float Phi(float x, int kind, float scale)
{
    float s = 1.0f;
    if (kind == 1)
        s = 2.0f * x;
    else if (kind == 2)
        s = 0.5f / std::sqrt(x);
    else if (kind == 3)
        s = -0.5f;
    return std::atan(s * scale);
}

namespace {

struct GradKernel {
    float g[13] = {};
    float dg[13] = {};
    int n = 0;
};

GradKernel gradKernel(int m)
{
    GradKernel k;
    const float sigma = static_cast<float>(m) / 3.0f;
    const float c = -2.0f * sigma * sigma;
    for (int i = 0; i <= 12; ++i) {
        const float x = static_cast<float>(i);
        const float g = meanGauss(x, sigma);
        if (g < 1e-5f)
            break;
        k.g[i] = g;
        k.dg[i] = -x * std::exp(x * x / c) / (sigma * sigma);
        k.n = i + 1;
    }
    return k;
}

} // namespace

int GradKernelSize(int m)
{
    return gradKernel(m).n;
}

void MakeGradXY(int m, Rect box, const float* D, float* Gx, float* Gy, Region region, LayerEffect::BufferMgr& buffers)
{
    const GradKernel k = gradKernel(m);
    const int n = k.n;
    const int w = box.width(), h = box.height();
    if (w <= 0 || h <= 0 || n < 1)
        return;
    Region a = EffectGeometry::Grown(region, std::max(m, n - 1)) & box;
    a.translate(-box.left, -box.top);
    region.translate(-box.left, -box.top);
    region.ClipTo(Rect(0, 0, w, h));
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    float* sx = buffers.Get<float>(QStringLiteral("Float_buf4"), count);
    float* sy = buffers.Get<float>(QStringLiteral("Float_buf5"), count);
    float norm = k.g[0];
    for (int i = 1; i < n; ++i)
        norm += 2.0f * k.g[i];
    const auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x; };
    const auto cx = [w](int x) { return std::clamp(x, 0, w - 1); };
    const auto cy = [h](int y) { return std::clamp(y, 0, h - 1); };
    // Every pixel is computed alone: rows run on the scheduler with the same values.
    for (const Rect& r : a)
        Tavno::Tasks::parallelFor(r.top, r.bottom, 16, [&](std::int64_t y0, std::int64_t y1) {
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = r.left; x < r.right; ++x) {
                float vx = k.g[0] * D[at(x, y)];
                float vy = k.g[0] * D[at(x, y)];
                for (int i = 1; i < n; ++i) {
                    vx += k.g[i] * (D[at(cx(x - i), y)] + D[at(cx(x + i), y)]);
                    vy += k.g[i] * (D[at(x, cy(y - i))] + D[at(x, cy(y + i))]);
                }
                sx[at(x, y)] = vx / norm;
                sy[at(x, y)] = vy / norm;
            }
        });
    for (const Rect& r : region)
        Tavno::Tasks::parallelFor(r.top, r.bottom, 16, [&](std::int64_t y0, std::int64_t y1) {
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = r.left; x < r.right; ++x) {
                float gx = 0.0f, gy = 0.0f;
                for (int i = 1; i < n; ++i) {
                    gx += k.dg[i] * (sx[at(cx(x - i), y)] - sx[at(cx(x + i), y)]);
                    gy += k.dg[i] * (sy[at(x, cy(y - i))] - sy[at(x, cy(y + i))]);
                }
                Gx[at(x, y)] = gx;
                Gy[at(x, y)] = gy;
            }
        });
}

template <typename T>
void DoBaseEmboss(const Region& changed, Rect& bounds, const DS::PixelPlane& source, DS::PixelPlane& output,
                  const BaseEmboss::EffectParams& params, const volatile bool& stop, LayerEffect::BufferMgr& buffers)
{
    const int W = source.width(), H = source.height();
    if (W < 1 || H < 1)
        return;
    const DS::DataChannel* srcAlpha = source.channelReadOnly(DS::Alpha);
    if (!srcAlpha)
        return;
    const int S = params.Size, Sm = params.Smooth, p = params.Position;
    const int m = std::clamp(Sm, 2, 15);
    const float fS = p == 1 ? static_cast<float>(S + 1) * 0.5f : static_cast<float>(S);
    const int rS = static_cast<int>(std::trunc(fS + 0.5f));
    const int M = S + Sm + 2 * m + 1;
    const float t = static_cast<float>(params.Border) * 0.01f * fullScale<T>();
    const Rect P(0, 0, W, H);

    Region r1 = EffectGeometry::Grown(changed, M) & P;
    r1.ClipTo(Rect(bounds.left - M, bounds.top - M, bounds.right + M, bounds.bottom + M));
    // The amounts reach as far as the final blur reads, so that no pixel of r1 sees a value
    // this call did not compute.
    const float blurSigma = static_cast<float>(Sm) / 3.0f;
    const int blurReach = Sm > 0 ? std::max(Sm, EffectGeometry::BlurReach(blurSigma) + 1) : 0;
    const Region r2 = EffectGeometry::Grown(r1, blurReach) & P;
    // A box holds everything a block's gradient reads, and the contour around that: a value
    // then never depends on where the blocks were cut.
    const int gradReach = 2 * std::max(m, GradKernelSize(m) - 1);
    const Rect B = r2.BoundsBox();

    const float A = toRadians(params.Angle), a = toRadians(params.Altitude);
    const float Lx = std::sin(a) * std::cos(A), Ly = std::sin(a) * std::sin(A), Lz = std::cos(a);
    // A Depth of 0 makes a flat light with no relief: no amounts rather than infinities.
    const bool flat = params.Depth == 0;
    const float invDepth = flat ? 0.0f : 1.0f / (static_cast<float>(params.Depth) * 0.1f);

    const int type = source.channelType(0);
    DS::PixelPlane* tmp = buffers.Get(QStringLiteral("tmp_pp"), type, P.size(), DS::ChannelSet(2, kHighlight, kShadow));
    DS::DataChannel* hlChannel = tmp->channelReadWrite(kHighlight);
    DS::DataChannel* shChannel = tmp->channelReadWrite(kShadow);

    for (const Rect& q : EqualisedBlocks(B)) {
        if (stop)
            return;
        const Region rb = r2 & q;
        if (rb.isEmpty())
            continue;
        const Rect X = (EffectGeometry::Grown(EffectGeometry::Grown(rb, gradReach) & P, S + 1) & P).BoundsBox();
        const int w = X.width(), h = X.height();
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        T* data = buffers.Get<T>(QStringLiteral("Data_buf"), n);
        T* data2 = buffers.Get<T>(QStringLiteral("Data_buf2"), n);
        std::uint8_t* mask = buffers.Get<std::uint8_t>(QStringLiteral("Mask_buf"), n);
        float* F = buffers.Get<float>(QStringLiteral("Float_buf"), n);
        DS::getData(*srcAlpha, X, data, static_cast<unsigned>(w * sizeof(T)));
        if (!ContourDistance<T>(data, mask, F, w, h, t, p, fS, rS, stop))
            return;
        for (std::size_t i = 0; i < n; ++i) {
            if (stop)
                return;
            float d = std::sqrt(F[i]);
            if (d <= 1.0f)
                d = 0.8f * d;
            F[i] = mask[i] != 0 ? d : -d;
        }
        float* gxBuf = buffers.Get<float>(QStringLiteral("Float_buf2"), n);
        float* gyBuf = buffers.Get<float>(QStringLiteral("Float_buf3"), n);
        MakeGradXY(m, X, F, gxBuf, gyBuf, rb, buffers);

        // Pixels of the written box outside the region get no amount.
        const Rect box = rb.BoundsBox();
        const Rect lbox = box.translated(Point(-X.left, -X.top));
        for (int y = lbox.top; y < lbox.bottom; ++y) {
            std::fill_n(data + static_cast<std::size_t>(y) * w + lbox.left, lbox.width(), T(0));
            std::fill_n(data2 + static_cast<std::size_t>(y) * w + lbox.left, lbox.width(), T(0));
        }
        const float invM = 1.0f / static_cast<float>(m);
        for (const Rect& r : rb.translated(Point(-X.left, -X.top)))
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    if (stop)
                        return;
                    const std::size_t i = static_cast<std::size_t>(y) * w + x;
                    const float d = std::fabs(F[i]);
                    bool inner = false, outer = false;
                    if (p == 0 || p == 2) {
                        inner = mask[i] != 0 && d < fS;
                        outer = mask[i] == 0 && d < 1.0f;
                    } else if (p == 1) {
                        inner = d < fS;
                    }
                    if ((!inner && !outer) || flat)
                        continue;
                    float wt = 1.0f;
                    if (inner && d > fS - 1.0f)
                        wt = std::max(fS - d, 0.0f);
                    if (outer && d < 1.0f)
                        wt = std::max(1.0f - d, 0.0f);
                    const float gx = gxBuf[i] * invM, gy = gyBuf[i] * invM;
                    const float g2 = gx * gx + gy * gy;
                    // A slope steeper than the unit normal allows lies flat in the image plane.
                    const float nz = g2 < 1.0f ? std::sqrt(1.0f - g2) : 0.0f;
                    const float z = nz * invDepth;
                    const float len2 = z * z + g2;
                    if (!(len2 > 0.0f))
                        continue;
                    const float shade = (gx * Lx + gy * Ly + z * Lz) / len2;
                    data[i] = amount<T>(std::max(shade, 0.0f), wt);
                    data2[i] = amount<T>(std::max(-shade, 0.0f), wt);
                }
        const T* from = data + static_cast<std::size_t>(lbox.top) * w + lbox.left;
        const T* from2 = data2 + static_cast<std::size_t>(lbox.top) * w + lbox.left;
        DS::setData(*hlChannel, box, from, static_cast<unsigned>(w * sizeof(T)));
        DS::setData(*shChannel, box, from2, static_cast<unsigned>(w * sizeof(T)));
    }

    if (Sm > 0 && !B.isEmpty()) {
        const float sigma = blurSigma;
        // What the blur reads beyond the computed amounts counts as none, not as an older call's.
        const Region ring = (EffectGeometry::Grown(Region(B), EffectGeometry::BlurReach(sigma) + 1) & P) ^ B;
        const T zero = T(0);
        for (const Rect& r : ring) {
            hlChannel->fillRect(r, &zero);
            shChannel->fillRect(r, &zero);
        }
        DS::Bluring_CLT<T>(hlChannel, hlChannel, Detail::PointT<float>(sigma, sigma), B, nullptr, true);
        DS::Bluring_CLT<T>(shChannel, shChannel, Detail::PointT<float>(sigma, sigma), B, nullptr, true);
    }
    if (stop)
        return;

    const DS::PixelFormat all = source.pixelFormat(7);
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::max(all.pixelSize(), 1)) + 16, 0);
    const Region v = (EffectGeometry::Grown(changed, M) & P) ^ r1;
    if (!v.isEmpty())
        DS::fill(output, v, zeros.data(), all);
    if (stop || r1.isEmpty())
        return;

    std::vector<std::uint8_t> hlPixel(zeros.size(), 0), shPixel(zeros.size(), 0);
    const Tavno::CMM::cProfile::ptr_t profile = Tavno::CMM::cProfile::fromBase(source.profile());
    params.HlColor.ConvertTo(all, profile, hlPixel.data());
    params.ShColor.ConvertTo(all, profile, shPixel.data());

    BaseEmboss_PP<T> pp(hlChannel, shChannel, output, hlPixel.data(), shPixel.data());
    pp.SetOpacities(static_cast<float>(params.HlOpacity) * 0.01f, static_cast<float>(params.ShOpacity) * 0.01f);
    for (const Rect& r : r1)
        pp.processRectImpl(r, nullptr);
    if (!stop && output.channelReadWrite(DS::Alpha))
        DS::copy(output, *hlChannel, DS::Alpha, r1, Point(0, 0));
}

template <typename T>
BaseEmboss_PP<T>::BaseEmboss_PP(DS::DataChannel* highlight, DS::DataChannel* shadow, DS::PixelPlane& output,
                                const void* highlightPixel, const void* shadowPixel)
    : hl_(highlight), sh_(shadow)
{
    const DS::PixelFormat format = output.pixelFormat(7);
    const auto* hp = static_cast<const std::uint8_t*>(highlightPixel);
    const auto* sp = static_cast<const std::uint8_t*>(shadowPixel);
    for (int c = 0; c < DS::kChannelIdCount; ++c) {
        const int i = format.channelIndex(c);
        if (c == DS::Alpha || i < 0 || format.type(i) != output.channelType(0))
            continue;
        DS::DataChannel* ch = output.channelReadWrite(c);
        if (!ch)
            continue;
        T hv, sv;
        std::memcpy(&hv, hp + format.offset(i), sizeof(T));
        std::memcpy(&sv, sp + format.offset(i), sizeof(T));
        colourChannels_.push_back(ch);
        hlValues_.push_back(hv);
        shValues_.push_back(sv);
    }
    count_ = static_cast<int>(colourChannels_.size());
    openCursors();
}

template <typename T>
BaseEmboss_PP<T>::BaseEmboss_PP(const BaseEmboss_PP& processor, DS::BlockWorker)
    : hl_(processor.hl_.channel()), sh_(processor.sh_.channel()), colourChannels_(processor.colourChannels_),
      hlValues_(processor.hlValues_), shValues_(processor.shValues_), count_(processor.count_),
      hlOpacity_(processor.hlOpacity_), shOpacity_(processor.shOpacity_)
{
    openCursors();
}

template <typename T>
BaseEmboss_PP<T>::~BaseEmboss_PP() = default;

template <typename T>
void BaseEmboss_PP<T>::openCursors()
{
    for (DS::DataChannel* ch : colourChannels_)
        colours_.push_back(std::make_unique<DS::RWDataChannelPositionHolder>(ch));
    colourData_.assign(colourChannels_.size(), nullptr);
}

template <typename T>
void BaseEmboss_PP<T>::prepareForProcessing(const Detail::PointT<int>& tile)
{
    hl_.prepare(tile);
    sh_.prepare(tile);
    a_ = static_cast<T*>(hl_.data());
    b_ = static_cast<T*>(sh_.data());
    for (int c = 0; c < count_; ++c) {
        colours_[std::size_t(c)]->prepare(tile);
        colourData_[std::size_t(c)] = static_cast<T*>(colours_[std::size_t(c)]->data());
    }
}

template <typename T>
void BaseEmboss_PP<T>::processPoint(unsigned i)
{
    const T A = a_[i], B = b_[i];
    const bool light = A > B;
    const std::vector<T>& values = light ? hlValues_ : shValues_;
    for (int c = 0; c < count_; ++c)
        colourData_[std::size_t(c)][i] = values[std::size_t(c)];
    const float diff = light ? static_cast<float>(A) - static_cast<float>(B) : static_cast<float>(B) - static_cast<float>(A);
    const float alpha = diff * (light ? hlOpacity_ : shOpacity_);
    // Opacities beyond 0..100 from a file saturate in every element type.
    a_[i] = toElement<T>(alpha);
}

template void DoBaseEmboss<unsigned char>(const Region&, Rect&, const DS::PixelPlane&, DS::PixelPlane&,
                                          const BaseEmboss::EffectParams&, const volatile bool&,
                                          LayerEffect::BufferMgr&);
template void DoBaseEmboss<unsigned short>(const Region&, Rect&, const DS::PixelPlane&, DS::PixelPlane&,
                                           const BaseEmboss::EffectParams&, const volatile bool&,
                                           LayerEffect::BufferMgr&);
template void DoBaseEmboss<float>(const Region&, Rect&, const DS::PixelPlane&, DS::PixelPlane&,
                                  const BaseEmboss::EffectParams&, const volatile bool&, LayerEffect::BufferMgr&);

template class BaseEmboss_PP<unsigned char>;
template class BaseEmboss_PP<unsigned short>;
template class BaseEmboss_PP<float>;

} // namespace Tavno::Document

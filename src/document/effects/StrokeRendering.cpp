#include "document/effects/StrokeRendering.h"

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
#include <limits>
#include <type_traits>
#include <vector>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Region = Detail::tRegion<int>;
using Rect = Detail::RectT<int>;
using Point = Detail::PointT<int>;

namespace {

template <typename T>
constexpr float fullScale()
{
    return std::is_floating_point_v<T> ? 1.0f : static_cast<float>(std::numeric_limits<T>::max());
}

// Truncated into the element's range; NaN goes to 0.
template <typename T>
T toElement(float v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return !(v > 0.0f) ? T(0) : (v > 1.0f ? T(1) : T(v));
    } else {
        if (!(v > 0.0f))
            return T(0);
        const float t = std::trunc(v);
        return t >= fullScale<T>() ? std::numeric_limits<T>::max() : static_cast<T>(t);
    }
}

} // namespace

template <typename T>
void DoStroke(const Region& changed, Rect& bounds, const DS::PixelPlane& source, DS::PixelPlane& output,
              const ColorStroke::EffectParams& params, const volatile bool& stop, LayerEffect::BufferMgr& buffers)
{
    const int W = source.width(), H = source.height();
    const DS::DataChannel* srcAlpha = source.channelReadOnly(DS::Alpha);
    if (W < 1 || H < 1 || !srcAlpha)
        return;
    const int S = params.Size, Sm = params.Smooth, p = params.Position;
    const float fS = p == 1 ? static_cast<float>(S + 1) * 0.5f : static_cast<float>(S);
    const int rS = static_cast<int>(std::trunc(fS));
    const int M = rS + Sm + 1;
    const float t = static_cast<float>(params.Border) * 0.01f * fullScale<T>();
    const float limit = fS * fS;
    const Rect P(0, 0, W, H);

    Region r1 = EffectGeometry::Grown(changed, M) & P;
    r1.ClipTo(Rect(bounds.left - M, bounds.top - M, bounds.right + M, bounds.bottom + M));
    // The coverage reaches as far as the blur reads around r1.
    const int blurReach = Sm > 0 ? EffectGeometry::BlurReach(static_cast<float>(Sm) / 3.0f) + 1 : 0;
    const Region r2 = EffectGeometry::Grown(r1, std::max(M, blurReach)) & P;
    const Rect B = r2.BoundsBox();

    DS::PixelPlane* tmp = buffers.Get(QStringLiteral("tmp_pp"), source.channelType(0), P.size(),
                                      DS::ChannelSet(1, DS::Alpha));
    DS::DataChannel* cover = tmp->channelReadWrite(DS::Alpha);

    for (const Rect& q : EqualisedBlocks(B)) {
        if (stop)
            return;
        const Rect X = Rect(q.left - M, q.top - M, q.right + M, q.bottom + M) & P;
        const int w = X.width(), h = X.height();
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        T* data = buffers.Get<T>(QStringLiteral("Data_buf"), n);
        std::uint8_t* mask = buffers.Get<std::uint8_t>(QStringLiteral("Mask_buf"), n);
        float* F = buffers.Get<float>(QStringLiteral("Float_buf"), n);
        DS::getData(*srcAlpha, X, data, static_cast<unsigned>(w * sizeof(T)));
        if (!ContourDistance<T>(data, mask, F, w, h, t, p, fS, rS, stop))
            return;
        for (std::size_t i = 0; i < n; ++i) {
            if (stop)
                return;
            const float d = std::sqrt(F[i]);
            const float wt = d > fS - 1.0f ? std::max(fS - d, 0.0f) : 1.0f;
            const float fringe = d < 1.0f ? 1.0f - d : 1.0f;
            float v = 0.0f;
            if (p == 1)
                v = F[i] < limit ? wt : 0.0f;
            else if (p == 0 || p == 2)
                v = mask[i] != 0 ? (F[i] < limit ? wt : 0.0f) : (F[i] < 1.0f ? fringe : 0.0f);
            data[i] = std::is_floating_point_v<T> ? T(v) : toElement<T>(v * fullScale<T>());
        }
        const T* from = data + static_cast<std::size_t>(q.top - X.top) * w + (q.left - X.left);
        DS::setData(*cover, q, from, static_cast<unsigned>(w * sizeof(T)));
    }

    if (Sm > 0 && !B.isEmpty()) {
        const float sigma = static_cast<float>(Sm) / 3.0f;
        // What the blur reads beyond the computed coverage counts as none, not as an older call's.
        const Region ring = (EffectGeometry::Grown(Region(B), EffectGeometry::BlurReach(sigma) + 1) & P) ^ B;
        const T zero = T(0);
        for (const Rect& r : ring)
            cover->fillRect(r, &zero);
        DS::Bluring_CLT<T>(cover, cover, Detail::PointT<float>(sigma, sigma), B, nullptr, true);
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
    DS::PixelFormat colourFormat = all;
    colourFormat.removeChannel(DS::Alpha);
    std::vector<std::uint8_t> pixel(zeros.size(), 0);
    params.Color.ConvertTo(colourFormat, Tavno::CMM::cProfile::fromBase(source.profile()), pixel.data());
    DS::fill(output, r1.BoundsBox(), pixel.data(), colourFormat);
    if (!stop && output.channelReadWrite(DS::Alpha))
        DS::copy(output, *cover, DS::Alpha, r1, Point(0, 0));
}

template <typename T>
void ColorStroke_PP<T>::processRectImpl(const Rect& rect) const
{
    if (!alpha || !mask || rect.isEmpty())
        return;
    // Bands of whole 64-row tiles: no two blocks write one tile.
    const int first = rect.top >> 6, last = (rect.bottom + 63) >> 6;
    Tavno::Tasks::parallelFor(first, last, 1, [&](std::int64_t b, std::int64_t e) {
        std::vector<T> a(static_cast<std::size_t>(rect.width()));
        std::vector<T> mrow(static_cast<std::size_t>(rect.width()));
        for (std::int64_t band = b; band < e; ++band) {
            const int y0 = std::max(rect.top, int(band) * 64), y1 = std::min(rect.bottom, int(band) * 64 + 64);
            for (int y = y0; y < y1; ++y) {
                const Rect row(rect.left, y, rect.right, y + 1);
                DS::getData(*alpha, row, a.data(), static_cast<unsigned>(a.size() * sizeof(T)));
                std::fill(mrow.begin(), mrow.end(), T(0));
                DS::getData(*mask, row.translated(Point(-maskOffset.x, -maskOffset.y)), mrow.data(),
                            static_cast<unsigned>(mrow.size() * sizeof(T)));
                for (std::size_t i = 0; i < a.size(); ++i) {
                    const float mf = static_cast<float>(mrow[i]) * c;
                    const float af = static_cast<float>(a[i]) * c;
                    const float r = (mf * o + (1.0f - mf) * af) / c;
                    a[i] = toElement<T>(r);
                }
                DS::setData(*alpha, row, a.data(), static_cast<unsigned>(a.size() * sizeof(T)));
            }
        }
    });
}

template void DoStroke<unsigned char>(const Region&, Rect&, const DS::PixelPlane&, DS::PixelPlane&,
                                      const ColorStroke::EffectParams&, const volatile bool&, LayerEffect::BufferMgr&);
template void DoStroke<unsigned short>(const Region&, Rect&, const DS::PixelPlane&, DS::PixelPlane&,
                                       const ColorStroke::EffectParams&, const volatile bool&,
                                       LayerEffect::BufferMgr&);
template void DoStroke<float>(const Region&, Rect&, const DS::PixelPlane&, DS::PixelPlane&,
                              const ColorStroke::EffectParams&, const volatile bool&, LayerEffect::BufferMgr&);

template struct ColorStroke_PP<unsigned char>;
template struct ColorStroke_PP<unsigned short>;
template struct ColorStroke_PP<float>;

} // namespace Tavno::Document

#include "document/effects/ProjectedShadowRendering.h"

#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Rect = Detail::RectT<int>;

namespace {

struct Recursive {
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, B = 1.0f;
};

Recursive coefficients(float sigma)
{
    // A negative deviation (rows beyond the base opposite the shadow) would make the filter
    // unstable: it leaves the row as it is.
    sigma = std::max(sigma, 0.0f);
    float q;
    if (sigma >= 2.5f) {
        q = 0.98711f * sigma - 0.9633f;
    } else if (sigma >= 0.5f) {
        const float prod = 0.26891f * sigma;
        q = static_cast<float>(static_cast<double>(3.97156f)
                               - static_cast<double>(4.14554f) * std::sqrt(1.0 - static_cast<double>(prod)));
    } else {
        q = 0.229541f * sigma;
    }
    const float q2 = q * q, q3 = q2 * q;
    const float b0 = 1.57825f + 2.44413f * q + 1.4281f * q2 + 0.422205f * q3;
    Recursive r;
    r.a1 = (2.44413f * q + 2.85619f * q2 + 1.26661f * q3) / b0;
    r.a2 = -(1.4281f * q2 + 1.26661f * q3) / b0;
    r.a3 = 0.422205f * q3 / b0;
    r.B = 1.0f - (r.a1 + r.a2 + r.a3);
    return r;
}

// One forward and backward pass over x (n values) into y, through w; n >= 3.
void pass3(const Recursive& c, const float* x, float* w, float* y, int n)
{
    const float s = c.a1 + c.a2 + c.a3;
    w[0] = x[0];
    w[1] = s * x[0] + c.B * x[1];
    w[2] = c.B * x[2] + c.a1 * w[1] + (c.a2 + c.a3) * x[0];
    for (int i = 3; i < n; ++i)
        w[i] = c.B * x[i] + c.a1 * w[i - 1] + c.a2 * w[i - 2] + c.a3 * w[i - 3];
    y[n - 1] = w[n - 1];
    y[n - 2] = s * w[n - 1] + c.B * w[n - 2];
    y[n - 3] = c.B * w[n - 3] + c.a1 * y[n - 2] + (c.a2 + c.a3) * w[n - 1];
    for (int i = n - 4; i >= 0; --i)
        y[i] = c.B * w[i] + c.a1 * y[i + 1] + c.a2 * y[i + 2] + c.a3 * y[i + 3];
}

// The pass on any length: runs under three samples repeat their end sample.
void pass(const Recursive& c, std::vector<float>& x, std::vector<float>& w, std::vector<float>& y, int n)
{
    if (n <= 0)
        return;
    const int m = std::max(n, 3);
    for (int i = n; i < m; ++i)
        x[std::size_t(i)] = x[std::size_t(n - 1)];
    pass3(c, x.data(), w.data(), y.data(), m);
}

template <typename T>
constexpr float fullScale()
{
    return std::is_floating_point_v<T> ? 1.0f : static_cast<float>(std::numeric_limits<T>::max());
}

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

float toRadians(int degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * 3.141592653589793 / 180.0);
}

} // namespace

template <typename S, typename D>
void Bluring_fast_anisotropic(int W, int H, const S* src, D* dst, float sigmaV, float sigmaTop, float sigmaBottom,
                              float* tmp1, float*, bool clamp)
{
    if (W < 1 || H < 1)
        return;
    const std::size_t w = static_cast<std::size_t>(W);
    // Rows and columns are independent: blocks of them run on the scheduler, each with its
    // own vectors, and give the same values on any thread count.
    Tavno::Tasks::parallelFor(0, H, 16, [&](std::int64_t b, std::int64_t e) {
        const std::size_t len = std::max<std::size_t>(w, 3);
        std::vector<float> x(len), f(len), y(len);
        for (std::int64_t r = b; r < e; ++r) {
            const float yy = static_cast<float>(r);
            const float sigma = H > 1 ? ((static_cast<float>(H - 1) - yy) * sigmaTop + yy * sigmaBottom)
                    / static_cast<float>(H - 1)
                                      : sigmaTop;
            const S* row = src + static_cast<std::size_t>(r) * w;
            for (std::size_t i = 0; i < w; ++i)
                x[i] = static_cast<float>(row[i]);
            pass(coefficients(sigma), x, f, y, W);
            std::copy(y.begin(), y.begin() + std::ptrdiff_t(w), tmp1 + static_cast<std::size_t>(r) * w);
        }
    });
    const Recursive cv = coefficients(sigmaV);
    Tavno::Tasks::parallelFor(0, W, 16, [&](std::int64_t b, std::int64_t e) {
        const std::size_t len = std::max<std::size_t>(std::size_t(H), 3);
        std::vector<float> x(len), f(len), y(len);
        for (std::int64_t col = b; col < e; ++col) {
            for (int r = 0; r < H; ++r)
                x[std::size_t(r)] = tmp1[std::size_t(r) * w + std::size_t(col)];
            pass(cv, x, f, y, H);
            for (int r = 0; r < H; ++r) {
                float v = y[std::size_t(r)];
                if (clamp)
                    v = std::clamp(v, 0.0f, 1.0f);
                dst[std::size_t(r) * w + std::size_t(col)] = static_cast<D>(v);
            }
        }
    });
}

template <typename T>
void DoPerspectiveShadow(const Detail::tRegion<int>&, const DS::PixelPlane& source, DS::PixelPlane& output,
                         const PerspectiveShadow::EffectParams& params, const volatile bool& stop,
                         LayerEffect::BufferMgr& buffers)
{
    const int W = source.width(), H = source.height();
    const Rect P(0, 0, W, H);
    const DS::DataChannel* srcAlpha = source.channelReadOnly(DS::Alpha);
    DS::DataChannel* outAlpha = output.channelReadWrite(DS::Alpha);
    if (W < 1 || H < 1 || !srcAlpha || !outAlpha)
        return;
    const std::size_t count = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    const float A = toRadians(params.Angle), a = toRadians(params.Altitude);
    const float SA = std::sin(a) * std::sin(A), CA = std::sin(a) * std::cos(A), Ca = std::cos(a);
    // A light along the ground (Altitude 0) or across the view (Angle 90, 270) throws no
    // shadow one could see. A stored angle a turn or half a turn away from those gives a CA
    // of rounding noise, not 0, whose length and blur would be nonsense: it is none too. Every
    // other whole degree of the panel's ranges has |CA| above 3e-4.
    constexpr float kNoLight = 1e-6f;
    const bool none = params.Angle == 90 || params.Angle == 270 || std::fabs(CA) < kNoLight;
    if (none) {
        const T zero = T(0);
        outAlpha->fillRect(P, &zero);
    } else {
        const float s = static_cast<float>(params.Smooth) * 0.1f;
        T* data = buffers.Get<T>(QStringLiteral("Data_buf"), count);
        float* proj = buffers.Get<float>(QStringLiteral("Float_buf"), count);
        float* tmp1 = buffers.Get<float>(QStringLiteral("Float_buf2"), count);
        // The blur's second scratch is a line long, not a plane.
        float* tmp2 = buffers.Get<float>(QStringLiteral("Float_buf3"), static_cast<std::size_t>(std::max(W, H)));
        DS::getData(*srcAlpha, P, data, static_cast<unsigned>(W * sizeof(T)));
        int top = H, base = -1;
        for (int y = 0; y < H; ++y) {
            if (stop)
                return;
            const T* row = data + static_cast<std::size_t>(y) * W;
            std::fill_n(proj + static_cast<std::size_t>(y) * W, W, 0.0f);
            if (std::any_of(row, row + W, [](T v) { return v != T(0); })) {
                top = std::min(top, y);
                base = y;
            }
        }
        const float L = static_cast<float>(base - top) * (-CA) / Ca;
        const float fBase = static_cast<float>(base);
        Tavno::Tasks::parallelFor(0, H, 16, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t yy = b; yy < e; ++yy) {
                if (stop)
                    return;
                const int y = int(yy);
                const float srcY = (static_cast<float>(y) - fBase) * (-Ca) / CA + fBase;
                // Tested as floats before truncating: far samples do not fit an int.
                if (!(srcY > -1.0f && srcY < static_cast<float>(H - 1)))
                    continue;
                const int iy = static_cast<int>(std::trunc(srcY));
                if (iy < 0 || iy + 1 >= H)
                    continue;
                const float fy = srcY - static_cast<float>(iy);
                const float dx = (srcY - fBase) * SA / Ca;
                const T* r0 = data + static_cast<std::size_t>(iy) * W;
                const T* r1 = r0 + W;
                float* out = proj + static_cast<std::size_t>(y) * W;
                for (int x = 0; x < W; ++x) {
                    const float srcX = static_cast<float>(x) + dx;
                    if (!(srcX > -1.0f && srcX < static_cast<float>(W - 1)))
                        continue;
                    const int ix = static_cast<int>(std::trunc(srcX));
                    if (ix < 0 || ix + 1 >= W)
                        continue;
                    const float fx = srcX - static_cast<float>(ix);
                    out[x] = static_cast<float>(r0[ix]) * (1.0f - fx) * (1.0f - fy)
                        + static_cast<float>(r0[ix + 1]) * fx * (1.0f - fy)
                        + static_cast<float>(r1[ix]) * (1.0f - fx) * fy + static_cast<float>(r1[ix + 1]) * fx * fy;
                }
            }
        });
        if (stop)
            return;
        // A shadow of no length (silhouette on one row) keeps the base row's blur and no fading.
        const bool flat = !(std::fabs(L) > 0.0f) || !std::isfinite(L);
        const float sTop = flat ? 0.5f * s : 0.5f * s + 24.5f * s * fBase / L;
        const float sBottom = flat ? 0.5f * s : 0.5f * s - 24.5f * s * static_cast<float>(H - 1 - base) / L;
        Bluring_fast_anisotropic<float, float>(W, H, proj, proj, 2.5f * s, sTop, sBottom, tmp1, tmp2, false);
        if (stop)
            return;
        const float f = flat ? 0.0f : static_cast<float>(params.Damp) * 0.01f / L;
        Tavno::Tasks::parallelFor(0, H, 64, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t yy = b; yy < e; ++yy) {
                const float factor = 1.0f - (fBase - static_cast<float>(yy)) * f;
                const float* in = proj + static_cast<std::size_t>(yy) * W;
                T* out = data + static_cast<std::size_t>(yy) * W;
                for (int x = 0; x < W; ++x)
                    out[x] = toElement<T>(in[x] * factor);
            }
        });
        if (stop)
            return;
        DS::setData(*outAlpha, P, data, static_cast<unsigned>(W * sizeof(T)));
    }
    if (stop)
        return;
    DS::PixelFormat colourFormat = source.pixelFormat(7);
    colourFormat.removeChannel(DS::Alpha);
    std::vector<std::uint8_t> pixel(static_cast<std::size_t>(std::max(colourFormat.pixelSize(), 1)) + 16, 0);
    params.Color.ConvertTo(colourFormat, Tavno::CMM::cProfile::fromBase(source.profile()), pixel.data());
    DS::fill(output, P, pixel.data(), colourFormat);
}

template void Bluring_fast_anisotropic<float, float>(int, int, const float*, float*, float, float, float, float*,
                                                     float*, bool);
template void DoPerspectiveShadow<unsigned char>(const Detail::tRegion<int>&, const DS::PixelPlane&, DS::PixelPlane&,
                                                 const PerspectiveShadow::EffectParams&, const volatile bool&,
                                                 LayerEffect::BufferMgr&);
template void DoPerspectiveShadow<unsigned short>(const Detail::tRegion<int>&, const DS::PixelPlane&,
                                                  DS::PixelPlane&, const PerspectiveShadow::EffectParams&,
                                                  const volatile bool&, LayerEffect::BufferMgr&);
template void DoPerspectiveShadow<float>(const Detail::tRegion<int>&, const DS::PixelPlane&, DS::PixelPlane&,
                                         const PerspectiveShadow::EffectParams&, const volatile bool&,
                                         LayerEffect::BufferMgr&);

} // namespace Tavno::Document

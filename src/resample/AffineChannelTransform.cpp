#include "resample/AffineChannelTransform.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "resample/AffineSampling.h"
#include "resample/BicubicWeights.h"
#include "resample/ElementRounding.h"
#include "resample/TransformBounds.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;
using ns_Affine::floorToInt;
using ns_Affine::mapX;
using ns_Affine::mapY;
using ns_Affine::truncToInt;

namespace {

constexpr int kTile = 64;

enum Method { NearestMethod, BilinearMethod, BicubicMethod };

bool inside(const RectT<int>& r, const DataChannel& ch)
{
    return r.left >= 0 && r.top >= 0 && r.right <= ch.width() && r.bottom <= ch.height();
}

long long area(const RectT<int>& r)
{
    return (long long)r.width() * r.height();
}

// The source rectangle read for one piece; a tap outside it reads the background.
template <typename T>
struct Block {
    RectT<int> rect;
    std::vector<T> data;
    T background;

    float at(int x, int y) const
    {
        if (!rect.contains(x, y))
            return float(background);
        return float(data[size_t(y - rect.top) * size_t(rect.width()) + size_t(x - rect.left)]);
    }
};

template <typename T>
void sampleNearest(const Block<T>& block, const RectT<int>& P, const Tavno::tAffineTransform<double>& xf, T* tile,
                   int tileLeft, int tileTop)
{
    const int w = P.width(), h = P.height();
    const double ax = mapX(xf, P.left + 0.5, P.top + 0.5), ay = mapY(xf, P.left + 0.5, P.top + 0.5);
    double colX = 0, colY = 0, rowX = 0, rowY = 0;
    if (w > 1) {
        colX = (mapX(xf, P.right - 0.5, P.top + 0.5) - ax) / (w - 1);
        colY = (mapY(xf, P.right - 0.5, P.top + 0.5) - ay) / (w - 1);
    }
    if (h > 1) {
        rowX = (mapX(xf, P.left + 0.5, P.bottom - 0.5) - ax) / (h - 1);
        rowY = (mapY(xf, P.left + 0.5, P.bottom - 0.5) - ay) / (h - 1);
    }
    double startX = ax, startY = ay;
    for (int y = P.top; y < P.bottom; ++y) {
        double X = startX, Y = startY;
        T* line = tile + (y - tileTop) * kTile;
        for (int x = P.left; x < P.right; ++x) {
            const int ix = truncToInt(X), iy = truncToInt(Y);
            if (block.rect.contains(ix, iy))
                line[x - tileLeft] = block.data[size_t(iy - block.rect.top) * size_t(block.rect.width()) + size_t(ix - block.rect.left)];
            X += colX;
            Y += colY;
        }
        startX += rowX;
        startY += rowY;
    }
}

template <typename T>
T storeBilinear(float s)
{
    if constexpr (std::is_integral_v<T>)
        return ns_Rounding::roundToInteger<T>(s);
    else
        return s;
}

template <typename T>
void sampleBilinear(const Block<T>& block, const RectT<int>& P, const Tavno::tAffineTransform<double>& xf, int W, int H,
                    T* tile, int tileLeft, int tileTop)
{
    for (int y = P.top; y < P.bottom; ++y) {
        T* line = tile + (y - tileTop) * kTile;
        for (int x = P.left; x < P.right; ++x) {
            const double Xs = mapX(xf, x + 0.5, y + 0.5) - 0.5;
            const double Ys = mapY(xf, x + 0.5, y + 0.5) - 0.5;
            const int iy = floorToInt(Ys);
            const float fy = float(Ys - iy);
            if (iy < -1 || iy >= H)
                continue;
            const int ix = floorToInt(Xs);
            const float fx = float(Xs - ix);
            if (ix < -1 || ix >= W)
                continue;
            const float a = block.at(ix, iy), b = block.at(ix + 1, iy);
            const float c = block.at(ix, iy + 1), d = block.at(ix + 1, iy + 1);
            const float wa = (1.0f - fx) * (1.0f - fy), wb = fx * (1.0f - fy);
            const float wc = (1.0f - fx) * fy, wd = fx * fy;
            const float s = (((a * wa + 0.0f) + b * wb) + c * wc) + d * wd;
            line[x - tileLeft] = storeBilinear<T>(s);
        }
    }
}

template <typename T>
T storeBicubic(float s, bool clamp)
{
    if constexpr (std::is_integral_v<T>)
        return ns_Rounding::roundToInteger<T>(s);
    else
        return clamp ? ns_Rounding::clampUnit(s) : s;
}

template <typename T>
void sampleBicubic(const Block<T>& block, const RectT<int>& P, const Tavno::tAffineTransform<double>& xf, int W, int H,
                   T* tile, int tileLeft, int tileTop, bool clamp)
{
    using ns_Bicubic::farWeight;
    using ns_Bicubic::nearWeight;
    for (int y = P.top; y < P.bottom; ++y) {
        T* line = tile + (y - tileTop) * kTile;
        for (int x = P.left; x < P.right; ++x) {
            const double Xs = mapX(xf, x + 0.5, y + 0.5) - 0.5;
            const double Ys = mapY(xf, x + 0.5, y + 0.5) - 0.5;
            const int ix = floorToInt(Xs), iy = floorToInt(Ys);
            // The lower limit is -1, not -2; the upper limits include the size itself.
            if (ix < -1 || ix > W || iy < -1 || iy > H)
                continue;
            const float fx = float(Xs - ix), fy = float(Ys - iy);
            const float wx[4] = {farWeight(fx + 1.0f), nearWeight(fx), nearWeight(1.0f - fx), farWeight(2.0f - fx)};
            const float wy[4] = {farWeight(fy + 1.0f), nearWeight(fy), nearWeight(1.0f - fy), farWeight(2.0f - fy)};
            float s = 0.0f;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    s = s + block.at(ix - 1 + i, iy - 1 + j) * (wx[i] * wy[j]);
            line[x - tileLeft] = storeBicubic<T>(s, clamp);
        }
    }
}

template <typename T, Method M>
bool transformChannel(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background, bool clamp)
{
    ns_Affine::LazyIsolation isolation(progress);
    if (M != NearestMethod)
        isolation.open();
    const int margin = M == BicubicMethod ? 2 : 1;
    const RectT<int> D = rect & dst.rect();
    if (D.isEmpty())
        return true;
    const RectT<int> S = transformRectBounds(D, xf);
    if ((S & src.rect()).isEmpty()) {
        dst.fillRect(D, &background);
        return true;
    }
    T value;
    if (inside(S, src) && src.isMonotone(S, &value)) {
        if (progress)
            progress->setEstimate(1);
        dst.fillRect(D, &value);
        if (progress)
            progress->incStep();
        return true;
    }
    isolation.open();
    if (progress)
        progress->setEstimate(int(area(D)));
    dst.fillRect(D, &background);

    Block<T> block;
    block.background = background;
    DataChannel::TileReadWrite writer(&dst, -1, DataChannel::TileReadWrite::ProbeLater);
    for (int ty = D.top / kTile; ty < (D.bottom + kTile - 1) / kTile; ++ty) {
        for (int tx = D.left / kTile; tx < (D.right + kTile - 1) / kTile; ++tx) {
            const RectT<int> tileRect{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile};
            const RectT<int> P = tileRect & D;
            if (P.isEmpty())
                continue;
            const int n = ty * dst.tilesAcross() + tx;
            const RectT<int> R = transformRectBounds(P, xf);
            if ((R & src.rect()).isEmpty()) {
                if (progress)
                    progress->addStep(int(area(P)));
                continue;
            }
            const RectT<int> E{R.left - margin, R.top - margin, R.right + margin, R.bottom + margin};
            if (inside(E, src) && src.isMonotone(E, &value)) {
                if (P == tileRect)
                    dst.tileFill(n, &value);
                else
                    dst.fillRect(P, &value);
                if (progress)
                    progress->addStep(int(area(P)));
                continue;
            }
            block.rect = E & src.rect();
            block.data.resize(size_t(area(block.rect)));
            getData(src, block.rect, block.data.data(), unsigned(block.rect.width() * sizeof(T)));
            writer.switchTo(n);
            T* tile = static_cast<T*>(writer.data());
            if constexpr (M == NearestMethod)
                sampleNearest(block, P, xf, tile, tileRect.left, tileRect.top);
            else if constexpr (M == BilinearMethod)
                sampleBilinear(block, P, xf, src.width(), src.height(), tile, tileRect.left, tileRect.top);
            else
                sampleBicubic(block, P, xf, src.width(), src.height(), tile, tileRect.left, tileRect.top, clamp);
            if (progress) {
                if (progress->isCancelled())
                    return false;
                progress->addStep(int(area(P)));
            }
        }
    }
    return true;
}

} // namespace

template <typename T>
bool nearestTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background)
{
    return transformChannel<T, NearestMethod>(src, dst, rect, xf, progress, background, false);
}

template <typename T>
bool bilinearTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                       const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background)
{
    return transformChannel<T, BilinearMethod>(src, dst, rect, xf, progress, background, false);
}

template <typename T>
bool bicubicTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background, bool clamp)
{
    return transformChannel<T, BicubicMethod>(src, dst, rect, xf, progress, background, clamp);
}

#define TAVNO_AFFINE_CHANNEL(T)                                                                                         \
    template bool nearestTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&,                             \
                                      const Tavno::tAffineTransform<double>&, ProgressData*, T);                        \
    template bool bilinearTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&,                            \
                                       const Tavno::tAffineTransform<double>&, ProgressData*, T);                       \
    template bool bicubicTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&,                             \
                                      const Tavno::tAffineTransform<double>&, ProgressData*, T, bool);
TAVNO_AFFINE_CHANNEL(std::uint8_t)
TAVNO_AFFINE_CHANNEL(std::uint16_t)
TAVNO_AFFINE_CHANNEL(float)
#undef TAVNO_AFFINE_CHANNEL

} // namespace Tavno::DataStorage

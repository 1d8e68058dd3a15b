#pragma once

// Helpers shared by the affine resampling of channels and of planes (internal).

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Rect.h"
#include "core/progress/ProgressData.h"
#include "resample/BicubicWeights.h"

#include <cmath>

namespace Tavno::DataStorage::ns_Affine {

enum Method { NearestMethod, BilinearMethod, BicubicMethod };

inline long long area(const Detail::RectT<int>& r)
{
    return (long long)r.width() * r.height();
}

// The image of (x, y): x' = m11 x + m21 y + m31, y' = m12 x + m22 y + m32.
inline double mapX(const Tavno::tAffineTransform<double>& xf, double x, double y)
{
    return xf.m[0] * x + xf.m[3] * y + xf.m[6];
}

inline double mapY(const Tavno::tAffineTransform<double>& xf, double x, double y)
{
    return xf.m[1] * x + xf.m[4] * y + xf.m[7];
}

// Integer conversions of sample positions, held far inside int so that positions far off the
// source simply test as outside.
inline int truncToInt(double v)
{
    if (!(v > -1.0e9))
        return -1000000000;
    if (v > 1.0e9)
        return 1000000000;
    return int(v);
}

inline int floorToInt(double v)
{
    return truncToInt(std::floor(v));
}

// Positions stepped by repeated addition from the piece's corners.
struct Stepper {
    double startX, startY, colX = 0, colY = 0, rowX = 0, rowY = 0;

    Stepper(const Detail::RectT<int>& P, const Tavno::tAffineTransform<double>& xf)
    {
        startX = mapX(xf, P.left + 0.5, P.top + 0.5);
        startY = mapY(xf, P.left + 0.5, P.top + 0.5);
        if (P.width() > 1) {
            colX = (mapX(xf, P.right - 0.5, P.top + 0.5) - startX) / (P.width() - 1);
            colY = (mapY(xf, P.right - 0.5, P.top + 0.5) - startY) / (P.width() - 1);
        }
        if (P.height() > 1) {
            rowX = (mapX(xf, P.left + 0.5, P.bottom - 0.5) - startX) / (P.height() - 1);
            rowY = (mapY(xf, P.left + 0.5, P.bottom - 0.5) - startY) / (P.height() - 1);
        }
    }
};

// Bilinear (2 x 2) and bicubic (4 x 4) taps around (sx, sy).
template <Method M>
struct Taps {
    static constexpr int N = M == BicubicMethod ? 4 : 2;
    static constexpr int first = M == BicubicMethod ? -1 : 0;
    int ix, iy;
    float wx[N], wy[N];

    Taps(double sx, double sy)
    {
        ix = floorToInt(sx);
        iy = floorToInt(sy);
        const float fx = float(sx - ix), fy = float(sy - iy);
        if constexpr (M == BicubicMethod) {
            using ns_Bicubic::farWeight;
            using ns_Bicubic::nearWeight;
            wx[0] = farWeight(fx + 1.0f);
            wx[1] = nearWeight(fx);
            wx[2] = nearWeight(1.0f - fx);
            wx[3] = farWeight(2.0f - fx);
            wy[0] = farWeight(fy + 1.0f);
            wy[1] = nearWeight(fy);
            wy[2] = nearWeight(1.0f - fy);
            wy[3] = farWeight(2.0f - fy);
        } else {
            wx[0] = 1.0f - fx;
            wx[1] = fx;
            wy[0] = 1.0f - fy;
            wy[1] = fy;
        }
    }
    // The weight of tap (i, j): bilinear (1 - fx)(1 - fy), fx(1 - fy), (1 - fx)fy, fx fy.
    float weight(int i, int j) const { return wx[i] * wy[j]; }
    // Pixels skipped: bilinear ix < -1 or ix >= W; bicubic ix < -1 or ix > W (rows alike). The
    // lower limit is -1, not -2; the bicubic upper limits include the size itself.
    bool skipped(int W, int H) const
    {
        if constexpr (M == BicubicMethod)
            return ix < -1 || ix > W || iy < -1 || iy > H;
        else
            return ix < -1 || ix >= W || iy < -1 || iy >= H;
    }
    // Every tap inside the source without tests.
    bool interior(int W, int H) const
    {
        if constexpr (M == BicubicMethod)
            return ix >= 2 && ix < W - 2 && iy >= 2 && iy < H - 2;
        else
            return ix >= 0 && ix < W - 1 && iy >= 0 && iy < H - 1;
    }
};

} // namespace Tavno::DataStorage::ns_Affine

#pragma once

// Helpers shared by the affine resampling of channels and of planes (internal).

#include "core/geometry/AffineTransform.h"
#include "core/progress/ProgressData.h"

#include <cmath>

namespace Tavno::DataStorage::ns_Affine {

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

// A progress stage opened on demand and closed on every way out.
class LazyIsolation {
public:
    explicit LazyIsolation(ProgressData* progress) : progress_(progress) {}
    ~LazyIsolation()
    {
        if (open_)
            progress_->endIsolation();
    }
    LazyIsolation(const LazyIsolation&) = delete;
    LazyIsolation& operator=(const LazyIsolation&) = delete;

    void open()
    {
        if (progress_ && !open_) {
            progress_->startIsolation();
            open_ = true;
        }
    }

private:
    ProgressData* progress_;
    bool open_ = false;
};

} // namespace Tavno::DataStorage::ns_Affine

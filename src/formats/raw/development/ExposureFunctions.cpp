#include "formats/raw/development/ExposureFunctions.h"

#include "formats/raw/development/DefaultToneCurve.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

FunctionExposureRamp::FunctionExposureRamp(double white, double black, double minBlack)
    : slope_(1.0 / (white - black)), black_(black)
{
    radius_ = std::min(0.0625 / slope_, minBlack * 0.5);
    qscale_ = radius_ > 0.0 ? slope_ / (4.0 * radius_) : 0.0;
}

double FunctionExposureRamp::Evaluate(double x) const
{
    if (x <= black_ - radius_)
        return 0.0;
    if (x >= black_ + radius_)
        return std::min(1.0, (x - black_) * slope_);
    const double y = x - (black_ - radius_);
    return (qscale_ * y) * y;
}

FunctionExposureTone::FunctionExposureTone(double exposure, unsigned short withoutTable)
    : noOperation_(!(exposure < 0.0)), withoutTable_(withoutTable)
{
    if (exposure < 0.0) {
        slope_ = std::pow(2.0, exposure);
        a_ = (1.0 - slope_) * 16.0 / 9.0;
        b_ = -0.5 * a_ + slope_;
        c_ = (1.0 - a_) - b_;
    }
}

double FunctionExposureTone::Evaluate(double x) const
{
    if (!noOperation_)
        x = x <= 0.25 ? x * slope_ : (a_ * x + b_) * x + c_;
    if (withoutTable_ == 0)
        x = DefaultTone(float(x));
    return x;
}

} // namespace Tavno::Document::FileFormat

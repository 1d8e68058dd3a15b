#pragma once

namespace Tavno::Document::FileFormat {

// The exposure ramp of the default tone curve: 0 up to black - radius, a quadratic toe up to
// black + radius, then (x - black) * slope limited to 1. slope = 1 / (white - black), radius =
// min(0.0625 / slope, minBlack / 2).
class FunctionExposureRamp {
public:
    FunctionExposureRamp(double white, double black, double minBlack);
    virtual ~FunctionExposureRamp() = default;
    virtual double Evaluate(double x) const;

private:
    double slope_;
    double black_;
    double radius_;
    double qscale_;
};

// Exposure compression for a negative exposure (none for 0 or more): x * 2^exposure up to 0.25,
// a quadratic above that meets 1 at 1; then, unless withoutTable, the default tone table. No
// gamma.
class FunctionExposureTone {
public:
    FunctionExposureTone(double exposure, unsigned short withoutTable);
    virtual ~FunctionExposureTone() = default;
    virtual double Evaluate(double x) const;

private:
    bool noOperation_;
    double slope_ = 0.0;
    double a_ = 0.0;
    double b_ = 0.0;
    double c_ = 0.0;
    unsigned short withoutTable_;
};

} // namespace Tavno::Document::FileFormat

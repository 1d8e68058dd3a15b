#include "widgets/ParamScales.h"

#include "widgets/WidgetMath.h"

#include <algorithm>
#include <cmath>

namespace Tavno::GUI::ScaleMath {

namespace {
bool degenerate(double count, int width) { return width <= 1 || !(count > 1.0); }
} // namespace

double exponentFor(double count, double minimum, double mid)
{
    if (!(count > 1.0))
        return 1.0;
    const double x = std::min((mid - minimum) / (count - 1.0), 0.5);
    if (!(x > 0.0))
        return 1.0;
    return std::min(2.0 * x, std::log(0.5) / std::log(x));
}

int linearPosition(double value, double minimum, double count, int width)
{
    if (degenerate(count, width))
        return 0;
    return roundUpTruncated((value - minimum) * double(width - 1) / (count - 1.0));
}

double linearOffset(int position, double count, int width)
{
    if (degenerate(count, width))
        return 0.0;
    return double(position) * (count - 1.0) / double(width - 1);
}

double nonLinearOffset(int position, double count, int width, double g)
{
    if (degenerate(count, width))
        return 0.0;
    const double t = double(position) / double(width - 1);
    const double power = (count - 1.0) * std::pow(t, 1.0 / g);
    const double linear = g * double(position) * (count - 1.0) / double(width - 1);
    return std::max(power, linear);
}

int nonLinearPosition(double value, double minimum, double count, int width, double g)
{
    if (degenerate(count, width))
        return 0;
    const double offset = std::min(std::max(value, minimum) - minimum, count - 1.0);
    const double u = offset / (count - 1.0);
    const double power = double(width - 1) * std::pow(u, g);
    const double linear = offset * double(width - 1) / ((count - 1.0) * g);
    return roundUpTruncated(std::min(power, linear));
}

} // namespace Tavno::GUI::ScaleMath

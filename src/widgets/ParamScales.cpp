#include "widgets/ParamScales.h"

#include "widgets/WidgetMath.h"

#include <algorithm>
#include <cmath>

namespace Tavno::GUI::ScaleMath {

double linearStep(double count, int width)
{
    if (width <= 1 || !(count > 1.0))
        return 0.0;
    return (count - 1.0) / double(width - 1);
}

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
    const double k = linearStep(count, width);
    if (k == 0.0)
        return 0;
    return roundUpTruncated((value - minimum) / k);
}

double nonLinearFraction(int position, int width, double g)
{
    if (width <= 1)
        return 0.0;
    const double t = double(position) / double(width - 1);
    return std::max(std::pow(t, 1.0 / g), g * t);
}

int nonLinearPosition(double value, double minimum, double count, int width, double g)
{
    if (width <= 1 || !(count > 1.0))
        return 0;
    const double u = std::min(std::max(value, minimum) - minimum, count - 1.0) / (count - 1.0);
    const double r = std::min(std::pow(u, g), u / g);
    return roundUpTruncated(double(width - 1) * r);
}

} // namespace Tavno::GUI::ScaleMath

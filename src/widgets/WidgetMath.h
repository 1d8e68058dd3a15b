#pragma once

#include <climits>
#include <cmath>

namespace Tavno::GUI {

// Rounds half away from zero, as the controls' mappings are defined; values beyond int are
// held at its limits and NaN gives 0, so no conversion is undefined.
inline int roundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::round(value);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

} // namespace Tavno::GUI

namespace Tavno::GUI {

// x + 0.5 truncated toward zero (so -3.2 gives -2), held at int's limits; NaN gives 0.
inline int roundUpTruncated(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::trunc(value + 0.5);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

} // namespace Tavno::GUI

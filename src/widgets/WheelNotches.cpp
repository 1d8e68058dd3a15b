/*
 * Sums wheel deltas into whole steps and carries the signed remainder.
 */
#include "widgets/WheelNotches.h"

#include <algorithm>

namespace Tavno::GUI {

WheelNotches::WheelNotches(int step) : step_(std::max(step, 1)) {}

int WheelNotches::add(int delta)
{
    if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0))
        rest_ = 0;
    // Widened, so that no delta overflows.
    const long long sum = static_cast<long long>(rest_) + delta;
    // Division truncates toward zero: with step 120, a sum of -150 gives -1 and leaves -30.
    const long long steps = sum / step_;
    rest_ = static_cast<int>(sum - steps * step_);
    return static_cast<int>(steps);
}

} // namespace Tavno::GUI

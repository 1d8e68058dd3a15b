#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Tavno::Filters {

// Nearest integer, halves away from zero.
inline float roundHalfAway(float v)
{
    return std::trunc(v + (v < 0 ? -0.5f : 0.5f));
}

// A value on the 0..1 scale stored in an element type: integers as max * v rounded half away
// from zero and clamped, floats clamped to 0..1; NaN gives 0.
template <typename T>
inline T storeUnit(float v)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (!(v > 0.0f))
            return T(0);
        return v >= 1.0f ? T(1) : T(v);
    } else {
        const float max = float(std::numeric_limits<T>::max());
        const float s = max * v;
        if (!(s > 0.0f))
            return T(0);
        if (s >= max)
            return std::numeric_limits<T>::max();
        return T(roundHalfAway(s));
    }
}

// A float clamped to 0..max and rounded half away from zero; NaN gives 0.
inline float clampRound(float v, float max)
{
    if (!(v > 0.0f))
        return 0.0f;
    if (v >= max)
        return max;
    return roundHalfAway(v);
}

// The full value of an element type: 255, 65535 or 1.
template <typename T>
constexpr float fullValue()
{
    if constexpr (std::is_floating_point_v<T>)
        return 1.0f;
    else
        return float(std::numeric_limits<T>::max());
}

} // namespace Tavno::Filters

#pragma once

// Conversions of float results back to element types, shared by the resampling kernels.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace Tavno::DataStorage::ns_Rounding {

// Rounded half away from zero (the 0.5 added or subtracted in single precision), then
// truncated and limited to the integer type's range; NaN gives 0.
template <typename T>
inline T roundToInteger(float v)
{
    static_assert(std::is_integral_v<T>);
    const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
    if (!(r >= 1.0f))
        return T(0);
    constexpr float top = float(std::numeric_limits<T>::max());
    if (r >= top)
        return std::numeric_limits<T>::max();
    return T(std::int32_t(r));
}

// v limited to [0, 1] without branches, in this exact order: a = (v + 0) + |v| is 2v or 0,
// then ((a + 2) - |a - 2|) / 4. Kept as written so results match bit for bit.
inline float clampUnit(float v)
{
    const float a = (v + 0.0f) + (v < 0.0f ? -v : v);
    const float d = a - 2.0f;
    return ((a + 2.0f) - (d < 0.0f ? -d : d)) * 0.25f;
}

inline double clampUnit(double v)
{
    const double a = (v + 0.0) + (v < 0.0 ? -v : v);
    const double d = a - 2.0;
    return ((a + 2.0) - (d < 0.0 ? -d : d)) * 0.25;
}

// A float result stored into T: integers rounded and limited, floating types optionally
// limited to [0, 1].
template <typename T>
inline T fromFloat(float v, bool clamp)
{
    if constexpr (std::is_integral_v<T>)
        return roundToInteger<T>(v);
    else if constexpr (std::is_same_v<T, float>)
        return clamp ? clampUnit(v) : v;
    else
        return clamp ? clampUnit(double(v)) : double(v);
}

} // namespace Tavno::DataStorage::ns_Rounding

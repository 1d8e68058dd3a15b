#pragma once

#include <cmath>
#include <cstdint>

namespace Tavno::CMM::Detail {

// Halves go away from zero: add 0.5 (subtract it below 0) and truncate. Out-of-range and
// NaN inputs are limited first so the conversion itself is always defined.
inline std::int64_t RoundHalfAway(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.0e18)
        return INT64_C(9000000000000000000);
    if (v <= -9.0e18)
        return -INT64_C(9000000000000000000);
    return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5);
}

// A value on the 16-bit scale to a 16-bit sample: halves away from zero, limited to
// 0..65535, NaN to 0.
inline std::uint16_t SaturateWord(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 65535.0)
        return 65535;
    return static_cast<std::uint16_t>(v + 0.5);
}

inline std::int32_t ClampToInt32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v));
}

inline std::uint16_t ClampToWord(std::int64_t v)
{
    return v < 0 ? 0 : (v > 65535 ? 65535 : static_cast<std::uint16_t>(v));
}

// 16-bit value to 15.16 (65535 becomes 1.0) and back; the two conversions every stage
// uses where it leaves the 16-bit domain.
inline std::int32_t WordToFixed(std::uint32_t v)
{
    return static_cast<std::int32_t>(v + (v + 32767) / 65535);
}

inline std::uint16_t FixedToWord(std::int64_t w)
{
    return ClampToWord(w - ((w + 32767) >> 16));
}

} // namespace Tavno::CMM::Detail

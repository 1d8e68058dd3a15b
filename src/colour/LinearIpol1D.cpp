/*
 * Interpolates in tables of 16-bit samples, forwards and backwards, with the table supplied by the
 * caller on each call. The forward direction uses integers alone. The reverse one searches for an
 * input by calling the forward one, and falls back on float arithmetic within one segment if no
 * input gives the exact value.
 */
#include "colour/LinearIpol1D.h"

#include <cmath>

namespace Tavno::CMM {

std::uint16_t cLinearIpol1D::Eval016(std::uint16_t v, const std::uint16_t* t) const
{
    if (Domain == 0)
        return nSamples == 0 ? 0 : t[0];
    // The last input falls exactly on the last sample, where t[i + 1] below would read past the
    // table.
    if (v == 65535)
        return t[Domain];
    const std::int64_t x = static_cast<std::int64_t>(v) * Domain;
    // Turns x / 65535 into 16.16 fixed point. With 3 samples and v = 16384, x is 32768 and p is
    // 32769: segment 0, about half way.
    const std::int64_t p = x + (x + 32767) / 65535;
    const std::int64_t i = p >> 16;
    const std::int64_t f = p & 0xFFFF;
    const std::int64_t a = t[i];
    const std::int64_t b = t[i + 1];
    return static_cast<std::uint16_t>(a + ((f * (b - a) + 32768) >> 16));
}

fixed15_16_t cLinearIpol1D::Eval016To1516(std::uint16_t v, const std::uint16_t* t) const
{
    return fixed15_16_t{Eval016(v, t)};
}

std::uint16_t cLinearIpol1D::EvalReverse016(std::uint16_t v, const std::uint16_t* t) const
{
    if (Domain == 0)
        return 0;
    const int d = Domain;

    int z = 0;
    while (z < d && t[z] == 0)
        ++z;
    if (z == 0 && v == 0)
        return 0;
    int p = 0;
    while (p < d && t[d - p] == 65535)
        ++p;

    // The search position x is the input plus 1. Long runs of 0 at the start or 65535 at the end
    // narrow the range.
    std::int64_t l = 1, r = 65536;
    if (z > 1 || p > 1) {
        if (v == 0)
            return 0;
        l = z > 1 ? static_cast<std::int64_t>(z - 1) * 65535 / d - 1 : 1;
        r = p > 1 ? static_cast<std::int64_t>(d - p) * 65535 / d + 1 : 65536;
    }

    std::int64_t x = 0;
    while (r > l) {
        x = (l + r) / 2;
        const std::uint16_t c = static_cast<std::uint16_t>((x - 1) & 0xFFFF);
        const std::uint16_t f = Eval016(c, t);
        if (f == v)
            return c;
        if (f > v)
            r = x - 1;
        else
            l = x + 1;
    }

    // No exact hit: the crossing of the segment around the last search point.
    const std::int64_t xp = x > 0 ? x : 1;
    const float a = static_cast<float>(xp - 1) * (1.0f / 65535.0f) * static_cast<float>(d);
    int lo = static_cast<int>(std::floor(a));
    int hi = static_cast<int>(std::ceil(a));
    if (lo < 0)
        lo = 0;
    if (hi > d)
        hi = d;
    if (lo >= hi)
        return static_cast<std::uint16_t>(xp);
    const float x0 = static_cast<float>(lo) * 65535.0f / static_cast<float>(d);
    const float x1 = static_cast<float>(hi) * 65535.0f / static_cast<float>(d);
    // For the table 0, 60000, 65535 and v = 1, the slope is about 1.83 and the result 0.55,
    // rounded to 1.
    const float s = (static_cast<float>(t[hi]) - static_cast<float>(t[lo])) / (x1 - x0);
    // On a nearly flat segment the division would blow up, so the search point stands.
    if (std::fabs(s) < 0.01f)
        return static_cast<std::uint16_t>(xp);
    const float res = (static_cast<float>(v) - (static_cast<float>(t[lo]) - x0 * s)) / s;
    const float rounded = res < 0.0f ? res - 0.5f : res + 0.5f;
    if (!(rounded > -1.0f)) // below 0 after truncation, or NaN
        return 0;
    if (rounded >= 65536.0f)
        return 65535;
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(rounded));
}

} // namespace Tavno::CMM

/*
 * Converts colours between XYZ, xyY, Lab and LCh, and between floats and the 16-bit encodings of
 * XYZ and Lab. XYZ is the hub: Lab is reached from it through LabF and left through LabInvF, with
 * D50 as the white when none is given. The Set methods overwrite the object and return it, so
 * calls can be chained. Decoding from words does not clamp, while encoding to words saturates at
 * the ends of the range.
 */
#include "colour/ColourValues.h"

#include "colour/Rounding.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Tavno::CMM {

namespace {

// The five constants belong together: at t = 216/24389 the line gives 6/29, exactly the cube root
// there, so both branches meet and the inverse switches at the matching point.
constexpr float kLabT0 = 0.008856452f;    // 216/24389
constexpr float kLabSlope = 7.787037f;    // 841/108
constexpr float kLabOffset = 0.13793103f; // 4/29
constexpr float kLabInvT0 = 0.20689656f;  // 6/29
constexpr float kLabInvSlope = 0.12841855f; // 108/841
constexpr double kPi = 3.14159265358979323846;

// The straight line near zero avoids the infinite slope of the cube root. It also takes negative
// ratios, which CubeRoot would flatten to 0.
float LabF(float t)
{
    return t > kLabT0 ? CubeRoot(t) : kLabSlope * t + kLabOffset;
}

float LabInvF(float f)
{
    if (f > kLabInvT0)
        return f * f * f;
    // Any f below 4/29 would give a negative ratio and is cut to 0, so LabF is not undone for
    // negative input.
    const float v = (f - kLabOffset) * kLabInvSlope;
    return v < 0.0f ? 0.0f : v;
}

// x of the daylight locus, or a negative value outside its range.
double DaylightX(int kelvin)
{
    const double t = kelvin;
    // The two ranges meet without a gap because kelvin is a whole number. For 6500 the sum is
    // about 0.3128, for which DaylightY gives about 0.3292.
    if (kelvin >= 4000 && kelvin <= 7000)
        return -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063;
    if (kelvin >= 7001 && kelvin <= 25000)
        return -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.23704;
    return -1.0;
}

double DaylightY(double x)
{
    return -3.0 * x * x + 2.87 * x - 0.275;
}

float ClampF(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The 16-bit Lab encodings: L 100 at lFull, a and b offset by 128 and abStep words a unit.
inline void LabFromWords(sCIELab& lab, const std::uint16_t* in, double lFull, double abStep)
{
    // No clamping here: in the version 2 encoding the word 65535 decodes to an L of about 100.39.
    lab.L = static_cast<float>(in[0] * 100.0 / lFull);
    lab.a = static_cast<float>(in[1] / abStep - 128.0);
    lab.b = static_cast<float>(in[2] / abStep - 128.0);
}

// L is clamped to 0..100 (lFull at 100, lScale words a unit inside), a and b to -128..abMax.
inline void LabToWords(const sCIELab& lab, std::uint16_t* out, std::uint16_t lFull, double lScale,
                       double abMax, double abStep)
{
    // In version 2 an L of 50 becomes 50 * 652.8 = 32640.
    if (lab.L < 0.0f)
        out[0] = 0;
    else if (lab.L > 100.0f)
        out[0] = lFull;
    else
        out[0] = Detail::SaturateWord(static_cast<double>(lab.L) * lScale);
    const float ab[2] = {lab.a, lab.b};
    for (int i = 0; i < 2; ++i) {
        // The upper cap is applied before the offset of 128. In version 4 it gives (127 + 128) *
        // 257 = 65535, the top word exactly.
        if (ab[i] < -128.0f)
            out[i + 1] = 0;
        else
            out[i + 1] = Detail::SaturateWord((std::min(static_cast<double>(ab[i]), abMax) + 128.0) * abStep);
    }
}

} // namespace

float CubeRoot(float x)
{
    // Written as a negation so that NaN, which fails every comparison, also returns 0.
    if (!(x > 0.0f))
        return 0.0f;
    // frexp gives no defined exponent for infinity, so it must leave before the split.
    if (std::isinf(x))
        return x;
    // Splits x into m * 2^e and moves up to two powers of two into the mantissa, so the rest of
    // the exponent divides by 3 and the fit only has to cover 0.125 to 1. For x = 8, m is 0.5 and
    // e is 4, so s is -2, mp is 0.125 with root 0.5, and scaling by 2^((4 + 2) / 3) gives 2.
    int e = 0;
    const double m = std::frexp(static_cast<double>(x), &e);
    const int r = e % 3; // sign of e, as trunc(e / 3) leaves it
    const int s = r <= 0 ? r : r - 3;
    const double mp = std::ldexp(m, s);
    const double num = ((((45.2548339756803 * mp + 192.2798368355061) * mp + 119.16548242855816) * mp
                            + 13.432501390862399)
                           * mp
                       + 0.16361612265857542);
    const double den = ((((14.808840932191346 * mp + 151.97140510444356) * mp + 168.52544141015682) * mp
                            + 33.99059413502156)
                           * mp
                       + 1.0);
    const float root = static_cast<float>(num / den);
    return std::ldexp(root, (e - s) / 3);
}

// --- sCIEXYZ ---

sCIEXYZ& sCIEXYZ::Set(const sCIExyY& c)
{
    X = c.x / c.y * c.Y;
    Y = c.Y;
    Z = (1.0f - c.x - c.y) / c.y * c.Y;
    return *this;
}

sCIEXYZ& sCIEXYZ::Set(const sCIELab& lab, const sCIEXYZ& white)
{
    // A negative L means black whatever a and b hold.
    if (lab.L < 0.0f) {
        X = Y = Z = 0.0f;
        return *this;
    }
    const float fy = (lab.L + 16.0f) / 116.0f;
    // 0.002 and 0.005 are 1/500 and 1/200, undoing the factors that sCIELab::Set applies to a and
    // b.
    const float fx = fy + 0.002f * lab.a;
    const float fz = fy - 0.005f * lab.b;
    X = LabInvF(fx) * white.X;
    Y = LabInvF(fy) * white.Y;
    Z = LabInvF(fz) * white.Z;
    return *this;
}

sCIEXYZ& sCIEXYZ::Set(const sCIELab& lab)
{
    return Set(lab, kD50XYZ);
}

sCIEXYZ& sCIEXYZ::SetFromFixed115(const std::uint16_t* in)
{
    X = static_cast<float>(2.0 * in[0] / 65536.0);
    Y = static_cast<float>(2.0 * in[1] / 65536.0);
    Z = static_cast<float>(2.0 * in[2] / 65536.0);
    return *this;
}

void sCIEXYZ::ToFixed115(std::uint16_t* out) const
{
    // A negative Y blackens the whole colour; a negative X or Z is only cut to 0 by itself.
    if (Y < 0.0f) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const float v[3] = {X, Y, Z};
    for (int i = 0; i < 3; ++i) {
        if (v[i] < 0.0f)
            out[i] = 0;
        else if (v[i] > 1.99996f)
            out[i] = 65535;
        else
            out[i] = Detail::SaturateWord(static_cast<double>(v[i]) * 32768.0);
    }
}

bool sCIEXYZ::SetWhitePointFromTemp(int kelvin)
{
    // Works on a local, so a refused temperature leaves this value as it was.
    sCIExyY w = {0, 0, 0};
    if (!w.SetWhitePointFromTemp(kelvin))
        return false;
    const double x = w.x, y = w.y;
    X = static_cast<float>(x / y);
    Y = 1.0f;
    Z = static_cast<float>((1.0 - x - y) / y);
    return true;
}

// --- sCIExyY ---

sCIExyY& sCIExyY::Set(const sCIEXYZ& c)
{
    const float sum = c.X + c.Y + c.Z;
    x = c.X / sum;
    y = c.Y / sum;
    Y = c.Y;
    return *this;
}

bool sCIExyY::SetWhitePointFromTemp(int kelvin)
{
    const double dx = DaylightX(kelvin);
    if (dx < 0.0) {
        qCritical("WhitePointFromTemp: invalid temperature\n");
        return false;
    }
    x = static_cast<float>(dx);
    y = static_cast<float>(DaylightY(dx));
    Y = 1.0f;
    return true;
}

// --- sCIELab ---

sCIELab& sCIELab::Set(const sCIEXYZ& c, const sCIEXYZ& white)
{
    // Black is pinned to exact zeros; the formula below would leave the rounding residue of 116 *
    // 4/29 - 16.
    if (std::fabs(c.X) <= 1e-6f && std::fabs(c.Y) <= 1e-6f && std::fabs(c.Z) <= 1e-6f) {
        L = a = b = 0.0f;
        return *this;
    }
    const float fx = LabF(c.X / white.X);
    const float fy = LabF(c.Y / white.Y);
    const float fz = LabF(c.Z / white.Z);
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
    return *this;
}

sCIELab& sCIELab::Set(const sCIEXYZ& c)
{
    return Set(c, kD50XYZ);
}

sCIELab& sCIELab::Set(const sCIELCh& c)
{
    const double h = static_cast<double>(c.h) * kPi / 180.0;
    // Limits the result to what the version 2 encoding can hold; 127.9961 is its top a or b, 65535
    // / 256 - 128.
    L = ClampF(c.L, 0.0f, 100.0f);
    a = ClampF(static_cast<float>(c.C * std::cos(h)), -128.0f, 127.9961f);
    b = ClampF(static_cast<float>(c.C * std::sin(h)), -128.0f, 127.9961f);
    return *this;
}

sCIELab& sCIELab::SetFromFixed(const std::uint16_t* in)
{
    LabFromWords(*this, in, 65280.0, 256.0);
    return *this;
}

void sCIELab::ToFixed(std::uint16_t* out) const
{
    LabToWords(*this, out, 0xFF00, 652.8, 127.9961, 256.0);
}

sCIELab& sCIELab::SetFromFixed_V4(const std::uint16_t* in)
{
    LabFromWords(*this, in, 65535.0, 257.0);
    return *this;
}

void sCIELab::ToFixed_V4(std::uint16_t* out) const
{
    LabToWords(*this, out, 0xFFFF, 655.35, 127.0, 257.0);
}

sCIELab& sCIELab::Clamp(float amax, float amin, float bmax, float bmin)
{
    if (L < 0.0f) {
        L = a = b = 0.0f;
        return *this;
    }
    if (L > 100.0f)
        L = 100.0f;
    if (a >= amin && a <= amax && b >= bmin && b <= bmax)
        return *this;
    // With a near zero the slope b / a is unusable, so b goes straight to its edge.
    if (std::fabs(a) <= 1e-6f) {
        b = b >= 0.0f ? bmax : bmin;
        return *this;
    }
    sCIELCh lch;
    lch.Set(*this);
    const float h = lch.h;
    const float k = b / a;
    // The hue sector tells which edge the line from the origin meets. In a box of -100 to 100, a =
    // 120 and b = 60 have slope 0.5 and a hue near 27, so a becomes 100 and b becomes 50.
    if ((h >= 0.0f && h < 45.0f) || (h >= 315.0f && h <= 360.0f)) {
        a = amax;
        b = k * amax;
    } else if (h >= 45.0f && h < 135.0f) {
        b = bmax;
        a = bmax / k;
    } else if (h >= 135.0f && h < 225.0f) {
        a = amin;
        b = k * amin;
    } else if (h >= 225.0f && h < 315.0f) {
        b = bmin;
        a = bmin / k;
    } else {
        // sCIELCh::Set yields hues from 0 to below 360, so only a NaN arrives here; a and b then
        // stay unchanged.
        qCritical("Invalid angle\n");
    }
    return *this;
}

// --- sCIELCh ---

sCIELCh& sCIELCh::Set(const sCIELab& lab)
{
    // Clamped first, so chroma and hue describe the limited colour, not the raw input.
    const float l = ClampF(lab.L, 0.0f, 100.0f);
    const float a = ClampF(lab.a, -128.0f, 127.9961f);
    const float b = ClampF(lab.b, -128.0f, 127.9961f);
    L = l;
    C = static_cast<float>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
    if (std::fabs(a) <= 1e-6f && std::fabs(b) <= 1e-6f) {
        h = 0.0f;
        return *this;
    }
    double hd = std::atan2(static_cast<double>(b), static_cast<double>(a)) * 180.0 / kPi;
    while (hd < 0.0)
        hd += 360.0;
    while (hd >= 360.0)
        hd -= 360.0;
    float hf = static_cast<float>(hd);
    if (hf >= 360.0f) // a value just below 360 may round up to it
        hf = 0.0f;
    h = hf;
    return *this;
}

} // namespace Tavno::CMM

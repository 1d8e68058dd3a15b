/*
 * Converts a colour one step at a time between RGB bytes, XYZ and L*a*b*, with XYZ as the meeting
 * point of both directions. The helpers hold the piecewise curves and their inverses.
 */
#include "engine/step1/ColourConversions.h"

#include <cmath>

namespace {

float linearise(float c)
{
    return c > 0.03928f ? float(std::pow(double((c + 0.055f) / 1.055f), 2.4)) : c / 12.92f;
}

float labF(float t)
{
    return t > 0.008856f ? float(std::pow(double(t), 1.0 / 3.0)) : 7.787f * t + 0.13793103f;
}

float labFInverse(float f)
{
    const float cube = f * f * f;
    // The cube is tested, not f, so the threshold matches the one labF applies to t: f = 0.2 cubes
    // to 0.008 and takes the line, giving about 0.00797.
    return cube > 0.008856f ? cube : (f - 0.13793103f) / 7.787f;
}

float gammaEncode(float c)
{
    // Negative values from out-of-gamut colours take the linear branch, so pow never gets a
    // negative base.
    return c > 0.00304f ? 1.055f * float(std::pow(double(c), 1.0 / 2.4)) - 0.055f : 12.92f * c;
}

std::uint8_t toByte(float c)
{
    const float v = c * 255.0f + 0.5f;
    // The negated test also sends NaN to 0, which the conversion to int below could not take.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint8_t(int(v));
}

} // namespace

void RGBtoXYZ(XYZColor& out, const tagRGBTRIPLE& in)
{
    const float r = linearise(in.rgbtRed / 255.0f);
    const float g = linearise(in.rgbtGreen / 255.0f);
    const float b = linearise(in.rgbtBlue / 255.0f);
    out.X = 41.24f * r + 35.76f * g + 18.05f * b;
    out.Y = 21.26f * r + 71.52f * g + 7.22f * b;
    out.Z = 1.93f * r + 11.92f * g + 95.05f * b;
}

void XYZtoLAB(LABColor& out, const XYZColor& in)
{
    const float fx = labF(in.X / 95.047f);
    const float fy = labF(in.Y / 100.0f);
    const float fz = labF(in.Z / 108.883f);
    out.L = 116.0f * fy - 16.0f;
    out.a = 500.0f * (fx - fy);
    out.b = 200.0f * (fy - fz);
}

void LABtoXYZ(XYZColor& out, const LABColor& in)
{
    const float fy = (in.L + 16.0f) / 116.0f;
    const float fx = in.a / 500.0f + fy;
    const float fz = fy - in.b / 200.0f;
    out.X = 95.047f * labFInverse(fx);
    out.Y = 100.0f * labFInverse(fy);
    out.Z = 108.883f * labFInverse(fz);
}

void XYZtoRGB(tagRGBTRIPLE& out, const XYZColor& in)
{
    // RGBtoXYZ carries the factor 100 in its coefficients; this matrix expects white at Y = 1.
    const float x = in.X / 100.0f;
    const float y = in.Y / 100.0f;
    const float z = in.Z / 100.0f;
    const float r = 3.241f * x - 1.5374f * y - 0.4986f * z;
    const float g = -0.9692f * x + 1.876f * y + 0.0416f * z;
    const float b = 0.0556f * x - 0.204f * y + 1.057f * z;
    out.rgbtRed = toByte(gammaEncode(r));
    out.rgbtGreen = toByte(gammaEncode(g));
    out.rgbtBlue = toByte(gammaEncode(b));
}

#pragma once

#include <cstdint>

// sRGB <-> CIE XYZ (0 to 100) <-> CIE L*a*b* (D65) in single precision. Nothing in step 1
// uses them; they belong to the colour models' toolbox.

struct tagRGBTRIPLE {
    std::uint8_t rgbtBlue;
    std::uint8_t rgbtGreen;
    std::uint8_t rgbtRed;
};

struct XYZColor {
    float X;
    float Y;
    float Z;
};

struct LABColor {
    float L;
    float a;
    float b;
};

void RGBtoXYZ(XYZColor& out, const tagRGBTRIPLE& in);
void XYZtoLAB(LABColor& out, const XYZColor& in);
void LABtoXYZ(XYZColor& out, const LABColor& in);
void XYZtoRGB(tagRGBTRIPLE& out, const XYZColor& in);

#pragma once

#include <cstdint>

namespace Tavno::CMM {

struct sCIExyY;
struct sCIELab;
struct sCIELCh;

// CIE XYZ relative to a white of Y = 1.0.
struct sCIEXYZ {
    float X, Y, Z;

    sCIEXYZ& Set(const sCIExyY& xyY);
    // Lab to XYZ under a white (D50 without one).
    sCIEXYZ& Set(const sCIELab& lab, const sCIEXYZ& white);
    sCIEXYZ& Set(const sCIELab& lab);

    // XYZ 1.15: value = u / 32768.
    sCIEXYZ& SetFromFixed115(const std::uint16_t* in);
    void ToFixed115(std::uint16_t* out) const;

    // Daylight white of a colour temperature, Y = 1; false (value unchanged) outside
    // 4000..25000 kelvin.
    bool SetWhitePointFromTemp(int kelvin);
};

struct sCIExyY {
    float x, y, Y;

    sCIExyY& Set(const sCIEXYZ& xyz);
    bool SetWhitePointFromTemp(int kelvin);
};

struct sCIExyYTriple {
    sCIExyY red, green, blue;
};

struct sCIEXYZTriple {
    sCIEXYZ red, green, blue;
};

struct sCIELab {
    float L, a, b;

    sCIELab& Set(const sCIEXYZ& xyz, const sCIEXYZ& white);
    sCIELab& Set(const sCIEXYZ& xyz);
    sCIELab& Set(const sCIELCh& lch);

    // ICC version 2 encoding (L 100 = 0xFF00), the engine's internal Lab.
    sCIELab& SetFromFixed(const std::uint16_t* in);
    void ToFixed(std::uint16_t* out) const;
    // ICC version 4 encoding (L 100 = 0xFFFF).
    sCIELab& SetFromFixed_V4(const std::uint16_t* in);
    void ToFixed_V4(std::uint16_t* out) const;

    // Colour differences; 65536 marks values outside the domain of the first four.
    float DeltaE(const sCIELab& other) const;
    float CIE94DeltaE(const sCIELab& other) const;
    // This value is the reference.
    float CMCdeltaE(const sCIELab& other) const;
    float CIE2000DeltaE(const sCIELab& other, float kL, float kC, float kH) const;
    float BFDdeltaE(const sCIELab& other) const;

    // Brings a and b into the box, keeping the hue's slope.
    sCIELab& Clamp(float amax, float amin, float bmax, float bmin);
};

struct sCIELCh {
    float L, C, h;

    sCIELCh& Set(const sCIELab& lab);
};

// The white of the profile connection space.
constexpr sCIEXYZ kD50XYZ = {0.9642f, 1.0f, 0.8249f};

// Cube root of a positive number by a range-reduced rational approximation; 0 for 0,
// negative or NaN input.
float CubeRoot(float x);

// The out-of-domain colour difference.
constexpr float kDeltaEOutOfDomain = 65536.0f;

} // namespace Tavno::CMM

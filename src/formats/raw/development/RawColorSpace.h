#pragma once

#include "core/matrix/MatrixDynamic.h"

namespace Tavno::Document::FileFormat {

// An output colour space of RAW development: linear RGB of its primaries to XYZ D50 and back.
// Both matrices are empty until SetMatrixToPCS.
class RawColorSpace {
public:
    virtual ~RawColorSpace() = default;

    // Takes the primaries matrix (RGB to XYZ D50, 3 x 3) with its rows rescaled so that RGB
    // (1, 1, 1) meets the connection-space white exactly, and its inverse.
    void SetMatrixToPCS(const Tavno::MatrixDynamic<double>& primaries);

    Tavno::MatrixDynamic<double> MatrixToPCS;
    Tavno::MatrixDynamic<double> MatrixFromPCS;
};

// ProPhoto (ROMM) RGB. One object per process, made on first use.
class ColorSpace_ProPhoto : public RawColorSpace {
public:
    static const ColorSpace_ProPhoto& Get();

private:
    ColorSpace_ProPhoto();
};

// sRGB primaries adapted to D50. One object per process, made on first use.
class ColorSpace_sRGB : public RawColorSpace {
public:
    static const ColorSpace_sRGB& Get();

private:
    ColorSpace_sRGB();
};

} // namespace Tavno::Document::FileFormat

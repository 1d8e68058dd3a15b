#pragma once

#include "colour/IccSignatures.h"

#include <cstdint>

namespace Tavno::CMM {

// The engine's colour-space codes; they also stand in bits 16..20 of pixel-format words.
enum eColorSpace : std::int32_t {
    eCS_None = 0,
    eCS_Gray1 = 1, // maps to "GRAY" forwards only; 5 is the canonical code
    eCS_RGB1 = 2,  // maps to "RGB " forwards only; 6 is the canonical code
    eCS_XYZ = 3,
    eCS_Lab = 4,
    eCS_Gray = 5,
    eCS_RGB = 6,
    eCS_CMY = 7,
    eCS_CMYK = 8,
    eCS_YCbCr = 9,
    eCS_Luv = 10,
    eCS_LuvK = 11,
    eCS_HSV = 12,
    eCS_HLS = 13,
    eCS_Yxy = 14,
    eCS_MCH6 = 15,
    eCS_MCH7 = 16,
    eCS_MCH8 = 17,
    eCS_MCH9 = 18,
    eCS_MCHA = 19,
    eCS_MCHB = 20,
    eCS_MCHC = 21,
    eCS_MCHD = 22,
    eCS_MCHE = 23,
    eCS_MCHF = 24,
};

// ICC signature of a code; 0xFFFFFFFF for 0 and codes above 24.
icColorSpaceSignature ColorSpace_CMM2ICC(eColorSpace code);
// Code of a signature; 0 for every signature without one.
eColorSpace ColorSpace_ICC2CMM(icColorSpaceSignature sig);
// Channel count of a signature; 3 for every signature not listed.
int ChannelsOf(icColorSpaceSignature sig);
// Channel count (0 for a space without endpoints); the non-null out-pointers receive the
// addresses of the engine's constant white and black endpoint tables.
int EndPointsBySpace(icColorSpaceSignature sig, const std::uint16_t** white, const std::uint16_t** black);

} // namespace Tavno::CMM

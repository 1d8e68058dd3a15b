#pragma once

// The converters that turn image pixels into display texels: a transform's pixels into 8-bit
// blue, green, red (and alpha) bytes, the layouts of texture formats 6 and 7.

#include "core/base/SmartPtr.h"

#include <cstdint>

namespace Tavno::CMM {
class cProcessing;
class cXForm;
} // namespace Tavno::CMM

namespace Tavno::GPU {

// The output words of texture conversion: 24-bit BGR and 32-bit BGRA.
constexpr std::uint32_t kTextureWordBGR = 394265;
constexpr std::uint32_t kTextureWordBGRA = 396441;

// The converter of a transform whose input is one of the 24 standard words (Lab, Gray, RGB or
// CMYK; 8-bit, 16-bit or float; with or without one extra) into BGRA (with the extra) or BGR:
// a fixed-format processor. A transform whose words are laid out otherwise (a palette's
// BGRA, say) or that writes another word gets the general processor of the pixel bridge; an
// invalid transform or another colour model gets none. The processor holds the transform.
Tavno::SmartPtr<Tavno::CMM::cProcessing> GetXFormForTextures(const Tavno::CMM::cXForm* transform);

} // namespace Tavno::GPU

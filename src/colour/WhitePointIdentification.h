#pragma once

#include "colour/ColourValues.h"

#include <QString>

namespace Tavno::CMM {

// A short name: a standard illuminant, a daylight "D%d", "%1K" for the correlated colour
// temperature, or an empty string.
QString ShortIdentifyWhitePoint(const sCIExyY& white);
// A sentence naming the white point.
QString IdentifyWhitePoint(const sCIExyY& white);

} // namespace Tavno::CMM

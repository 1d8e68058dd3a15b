#pragma once

#include "colour/IccSignatures.h"

namespace Tavno::CMM {

// Tags by rendering intent (0..3); absolute colorimetric uses the colorimetric tags.
// Intents outside 0..3 are taken as 0.
icTagSignature InputTagOfIntent(icRenderingIntent intent);   // "A2Bn"
icTagSignature OutputTagOfIntent(icRenderingIntent intent);  // "B2An"
icTagSignature PreviewTagOfIntent(icRenderingIntent intent); // "pren"

} // namespace Tavno::CMM

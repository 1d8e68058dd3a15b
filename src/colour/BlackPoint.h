#pragma once

#include "colour/ColourValues.h"
#include "colour/IccSignatures.h"

namespace Tavno::CMM {

class cProfile;

// The black point of a profile for black point compensation, relative to the profile's
// media white (or to D50 when relativeToD50 is true); (0, 0, 0) and false when the profile
// lacks the intent or its colour space has no black end point. labProfile is the D50 Lab
// profile the measuring transforms convert into.
bool DetectBlackPoint(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool relativeToD50,
                      const cProfile* labProfile);
// The device black transformed to Lab, limited to L 50 with a = b = 0.
bool BlackPointFromDeviceBlack(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool relativeToD50,
                               const cProfile* labProfile);

} // namespace Tavno::CMM

#pragma once

// The entry point through which every subsystem asks for a colour conversion of pixel data,
// and the registration that lets pixel storage reach it.

#include "colour/IccSignatures.h"
#include "colour/Profile.h"
#include "colour/XForm.h"
#include "core/pixel/ProcessingHook.h"

namespace Tavno::DataStorage {

class PixelFormat;

// The processor of a valid transform: a fixed-format one for a pair of standard words of
// float, or of integer, element types; the dynamic one for every other pair. Null, with a
// critical message, for a transform without a routine ("XForm not valid\n") or a word with
// the planar or flavour bit ("Pixel format not supported\n"). The processor holds a reference
// on the transform, which must therefore live on the heap and be reference counted.
Tavno::SmartPtr<Tavno::CMM::cProcessing> GetXFormProcessing(const Tavno::CMM::cXForm* transform);

// A processor from (inFormat, inProfile) to (outFormat, outProfile), the transform coming from
// the transform manager. Null when no conversion is needed (the same profile object and
// colour space on both sides, whatever the element types or layouts) or none can be made: a
// side without a colour space has no profile, a format has no word, no transform can be built.
// A missing profile is the default of its side's colour space. Intents of -1 and flags with
// every bit set select the transform manager's defaults.
Tavno::SmartPtr<Tavno::CMM::cProcessing> GetProcessingCMM(const PixelFormat& inFormat,
                                                          Tavno::CMM::cProfile::ptr_t inProfile,
                                                          const PixelFormat& outFormat,
                                                          Tavno::CMM::cProfile::ptr_t outProfile,
                                                          Tavno::CMM::icRenderingIntent intent,
                                                          Tavno::CMM::icRenderingIntent proofingIntent,
                                                          Tavno::CMM::XFormFlags flags);

} // namespace Tavno::DataStorage

namespace Tavno::CMM {

// Registers GetProcessingCMM with pixel storage, so that copies, QImage bridges and the
// other conversions of the core convert colours. Call once at start-up before worker
// threads run (a static library's self-registration would be dropped by the linker);
// calling it again does no harm.
void initPixelColourManagement();

} // namespace Tavno::CMM

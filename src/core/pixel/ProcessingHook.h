#pragma once

// The one seam through which pixel storage reaches colour management: the conversion
// interface and the hook that finds a conversion between two pixel containers. The colour
// library implements cProcessing and registers the hook once at start-up; until then no
// conversion is found and copies move every channel the two sides share unconverted.

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/icc/ProfileBase.h"

#include <cstdint>

namespace Tavno::DataStorage {
class PixelFormat;
}

namespace Tavno::CMM {

// A pixel conversion wrapping one colour transform. Do converts count packed pixels of the
// input layout at source into count packed pixels of the output layout at destination;
// source and destination may be the same buffer.
class cProcessing : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SmartPtr<cProcessing>;

    ~cProcessing() override = default;
    virtual void Do(const void* source, void* destination, int count) const = 0;
    // The transform's pixel-format words of the two layouts.
    virtual std::uint32_t inputFormat() const = 0;
    virtual std::uint32_t outputFormat() const = 0;
};

} // namespace Tavno::CMM

namespace Tavno::DataStorage {

// Finds the conversion from (sourceFormat, sourceProfile) to (destinationFormat,
// destinationProfile); null when none is needed or none can be made. Intents of -1 and
// flags with every bit set select the colour manager's defaults.
using GetProcessingCMMFn = Tavno::SmartPtr<Tavno::CMM::cProcessing> (*)(
    const PixelFormat& sourceFormat, const Tavno::CMM::ProfilePtr& sourceProfile,
    const PixelFormat& destinationFormat, const Tavno::CMM::ProfilePtr& destinationProfile, int intent,
    int proofingIntent, std::uint32_t flags);

// Registers the colour library's look-up (once, at start-up, before worker threads run).
void setProcessingCMMHook(GetProcessingCMMFn hook);

// The registered look-up's answer, or null when nothing is registered.
Tavno::SmartPtr<Tavno::CMM::cProcessing> GetProcessingCMM(const PixelFormat& sourceFormat,
                                                          const Tavno::CMM::ProfilePtr& sourceProfile,
                                                          const PixelFormat& destinationFormat,
                                                          const Tavno::CMM::ProfilePtr& destinationProfile,
                                                          int intent, int proofingIntent, std::uint32_t flags);

} // namespace Tavno::DataStorage

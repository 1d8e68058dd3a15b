#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"

#include <cstdint>

namespace Tavno::CMM {

// An ICC profile as pixel storage sees it: a shared object compared by identity, with the
// data colour space of its header. The colour-management engine derives its profile class
// from this, so that planes and pyramids can hold profiles without depending on the engine.
class cProfileBase : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    ~cProfileBase() override = default;
    // The ICC header's data colour-space signature ('RGB ', 'GRAY', 'CMYK', 'Lab ', ...).
    virtual std::uint32_t dataColorSpaceSignature() const = 0;
};

using ProfilePtr = Tavno::SmartPtr<cProfileBase>;

} // namespace Tavno::CMM

#pragma once

#include "colour/PrecalculatedRun.h"
#include "colour/XForm.h"
#include "core/base/SmartPtr.h"
#include "core/pixel/ProcessingHook.h"

#include <cstdint>

namespace Tavno::DataStorage {

// What the bridge's processors share: the transform they run. Each holds a counted reference
// on it, so that a cache purge on another thread cannot free a transform while a processor
// made from it is in use. The layouts are the transform's two pixel-format words.
class cBridgeProcessing : public Tavno::CMM::cProcessing {
public:
    explicit cBridgeProcessing(const Tavno::CMM::cXForm* transform) : m_Transform(transform) {}

    std::uint32_t inputFormat() const override { return m_Transform->InputFormat(); }
    std::uint32_t outputFormat() const override { return m_Transform->OutputFormat(); }
    const Tavno::CMM::cXForm* Transform() const { return m_Transform.get(); }
    // Whether the pixels go through one of the engine's dedicated loops of precalculated tables.
    virtual bool HasDedicatedLoop() const { return false; }

protected:
    // The transform's dedicated loop of its own words under the bridge's rules, made on first
    // use and shared by every processor of the transform; asked for again on every run, as a
    // rebuild of the transform replaces it.
    const Tavno::CMM::cPrecalculatedRun* DedicatedLoop() const
    {
        return m_Transform->OwnPrecalculatedRun(Tavno::CMM::cPrecalculatedRun::eBridgeRules);
    }

protected:
    const Tavno::SmartPtr<const Tavno::CMM::cXForm> m_Transform;
};

} // namespace Tavno::DataStorage

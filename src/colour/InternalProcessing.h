#pragma once

#include "colour/DynamicProcessor.h"
#include "colour/SampleConverters.h"
#include "core/pixel/ProcessingHook.h"

#include <memory>

namespace Tavno::CMM {

class cPrecalculatedRun;

// The engine's own pixel conversion over a transform it does not own: the dynamic
// processor on the engine's converters. Precalculated grids of three or four inputs take a
// dedicated loop with the same results (PrecalculatedRun.h).
class cInternalProcessing : public cProcessing,
                            private tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    // The transform's own format words, or the two given.
    explicit cInternalProcessing(const cXForm& transform);
    cInternalProcessing(const cXForm& transform, CMM_PF inputFormat, CMM_PF outputFormat);
    ~cInternalProcessing() override;

    void Do(const void* source, void* destination, int count) const override;
    std::uint32_t inputFormat() const override { return Detail::sInputConv::Format(); }
    std::uint32_t outputFormat() const override { return Detail::sOutputConv::Format(); }
    const cXForm* Transform() const { return m_Transform; }
    bool HasDedicatedLoop() const { return m_Run != nullptr; }

private:
    const cXForm* m_Transform;
    std::unique_ptr<cPrecalculatedRun> m_Run;
};

} // namespace Tavno::CMM

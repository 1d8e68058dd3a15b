#pragma once

#include "colour/BridgeConverters.h"
#include "colour/BridgeProcessing.h"
#include "colour/DynamicProcessor.h"

namespace Tavno::DataStorage {

// The dynamic processor of the bridge: sample adapters chosen from the transform's two words
// at construction, for every pair without a fixed-format processor (layout bits, float with
// integer, several extras). A precalculated transform may take the engine's dedicated loop
// under the bridge's sample rules, which gives the same bytes. Each pixel is read completely
// before it is written, so source and destination may be one buffer when an output pixel is
// no larger than an input pixel.
class cDefCMMProcessing : public cBridgeProcessing,
                          private Tavno::CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    explicit cDefCMMProcessing(const Tavno::CMM::cXForm* transform);
    ~cDefCMMProcessing() override;

    void Do(const void* source, void* destination, int count) const override;
    bool HasDedicatedLoop() const override { return DedicatedLoop() != nullptr; }
};

} // namespace Tavno::DataStorage

#include "colour/DefCMMProcessing.h"

namespace Tavno::DataStorage {

cDefCMMProcessing::cDefCMMProcessing(const Tavno::CMM::cXForm* transform)
    : cBridgeProcessing(transform)
    , tDynamicProcessor(transform->InputFormat(), transform->OutputFormat())
    , m_Run(Tavno::CMM::cPrecalculatedRun::Choose(*transform, transform->InputFormat(), transform->OutputFormat(),
                                                  Tavno::CMM::cPrecalculatedRun::eBridgeRules))
{
}

cDefCMMProcessing::~cDefCMMProcessing() = default;

void cDefCMMProcessing::Do(const void* source, void* destination, int count) const
{
    if (!m_Run || !m_Run->Run(source, destination, count))
        _Do(source, destination, count, m_Transform.get());
}

} // namespace Tavno::DataStorage

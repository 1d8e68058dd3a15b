/*
 * Converts pixels for any pair of format words by trying the precalculated loop first; when there
 * is none, or its Run returns false, the inherited per-pixel loop does the work.
 */
#include "colour/DefCMMProcessing.h"

namespace Tavno::DataStorage {

cDefCMMProcessing::cDefCMMProcessing(const Tavno::CMM::cXForm* transform)
    : cBridgeProcessing(transform)
    , tDynamicProcessor(transform->InputFormat(), transform->OutputFormat())
{
}

cDefCMMProcessing::~cDefCMMProcessing() = default;

void cDefCMMProcessing::Do(const void* source, void* destination, int count) const
{
    const Tavno::CMM::cPrecalculatedRun* run = DedicatedLoop();
    if (!run || !run->Run(source, destination, count))
        _Do(source, destination, count, m_Transform.get());
}

} // namespace Tavno::DataStorage

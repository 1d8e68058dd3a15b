/*
 * Converts pixels through a borrowed transform, which must outlive the object, using a dedicated
 * loop chosen at construction where one exists.
 */
#include "colour/InternalProcessing.h"

#include "colour/PrecalculatedRun.h"

namespace Tavno::CMM {

cInternalProcessing::cInternalProcessing(const cXForm& transform)
    : cInternalProcessing(transform, transform.InputFormat(), transform.OutputFormat())
{
}

cInternalProcessing::cInternalProcessing(const cXForm& transform, CMM_PF inputFormat, CMM_PF outputFormat)
    : tDynamicProcessor(inputFormat, outputFormat)
    , m_Transform(&transform)
    , m_Run(cPrecalculatedRun::Choose(transform, inputFormat, outputFormat))
{
}

cInternalProcessing::~cInternalProcessing() = default;

void cInternalProcessing::Do(const void* source, void* destination, int count) const
{
    // Run may decline by returning false; the general path then converts the whole batch from its
    // start.
    if (!m_Run || !m_Run->Run(source, destination, count))
        _Do(source, destination, count, m_Transform);
}

} // namespace Tavno::CMM

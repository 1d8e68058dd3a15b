/*
 * Reports the factory templates' type errors: qCritical returns, so the caller can still hand back
 * null, while qFatal ends the program.
 */
#include "processing/ProcessingFactory.h"

#include <QtGlobal>

namespace Tavno::DataStorage {

void reportUnsupportedTypes(int c1, int c2)
{
    qCritical("( %d, %d ) unsupported parameters type\n", c1, c2);
}

void reportUnsupportedTypes(int c1, int c2, int c3)
{
    qCritical("( %d, %d, %d ) unsupported parameters type\n", c1, c2, c3);
}

void reportUnequalBaseTypes()
{
    qFatal("Assert x1 channelType same as a1 channelType\n");
}

} // namespace Tavno::DataStorage

#include "colour/ColourLock.h"

#include <QRecursiveMutex>

namespace Tavno::CMM {

QRecursiveMutex* ColourLock()
{
    static QRecursiveMutex lock;
    return &lock;
}

namespace {
// Made during static initialisation, so that it exists before any thread can ask.
const bool g_ColourLockMade = (ColourLock(), true);
} // namespace

} // namespace Tavno::CMM

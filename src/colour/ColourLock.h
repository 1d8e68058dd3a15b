#pragma once

class QRecursiveMutex;

namespace Tavno::CMM {

// The one process-wide lock of colour management: the profile manager and the transform
// cache hold it for all their state, also recursively from the same thread. It exists
// before main() runs and lives until exit. Take it with Tavno::RecursiveMutexLocker.
QRecursiveMutex* ColourLock();

} // namespace Tavno::CMM

// Placeholder: replaced by the full conversion module.
#include "core/convert/ConvertMemory.h"

namespace Tavno::DataStorage {

bool convertMemory(void*, const void*, int, int, int) { return false; }
bool convertMemory(void*, const void*, int, int, int, int, int) { return false; }
bool convertMemory2D(void*, const void*, int, int, int, int, int, int, int, int) { return false; }
bool interpolateMemory(void*, const void*, int, int, float, int) { return false; }
bool interpolateMemory(void*, const void*, const void*, int, int, float, int) { return false; }

} // namespace Tavno::DataStorage

#pragma once

// Pixel storage says it is exhausted with these logic errors: no chunk can be evicted (the
// swap file cannot grow), or no tile descriptor is left. Either is running out of memory.

#include <cstring>
#include <stdexcept>

namespace Tavno::DataStorage {

inline bool IsStorageExhausted(const std::logic_error& e)
{
    return std::strcmp(e.what(), "findPrey() failed") == 0 || std::strcmp(e.what(), "TileDescriptor limit reached") == 0;
}

} // namespace Tavno::DataStorage

#pragma once

#include <cstddef>

// The largest single heap request since the last reset, seen by interposing malloc, calloc
// and realloc in this test program. Not available under AddressSanitizer, which owns the
// allocator (there its own limits apply): tracking() is then false.
namespace LargestAllocation {
bool tracking();
void reset();
std::size_t largest();
} // namespace LargestAllocation

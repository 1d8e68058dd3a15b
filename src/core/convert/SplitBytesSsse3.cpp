// The split kernel over 16-pixel lanes, built for SSSE3 (chosen at run time).
#include "core/convert/SplitBytesToTiles.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// Only what follows the standard headers is built for the set, so that none of their inline
// functions is.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

#include "core/convert/SplitBytesSsse3.h"

namespace Tavno::DataStorage {

void splitBytesSsse3(const SplitBytesBand& band)
{
    splitBand<Ssse3Lanes>(band);
}

} // namespace Tavno::DataStorage

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

// The split kernel over 16-pixel lanes, built for SSSE3 (chosen at run time).
#include "core/convert/SplitBytesToTiles.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// Only what follows the standard headers is built for the set, so that none of their inline
// functions is.
#pragma GCC push_options
#pragma GCC target("ssse3")

#include "core/convert/SplitBytesSsse3.h"

namespace Tavno::DataStorage {

void splitBytesSsse3(const SplitBytesBand& band)
{
    splitBand<Ssse3Lanes>(band);
}

} // namespace Tavno::DataStorage

#pragma GCC pop_options

#endif

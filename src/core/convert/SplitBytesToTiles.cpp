/*
 * Checks a band and hands it to the widest split kernel the processor supports. The candidates are
 * listed widest first by run-time tests of the processor, and the front of that list is kept for
 * all later calls.
 */
#include "core/convert/SplitBytesToTiles.h"

#include "core/convert/SplitBytesKernel.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAVNO_SPLIT_SHUFFLES 1
#endif

namespace Tavno::DataStorage {

namespace {

void splitScalar(const SplitBytesBand& band)
{
    splitBand<ScalarLanes>(band);
}

} // namespace

std::vector<SplitBytesRoutine> splitBytesRoutines()
{
    std::vector<SplitBytesRoutine> routines;
#ifdef TAVNO_SPLIT_SHUFFLES
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        routines.push_back({"avx512vbmi", &splitBytesVbmi});
    if (__builtin_cpu_supports("avx2"))
        routines.push_back({"avx2", &splitBytesAvx2});
    if (__builtin_cpu_supports("ssse3"))
        routines.push_back({"ssse3", &splitBytesSsse3});
#endif
    // Added without a test, so the list is never empty and front() below is valid.
    routines.push_back({"scalar", &splitScalar});
    return routines;
}

void splitBytesToTiles(const SplitBytesBand& band)
{
    // Comparing with kSplitTileSide - rows avoids a sum that could overflow: firstRow 60 with 5
    // rows gives 60 > 59 and is refused.
    if (band.width < 1 || band.rows < 1 || band.firstRow < 0 || band.firstRow > kSplitTileSide - band.rows ||
        band.planeCount < 1 || band.planeCount > 4 || band.firstColumn < 0 || band.firstColumn >= kSplitTileSide)
        return;
    // Chosen once: the processor does not change while the program runs.
    static const SplitBytesKernel kernel = splitBytesRoutines().front().kernel;
    kernel(band);
}

void finishStreaming()
{
#ifdef TAVNO_SPLIT_SHUFFLES
    _mm_sfence();
#endif
}

} // namespace Tavno::DataStorage

#pragma once

#include <cstddef>
#include <vector>

namespace Tavno::DataStorage {

// rows rows of width interleaved pixels of planeCount (1 to 4) 8-bit samples, each
// sourceStride bytes after the last, to be split into the rows of 64 x 64 tiles of one byte an
// element (the reverse of interleaveBytes): tileStarts[j * planeCount + c] is plane c's place,
// in tile row 0, in the j-th tile the rows cross, at the rows' first column there; source row r
// goes to tile row firstRow + r (firstRow + rows at most 64). The rows begin at column
// firstColumn (0 to 63) of their first tile and fill each further tile from column 0.
// differs[j * planeCount + c] is set to 1 (never cleared) when a sample going there is not
// references[j * planeCount + c]. With stream, groups of samples whose place is aligned to
// their size (16, 32 or 64 bytes, by the instruction set) are stored past the caches, for
// writes far larger than they are: the caller calls finishStreaming() on its thread before any
// other thread may read them.
struct SplitBytesBand {
    unsigned char* const* tileStarts = nullptr;
    int firstRow = 0;
    int rows = 0;
    int planeCount = 0;
    const unsigned char* source = nullptr;
    std::ptrdiff_t sourceStride = 0;
    int firstColumn = 0;
    int width = 0;
    const unsigned char* references = nullptr;
    unsigned char* differs = nullptr;
    bool stream = false;
};

// Nothing outside the rows' samples is read or written; a band out of the ranges above writes
// nothing.
void splitBytesToTiles(const SplitBytesBand& band);
// Orders this thread's streamed stores before its later stores (a lock's release among them).
void finishStreaming();

// The kernels behind splitBytesToTiles that this processor runs, widest first ("scalar", which
// runs anywhere, last); splitBytesToTiles uses the first. Each takes a band already checked and
// writes the same bytes.
using SplitBytesKernel = void (*)(const SplitBytesBand& band);
struct SplitBytesRoutine {
    const char* name;
    SplitBytesKernel kernel;
};
std::vector<SplitBytesRoutine> splitBytesRoutines();

} // namespace Tavno::DataStorage

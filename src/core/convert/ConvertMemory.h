#pragma once

#include <cstddef>
#include <vector>

namespace Tavno::DataStorage {

// Conversion of sample runs between element types (-1 u8, -2 u16, -3 float, -4 double; a
// positive code is an opaque element of that many bytes, only ever copied). The destination
// type comes first in every signature. An unsupported pair logs
// "can't convert memory for src type: %d, dst type: %d\n" (source first), writes nothing and
// returns false. A count, width or height below 1 converts nothing and returns true. Source
// and destination must not overlap; equal types are copied bit for bit.
// Integer -> float multiplies by the nearest float (double) of 1/255 or 1/65535; float ->
// integer rounds half away from zero in the source precision and clamps to the integer range
// (NaN -> 0).
bool convertMemory(void* destination, const void* source, int destinationType, int sourceType, int count);

// The same with signed byte steps between consecutive samples on each side.
bool convertMemory(void* destination, const void* source, int destinationType, int sourceType, int count,
                   int destinationStep, int sourceStep);

// height rows of width samples; rows are the strides apart (bytes), samples the steps apart.
bool convertMemory2D(void* destination, const void* source, int destinationType, int sourceType, int width,
                     int height, int destinationStep, int sourceStep, int destinationStride, int sourceStride);

// height rows of width pixels of planeCount (1 to 4) 8-bit samples, each row of the destination
// (destinationStride bytes apart) interleaved from the rows of the planes (each its own stride
// apart; 0 repeats one row). Other plane counts write nothing.
void interleaveBytes(unsigned char* destination, std::ptrdiff_t destinationStride, const unsigned char* const* planes,
                     const std::ptrdiff_t* planeStrides, int planeCount, int width, int height);

// The same for a reader going from block to block (a tile's planes), with two choices for
// reads far larger than the caches. ahead, when not null, holds planeCount addresses (null
// ones skipped) of blocks of kInterleaveAheadBytes that the caller reads next: their lines are
// requested a share after each row, so that they are on their way when the next call starts
// (the processor follows none of them across a page by itself). stream stores the 64-byte
// lines that a destination row covers whole past the caches (the others through them); the
// caller then calls finishStreaming() on its thread before another thread reads them.
constexpr std::ptrdiff_t kInterleaveAheadBytes = 4096;
void interleaveBytes(unsigned char* destination, std::ptrdiff_t destinationStride, const unsigned char* const* planes,
                     const std::ptrdiff_t* planeStrides, int planeCount, int width, int height,
                     const unsigned char* const* ahead, bool stream);

// The lines where the rows of pieces side by side meet, for a reader interleaving a row of
// blocks from left to right: where a destination row does not end on a line, the piece on the
// left keeps its last, cut line in `lines` (64 bytes a row of the call, at a 64-byte boundary;
// calls of at most 64 rows) rather than storing it through the caches, and the next piece adds
// its bytes to that line and stores it whole, past the caches when streaming. from: where each
// kept line's bytes start. held: lines hold such row ends for the next call. Bytes written are
// the same as without.
struct InterleaveSeams {
    unsigned char* lines = nullptr;
    unsigned char from[64] = {};
    bool held = false;
};

// interleaveBytes with seams: the left piece's kept row ends taken when seams->held, and this
// call's kept when keep (the next call is then for the piece that starts where this one ends,
// on the same rows); seams->held then says whether they were. Not every kernel keeps them.
void interleaveBytes(unsigned char* destination, std::ptrdiff_t destinationStride, const unsigned char* const* planes,
                     const std::ptrdiff_t* planeStrides, int planeCount, int width, int height,
                     const unsigned char* const* ahead, bool stream, InterleaveSeams* seams, bool keep);

// The kernels behind interleaveBytes that this processor runs, widest first ("scalar", which
// runs anywhere, last); interleaveBytes uses the first. Each takes arguments already checked
// (1 to 4 planes, width and height at least 1) and writes the same bytes.
using InterleaveBytesKernel = void (*)(unsigned char* destination, std::ptrdiff_t destinationStride,
                                       const unsigned char* const* planes, const std::ptrdiff_t* planeStrides,
                                       int planeCount, int width, int height, const unsigned char* const* ahead,
                                       bool stream);
struct InterleaveBytesRoutine {
    const char* name;
    InterleaveBytesKernel kernel;
};
std::vector<InterleaveBytesRoutine> interleaveBytesRoutines();

// Whether the pair of types converts (what the conversions above refuse, without a message).
bool canConvertMemory(int destinationType, int sourceType);

// destination <- destination + (source - destination) * weight, in place; source and
// destination types must be equal and among -1 to -4 (false otherwise, nothing logged). A
// weight of 0 or less touches nothing and returns true. 8/16-bit samples blend on the integer
// scale (weight rounded to 1/255 or 1/65535 steps, truncating) and saturate at the type's
// range when a weight above 1 extrapolates; float and double simply extrapolate.
bool interpolateMemory(void* destination, const void* source, int destinationType, int sourceType, float weight,
                       int count);

// The same with a per-sample weight mask * weight (mask of the same element type; 8/16-bit
// masks scale the integer weight by mask / 255 or mask / 65535, truncating).
bool interpolateMemory(void* destination, const void* source, const void* mask, int destinationType,
                       int sourceType, float weight, int count);

} // namespace Tavno::DataStorage

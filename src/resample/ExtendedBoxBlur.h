#pragma once

// Arithmetic core of the extended-box blur: n passes (n odd; callers use 3) of a box of odd
// width w whose two end taps carry a fractional weight, chosen so that the variances of the
// passes add up to sigma^2. One pass runs as a running sum down the 64 columns of a strip, so
// its cost does not depend on sigma.
//
// Strip layout: element (row i, column c) at 64 * i + c; block b is rows 64b ... 64b + 63.
// Transposed layout: element (row i, column c) at i + outStride * c, outStride a multiple of 4.

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage::ns_cltBlur {

// The parameters of one axis.
struct TB_AlgData {
    std::int32_t radius;          // (w + 1) / 2: the kernel has 2 * radius + 1 taps
    std::int32_t passes;          // n
    float boxWeight;              // alpha: added to edgeWeight on the w inner taps
    float edgeWeight;             // beta: every tap of the wider box; alone on the two end taps
    float innerWeight;            // alpha + beta
    std::int32_t tileRadius;      // ((radius - 1) / 64) + 1: one pass's reach in tiles
    std::int32_t totalTileRadius; // ((radius * n - 1) / 64) + 1: the reach of all passes
};

struct TB_AlgData2D {
    TB_AlgData x; // horizontal, from sigma x
    TB_AlgData y; // vertical, from sigma y

    TB_AlgData2D(float sigmaX, float sigmaY, std::int32_t passes);

    // One axis, in single precision in a fixed order (the results are compared to the digit).
    // sigma = 0 gives the identity (radius 1, alpha 1, beta 0); a negative sigma acts as |sigma|,
    // a NaN or infinite one as 0, and one beyond 5e8 as 5e8.
    static void MakeValues(float sigma, std::int32_t passes, TB_AlgData& out);
};

// One pass over block `block` of a strip of `length` rows and `count` (<= 64) columns. On
// entry the accumulator holds the pass's output at the row before the block, on exit at its
// last row. Rows beyond the strip's ends repeat its first and last rows.
void TB_ProcessTile(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                    std::int32_t length, std::int32_t count, std::int32_t outStride, bool transposed);

// The same, four columns (and, transposed, four rows) at a time with the same float operations
// in the same order: every stored result equals the scalar routine's bit for bit. Columns up
// to the next multiple of 4 and, transposed, rows up to the next multiple of 4 past the end
// are computed too (inside the buffers, never stored to a channel). Buffers 16-byte aligned.
void TB_ProcessTile_SSE(const float* in, float* out, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                        std::int32_t length, std::int32_t count, std::int32_t outStride, bool transposed);

// Starts a pass's running sum at block `block`: the output at the row before it, as if every
// row above held the block's first row (exact at the strip's top, and after a run of rows of
// one value that the first row shares). rowMask as for TB_StripPass.
void TB_StartAccumulator(const float* in, float* accumulator, const TB_AlgData& alg, std::int32_t block,
                         std::int32_t length, std::int32_t count, std::int32_t rowMask = -1);

// The pass's output at row - 1 summed directly from its 2 * radius + 1 taps (rows past the
// strip's ends repeat its first and last), in a ring as for TB_StripPass or, in the blocks
// form, from a table of blocks as for TB_BlockPass: a running sum begun there carries nothing
// from the rows above.
void TB_AccumulatorAt(const float* in, float* accumulator, const TB_AlgData& alg, std::int32_t row,
                      std::int32_t length, std::int32_t count, std::int32_t rowMask);
template <typename In>
void TB_AccumulatorAtBlocks(const void* const* blocks, float* accumulator, const TB_AlgData& alg, std::int32_t row,
                            std::int32_t length, std::int32_t count);

// One pass over block `block` with input and output both in strip layout, as TB_ProcessTile
// computes it, in buffers whose row r lives at 64 * (r & rowMask): rings of rowMask + 1 rows
// (a power of two), or whole strips with rowMask = -1. The accumulator is read at the block's
// start and written at its end.
using TB_StripPass = void (*)(const float* in, float* out, float* accumulator, const TB_AlgData& alg,
                              std::int32_t block, std::int32_t length, std::int32_t count, std::int32_t rowMask);

// The strip-layout pass routines this processor runs, the widest vector unit first and the
// scalar routine last. They perform the same float operations in the same order per element,
// so their results are identical bit for bit; the vector ones also compute columns up to the
// next multiple of their width inside the 64-wide rows (never stored to a channel).
// rows: the same pass over rows begin ... end - 1 only (end <= length), reading a ring of
// inMask + 1 rows and writing row r at 64 * (r & outMask), so that passes can follow each
// other a few rows apart through rings small enough for the first-level cache. Called for
// consecutive row ranges, it gives the rows the block form gives.
using TB_StripRows = void (*)(const float* in, std::int32_t inMask, float* out, std::int32_t outMask,
                              float* accumulator, const TB_AlgData& alg, std::int32_t begin, std::int32_t end,
                              std::int32_t length, std::int32_t count);
struct TB_StripRoutine {
    const char* name;
    TB_StripPass pass;
    TB_StripRows rows;
};
std::vector<TB_StripRoutine> TB_StripRoutines();

// The routine the tiled blur uses: the first of TB_StripRoutines() when the processor test
// finds the vector unit, the scalar one otherwise.
TB_StripPass TB_PickStripPass(bool vector);
TB_StripRows TB_PickStripRows(bool vector);

// The same pass reading its input from a table of blocks instead of a ring: row r of the
// input is row r % 64 of the block of elements In (float, std::uint8_t or std::uint16_t; 64
// a row) that blocks[r / 64] points to, so that blocks can be read where they are stored and
// integers become floats (exactly) as they are read. The output is a ring as for
// TB_StripPass; the results are those of the strip routines on the blocks as floats, bit for
// bit.
using TB_BlockPass = void (*)(const void* const* blocks, float* out, float* accumulator, const TB_AlgData& alg,
                              std::int32_t block, std::int32_t length, std::int32_t count, std::int32_t rowMask);
// The block pass over rows begin ... end - 1, as TB_StripRows is the strip pass's.
using TB_BlockRows = void (*)(const void* const* blocks, float* out, std::int32_t outMask, float* accumulator,
                              const TB_AlgData& alg, std::int32_t begin, std::int32_t end, std::int32_t length,
                              std::int32_t count);
struct TB_BlockRoutine {
    const char* name;
    TB_BlockPass pass;
    TB_BlockRows rows;
};
// As TB_StripRoutines, for blocks of In.
template <typename In>
std::vector<TB_BlockRoutine> TB_BlockRoutines();
template <typename In>
TB_BlockPass TB_PickBlockPass(bool vector);
template <typename In>
TB_BlockRows TB_PickBlockRows(bool vector);
template <typename In>
void TB_StartAccumulatorBlocks(const void* const* blocks, float* accumulator, const TB_AlgData& alg,
                               std::int32_t block, std::int32_t length, std::int32_t count);

// CPUID of the leaf (subleaf 0): EAX, EBX, ECX, EDX into regs[0..3]; zeros off x86.
void cpuid(std::int32_t regs[4], std::int32_t leaf);
// True when CPUID leaf 0 reports a highest leaf above 0 and leaf 1 sets EDX bit 25 (SSE).
bool Check_SSEAvailable();

} // namespace Tavno::DataStorage::ns_cltBlur

#pragma once

#include "core/matrix/MatrixDynamic.h"

#include <cstdint>

namespace Tavno::DataStorage {
class ProgressData;
}

// The smoothing of a byte mask that the hard mask of step 1 and the result mask of step 2
// share: the separable Gaussian over rows and columns and the contrast table.
namespace Tavno {

// A smoothed sum as a mask byte: trunc(s + 0.5) limited to 0 .. 255; a negative sum or NaN
// gives 0.
inline std::uint8_t roundedByte(float s)
{
    const float v = s + 0.5f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint8_t(int(v));
}

// Smooths the matrix in place with the Gaussian of radius r (GaussKernel1D of 2r + 1 taps,
// width 3): every row, then every column, each sample the kernel's sum over its clamped
// neighbours taken in tap order in single precision and rounded to a byte. Rows and blocks of
// columns run on the task scheduler's threads; one pass per row and per column reaches the
// progress object from the calling thread. False when cancelled (the matrix is then partly
// smoothed); r < 1 leaves the matrix alone.
bool smoothMask(MatrixDynamic<unsigned char>& m, int r, DataStorage::ProgressData* progress);

// Replaces every value by the contrast table of c (limited to -100 .. 100), rows in parallel,
// one pass per row; false when cancelled.
bool contrastMask(MatrixDynamic<unsigned char>& m, int c, DataStorage::ProgressData* progress);

// The contrast table of a smoothed mask; c in -100 .. 100: 0 up to k = trunc(3c / 2), 255 from
// 255 - k, a linear stretch between.
void contrastTable(int c, unsigned char table[256]);

} // namespace Tavno

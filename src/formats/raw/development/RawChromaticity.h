#pragma once

// Chromaticity, XYZ and white-point adaptation of RAW development. Whites built here have
// Y = 1. Pure functions of their arguments and constant tables, in double precision.

#include "core/matrix/MatrixDynamic.h"

#include <utility>
#include <vector>

namespace Tavno::Document::FileFormat {

// The white of the profile connection space: D50 rounded to four decimals, (0.3457, 0.3585).
std::pair<double, double> PCStoXY();
// Its XYZ, (0.9642957, 1, 0.8251046).
std::vector<double> PCStoXYZ();
// (x / y, 1, (1 - x - y) / y) after limiting x and y to 0.000001 .. 0.999999 and scaling the pair
// down to a sum of 0.999999 when it is larger.
std::vector<double> XYtoXYZ(const std::pair<double, double>& xy);
// (X / s, Y / s) with s = X + Y + Z; the connection-space white when s is 0 or less. Missing
// elements count as 0.
std::pair<double, double> XYZtoXY(const std::vector<double>& xyz);
// The Bradford adaptation (3 x 3) of XYZ seen under white1 to XYZ seen under white2; each cone
// ratio limited to 0.1 .. 10.
Tavno::MatrixDynamic<double> MapWhiteMatrix(const std::pair<double, double>& white1,
                                            const std::pair<double, double>& white2);

} // namespace Tavno::Document::FileFormat

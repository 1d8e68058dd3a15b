#pragma once

#include "colour/ColourValues.h"
#include "colour/Matrix.h"

namespace Tavno::CMM {

// The Bradford cone-response matrix, the default of every adaptation.
extern const mat33real_t kBradfordMatrix;

// Von Kries adaptation from white src to white dst in the cone space of coneMatrix
// (Bradford when null). False, output untouched, when the cone matrix is singular.
bool AdaptationMatrix(mat33real_t& out, const sCIEXYZ& src, const sCIEXYZ& dst, const mat33real_t* coneMatrix = nullptr);
// value adapted from white src to white dst with Bradford.
bool AdaptToIlluminant(sCIEXYZ& out, const sCIEXYZ& src, const sCIEXYZ& dst, const sCIEXYZ& value);
// Linear RGB to XYZ under a white: RGB (1, 1, 1) maps to the white (Y = 1). False, output
// untouched, when the primaries are degenerate or the matrix would not be finite.
bool BuildRGB2XYZ_TransferMatrix(mat33real_t& out, const sCIExyY& white, const sCIExyYTriple& primaries);
// M := A(D50 -> white) * M, or A(white -> D50) * M; M unchanged on failure.
bool AdaptMatrixFromD50(mat33real_t& m, const sCIExyY& white);
bool AdaptMatrixToD50(mat33real_t& m, const sCIExyY& white);

} // namespace Tavno::CMM

// Matrix-shapers built from the colorants and tone curves of profiles.
#include "colour/GammaTable.h"
#include "colour/MatrixShaper.h"
#include "colour/Profile.h"

namespace Tavno::CMM {

namespace {

// Columns are the red, green and blue colorants.
mat33real_t ColorantMatrix(const sCIEXYZTriple& c)
{
    // Device (1, 0, 0) therefore yields the red colorant's X, Y and Z, and (1, 1, 1) the sum of
    // the three colorants.
    return mat33real_t{{{c.red.X, c.green.X, c.blue.X}, {c.red.Y, c.green.Y, c.blue.Y}, {c.red.Z, c.green.Z, c.blue.Z}}};
}

// The three RGB tone curves, or false when one is missing.
bool TakeRGBCurves(const cProfile& p, cGammaTable out[3])
{
    const cGammaTable* r = p.Tag<cGammaTable>(icSigRedTRCTag);
    const cGammaTable* g = p.Tag<cGammaTable>(icSigGreenTRCTag);
    const cGammaTable* b = p.Tag<cGammaTable>(icSigBlueTRCTag);
    // Checked before the first copy, so out is untouched on failure.
    if (!r || !g || !b)
        return false;
    out[0] = *r;
    out[1] = *g;
    out[2] = *b;
    return true;
}

cMatrixShaper& Fail(cMatrixShaper& out)
{
    // Replaces whatever out held, so a failed build cannot leave an earlier shaper in use; callers
    // notice through IsValid().
    out = cMatrixShaper();
    return out;
}

} // namespace

cMatrixShaper& cMatrixShaper::BuildToPCS(const cProfile& p, cMatrixShaper& out)
{
    // Gray profiles are diverted first because they are built from one gray curve and the
    // illuminant, not from colorants.
    if (p.ColorSpace() == icSigGrayData)
        return BuildGrayToPCS(p, out);
    cGammaTable curves[3];
    sCIEXYZTriple colorants;
    if (!TakeRGBCurves(p, curves) || !p.TakeColorants(colorants))
        return Fail(out);
    out = cMatrixShaper(ColorantMatrix(colorants), curves, eMtxShaper_DeviceIn);
    return out;
}

cMatrixShaper& cMatrixShaper::BuildFromPCS(const cProfile& p, cMatrixShaper& out)
{
    if (p.ColorSpace() == icSigGrayData)
        return BuildGrayFromPCS(p, out);
    cGammaTable curves[3];
    if (!TakeRGBCurves(p, curves))
        return Fail(out);
    // The way back runs in the opposite order: inverse matrix first, then the reversed curves.
    cGammaTable reversed[3];
    for (int c = 0; c < 3; ++c)
        curves[c].Reverse(reversed[c], 0);
    sCIEXYZTriple colorants;
    if (!p.TakeColorants(colorants))
        return Fail(out);
    mat33real_t inverse;
    // Fails when the colorants are linearly dependent, for instance when two are proportional, as
    // XYZ then does not determine one RGB triple.
    if (!ColorantMatrix(colorants).InverseTo(inverse))
        return Fail(out);
    out = cMatrixShaper(inverse, reversed, eMtxShaper_DeviceOut);
    return out;
}

cMatrixShaper& cMatrixShaper::BuildGrayToPCS(const cProfile& p, cMatrixShaper& out)
{
    const cGammaTable* gray = p.Tag<cGammaTable>(icSigGrayTRCTag);
    if (!gray)
        return Fail(out);
    cGammaTable curves[3];
    if (p.PCS() == icSigLabData) {
        gray->FromLstarToXYZ(curves);
    } else {
        curves[0] = *gray;
        curves[1] = *gray;
        curves[2] = *gray;
    }
    const sCIEXYZ& w = p.Illuminant();
    // Each channel carries a third of the illuminant, so three equal curve results g add up to g
    // times the illuminant: an X of 0.9642 gives thirds of 0.3214, and g = 0.5 yields 0.4821.
    const float row[3] = {w.X / 3.0f, w.Y / 3.0f, w.Z / 3.0f};
    const mat33real_t m{{{row[0], row[0], row[0]}, {row[1], row[1], row[1]}, {row[2], row[2], row[2]}}};
    out = cMatrixShaper(m, curves, eMtxShaper_DeviceIn);
    return out;
}

cMatrixShaper& cMatrixShaper::BuildGrayFromPCS(const cProfile& p, cMatrixShaper& out)
{
    const cGammaTable* gray = p.Tag<cGammaTable>(icSigGrayTRCTag);
    if (!gray)
        return Fail(out);
    cGammaTable curves[3];
    if (p.PCS() == icSigLabData) {
        cGammaTable xyz[3];
        gray->FromLstarToXYZ(xyz);
        for (int c = 0; c < 3; ++c)
            xyz[c].Reverse(curves[c], 0);
    } else {
        // The three curves are equal here, so one reversal serves them all.
        const cGammaTable reversed = gray->Reverse(0u);
        curves[0] = reversed;
        curves[1] = reversed;
        curves[2] = reversed;
    }
    // Only Y feeds the outputs, scaled so that the illuminant's own Y becomes 1.0; X and Z have no
    // influence.
    const float y = 1.0f / p.Illuminant().Y;
    const mat33real_t m{{{0.0f, y, 0.0f}, {0.0f, y, 0.0f}, {0.0f, y, 0.0f}}};
    out = cMatrixShaper(m, curves, eMtxShaper_DeviceOut);
    return out;
}

cMatrixShaper& cMatrixShaper::BuildNonePCS(const cProfile& input, const cProfile& output, cMatrixShaper& out)
{
    sCIEXYZTriple a, b;
    if (!input.TakeColorants(a) || !output.TakeColorants(b))
        return Fail(out);
    mat33real_t bInverse;
    if (!ColorantMatrix(b).InverseTo(bInverse))
        return Fail(out);
    // The right factor acts first: input device to XYZ, then XYZ to output device. Equal colorants
    // on both sides give nearly the unit matrix, which the constructor then drops.
    const mat33real_t m = bInverse * ColorantMatrix(a);
    cGammaTable inCurves[3], outCurves[3];
    if (!TakeRGBCurves(input, inCurves) || !TakeRGBCurves(output, outCurves))
        return Fail(out);
    cGammaTable reversed[3];
    // Only the output's curves are reversed: the input's are applied forward before the matrix,
    // these after it to return to device values.
    for (int c = 0; c < 3; ++c)
        outCurves[c].Reverse(reversed[c], 0);
    out = cMatrixShaper(m, inCurves, reversed, MtxShaperFlags(eMtxShaper_DeviceIn) | eMtxShaper_DeviceOut);
    return out;
}

} // namespace Tavno::CMM

/*
 * Builds the 3x3 matrices that carry XYZ colours from one white to another and linear RGB to XYZ.
 * AdaptationMatrix does the basic work: AdaptToIlluminant applies its result to one colour, and
 * the two D50 functions multiply it onto an existing matrix. Outputs are written at the end, after
 * the steps that can fail.
 */
#include "colour/ChromaticAdaptation.h"

#include <cmath>

namespace Tavno::CMM {

const mat33real_t kBradfordMatrix = {{
    {0.8951f, 0.2664f, -0.1614f},
    {-0.7502f, 1.7135f, 0.0367f},
    {0.0389f, -0.0685f, 1.0296f},
}};

namespace {

vec3real_t ToVec(const sCIEXYZ& c)
{
    return vec3real_t{{c.X, c.Y, c.Z}};
}

} // namespace

bool AdaptationMatrix(mat33real_t& out, const sCIEXYZ& src, const sCIEXYZ& dst, const mat33real_t* coneMatrix)
{
    const mat33real_t& cone = coneMatrix ? *coneMatrix : kBradfordMatrix;
    mat33real_t coneInv;
    if (!cone.InverseTo(coneInv))
        return false;
    const vec3real_t rs = cone * ToVec(src);
    const vec3real_t rd = cone * ToVec(dst);
    // Each cone response is scaled by the ratio of the two whites, so src lands on dst: its
    // responses rs become rd, and the inverse leads back to XYZ.
    const mat33real_t d = mat33real_t::Diagonal(rd[0] / rs[0], rd[1] / rs[1], rd[2] / rs[2]);
    out = coneInv * (d * cone);
    return true;
}

bool AdaptToIlluminant(sCIEXYZ& out, const sCIEXYZ& src, const sCIEXYZ& dst, const sCIEXYZ& value)
{
    mat33real_t a;
    if (!AdaptationMatrix(a, src, dst, nullptr))
        return false;
    const vec3real_t r = a * ToVec(value);
    out = sCIEXYZ{r[0], r[1], r[2]};
    return true;
}

bool BuildRGB2XYZ_TransferMatrix(mat33real_t& out, const sCIExyY& white, const sCIExyYTriple& primaries)
{
    const sCIExyY* p[3] = {&primaries.red, &primaries.green, &primaries.blue};
    mat33real_t m;
    for (int j = 0; j < 3; ++j) {
        m[0][j] = p[j]->x;
        m[1][j] = p[j]->y;
        // Each column is one primary with z = 1 - x - y: red at 0.64, 0.33 gets 0.03. Its Y is not
        // used.
        m[2][j] = 1.0f - p[j]->x - p[j]->y;
    }
    mat33real_t inv;
    if (!m.InverseTo(inv))
        return false;
    // The white as XYZ with Y = 1; s then holds the amounts of the primaries that add up to it.
    const vec3real_t w{{white.x / white.y, 1.0f, (1.0f - white.x - white.y) / white.y}};
    const vec3real_t s = inv * w;
    // A white on y = 0 (or chromaticities that are no numbers) scales every column by
    // infinity or NaN: no colour space, and colorants no conversion could use.
    mat33real_t r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = m[i][j] * s[j];
            if (!std::isfinite(r[i][j]))
                return false;
        }
    out = r;
    return true;
}

namespace {

// m preceded by the Bradford adaptation between D50 and white, in the direction given.
bool AdaptMatrixWithD50(mat33real_t& m, const sCIExyY& white, bool fromD50)
{
    sCIEXYZ w;
    w.Set(white);
    mat33real_t a;
    if (!AdaptationMatrix(a, fromD50 ? kD50XYZ : w, fromD50 ? w : kD50XYZ, nullptr))
        return false;
    // Colours are column vectors, so the left factor acts last: first m, then the adaptation.
    m = a * m;
    return true;
}

} // namespace

bool AdaptMatrixFromD50(mat33real_t& m, const sCIExyY& white)
{
    return AdaptMatrixWithD50(m, white, true);
}

bool AdaptMatrixToD50(mat33real_t& m, const sCIExyY& white)
{
    return AdaptMatrixWithD50(m, white, false);
}

} // namespace Tavno::CMM

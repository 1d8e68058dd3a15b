/*
 * Chooses and carries out the step that takes 16-bit colour words from one side's XYZ or Lab to
 * the other's. CalcEvaluator works out a matrix and offset in floating point, stores them in fixed
 * point and selects one of four member functions. All four funnel through ApplyXYZ, because the
 * correction is linear in XYZ and cannot be applied to Lab directly. CalcEvaluator must succeed
 * before the evaluators are of use, and a null m_Evaluator after success means that the words need
 * no change.
 */
#include "colour/Conversion.h"

#include "colour/ChromaticAdaptation.h"
#include "colour/Rounding.h"

#include <QtGlobal>

#include <cmath>
#include <utility>

namespace Tavno::CMM {

cConversion::cConversion()
    : m_Matrix(mat33fixed_t::Identity())
    , m_Offset{}
{
}

// The evaluator is only meaningful with the matrix and offset chosen alongside it, so the three
// move together.
void cConversion::swap(cConversion& o)
{
    std::swap(m_Evaluator, o.m_Evaluator);
    std::swap(m_Matrix, o.m_Matrix);
    std::swap(m_Offset, o.m_Offset);
}

bool cConversion::AbsoluteMatrix(const sSide& in, const sSide& out, float adaptationState, mat33real_t& m)
{
    const vec3real_t vin = in.adaptation * vec3real_t{{in.white.X, in.white.Y, in.white.Z}};
    const vec3real_t vout = out.adaptation * vec3real_t{{out.white.X, out.white.Y, out.white.Z}};
    float s[3];
    for (int k = 0; k < 3; ++k) {
        // Rejects a zero or NaN output white and a non-finite input white before dividing; m is
        // not touched on this path.
        if (!(std::fabs(vout[k]) > 0.0f) || !std::isfinite(vin[k]))
            return false;
        s[k] = vin[k] / vout[k];
    }
    const mat33real_t scale = mat33real_t::Diagonal(s[0], s[1], s[2]);
    // Only a state of exactly 1 takes the plain white ratio; any other value needs the adaptation
    // matrices and an invertible input side.
    if (adaptationState == 1.0f) {
        m = scale;
        return true;
    }
    // Column vectors: undo the input's adaptation first, apply the output's last.
    mat33real_t inInverse;
    if (!in.adaptation.InverseTo(inInverse))
        return false;
    m = out.adaptation * (scale * inInverse);
    return true;
}

bool cConversion::CompensationMatrix(const sSide& in, const sSide& out, mat33real_t& m, vec3real_t& offset)
{
    // Copies, since the blacks are brought to their illuminants before use and both sides are
    // const.
    sCIEXYZ bin = in.black, bout = out.black;
    AdaptToIlluminant(bin, in.white, in.illuminant, in.black);
    AdaptToIlluminant(bout, out.white, out.illuminant, out.black);
    const float b1[3] = {bin.X, bin.Y, bin.Z}, b2[3] = {bout.X, bout.Y, bout.Z};
    const float w1[3] = {in.illuminant.X, in.illuminant.Y, in.illuminant.Z};
    const float w2[3] = {out.illuminant.X, out.illuminant.Y, out.illuminant.Z};
    float s[3], o[3];
    for (int k = 0; k < 3; ++k) {
        const float d = b1[k] - w1[k];
        if (!(std::fabs(d) > 0.0f))
            return false;
        // Solves a line per channel. With equal illuminants w it sends black b1 to b2 and leaves w
        // in place: for w = 1, b1 = 0.02 and b2 = 0.01 the scale is about 1.0102 and the offset
        // about -0.0102, so 0.02 becomes 0.01 and 1 stays 1.
        s[k] = (b2[k] - w2[k]) / d;
        o[k] = -w2[k] * (b2[k] - b1[k]) / d;
    }
    m = mat33real_t::Diagonal(s[0], s[1], s[2]);
    offset = vec3real_t{{o[0], o[1], o[2]}};
    return true;
}

// Absolute takes precedence over black point compensation, and the two fail differently. A failed
// absolute matrix fails the call, while a failed compensation falls back to identity and still
// succeeds with changes false.
bool cConversion::Choose(bool absolute, const sSide& in, const sSide& out, bool bpc, float adaptationState,
                         mat33real_t& m, vec3real_t& offset, bool& changes)
{
    m = mat33real_t::Identity();
    offset = vec3real_t{{0.0f, 0.0f, 0.0f}};
    changes = false;
    if (absolute) {
        if (!AbsoluteMatrix(in, out, adaptationState, m)) {
            m = mat33real_t::Identity();
            return false;
        }
        changes = true;
    } else if (bpc) {
        if (CompensationMatrix(in, out, m, offset))
            changes = true;
        else {
            m = mat33real_t::Identity();
            offset = vec3real_t{{0.0f, 0.0f, 0.0f}};
        }
    }
    return true;
}

bool cConversion::FromRelLUT(bool absolute, int inMode, const sSide& in, int outMode, const sSide& out, bool bpc,
                             float adaptationState, mat33real_t& m, vec3real_t& offset, Evaluator across,
                             Evaluator within)
{
    m_Evaluator = nullptr;
    bool changes = false;
    // An output that is neither XYZ nor Lab needs no joining step, so this succeeds with identity
    // and no evaluator.
    if (outMode != eXYZ && outMode != eLab) {
        m = mat33real_t::Identity();
        offset = vec3real_t{{0.0f, 0.0f, 0.0f}};
        return true;
    }
    if (!Choose(absolute, in, out, bpc, adaptationState, m, offset, changes))
        return false;
    // Different spaces need a conversion even when the matrix is identity; within one space an
    // evaluator is set only if there is something to apply.
    if (outMode != inMode)
        m_Evaluator = across;
    else if (changes)
        m_Evaluator = within;
    return true;
}

bool cConversion::FromLabRelLUT(bool absolute, const sSide& in, int outMode, const sSide& out, bool bpc,
                                float adaptationState, mat33real_t& m, vec3real_t& offset)
{
    return FromRelLUT(absolute, eLab, in, outMode, out, bpc, adaptationState, m, offset, &cConversion::Lab2XYZ,
                      &cConversion::Lab2XYZ2Lab);
}

bool cConversion::FromXYZRelLUT(bool absolute, const sSide& in, int outMode, const sSide& out, bool bpc,
                                float adaptationState, mat33real_t& m, vec3real_t& offset)
{
    return FromRelLUT(absolute, eXYZ, in, outMode, out, bpc, adaptationState, m, offset, &cConversion::XYZ2Lab,
                      &cConversion::XYZ2XYZ);
}

bool cConversion::CalcEvaluator(bool absolute, int inMode, const sSide& in, int outMode, const sSide& out, bool bpc,
                                float adaptationState)
{
    m_Evaluator = nullptr;
    // Worked out in locals first, so the stored matrix and offset are not written until the
    // outcome is known.
    mat33real_t m = mat33real_t::Identity();
    vec3real_t offset{{0.0f, 0.0f, 0.0f}};
    bool ok = false;
    if (inMode == eLab)
        ok = FromLabRelLUT(absolute, in, outMode, out, bpc, adaptationState, m, offset);
    else if (inMode == eXYZ)
        ok = FromXYZRelLUT(absolute, in, outMode, out, bpc, adaptationState, m, offset);
    else
        qFatal("(internal) phase error\n");
    if (!ok) {
        m_Evaluator = nullptr;
        m_Matrix = mat33fixed_t::Identity();
        m_Offset = vec3fixed_t{};
        return false;
    }
    // Only the evaluators that stay in one space may be dropped for a near-identity correction.
    // Lab2XYZ and XYZ2Lab still have to change the encoding.
    if ((m_Evaluator == &cConversion::XYZ2XYZ || m_Evaluator == &cConversion::Lab2XYZ2Lab)
        && m.IsEqual(mat33real_t::Identity(), 1e-5f) && std::fabs(offset[0]) <= 1e-5f
        && std::fabs(offset[1]) <= 1e-5f && std::fabs(offset[2]) <= 1e-5f) {
        m_Evaluator = nullptr;
        return true;
    }
    m_Matrix = m;
    // 16.16 fixed point, so an offset of 1.0 is stored as 65536, the scale ApplyXYZ gives its
    // input.
    for (int k = 0; k < 3; ++k)
        m_Offset[k].v = Detail::ClampToInt32(Detail::RoundHalfAway(static_cast<double>(offset[k]) * 65536.0));
    return true;
}

// --- evaluation ---

void cConversion::ApplyXYZ(const std::uint16_t* xyz, std::uint16_t* out) const
{
    // Doubling turns a 1.15 word into 16.16: 32768 becomes 65536, which is 1.0. All input is read
    // before anything is written, so in and out may be the same buffer.
    const vec3fixed_t v{{{2 * std::int32_t(xyz[0])}, {2 * std::int32_t(xyz[1])}, {2 * std::int32_t(xyz[2])}}};
    const vec3fixed_t r = m_Matrix * v;
    // The sum is taken in 64 bits so that offset and product cannot overflow; the shift returns to
    // 1.15 before clamping to a word.
    for (int k = 0; k < 3; ++k)
        out[k] = Detail::ClampToWord((std::int64_t(m_Offset[k].v) + r[k].v) >> 1);
}

void cConversion::XYZ2XYZ(const std::uint16_t* in, std::uint16_t* out) const
{
    ApplyXYZ(in, out);
}

// Decodes version 2 Lab under D50 and rounds to XYZ words before the matrix, so values outside the
// 1.15 range are already cut there.
void cConversion::Lab2XYZ(const std::uint16_t* in, std::uint16_t* out) const
{
    sCIELab lab;
    lab.SetFromFixed(in);
    sCIEXYZ xyz;
    xyz.Set(lab);
    std::uint16_t w[3];
    xyz.ToFixed115(w);
    ApplyXYZ(w, out);
}

namespace {

// XYZ 1.15 to version 2 Lab under D50; black XYZ is Lab (0, 0, 0) exactly.
inline void XYZWordsToLab(const std::uint16_t* xyzWords, std::uint16_t* out)
{
    if (xyzWords[0] == 0 && xyzWords[1] == 0 && xyzWords[2] == 0) {
        out[0] = 0;
        out[1] = out[2] = 0x8000;
        return;
    }
    sCIEXYZ xyz;
    xyz.SetFromFixed115(xyzWords);
    sCIELab lab;
    lab.Set(xyz);
    lab.ToFixed(out);
}

} // namespace

void cConversion::Lab2XYZ2Lab(const std::uint16_t* in, std::uint16_t* out) const
{
    // Holds the corrected XYZ between the two halves; going back to Lab has to come after the
    // matrix.
    std::uint16_t w[3];
    Lab2XYZ(in, w);
    XYZWordsToLab(w, out);
}

void cConversion::XYZ2Lab(const std::uint16_t* in, std::uint16_t* out) const
{
    std::uint16_t w[3];
    ApplyXYZ(in, w);
    XYZWordsToLab(w, out);
}

} // namespace Tavno::CMM

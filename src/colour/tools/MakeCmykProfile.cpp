// Writes the built-in CMYK profile (resources/profile/cmyk.icc) from a simple ink model,
// so that the program ships no profile made elsewhere.
//
// The ink model:
// - Tone value increase: an ink value x (0..1) covers a = 1 - (1 - x)^1.5 of the paper.
// - The paper reflects P = (0.88, 0.88, 0.85) of the light in three bands, taken as the
//   linear red, green and blue of the sRGB primaries.
// - Each ink is a filter that passes T[band] of a band where it covers the paper:
//     cyan (0.10, 0.40, 0.85), magenta (0.75, 0.12, 0.50), yellow (0.92, 0.85, 0.07),
//     black (0.04, 0.04, 0.04).
//   The inks multiply: R[band] = P[band] * prod over inks of (1 - a * (1 - T[band])).
// - XYZ = M * R with M the sRGB-primaries matrix adapted to D50 (the matrix of the
//   built-in sRGB profile); the paper's XYZ is the media white point.
// - The tables are media-relative: XYZ is scaled by D50 / paper per component and given
//   as version 2 Lab. All three intents use the same tables.
// - Separation (Lab to CMYK): the CMY that reproduce the colour without black are found
//   first; the gray component g = min(C, M, Y) above one half is replaced by black
//   (K = (g - 0.5) / 0.5), the CMY are found again with that black, and the total ink is
//   limited to 300 % by scaling C, M and Y. Colours the model cannot reach within a
//   colour difference of 3 are marked in "gamt".
#include "colour/ColourValues.h"
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/Matrix.h"
#include "colour/Profile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Tavno::CMM;

namespace {

constexpr double kPaper[3] = {0.88, 0.88, 0.85};
constexpr double kInk[4][3] = {
    {0.10, 0.40, 0.85}, // cyan
    {0.75, 0.12, 0.50}, // magenta
    {0.92, 0.85, 0.07}, // yellow
    {0.04, 0.04, 0.04}, // black
};

// The sRGB primaries and white, adapted to D50 (the columns are the colorants).
mat33real_t SrgbToD50()
{
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    sCIEXYZTriple c;
    srgb->TakeColorants(c);
    return mat33real_t{{{c.red.X, c.green.X, c.blue.X}, {c.red.Y, c.green.Y, c.blue.Y}, {c.red.Z, c.green.Z, c.blue.Z}}};
}

struct sModel {
    mat33real_t m;
    sCIEXYZ paper;

    sCIEXYZ Absolute(const double ink[4]) const
    {
        double r[3] = {kPaper[0], kPaper[1], kPaper[2]};
        for (int i = 0; i < 4; ++i) {
            const double x = ink[i] < 0.0 ? 0.0 : (ink[i] > 1.0 ? 1.0 : ink[i]);
            const double a = 1.0 - std::pow(1.0 - x, 1.5);
            for (int b = 0; b < 3; ++b)
                r[b] *= 1.0 - a * (1.0 - kInk[i][b]);
        }
        sCIEXYZ out;
        out.X = static_cast<float>(m[0][0] * r[0] + m[0][1] * r[1] + m[0][2] * r[2]);
        out.Y = static_cast<float>(m[1][0] * r[0] + m[1][1] * r[1] + m[1][2] * r[2]);
        out.Z = static_cast<float>(m[2][0] * r[0] + m[2][1] * r[1] + m[2][2] * r[2]);
        return out;
    }

    sCIELab Relative(const double ink[4]) const
    {
        const sCIEXYZ a = Absolute(ink);
        const sCIEXYZ rel{a.X * kD50XYZ.X / paper.X, a.Y * kD50XYZ.Y / paper.Y, a.Z * kD50XYZ.Z / paper.Z};
        sCIELab lab;
        lab.Set(rel);
        return lab;
    }
};

int SampleForward(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    const sModel& model = *static_cast<const sModel*>(context);
    const double ink[4] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0};
    model.Relative(ink).ToFixed(out);
    return 1;
}

struct sSeparation {
    const cLUT* forward;
    std::uint16_t previous[4];
    std::vector<float> errors;
};

float Solve(const cLUT& forward, const std::uint16_t target[4], const std::uint16_t* hint, std::uint16_t result[4])
{
    static const std::uint16_t noHint[4] = {0, 0, 0, 0};
    std::uint16_t a[4], b[4];
    const float ea = forward.EvalReverse(target, a, noHint);
    const float eb = hint ? forward.EvalReverse(target, b, hint) : 1.0e20f;
    const std::uint16_t* best = eb < ea ? b : a;
    for (int i = 0; i < 4; ++i)
        result[i] = best[i];
    return eb < ea ? eb : ea;
}

int SampleSeparation(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    sSeparation& s = *static_cast<sSeparation*>(context);
    std::uint16_t target[4] = {in[0], in[1], in[2], 0};
    std::uint16_t cmy[4];
    const float error0 = Solve(*s.forward, target, s.previous, cmy);

    const double gray = std::min({cmy[0], cmy[1], cmy[2]}) / 65535.0;
    std::uint16_t result[4] = {cmy[0], cmy[1], cmy[2], 0};
    float error = error0;
    if (gray > 0.5) {
        target[3] = static_cast<std::uint16_t>(std::lround((gray - 0.5) / 0.5 * 65535.0));
        std::uint16_t hint[4] = {cmy[0], cmy[1], cmy[2], 1};
        std::uint16_t withBlack[4];
        const float e = Solve(*s.forward, target, hint, withBlack);
        if (e <= error0 + 0.5f) {
            for (int i = 0; i < 4; ++i)
                result[i] = withBlack[i];
            error = e;
        }
    }
    const double total = double(result[0]) + result[1] + result[2] + result[3];
    const double limit = 3.0 * 65535.0;
    if (total > limit) {
        const double cmyTotal = double(result[0]) + result[1] + result[2];
        const double f = cmyTotal > 0.0 ? std::max(0.0, (limit - result[3]) / cmyTotal) : 0.0;
        for (int i = 0; i < 3; ++i)
            result[i] = static_cast<std::uint16_t>(std::lround(result[i] * f));
    }
    for (int i = 0; i < 4; ++i)
        out[i] = result[i];
    s.previous[0] = result[0], s.previous[1] = result[1], s.previous[2] = result[2], s.previous[3] = 1;
    s.errors.push_back(error);
    return 1;
}

struct sGamut {
    const std::vector<float>* errors;
    std::size_t next;
};

int SampleGamut(const std::uint16_t*, std::uint16_t* out, void* context)
{
    sGamut& g = *static_cast<sGamut*>(context);
    out[0] = (*g.errors)[g.next++] > 3.0f ? 65535 : 0;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.icc>\n", argv[0]);
        return 2;
    }

    sModel model{SrgbToD50(), {}};
    const double none[4] = {0, 0, 0, 0};
    model.paper = model.Absolute(none);

    cLUT forward(11, 4, 3, false);
    forward.Sample3DGrid(&SampleForward, &model, SamplerFlags());

    // A finer forward table serves the separation search.
    cLUT dense(17, 4, 3, false);
    dense.Sample3DGrid(&SampleForward, &model, SamplerFlags());

    sSeparation separation{&dense, {0, 0, 0, 0}, {}};
    cLUT inverse(17, 3, 4, false);
    inverse.Sample3DGrid(&SampleSeparation, &separation, SamplerFlags());

    sGamut gamutContext{&separation.errors, 0};
    cLUT gamut(17, 3, 1, false);
    gamut.Sample3DGrid(&SampleGamut, &gamutContext, SamplerFlags());

    cProfile p;
    p.SetDeviceClass(icSigOutputClass);
    p.SetColorSpace(icSigCmykData);
    p.SetPCS(icSigLabData);
    p.SetCreated(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)));
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("CMYK simple ink model"));
    p.SetTag(icSigCopyrightTag, QStringLiteral("Copyright TAVNO"));
    p.SetTag(icSigMediaWhitePointTag, model.paper);
    for (icTagSignature sig : {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag})
        p.SetTag(sig, forward);
    for (icTagSignature sig : {icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag})
        p.SetTag(sig, inverse);
    p.SetTag(icSigGamutTag, gamut);

    if (!p.Save(QString::fromLocal8Bit(argv[1])))
        return 1;
    std::size_t outside = 0;
    for (float e : separation.errors)
        outside += e > 3.0f;
    std::printf("wrote %s: %zu of %zu Lab nodes outside the gamut\n", argv[1], outside, separation.errors.size());
    return 0;
}

// The five colour-difference formulas of sCIELab.
#include "colour/ColourValues.h"

#include <cmath>

namespace Tavno::CMM {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Squares by plain multiplication; the formulas below also nest it, Sqr(Sqr(c)), for fourth
// powers.
double Sqr(double v)
{
    return v * v;
}

double Rad(double degrees)
{
    return degrees * kPi / 180.0;
}

// The limits themselves count as inside, so an a of exactly 200 passes. L has no upper limit here.
bool OutOfDomain(const sCIELab& v)
{
    return v.L < 0.0f || v.a < -200.0f || v.a > 200.0f || v.b < -200.0f || v.b > 200.0f;
}

// Euclidean distance in Lab, which CIE94, CMC and BFD also use to derive their hue term. Either
// colour being out of domain gives the marker 65536 instead of a distance. One operand of each
// subtraction is widened to double first, so no precision is lost in float: (50, 3, 4) against
// (50, 0, 0) gives 5.
double DeltaE76(const sCIELab& p, const sCIELab& q)
{
    if (OutOfDomain(p) || OutOfDomain(q))
        return kDeltaEOutOfDomain;
    return std::sqrt(Sqr(double(p.L) - q.L) + Sqr(double(p.a) - q.a) + Sqr(double(p.b) - q.b));
}

// Hue in degrees in [0, 360), 0 for a neutral.
double HueDegrees(double a, double b)
{
    // A neutral has no hue, and without this test atan2 would turn rounding noise in a and b into
    // an arbitrary angle.
    if (std::fabs(a) <= 1e-6 && std::fabs(b) <= 1e-6)
        return 0.0;
    // atan2 yields -180 to 180, so a hue of -90 is turned into 270 by the first loop.
    double h = std::atan2(b, a) * 180.0 / kPi;
    while (h < 0.0)
        h += 360.0;
    while (h >= 360.0)
        h -= 360.0;
    return h;
}

// Turns L back into relative luminance, by cube above 7.996969 and linearly below, then puts it on
// a logarithmic scale. The added 1.5 keeps the logarithm finite at L 0; L 100 gives about 99.95.
double LightnessBFD(double L)
{
    const double yr = L > 7.996969 ? Sqr((L + 16.0) / 116.0) * ((L + 16.0) / 116.0) : L / 903.3;
    return 54.6 * std::log10(100.0 * yr + 1.5) - 9.6;
}

} // namespace

float sCIELab::DeltaE(const sCIELab& o) const
{
    return static_cast<float>(DeltaE76(*this, o));
}

float sCIELab::CIE94DeltaE(const sCIELab& o) const
{
    sCIELCh c1, c2;
    c1.Set(*this);
    c2.Set(o);
    const double dL = std::fabs(double(L) - o.L);
    const double dC = std::fabs(double(c1.C) - c2.C);
    const double dE = DeltaE76(*this, o);
    // The hue difference is what remains of the total distance once lightness and chroma are taken
    // out. For (50, 3, 4) and (50, 5, 0) both chromas are 5 and dE squared is 20, so dH is about
    // 4.47. Rounding can push the remainder slightly below zero, where a square root would give
    // NaN, hence the test.
    const double dH2 = Sqr(dE) - Sqr(dL) - Sqr(dC);
    const double dH = dH2 >= 0.0 ? std::sqrt(dH2) : 0.0;
    // Weights 0.048 and 0.014 with the geometric mean chroma: kept as the engine has them.
    const double cg = std::sqrt(double(c1.C) * c2.C);
    return static_cast<float>(std::sqrt(Sqr(dL) + Sqr(dC / (1.0 + 0.048 * cg)) + Sqr(dH / (1.0 + 0.014 * cg))));
}

// The weights sl, sc and sh come from this colour alone, so swapping the two colours can change
// the result.
float sCIELab::CMCdeltaE(const sCIELab& o) const
{
    sCIELCh c1, c2;
    c1.Set(*this);
    c2.Set(o);
    const double dL = double(o.L) - L;
    const double dC = double(c2.C) - c1.C;
    const double dE = DeltaE76(*this, o);
    const double dH = Sqr(dE) > Sqr(dL) + Sqr(dC) ? std::sqrt(Sqr(dE) - Sqr(dL) - Sqr(dC)) : 0.0;
    const double h1 = c1.h;
    // Hues strictly between 164 and 345 degrees use their own constants. At hue 0 the second
    // branch gives 0.36 + 0.4 * cos(35), about 0.69.
    const double t = (h1 > 164.0 && h1 < 345.0) ? 0.56 + std::fabs(0.2 * std::cos(Rad(h1 + 168.0)))
                                                 : 0.36 + std::fabs(0.4 * std::cos(Rad(h1 + 35.0)));
    const double L1 = L;
    const double sl = L1 < 16.0 ? 0.511 : 0.040975 * L1 / (1.0 + 0.01765 * L1);
    const double C1 = c1.C;
    const double c4 = Sqr(Sqr(C1));
    // f runs from 0 for a neutral towards 1 at high chroma, so sh slides from sc to sc * t. The
    // added 1900 keeps the division defined at chroma 0.
    const double f = std::sqrt(c4 / (c4 + 1900.0));
    const double sc = 0.0638 * C1 / (1.0 + 0.0131 * C1) + 0.638;
    const double sh = sc * (f * t + 1.0 - f);
    return static_cast<float>(std::sqrt(Sqr(dL / sl) + Sqr(dC / sc) + Sqr(dH / sh)));
}

// kL, kC and kH divide the lightness, chroma and hue terms, so none may be zero; a larger factor
// makes its term count less.
float sCIELab::CIE2000DeltaE(const sCIELab& o, float kL, float kC, float kH) const
{
    const double L1 = L, a1 = a, b1 = b;
    const double L2 = o.L, a2 = o.a, b2 = o.b;
    const double Cab = (std::sqrt(a1 * a1 + b1 * b1) + std::sqrt(a2 * a2 + b2 * b2)) / 2.0;
    const double c7 = std::pow(Cab, 7.0);
    // G is 0.5 for neutrals and falls towards 0 at high chroma, so a is stretched by up to half
    // near grey. Both colours share one G, taken from their mean chroma.
    const double G = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double ap1 = a1 * (1.0 + G), ap2 = a2 * (1.0 + G);
    const double Cp1 = std::sqrt(ap1 * ap1 + b1 * b1), Cp2 = std::sqrt(ap2 * ap2 + b2 * b2);
    const double hp1 = HueDegrees(ap1, b1), hp2 = HueDegrees(ap2, b2);

    const double dLp = L2 - L1;
    const double dCp = Cp2 - Cp1;
    double dhp = hp2 - hp1;
    // Takes the short way round the hue circle: from 350 to 10 the raw difference is -340, which
    // becomes 20.
    if (dhp <= -180.0)
        dhp += 360.0;
    else if (dhp > 180.0)
        dhp -= 360.0;
    const double dHp = 2.0 * std::sqrt(Cp1 * Cp2) * std::sin(Rad(dhp / 2.0));

    const double Lbar = (L1 + L2) / 2.0;
    const double Cbar = (Cp1 + Cp2) / 2.0;
    double hbar;
    // The mean must lie on the shorter arc too. Hues 350 and 4 differ by more than 180 and sum to
    // 354, so the mean is 357, not 177.
    if (std::fabs(hp1 - hp2) <= 180.0)
        hbar = (hp1 + hp2) / 2.0;
    else if (hp1 + hp2 < 360.0)
        hbar = (hp1 + hp2 + 360.0) / 2.0;
    else
        hbar = (hp1 + hp2 - 360.0) / 2.0;

    const double T = 1.0 - 0.17 * std::cos(Rad(hbar - 30.0)) + 0.24 * std::cos(Rad(2.0 * hbar))
        + 0.32 * std::cos(Rad(3.0 * hbar + 6.0)) - 0.20 * std::cos(Rad(4.0 * hbar - 63.0));
    const double SL = 1.0 + 0.015 * Sqr(Lbar - 50.0) / std::sqrt(20.0 + Sqr(Lbar - 50.0));
    const double SC = 1.0 + 0.045 * Cbar;
    const double SH = 1.0 + 0.015 * Cbar * T;
    const double dTheta = 30.0 * std::exp(-Sqr((hbar - 275.0) / 25.0));
    const double cb7 = std::pow(Cbar, 7.0);
    // dTheta peaks at 30 for a mean hue of 275 and fades quickly on both sides, so this rotation
    // matters only around blue.
    const double RT = -2.0 * std::sqrt(cb7 / (cb7 + std::pow(25.0, 7.0))) * std::sin(Rad(2.0 * dTheta));

    const double tl = dLp / (kL * SL);
    const double tc = dCp / (kC * SC);
    const double th = dHp / (kH * SH);
    // The cross term needs the signs of dCp and dHp, which is why neither is made absolute. RT
    // stays between -1.74 and 0, and a magnitude below 2 keeps the sum under the root from going
    // negative.
    return static_cast<float>(std::sqrt(tl * tl + tc * tc + th * th + RT * tc * th));
}

float sCIELab::BFDdeltaE(const sCIELab& o) const
{
    sCIELCh c1, c2;
    c1.Set(*this);
    c2.Set(o);
    const double dC = double(c2.C) - c1.C;
    const double dE = DeltaE76(*this, o);
    const double dL = double(o.L) - L;
    const double dH2 = Sqr(dE) - Sqr(dL) - Sqr(dC);
    const double dH = dH2 > 0.0 ? std::sqrt(dH2) : 0.0;
    const double cbar = (double(c1.C) + c2.C) / 2.0;
    const double hbar = (double(c1.h) + c2.h) / 2.0;
    const double c4 = Sqr(Sqr(cbar));
    const double G = std::sqrt(c4 / (c4 + 14000.0));
    const double T = 0.627 + 0.055 * std::cos(Rad(hbar - 254.0)) - 0.040 * std::cos(Rad(2.0 * hbar - 136.0))
        + 0.070 * std::cos(Rad(3.0 * hbar - 31.0)) + 0.049 * std::cos(Rad(4.0 * hbar + 114.0))
        - 0.015 * std::cos(Rad(5.0 * hbar - 103.0));
    const double DC = 0.035 * cbar / (1.0 + 0.00365 * cbar) + 0.521;
    const double DH = DC * (G * T + 1.0 - G);
    const double RH = -0.260 * std::cos(Rad(hbar - 308.0)) - 0.379 * std::cos(Rad(2.0 * hbar - 160.0))
        - 0.636 * std::cos(Rad(3.0 * hbar + 254.0)) + 0.226 * std::cos(Rad(4.0 * hbar + 140.0))
        - 0.194 * std::cos(Rad(5.0 * hbar + 280.0));
    const double c6 = c4 * Sqr(cbar);
    const double RC = std::sqrt(c6 / (c6 + 7.0e7));
    const double RT = RH * RC;
    // The plain dL above serves only to isolate dH; the lightness term of the result uses the
    // logarithmic scale.
    const double dLbfd = LightnessBFD(L) - LightnessBFD(o.L);
    const double tc = dC / DC, th = dH / DH;
    // The RH coefficients sum to less than 2 in magnitude and RC is below 1, so the cross term
    // cannot make the radicand negative.
    return static_cast<float>(std::sqrt(Sqr(dLbfd) + Sqr(tc) + Sqr(th) + RT * tc * th));
}

} // namespace Tavno::CMM

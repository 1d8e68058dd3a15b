#include "formats/raw/development/RawTemperature.h"

#include <cmath>

namespace Tavno::Document::FileFormat {

namespace {

struct IsoLine {
    double r; // mired
    double u;
    double v;
    double t; // slope dv / du of the isotemperature line
};

// Robertson's table of isotemperature lines. Row 19 holds u = 0.24702.
const IsoLine kLines[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24702, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

// The unit direction (1, t) / sqrt(1 + t^2) of a line.
void direction(double t, double& du, double& dv)
{
    const double length = std::sqrt(1.0 + t * t);
    du = 1.0 / length;
    dv = t / length;
}

} // namespace

void RawTemperature::Set_xy_coord(const std::pair<double, double>& xy)
{
    const double x = xy.first;
    const double y = xy.second;
    const double d = 1.5 - x + 6.0 * y;
    const double u = 2.0 * x / d;
    const double v = 3.0 * y / d;

    double lastDt = 0.0, lastDu = 0.0, lastDv = 0.0;
    int i = 1;
    double dt = 0.0, du = 0.0, dv = 0.0;
    for (;; ++i) {
        direction(kLines[i].t, du, dv);
        dt = (v - kLines[i].v) * du - (u - kLines[i].u) * dv;
        if (dt <= 0.0 || i == 30)
            break;
        lastDt = dt;
        lastDu = du;
        lastDv = dv;
    }
    if (dt > 0.0)
        dt = 0.0;
    dt = -dt;
    const double f = i == 1 ? 0.0 : dt / (lastDt + dt);
    temperature = 1.0e6 / (kLines[i - 1].r * f + kLines[i].r * (1.0 - f));

    const double uu = kLines[i - 1].u * f + kLines[i].u * (1.0 - f);
    const double vv = kLines[i - 1].v * f + kLines[i].v * (1.0 - f);
    double su = du * (1.0 - f) + lastDu * f;
    double sv = dv * (1.0 - f) + lastDv * f;
    const double length = std::sqrt(su * su + sv * sv);
    su /= length;
    sv /= length;
    tint = ((u - uu) * su + (v - vv) * sv) * -3000.0;
}

std::pair<double, double> RawTemperature::Get_xy_coord() const
{
    const double r = 1.0e6 / temperature;
    const double offset = tint / -3000.0;
    int i = 0;
    while (i < 29 && !(r < kLines[i + 1].r))
        ++i;
    const double f = (kLines[i + 1].r - r) / (kLines[i + 1].r - kLines[i].r);
    double u = kLines[i].u * f + kLines[i + 1].u * (1.0 - f);
    double v = kLines[i].v * f + kLines[i + 1].v * (1.0 - f);
    double du0, dv0, du1, dv1;
    direction(kLines[i].t, du0, dv0);
    direction(kLines[i + 1].t, du1, dv1);
    double du = du0 * f + du1 * (1.0 - f);
    double dv = dv0 * f + dv1 * (1.0 - f);
    const double length = std::sqrt(du * du + dv * dv);
    du /= length;
    dv /= length;
    u += offset * du;
    v += offset * dv;
    const double den = u - 4.0 * v + 2.0;
    return {1.5 * u / den, v / den};
}

} // namespace Tavno::Document::FileFormat

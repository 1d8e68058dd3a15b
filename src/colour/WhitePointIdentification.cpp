/*
 * Names a white point by comparing its xy chromaticity with a table of illuminants and daylight
 * points, then falls back to a correlated colour temperature when no entry is close enough. Both
 * public functions build the table anew, search it, and only then try the temperature; they differ
 * in wording and in what they give when both steps fail. The table is local to each call, so an
 * entry found in it must be turned into a string before the function returns.
 */
#include "colour/WhitePointIdentification.h"

#include <cmath>
#include <vector>

namespace Tavno::CMM {

namespace {

struct sNamedWhite {
    QString name;
    double x, y;
};

std::vector<sNamedWhite> NamedWhites()
{
    std::vector<sNamedWhite> t = {
        {QStringLiteral("CIE illuminant A"), 0.4476, 0.4074},
        {QStringLiteral("CIE illuminant C"), 0.3101, 0.3162},
        {QStringLiteral("D65 (daylight)"), 0.3127, 0.3291},
    };
    // Covers daylight from 4000 K to 14900 K in steps of 100 K: d = 50 asks for 5000 K and is
    // named "D50". These follow the fixed entries, so a white that fits both D65 rows gets the
    // fixed row's longer name.
    for (int d = 40; d <= 149; ++d) {
        sCIExyY w = {0, 0, 0};
        w.SetWhitePointFromTemp(d * 100);
        t.push_back({QString::asprintf("D%d", d), w.x, w.y});
    }
    return t;
}

// Robertson's isotemperature lines: reciprocal temperature (mired), u, v, slope.
struct sIsoTemp {
    double r, u, v, t;
};

// Rows must stay sorted by rising mired, because the search compares neighbours. The last row, 600
// mired, is about 1667 K.
constexpr sIsoTemp kIsoTemp[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},
    {20, 0.18133, 0.26846, -0.26876},  {30, 0.18208, 0.27119, -0.28539},
    {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},
    {80, 0.18740, 0.28668, -0.40955},  {90, 0.18880, 0.28997, -0.44278},
    {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901},
    {200, 0.21142, 0.32312, -1.0182},  {225, 0.21807, 0.32909, -1.2168},
    {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24702, 0.34655, -2.4681},
    {350, 0.25591, 0.34951, -2.9641},  {375, 0.26400, 0.35200, -3.5814},
    {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},
    {500, 0.30505, 0.35907, -11.324},  {525, 0.31320, 0.35968, -15.628},
    {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

// The first entry within about 0.0022 in xy wins, even if a later one is nearer, so table order
// matters. The result points into the table.
const sNamedWhite* FindNamed(const std::vector<sNamedWhite>& table, const sCIExyY& w)
{
    for (const sNamedWhite& e : table) {
        const double dx = w.x - e.x, dy = w.y - e.y;
        if (dx * dx + dy * dy <= 5e-6)
            return &e;
    }
    return nullptr;
}

// Correlated colour temperature rounded to kelvin, or 0 when the lines find none.
long CorrelatedTemperature(const sCIExyY& w)
{
    const double x = w.x, y = w.y;
    // Converts xy to CIE 1960 uv, the plane in which the isotemperature lines are given.
    const double den = 6.0 * y - x + 1.5;
    const double u = 2.0 * x / den;
    const double v = 3.0 * y / den;
    double dPrev = 0.0;
    for (int i = 0; i < 31; ++i) {
        const sIsoTemp& e = kIsoTemp[i];
        const double d = ((v - e.v) - e.t * (u - e.u)) / std::sqrt(1.0 + e.t * e.t);
        // A change of sign between the distances to two neighbouring lines means that the white
        // lies between them. The first line has no predecessor to compare with.
        if (i >= 1 && dPrev / d < 0.0) {
            const sIsoTemp& p = kIsoTemp[i - 1];
            // Interpolates in mired, then converts to kelvin: distances 1 and -3 between 150 and
            // 175 mired give 150 + 25 * 1/4 = 156.25, hence 6400 K.
            const double T = 1.0e6 / (p.r + (e.r - p.r) * dPrev / (dPrev - d));
            if (T > 0.0)
                return static_cast<long>(std::floor(T + 0.5));
            return 0;
        }
        dPrev = d;
    }
    return 0;
}

} // namespace

QString ShortIdentifyWhitePoint(const sCIExyY& white)
{
    const std::vector<sNamedWhite> table = NamedWhites();
    if (const sNamedWhite* e = FindNamed(table, white))
        return e->name;
    if (const long t = CorrelatedTemperature(white))
        return QStringLiteral("%1K").arg(t);
    return QString();
}

QString IdentifyWhitePoint(const sCIExyY& white)
{
    const std::vector<sNamedWhite> table = NamedWhites();
    if (const sNamedWhite* e = FindNamed(table, white))
        return QStringLiteral("WhitePoint : ") + e->name;
    if (const long t = CorrelatedTemperature(white))
        return QStringLiteral("White point near %1K").arg(t);
    // Two significant digits are kept, so x = 0.3127 reads 0.31.
    return QStringLiteral("Unknown white point (x:%1, y:%2, Y:%3)")
        .arg(QString::number(white.x, 'g', 2), QString::number(white.y, 'g', 2), QString::number(white.Y, 'g', 2));
}

} // namespace Tavno::CMM

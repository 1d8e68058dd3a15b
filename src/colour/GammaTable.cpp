/*
 * Holds a tone curve as 16-bit outputs at evenly spaced inputs, together with the type and
 * parameters of the formula it was built from, if there is one. Build samples a formula and stamps
 * the result with a checksum over type, parameters and table. Reverse uses the formula only while
 * that stamp matches and otherwise searches the table. Operations that replace the table with one
 * that has no formula set type and stamp to 0, whereas SlopeLimiting and Smooth change entries and
 * leave the stamp, which then no longer matches.
 */
#include "colour/GammaTable.h"

#include "colour/ColourValues.h"
#include "colour/LinearIpol1D.h"
#include "colour/Rounding.h"
#include "colour/SampledCurve.h"

#include <QtGlobal>

#include <cmath>
#include <cstring>

namespace Tavno::CMM {

namespace Detail {

// Message bits enter at the low end, highest bit of each byte first, and no zero bits are fed
// after the data. The value therefore differs from the usual CRC-32, and a library routine cannot
// replace this one. Passing the returned register back in continues the same checksum.
std::uint32_t Crc32Feed(std::uint32_t reg, const unsigned char* data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const std::uint32_t top = reg >> 31;
            reg = (reg << 1) | ((data[i] >> bit) & 1u);
            if (top)
                reg ^= 0x04C11DB7u;
        }
    }
    return reg;
}

// An inverse type has as many parameters as its forward type: -3 and 3 both give 4.
int ParametricParamCount(int type)
{
    static const int counts[6] = {0, 1, 3, 4, 5, 7};
    const int t = type < 0 ? -type : type;
    return t <= 5 ? counts[t] : 0;
}

} // namespace Detail

namespace {

// y of a parametric type at x; NaN where the function is not defined.
double EvalParametric(int type, const float* pf, double x)
{
    // Reads seven values whatever the type, so the caller must pass a full array with the unused
    // ones set.
    const double g = pf[0], a = pf[1], b = pf[2], c = pf[3], d = pf[4], e = pf[5], f = pf[6];
    switch (type) {
    case 1:
        return std::pow(x, g);
    case 2:
        if (x >= -b / a) {
            const double v = a * x + b;
            // A base of 0 or less gives 0, since pow of a negative base with a fractional exponent
            // is NaN.
            return v > 0.0 ? std::pow(v, g) : 0.0;
        }
        return 0.0;
    case 3:
        if (x >= -b / a)
            return std::pow(a * x + b, g) + c;
        return c;
    case 4:
        if (x >= d) {
            const double v = a * x + b;
            return v > 0.0 ? std::pow(v, g) : 0.0;
        }
        return c * x;
    case 5:
        if (x >= d)
            return std::pow(a * x + b, g) + e;
        return c * x + f;
    case -1:
        return std::pow(x, 1.0 / g);
    case -2: {
        // Solves y = (a*x + b)^g for x; results below the input range are raised to 0.
        const double v = (std::pow(x, 1.0 / g) - b) / a;
        return v < 0.0 ? 0.0 : v;
    }
    case -3: {
        // The forward curve never falls below c, so smaller values go to the break point -b/a.
        if (x < c)
            return -b / a;
        const double v = (std::pow(x - c, 1.0 / g) - b) / a;
        return v < 0.0 ? 0.0 : v;
    }
    // A flat linear part (c = 0) has no inverse by division: a value it does not reach
    // goes to the first input that reaches it, one at or below the flat part to 0.
    case -4:
        // The forward curve breaks at input d, so the inverse breaks at the curve's value there.
        // With g = 2.4, a = 1/1.055, b = 0.055/1.055, c = 1/12.92 and d = 0.04045 that is about
        // 0.00313, and 0.002 goes through the linear part to 0.0258.
        if (x < std::pow(a * d + b, g))
            return c != 0.0 ? x / c : (x > 0.0 ? d : 0.0);
        return (std::pow(x, 1.0 / g) - b) / a;
    case -5:
        if (x < std::pow(a * d + b, g) + e)
            return c != 0.0 ? (x - f) / c : (x > f ? d : 0.0);
        return (std::pow(x - e, 1.0 / g) - b) / a;
    default:
        return 0.0;
    }
}

std::uint16_t RampValue(int i, int n)
{
    // Adding half the divisor rounds to nearest: entry 1 of 3 is (131070 + 2) / 4 = 32768. The
    // product needs 64 bits, as it passes the range of a signed 32-bit integer from i = 16385 on.
    return n > 1 ? static_cast<std::uint16_t>((static_cast<std::int64_t>(i) * 65535 * 2 + (n - 1)) / (2 * (n - 1))) : 0;
}

// Entry i of a table of n is the output for this input (to the nearest integer).
std::uint16_t NodeInput(int i, int n)
{
    return RampValue(i, n);
}

} // namespace

cGammaTable::cGammaTable(const cSampledCurve& curve, float maximum)
{
    const int n = curve.Count();
    m_Table.resize(n);
    for (int i = 0; i < n; ++i) {
        const float v = curve[i];
        if (v <= 0.0f)
            m_Table[i] = 0;
        else if (v >= maximum)
            m_Table[i] = 65535;
        else
            m_Table[i] = Detail::SaturateWord(static_cast<double>(v) * 65535.0 / maximum);
    }
}

cGammaTable& cGammaTable::operator=(const cGammaTable& o)
{
    if (this == &o)
        return *this;
    m_Stamp = o.m_Stamp;
    m_Type = o.m_Type;
    m_Table = o.m_Table;
    // Under type 0 the target keeps its old parameters; Save and Reverse test the type first and
    // do not use them.
    if (o.m_Type != 0)
        std::memcpy(m_Params, o.m_Params, sizeof m_Params);
    return *this;
}

cGammaTable& cGammaTable::operator=(cGammaTable&& o) noexcept
{
    if (this == &o)
        return *this;
    m_Stamp = o.m_Stamp;
    m_Type = o.m_Type;
    m_Table = std::move(o.m_Table);
    if (o.m_Type != 0)
        std::memcpy(m_Params, o.m_Params, sizeof m_Params);
    return *this;
}

// Fills the table from a formula; a negative type samples the inverse of the positive one. A count
// above kMaxEntries is reduced to it, and a type outside 1 to 5 and -1 to -5 is fatal.
cGammaTable& cGammaTable::Build(unsigned count, int type, const float* params)
{
    const unsigned n = count < kMaxEntries ? count : kMaxEntries;
    if (type == 0 || type < -5 || type > 5)
        qFatal("Unsupported parametric curve type=%d\n", (type < 0 ? -type : type) - 1);

    // Only as many values as the type defines are read, because a caller may pass a single float
    // for type 1. The rest are zeroed so that the checksum does not depend on leftovers.
    float p[kMaxParams] = {};
    const int k = Detail::ParametricParamCount(type);
    for (int i = 0; i < k; ++i)
        p[i] = params[i];

    m_Stamp = 0;
    m_Type = type;
    std::memcpy(m_Params, p, sizeof m_Params);
    m_Table.assign(n, 0);
    if (n == 0) {
        m_Stamp = CalcCrc32();
        return *this;
    }
    for (unsigned i = 0; i < n; ++i) {
        // x is taken in double and rounded to float; one entry stands at x = 0.
        const float x = n > 1 ? static_cast<float>(static_cast<double>(i) / static_cast<double>(n - 1)) : 0.0f;
        const double y = EvalParametric(type, p, x);
        m_Table[i] = Detail::SaturateWord(y * 65535.0);
    }
    // The stamp covers the finished table and so has to be taken last.
    m_Stamp = CalcCrc32();
    return *this;
}

// Feeds type, all parameters, entry count and entries, in that order. Values are split into bytes
// low byte first by shifting, so the result does not depend on the machine's byte order.
std::uint32_t cGammaTable::CalcCrc32() const
{
    auto feed32 = [](std::uint32_t reg, std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        return Detail::Crc32Feed(reg, b, 4);
    };
    std::uint32_t reg = 0xFFFFFFFFu;
    reg = feed32(reg, static_cast<std::uint32_t>(m_Type));
    for (float f : m_Params) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        reg = feed32(reg, bits);
    }
    reg = feed32(reg, static_cast<std::uint32_t>(static_cast<std::int32_t>(m_Table.size())));
    for (std::uint16_t e : m_Table) {
        const unsigned char b[2] = {static_cast<unsigned char>(e), static_cast<unsigned char>(e >> 8)};
        reg = Detail::Crc32Feed(reg, b, 2);
    }
    return ~reg;
}

bool cGammaTable::HasProperEndpoints() const
{
    return !m_Table.empty() && m_Table.front() == 0 && m_Table.back() == 65535;
}

// Equal neighbours are allowed, and a table of fewer than two entries passes.
bool cGammaTable::IsMonotonic() const
{
    for (std::size_t i = 1; i < m_Table.size(); ++i)
        if (m_Table[i - 1] > m_Table[i])
            return false;
    return true;
}

// Replaces the first fiftieth of the table with a straight line from 0 to entry k, which keeps its
// value so that the parts join. With 4096 entries k is 81; if entry 81 holds 810, the slope is 10
// and entry 40 becomes 400. Below 50 entries k would be 0 and the division fail.
void cGammaTable::SlopeLimiting()
{
    const int n = Count();
    if (n < 50)
        return;
    const int k = n / 50;
    const double slope = static_cast<double>(m_Table[k]) / k;
    for (int i = 0; i < k; ++i)
        m_Table[i] = Detail::ClampToWord(Detail::RoundHalfAway(i * slope));
}

std::uint16_t cGammaTable::Eval(std::uint16_t v) const
{
    return cLinearIpol1D(Count()).Eval016(v, m_Table.data());
}

cGammaTable& cGammaTable::Reverse(cGammaTable& out, unsigned count) const
{
    // A count of 0 keeps the present number of entries.
    const unsigned n = count ? count : static_cast<unsigned>(Count());
    if (m_Type >= 1 && m_Type <= 5 && m_Stamp == CalcCrc32()) {
        const float p[kMaxParams] = {m_Params[0], m_Params[1], m_Params[2], m_Params[3], m_Params[4],
                                     m_Params[5], m_Params[6], m_Params[7], m_Params[8], m_Params[9]};
        // The result has a negative type, so reversing it again searches its table instead of
        // using the formula.
        return out.Build(n, -m_Type, p);
    }
    const cLinearIpol1D ipol(Count());
    // The new table is filled aside and swapped in afterwards, so out may be this object.
    std::vector<std::uint16_t> table(n);
    for (unsigned i = 0; i < n; ++i)
        table[i] = ipol.EvalReverse016(NodeInput(static_cast<int>(i), static_cast<int>(n)), m_Table.data());
    out.m_Stamp = 0;
    out.m_Type = 0;
    out.m_Table.swap(table);
    return out;
}

cGammaTable cGammaTable::Reverse(unsigned count) const
{
    cGammaTable out;
    Reverse(out, count);
    return out;
}

// For each of 256 inputs, finds the input at which b gives what a gives there, so the result is a
// followed by the inverse of b. Either may be this object, since the table is swapped in last.
cGammaTable& cGammaTable::Join(const cGammaTable& a, const cGammaTable& b)
{
    const cLinearIpol1D ia(a.Count()), ib(b.Count());
    std::vector<std::uint16_t> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = ib.EvalReverse016(ia.Eval016(static_cast<std::uint16_t>(i * 257), a.m_Table.data()), b.m_Table.data());
    m_Stamp = 0;
    m_Type = 0;
    m_Table.swap(table);
    return *this;
}

cGammaTable& cGammaTable::Join(const cGammaTable& a, const cGammaTable& b, int n)
{
    const cSampledCurve sa(a, n), sb(b, n);
    cSampledCurve joined;
    joined.Join(sb, sa, n);
    joined.Smooth(0.001f);
    cGammaTable result(joined, 65535.0f);
    m_Stamp = 0;
    m_Type = 0;
    std::memset(m_Params, 0, sizeof m_Params);
    m_Table.swap(result.m_Table);
    return *this;
}

cGammaTable& cGammaTable::Resample(int count)
{
    // An unchanged count returns early and so keeps the formula; real resampling drops it.
    if (count < 0 || count == Count())
        return *this;
    cGammaTable result(cSampledCurve(*this, count), 65535.0f);
    m_Stamp = 0;
    m_Type = 0;
    std::memset(m_Params, 0, sizeof m_Params);
    m_Table.swap(result.m_Table);
    return *this;
}

// Entries are written only after every check has passed, so false means the table is as it was,
// either because it was already nearly straight or because smoothing was refused.
bool cGammaTable::Smooth(float lambda)
{
    const int n = Count();
    bool straight = true;
    // A curve within 3 steps of the straight ramp at every entry is left alone.
    for (int i = 0; i < n && straight; ++i)
        if (std::abs(static_cast<int>(m_Table[i]) - static_cast<int>(RampValue(i, n))) > 3)
            straight = false;
    if (straight)
        return false;
    if (n > Detail::kMaxSmoothPoints) {
        qCritical("Smooth: too many points.\n");
        return false;
    }
    std::vector<float> w(n, 1.0f), y(n), z(n);
    for (int i = 0; i < n; ++i)
        y[i] = m_Table[i];
    if (!Detail::WhittakerSmooth(w.data(), y.data(), z.data(), lambda, n))
        return false;
    // Refuses a smoothed curve that falls anywhere or has more than a third of its length at 0 or
    // at full scale; with 256 entries, 86 such entries are too many.
    int zeros = 0, fulls = 0;
    for (int i = 1; i < n; ++i) {
        if (z[i] < z[i - 1])
            return false;
        if (z[i] == 0.0f)
            ++zeros;
        if (z[i] >= 65535.0f)
            ++fulls;
    }
    if (zeros > n / 3 || fulls > n / 3)
        return false;
    for (int i = 0; i < n; ++i)
        m_Table[i] = Detail::ClampToWord(Detail::RoundHalfAway(z[i]));
    return true;
}

// Takes each point as y = x^g, so g = log y / log x: x = 0.5 with y = 0.2176 gives 2.2. Returns
// the mean exponent, or -1 when the exponents scatter by more than the threshold.
float cGammaTable::Estimate(float threshold) const
{
    const int n = Count();
    double sum = 0.0, sum2 = 0.0;
    int count = 0;
    for (int i = 1; i < n; ++i) {
        const double y = m_Table[i] / 65535.0;
        const double x = static_cast<double>(i) / (n - 1);
        if (y > 0.0 && y < 1.0 && x > 0.07) {
            const double g = std::log(y) / std::log(x);
            sum += g;
            sum2 += g * g;
            ++count;
        }
    }
    if (count < 2) // the spread needs two exponents
        return -1.0f;
    // Sample standard deviation, taken from the running sums without storing the exponents.
    const double spread = std::sqrt((sum2 * count - sum * sum) / (static_cast<double>(count - 1) * count));
    if (spread > threshold)
        return -1.0f;
    return static_cast<float>(sum / count);
}

// Reads this curve's output as L* from 0 to 100 with a* and b* at 0 and makes one curve each for
// X, Y and Z. The out tables are cleared before this one is read, so out must not contain this
// object.
void cGammaTable::FromLstarToXYZ(cGammaTable out[3]) const
{
    const cLinearIpol1D ipol(Count());
    for (int k = 0; k < 3; ++k) {
        out[k].m_Stamp = 0;
        out[k].m_Type = 0;
        out[k].m_Table.assign(4096, 0);
    }
    for (int i = 0; i < 4096; ++i) {
        const std::uint16_t l16 = ipol.Eval016(NodeInput(i, 4096), m_Table.data());
        const sCIELab lab{static_cast<float>(l16 * 100.0 / 65535.0), 0.0f, 0.0f};
        sCIEXYZ xyz;
        xyz.Set(lab);
        // X and Z are divided by their D50 white values so that L* 100 reaches full scale in all
        // three curves.
        out[0].m_Table[i] = Detail::SaturateWord(xyz.X * 65535.0 / 0.9642);
        out[1].m_Table[i] = Detail::SaturateWord(xyz.Y * 65535.0);
        out[2].m_Table[i] = Detail::SaturateWord(xyz.Z * 65535.0 / 0.8249);
    }
}

void cGammaTable::CreateLabPrelinearization(cGammaTable out[3])
{
    out[0].m_Stamp = 0;
    out[0].m_Type = 0;
    out[0].m_Table.resize(257);
    // Entry 255 already holds 65535, so L* 100 in the version 2 encoding, 0xFF00, comes out at
    // full scale; the added last entry keeps everything above it there.
    for (int i = 0; i < 256; ++i)
        out[0].m_Table[i] = static_cast<std::uint16_t>(i * 257);
    out[0].m_Table[256] = 65535;
    const float gamma = 1.0f;
    // Exponent 1 makes a straight line for a* and b*; with 257 entries, entry 128 lies at the
    // middle of the range, next to the neutral value 0x8000.
    out[1].Build(257, 1, &gamma);
    out[2] = out[1];
}

} // namespace Tavno::CMM

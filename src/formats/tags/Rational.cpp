/*
 * Turns floating-point numbers into integer fractions and back. FloatToRational does the work: it
 * starts from the whole part and folds the reciprocal of the remaining error into the fraction
 * until the error is within tolerance. The constructors of both structs delegate to it, and the
 * conversion operators simply divide.
 */
#include "formats/tags/Rational.h"

#include <boost/integer/common_factor.hpp>

#include <cmath>
#include <limits>

namespace Tavno::Document::FileFormat {

namespace {

constexpr double kIntMax = 2147483647.0;

// Rounded to the nearest integer, halves away from zero.
template <class T>
T roundHalfAway(T v)
{
    return std::trunc(v < T(0) ? v - T(0.5) : v + T(0.5));
}

// The double form compares the tolerance and the remainders in single precision.
template <class T>
T comparable(T v)
{
    return v;
}
template <>
double comparable<double>(double v)
{
    return double(float(v));
}

bool fitsInt(double v)
{
    return v >= -kIntMax && v <= kIntMax;
}

} // namespace

template <class T>
Rational FloatToRational(T x)
{
    if (std::isnan(x))
        return Rational(0, 1);
    // Written as a negated "less than" so infinities land here too. Past this point the whole part
    // fits an int, which the casts below rely on.
    if (!(std::fabs(double(x)) < 2147483648.0))
        return Rational(x < T(0) ? -2147483647 : 2147483647, 1);

    const T a = std::trunc(x);
    T r = x - a;
    const T eps = comparable<T>(std::fabs(x / T(1000000)));
    if (comparable<T>(std::fabs(r)) <= eps)
        return Rational(int(a), 1);

    T p = a;
    T q = T(1);
    // Each step at least halves the remainder; the cap only guards values that would not end.
    for (int step = 0; step < 64; ++step) {
        // The error r is taken as 1/k, and p/q + 1/k = (pk + q) / (qk). For 0.75: k = 1 gives 1/1
        // with r = -0.25, then k = -4 gives (1*4 - 1) / (1*4) = 3/4 and r = 0.
        const T k = roundHalfAway<T>(T(1) / r);
        if (!std::isfinite(k) || k == T(0))
            break;
        const T absK = std::fabs(k);
        const T np = k >= T(0) ? p * k + q : p * absK - q;
        const T nq = q * absK;
        // Tested before p and q are overwritten, so leaving here keeps the previous fraction.
        if (!fitsInt(double(np)) || !fitsInt(double(nq)) || nq == T(0))
            break; // the last fraction that fitted stands
        unsigned int up = (unsigned int)std::fabs(double(np));
        unsigned int uq = (unsigned int)std::fabs(double(nq));
        const unsigned int g = boost::integer::gcd(up, uq);
        if (g > 1) {
            up /= g;
            uq /= g;
        }
        p = np < T(0) ? -T(up) : T(up);
        q = nq < T(0) ? -T(uq) : T(uq);
        r = x - p / q;
        if (comparable<T>(std::fabs(r)) <= eps)
            break;
    }
    if (p < T(0) && q < T(0)) {
        p = -p;
        q = -q;
    }
    return Rational(int(p), int(q));
}

template Rational FloatToRational<double>(double);
template Rational FloatToRational<float>(float);

Rational::Rational(double x) : Rational(FloatToRational<double>(x))
{ }

Rational::Rational(float x) : Rational(FloatToRational<float>(x))
{ }

Rational::operator float() const
{
    return float(numerator) / float(denominator);
}

Rational::operator double() const
{
    return double(numerator) / double(denominator);
}

URational::URational(double x)
{
    const Rational r = FloatToRational<double>(x);
    numerator = (unsigned int)r.numerator;
    denominator = (unsigned int)r.denominator;
}

URational::URational(float x)
{
    const Rational r = FloatToRational<float>(x);
    numerator = (unsigned int)r.numerator;
    denominator = (unsigned int)r.denominator;
}

URational::operator float() const
{
    return float(numerator) / float(denominator);
}

URational::operator double() const
{
    return double(numerator) / double(denominator);
}

} // namespace Tavno::Document::FileFormat

#pragma once

namespace Tavno::Document::FileFormat {

// A TIFF SRATIONAL as stored: numerator, then denominator. Nothing is normalised or checked;
// a zero denominator converts to the floating-point quotient (an infinity, or NaN for 0 / 0).
struct Rational {
    int numerator = 0;
    int denominator = 1;

    Rational() = default;
    Rational(int n, int d) : numerator(n), denominator(d) { }
    // The fraction FloatToRational finds for x.
    explicit Rational(double x);
    explicit Rational(float x);

    operator float() const;
    operator double() const;
};

// A TIFF RATIONAL: the same with unsigned members. Built from a number it takes the signed
// fraction bit for bit, so a negative number gives the two's complement numerator.
struct URational {
    unsigned int numerator = 0;
    unsigned int denominator = 1;

    URational() = default;
    URational(unsigned int n, unsigned int d) : numerator(n), denominator(d) { }
    explicit URational(double x);
    explicit URational(float x);

    operator float() const;
    operator double() const;
};

// A fraction within one part in a million of x, found by continued refinement in T's
// precision and reduced by the binary gcd. Values that need more than 32 signed bits end
// clamped: NaN gives 0 / 1, magnitudes of 2^31 and above +-2147483647 / 1, and a refinement
// that would overflow stops at the last fraction that fitted.
template <class T>
Rational FloatToRational(T x);

extern template Rational FloatToRational<double>(double);
extern template Rational FloatToRational<float>(float);

} // namespace Tavno::Document::FileFormat

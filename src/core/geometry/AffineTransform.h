#pragma once

#include <cstdint>

namespace Tavno {

// A 3 x 3 matrix m0 ... m8 stored row by row, used with row vectors: a point (x, y) maps to
// (m0 x + m3 y + m6, m1 x + m4 y + m7); the third column stays (0, 0, 1) for affine use. Two
// further words travel with the matrix and are 0 unless a user sets them.
template <typename T>
struct tAffineTransform {
    T m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::int64_t word0 = 0;
    std::int64_t word1 = 0;

    static tAffineTransform identity() { return {}; }

    static tAffineTransform translation(T dx, T dy)
    {
        tAffineTransform t;
        t.m[6] = dx;
        t.m[7] = dy;
        return t;
    }

    // this * other: with row vectors, this is applied first, then other.
    tAffineTransform operator*(const tAffineTransform& o) const
    {
        tAffineTransform r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i * 3 + j] = m[i * 3 + 0] * o.m[0 + j] + m[i * 3 + 1] * o.m[3 + j] + m[i * 3 + 2] * o.m[6 + j];
        r.word0 = word0;
        r.word1 = word1;
        return r;
    }

    // Adjugate divided by the determinant; a singular matrix gives non-finite values.
    tAffineTransform inverted() const
    {
        const T a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], k = m[8];
        const T A = e * k - f * h, B = -(d * k - f * g), C = d * h - e * g;
        const T det = a * A + b * B + c * C;
        tAffineTransform r;
        r.m[0] = A / det;
        r.m[1] = -(b * k - c * h) / det;
        r.m[2] = (b * f - c * e) / det;
        r.m[3] = B / det;
        r.m[4] = (a * k - c * g) / det;
        r.m[5] = -(a * f - c * d) / det;
        r.m[6] = C / det;
        r.m[7] = -(a * h - b * g) / det;
        r.m[8] = (a * e - b * d) / det;
        r.word0 = word0;
        r.word1 = word1;
        return r;
    }

    T mapX(T x, T y) const { return x * m[0] + y * m[3] + m[6]; }
    T mapY(T x, T y) const { return x * m[1] + y * m[4] + m[7]; }
};

} // namespace Tavno

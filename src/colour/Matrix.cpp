/*
 * Provides 3x3 matrix and vector arithmetic in two forms: floating point, which also offers
 * inversion, and 16.16 fixed point, where 65536 stands for 1.0. Real matrices are turned into
 * fixed ones by assignment, and the fixed products add half a unit before shifting so that they
 * round instead of truncating. The comparisons work element by element against a tolerance.
 */
#include "colour/Matrix.h"

#include "colour/Rounding.h"

#include <cmath>
#include <utility>

namespace Tavno::CMM {

mat33real_t mat33real_t::Identity()
{
    return Diagonal(1.0f, 1.0f, 1.0f);
}

mat33real_t mat33real_t::Diagonal(float a, float b, float c)
{
    return mat33real_t{{{a, 0.0f, 0.0f}, {0.0f, b, 0.0f}, {0.0f, 0.0f, c}}};
}

vec3real_t mat33real_t::operator*(const vec3real_t& v) const
{
    vec3real_t r;
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// The right-hand matrix acts first: (A * B) * v equals A * (B * v), apart from rounding.
mat33real_t mat33real_t::operator*(const mat33real_t& o) const
{
    mat33real_t r;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r.m[i][k] = m[i][0] * o.m[0][k] + m[i][1] * o.m[1][k] + m[i][2] * o.m[2][k];
    return r;
}

bool mat33real_t::IsEqual(const mat33real_t& o, float tolerance) const
{
    // The negated test also rejects NaN, which compares false with everything.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(m[i][k] - o.m[i][k]) <= tolerance))
                return false;
    return true;
}

// Gauss-Jordan elimination in double: the steps that turn the copy a into the identity turn r into
// the inverse. Diagonal(2, 4, 5) gives Diagonal(0.5, 0.25, 0.2). Since the input is copied first,
// out may be this same matrix.
bool mat33real_t::InverseTo(mat33real_t& out) const
{
    double a[3][3];
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            a[i][k] = m[i][k];

    bool ok = true;
    for (int col = 0; col < 3 && ok; ++col) {
        // The largest remaining element of the column becomes the pivot, which limits rounding
        // errors and gets past a zero on the diagonal.
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        if (pivot != col) {
            std::swap(a[pivot], a[col]);
            std::swap(r[pivot], r[col]);
        }
        const double p = a[col][col];
        // An absolute limit that NaN fails too. Diagonal(1, 1e-7, 1) stops at the second column.
        if (!(std::fabs(p) > 1e-6)) {
            ok = false;
            break;
        }
        const double inv = 1.0 / p;
        for (int k = 0; k < 3; ++k) {
            a[col][k] *= inv;
            r[col][k] *= inv;
        }
        for (int row = 0; row < 3; ++row) {
            if (row == col)
                continue;
            // Taken out before the loop, which overwrites this element when k reaches col.
            const double f = a[row][col];
            for (int k = 0; k < 3; ++k) {
                a[row][k] -= f * a[col][k];
                r[row][k] -= f * r[col][k];
            }
        }
    }
    // Written on failure as well, then with a half-finished result, so callers must check the
    // return value before using out.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            out.m[i][k] = static_cast<float>(r[i][k]);
    return ok;
}

fixed15_16_t& fixed15_16_t::operator*=(fixed15_16_t o)
{
    // The product has 32 fractional bits; adding half and shifting by 16 rounds it back. 1.5 * 2.0
    // is 98304 * 131072, which gives 196608, or 3.0.
    const std::int64_t p = static_cast<std::int64_t>(v) * o.v + 32768;
    v = static_cast<std::int32_t>(p >> 16);
    return *this;
}

mat33fixed_t mat33fixed_t::Identity()
{
    mat33fixed_t r{};
    for (int i = 0; i < 3; ++i)
        r.m[i][i].v = 65536;
    return r;
}

vec3fixed_t mat33fixed_t::operator*(const vec3fixed_t& x) const
{
    vec3fixed_t r;
    for (int i = 0; i < 3; ++i) {
        // The three products are summed at full precision and rounded once, not one by one.
        const std::int64_t s = static_cast<std::int64_t>(m[i][0].v) * x[0].v
            + static_cast<std::int64_t>(m[i][1].v) * x[1].v
            + static_cast<std::int64_t>(m[i][2].v) * x[2].v + 32768;
        // Keeps the low 32 bits, so a result out of range wraps: 40000.0 comes out as -25536.0.
        r[i].v = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(s >> 16)));
    }
    return r;
}

mat33fixed_t& mat33fixed_t::operator=(const mat33real_t& r)
{
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            m[i][k].v = Detail::ClampToInt32(Detail::RoundHalfAway(static_cast<double>(r.m[i][k]) * 65536.0));
    return *this;
}

bool mat33fixed_t::IsEqual(const mat33fixed_t& o, float tolerance) const
{
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            // Subtracted in 64 bits, as two 32-bit values can differ by more than 32 bits hold,
            // then scaled back to real units. With a tolerance of 0.001, a difference of 65 steps
            // passes and 66 fails.
            const double d = std::fabs(static_cast<double>(static_cast<std::int64_t>(m[i][k].v) - o.m[i][k].v)) / 65536.0;
            if (!(d <= tolerance))
                return false;
        }
    return true;
}

} // namespace Tavno::CMM

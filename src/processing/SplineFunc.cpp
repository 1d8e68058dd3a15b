/*
 * Turns curve points into a lookup table: it filters the points, solves for the second derivative
 * at each kept one, fills the flat ends and then the segments between. The ends go first, because
 * the first segment starts at a0 and overwrites that entry. One kept point gives a constant table,
 * two a straight line, three or more the cubic.
 */
#include "processing/SplineFunc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace Tavno::GUI {

namespace {

// Half away from zero, clamped into [0, top] before the cast (no NaN or infinity reaches int).
long roundClamped(double v, long top)
{
    if (!(v >= 0.0))
        return 0; // negative or NaN
    const double r = std::trunc(v + 0.5);
    return r >= double(top) ? top : long(r);
}

// Values above the element type's range are held at its top instead of wrapping.
template <typename T>
T store(long v)
{
    return T(std::min<long>(v, long(std::numeric_limits<T>::max())));
}

long roundIndex(double v, long top)
{
    return roundClamped(v, top);
}

} // namespace

template <typename T>
void SplineFunc(const std::vector<Tavno::Detail::PointT<float>>& points, std::vector<T>& table, int N, int M)
{
    // N <= 0 is tested first, so the cast to size_t never sees a negative number.
    if (N <= 0 || M <= 0 || std::size_t(N) > table.size())
        return;
    std::vector<Tavno::Detail::PointT<float>> p;
    p.reserve(points.size());
    for (const auto& q : points) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            continue;
        // Compares with the last kept point, not the last read: x of 0.2, 0.5, 0.4, 0.6 keeps 0.2,
        // 0.5, 0.6.
        if (!p.empty() && !(q.x > p.back().x))
            continue;
        p.push_back(q);
    }
    const std::size_t n = p.size();
    if (n == 0)
        return;
    const long lastIndex = N - 1;
    const long top = M - 1;

    // Second derivatives of the natural spline: the tridiagonal system in single precision.
    std::vector<float> s(n, 0.0f);
    // Row r belongs to inner point r + 1; the two end values of s stay 0, which makes the spline
    // natural.
    if (n > 2) {
        const std::size_t m = n - 2;
        std::vector<float> lower(m), diag(m), upper(m), rhs(m);
        for (std::size_t r = 0; r < m; ++r) {
            const std::size_t k = r + 1;
            lower[r] = (p[k].x - p[k - 1].x) / 6.0f;
            diag[r] = (p[k + 1].x - p[k - 1].x) / 3.0f;
            upper[r] = (p[k + 1].x - p[k].x) / 6.0f;
            rhs[r] = (p[k + 1].y - p[k].y) / (p[k + 1].x - p[k].x) - (p[k].y - p[k - 1].y) / (p[k].x - p[k - 1].x);
        }
        // Clears the lower diagonal downwards. Ascending x makes each diagonal entry about twice
        // the sum of its neighbours, so no pivoting is needed.
        for (std::size_t r = 1; r < m; ++r) {
            const float f = lower[r] / diag[r - 1];
            diag[r] -= f * upper[r - 1];
            rhs[r] -= f * rhs[r - 1];
        }
        // Clears the upper diagonal upwards from row m - 2; with m = 1 the body never runs.
        for (std::size_t r = m - 1; r-- > 0;) {
            const float f = upper[r] / diag[r + 1];
            rhs[r] -= f * rhs[r + 1];
        }
        for (std::size_t r = 0; r < m; ++r)
            s[r + 1] = rhs[r] / diag[r];
    }

    const long a0 = roundIndex(double(p[0].x) * lastIndex, lastIndex);
    const long b0 = roundClamped(double(p[0].y) * top, top);
    const long aL = roundIndex(double(p[n - 1].x) * lastIndex, lastIndex);
    const long bL = roundClamped(double(p[n - 1].y) * top, top);
    for (long i = 0; i <= a0; ++i)
        table[std::size_t(i)] = store<T>(b0);
    for (long i = aL; i <= lastIndex; ++i)
        table[std::size_t(i)] = store<T>(bL);

    if (n == 2) {
        // Does not run when aL equals a0, so the division by their difference is never by zero.
        for (long j = 0; a0 + j < aL; ++j) {
            const double step = double(j) * double(bL - b0) / double(aL - a0);
            // Rounds falling lines away from zero too: b0 = 10, bL = 7 over two entries gives -1.5
            // at j = 1, so -2 and a value of 8.
            const double r = step < 0.0 ? std::trunc(step - 0.5) : std::trunc(step + 0.5);
            table[std::size_t(a0 + j)] = store<T>(std::clamp<long>(long(r) + b0, 0, top));
        }
        return;
    }
    // Each segment stops before its end index, where the next one starts, so no entry is skipped
    // or computed twice.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const long a = roundIndex(double(p[k].x) * lastIndex, lastIndex);
        const long b = roundIndex(double(p[k + 1].x) * lastIndex, lastIndex);
        const float h = p[k + 1].x - p[k].x;
        for (long i = a; i < b; ++i) {
            // The index came from N - 1 but t divides by N, so t can fall just left of the
            // segment: x = 0.8 with N = 256 starts at 204, where t is 0.797.
            const float t = float(i) / float(N);
            const float A = t - p[k].x;
            const float B = p[k + 1].x - t;
            const float S = (A * (6.0f * p[k + 1].y - s[k + 1] * h * h) + B * (6.0f * p[k].y - s[k] * h * h) +
                             s[k + 1] * A * A * A + s[k] * B * B * B) /
                            (6.0f * h);
            // The cubic can overshoot 0..1 between points, and S = 1 with M = 256 gives 256; the
            // clamp holds both within 0..top.
            table[std::size_t(i)] = store<T>(roundClamped(double(S) * M, top));
        }
    }
}

template void SplineFunc<unsigned char>(const std::vector<Tavno::Detail::PointT<float>>&, std::vector<unsigned char>&,
                                        int, int);
template void SplineFunc<unsigned short>(const std::vector<Tavno::Detail::PointT<float>>&,
                                         std::vector<unsigned short>&, int, int);
template void SplineFunc<unsigned int>(const std::vector<Tavno::Detail::PointT<float>>&, std::vector<unsigned int>&,
                                       int, int);

} // namespace Tavno::GUI

// The tone-curve tables: the natural cubic spline through control points sampled into 8-, 16-
// and 32-bit tables, checked against known values and against a reference
// spline solved in double precision with a dense elimination.
#include "processing/SplineFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Tavno::GUI::SplineFunc;
using P = Tavno::Detail::PointT<float>;

template <typename T>
std::vector<T> table(const std::vector<P>& points, int N, int M)
{
    std::vector<T> t(std::size_t(N), T(0));
    SplineFunc(points, t, N, M);
    return t;
}

long roundAway(double v) { return v < 0 ? long(v - 0.5) : long(v + 0.5); }

// The natural cubic spline through the points, solved by dense Gaussian elimination in double.
double referenceSpline(const std::vector<P>& p, double t)
{
    const std::size_t n = p.size();
    std::vector<double> s(n, 0.0);
    if (n > 2) {
        const std::size_t m = n - 2;
        std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
        for (std::size_t r = 0; r < m; ++r) {
            const std::size_t k = r + 1;
            if (r > 0)
                a[r][r - 1] = (p[k].x - p[k - 1].x) / 6.0;
            a[r][r] = (p[k + 1].x - p[k - 1].x) / 3.0;
            if (r + 1 < m)
                a[r][r + 1] = (p[k + 1].x - p[k].x) / 6.0;
            a[r][m] = (double(p[k + 1].y) - p[k].y) / (double(p[k + 1].x) - p[k].x) -
                      (double(p[k].y) - p[k - 1].y) / (double(p[k].x) - p[k - 1].x);
        }
        for (std::size_t c = 0; c < m; ++c)
            for (std::size_t r = c + 1; r < m; ++r) {
                const double f = a[r][c] / a[c][c];
                for (std::size_t j = c; j <= m; ++j)
                    a[r][j] -= f * a[c][j];
            }
        for (std::size_t r = m; r-- > 0;) {
            double v = a[r][m];
            for (std::size_t j = r + 1; j < m; ++j)
                v -= a[r][j] * s[j + 1];
            s[r + 1] = v / a[r][r];
        }
    }
    std::size_t k = 0;
    while (k + 2 < n && t >= p[k + 1].x)
        ++k;
    const double h = double(p[k + 1].x) - p[k].x, A = t - p[k].x, B = double(p[k + 1].x) - t;
    return (A * (6 * p[k + 1].y - s[k + 1] * h * h) + B * (6 * p[k].y - s[k] * h * h) + s[k + 1] * A * A * A +
            s[k] * B * B * B) /
           (6 * h);
}

TEST(SplineFunc, end_points_at_the_corners_give_the_identity)
{
    const auto t = table<unsigned int>({P(0, 0), P(1, 1)}, 256, 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(t[std::size_t(i)], unsigned(i)) << i;
    // Three collinear points: the inner second derivative is 0 and the halves join without a step.
    const auto c = table<unsigned char>({P(0, 0), P(0.5f, 0.5f), P(1, 1)}, 256, 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(c[std::size_t(i)], i) << i;
}

TEST(SplineFunc, inner_end_points_give_flat_runs_and_a_rounded_line_between)
{
    const auto t = table<unsigned short>({P(0.25f, 0.2f), P(0.75f, 0.8f)}, 256, 256);
    for (int i = 0; i <= 64; ++i)
        EXPECT_EQ(t[std::size_t(i)], 51) << i;
    for (int i = 191; i < 256; ++i)
        EXPECT_EQ(t[std::size_t(i)], 204) << i;
    // Between the end columns 64 and 191: a straight line from 51 to 204, rounded.
    for (int j = 0; 64 + j < 191; ++j)
        EXPECT_EQ(t[std::size_t(64 + j)], 51 + roundAway(j * 153.0 / 127.0)) << j;
}

TEST(SplineFunc, curved_tables_follow_a_double_precision_spline_sampled_at_i_over_N)
{
    const std::vector<std::vector<P>> cases = {
        {P(0, 0), P(0.3f, 0.6f), P(1, 1)},
        {P(0, 0.1f), P(0.2f, 0.05f), P(0.55f, 0.7f), P(0.8f, 0.75f), P(1, 0.95f)},
        {P(0, 1), P(0.5f, 0.2f), P(1, 0.9f)},
    };
    for (const auto& points : cases) {
        for (int N : {256, 1024}) {
            const auto t = table<unsigned short>(points, N, N);
            for (int i = 0; i < N; ++i) {
                const long a0 = roundAway(points.front().x * (N - 1));
                const long aL = roundAway(points.back().x * (N - 1));
                if (i < a0 || i >= aL)
                    continue;
                const double v = referenceSpline(points, double(i) / N) * N;
                const long expected = std::max(0L, std::min(long(N - 1), roundAway(v)));
                EXPECT_NEAR(double(t[std::size_t(i)]), double(expected), 1.0) << "N " << N << " i " << i;
            }
        }
    }
}

TEST(SplineFunc, values_beyond_the_element_type_are_held_at_its_top)
{
    // A 1024-entry table scaled to 1024 does not fit 8 bits: the top stays at 255, never wraps.
    const auto t = table<unsigned char>({P(0, 0), P(1, 1)}, 1024, 1024);
    EXPECT_EQ(t[100], 100);
    EXPECT_EQ(t[300], 255);
    EXPECT_EQ(t[1023], 255);
}

TEST(SplineFunc, a_point_not_right_of_the_last_kept_one_is_skipped)
{
    // Equal x would divide by a zero-width segment: the second point at 0.5 is left out.
    const auto withDuplicate = table<unsigned short>({P(0, 0), P(0.5f, 0.2f), P(0.5f, 0.8f), P(1, 1)}, 256, 256);
    const auto without = table<unsigned short>({P(0, 0), P(0.5f, 0.2f), P(1, 1)}, 256, 256);
    EXPECT_EQ(withDuplicate, without);
    for (int i = 1; i < 128; ++i)
        EXPECT_NEAR(double(without[std::size_t(i)]), referenceSpline({P(0, 0), P(0.5f, 0.2f), P(1, 1)}, i / 256.0) * 256,
                    1.0);

    // Points given backwards: only the first is kept, a flat and finite table.
    const auto backwards = table<unsigned int>({P(1, 1), P(0.5f, 0.3f), P(0, 0)}, 256, 256);
    for (unsigned v : backwards)
        EXPECT_EQ(v, 255u);
    // A NaN coordinate is skipped like an unordered point.
    const auto withNan = table<unsigned int>({P(0, 0), P(std::nanf(""), 0.5f), P(1, 1)}, 256, 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(withNan[std::size_t(i)], unsigned(i));
}

TEST(SplineFunc, writes_nothing_for_a_length_it_cannot_hold)
{
    for (int N : {0, -5, 17}) {
        std::vector<unsigned char> t(16, 7);
        SplineFunc(std::vector<P>{P(0, 0), P(1, 1)}, t, N, 256);
        EXPECT_EQ(t, std::vector<unsigned char>(16, 7)) << N;
    }
    std::vector<unsigned char> t(16, 7);
    SplineFunc(std::vector<P>{}, t, 16, 16);
    EXPECT_EQ(t, std::vector<unsigned char>(16, 7));
}

} // namespace

// The one-dimensional Gaussian kernel of the mask smoothing.
#include "engine/common/GaussKernel1D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The kernel from its definition, in double precision.
std::vector<double> reference(int n, double s)
{
    std::vector<double> k(std::size_t(n), 0.0);
    const int c = n / 2;
    k[std::size_t(c)] = 1.0;
    if (n > 1) {
        // A larger s gives a smaller t and so a narrower bell; n = 1 would make t zero and the
        // next line divide by it.
        const double t = (n - 1) / (2.0 * s);
        const double a = 1.0 / (std::sqrt(2.0) * t * t);
        // n must be odd: with an even n, c + i reaches n at the last step, one past the end.
        for (int i = 1; i <= c; ++i)
            k[std::size_t(c - i)] = k[std::size_t(c + i)] = std::exp(-i * i * a);
    }
    double sum = 0.0;
    for (double v : k)
        sum += v;
    for (double& v : k)
        v /= sum;
    return k;
}

} // namespace

TEST(GaussKernel1D, five_taps_of_shape_three_match_the_worked_example)
{
    const Tavno::GaussKernel1D k(5, 3.0f);
    ASSERT_EQ(k.size(), 5);
    // Here t = 4 / 6 and a is about 1.591, so the weights 1, 0.2037 and 0.0017 sum to 1.4109 over
    // five taps, giving 0.7088 at the centre.
    const double expected[] = {0.0012, 0.1444, 0.7088, 0.1444, 0.0012};
    // The tolerance is half a unit of the table's fourth decimal.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(k[i], expected[i], 5e-5) << i;
}

TEST(GaussKernel1D, three_taps_and_one_tap)
{
    const Tavno::GaussKernel1D three(3, 3.0f);
    EXPECT_NEAR(three[0], 0.0017, 5e-5);
    EXPECT_NEAR(three[1], 0.9966, 5e-5);
    EXPECT_NEAR(three[2], 0.0017, 5e-5);
    const Tavno::GaussKernel1D one(1, 3.0f);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], 1.0f);
}

TEST(GaussKernel1D, every_radius_of_the_interface_is_symmetric_and_normalised)
{
    for (int r = 1; r <= 15; ++r) {
        const int n = 2 * r + 1;
        const Tavno::GaussKernel1D k(n, 3.0f);
        const std::vector<double> ref = reference(n, 3.0);
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            // Mirrored taps must be equal exactly, with no tolerance for rounding.
            EXPECT_EQ(k[i], k[n - 1 - i]) << r;
            EXPECT_NEAR(k[i], ref[std::size_t(i)], 1e-6) << r << " " << i;
            sum += k[i];
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << r;
    }
}

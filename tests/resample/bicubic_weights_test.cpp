#include "resample/BicubicWeights.h"

#include "ResampleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tavno::DataStorage::ns_Bicubic;
using ResampleTest::keys;

TEST(BicubicWeights, follow_keys_kernel_at_the_mapped_centres)
{
    struct Case {
        int src, dst;
    };
    for (const Case c : {Case{10, 10}, Case{10, 37}, Case{100, 30}, Case{7, 3}, Case{1, 5}, Case{640, 641}}) {
        std::vector<RescaleWeights> w;
        calcWeights(w, c.src, c.dst);
        ASSERT_EQ(int(w.size()), c.dst);
        for (int d = 0; d < c.dst; ++d) {
            // The position is defined in single precision; the kernel is checked in double.
            const double p = std::max(0.0f, ((float(d) + 0.5f) * float(c.src)) / float(c.dst) - 0.5f);
            const int base = int(p);
            EXPECT_EQ(w[size_t(d)].index, base) << c.src << "->" << c.dst << " at " << d;
            const double t = p - base;
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(w[size_t(d)].weights[j], keys(t - (j - 1)), 1e-6) << c.src << "->" << c.dst << " at " << d;
            EXPECT_EQ(w[size_t(d)].border, base < 1 || base >= c.src - 2);
        }
    }
}

TEST(BicubicWeights, same_size_gives_exactly_the_centre_tap)
{
    std::vector<RescaleWeights> w;
    calcWeights(w, 300, 300);
    for (const RescaleWeights& r : w) {
        EXPECT_EQ(r.weights[0], 0.0f);
        EXPECT_EQ(r.weights[1], 1.0f);
        EXPECT_EQ(r.weights[2], 0.0f);
        EXPECT_EQ(r.weights[3], 0.0f);
    }
}

TEST(BicubicWeights, half_position_gives_the_documented_weights)
{
    // Halving maps destination centres halfway between source centres: t = 0.5.
    std::vector<RescaleWeights> w;
    calcWeights(w, 8, 4);
    const float expected[4] = {-0.09375f, 0.59375f, 0.59375f, -0.09375f};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(w[1].weights[j], expected[j]);
    EXPECT_EQ(nearWeight(0.5f), 0.59375f);
    EXPECT_EQ(farWeight(1.5f), -0.09375f);
}

TEST(BicubicWeights, resizing_keeps_no_stale_records_and_zero_size_is_empty)
{
    std::vector<RescaleWeights> w(5);
    calcWeights(w, 10, 0);
    EXPECT_TRUE(w.empty());
    calcWeights(w, 10, 2);
    EXPECT_EQ(w.size(), 2u);
}

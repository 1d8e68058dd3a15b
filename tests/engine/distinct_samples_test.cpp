// Telling equal samples apart: each sample's value number in order of first appearance, one copy
// of each value and its sample count, the same on any thread count; the limit on the values.
#include "engine/step1/cluster/DistinctSamples.h"

#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

using Tavno::Cluster::DistinctSamples;
using Tavno::Tasks::ScopedThreadCount;

namespace {

// The numbering written plainly: a map from a value's bits to its number, in sample order.
struct Plain {
    Plain(const std::vector<double>& x, int n)
    {
        std::map<std::vector<std::uint64_t>, int> seen;
        for (std::size_t s = 0; s * std::size_t(n) < x.size(); ++s) {
            std::vector<std::uint64_t> bits(static_cast<std::size_t>(n));
            std::memcpy(bits.data(), x.data() + s * std::size_t(n), sizeof(double) * std::size_t(n));
            const auto found = seen.emplace(bits, int(seen.size()));
            if (found.second) {
                values.insert(values.end(), x.begin() + std::ptrdiff_t(s * std::size_t(n)),
                              x.begin() + std::ptrdiff_t((s + 1) * std::size_t(n)));
                counts.push_back(0);
            }
            ++counts[std::size_t(found.first->second)];
            index.push_back(found.first->second);
        }
    }
    std::vector<std::int32_t> index;
    std::vector<double> values;
    std::vector<std::int32_t> counts;
};

// count samples of n bands from `palette` colours: common colours throughout, rare ones that
// first appear late, and -0.0 beside 0.0 (equal as numbers, not as bits).
std::vector<double> samples(int count, int n, int palette, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::vector<double>> colours;
    for (int c = 0; c < palette; ++c) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& b : v)
            b = double(rng() % 256);
        colours.push_back(v);
    }
    colours[0].assign(static_cast<std::size_t>(n), 0.0);
    colours[1].assign(static_cast<std::size_t>(n), -0.0);
    std::vector<double> x;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int s = 0; s < count; ++s) {
        // The reach of the palette grows along the samples: later blocks bring new values.
        const int reach = 2 + int(double(palette - 2) * double(s + 1) / count);
        const auto& c = colours[std::size_t(double(reach) * u(rng) * u(rng))];
        x.insert(x.end(), c.begin(), c.end());
    }
    return x;
}

} // namespace

TEST(DistinctSamples, numbers_values_in_order_of_first_appearance_with_their_counts_on_any_thread_count)
{
    struct Case {
        int count, n, palette;
    };
    for (const Case& t : {Case{1, 3, 2}, Case{8191, 3, 500}, Case{8193, 3, 500}, Case{50000, 3, 20000},
                          Case{70001, 1, 256}, Case{30000, 8, 3000}}) {
        const std::vector<double> x = samples(t.count, t.n, t.palette, 41u + unsigned(t.count));
        const Plain plain(x, t.n);
        for (const int threads : {1, 3, 16}) {
            ScopedThreadCount scoped(threads);
            const DistinctSamples d(x.data(), t.count, t.n, t.count);
            ASSERT_FALSE(d.empty()) << t.count;
            ASSERT_EQ(d.count(), std::int64_t(plain.counts.size())) << t.count << " samples, " << threads << " threads";
            EXPECT_EQ(std::vector<std::int32_t>(d.index(), d.index() + t.count), plain.index)
                << t.count << " samples, " << threads << " threads";
            EXPECT_EQ(std::vector<std::int32_t>(d.counts(), d.counts() + d.count()), plain.counts)
                << t.count << " samples, " << threads << " threads";
            ASSERT_EQ(std::memcmp(d.values(), plain.values.data(), plain.values.size() * sizeof(double)), 0)
                << t.count << " samples, " << threads << " threads";
        }
    }
}

// More distinct values than the limit: nothing is kept; exactly the limit is kept.
TEST(DistinctSamples, gives_up_past_the_limit_only)
{
    const std::vector<double> x = samples(40000, 3, 9000, 7);
    const Plain plain(x, 3);
    const std::int64_t values = std::int64_t(plain.counts.size());
    for (const int threads : {1, 16}) {
        ScopedThreadCount scoped(threads);
        const DistinctSamples over(x.data(), 40000, 3, values - 1);
        EXPECT_TRUE(over.empty()) << threads;
        EXPECT_EQ(over.count(), 0) << threads;
        const DistinctSamples exact(x.data(), 40000, 3, values);
        ASSERT_FALSE(exact.empty()) << threads;
        EXPECT_EQ(exact.count(), values) << threads;
        EXPECT_EQ(std::vector<std::int32_t>(exact.index(), exact.index() + 40000), plain.index) << threads;
    }
}

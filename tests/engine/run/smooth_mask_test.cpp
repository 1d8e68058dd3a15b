// The smoothing and contrast of step 2's result mask.
#include "RunTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/GaussKernel1D.h"
#include "engine/common/MaskSmoothing.h"
#include "engine/step2/MattecoreStep2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace RunTest;

namespace {

std::uint8_t rounded(float v)
{
    const float t = v < 0 ? v - 0.5f : v + 0.5f;
    return std::uint8_t(std::min(255.0f, std::max(0.0f, std::trunc(t))));
}

// Rows, then columns, each pixel summed on its own from the clamped neighbours.
std::vector<std::uint8_t> smoothed(std::vector<std::uint8_t> m, int w, int h, int r)
{
    const Tavno::GaussKernel1D k(2 * r + 1, 3.0f);
    std::vector<std::uint8_t> rows(m.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc = 0.0f;
            for (int j = 0; j <= 2 * r; ++j)
                acc += k[j] * float(m[std::size_t(y) * w + std::clamp(x + j - r, 0, w - 1)]);
            rows[std::size_t(y) * w + x] = rounded(acc);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc = 0.0f;
            for (int j = 0; j <= 2 * r; ++j)
                acc += k[j] * float(rows[std::size_t(std::clamp(y + j - r, 0, h - 1)) * w + x]);
            m[std::size_t(y) * w + x] = rounded(acc);
        }
    return m;
}

DS::DataChannel channelOf(const std::vector<std::uint8_t>& v, int w, int h)
{
    DS::DataChannel c(SizeT<int>{w, h}, DS::CT_UInt8);
    DS::setData(c, c.rect(), v.data(), unsigned(w));
    return c;
}

class SmoothMask : public ::testing::TestWithParam<int> {};

TEST_P(SmoothMask, blurs_rows_then_columns_with_clamped_edges)
{
    // Wider than one block of columns, with hard steps and noise.
    const int w = 150, h = 70;
    std::vector<std::uint8_t> v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * w + x] = std::uint8_t(((x / 9 + y / 7) % 2) * 200 + (x * 31 + y * 17) % 50);
    DS::DataChannel mask = channelOf(v, w, h);
    ASSERT_TRUE(MattecoreStep2::SmoothMask(mask, GetParam(), 0));
    EXPECT_EQ(bytesOf(mask), smoothed(v, w, h, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Radii, SmoothMask, ::testing::Values(1, 2, 5));

struct SmoothCase {
    int w, h, r;
};

void PrintTo(const SmoothCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h << ", radius " << c.r;
}

class SmoothMaskInBlocks : public ::testing::TestWithParam<SmoothCase> {};

// The smoothing works in blocks of rows in place, each block reading its neighbours' rows from
// copies: heights around a block's 64 rows and its multiples, radii that reach past a block or
// past the whole mask, one row, one column.
TEST_P(SmoothMaskInBlocks, equals_the_two_pass_reference_on_one_and_many_threads)
{
    const SmoothCase& c = GetParam();
    std::vector<std::uint8_t> v(std::size_t(c.w) * std::size_t(c.h));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t((((i * 2654435761u) >> 13) & 0xF0) | (i % 13));
    const std::vector<std::uint8_t> expected = smoothed(v, c.w, c.h, c.r);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        Tavno::MatrixDynamic<unsigned char> m(SizeT<int>{c.w, c.h});
        std::copy(v.begin(), v.end(), m.data());
        ASSERT_TRUE(Tavno::smoothMask(m, c.r, nullptr));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), m.data())) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmoothMaskInBlocks,
                         ::testing::Values(SmoothCase{1, 1, 2}, SmoothCase{70, 1, 2}, SmoothCase{1, 70, 2},
                                           SmoothCase{9, 3, 5}, SmoothCase{33, 63, 1}, SmoothCase{33, 64, 2},
                                           SmoothCase{33, 65, 2}, SmoothCase{81, 129, 3}, SmoothCase{17, 200, 15},
                                           SmoothCase{100, 250, 9}, SmoothCase{67, 300, 40},
                                           // Several stretches of columns, short and whole last ones.
                                           SmoothCase{256, 130, 1}, SmoothCase{321, 200, 2}, SmoothCase{640, 129, 5},
                                           SmoothCase{450, 260, 15}, SmoothCase{191, 70, 30}));

// Hard masks of flat areas, as step 1 draws them: the smoothing takes a stretch of columns whose
// samples in reach hold one value from a table instead of summing it, in either pass. Area edges
// fall at and around the stretches' 64 columns and the blocks' rows (within the radius, just past
// it), beside a patch of noise, a one-value column and row, and the mask's own edges.
TEST_P(SmoothMaskInBlocks, flat_areas_give_the_two_pass_reference)
{
    const SmoothCase& c = GetParam();
    const int r = c.r;
    const int offsets[] = {0, -r - 1, r, -r, r + 1, 1};
    auto band = [&](int t, int period) {
        // Which band t lies in: edges at the multiples of period moved by the offsets in turn.
        int k = 0;
        for (int e = 0; e <= t + r + 2; e += period, ++k)
            if (t < e + offsets[k % 6])
                break;
        return k;
    };
    const std::uint8_t values[] = {0, 255, 90, 255, 0, 17};
    std::vector<std::uint8_t> v(std::size_t(c.w) * std::size_t(c.h));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            std::uint8_t& p = v[std::size_t(y) * std::size_t(c.w) + std::size_t(x)];
            p = values[(band(x, 64) + 2 * band(y, 32)) % 6];
            if (x % 97 == 50 || y % 89 == 40)
                p = 200;
            if (x >= c.w / 2 && x < c.w / 2 + 7 && y >= c.h / 3 && y < c.h / 3 + 5)
                p = std::uint8_t((x * 37 + y * 11) % 256);
        }
    const std::vector<std::uint8_t> expected = smoothed(v, c.w, c.h, c.r);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        Tavno::MatrixDynamic<unsigned char> m(SizeT<int>{c.w, c.h});
        std::copy(v.begin(), v.end(), m.data());
        ASSERT_TRUE(Tavno::smoothMask(m, c.r, nullptr));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), m.data())) << threads << " threads";
    }
}

struct ContrastCase {
    int contrast;
    std::uint8_t in;
    std::uint8_t out;
};

class MaskContrast : public ::testing::TestWithParam<ContrastCase> {};

// A uniform mask is left as it is by the blur, so the table alone decides.
TEST_P(MaskContrast, maps_values_through_the_contrast_table)
{
    const ContrastCase& c = GetParam();
    DS::DataChannel mask(SizeT<int>{20, 10}, DS::CT_UInt8);
    mask.fillRect(mask.rect(), &c.in);
    ASSERT_TRUE(MattecoreStep2::SmoothMask(mask, 2, c.contrast));
    EXPECT_EQ(bytesOf(mask), std::vector<std::uint8_t>(200, c.out));
}

INSTANTIATE_TEST_SUITE_P(Worked, MaskContrast,
                         ::testing::Values(ContrastCase{100, 150, 0}, ContrastCase{100, 151, 255},
                                           ContrastCase{85, 127, 0}, ContrastCase{85, 128, 255},
                                           ContrastCase{-100, 0, 69}, ContrastCase{-100, 255, 186},
                                           // Limited to 100.
                                           ContrastCase{250, 150, 0}, ContrastCase{0, 77, 77}));

TEST(SmoothMaskCancel, a_cancelled_run_leaves_the_mask_as_it_was)
{
    const int w = 80, h = 80;
    std::vector<std::uint8_t> v(std::size_t(w) * h);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i * 7);
    DS::DataChannel mask = channelOf(v, w, h);
    struct Thread : Tavno::ICalcThread {
        DS::ProgressData p;
        DS::ProgressData& progressData() override { return p; }
        const DS::ProgressData& progressData() const override { return p; }
        int MsgCritical(const QString&, const QString&) override { return 0; }
    } thread;
    thread.p.cancel();
    MattecoreStep2::calcThread = &thread;
    EXPECT_FALSE(MattecoreStep2::SmoothMask(mask, 2, 0));
    MattecoreStep2::calcThread = nullptr;
    EXPECT_EQ(bytesOf(mask), v);
}

} // namespace

#include "resample/FastGaussianBlur.h"

#include "core/progress/ProgressData.h"

#include "ResampleTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
using namespace ResampleTest;

namespace {

double printedTolerance(double v, int digits)
{
    if (v == 0.0)
        return 0.0;
    const int exponent = int(std::floor(std::log10(std::fabs(v))));
    return 0.5 * std::pow(10.0, exponent - (digits - 1));
}

using Buffer = std::vector<std::uint8_t>;

Buffer blurFast(const Image<std::uint8_t>& img, float sigma, bool withScratch = true, ProgressData* progress = nullptr)
{
    Buffer out(img.px.size(), 0);
    std::vector<float> scratch(img.px.size());
    const bool mask = true;
    Bluring_fast<std::uint8_t, std::uint8_t, 1>(img.w, img.h, img.px.data(), img.w, out.data(), img.w, &mask,
                                                withScratch ? scratch.data() : nullptr, sigma, progress, true);
    return out;
}

Buffer blurClassic(const Image<std::uint8_t>& img, const std::vector<float>& kernel)
{
    Buffer out(img.px.size(), 0);
    const bool mask = true;
    ns_FastBlur::Bluring_classic<std::uint8_t, std::uint8_t, 1>(img.w, img.h, img.px.data(), img.w, out.data(), img.w,
                                                                &mask, nullptr, kernel, nullptr);
    return out;
}

// The recursive Gaussian of Young and van Vliet written out independently: per line, the
// causal recursion started from a constant past equal to the first sample, the anticausal one
// started from a constant future equal to the causal output at the end of an extension of
// round(3 sigma) copies of the last sample.
std::vector<double> recursiveLine(const std::vector<double>& x, double sigma)
{
    const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * sigma);
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
    const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
    const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
    const double b3 = 0.422205 * q * q * q;
    const double B = 1 - (b1 + b2 + b3) / b0;
    const int E = int(std::lround(3 * sigma));
    const int n0 = int(x.size()), n = n0 + E;
    std::vector<double> ext(size_t(n) + 3), w(size_t(n) + 3), v(size_t(n) + 3);
    for (int i = 0; i < n; ++i)
        ext[size_t(i)] = x[size_t(std::min(i, n0 - 1))];
    auto wAt = [&](int i) { return i < 0 ? ext[0] : w[size_t(i)]; };
    for (int i = 0; i < n; ++i)
        w[size_t(i)] = B * ext[size_t(i)] + (b1 * wAt(i - 1) + b2 * wAt(i - 2) + b3 * wAt(i - 3)) / b0;
    auto vAt = [&](int i) { return i >= n ? w[size_t(n - 1)] : v[size_t(i)]; };
    for (int i = n - 1; i >= 0; --i)
        v[size_t(i)] = B * w[size_t(i)] + (b1 * vAt(i + 1) + b2 * vAt(i + 2) + b3 * vAt(i + 3)) / b0;
    v.resize(size_t(n0));
    return v;
}

Image<double> recursiveOracle(const Image<std::uint8_t>& img, double sigma)
{
    Image<double> rows(img.w, img.h), out(img.w, img.h);
    for (int y = 0; y < img.h; ++y) {
        std::vector<double> line(size_t(img.w));
        for (int x = 0; x < img.w; ++x)
            line[size_t(x)] = img.at(x, y);
        const std::vector<double> r = recursiveLine(line, sigma);
        for (int x = 0; x < img.w; ++x)
            rows.at(x, y) = float(r[size_t(x)]); // the horizontal result is kept in float
    }
    for (int x = 0; x < img.w; ++x) {
        std::vector<double> line(size_t(img.h));
        for (int y = 0; y < img.h; ++y)
            line[size_t(y)] = rows.at(x, y);
        const std::vector<double> r = recursiveLine(line, sigma);
        for (int y = 0; y < img.h; ++y)
            out.at(x, y) = std::clamp(std::round(r[size_t(y)]), 0.0, 255.0);
    }
    return out;
}

} // namespace

TEST(GaussKernel, sizes_and_weights_follow_the_rule)
{
    struct Case {
        float sigma;
        int maxSize, size;
    };
    for (const Case c : {Case{0.0f, 255, 3}, Case{0.4f, 255, 3}, Case{1.0f, 255, 7}, Case{1.5f, 255, 11},
                         Case{20.0f, 30, 31}, Case{50.0f, 255, 255}, Case{2.0f, 4, 5},
                         Case{1.0e9f, 255, 255}, Case{1.0e30f, 101, 101}}) {
        std::vector<float> k(2, 9.0f);
        ns_FastBlur::BuildGaussKernel1D(k, c.sigma, c.maxSize);
        ASSERT_EQ(int(k.size()), c.size) << c.sigma;
        double sum = 0;
        for (size_t i = 0; i < k.size(); ++i) {
            sum += k[i];
            EXPECT_EQ(k[i], k[k.size() - 1 - i]);
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << c.sigma;
        if (c.sigma > 0) {
            // Sampled Gaussian: neighbours relate by exp(-(2i + 1) / (2 sigma^2)).
            const int h = c.size / 2;
            for (int i = 0; i < h; ++i)
                EXPECT_NEAR(k[size_t(h + i + 1)] / k[size_t(h + i)], std::exp(-(2.0 * i + 1) / (2.0 * c.sigma * c.sigma)),
                            1e-5);
        }
    }
    std::vector<float> k;
    ns_FastBlur::BuildGaussKernel1D(k, 0.0f, 255);
    EXPECT_EQ(k, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    ns_FastBlur::BuildGaussKernel1D(k, 0.4f, 255);
    const double small[3] = {0.0403879, 0.9192241, 0.0403879};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(k[size_t(i)], small[i], printedTolerance(small[i], 6));
    ns_FastBlur::BuildGaussKernel1D(k, 1.0f, 255);
    const double one[4] = {0.004433, 0.0540056, 0.2420362, 0.3990503};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(k[size_t(i)], one[i], printedTolerance(one[i], i == 0 ? 4 : 6));
}

TEST(RecursiveGauss, coefficients_match_the_worked_values)
{
    const RecursiveGaussCoefficients a = RecursiveGaussCoefficients::make(1.5f);
    EXPECT_NEAR(a.q, 0.7694557, printedTolerance(0.7694557, 7));
    EXPECT_NEAR(a.b0, 4.496766, printedTolerance(4.496766, 7));
    EXPECT_NEAR(a.c1, 0.9225999, printedTolerance(0.9225999, 7));
    EXPECT_NEAR(a.c2, -0.3163491, printedTolerance(0.3163491, 7));
    EXPECT_NEAR(a.c3, 0.04277342, printedTolerance(0.04277342, 7));
    EXPECT_NEAR(a.B, 0.3509758, printedTolerance(0.3509758, 7));
    EXPECT_EQ(a.extension, 5);
    const RecursiveGaussCoefficients b = RecursiveGaussCoefficients::make(0.5f);
    EXPECT_NEAR(b.q, 0.1147705, printedTolerance(0.1147705, 7));
    EXPECT_NEAR(b.B, 0.8402932, printedTolerance(0.8402932, 7));
    EXPECT_EQ(b.extension, 2);
    const RecursiveGaussCoefficients c = RecursiveGaussCoefficients::make(3.0f);
    EXPECT_NEAR(c.q, 1.99803, printedTolerance(1.99803, 6));
    EXPECT_NEAR(c.B, 0.1016251, printedTolerance(0.1016251, 7));
    EXPECT_EQ(c.extension, 9);
}

TEST(FastGauss, chooses_the_kernel_path_for_small_sigma_or_small_buffers)
{
    std::mt19937 rng(51);
    struct Case {
        int w, h;
        float sigma;
    };
    for (const Case c : {Case{40, 30, 0.4f}, Case{3, 100, 2.0f}, Case{100, 3, 1.0f}, Case{2, 2, 5.0f}}) {
        const Image<std::uint8_t> img = noiseImage<std::uint8_t>(c.w, c.h, rng);
        std::vector<float> kernel;
        ns_FastBlur::BuildGaussKernel1D(kernel, c.sigma, 255);
        EXPECT_EQ(blurFast(img, c.sigma), blurClassic(img, kernel)) << c.w << "x" << c.h << " sigma " << c.sigma;
    }
}

TEST(FastGauss, recursive_path_matches_an_independent_recursive_filter)
{
    std::mt19937 rng(52);
    struct Case {
        int w, h;
        float sigma;
    };
    for (const Case c : {Case{4, 4, 0.5f}, Case{50, 37, 1.5f}, Case{33, 60, 3.0f}, Case{80, 20, 7.5f}}) {
        const Image<std::uint8_t> img = noiseImage<std::uint8_t>(c.w, c.h, rng);
        const Buffer got = blurFast(img, c.sigma, false); // no scratch given: one is made
        const Image<double> expected = recursiveOracle(img, c.sigma);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(double(got[i]), expected.px[i], 1.0) << c.w << "x" << c.h << " sigma " << c.sigma << " at " << i;
        EXPECT_EQ(got, blurFast(img, c.sigma, true));
    }
}

TEST(FastGauss, agrees_with_opencv_on_smooth_images)
{
    const Image<std::uint8_t> img = smoothImage<std::uint8_t>(160, 120, 40.0);
    for (float sigma : {0.8f, 1.5f, 3.0f, 6.0f}) {
        const Buffer got = blurFast(img, sigma);
        cv::Mat ref;
        cv::GaussianBlur(toMat(img), ref, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        const Image<std::uint8_t> r = fromMat<std::uint8_t>(ref);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(int(got[i]), int(r.px[i]), 2) << "sigma " << sigma << " at " << i;
    }
}

TEST(FastGauss, constants_stay_and_a_spot_stays_in_range)
{
    for (float sigma : {0.3f, 1.5f, 9.0f}) {
        const Image<std::uint8_t> flat(30, 25, 173);
        EXPECT_EQ(blurFast(flat, sigma), flat.px) << sigma;
    }
    Image<std::uint8_t> spot(21, 21, 0);
    spot.at(10, 10) = 255;
    const Buffer got = blurFast(spot, 1.5f);
    EXPECT_EQ(*std::max_element(got.begin(), got.end()), got[10 * 21 + 10]);
    EXPECT_GT(got[10 * 21 + 11], 0);
    EXPECT_EQ(got[10 * 21 + 11], got[10 * 21 + 9]);
    EXPECT_EQ(got[11 * 21 + 10], got[9 * 21 + 10]);
}

// A deviation that is not a finite number (a damaged setting) copies, as 0 does, on both paths.
TEST(FastGauss, a_deviation_that_is_not_finite_copies)
{
    std::mt19937 rng(17);
    for (const float sigma : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()})
        for (const int n : {2, 10, 70}) {
            const Image<std::uint8_t> img = noiseImage<std::uint8_t>(n, n, rng);
            EXPECT_EQ(blurFast(img, sigma), img.px) << sigma << " " << n;
        }
}

TEST(FastGauss, in_place_masks_copies_and_cancellation)
{
    std::mt19937 rng(53);
    const Image<std::uint8_t> img = noiseImage<std::uint8_t>(40, 30, rng);
    for (float sigma : {0.3f, 2.0f}) {
        Buffer inPlace = img.px;
        const bool mask = true;
        Bluring_fast<std::uint8_t, std::uint8_t, 1>(40, 30, inPlace.data(), 40, inPlace.data(), 40, &mask, nullptr, sigma,
                                                    nullptr, true);
        EXPECT_EQ(inPlace, blurFast(img, sigma)) << sigma;
        // A clear flag copies the channel.
        const bool off = false;
        Buffer copied(img.px.size(), 1);
        Bluring_fast<std::uint8_t, std::uint8_t, 1>(40, 30, img.px.data(), 40, copied.data(), 40, &off, nullptr, sigma,
                                                    nullptr, true);
        EXPECT_EQ(copied, img.px);
    }
    // Zero or negative sigma copies; with strides wider than the rows the padding is untouched.
    Buffer wide(size_t(50) * 30, 7);
    const bool mask = true;
    Bluring_fast<std::uint8_t, std::uint8_t, 1>(40, 30, img.px.data(), 40, wide.data(), 50, &mask, nullptr, -1.0f, nullptr,
                                                true);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(wide[size_t(y) * 50 + x], x < 40 ? img.at(x, y) : 7);
    // Cancelled before the call: the row pass stops first, the destination stays.
    for (float sigma : {0.3f, 2.0f}) {
        ProgressData progress;
        progress.cancel();
        Buffer out(img.px.size(), 9);
        Bluring_fast<std::uint8_t, std::uint8_t, 1>(40, 30, img.px.data(), 40, out.data(), 40, &mask, nullptr, sigma,
                                                    &progress, true);
        EXPECT_EQ(out, Buffer(img.px.size(), 9));
        EXPECT_EQ(progress.isolationDepth(), 0);
    }
}

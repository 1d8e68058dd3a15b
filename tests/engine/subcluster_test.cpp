// Fitting Gaussian mixtures: the supported subclass count, agreement with OpenCV's
// expectation-maximisation on well-separated clusters, and finite results on degenerate data.
#include "engine/step1/cluster/SigSet.h"
#include "engine/step1/cluster/Subcluster.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

#include <cmath>
#include <random>
#include <vector>

using namespace Tavno::Cluster;

namespace {

using Sample = std::array<double, 3>;

// A set of three bands with one class of k starting subclasses holding the samples.
struct Fit {
    Fit(const std::vector<Sample>& samples, int k)
    {
        I_InitSigSet(&set);
        I_SigSetNBands(&set, 3);
        I_NewClassSig(&set);
        for (int i = 0; i < k; ++i)
            I_NewSubSig(&set, &set.classes[0]);
        I_AllocClassData(&set, &set.classes[0], int(samples.size()));
        for (std::size_t s = 0; s < samples.size(); ++s)
            for (int b = 0; b < 3; ++b)
                set.classes[0].samples[s][b] = samples[s][std::size_t(b)];
    }
    ~Fit() { I_TermSigSet(&set); }
    Fit(const Fit&) = delete;
    Fit& operator=(const Fit&) = delete;

    int run(int desired, int full = 1, double minVariance = 0.1)
    {
        return subcluster(&set, 0, desired, full, minVariance, &supported);
    }
    const ClassSig& cls() const { return set.classes[0]; }

    SigSet set;
    int supported = -1;
};

std::vector<Sample> randomSamples(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 255.0);
    std::vector<Sample> v(static_cast<std::size_t>(n));
    for (Sample& s : v)
        s = {u(rng), u(rng), u(rng)};
    return v;
}

} // namespace

TEST(Subcluster, thirty_six_samples_support_four_of_five_subclasses)
{
    Fit fit(randomSamples(36, 1), 5);
    EXPECT_EQ(fit.run(5), -2);
    EXPECT_EQ(fit.supported, 9);
    EXPECT_EQ(fit.cls().subclassCount, 4);
}

TEST(Subcluster, thirty_seven_samples_support_all_five)
{
    Fit fit(randomSamples(37, 2), 5);
    EXPECT_EQ(fit.run(5), 0);
    EXPECT_EQ(fit.supported, 10);
    EXPECT_EQ(fit.cls().subclassCount, 5);
    double sum = 0.0;
    for (int k = 0; k < 5; ++k)
        sum += fit.cls().subSigs[k].pi;
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(Subcluster, diagonal_covariance_keeps_only_the_diagonal)
{
    std::vector<Sample> samples;
    std::mt19937 rng(3);
    std::normal_distribution<double> n(0.0, 10.0);
    for (int i = 0; i < 200; ++i) {
        const double t = n(rng);
        samples.push_back({100 + t, 100 + t + 0.3 * n(rng), 50 + 0.5 * n(rng)}); // correlated bands
    }
    Fit fit(samples, 2);
    ASSERT_EQ(fit.run(2, 0), 0);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != j)
                    EXPECT_EQ(fit.cls().subSigs[k].covar[i][j], 0.0);
}

// Three clusters far apart, each with its own full covariance and weight. OpenCV's EM and the
// fit must find the same mixture. Tolerances: means 0.5 (8-bit units), proportions 0.01,
// covariance elements 3% of the cluster's largest variance; the fit's covariances carry the
// minimum variance 0.1 on their diagonals, which is taken off before comparing.
TEST(Subcluster, well_separated_clusters_agree_with_opencv_em)
{
    const double centres[3][3] = {{40, 60, 200}, {200, 50, 30}, {90, 210, 120}};
    const double spread[3][3][3] = {{{6, 0, 0}, {2, 5, 0}, {1, -1, 4}},
                                    {{8, 0, 0}, {-3, 4, 0}, {0, 2, 6}},
                                    {{5, 0, 0}, {0, 7, 0}, {3, 3, 3}}};
    const int counts[3] = {300, 500, 400};
    std::mt19937 rng(21);
    std::normal_distribution<double> n01(0.0, 1.0);
    std::vector<Sample> samples;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < counts[c]; ++i) {
            const double z[3] = {n01(rng), n01(rng), n01(rng)};
            Sample s{};
            for (int b = 0; b < 3; ++b) {
                s[std::size_t(b)] = centres[c][b];
                for (int j = 0; j < 3; ++j)
                    s[std::size_t(b)] += spread[c][b][j] * z[j];
            }
            samples.push_back(s);
        }

    Fit fit(samples, 3);
    ASSERT_EQ(fit.run(3), 0);
    ASSERT_EQ(fit.cls().subclassCount, 3);

    cv::Mat data(int(samples.size()), 3, CV_64F);
    for (int i = 0; i < data.rows; ++i)
        for (int b = 0; b < 3; ++b)
            data.at<double>(i, b) = samples[std::size_t(i)][std::size_t(b)];
    cv::Ptr<cv::ml::EM> em = cv::ml::EM::create();
    em->setClustersNumber(3);
    em->setCovarianceMatrixType(cv::ml::EM::COV_MAT_GENERIC);
    em->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 300, 1e-10));
    ASSERT_TRUE(em->trainEM(data));
    const cv::Mat means = em->getMeans();
    const cv::Mat weights = em->getWeights();
    std::vector<cv::Mat> covs;
    em->getCovs(covs);

    for (int k = 0; k < 3; ++k) {
        const SubSig& sub = fit.cls().subSigs[k];
        int match = -1;
        double nearest = 1e300;
        for (int j = 0; j < 3; ++j) {
            double d = 0.0;
            for (int b = 0; b < 3; ++b)
                d += std::pow(sub.means[b] - means.at<double>(j, b), 2);
            if (d < nearest) {
                nearest = d;
                match = j;
            }
        }
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR(sub.means[b], means.at<double>(match, b), 0.5) << k;
        EXPECT_NEAR(sub.pi, weights.at<double>(0, match), 0.01) << k;
        double largest = 0.0;
        for (int b = 0; b < 3; ++b)
            largest = std::max(largest, covs[std::size_t(match)].at<double>(b, b));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(sub.covar[i][j] - (i == j ? 0.1 : 0.0), covs[std::size_t(match)].at<double>(i, j),
                            0.03 * largest)
                    << k << " " << i << j;
    }
}

TEST(Subcluster, degenerate_samples_give_finite_models)
{
    std::vector<std::vector<Sample>> cases;
    cases.push_back(std::vector<Sample>(60, Sample{10, 20, 30}));           // one colour
    cases.push_back({});                                                   // collinear
    for (int i = 0; i < 80; ++i)
        cases.back().push_back({double(i), double(2 * i), double(3 * i)});
    cases.push_back({});                                                   // two colours
    for (int i = 0; i < 80; ++i)
        cases.back().push_back(i % 2 ? Sample{0, 0, 0} : Sample{255, 255, 255});
    cases.push_back(std::vector<Sample>(79, Sample{128, 128, 128}));       // one outlier
    cases.back().push_back({0, 255, 0});
    for (const std::vector<Sample>& samples : cases)
        for (double minVariance : {0.1, 1e-9}) {
            Fit fit(samples, 5);
            fit.run(5, 1, minVariance);
            const ClassSig& c = fit.cls();
            double sum = 0.0;
            for (int k = 0; k < c.subclassCount; ++k) {
                const SubSig& s = c.subSigs[k];
                EXPECT_TRUE(std::isfinite(s.pi) && s.pi >= 0.0);
                EXPECT_TRUE(std::isfinite(s.weight));
                for (int i = 0; i < 3; ++i) {
                    EXPECT_TRUE(std::isfinite(s.means[i]));
                    for (int j = 0; j < 3; ++j)
                        EXPECT_TRUE(std::isfinite(s.covar[i][j]) && std::isfinite(s.inverse[i][j]));
                }
                sum += s.pi;
            }
            EXPECT_NEAR(sum, 1.0, 1e-9);
        }
}

TEST(Subcluster, choosing_the_count_merges_towards_the_shortest_description)
{
    // Two clear clusters fitted from five starting subclasses with no desired count.
    std::mt19937 rng(5);
    std::normal_distribution<double> n(0.0, 3.0);
    std::vector<Sample> samples;
    for (int i = 0; i < 400; ++i) {
        const double base = i < 200 ? 50.0 : 200.0;
        samples.push_back({base + n(rng), base + n(rng), base + n(rng)});
    }
    Fit fit(samples, 5);
    ASSERT_EQ(fit.run(0), 0);
    EXPECT_EQ(fit.cls().subclassCount, 2);
}

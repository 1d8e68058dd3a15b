// Fitting Gaussian mixtures: the supported subclass count, agreement with OpenCV's
// expectation-maximisation on well-separated clusters, finite results on degenerate data, and
// fits on the task scheduler: the same bits on any thread count, side by side, and the plain
// refinement's results.
#include "engine/step1/cluster/SigSet.h"
#include "engine/step1/cluster/Subcluster.h"

#include "core/tasks/TaskScheduler.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <string>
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

// ---- fits on the task scheduler ---------------------------------------------------------------

namespace {

using Tavno::Tasks::ScopedThreadCount;

// Clusters of the given band count, enough samples for many blocks of the parallel sums.
std::vector<std::vector<double>> clusteredSamples(int bands, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0.0, 9.0);
    std::uniform_int_distribution<int> pick(0, 3);
    std::vector<std::vector<double>> centres(4, std::vector<double>(static_cast<std::size_t>(bands)));
    for (int c = 0; c < 4; ++c)
        for (int b = 0; b < bands; ++b)
            centres[std::size_t(c)][std::size_t(b)] = 30.0 + 60.0 * c + 17.0 * b * (c % 2 ? 1 : -1) + 40.0;
    std::vector<std::vector<double>> v(static_cast<std::size_t>(count), std::vector<double>(static_cast<std::size_t>(bands)));
    for (auto& s : v) {
        const auto& c = centres[std::size_t(pick(rng))];
        for (int b = 0; b < bands; ++b)
            s[std::size_t(b)] = std::round(std::clamp(c[std::size_t(b)] + n(rng), 0.0, 255.0));
    }
    return v;
}

// A set of `classes` classes of k subclasses, class i holding samples[i].
struct MultiFit {
    MultiFit(int bands, const std::vector<std::vector<std::vector<double>>>& samples, int k)
    {
        I_InitSigSet(&set);
        I_SigSetNBands(&set, bands);
        for (std::size_t c = 0; c < samples.size(); ++c) {
            I_NewClassSig(&set);
            for (int i = 0; i < k; ++i)
                I_NewSubSig(&set, &set.classes[c]);
        }
        for (std::size_t c = 0; c < samples.size(); ++c) {
            I_AllocClassData(&set, &set.classes[c], int(samples[c].size()));
            for (std::size_t s = 0; s < samples[c].size(); ++s)
                for (int b = 0; b < bands; ++b)
                    set.classes[c].samples[s][b] = samples[c][s][std::size_t(b)];
        }
    }
    ~MultiFit() { I_TermSigSet(&set); }
    MultiFit(const MultiFit&) = delete;
    MultiFit& operator=(const MultiFit&) = delete;
    SigSet set;
};

// Every number of a fitted class, for bit-for-bit comparisons.
std::vector<double> modelOf(const ClassSig& c, int bands)
{
    std::vector<double> v{double(c.subclassCount)};
    for (int k = 0; k < c.subclassCount; ++k) {
        const SubSig& s = c.subSigs[k];
        v.insert(v.end(), {s.weight, s.pi, s.constant});
        for (int i = 0; i < bands; ++i) {
            v.push_back(s.means[i]);
            for (int j = 0; j < bands; ++j) {
                v.push_back(s.covar[i][j]);
                v.push_back(s.inverse[i][j]);
            }
        }
    }
    return v;
}

std::vector<double> fitAlone(int bands, const std::vector<std::vector<double>>& samples, int k, int threads)
{
    ScopedThreadCount count(threads);
    MultiFit fit(bands, {samples}, k);
    int supported = 0;
    EXPECT_EQ(subcluster(&fit.set, 0, k, 1, 0.1, &supported), 0);
    return modelOf(fit.set.classes[0], bands);
}

// The refinement written plainly: sums over all samples in sample order, the membership
// step and the statistics as separate passes. Starting values as the library's.
struct ReferenceFit {
    int n, K, N;
    const std::vector<std::vector<double>>& x;
    std::vector<std::vector<double>> mean, p;
    std::vector<std::vector<std::vector<double>>> covar, inverse;
    std::vector<double> pi, weight, constant;

    ReferenceFit(const std::vector<std::vector<double>>& samples, int bands, int k)
        : n(bands), K(k), N(int(samples.size())), x(samples), mean(std::size_t(k)), p(samples.size()),
          covar(std::size_t(k)), inverse(std::size_t(k)), pi(std::size_t(k)), weight(std::size_t(k)),
          constant(std::size_t(k))
    {
    }

    void constants()
    {
        for (int i = 0; i < K; ++i) {
            // The covariance's inverse and determinant through Eigen.
            Eigen::MatrixXd m(n, n);
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b)
                    m(a, b) = covar[std::size_t(i)][std::size_t(a)][std::size_t(b)];
            const Eigen::MatrixXd inv = m.inverse();
            inverse[std::size_t(i)].assign(std::size_t(n), std::vector<double>(std::size_t(n)));
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b)
                    inverse[std::size_t(i)][std::size_t(a)][std::size_t(b)] = inv(a, b);
            constant[std::size_t(i)] = -0.5 * std::log(m.determinant()) - (n / 2.0) * std::log(6.283185308);
        }
    }
    double membership()
    {
        double l = 0.0;
        for (int s = 0; s < N; ++s) {
            std::vector<double> d(static_cast<std::size_t>(K));
            double dmax = -1e300;
            for (int i = 0; i < K; ++i) {
                double q = 0.0;
                for (int a = 0; a < n; ++a)
                    for (int b = 0; b < n; ++b)
                        q += (x[std::size_t(s)][std::size_t(a)] - mean[std::size_t(i)][std::size_t(a)]) *
                             inverse[std::size_t(i)][std::size_t(a)][std::size_t(b)] *
                             (x[std::size_t(s)][std::size_t(b)] - mean[std::size_t(i)][std::size_t(b)]);
                d[std::size_t(i)] = -0.5 * q + constant[std::size_t(i)];
                dmax = std::max(dmax, d[std::size_t(i)]);
            }
            p[std::size_t(s)].assign(std::size_t(K), 0.0);
            double sum = 0.0;
            for (int i = 0; i < K; ++i)
                sum += p[std::size_t(s)][std::size_t(i)] = std::exp(d[std::size_t(i)] - dmax) * pi[std::size_t(i)];
            l += std::log(sum) + dmax;
            for (double& v : p[std::size_t(s)])
                v /= sum;
        }
        return l;
    }
    void run()
    {
        // Start: evenly spaced samples as means, the overall covariance plus 0.1.
        std::vector<double> m(static_cast<std::size_t>(n), 0.0);
        std::vector<std::vector<double>> R(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
        for (const auto& s : x)
            for (int a = 0; a < n; ++a) {
                m[std::size_t(a)] += s[std::size_t(a)] / N;
                for (int b = 0; b < n; ++b)
                    R[std::size_t(a)][std::size_t(b)] += s[std::size_t(a)] * s[std::size_t(b)] / N;
            }
        const double period = double(N - 1) / double(K - 1);
        for (int i = 0; i < K; ++i) {
            mean[std::size_t(i)] = x[std::size_t(int(i * period))];
            covar[std::size_t(i)] = R;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b)
                    covar[std::size_t(i)][std::size_t(a)][std::size_t(b)] -= m[std::size_t(a)] * m[std::size_t(b)];
            for (int a = 0; a < n; ++a)
                covar[std::size_t(i)][std::size_t(a)][std::size_t(a)] += 0.1;
            pi[std::size_t(i)] = 1.0 / K;
        }
        constants();
        const double epsilon = (n + n * (n + 1) / 2 + 1) * std::log(double(N) * n) * 0.01;
        double l = membership();
        for (;;) {
            for (int i = 0; i < K; ++i) {
                double w = 0.0;
                std::vector<double> mu(static_cast<std::size_t>(n), 0.0);
                for (int s = 0; s < N; ++s) {
                    w += p[std::size_t(s)][std::size_t(i)];
                    for (int a = 0; a < n; ++a)
                        mu[std::size_t(a)] += p[std::size_t(s)][std::size_t(i)] * x[std::size_t(s)][std::size_t(a)];
                }
                weight[std::size_t(i)] = pi[std::size_t(i)] = w;
                for (int a = 0; a < n; ++a)
                    mean[std::size_t(i)][std::size_t(a)] = mu[std::size_t(a)] / w;
                for (int a = 0; a < n; ++a)
                    for (int b = 0; b < n; ++b) {
                        double v = 0.0;
                        for (int s = 0; s < N; ++s)
                            v += p[std::size_t(s)][std::size_t(i)] *
                                 (x[std::size_t(s)][std::size_t(a)] - mean[std::size_t(i)][std::size_t(a)]) *
                                 (x[std::size_t(s)][std::size_t(b)] - mean[std::size_t(i)][std::size_t(b)]);
                        covar[std::size_t(i)][std::size_t(a)][std::size_t(b)] = v / w + (a == b ? 0.1 : 0.0);
                    }
            }
            const double total = std::accumulate(pi.begin(), pi.end(), 0.0);
            for (double& v : pi)
                v /= total;
            constants();
            const double next = membership();
            const double gain = next - l;
            l = next;
            if (!(gain > epsilon))
                break;
        }
    }
};

} // namespace

TEST(SubclusterThreads, a_fit_is_the_same_to_the_bit_on_one_and_many_threads)
{
    for (const int bands : {3, 2, 5}) {
        const auto samples = clusteredSamples(bands, 70001, 100u + unsigned(bands));
        const std::vector<double> one = fitAlone(bands, samples, 5, 1);
        const std::vector<double> many = fitAlone(bands, samples, 5, 16);
        ASSERT_EQ(one.size(), many.size()) << bands;
        for (std::size_t i = 0; i < one.size(); ++i)
            ASSERT_EQ(one[i], many[i]) << bands << " bands, value " << i; // exact: the bits
    }
}

TEST(SubclusterThreads, two_classes_fitted_at_once_each_match_their_fit_alone)
{
    const auto a = clusteredSamples(3, 40000, 7);
    const auto b = clusteredSamples(3, 25000, 8);
    const std::vector<double> aloneA = fitAlone(3, a, 5, 16);
    const std::vector<double> aloneB = fitAlone(3, b, 4, 16);
    ScopedThreadCount count(16);
    MultiFit both(3, {a, b}, 5);
    // The second class starts with four subclasses: remove one.
    I_RemoveSubSig(&both.set, &both.set.classes[1]);
    int results[2] = {-1, -1};
    Tavno::Tasks::parallelForEach(2, [&](std::int64_t c) {
        int supported = 0;
        results[c] = subcluster(&both.set, int(c), c == 0 ? 5 : 4, 1, 0.1, &supported);
    });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(modelOf(both.set.classes[0], 3), aloneA);
    EXPECT_EQ(modelOf(both.set.classes[1], 3), aloneB);
}

// The blocked sums change only the rounding: the fit agrees with the plain refinement of the
// same start within 1e-6 (means in 8-bit units, proportions, covariances relative). The
// subclass counts take the memberships' exponentials in one group and in two (eight, then three).
TEST(SubclusterThreads, the_blocked_sums_agree_with_a_plain_refinement)
{
    struct Case {
        int bands, K;
    };
    for (const Case& t : {Case{3, 4}, Case{4, 4}, Case{3, 5}, Case{3, 11}}) {
        const int bands = t.bands;
        const int K = t.K;
        const auto samples = clusteredSamples(bands, 30000, 40u + unsigned(bands));
        ScopedThreadCount count(16);
        MultiFit fit(bands, {samples}, K);
        int supported = 0;
        ASSERT_EQ(subcluster(&fit.set, 0, K, 1, 0.1, &supported), 0);
        ReferenceFit ref(samples, bands, K);
        ref.run();
        const ClassSig& c = fit.set.classes[0];
        ASSERT_EQ(c.subclassCount, K);
        for (int k = 0; k < K; ++k) {
            const std::string label = std::to_string(bands) + " bands, " + std::to_string(K) + " subclasses: ";
            EXPECT_NEAR(c.subSigs[k].pi, ref.pi[std::size_t(k)], 1e-9) << label << k;
            for (int a = 0; a < bands; ++a) {
                EXPECT_NEAR(c.subSigs[k].means[a], ref.mean[std::size_t(k)][std::size_t(a)], 1e-6) << label << k;
                for (int b = 0; b < bands; ++b)
                    EXPECT_NEAR(c.subSigs[k].covar[a][b], ref.covar[std::size_t(k)][std::size_t(a)][std::size_t(b)],
                                1e-6 * std::abs(ref.covar[std::size_t(k)][std::size_t(a)][std::size_t(a)]))
                        << label << k << " " << a << b;
            }
        }
    }
}

namespace {

// Restores the default after a test that evaluates every sample on its own.
struct SharingOff {
    SharingOff() { setEqualSampleSharing(false); }
    ~SharingOff() { setEqualSampleSharing(true); }
};

// The model and the memberships of the last E step after a fit.
std::vector<double> fitWithMemberships(int bands, const std::vector<std::vector<double>>& samples, int k, int desired,
                                       int full, int threads)
{
    ScopedThreadCount count(threads);
    MultiFit fit(bands, {samples}, k);
    int supported = 0;
    EXPECT_EQ(subcluster(&fit.set, 0, desired, full, 0.1, &supported), 0);
    const ClassSig& c = fit.set.classes[0];
    std::vector<double> v = modelOf(c, bands);
    for (int s = 0; s < c.sampleCount; ++s)
        for (int i = 0; i < c.subclassCount; ++i)
            v.push_back(c.memberships[s][i]);
    return v;
}

// Fits with equal samples shared on one, three and sixteen threads: the same bits on each, and
// the results (model and memberships) of the fit that evaluates every sample on its own up to
// rounding, within 1e-9 of each value's size (at least 1).
void expectSharedAgreesWithPlain(const std::vector<std::vector<double>>& samples, int bands, int k, int desired,
                                 int full, const std::string& label)
{
    std::vector<double> plain;
    {
        SharingOff off;
        plain = fitWithMemberships(bands, samples, k, desired, full, 1);
    }
    const std::vector<double> one = fitWithMemberships(bands, samples, k, desired, full, 1);
    ASSERT_EQ(plain.size(), one.size()) << label;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const double apart = std::abs(plain[i] - one[i]) / std::max(1.0, std::abs(plain[i]));
        ASSERT_LE(apart, 1e-9) << label << ", value " << i << ": " << one[i] << " against " << plain[i];
    }
    for (const int threads : {3, 16}) {
        const std::vector<double> many = fitWithMemberships(bands, samples, k, desired, full, threads);
        ASSERT_EQ(one.size(), many.size()) << label << ", " << threads << " threads";
        for (std::size_t i = 0; i < one.size(); ++i)
            ASSERT_EQ(one[i], many[i]) << label << ", " << threads << " threads, value " << i; // the bits
    }
}

} // namespace

// Stroke colours repeat: the fit evaluates and sums each distinct value once, weighted by the
// samples that hold it. That must agree with the fit that evaluates every sample, and keep its
// bits on any thread count, for the fixed count, the chosen count (merges) and diagonal
// covariances, with a partial last lane of samples; eight and eleven subclasses take the plain
// fit's subclasses in more than one group.
TEST(SubclusterThreads, equal_samples_evaluated_once_agree_with_every_sample_evaluated)
{
    struct Case {
        int bands, count, step, desired, full, k = 5;
    };
    for (const Case& t : {Case{3, 50003, 8, 5, 1}, Case{3, 30001, 5, 0, 1}, Case{2, 20005, 2, 5, 0},
                          Case{5, 40007, 16, 4, 1}, Case{3, 40009, 4, 8, 1, 8}, Case{3, 30011, 4, 0, 0, 11}}) {
        auto samples = clusteredSamples(t.bands, t.count, 300u + unsigned(t.bands));
        for (auto& s : samples)
            for (double& x : s)
                x = std::floor(x / t.step) * t.step; // coarse values: many samples share each
        expectSharedAgreesWithPlain(samples, t.bands, t.k, t.desired, t.full,
                                    std::to_string(t.bands) + " bands, " + std::to_string(t.k) + " subclasses");
    }
}

namespace {

// Samples drawn with repetition from `values` random 8-bit colours about four centres, in random
// order: new values keep appearing up to the last block of samples, and they fill many blocks
// of the values' E step.
std::vector<std::vector<double>> repeatedColours(int bands, int count, int values, unsigned seed)
{
    const auto palette = clusteredSamples(bands, values, seed);
    std::mt19937 rng(seed + 1);
    // Skewed picks: some colours are common, others seen once or twice.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<std::vector<double>> v(static_cast<std::size_t>(count));
    for (auto& s : v)
        s = palette[std::size_t(double(values) * u(rng) * u(rng))];
    return v;
}

} // namespace

// Many blocks of distinct values, new values up to the last block of samples, a partial last lane,
// and 4, 5 and 8 subclasses (the plain fit's scatter split by groups with a short last group) or
// 4 bands: the fit must agree with the fit that evaluates every sample on its own, and keep its
// bits on one, three and sixteen threads.
TEST(SubclusterThreads, many_value_blocks_agree_with_every_sample_evaluated)
{
    struct Case {
        int bands, count, values, k, desired, full;
    };
    for (const Case& t : {Case{3, 40003, 9000, 5, 5, 1}, Case{3, 30005, 12000, 4, 0, 1}, Case{3, 36007, 7000, 8, 8, 0},
                          Case{4, 24001, 6000, 5, 5, 1}}) {
        const auto samples = repeatedColours(t.bands, t.count, t.values, 900u + unsigned(t.k));
        expectSharedAgreesWithPlain(samples, t.bands, t.k, t.desired, t.full, std::to_string(t.values) + " values");
    }
}

namespace {

// `count` samples in random order taking exactly `values` distinct colours about four centres:
// every colour at least once, then repeats.
std::vector<std::vector<double>> exactColours(int bands, int count, int values, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::vector<double>> palette;
    std::set<std::vector<double>> seen;
    for (unsigned s = seed; int(palette.size()) < values; ++s)
        for (auto& c : clusteredSamples(bands, values, s))
            if (int(palette.size()) < values && seen.insert(c).second)
                palette.push_back(c);
    std::vector<std::vector<double>> v(palette);
    std::uniform_int_distribution<int> pick(0, values - 1);
    while (int(v.size()) < count)
        v.push_back(palette[std::size_t(pick(rng))]);
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

} // namespace

// The values' E step and sums go by lanes of eight values and blocks of 256, and their
// memberships are laid out in whole lanes: value counts just past a block and short of a lane,
// sample counts just past a block of the plain sums, every subclass count from 1 to 8 (and merges
// down from 7), three bands and other band counts. Each fit must agree with the fit that
// evaluates every sample on its own, and keep its bits on one, three and sixteen threads.
TEST(SubclusterThreads, partial_lanes_and_blocks_of_values_agree_with_every_sample_evaluated)
{
    struct Case {
        int bands, count, values, k, desired;
    };
    std::vector<Case> cases;
    for (int k = 1; k <= 8; ++k)
        cases.push_back({3, 8192 + 8 * k + 1 + k % 3, 1024 + 8 * k - 3 + k % 2, k, k});
    cases.push_back({3, 16391, 2053, 7, 0});
    for (const int k : {1, 3, 6})
        cases.push_back({2 + k / 2, 8197 + k, 1031 - k, k, k});
    cases.push_back({4, 9001, 3077, 5, 0});
    for (const Case& t : cases) {
        const auto samples = exactColours(t.bands, t.count, t.values, 700u + unsigned(t.k * 7 + t.bands));
        expectSharedAgreesWithPlain(samples, t.bands, t.k, t.desired, 1,
                                    std::to_string(t.bands) + " bands, " + std::to_string(t.k) + " subclasses, " +
                                        std::to_string(t.values) + " values");
    }
}

namespace {

// Distance in units in the last place between two finite doubles of the same sign.
std::int64_t ulpsApart(double a, double b)
{
    std::int64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x > y ? x - y : y - x;
}

} // namespace

// The memberships' exponential: within one unit in the last place of the exact value (long
// double exp, rounded), across the whole range the E step meets, in the subnormals and at the
// ends; every lane of a partial last lane too.
TEST(SubclusterExponential, within_one_ulp_from_zero_to_the_last_subnormal)
{
    std::vector<double> x;
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> wide(-746.0, 0.0), near(-2.0, 2.0), sub(-745.13, -708.0);
    for (int i = 0; i < 200000; ++i)
        x.push_back(i % 3 == 0 ? wide(rng) : i % 3 == 1 ? near(rng) : sub(rng));
    for (const double v : {0.0, -0.0, -1e-300, 1e-17, -0.34657359027997264, 0.34657359027997264, -708.3964185322641,
                           -708.4, -745.1332191019411, 709.78, 1.0, -1.0, -745.0})
        x.push_back(v);
    x.push_back(-0.5); // 200014 values: a partial last lane
    std::vector<double> e(x.size(), -1.0);
    fitExponentials(x.data(), e.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double exact = double(std::exp((long double)x[i]));
        ASSERT_LE(ulpsApart(e[i], exact), 1) << "x = " << x[i] << ": " << e[i] << " against " << exact;
    }
    EXPECT_EQ(e[200000], 1.0);
}

TEST(SubclusterExponential, underflow_overflow_and_nan)
{
    const std::vector<double> x = {-746.0001, -1e6, -std::numeric_limits<double>::infinity(), 710.0, 1e6,
                                   std::numeric_limits<double>::infinity(), std::nan("")};
    std::vector<double> e(x.size(), -1.0);
    fitExponentials(x.data(), e.data(), x.size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(e[i], 0.0) << x[i];
        EXPECT_FALSE(std::signbit(e[i])) << x[i];
    }
    for (std::size_t i = 3; i < 6; ++i)
        EXPECT_EQ(e[i], std::numeric_limits<double>::infinity()) << x[i];
    EXPECT_TRUE(std::isnan(e[6]));
}

// The log-likelihood's logarithm: within one unit in the last place of the exact value across
// the normal range, the subnormals and the values near 1 where the series does the work; the
// special values as the C library has them.
TEST(SubclusterLogarithm, within_one_ulp_and_the_special_values)
{
    std::vector<double> x;
    std::mt19937_64 rng(78);
    std::uniform_real_distribution<double> unit(0.0, 1.0), near(0.7, 1.45), power(-1074.0, 1023.0);
    for (int i = 0; i < 200000; ++i)
        x.push_back(i % 3 == 0 ? unit(rng) : i % 3 == 1 ? near(rng) : std::exp2(power(rng)));
    for (const double v : {1.0, 2.0, 0.5, 0.7071067811865476, 1.4142135623730951, 4.9406564584124654e-324,
                           2.2250738585072014e-308, 2.2250738585072009e-308, 1.7976931348623157e308, 5.0, 3.0})
        x.push_back(v);
    std::vector<double> l(x.size(), 0.0);
    fitLogarithms(x.data(), l.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double exact = double(std::log((long double)x[i]));
        ASSERT_LE(ulpsApart(l[i], exact), 1) << "x = " << x[i] << ": " << l[i] << " against " << exact;
    }
    EXPECT_EQ(l[200000], 0.0);

    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> special = {0.0, -0.0, -1.0, -inf, inf, std::nan("")};
    std::vector<double> s(special.size(), 1.0);
    fitLogarithms(special.data(), s.data(), special.size());
    EXPECT_EQ(s[0], -inf);
    EXPECT_EQ(s[1], -inf);
    EXPECT_TRUE(std::isnan(s[2]));
    EXPECT_TRUE(std::isnan(s[3]));
    EXPECT_EQ(s[4], inf);
    EXPECT_TRUE(std::isnan(s[5]));
}

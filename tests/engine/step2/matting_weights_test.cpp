// The weight records of the unknown pixels against an independently built closed-form
// matting Laplacian (Eigen), and the documented degenerate cases.
#include "Step2TestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace Step2Test;

namespace {

class MattingWeights : public ::testing::Test {
protected:
    void SetUp() override { defaultValues(); }
    void TearDown() override { defaultValues(); }
};

// The record of pixel (x, y) of a computed coefficient channel.
std::vector<float> recordAt(const DataChannel& coef, int x, int y)
{
    std::vector<float> r(std::size_t(coef.elementSize() / 4));
    getData(coef, RectT<int>{x, y, x + 1, y + 1}, r.data(), coef.elementSize());
    return r;
}

// Entry of offset (dx, dy) in a record over the 5 x 5 square, centre left out.
int entryOf(int dx, int dy)
{
    const int raster = (dy + 2) * 5 + (dx + 2);
    return raster < 12 ? raster : raster - 1;
}

// The closed-form matting Laplacian with 3 x 3 windows clipped at the image border (N = 9, 6
// or 4 pixels), regularisation eps / N: L = sum over windows k of
// (delta_ij - (1 + (I_i - mu_k)^T (Sigma_k + eps / N_k Id)^-1 (I_j - mu_k)) / N_k).
// Also reports the smallest window determinant seen.
Eigen::SparseMatrix<double> mattingLaplacian(const Lab& img, double eps, double& minDet)
{
    const int W = img.width(), H = img.height();
    std::vector<Eigen::Triplet<double>> entries;
    minDet = 1e300;
    for (int cy = 0; cy < H; ++cy)
        for (int cx = 0; cx < W; ++cx) {
            std::vector<int> ids;
            std::vector<Eigen::Vector3d> colours;
            for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, H - 1); ++y)
                for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, W - 1); ++x) {
                    ids.push_back(y * W + x);
                    colours.emplace_back(img.c[0](x, y), img.c[1](x, y), img.c[2](x, y));
                }
            const double N = double(ids.size());
            Eigen::Vector3d mu = Eigen::Vector3d::Zero();
            for (const auto& c : colours)
                mu += c;
            mu /= N;
            Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
            for (const auto& c : colours)
                cov += (c - mu) * (c - mu).transpose();
            cov /= N;
            cov += (eps / N) * Eigen::Matrix3d::Identity();
            minDet = std::min(minDet, std::fabs(cov.determinant()));
            const Eigen::Matrix3d inv = cov.inverse();
            for (std::size_t i = 0; i < ids.size(); ++i)
                for (std::size_t j = 0; j < ids.size(); ++j) {
                    const double a = (1.0 + (colours[i] - mu).dot(inv * (colours[j] - mu))) / N;
                    entries.emplace_back(ids[i], ids[j], (i == j ? 1.0 : 0.0) - a);
                }
        }
    Eigen::SparseMatrix<double> L(W * H, W * H);
    L.setFromTriplets(entries.begin(), entries.end());
    return L;
}

TEST_F(MattingWeights, equal_the_normalised_affinities_of_the_closed_form_laplacian)
{
    // Sizes across tile borders, so records collect windows of neighbouring tiles.
    const SizeT<int> sizes[] = {{7, 5}, {12, 9}, {70, 67}};
    for (const SizeT<int>& s : sizes) {
        const Lab img = randomLab(s.width, s.height, 31u + unsigned(s.width));
        Grid<std::uint8_t> t(s.width, s.height, 0);
        std::mt19937 rng(5);
        for (std::uint8_t& v : t.v)
            v = rng() % 3 == 0 ? 1 : 0;
        t(0, 0) = 1;
        t(s.width - 1, s.height - 1) = 1;
        t(s.width - 1, 0) = 1;
        if (s.width > 64) {
            // Both sides of the tile borders.
            for (int y = 0; y < s.height; ++y)
                t(63, y) = t(64, y) = 1;
            for (int x = 0; x < s.width; ++x)
                t(x, 64) = 1;
        }
        double minDet = 0.0;
        const Eigen::SparseMatrix<double, Eigen::RowMajor> L = mattingLaplacian(img, 1e-7, minDet);
        ASSERT_GE(minDet, 1e-20) << "the fixture must not need the identity fallback";

        DataChannel coef;
        MattecoreStep2::TileCalculateCoef(coef, makePlane(img), makeChannel(t));
        ASSERT_EQ(coef.size(), s);
        ASSERT_EQ(coef.elementSize(), 96u);
        ASSERT_EQ(coef.type(), 96);

        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::vector<float> rec = recordAt(coef, x, y);
                if (!t(x, y)) {
                    for (float w : rec)
                        ASSERT_EQ(w, 0.0f) << "known pixel " << x << "," << y;
                    continue;
                }
                const int row = y * s.width + x;
                const double lii = L.coeff(row, row);
                double scale = 0.0;
                for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(L, row); it; ++it)
                    scale = std::max(scale, std::fabs(it.value() / lii));
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        if (!dx && !dy)
                            continue;
                        const int nx = x + dx, ny = y + dy;
                        const double want =
                            (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height) ? 0.0
                                                                                   : -L.coeff(row, ny * s.width + nx) / lii;
                        ASSERT_NEAR(rec[std::size_t(entryOf(dx, dy))], want, 2e-5 * std::max(1.0, scale))
                            << s.width << "x" << s.height << " pixel " << x << "," << y << " offset " << dx << ","
                            << dy;
                    }
            }
    }
}

TEST_F(MattingWeights, a_single_unknown_pixel_spreads_equally)
{
    const Lab img = randomLab(1, 1, 3);
    DataChannel coef;
    MattecoreStep2::TileCalculateCoef(coef, makePlane(img), makeChannel(Grid<std::uint8_t>(1, 1, 1)));
    for (float w : recordAt(coef, 0, 0))
        EXPECT_EQ(w, 1.0f / 24.0f);
}

TEST_F(MattingWeights, a_uniform_image_falls_back_to_the_identity)
{
    // Sigma = 0: det = (eps / N)^3, below 1e-20, so each pair of a window counts 1 / N.
    Lab img(9, 9);
    for (int k = 0; k < 3; ++k)
        for (float& v : img.c[k].v)
            v = 0.3f + 0.2f * float(k);
    DataChannel coef;
    MattecoreStep2::TileCalculateCoef(coef, makePlane(img), makeChannel(Grid<std::uint8_t>(9, 9, 1)));
    const std::vector<float> rec = recordAt(coef, 4, 4);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            if (!dx && !dy)
                continue;
            const double want = double((3 - std::abs(dx)) * (3 - std::abs(dy))) / 72.0;
            EXPECT_NEAR(rec[std::size_t(entryOf(dx, dy))], want, 1e-6) << dx << "," << dy;
        }
    // The corner pixel shares only with the neighbours inside the image: windows around (0, 0),
    // (1, 0), (0, 1) and (1, 1), with 4, 6, 6 and 9 pixels.
    const std::vector<float> corner = recordAt(coef, 0, 0);
    double total = 0.0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            if (!dx && !dy)
                continue;
            const float w = corner[std::size_t(entryOf(dx, dy))];
            if (dx < 0 || dy < 0)
                EXPECT_EQ(w, 0.0f) << dx << "," << dy;
            total += w;
        }
    EXPECT_NEAR(total, 1.0, 1e-6);
    const double a10 = 1.0 / 4 + 1.0 / 6 + 1.0 / 6 + 1.0 / 9; // (1, 0): all four windows
    const double a22 = 1.0 / 9;                               // (2, 2): window (1, 1) only
    const double sum = 3 * (1.0 / 4) + 1.0 / 6 * 5 + 1.0 / 6 * 5 + 1.0 / 9 * 8;
    EXPECT_NEAR(corner[std::size_t(entryOf(1, 0))], a10 / sum, 1e-6);
    EXPECT_NEAR(corner[std::size_t(entryOf(2, 2))], a22 / sum, 1e-6);
}

TEST_F(MattingWeights, known_images_write_nothing)
{
    const Lab img = randomLab(130, 70, 8);
    DataChannel coef;
    MattecoreStep2::TileCalculateCoef(coef, makePlane(img), makeChannel(Grid<std::uint8_t>(130, 70, 0)));
    ASSERT_EQ(coef.size(), (SizeT<int>{130, 70}));
    unsigned char zero[96] = {};
    EXPECT_TRUE(coef.isMonotone(zero));
    for (int t = 0; t < coef.tileCount(); ++t)
        EXPECT_TRUE(coef.isTileMonotone(t)) << t;
}

TEST_F(MattingWeights, a_known_tile_next_to_an_unknown_one_passes_its_share_on)
{
    // Unknown pixels only in column 64 (the second tile); the first tile's windows around
    // column 63 still reach them. The left neighbours' weights must then match a reference
    // computed on a picture where the left tile's pixels are unknown as well.
    const Lab img = randomLab(80, 10, 21);
    Grid<std::uint8_t> t(80, 10, 0);
    for (int y = 0; y < 10; ++y)
        t(64, y) = 1;
    DataChannel coef, all;
    MattecoreStep2::TileCalculateCoef(coef, makePlane(img), makeChannel(t));
    for (int y = 0; y < 10; ++y)
        t(62, y) = t(63, y) = 1; // more unknown pixels do not change the records of column 64
    MattecoreStep2::TileCalculateCoef(all, makePlane(img), makeChannel(t));
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(recordAt(coef, 64, y), recordAt(all, 64, y)) << y;
}

TEST_F(MattingWeights, counts_eleven_steps_a_tile_and_stops_when_cancelled)
{
    const Lab img = randomLab(130, 70, 4);
    const Grid<std::uint8_t> t(130, 70, 1);
    FakeThread thread;
    RunningThread bind(&thread);
    DataChannel coef;
    MattecoreStep2::TileCalculateCoef(coef, makePlane(img), makeChannel(t));
    EXPECT_EQ(thread.progress.steps, 6 * 11);

    // Cancelled during the accumulation of the first tile, on one thread (tiles in order): it
    // returns at once and leaves the rest unwritten.
    {
        Tavno::Tasks::ScopedThreadCount one(1);
        FakeThread other;
        other.progress.cancelAt = 10;
        RunningThread rebind(&other);
        MattecoreStep2::TileCalculateCoef(coef, makePlane(img), makeChannel(t));
        EXPECT_EQ(other.progress.steps, 10);
        for (float w : recordAt(coef, 129, 69))
            EXPECT_EQ(w, 0.0f);
    }
}

TEST_F(MattingWeights, tiles_computed_on_many_threads_equal_those_of_one_and_a_cancel_leaves_tiles_whole)
{
    // A band of unknown pixels across many tiles, records reaching over tile borders.
    const Lab img = randomLab(1400, 900, 12);
    Grid<std::uint8_t> t(1400, 900, 0);
    // A ring of unknown pixels through some hundred tiles (several batches of them).
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1400; ++x)
            t(x, y) = std::abs((x - 700) * (x - 700) + (y - 450) * (y - 450) - 380 * 380) < 30000 ? 1 : 0;
    const PixelPlane plane = makePlane(img);
    const DataChannel tags = makeChannel(t);
    auto recordsOf = [](const DataChannel& c) {
        std::vector<float> v(std::size_t(c.width()) * std::size_t(c.height()) * 24);
        getData(c, c.rect(), v.data(), unsigned(c.width()) * 96u);
        return v;
    };
    std::vector<float> one, many;
    {
        Tavno::Tasks::ScopedThreadCount threads(1);
        DataChannel coef;
        MattecoreStep2::TileCalculateCoef(coef, plane, tags);
        one = recordsOf(coef);
    }
    {
        Tavno::Tasks::ScopedThreadCount threads(16);
        DataChannel coef;
        MattecoreStep2::TileCalculateCoef(coef, plane, tags);
        many = recordsOf(coef);
    }
    EXPECT_EQ(one, many);

    // Cancelled on many threads: a tile's records are all written or all zero. The cancel
    // comes with the caller's first tile; on a busy machine the other threads may finish every
    // tile before the caller gets there, so the run is repeated until one leaves a tile empty.
    Tavno::Tasks::ScopedThreadCount threads(16);
    int empty = 0;
    for (int attempt = 0; attempt < 8 && empty == 0; ++attempt) {
        FakeThread thread;
        thread.progress.cancelAt = 1;
        RunningThread bind(&thread);
        DataChannel coef;
        MattecoreStep2::TileCalculateCoef(coef, plane, tags);
        const std::vector<float> part = recordsOf(coef);
        for (int ty = 0; ty < 15; ++ty)
            for (int tx = 0; tx < 22; ++tx) {
                bool same = true, zero = true;
                for (int y = ty * 64; y < std::min(900, ty * 64 + 64); ++y)
                    for (int x = tx * 64; x < std::min(1400, tx * 64 + 64); ++x)
                        for (int k = 0; k < 24; ++k) {
                            const std::size_t i = (std::size_t(y) * 1400 + std::size_t(x)) * 24 + std::size_t(k);
                            same = same && part[i] == one[i];
                            zero = zero && part[i] == 0.0f;
                        }
                EXPECT_TRUE(same || zero) << tx << "," << ty;
                empty += zero && !same;
            }
    }
    EXPECT_GT(empty, 0);
}

TEST_F(MattingWeights, refuses_records_that_no_tile_element_can_hold)
{
    MattecoreStep2::Options.windowSize = 4; // 80 weights: 320 bytes a pixel
    MattecoreStep2::SetWorkingValues();
    DataChannel coef;
    EXPECT_THROW(MattecoreStep2::TileCalculateCoef(coef, makePlane(randomLab(4, 4, 1)),
                                                   makeChannel(Grid<std::uint8_t>(4, 4, 1))),
                 std::invalid_argument);
}

} // namespace

// Drawing the mask from the solved regions: the direct and the filtered path, the Gaussian
// smoothing and the contrast stretch, and cancellation.
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include "engine/step1/Step1Options.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Step1Test;

namespace {

// Regions in vertical bands of a 150 x 70 map: x < 60 keep, 60 <= x < 100 drop, the rest
// undecided (in neither tree).
struct Bands {
    Bands()
    {
        keep = &regions.emplace_back();
        drop = &regions.emplace_back();
        open = &regions.emplace_back();
        keep->tree = 2;
        drop->tree = 1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                map(x, y) = x < 60 ? keep : x < 100 ? drop : open;
    }
    static constexpr int W = 150, H = 70;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    MattecoreStep1::SegmentNode* keep;
    MattecoreStep1::SegmentNode* drop;
    MattecoreStep1::SegmentNode* open;
};

std::vector<std::uint8_t> draw(const Bands& b, int blur, int contrast)
{
    MattecoreStep1::Options.SetDefaults();
    MattecoreStep1::Options.alphaBlur = blur;
    MattecoreStep1::Options.alphaContrast = contrast;
    DataChannel mask(SizeT<int>{Bands::W, Bands::H}, Tavno::DataStorage::CT_UInt8);
    EXPECT_TRUE(MattecoreStep1::DrawMask(mask, b.map));
    MattecoreStep1::Options.SetDefaults();
    return readChannel(mask);
}

// The smoothed value of a step from 0 to 255 at x = 60 (the matrix holds drop as 255) seen
// at x, from the kernel's definition: weights exp(-i^2 a), a = 1 / (sqrt 2 t^2),
// t = 2r / 6, normalised.
double smoothedStep(int x, int r)
{
    const double t = 2.0 * r / 6.0;
    const double a = 1.0 / (std::sqrt(2.0) * t * t);
    double sum = 0.0, hit = 0.0;
    for (int i = -r; i <= r; ++i) {
        const double w = std::exp(-i * i * a);
        sum += w;
        if (x + i >= 60)
            hit += w;
    }
    return 255.0 * hit / sum;
}

// The linear stretch of k .. 255 - k onto 0 .. 255, to the nearest value.
int stretch(double v, int c)
{
    const int k = 3 * c / 2;
    if (v <= k)
        return 0;
    if (v >= 255 - k)
        return 255;
    return int(std::floor(255.0 * (v - k) / (255.0 - 2.0 * k) + 0.5));
}

} // namespace

TEST(DrawMask, the_direct_path_draws_keep_drop_and_undecided)
{
    Bands b;
    const std::vector<std::uint8_t> m = draw(b, 0, 0);
    for (int y = 0; y < Bands::H; ++y)
        for (int x = 0; x < Bands::W; ++x)
            ASSERT_EQ(m[std::size_t(y) * Bands::W + std::size_t(x)], x < 60 ? 255 : x < 100 ? 0 : 128) << x;
}

TEST(DrawMask, without_blur_a_contrast_is_not_applied_and_undecided_is_127)
{
    Bands b;
    const std::vector<std::uint8_t> m = draw(b, 0, 20);
    for (int y = 0; y < Bands::H; ++y)
        for (int x = 0; x < Bands::W; ++x)
            ASSERT_EQ(m[std::size_t(y) * Bands::W + std::size_t(x)], x < 60 ? 255 : x < 100 ? 0 : 127) << x;
    EXPECT_EQ(draw(b, -3, 0)[149], 127);
}

TEST(DrawMask, smoothing_and_contrast_follow_the_kernel_and_the_stretch)
{
    Bands b;
    for (int r : {1, 2, 5})
        for (int c : {0, 20, -20}) {
            const std::vector<std::uint8_t> m = draw(b, r, c);
            for (int x = 40; x < 80; ++x) {
                const double v = smoothedStep(x, r);
                const int expected = 255 - (c ? stretch(std::floor(v + 0.5), c) : int(std::floor(v + 0.5)));
                for (int y : {0, 35, 69})
                    EXPECT_EQ(m[std::size_t(y) * Bands::W + std::size_t(x)], expected) << r << " " << c << " " << x;
            }
            // Inside the undecided band: 128 in the matrix, 127 drawn, and the stretch keeps
            // 128 for a contrast of 20.
            const int open = m[35 * Bands::W + 130];
            EXPECT_EQ(open, c == 0 ? 127 : 255 - stretch(128, c)) << r << " " << c;
            if (c == 20)
                EXPECT_EQ(open, 127);
        }
}

TEST(DrawMask, contrast_is_limited_to_100)
{
    // With 100 (k = 150) the drop band stays 255 in the matrix; an unlimited 150 (k = 225)
    // would turn it to 0 and draw drop as keep. Undecided 128 <= 150 becomes drop.
    Bands b;
    const std::vector<std::uint8_t> m = draw(b, 1, 150);
    EXPECT_EQ(m[35 * Bands::W + 10], 255);
    EXPECT_EQ(m[35 * Bands::W + 80], 0);
    EXPECT_EQ(m[35 * Bands::W + 130], 255);
}

TEST(DrawMask, a_cancelled_run_stops_drawing)
{
    Bands b;
    for (int blur : {0, 2}) {
        FakeThread t;
        RunningThread bound(&t);
        t.setCancel();
        MattecoreStep1::Options.SetDefaults();
        MattecoreStep1::Options.alphaBlur = blur;
        DataChannel mask(SizeT<int>{Bands::W, Bands::H}, Tavno::DataStorage::CT_UInt8);
        EXPECT_FALSE(MattecoreStep1::DrawMask(mask, b.map)) << blur;
        MattecoreStep1::Options.SetDefaults();
    }
}

TEST(DrawMask, steps_are_counted_on_the_running_thread)
{
    Bands b;
    FakeThread t;
    RunningThread bound(&t);
    MattecoreStep1::Options.SetDefaults();
    MattecoreStep1::Options.alphaContrast = 10;
    MattecoreStep1::RegionList none;
    MattecoreStep1::EdgeList noEdges;
    const unsigned estimate = MattecoreStep1::EstimatePasses(b.map, none, noEdges, true);
    t.progress.setEstimate(int(estimate));
    DataChannel mask(SizeT<int>{Bands::W, Bands::H}, Tavno::DataStorage::CT_UInt8);
    ASSERT_TRUE(MattecoreStep1::DrawMask(mask, b.map));
    EXPECT_EQ(t.progress.step(), int(estimate)); // rows, columns, contrast rows and tiles
    MattecoreStep1::Options.SetDefaults();
}

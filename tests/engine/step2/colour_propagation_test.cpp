// The colour propagation passes of the initial estimate and of the final background visit, after
// their first pass, only the tiles next to the ones whose last pass made new known pixels. That
// must not change a bit: against the same passes over every tile, on scenes where the colours
// take many passes across many tiles.
#include "Step2TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step2/ColourPropagation.h"

#include <gtest/gtest.h>

#include <random>

using namespace Step2Test;

namespace {

class ColourPropagation : public ::testing::Test {
protected:
    void SetUp() override { defaultValues(); }
    void TearDown() override
    {
        Tavno::Step2Estimation::setPassFronts(true);
        defaultValues();
    }
};

// Known background outside, known foreground in a few islands, unknown elsewhere: a band wider
// than two tiles between them, with holes of known pixels, so that the fronts move for dozens
// of passes and reach tiles from every side.
struct Scene {
    Lab image;
    Grid<std::uint8_t> tags;
    Grid<float> alpha;
};

Scene scene(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Scene s{Lab(w, h), Grid<std::uint8_t>(w, h, 1), Grid<float>(w, h, 0.5f)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s.image.set(x, y, u(rng), 0.3f + 0.4f * u(rng), 0.3f + 0.4f * u(rng));
            const bool border = x < 10 || y < 10 || x >= w - 10 || y >= h - 10;
            const bool island = ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2)) < 30 * 30 ||
                                (x / 17 + y / 13) % 23 == 0;
            const bool speck = rng() % 97 == 0;
            if (border || speck) {
                s.tags(x, y) = 0;
                s.alpha(x, y) = 0.0f;
            } else if (island) {
                s.tags(x, y) = 0;
                s.alpha(x, y) = 1.0f;
            }
        }
    return s;
}

TEST_F(ColourPropagation, fronts_give_the_bits_of_passes_over_every_tile)
{
    for (const int threads : {1, 16})
        for (const unsigned seed : {3u, 8u}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            const Scene s = scene(333, 270, seed);
            const PixelPlane image = makePlane(s.image);
            const DataChannel tags = makeChannel(s.tags);
            Grid<float> estimates[2];
            Lab backgrounds[2];
            for (const bool fronts : {true, false}) {
                Tavno::Step2Estimation::setPassFronts(fronts);
                DataChannel problem = makeChannel(s.alpha);
                MattecoreStep2::TileGetEstimationsForForeAndBackground(image, tags, problem);
                estimates[fronts] = readChannel<float>(problem);
                PixelPlane background;
                MattecoreStep2::TileEstimatePasses(image.size());
                MattecoreStep2::TileGetEstimationBackground(image, tags, makeChannel(s.alpha), background,
                                                            s.image.width() * s.image.height());
                backgrounds[fronts] = readPlane(background);
            }
            const Lab& a = backgrounds[0];
            const Lab& b = backgrounds[1];
            for (std::size_t i = 0; i < estimates[0].v.size(); ++i)
                ASSERT_EQ(estimates[1].v[i], estimates[0].v[i]) << "alpha at " << i << ", seed " << seed << ", "
                                                                << threads << " threads";
            for (int c = 0; c < 3; ++c)
                for (std::size_t i = 0; i < a.c[c].v.size(); ++i)
                    ASSERT_EQ(b.c[c].v[i], a.c[c].v[i]) << "background " << c << " at " << i << ", seed " << seed;
        }
}

} // namespace

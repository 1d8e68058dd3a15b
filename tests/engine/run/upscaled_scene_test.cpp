// The masking run on a smooth photograph at 16 and 24 megapixels against the same scene at one:
// no thin bands cut out of smooth areas, and the same hard mask away from the outline.
#include "MaskComparison.h"
#include "PhotoComposite.h"
#include "RunTestSupport.h"
#include "UpscaledScene.h"

#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace RunTest;

namespace {

// The hard mask of a masking run with the program's default options.
TestSupport::HardMask runScene(const TestSupport::UpscaledScene& scene)
{
    Image image(scene.width, scene.height);
    for (int y = 0; y < scene.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(scene.image.constScanLine(y));
        // The OR sets the top byte of each pixel, so the run gets fully opaque pixels whatever
        // alpha the scene image holds.
        for (int x = 0; x < scene.width; ++x)
            image.at(x, y) = line[x] | 0xFF000000u;
    }
    Session session(planeOf(image));
    // The thread keeps working on the session's data through this pointer, and the receiver refers
    // to the thread. Locals are destroyed in reverse order, so this order of declaration lets each
    // outlive its user.
    CalcThread thread(&session.du);
    Receiver receiver(thread);
    session.paintStrokes(scene.codes, RectT<int>(0, 0, scene.width, scene.height));
    MattecoreStep1::Preprocess(&session.du);
    MattecoreStep2::Preprocess(&session.du);
    // EXPECT is used because ASSERT needs a function returning void. A failed run is recorded and
    // the mask is still returned, so the caller's comparisons go on.
    EXPECT_TRUE(runAndWait(thread)) << scene.width << "x" << scene.height;
    EXPECT_TRUE(receiver.messages.empty());
    return TestSupport::hardMaskOf(bytesOf(*session.foreground().Mask()), scene.width, scene.height);
}

// The photographic composite of the masking tests at one megapixel, enlarged with its strokes.
TestSupport::UpscaledScene enlargedComposite(int width, int height)
{
    const TestSupport::PhotoComposite c = TestSupport::makePhotoComposite(1225, 816);
    TestSupport::UpscaledScene scene;
    // The scene goes back unfilled, so the caller has to test valid() before running it.
    if (!c.valid())
        return scene;
    scene.width = width;
    scene.height = height;
    // Taken from the width alone. At 4899x3266 it is 4899 / 1225 = 3.9992, while the height grows
    // by 3266 / 816 = 4.0025.
    scene.scale = double(width) / double(c.width);
    scene.image = TestSupport::UpscaledDetail::enlarge(c.image, width, height);
    scene.codes.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Strokes are sampled at the nearest pixel centre, since blending two codes could give a
        // third that nobody painted. From 816 to 3266 rows, row 3 gives 0.87 and reads source row
        // 0, row 4 gives 1.12 and reads row 1. The min keeps the index inside the source.
        const int sy = std::min(c.height - 1, int((y + 0.5) * c.height / height));
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(c.width - 1, int((x + 0.5) * c.width / width));
            scene.codes[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                c.codes[std::size_t(sy) * std::size_t(c.width) + std::size_t(sx)];
        }
    }
    return scene;
}

struct Size {
    double megapixels;
};

// Shares its name with the scene type, which therefore has to be written as
// TestSupport::UpscaledScene in this file.
class UpscaledScene : public ::testing::TestWithParam<Size> {};

} // namespace

TEST_P(UpscaledScene, keeps_the_one_megapixel_mask_without_thin_bands)
{
    application();
    Watchdog watchdog("upscaled scene");
    const TestSupport::UpscaledScene one = TestSupport::makeUpscaledScene(1.0);
    ASSERT_TRUE(one.valid()) << "python3-skimage's sample photographs are missing";
    const TestSupport::HardMask small = runScene(one);

    const TestSupport::UpscaledScene big = TestSupport::makeUpscaledScene(GetParam().megapixels);
    ASSERT_TRUE(big.valid());
    const TestSupport::HardMask large = runScene(big);

    const TestSupport::HardMask enlarged = TestSupport::enlargedMask(small, big.width, big.height);
    // The band is built on the small mask and then enlarged, so its 3 counts one-megapixel pixels
    // and the excluded zone widens with the scene.
    const TestSupport::HardMask band =
        TestSupport::enlargedMask(TestSupport::outlineBand(small, 3), big.width, big.height);
    const double agreement = TestSupport::agreementOutside(large, enlarged, band);
    std::printf("[ %dx%d ] agreement with the 1-MP mask outside its outline band %.5f\n", big.width, big.height,
                agreement);
    EXPECT_GE(agreement, 0.995);

    // The agreement figure can't catch these: a band of 4 x 1000 pixels is only 0.025% of 16
    // megapixels, well within the 0.5% allowed above.
    const std::vector<TestSupport::Band> bands = TestSupport::thinBandsNotIn(large, enlarged);
    for (const TestSupport::Band& b : bands)
        ADD_FAILURE() << "a thin band " << b.width << " x " << b.height << " at (" << b.left << ", " << b.top << ")";
}

INSTANTIATE_TEST_SUITE_P(Megapixels, UpscaledScene, ::testing::Values(Size{16.0}, Size{24.0}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // The fraction is cut off, so 16.0 becomes "16MP". A further size of
                             // 16.5 would give the same name, and test names in a suite must be
                             // unique.
                             return std::to_string(int(info.param.megapixels)) + "MP";
                         });

TEST(UpscaledComposite, has_no_thin_bands_at_sixteen_megapixels)
{
    // The composite's soft, low-contrast edges (the cup's cream against skin) flatten at this
    // size: a region cut by the scan order across such an edge showed as a band.
    application();
    Watchdog watchdog("upscaled composite");
    // Enlarging to the composite's own size maps each stroke code onto itself, so both scenes come
    // through the same path.
    const TestSupport::UpscaledScene one = enlargedComposite(1225, 816);
    ASSERT_TRUE(one.valid()) << "python3-skimage's sample photographs are missing";
    const TestSupport::HardMask small = runScene(one);
    const TestSupport::UpscaledScene big = enlargedComposite(4899, 3266);
    const TestSupport::HardMask large = runScene(big);
    const TestSupport::HardMask enlarged = TestSupport::enlargedMask(small, big.width, big.height);
    // Comparing with the enlarged small mask keeps thin shapes already present at one megapixel
    // from being reported.
    for (const TestSupport::Band& b : TestSupport::thinBandsNotIn(large, enlarged))
        ADD_FAILURE() << "a thin band " << b.width << " x " << b.height << " at (" << b.left << ", " << b.top << ")";
}

/*
 * Blurs planes of random noise and compares the pixels with a double-precision oracle, for 8-bit,
 * 16-bit and float elements. Each test builds its source, and where old content matters also its
 * destination, as noise, calls the blur with a rectangle and a channel list, then reads the
 * channels back as flat images. The cases fix which channels and pixels may be written, that a
 * plane can be blurred onto itself while another plane shares its channels, and what zero
 * deviations and a cancelled progress object lead to.
 */
#include "resample/PlaneBoxBlur.h"
#include "resample/TiledBoxBlur.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"

#include "BlurOracle.h"
#include "ResampleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using namespace ResampleTest;

namespace {

// Channels draw from the one generator in the order of the set, so a fixed seed fixes every pixel,
// and a second plane from the same generator holds other noise.
template <typename T>
PixelPlane noisePlane(const ChannelSet& ids, int w, int h, std::mt19937& rng)
{
    PixelPlane p(ids, typeCode<T>(), {w, h});
    for (int id : ids) {
        const Image<T> img = noiseImage<T>(w, h, rng);
        // The last argument is the byte length of one packed row, not a pixel count: 170 pixels of
        // 16 bits make 340.
        setData(*p.channelReadWrite(id), {0, 0, w, h}, img.px.data(), unsigned(w * sizeof(T)));
    }
    return p;
}

} // namespace

template <typename T>
class PlaneBlur : public ::testing::Test {};
using PlaneTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(PlaneBlur, PlaneTypes);

TYPED_TEST(PlaneBlur, blurs_each_listed_channel_both_planes_hold)
{
    using T = TypeParam;
    std::mt19937 rng(41);
    const PixelPlane src = noisePlane<T>(ChannelSet(4u, Red, Green, Blue, Alpha), 170, 133, rng);
    PixelPlane dst = noisePlane<T>(ChannelSet(3u, Red, Blue, Alpha), 170, 133, rng);
    // Taken before the blur as the record of the old pixels. The copy has to keep them when dst is
    // written afterwards.
    const PixelPlane before = dst;
    const Rect rect{5, 9, 160, 120};
    ProgressData progress;
    // Green is missing from the destination; Alpha is not listed.
    Bluring_CLT<T, PixelPlane, PixelPlane>(&src, &dst, {3.0f, 1.5f}, rect, ChannelSet(3u, Red, Green, Blue), &progress,
                                           true);
    // Only Red and Blue are blurred out of three listed channels, yet progress must still end at
    // 1, so a skipped channel may not leave its share open.
    EXPECT_NEAR(progress.done(), 1.0, 1e-6);
    for (int id : {Red, Blue}) {
        const Image<T> in = fromChannel<T>(*src.channelReadOnly(id));
        // The oracle blurs the whole channel. The rectangle limits what is written, not what is
        // read, so pixels near its border still depend on source pixels outside it.
        const Image<double> expected = oracleBlur(in, 3.0f, 1.5f);
        const Image<T> got = fromChannel<T>(*dst.channelReadOnly(id));
        const Image<T> old = fromChannel<T>(*before.channelReadOnly(id));
        for (int y = 0; y < 133; ++y)
            for (int x = 0; x < 170; ++x) {
                if (!rect.contains(x, y)) {
                    ASSERT_EQ(got.at(x, y), old.at(x, y));
                    continue;
                }
                const double e = std::is_integral_v<T> ? std::clamp(expected.at(x, y), 0.0, fullScale<T>())
                                                       : std::clamp(expected.at(x, y), 0.0, 1.0);
                // A whole-number result is up to 0.5 off by rounding alone; the tolerance of 1
                // leaves the rest for single-precision error.
                ASSERT_NEAR(double(got.at(x, y)), e, std::is_integral_v<T> ? 1.0 : 1e-4) << id << " " << x << "," << y;
            }
    }
    EXPECT_EQ(fromChannel<T>(*dst.channelReadOnly(Alpha)).px, fromChannel<T>(*before.channelReadOnly(Alpha)).px);
}

TYPED_TEST(PlaneBlur, in_place_equals_a_separate_destination_and_one_axis_may_be_zero)
{
    using T = TypeParam;
    std::mt19937 rng(42);
    const PixelPlane src = noisePlane<T>(ChannelSet(2u, Gray, Alpha), 140, 100, rng);
    PixelPlane separate(ChannelSet(2u, Gray, Alpha), typeCode<T>(), {140, 100});
    PixelPlane same = src; // shares the channels of src
    // A flat copy made before the in-place call, so the last check does not rely on storage that
    // the call might have changed.
    const Image<T> srcGray = fromChannel<T>(*src.channelReadOnly(Gray));
    const ChannelSet both(2u, Gray, Alpha);
    Bluring_CLT<T, PixelPlane, PixelPlane>(&src, &separate, {0.0f, 4.0f}, src.rect(), both, nullptr, true);
    Bluring_CLT<T, PixelPlane, PixelPlane>(&same, &same, {0.0f, 4.0f}, same.rect(), both, nullptr, true);
    for (int id : {Gray, Alpha}) {
        const Image<T> a = fromChannel<T>(*separate.channelReadOnly(id));
        EXPECT_EQ(a.px, fromChannel<T>(*same.channelReadOnly(id)).px);
        // Only the vertical axis is blurred.
        const Image<double> expected = oracleBlur(fromChannel<T>(*src.channelReadOnly(id)), 0.0f, 4.0f);
        for (size_t i = 0; i < a.px.size(); ++i)
            ASSERT_NEAR(double(a.px[i]), std::clamp(expected.px[i], 0.0, fullScale<T>()),
                        std::is_integral_v<T> ? 1.0 : 1e-4);
    }
    // The plane that shared its channels with `same` keeps its pixels.
    EXPECT_EQ(fromChannel<T>(*src.channelReadOnly(Gray)).px, srcGray.px);
}

// Two shortcuts that must leave the progress object balanced: with both deviations zero the listed
// channels are copied bit for bit, and with progress cancelled beforehand the destination stays at
// its initial zeros.
TEST(PlaneBlurCases, zero_deviations_copy_without_progress_and_a_cancelled_call_writes_nothing)
{
    std::mt19937 rng(43);
    const PixelPlane src = noisePlane<std::uint16_t>(ChannelSet(3u, Red, Green, Blue), 90, 70, rng);
    PixelPlane dst(ChannelSet(3u, Red, Green, Blue), CT_UInt16, {90, 70});
    ProgressData progress;
    Bluring_CLT<std::uint16_t, PixelPlane, PixelPlane>(&src, &dst, {0.0f, 0.0f}, {0, 0, 90, 70},
                                                       ChannelSet(2u, Red, Blue), &progress, true);
    EXPECT_EQ(progress.step(), 0);
    EXPECT_EQ(progress.isolationDepth(), 0);
    EXPECT_EQ(fromChannel<std::uint16_t>(*dst.channelReadOnly(Red)).px,
              fromChannel<std::uint16_t>(*src.channelReadOnly(Red)).px);
    // Starts at 1 so that the 0 expected below can only have been stored by isMonotone. Green was
    // not listed and must still be uniformly zero.
    std::uint16_t v = 1;
    EXPECT_TRUE(dst.channelReadOnly(Green)->isMonotone(&v));
    EXPECT_EQ(v, 0);

    PixelPlane untouched(ChannelSet(3u, Red, Green, Blue), CT_UInt16, {90, 70});
    ProgressData cancelled;
    cancelled.cancel();
    Bluring_CLT<std::uint16_t, PixelPlane, PixelPlane>(&src, &untouched, {2.0f, 2.0f}, {0, 0, 90, 70},
                                                       ChannelSet(3u, Red, Green, Blue), &cancelled, true);
    EXPECT_EQ(cancelled.isolationDepth(), 0);
    for (int id : {Red, Green, Blue}) {
        EXPECT_TRUE(untouched.channelReadOnly(id)->isMonotone(&v));
        EXPECT_EQ(v, 0);
    }
}

// The entry point GetProcessingCMM, and pixel containers and Qt images converted through it.
#include "colour/BridgeProcessing.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ManagerCMM_XForm.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelBridge.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"

#include "BridgeTestSupport.h"

#include <QImage>

#include <lcms2.h>

#include <initializer_list>

using namespace BridgeTest;
using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

constexpr Tavno::CMM::icRenderingIntent kDefault = Tavno::CMM::icRenderingIntent(0xFFFFFFFFu);

PixelFormat Format(std::initializer_list<Channel> ids, ChannelType type)
{
    std::vector<Channel> list(ids);
    list.push_back(ChannelListEnd);
    return PixelFormat(list.data(), type);
}

Tavno::SmartPtr<cProcessing> Find(const PixelFormat& in, const cProfile::ptr_t& inProfile, const PixelFormat& out,
                                  const cProfile::ptr_t& outProfile, std::uint32_t flags = 0xFFFFFFFFu)
{
    return GetProcessingCMM(in, inProfile, out, outProfile, kDefault, kDefault, Tavno::CMM::XFormFlags(QFlag(flags)));
}

const cXForm* TransformOf(const Tavno::SmartPtr<cProcessing>& p)
{
    const auto* b = dynamic_cast<const cBridgeProcessing*>(p.get());
    return b ? b->Transform() : nullptr;
}

class ProcessingCMM : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColourTest::RequireFixtures();
        Tavno::CMM::initPixelColourManagement();
        adobe = ColourTest::LoadFixture("colord/AdobeRGB1998.icc");
        srgb = ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
        ASSERT_TRUE(srgb);
    }
    cProfile::ptr_t adobe, srgb;
};

std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint64_t seed)
{
    ColourTest::Random r(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = std::uint8_t(r.Next());
    return v;
}

} // namespace

TEST_F(ProcessingCMM, no_processor_where_nothing_needs_converting_or_nothing_can_be)
{
    const PixelFormat rgb8 = Format({Red, Green, Blue}, CT_UInt8), rgb16 = Format({Red, Green, Blue}, CT_UInt16);
    EXPECT_FALSE(Find(rgb8, adobe, rgb16, adobe));
    EXPECT_FALSE(Find(Format({Red, Green, Blue, Alpha}, CT_Float), nullptr, Format({Blue, Green, Red}, CT_UInt8), nullptr));
    const PixelFormat cmyk8 = Format({Cyan, Magenta, Yellow, Black}, CT_UInt8);
    EXPECT_FALSE(Find(cmyk8, nullptr, Format({Cyan, Magenta, Yellow, Black}, CT_UInt16), nullptr));
    // A missing profile is the default of its space: sRGB on both sides is no conversion.
    EXPECT_FALSE(Find(rgb8, nullptr, rgb16, srgb));
    // Alpha alone has no colour space, hence no profile.
    EXPECT_FALSE(Find(Format({Alpha}, CT_UInt8), nullptr, rgb8, adobe));
    // A format without a word.
    EXPECT_FALSE(Find(Format({Red, Alpha, Green, Blue}, CT_UInt8), srgb, rgb8, adobe));
    // A profile that does not fit its format's colour space builds no transform.
    EXPECT_FALSE(Find(cmyk8, adobe, rgb8, srgb));
}

TEST_F(ProcessingCMM, a_missing_profile_is_the_default_of_its_colour_space)
{
    const PixelFormat rgb8 = Format({Red, Green, Blue}, CT_UInt8);
    const Tavno::SmartPtr<cProcessing> implicit = Find(rgb8, nullptr, rgb8, adobe);
    const Tavno::SmartPtr<cProcessing> explicitly = Find(rgb8, srgb, rgb8, adobe);
    ASSERT_TRUE(implicit);
    EXPECT_EQ(TransformOf(implicit), TransformOf(explicitly)); // one cached transform
    const Tavno::SmartPtr<cProcessing> toLab = Find(rgb8, srgb, Format({L, A, B}, CT_Float), nullptr);
    ASSERT_TRUE(toLab);
    EXPECT_EQ(TransformOf(toLab)->OutputFormat(), 0x40018u);
}

TEST_F(ProcessingCMM, fixed_processors_for_standard_pairs_and_the_dynamic_one_for_the_rest)
{
    const struct {
        const char* what;
        PixelFormat in;
        cProfile::ptr_t inProfile;
        PixelFormat out;
        cProfile::ptr_t outProfile;
        bool dynamic;
    } cases[] = {
        {"RGB 8 to RGB 16", Format({Red, Green, Blue}, CT_UInt8), srgb, Format({Red, Green, Blue}, CT_UInt16), adobe,
         false},
        {"Lab float to CMYK float with alpha", Format({L, A, B}, CT_Float), nullptr,
         Format({Cyan, Magenta, Yellow, Black, Alpha}, CT_Float), nullptr, false},
        {"RGB float to RGB 8", Format({Red, Green, Blue}, CT_Float), srgb, Format({Red, Green, Blue}, CT_UInt8), adobe,
         true},
        {"B G R A to RGB 8", Format({Blue, Green, Red, Alpha}, CT_UInt8), srgb, Format({Red, Green, Blue}, CT_UInt8),
         adobe, true},
        {"two extras", Format({Red, Green, Blue, Alpha, Mask}, CT_UInt8), srgb, Format({Red, Green, Blue}, CT_UInt8),
         adobe, true},
    };
    for (const auto& c : cases) {
        const Tavno::SmartPtr<cProcessing> p = Find(c.in, c.inProfile, c.out, c.outProfile);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(IsDynamic(p), c.dynamic) << c.what;
        EXPECT_EQ(p->inputFormat(), PixelFormat2CMM_PF(c.in)) << c.what;
        EXPECT_EQ(p->outputFormat(), PixelFormat2CMM_PF(c.out)) << c.what;
    }
}

TEST_F(ProcessingCMM, a_processor_keeps_its_transform_when_the_cache_lets_it_go)
{
    const PixelFormat in = Format({Blue, Green, Red}, CT_UInt16), out = Format({Red, Green, Blue}, CT_UInt8);
    const Tavno::SmartPtr<cProcessing> p = Find(in, srgb, out, adobe);
    ASSERT_TRUE(p);
    const cXForm* xf = TransformOf(p);
    EXPECT_GE(xf->refCount(), 2); // the cache and the processor
    const std::vector<std::uint8_t> src = RandomBytes(600, 1);
    const std::vector<std::uint8_t> before = Convert(p, src, 100, 3);
    // Unregistering any name drops every cached transform and purges the cache.
    ManagerCMM_Profile()->Register("*ProcessingTestName", adobe);
    ManagerCMM_Profile()->Unregister("*ProcessingTestName");
    EXPECT_EQ(xf->refCount(), 1);
    EXPECT_EQ(Convert(p, src, 100, 3), before);
}

TEST_F(ProcessingCMM, getData_through_a_processor_equals_the_processor_on_the_plane_s_pixels)
{
    PixelPlane plane(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, SizeT<int>(150, 100), srgb);
    const PixelFormat rgb8 = Format({Red, Green, Blue}, CT_UInt8);
    const std::vector<std::uint8_t> pixels = RandomBytes(150 * 100 * 3, 2);
    setData(plane, plane.rect(), pixels.data(), 450, rgb8);
    const std::uint8_t one[3] = {30, 60, 90};
    fill(plane, RectT<int>(64, 0, 128, 64), one, rgb8); // a uniform tile
    std::vector<std::uint8_t> flat(pixels.size());
    getData(plane, plane.rect(), flat.data(), 450, rgb8);

    const Tavno::SmartPtr<cProcessing> toLab = Find(rgb8, plane.profile() ? cProfile::fromBase(plane.profile()) : nullptr,
                                                    Format({L, A, B}, CT_Float), nullptr);
    ASSERT_TRUE(toLab);
    std::vector<float> viaPlane(150 * 100 * 3);
    getData(plane, plane.rect(), viaPlane.data(), 150 * 12, toLab.get());
    std::vector<float> direct(viaPlane.size());
    toLab->Do(flat.data(), direct.data(), 150 * 100);
    EXPECT_EQ(viaPlane, direct);
}

TEST_F(ProcessingCMM, copies_convert_colours_and_carry_alpha_between_profiles)
{
    const PixelFormat rgba8 = Format({Red, Green, Blue, Alpha}, CT_UInt8);
    PixelPlane src(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8, SizeT<int>(130, 90), srgb);
    const std::vector<std::uint8_t> pixels = RandomBytes(130 * 90 * 4, 3);
    setData(src, src.rect(), pixels.data(), 130 * 4, rgba8);
    PixelPlane dst(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, SizeT<int>(130, 90), adobe);
    copy(dst, src, src.rect(), PointT<int>(0, 0));

    const Tavno::SmartPtr<cProcessing> colours =
        Find(Format({Red, Green, Blue}, CT_UInt8), srgb, Format({Red, Green, Blue}, CT_UInt16), adobe);
    std::vector<std::uint8_t> rgb(130 * 90 * 3);
    for (std::size_t i = 0; i < 130 * 90; ++i)
        std::memcpy(&rgb[i * 3], &pixels[i * 4], 3);
    std::vector<std::uint16_t> expected(130 * 90 * 3);
    colours->Do(rgb.data(), expected.data(), 130 * 90);
    std::vector<std::uint16_t> got(130 * 90 * 4);
    getData(dst, dst.rect(), got.data(), 130 * 8, Format({Red, Green, Blue, Alpha}, CT_UInt16));
    for (std::size_t i = 0; i < 130 * 90; ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            ASSERT_EQ(got[i * 4 + c], expected[i * 3 + c]) << "pixel " << i;
        ASSERT_EQ(got[i * 4 + 3], pixels[i * 4 + 3] * 257) << "alpha of pixel " << i;
    }

    // Without profiles and in one colour space nothing is converted: the channels are shared.
    PixelPlane a(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8, SizeT<int>(130, 90));
    setData(a, a.rect(), pixels.data(), 130 * 4, rgba8);
    PixelPlane b(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8, SizeT<int>(130, 90));
    copy(b, a, a.rect(), PointT<int>(0, 0));
    EXPECT_EQ(b.channelReadOnly(Red), a.channelReadOnly(Red));
}

TEST_F(ProcessingCMM, qimages_convert_into_a_plane_s_profile_and_from_srgb_in_place)
{
    QImage image(70, 40, QImage::Format_ARGB32);
    const std::vector<std::uint8_t> bytes = RandomBytes(70 * 40 * 4, 4);
    for (int y = 0; y < 40; ++y)
        std::memcpy(image.scanLine(y), &bytes[std::size_t(y) * 280], 280);
    PixelPlane plane(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, SizeT<int>(1, 1), adobe);
    ASSERT_TRUE(QImage2DataStorage(plane, image, true, false));
    EXPECT_EQ(plane.size(), SizeT<int>(70, 40));
    EXPECT_EQ(plane.profile().get(), adobe.get());
    const Tavno::SmartPtr<cProcessing> p =
        Find(PixelFormat::qrgbaFormat(), nullptr, Format({Red, Green, Blue, Alpha}, CT_UInt16), adobe, 64);
    std::vector<std::uint16_t> expected(70 * 40 * 4), got(70 * 40 * 4);
    p->Do(bytes.data(), expected.data(), 70 * 40);
    getData(plane, plane.rect(), got.data(), 70 * 8, Format({Red, Green, Blue, Alpha}, CT_UInt16));
    EXPECT_EQ(got, expected);

    // In place, row by row, the alpha untouched; an sRGB target changes nothing.
    QImage converted = image;
    ConvertQImage_sRGBtoProfile(converted, adobe);
    cmsHPROFILE in = cmsCreate_sRGBProfile();
    const QByteArray ab = ColourTest::ReadFile(ColourTest::kIcc + "colord/AdobeRGB1998.icc");
    cmsHPROFILE out = cmsOpenProfileFromMem(ab.constData(), cmsUInt32Number(ab.size()));
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGRA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_COPY_ALPHA);
    int far = 0;
    for (int y = 0; y < 40; ++y) {
        std::uint8_t ref[280];
        cmsDoTransform(t, image.constScanLine(y), ref, 70);
        for (int i = 0; i < 280; ++i) {
            const int d = std::abs(int(converted.constScanLine(y)[i]) - int(ref[i]));
            if (i % 4 == 3)
                ASSERT_EQ(converted.constScanLine(y)[i], image.constScanLine(y)[i]);
            else
                far += d > 1 && ref[i] > 5; // the engine's dark toe aside
        }
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    EXPECT_EQ(far, 0);
    QImage same = image;
    ConvertQImage_sRGBtoProfile(same, srgb);
    EXPECT_EQ(same, image);
}

TEST_F(ProcessingCMM, grey_planes_become_grey_thirty_two_bit_images_through_their_profile)
{
    PixelPlane grey(ChannelSet(1, Gray), CT_UInt8, SizeT<int>(256, 1));
    std::vector<std::uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[std::size_t(i)] = std::uint8_t(i);
    setData(grey, grey.rect(), ramp.data(), 256, Format({Gray}, CT_UInt8));
    QImage image;
    DataStorage2QImage(image, grey, true);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    int previous = -1;
    for (int i = 0; i < 256; ++i) {
        const QRgb c = image.pixel(i, 0);
        EXPECT_NEAR(qRed(c), qGreen(c), 1) << i;
        EXPECT_NEAR(qBlue(c), qGreen(c), 1) << i;
        EXPECT_GE(qGreen(c), previous) << i;
        previous = qGreen(c);
    }
    EXPECT_LE(qGreen(image.pixel(0, 0)), 1);
    EXPECT_GE(qGreen(image.pixel(255, 0)), 254);
}

TEST_F(ProcessingCMM, grey_planes_with_a_varying_alpha_become_grey_images_with_that_alpha)
{
    // No profile: the grey goes through the default one, the alpha as it is.
    for (const ChannelType type : {CT_UInt8, CT_UInt16}) {
        PixelPlane grey(ChannelSet(2, Gray, Alpha), type, SizeT<int>(256, 3));
        std::vector<std::uint16_t> pixels(256 * 3 * 2);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 256; ++x) {
                pixels[std::size_t(y * 256 + x) * 2] = std::uint16_t(x * 257);
                pixels[std::size_t(y * 256 + x) * 2 + 1] = std::uint16_t(((x * 7 + y * 50) & 255) * 257);
            }
        setData(grey, grey.rect(), pixels.data(), 1024, Format({Gray, Alpha}, CT_UInt16));
        for (const bool force32 : {false, true}) {
            QImage image;
            DataStorage2QImage(image, grey, force32);
            ASSERT_EQ(image.format(), QImage::Format_ARGB32) << force32;
            for (int y = 0; y < 3; ++y) {
                int previous = -1;
                for (int x = 0; x < 256; ++x) {
                    const QRgb c = image.pixel(x, y);
                    ASSERT_NEAR(qRed(c), qGreen(c), 1) << x << "," << y << " " << force32;
                    ASSERT_NEAR(qBlue(c), qGreen(c), 1) << x << "," << y << " " << force32;
                    ASSERT_GE(qGreen(c), previous) << x << "," << y << " " << force32;
                    previous = qGreen(c);
                    ASSERT_EQ(qAlpha(c), (x * 7 + y * 50) & 255) << x << "," << y << " " << force32;
                }
                EXPECT_LE(qGreen(image.pixel(0, y)), 1);
                EXPECT_GE(qGreen(image.pixel(255, y)), 254);
            }
        }
    }
}

TEST_F(ProcessingCMM, qimage_bridges_convert_colours_and_alpha_of_planes_with_further_extras)
{
    const PixelFormat rgbam = Format({Red, Green, Blue, Alpha, Mask}, CT_UInt16);
    PixelPlane plane(ChannelSet(5, Red, Green, Blue, Alpha, Mask), CT_UInt16, SizeT<int>(60, 30), adobe);
    const std::vector<std::uint8_t> bytes = RandomBytes(60 * 30 * 10, 5);
    setData(plane, plane.rect(), bytes.data(), 600, rgbam);
    QImage image;
    DataStorage2QImage(image, plane, false);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    // Expected: the plane's R, G, B, Alpha through the conversion into the image layout.
    const PixelFormat rgba16 = Format({Red, Green, Blue, Alpha}, CT_UInt16);
    std::vector<std::uint16_t> rgba(60 * 30 * 4);
    getData(plane, plane.rect(), rgba.data(), 480, rgba16);
    std::vector<std::uint8_t> expected(60 * 30 * 4);
    Find(rgba16, adobe, PixelFormat::qrgbaFormat(), nullptr, 64)->Do(rgba.data(), expected.data(), 60 * 30);
    for (int y = 0; y < 30; ++y)
        ASSERT_EQ(std::memcmp(image.constScanLine(y), &expected[std::size_t(y) * 240], 240), 0) << y;

    // Into such a plane, keeping its format: the colours and Alpha converted, the Mask kept.
    const std::uint16_t seven = 7;
    fill(plane, plane.rect(), &seven, Format({Mask}, CT_UInt16));
    ASSERT_TRUE(QImage2DataStorage(plane, image, true, false));
    std::vector<std::uint16_t> mask(60 * 30);
    getData(plane, plane.rect(), mask.data(), 120, Format({Mask}, CT_UInt16));
    EXPECT_EQ(mask, std::vector<std::uint16_t>(mask.size(), 7));
    std::vector<std::uint16_t> back(60 * 30 * 4), want(60 * 30 * 4);
    getData(plane, plane.rect(), back.data(), 480, rgba16);
    Find(PixelFormat::qrgbaFormat(), nullptr, rgba16, adobe, 64)->Do(image.constBits(), want.data(), 60 * 30);
    EXPECT_EQ(back, want);
}

// Texture cache entries: the format chosen for each kind of image and selection, the pixels
// they deliver directly, through a converted copy and through a converted palette, against the
// pixel bridge's general processor and LittleCMS, and their sharing between grids.
#include "ViewTestSupport.h"

#include "colour/ManagerCMM_XForm.h"
#include "colour/ProcessingCMM.h"
#include "colour/Profile.h"
#include "core/pixel/PixelBridge.h"
#include "core/pyramid/PyramidLevel.h"
#include "core/tasks/TaskScheduler.h"
#include "view/gpu/TextureCacheEntry.h"
#include "view/gpu/TextureGrid.h"
#include "view/gpu/TextureXForm.h"

#include <lcms2.h>

#include <QFile>
#include <QObject>

#include <cmath>

using namespace Tavno::GPU;
using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::CMM::cProcessing;
using Tavno::CMM::cProfile;
using Tavno::CMM::cXForm;
using ViewTest::Format;
using ViewTest::MessageLog;
using Entry = cTextureGrid::sCacheEntry;

namespace {

const QString kIcc = QStringLiteral("/usr/share/color/icc/");

// Uses EXPECT because ASSERT macros return without a value and cannot stand in a function with a
// result. A profile that fails to load is therefore still returned, and the test goes on with the
// failure recorded.
cProfile::ptr_t LoadProfile(const QString& relative)
{
    cProfile::ptr_t p(new cProfile);
    EXPECT_TRUE(p->Load(kIcc + relative)) << qPrintable(relative) << " (run scripts/setup.sh)";
    return p;
}

// Wraps the same profile object in the pointer type that the pyramids take; the profile itself is
// not copied.
Tavno::CMM::ProfilePtr Base(const cProfile::ptr_t& p)
{
    return Tavno::CMM::ProfilePtr(p.get());
}

class CacheEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        srgb = LoadProfile(QStringLiteral("sRGB.icc"));
        adobe = LoadProfile(QStringLiteral("colord/AdobeRGB1998.icc"));
    }

    // Constructs the entry directly and not through a grid's InitCache, so each test starts with
    // an entry of its own and a conversion count that no other reader has touched. The entry is
    // given a plain pointer to the pyramid, which has to stay alive while the entry reads from it.
    Tavno::SmartPtr<Entry> MakeEntry(DataPyramid& p, const ChannelSet& selection, const cProfile::ptr_t& display)
    {
        return Tavno::SmartPtr<Entry>(new Entry(&p, selection, display));
    }

    // The rectangle of a level as delivered by the entry, rows tightly packed.
    static std::vector<std::uint8_t> Delivered(Entry& e, int level, const RectT<int>& r)
    {
        const int bpp = TexPixelSize(e.textureFormat);
        // The buffer starts as 0xEE so that bytes the entry leaves unwritten can be recognised
        // afterwards. The fourth byte of texels without alpha is checked that way.
        std::vector<std::uint8_t> out(std::size_t(bpp * r.width() * r.height()), 0xEE);
        EXPECT_TRUE(e.GetData(level, r, out.data(), bpp * r.width()));
        return out;
    }

    // The same rectangle through the bridge's general processor for the words of the transform
    // the manager gives for the pair.
    std::vector<std::uint8_t> Reference(const PyramidLevel& level, const RectT<int>& r, std::uint32_t inWord,
                                        const cProfile::ptr_t& from, const cProfile::ptr_t& to, std::uint32_t outWord)
    {
        // Computes the expected bytes without the entry: the level is read in the layout that
        // inWord describes, then the whole block goes through the general processor in one call.
        // The result has the pixel size of outWord, so a BGR reference has three bytes a pixel
        // where the entry delivers four.
        const PixelFormat in = CMM_PF2PixelFormat(inWord);
        std::vector<std::uint8_t> src(std::size_t(in.pixelSize() * r.width() * r.height()));
        getData(level, r, src.data(), unsigned(in.pixelSize() * r.width()), in);
        const cXForm::ptr_t xf = ManagerCMM_XForm()->Get(from, inWord, to, outWord, cProfile::ptr_t(),
                                                         Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
                                                         Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
                                                         Tavno::CMM::XFormFlags(QFlag(int(0xFFFFFFFFu))));
        EXPECT_TRUE(xf && xf->IsValid());
        const Tavno::SmartPtr<cProcessing> general = GetXFormProcessing(xf.get());
        const int outSize = PixelWord::pixelSize(outWord);
        std::vector<std::uint8_t> out(std::size_t(outSize * r.width() * r.height()));
        general->Do(src.data(), out.data(), r.width() * r.height());
        return out;
    }

    cProfile::ptr_t srgb, adobe;
};

} // namespace

TEST_F(CacheEntryTest, each_kind_of_image_gets_the_texture_format_that_shows_it)
{
    // Three rules can be read from the table. Conversion needs both an image profile and a display
    // profile, and several colour channels: green alone stays unconverted with both present. Alpha
    // in the image selects a format with alpha even when one colour channel is chosen. A mask
    // beside colour does not count as alpha, so that image gets X8R8G8B8.
    struct sCase {
        const char* what;
        PixelFormat layout;
        ChannelSet selection;
        bool profile;
        bool display;
        eTexFormat format;
        int mode;
    } cases[] = {
        {"mask only", Format({Mask}, CT_UInt8), ChannelSet(), false, true, eTexFmt_A8, 0},
        {"alpha and mask", Format({Alpha, Mask}, CT_UInt8), ChannelSet(), false, true, eTexFmt_A8, 0},
        {"grey with alpha", Format({Gray, Alpha}, CT_UInt8), ChannelSet(1, Gray), false, true, eTexFmt_A8L8, 0},
        {"grey", Format({Gray}, CT_UInt16), ChannelSet(1, Gray), false, true, eTexFmt_L8, 0},
        {"green of RGB", Format({Red, Green, Blue}, CT_UInt8), ChannelSet(1, Green), true, true, eTexFmt_L8, 0},
        {"green of RGBA", Format({Red, Green, Blue, Alpha}, CT_UInt8), ChannelSet(1, Green), true, true, eTexFmt_A8L8, 0},
        {"RGBA converted", Format({Red, Green, Blue, Alpha}, CT_UInt8), ChannelSet(3, Red, Green, Blue), true, true,
         eTexFmt_A8R8G8B8, 1},
        {"RGB converted", Format({Red, Green, Blue}, CT_UInt8), ChannelSet(3, Red, Green, Blue), true, true,
         eTexFmt_X8R8G8B8, 1},
        {"RGB with a mask converted", Format({Red, Green, Blue, Mask}, CT_UInt16), ChannelSet(3, Red, Green, Blue), true,
         true, eTexFmt_X8R8G8B8, 1},
        {"RGBA without profile", Format({Red, Green, Blue, Alpha}, CT_UInt8), ChannelSet(3, Red, Green, Blue), false,
         true, eTexFmt_A8R8G8B8, 0},
        {"RGBA without display", Format({Red, Green, Blue, Alpha}, CT_Float), ChannelSet(3, Red, Green, Blue), true,
         false, eTexFmt_A8R8G8B8, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        MessageLog log;
        std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(c.layout, 70, 50, ViewTest::RandomPixels(c.layout, 70, 50, 1),
                                                               c.profile ? Base(adobe) : Tavno::CMM::ProfilePtr());
        Tavno::SmartPtr<Entry> e = MakeEntry(*p, c.selection, c.display ? srgb : cProfile::ptr_t());
        EXPECT_EQ(e->textureFormat, c.format);
        EXPECT_EQ(e->mode, c.mode);
        EXPECT_EQ(bool(e->processor), c.mode != 0);
        EXPECT_TRUE(log.Critical().isEmpty());
        // Four bytes a pixel is the widest texel in the table. The narrower formats are read with
        // the same pitch of 280, so their rows simply end early in the buffer.
        std::vector<std::uint8_t> buffer(std::size_t(70 * 50 * 4));
        EXPECT_TRUE(e->GetData(0, RectT<int>(0, 0, 70, 50), buffer.data(), 70 * 4));
    }
}

TEST_F(CacheEntryTest, channels_no_format_can_show_are_refused)
{
    MessageLog log;
    const PixelFormat layout = Format({Red, Cyan}, CT_UInt8);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(layout, 20, 20, ViewTest::RandomPixels(layout, 20, 20, 2));
    // Red and cyan belong to different colour spaces, so the constructor reports the selection and
    // leaves the format at eTexFmt_None. The object still exists, and from then on GetData has to
    // answer false.
    Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(2, Red, Cyan), srgb);
    EXPECT_EQ(e->textureFormat, eTexFmt_None);
    EXPECT_TRUE(log.Has(QStringLiteral("Unsupported channel set format\n")));
    std::uint8_t buffer[16];
    EXPECT_FALSE(e->GetData(0, RectT<int>(0, 0, 2, 2), buffer, 8));
    EXPECT_EQ(e->textureLayout.count(), 0);
}

TEST_F(CacheEntryTest, converted_pixels_equal_the_general_processor_on_every_level)
{
    const PixelFormat rgba = Format({Red, Green, Blue, Alpha}, CT_UInt8);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgba, 300, 200, ViewTest::RandomPixels(rgba, 300, 200, 3), Base(adobe));
    Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(3, Red, Green, Blue), srgb);
    // Stops here if the entry would deliver its source directly, because the comparisons below are
    // meant for the converted copy.
    ASSERT_EQ(e->mode, Entry::kModeConverted);
    // The second rectangle starts and ends inside 64 x 64 tiles in both directions, so it checks
    // that pieces of neighbouring tiles are joined correctly. The whole image has been read before
    // it, so these pixels come from the copy already made.
    for (const RectT<int>& r : {RectT<int>(0, 0, 300, 200), RectT<int>(37, 51, 165, 179)})
        EXPECT_EQ(Delivered(*e, 0, r), Reference(p->level(0), r, 393369, adobe, srgb, kTextureWordBGRA))
            << r.left << "," << r.top;
    const RectT<int> level1(0, 0, 150, 100);
    EXPECT_EQ(Delivered(*e, 1, level1), Reference(p->level(1), level1, 393369, adobe, srgb, kTextureWordBGRA));

    // 16-bit RGB without alpha: BGR into the 32-bit texel, its fourth byte left alone.
    const PixelFormat rgb16 = Format({Red, Green, Blue}, CT_UInt16);
    std::unique_ptr<DataPyramid> q = ViewTest::MakePyramid(rgb16, 130, 70, ViewTest::RandomPixels(rgb16, 130, 70, 4), Base(adobe));
    Tavno::SmartPtr<Entry> f = MakeEntry(*q, ChannelSet(3, Red, Green, Blue), srgb);
    const RectT<int> all(0, 0, 130, 70);
    const std::vector<std::uint8_t> delivered = Delivered(*f, 0, all);
    const std::vector<std::uint8_t> reference = Reference(q->level(0), all, 393242, adobe, srgb, kTextureWordBGR);
    // The two buffers have different strides, four bytes for the texels and three for the
    // reference. The fourth texel byte must still be the 0xEE that Delivered put there.
    for (int i = 0; i < 130 * 70; ++i) {
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(delivered[std::size_t(4 * i + k)], reference[std::size_t(3 * i + k)]) << "pixel " << i;
        ASSERT_EQ(delivered[std::size_t(4 * i + 3)], 0xEE);
    }
}

TEST_F(CacheEntryTest, converted_pixels_are_within_one_code_of_littlecms)
{
    const PixelFormat rgba = Format({Red, Green, Blue, Alpha}, CT_UInt8);
    const std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(rgba, 256, 128, 5);
    // Transforms stage by stage, as LittleCMS runs unoptimised (the manager's default flags).
    struct sFlags {
        // The flags belong to the shared manager and are set before the entry is created, so that
        // its transform is built with them. The destructor puts the defaults back even when an
        // ASSERT leaves the test early.
        sFlags() { ManagerCMM_XForm()->SetDefaultFlags(Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation)); }
        ~sFlags() { ManagerCMM_XForm()->SetDefaultFlags(Tavno::CMM::XFormFlags()); }
    } flags;
    // sRGB pixels on an AdobeRGB display: every colour lies inside the display's gamut.
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgba, 256, 128, pixels, Base(srgb));
    Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(3, Red, Green, Blue), adobe);
    const std::vector<std::uint8_t> ours = Delivered(*e, 0, RectT<int>(0, 0, 256, 128));

    QFile a(kIcc + QStringLiteral("colord/AdobeRGB1998.icc")), s(kIcc + QStringLiteral("sRGB.icc"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
    const QByteArray ab = a.readAll(), sb = s.readAll();
    // The adaptation state is global to LittleCMS; the call returns the former value, which is put
    // back after the transform has run.
    const double previous = cmsSetAdaptationState(0.0);
    cmsHPROFILE in = cmsOpenProfileFromMem(sb.constData(), cmsUInt32Number(sb.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(ab.constData(), cmsUInt32Number(ab.size()));
    // The output order BGRA matches the entry's texels, so the two buffers can be compared byte by
    // byte. LittleCMS does not write extra channels unless asked, hence the flag that copies
    // alpha, and the other flag keeps it from merging stages, as on the engine's side.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_COPY_ALPHA);
    ASSERT_NE(t, nullptr);
    std::vector<std::uint8_t> theirs(ours.size());
    cmsDoTransform(t, pixels.data(), theirs.data(), 256 * 128);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    cmsSetAdaptationState(previous);

    int worst = 0, toe = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Alpha is the last of four bytes in both the RGBA source and the BGRA texel, so the same
        // index fits both buffers and the value must match exactly.
        if (i % 4 == 3) {
            ASSERT_EQ(ours[i], pixels[i]) << "alpha is carried";
            continue;
        }
        const int d = std::abs(int(ours[i]) - int(theirs[i]));
        // Near black the engine's 16-bit inverse curve is coarser than LittleCMS's floats.
        if (d > 1 && theirs[i] <= 5) {
            ++toe;
            continue;
        }
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 1);
    EXPECT_LT(toe, int(ours.size()) / 200);
}

TEST_F(CacheEntryTest, a_second_read_converts_nothing_and_a_change_converts_only_its_tiles)
{
    const PixelFormat rgba = Format({Red, Green, Blue, Alpha}, CT_UInt8);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgba, 300, 200, ViewTest::RandomPixels(rgba, 300, 200, 6), Base(adobe));
    Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(3, Red, Green, Blue), srgb);
    const RectT<int> all(0, 0, 300, 200);
    const std::vector<std::uint8_t> first = Delivered(*e, 0, all);
    EXPECT_EQ(e->ConvertedPixels(), 300 * 200);
    EXPECT_EQ(Delivered(*e, 0, all), first);
    EXPECT_EQ(e->ConvertedPixels(), 300 * 200) << "the converted copy answers";

    // New pixels without a change notice: the entry still shows its converted copy.
    const RectT<int> changed(70, 70, 80, 80);
    const std::vector<std::uint8_t> fresh = ViewTest::RandomPixels(rgba, 10, 10, 7);
    setData(*p, changed, fresh.data(), 40, rgba);
    EXPECT_EQ(Delivered(*e, 0, all), first);

    // The change passed on while the pyramid announces it: only the 64 x 64 tile under it.
    QObject receiver;
    // The connection has to exist before NotifyChanges, since the entry learns the change number
    // from the signal. The receiver is declared after the entry and so is destroyed first, which
    // ends the connection while the entry captured by reference still exists.
    QObject::connect(p.get(), &DataPyramid::Updated, &receiver, [&](int n) { e->SourcePartialDirty(n); });
    p->NotifyChanges();
    EXPECT_EQ(Delivered(*e, 0, all), Reference(p->level(0), all, 393369, adobe, srgb, kTextureWordBGRA));
    // The first read converted 60000 pixels and the changed tile adds 4096, which makes 64096. A
    // full reconversion would give 120000.
    EXPECT_EQ(e->ConvertedPixels(), 300 * 200 + 64 * 64);
}

TEST_F(CacheEntryTest, uniform_tiles_are_converted_once_each)
{
    const PixelFormat rgba = Format({Red, Green, Blue, Alpha}, CT_UInt8);
    std::vector<std::uint8_t> pixels(std::size_t(4 * 256 * 192));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 20;
        pixels[i + 1] = 140;
        pixels[i + 2] = 230;
        pixels[i + 3] = 255;
    }
    // 256 x 192 divides into 4 x 3 whole tiles, so twelve converted pixels are expected where a
    // pixel by pixel conversion would count 49152.
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgba, 256, 192, pixels, Base(adobe));
    Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(3, Red, Green, Blue), srgb);
    const RectT<int> all(0, 0, 256, 192);
    EXPECT_EQ(Delivered(*e, 0, all), Reference(p->level(0), all, 393369, adobe, srgb, kTextureWordBGRA));
    EXPECT_EQ(e->ConvertedPixels(), 12) << "one pixel per tile";
}

TEST_F(CacheEntryTest, conversion_gives_the_same_bytes_on_one_and_many_threads)
{
    const PixelFormat rgba = Format({Red, Green, Blue, Alpha}, CT_UInt16);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgba, 500, 300, ViewTest::RandomPixels(rgba, 500, 300, 8), Base(adobe));
    std::vector<std::uint8_t> results[2];
    const int threads[2] = {1, 8};
    for (int k = 0; k < 2; ++k) {
        // The guard limits the threads for one round of the loop. The entry is created anew inside
        // it, so the second round really converts again and does not reuse the first round's copy.
        Tavno::Tasks::ScopedThreadCount guard(threads[k]);
        Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(3, Red, Green, Blue), srgb);
        // The corners lie on tile boundaries or on the image edge, so preparing these nodes
        // converts exactly their own area: two blocks of 16384 pixels and one of 116 x 44 = 5104.
        // The last one covers the cut-off tiles at the right and bottom edges.
        const std::vector<RectT<int>> nodes = {RectT<int>(0, 0, 128, 128), RectT<int>(128, 0, 256, 128),
                                               RectT<int>(384, 256, 500, 300)};
        e->PrepareData(0, nodes);
        EXPECT_EQ(e->ConvertedPixels(), 128 * 128 * 2 + 116 * 44);
        // Reads the full image, so what PrepareData has not converted is converted now. The
        // comparison at the end therefore covers tiles prepared in advance as well as tiles
        // converted on demand.
        results[k] = Delivered(*e, 0, RectT<int>(0, 0, 500, 300));
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(CacheEntryTest, left_out_colour_channels_read_as_zero)
{
    const PixelFormat rgb = Format({Red, Green, Blue}, CT_UInt8);
    const std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(rgb, 90, 40, 9);
    const RectT<int> all(0, 0, 90, 40);
    // Without conversion: red and green bytes as they are, blue 0.
    std::unique_ptr<DataPyramid> plain = ViewTest::MakePyramid(rgb, 90, 40, pixels);
    Tavno::SmartPtr<Entry> e = MakeEntry(*plain, ChannelSet(2, Red, Green), srgb);
    EXPECT_TRUE(e->colourSubset);
    const std::vector<std::uint8_t> direct = Delivered(*e, 0, all);
    // The texel holds blue, green, red in that order while the source holds red, green, blue,
    // which is why texel byte 2 is compared with source byte 0.
    for (int i = 0; i < 90 * 40; ++i) {
        ASSERT_EQ(direct[std::size_t(4 * i + 0)], 0) << "blue";
        ASSERT_EQ(direct[std::size_t(4 * i + 1)], pixels[std::size_t(3 * i + 1)]);
        ASSERT_EQ(direct[std::size_t(4 * i + 2)], pixels[std::size_t(3 * i + 0)]);
    }
    // Through a conversion: as if blue were 0.
    std::unique_ptr<DataPyramid> converted = ViewTest::MakePyramid(rgb, 90, 40, pixels, Base(adobe));
    Tavno::SmartPtr<Entry> f = MakeEntry(*converted, ChannelSet(2, Red, Green), srgb);
    ASSERT_EQ(f->mode, Entry::kModeConverted);
    // The missing channel has to become 0 before the conversion and not after it, because each
    // output channel can depend on all three inputs. The reference therefore comes from a second
    // pyramid whose blue bytes are 0 from the start.
    std::vector<std::uint8_t> noBlue = pixels;
    for (std::size_t i = 2; i < noBlue.size(); i += 3)
        noBlue[i] = 0;
    std::unique_ptr<DataPyramid> expectedSource = ViewTest::MakePyramid(rgb, 90, 40, noBlue, Base(adobe));
    const std::vector<std::uint8_t> reference = Reference(expectedSource->level(0), all, 393241, adobe, srgb, kTextureWordBGR);
    const std::vector<std::uint8_t> delivered = Delivered(*f, 0, all);
    for (int i = 0; i < 90 * 40; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(delivered[std::size_t(4 * i + k)], reference[std::size_t(3 * i + k)]) << "pixel " << i;
}

TEST_F(CacheEntryTest, ink_channels_show_darker_with_more_ink)
{
    struct sCase {
        ChannelType type;
        std::uint64_t seed;
    } cases[] = {{CT_UInt8, 10}, {CT_UInt16, 11}, {CT_Float, 12}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.type);
        const PixelFormat cmyk = Format({Cyan, Magenta, Yellow, Black}, c.type);
        std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(cmyk, 100, 70, c.seed);
        // Random bytes do not make useful floats, so each element is rebuilt from its first byte
        // on a range from -0.1 to 1.1. Byte 0 gives -0.1 and byte 255 gives 1.1, so values beyond
        // both ends are included and have to be clamped.
        if (c.type == CT_Float)
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                const float v = float(pixels[i]) / 255.0f * 1.2f - 0.1f;
                std::memcpy(&pixels[i], &v, 4);
            }
        // The right part holds no ink at all: uniform tiles of 0.
        const int es = elementSize(c.type);
        // Column 64 is a tile boundary, so the tiles to its right hold nothing but zeros and can
        // take the shortcut for uniform tiles. They must come out inverted just like the random
        // ones on the left.
        for (int y = 0; y < 70; ++y)
            for (int x = 64; x < 100; ++x)
                std::memset(&pixels[std::size_t((y * 100 + x) * 4 * es)], 0, std::size_t(4 * es));
        std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(cmyk, 100, 70, pixels);
        Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(1, Cyan), cProfile::ptr_t());
        ASSERT_EQ(e->textureFormat, eTexFmt_L8);
        const std::vector<std::uint8_t> out = Delivered(*e, 0, RectT<int>(0, 0, 100, 70));
        for (int i = 0; i < 100 * 70; ++i) {
            const std::uint8_t* v = &pixels[std::size_t(i * 4 * es)];
            int expected;
            if (c.type == CT_UInt8) {
                expected = 255 - v[0];
            } else if (c.type == CT_UInt16) {
                std::uint16_t w;
                std::memcpy(&w, v, 2);
                // Inverts first, then scales 16 bits to 8 with whole numbers. No ink gives (65535
                // + 127) / 257 = 255, full ink gives 127 / 257 = 0, and 32768 gives 32894 / 257 =
                // 127.
                expected = ((65535 - w) + 127) / 257;
            } else {
                float f;
                std::memcpy(&f, v, 4);
                // Values outside 0 to 1 are clamped after the inversion: -0.1 would give 280.5 and
                // becomes 255, and 1.1 would give -25.5 and becomes 0. A value of 0.25 gives
                // 191.25 and rounds to 191.
                expected = int(std::lround(std::min(255.0, std::max(0.0, (1.0 - double(f)) * 255.0))));
            }
            ASSERT_EQ(out[std::size_t(i)], expected) << "pixel " << i;
        }
        EXPECT_EQ(out[std::size_t(99)], 255) << "no ink is white";
    }
}

TEST_F(CacheEntryTest, grey_with_alpha_is_delivered_as_it_is)
{
    const PixelFormat ga = Format({Gray, Alpha}, CT_UInt8);
    const std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(ga, 77, 33, 13);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(ga, 77, 33, pixels);
    Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(1, Gray), srgb);
    // A source word of 0 goes with an entry that copies without conversion. Grey and alpha already
    // lie in the order of an A8L8 texel, so the delivered bytes equal the source bytes exactly.
    EXPECT_EQ(e->sourceWord, 0u);
    EXPECT_EQ(Delivered(*e, 0, RectT<int>(0, 0, 77, 33)), pixels);
}

TEST_F(CacheEntryTest, an_indexed_image_converts_its_palette_only)
{
    PalettePtr palette(new DataPalette);
    ViewTest::Random r(14);
    // All 256 slots are filled, so the random index bytes used below each point at a valid colour.
    palette->count = 256;
    for (std::uint32_t& c : palette->colours)
        c = r.Next() | 0xFF000000u;
    std::unique_ptr<DataPyramid> p(new DataPyramid(palette, Tavno::Detail::SizeT<int>{60, 40}, Base(adobe)));
    const PixelFormat indices = Format({Indexed}, CT_UInt8);
    const std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(indices, 60, 40, 15);
    setData(*p, RectT<int>(0, 0, 60, 40), pixels.data(), 60, indices);
    Tavno::SmartPtr<Entry> e = MakeEntry(*p, ChannelSet(1, Indexed), srgb);
    ASSERT_EQ(e->textureFormat, eTexFmt_A8R8G8B8);
    ASSERT_EQ(e->mode, Entry::kModePalette);
    const std::vector<std::uint8_t> out = Delivered(*e, 0, RectT<int>(0, 0, 60, 40));

    const cXForm::ptr_t xf = ManagerCMM_XForm()->Get(adobe, kTextureWordBGRA, srgb, kTextureWordBGRA, cProfile::ptr_t(),
                                                     Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
                                                     Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
                                                     Tavno::CMM::XFormFlags(QFlag(int(0xFFFFFFFFu))));
    std::uint32_t converted[256];
    // The palette is converted as if it were a row of 256 BGRA pixels. Each texel must then be the
    // converted colour at its index, which lets the entry do without converting the 2400 pixels of
    // the image.
    GetXFormProcessing(xf.get())->Do(palette->colours, converted, 256);
    for (int i = 0; i < 60 * 40; ++i) {
        std::uint32_t texel;
        std::memcpy(&texel, &out[std::size_t(4 * i)], 4);
        ASSERT_EQ(texel, converted[pixels[std::size_t(i)]]) << "pixel " << i;
    }
    EXPECT_EQ(e->converted.levels.size(), 0u) << "no converted copy of the image";

    // Without a display profile the source palette shows as it is.
    Tavno::SmartPtr<Entry> plain = MakeEntry(*p, ChannelSet(1, Indexed), cProfile::ptr_t());
    EXPECT_EQ(plain->mode, Entry::kModeDirect);
    const std::vector<std::uint8_t> raw = Delivered(*plain, 0, RectT<int>(0, 0, 60, 40));
    std::uint32_t texel;
    // Looks at pixel 7 alone, which starts at byte 28, and expects the palette colour exactly as
    // it was stored.
    std::memcpy(&texel, &raw[4 * 7], 4);
    EXPECT_EQ(texel, palette->colours[pixels[7]]);
}

TEST_F(CacheEntryTest, grids_on_one_pyramid_and_selection_share_one_entry)
{
    const PixelFormat rgb = Format({Red, Green, Blue}, CT_UInt8);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgb, 40, 40, ViewTest::RandomPixels(rgb, 40, 40, 16));
    // This is the list that the grids themselves use, held by reference, so its size follows their
    // changes. Entries may already be in it, hence the sizes are compared with the one taken
    // before.
    std::vector<Tavno::SmartPtr<Entry>>& list = TextureCacheEntries();
    const std::size_t before = list.size();
    // Allocated with new so that it can be destroyed in the middle of the test while the second
    // grid is still using the shared entry.
    auto* first = new cTextureGrid;
    cTextureGrid second;
    EXPECT_TRUE(first->InitCache(p.get(), ChannelSet(3, Red, Green, Blue), srgb));
    EXPECT_TRUE(second.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), srgb));
    EXPECT_EQ(first->CacheEntry(), second.CacheEntry());
    EXPECT_EQ(list.size(), before + 1);
    Entry* shared = first->CacheEntry();
    delete first;
    ASSERT_EQ(list.size(), before + 1) << "the second grid still shows it";
    EXPECT_EQ(list.back().get(), shared);
    // With the first grid gone, the second is the last user, so letting go of the entry also takes
    // it off the list.
    second.ResetCacheEntry();
    EXPECT_EQ(list.size(), before);
}

TEST_F(CacheEntryTest, grids_on_different_single_channels_keep_entries_of_their_own)
{
    const PixelFormat rgb = Format({Red, Green, Blue}, CT_UInt8);
    const std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(rgb, 40, 40, 17);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgb, 40, 40, pixels);
    cTextureGrid red, green;
    // Both grids are marked with the same new stamp before either one calls InitCache.
    // Reinitialising an entry in rounds 2 and 3 must not hand one grid the entry of the other, so
    // the channels are checked again each time.
    for (int round = 1; round <= 3; ++round) {
        red.MarkFullDirty(round);
        green.MarkFullDirty(round);
        EXPECT_TRUE(red.InitCache(p.get(), ChannelSet(1, Red), srgb));
        EXPECT_TRUE(green.InitCache(p.get(), ChannelSet(1, Green), srgb));
        ASSERT_NE(red.CacheEntry(), green.CacheEntry());
        EXPECT_EQ(red.CacheEntry()->channels, ChannelSet(1, Red));
        EXPECT_EQ(green.CacheEntry()->channels, ChannelSet(1, Green));
        // A new entry starts at stamp 0; a later full mark with a new stamp initialises it again.
        EXPECT_EQ(red.CacheEntry()->changeStamp, round == 1 ? 0 : round);
    }
    std::uint8_t texel = 0;
    // Reads the single pixel at column 5, row 6. In the RGB source its green byte is at (6 * 40 +
    // 5) * 3 + 1 = 736.
    ASSERT_TRUE(green.CacheEntry()->GetData(0, RectT<int>(5, 6, 6, 7), &texel, 1));
    EXPECT_EQ(texel, pixels[std::size_t((6 * 40 + 5) * 3 + 1)]);
}

TEST_F(CacheEntryTest, a_selection_outside_the_image_space_shows_all_colour_channels)
{
    const PixelFormat rgb = Format({Red, Green, Blue}, CT_UInt8);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgb, 40, 40, ViewTest::RandomPixels(rgb, 40, 40, 18));
    cTextureGrid grid;
    // Neither cyan nor alpha exists in this RGB image, so the selection is replaced by its three
    // colour channels instead of being refused. The image has no alpha, hence the X8R8G8B8 format.
    EXPECT_TRUE(grid.InitCache(p.get(), ChannelSet(2, Cyan, Alpha), srgb));
    EXPECT_EQ(grid.CacheEntry()->channels, ChannelSet(3, Red, Green, Blue));
    EXPECT_EQ(grid.TextureFmt(), eTexFmt_X8R8G8B8);
    EXPECT_FALSE(grid.DirectCopy()) << "colour images carry conversion words";
    EXPECT_FALSE(grid.IsFullDirty());

    const PixelFormat grey = Format({Gray}, CT_UInt8);
    std::unique_ptr<DataPyramid> g = ViewTest::MakePyramid(grey, 40, 40, ViewTest::RandomPixels(grey, 40, 40, 19));
    cTextureGrid greyGrid;
    EXPECT_TRUE(greyGrid.InitCache(g.get(), ChannelSet(1, Gray), srgb));
    // A single grey channel needs no conversion words, so here the direct copy is allowed, in
    // contrast to the colour image above, which has no profile either.
    EXPECT_TRUE(greyGrid.DirectCopy());
    EXPECT_EQ(greyGrid.TextureFmt(), eTexFmt_L8);
}

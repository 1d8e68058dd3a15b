/*
 * Checks which features a file format says a document has and would lose, and what is then done to
 * the pixels before they would be written. The usual path is CollectFeatures for the two flag
 * sets, CreateNativeSaveOptions with those flags, FinalizeSaveOptions, then ConvertDataToCaps,
 * after which the result is read from options->plane; the later calls work on the options object
 * the earlier ones prepared. Expected pixels come from worked values, loops over flat arrays or a
 * one-thread DS::copy. Some tests skip that path and call UniteWithWhite directly to pin its
 * rounding by colour space and element type. No image file is written.
 */
#include "FormatsTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"

#include <cmath>
#include <memory>

using namespace FormatsTest;

namespace {

class SaveFeatures : public FormatsTestBase { };

// Takes ownership of the raw pointer that CreateFormat returns, so a format object lives as long
// as the test's local variable.
std::unique_ptr<FF::FileFormatBase> format(FF::eFileType type)
{
    return std::unique_ptr<FF::FileFormatBase>(FF::CreateFormat(type));
}

const DS::ChannelSet kRGBA = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
const DS::ChannelSet kRGB = DS::ChannelSet::standardChannels(DS::CS_RGB, false);

// The worked document: 16-bit RGB with a profile of its own, transparent pixels, an EXIF and
// a "Mattecore" section, two layers and a current state index of 0. Every 16-bit value is an
// 8-bit value times 257, so that the 8-bit conversion is exact.
struct WorkedDocument {
    WorkedDocument()
    {
        const int w = 70, h = 3;
        // The pixels are stored as r, g, b, a in turn. Red and blue wrap in 8 bits (blue at i = 24
        // is 264, stored as 8), while green runs from 255 down to 46 without wrapping. Pixel 1 is
        // 3, 254, 11 with alpha 128.
        for (int i = 0; i < w * h; ++i) {
            const std::uint8_t r = std::uint8_t(i * 3), g = std::uint8_t(255 - i), b = std::uint8_t(i * 11);
            // Alpha repeats every five pixels as 0, 128, 255, 255, 255, so the fully transparent,
            // partial and opaque cases all occur in one row.
            const std::uint8_t a = i % 5 == 0 ? 0 : i % 5 == 1 ? 128 : 255;
            for (std::uint8_t v : {r, g, b, a})
                samples8.push_back(v);
        }
        std::vector<std::uint16_t> samples16;
        // The factor maps the full 8-bit range onto the full 16-bit range: 255 becomes 65535 and
        // 128 becomes 32896. Dividing by 257 gives the old value back without rounding, which lets
        // the JPEG test compute its expected result from samples8.
        for (std::uint8_t v : samples8)
            samples16.push_back(std::uint16_t(v * 257));
        profile = ownRgbProfile();
        plane = planeFrom<std::uint16_t>(kRGBA, DS::CT_UInt16, w, h, samples16, profile);
        Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
        doc->SetChannelSet(kRGBA);
        doc->SetChannelType(DS::CT_UInt16);
        doc->SetSize(plane.size());
        doc->SetProfile(profile);
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        meta->rwGetSection("/EXIF")->SetValue("Make", QStringLiteral("camera"));
        meta->rwGetSection("/Mattecore")->SetValue("Strokes", 1);
        doc->SetMetaData(meta);
        for (int k = 0; k < 2; ++k) {
            Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
            doc->internalAddLayer(layer, 0, 0, Doc::IM_Above);
        }
        states.snapshots.emplace_back(doc, QString());
        // The index matters to the feature flags: the test with -1 expects eCapSnapshots to be
        // unset. Changing it here would put the sums 126 and 370 in doubt.
        states.current = 0;
    }
    std::vector<std::uint8_t> samples8;
    Tavno::CMM::cProfile::ptr_t profile;
    DS::PixelPlane plane;
    Doc::snapshots_t states;
};

} // namespace

TEST_F(SaveFeatures, the_worked_document_for_jpeg_uses_126_and_loses_370)
{
    WorkedDocument d;
    auto jpeg = format(FF::eFileJpeg);
    FF::BaseCapsFlags f;
    FF::LostFeaturesFlags l;
    jpeg->CollectFeatures(d.states, d.plane, f, l);
    EXPECT_EQ(int(f), 126);
    EXPECT_EQ(int(l), 370);
    jpeg->loadCapabilities = FF::IgnoreLayerTree;
    // The same f and l are passed again without being cleared. The expected values are smaller
    // than before, so CollectFeatures must overwrite the flags and not add to them. Ignoring the
    // layer tree takes 32 off the features (126 to 94) and 64 off the losses (370 to 306); the two
    // sets number their bits differently.
    jpeg->CollectFeatures(d.states, d.plane, f, l);
    EXPECT_EQ(int(f), 94);
    EXPECT_EQ(int(l), 306);
}

TEST_F(SaveFeatures, the_worked_document_reaches_the_jpeg_writer_opaque_8_bit_with_its_profile)
{
    WorkedDocument d;
    auto jpeg = format(FF::eFileJpeg);
    FF::BaseCapsFlags f;
    FF::LostFeaturesFlags l;
    jpeg->CollectFeatures(d.states, d.plane, f, l);
    FF::FileSaveOptionsBase::ptr_t options =
        jpeg->CreateNativeSaveOptions(DS::CS_RGB, DS::CT_UInt16, d.plane.size(), f, l);
    options->OptionsToLostFeatures();
    // The sum is 370, the same value CollectFeatures gave for this document, so recomputing the
    // losses from the options must neither add nor drop one here.
    EXPECT_EQ(int(options->lostFeatures), 2 + 16 + 32 + 64 + 256);
    jpeg->FinalizeSaveOptions(options, d.states, d.plane);
    jpeg->ConvertDataToCaps(options);
    const DS::PixelPlane& out = options->plane;
    EXPECT_EQ(out.channelSet(DS::CF_Color | DS::CF_AlphaMask), kRGB);
    EXPECT_EQ(out.colorChannelType(), int(DS::CT_UInt8));
    // Compares the pointers: the writer must receive the very profile object of the document, not
    // an equal copy or a default.
    EXPECT_EQ(out.profile().get(), d.profile.get());
    // Flat-array oracle: c = floor(c a / 255) + 255 - a on the 8-bit values.
    const std::vector<std::uint8_t> got = samplesOf<std::uint8_t>(out, kRGB, DS::CT_UInt8);
    // The source has four samples a pixel and the result three, hence the two strides. Pixel 0 has
    // alpha 0 and must be 255 in all three channels. Pixel 1 has alpha 128: red is 3 * 128 / 255 =
    // 1, plus 127 gives 128; green is 127 + 127 = 254; blue is 5 + 127 = 132. The division must
    // come before the addition, since the expected value rounds down the product alone.
    for (std::size_t p = 0; p * 4 < d.samples8.size(); ++p) {
        const unsigned a = d.samples8[p * 4 + 3];
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(got[p * 3 + std::size_t(c)], d.samples8[p * 4 + std::size_t(c)] * a / 255 + (255 - a)) << p;
    }
    // The document's own plane is not touched.
    EXPECT_TRUE(d.plane.hasChannel(DS::Alpha));
}

TEST_F(SaveFeatures, single_image_features_follow_the_stated_rules)
{
    auto jpeg = format(FF::eFileJpeg);
    auto tiff = format(FF::eFileTiff);
    auto bmp = format(FF::eFileBMP);
    DS::cManagerCMM_Profile* profiles = DS::ManagerCMM_Profile();
    const DS::PixelPlane rgb8(kRGB, DS::CT_UInt8, SizeT<int>(4, 4));
    const DS::PixelPlane cmyk8(DS::ChannelSet::standardChannels(DS::CS_CMYK, false), DS::CT_UInt8, SizeT<int>(4, 4));
    const DS::PixelPlane lab8(DS::ChannelSet::standardChannels(DS::CS_Lab, false), DS::CT_UInt8, SizeT<int>(4, 4));
    // Returns the document's features first and the losses second, so that one comparison checks
    // both and an unexpected extra bit in either fails the test.
    const auto features = [](const FF::FileFormatBase& fmt, const DS::PixelPlane& p, const FF::ProfileRef& prof,
                             const FF::MetaDataRef& meta) {
        FF::BaseCapsFlags f;
        FF::LostFeaturesFlags l;
        fmt.CollectFeatures(p, prof, meta, f, l);
        return std::make_pair(int(f), int(l));
    };
    // The default object of the colour space is no profile of the document's own.
    EXPECT_EQ(features(*tiff, rgb8, profiles->GetDefault(DS::CS_RGB), {}), std::make_pair(0, 0));
    EXPECT_EQ(features(*tiff, rgb8, ownRgbProfile(), {}), std::make_pair(4, 0));
    // A CMYK document with any profile has one.
    EXPECT_EQ(features(*tiff, cmyk8, profiles->GetDefault(DS::CS_CMYK), {}), std::make_pair(4, 0));
    // A colour space the format cannot store: that loss, and no profile.
    EXPECT_EQ(features(*jpeg, lab8, ownRgbProfile(), {}), std::make_pair(0, 128));
    // BMP keeps no profile.
    EXPECT_EQ(features(*bmp, rgb8, ownRgbProfile(), {}), std::make_pair(4, 4));

    // rwGetSection creates the section it is asked for, so these sections exist but hold no
    // values.
    const auto meta = [](std::initializer_list<const char*> sections) {
        FF::MetaDataRef m(new Doc::MetaData);
        for (const char* s : sections)
            m->rwGetSection(s);
        return m;
    };
    // Empty sections of these names are enough to set bit 8, whereas an empty /STD sets nothing
    // until it holds a value such as Author. A section with another name sets bit 64 and is lost
    // in JPEG as bit 16, even when empty.
    EXPECT_EQ(features(*jpeg, rgb8, {}, meta({"/EXIF", "/GPS", "/TEXT", "/TMP"})), std::make_pair(8, 0));
    EXPECT_EQ(features(*jpeg, rgb8, {}, meta({"/STD"})), std::make_pair(0, 0));
    FF::MetaDataRef author = meta({"/STD"});
    author->rwGetSection("/STD")->SetValue("Author", QStringLiteral("me"));
    EXPECT_EQ(features(*jpeg, rgb8, {}, author), std::make_pair(8, 0));
    EXPECT_EQ(features(*jpeg, rgb8, {}, meta({"/Anything"})), std::make_pair(64, 16));
    EXPECT_EQ(features(*jpeg, rgb8, {}, meta({})), std::make_pair(0, 0));
}

TEST_F(SaveFeatures, uniformly_opaque_alpha_is_no_transparency_in_any_element_type)
{
    auto jpeg = format(FF::eFileJpeg);
    for (DS::ChannelType type : {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float, DS::CT_Double}) {
        DS::PixelPlane plane(kRGBA, type, SizeT<int>(100, 70));
        // fillRect reads the fill value as raw bytes in the channel's element type. Eight bytes
        // hold the widest of them, a double; the narrower types use the first bytes. For 16 bits
        // both bytes are 255, which is 65535 in either byte order.
        unsigned char opaque[8] = {};
        switch (type) {
        case DS::CT_UInt8:
            opaque[0] = 255;
            break;
        case DS::CT_UInt16:
            opaque[0] = opaque[1] = 255;
            break;
        case DS::CT_Float: {
            const float one = 1.0f;
            std::memcpy(opaque, &one, 4);
            break;
        }
        default: {
            const double one = 1.0;
            std::memcpy(opaque, &one, 8);
            break;
        }
        }
        DS::DataChannel* a = plane.channelReadWrite(DS::Alpha);
        a->fillRect(a->rect(), opaque);
        FF::BaseCapsFlags f;
        FF::LostFeaturesFlags l;
        jpeg->CollectFeatures(plane, {}, {}, f, l);
        EXPECT_FALSE(f & FF::eCapAlpha) << type;
        unsigned char zero[8] = {};
        // Clears one pixel, the last column of the last row. A scan that samples the channel, or
        // leaves out the right or bottom remainder, would still call the plane opaque and miss the
        // transparency.
        a->fillRect(RectT<int>(99, 69, 100, 70), zero);
        jpeg->CollectFeatures(plane, {}, {}, f, l);
        EXPECT_TRUE(f & FF::eCapAlpha) << type;
        EXPECT_TRUE(l & FF::eLostAlpha) << type;
    }
}

TEST_F(SaveFeatures, a_last_state_index_reports_no_snapshots)
{
    WorkedDocument d;
    // Two entries make sure that the missing snapshot flag comes from the index -1 and not from a
    // list too short to count. The layers must still be reported.
    d.states.snapshots.push_back(d.states.snapshots.front());
    d.states.current = -1;
    auto tiff = format(FF::eFileTiff);
    FF::BaseCapsFlags f;
    FF::LostFeaturesFlags l;
    tiff->CollectFeatures(d.states, d.plane, f, l);
    EXPECT_FALSE(f & FF::eCapSnapshots);
    EXPECT_TRUE(f & FF::eCapLayers);
}

TEST_F(SaveFeatures, nothing_lost_and_no_profile_of_its_own_leaves_the_plane)
{
    auto png = format(FF::eFilePNG);
    std::vector<std::uint8_t> data(10 * 10 * 3, 40);
    const DS::PixelPlane plane = planeFrom<std::uint8_t>(kRGB, DS::CT_UInt8, 10, 10, data);
    FF::FileSaveOptionsBase::ptr_t options =
        png->CreateNativeSaveOptions(DS::CS_RGB, DS::CT_UInt8, plane.size(), {}, {});
    png->FinalizeSaveOptions(options, plane, {}, {});
    png->ConvertDataToCaps(options);
    // Asks for a clone of the given plane, not merely equal pixels, so a needless conversion that
    // happens to leave the values alone fails too.
    EXPECT_TRUE(options->plane.fastIsClone(plane));
}

TEST_F(SaveFeatures, a_profile_not_kept_is_converted_to_the_default_the_same_on_any_thread_count)
{
    // 8-bit RGB with a wide profile of its own, saved as PNG without keeping it.
    const int w = 300, h = 200;
    std::vector<std::uint8_t> data(std::size_t(w) * h * 3);
    std::mt19937 random(3);
    for (auto& v : data)
        v = std::uint8_t(random());
    const DS::PixelPlane plane = planeFrom<std::uint8_t>(kRGB, DS::CT_UInt8, w, h, data, ownRgbProfile());
    auto png = format(FF::eFilePNG);
    // Must be stored before converted() creates its options, because the choice is taken from the
    // settings and not passed as an argument.
    QSettings().setValue(QStringLiteral("FileOptions/PNG/UsedProfile"), false);

    const auto converted = [&](int threads) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        FF::BaseCapsFlags f;
        FF::LostFeaturesFlags l;
        png->CollectFeatures(plane, Tavno::CMM::cProfile::fromBase(plane.profile()), {}, f, l);
        FF::FileSaveOptionsBase::ptr_t options =
            png->CreateNativeSaveOptions(DS::CS_RGB, DS::CT_UInt8, plane.size(), f, l);
        png->FinalizeSaveOptions(options, plane, {}, {});
        png->ConvertDataToCaps(options);
        // Once converted, the plane must carry no profile: its numbers now belong to the default
        // colour space, and the old profile would describe them wrongly.
        EXPECT_FALSE(options->plane.profile());
        return samplesOf<std::uint8_t>(options->plane, kRGB, DS::CT_UInt8);
    };
    // Oracle: the pixel storage's own converting copy of the whole plane on one thread.
    DS::PixelPlane reference(kRGB, DS::CT_UInt8, plane.size());
    {
        Tavno::Tasks::ScopedThreadCount guard(1);
        DS::copy(reference, plane, plane.rect(), {0, 0});
    }
    const std::vector<std::uint8_t> expected = samplesOf<std::uint8_t>(reference, kRGB, DS::CT_UInt8);
    // Guards the two checks after it: if neither path converted anything, both would return the
    // input and agree.
    EXPECT_NE(expected, data);
    EXPECT_EQ(converted(1), expected);
    EXPECT_EQ(converted(8), expected);
}

TEST_F(SaveFeatures, unite_with_white_gives_the_stated_values)
{
    {
        // 200 * 128 / 255 rounds down to 100, and the white share 255 - 128 = 127 brings it to
        // 227.
        DS::PixelPlane p = planeFrom<std::uint8_t>(kRGBA, DS::CT_UInt8, 1, 1, {200, 200, 200, 128});
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_FALSE(p.hasChannel(DS::Alpha));
        EXPECT_EQ(samplesOf<std::uint8_t>(p, kRGB, DS::CT_UInt8), (std::vector<std::uint8_t>{227, 227, 227}));
    }
    {
        // The product 60000 * 50000 is 3000000000, beyond a signed 32-bit integer. Divided by
        // 65535 it rounds down to 45777, and 65535 - 50000 = 15535 makes 61312.
        DS::PixelPlane p = planeFrom<std::uint16_t>(kRGBA, DS::CT_UInt16, 1, 1, {60000, 60000, 60000, 50000});
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_EQ(samplesOf<std::uint16_t>(p, kRGB, DS::CT_UInt16), (std::vector<std::uint16_t>{61312, 61312, 61312}));
    }
}

TEST_F(SaveFeatures, unite_with_white_leaves_transparent_cmyk_without_ink)
{
    // White paper is no ink: a transparent CMYK pixel must not become full ink (black).
    const DS::ChannelSet cmyka = DS::ChannelSet::standardChannels(DS::CS_CMYK, true);
    const DS::ChannelSet cmyk = DS::ChannelSet::standardChannels(DS::CS_CMYK, false);
    {
        // Ink is scaled by alpha and nothing is added: at alpha 128, 200 becomes 100 and 50
        // becomes 25. The pixel with alpha 0 loses all its ink and the opaque one stays as it is.
        DS::PixelPlane p = planeFrom<std::uint8_t>(cmyka, DS::CT_UInt8, 3, 1,
                                                   {200, 100, 0, 50, 128, 200, 100, 0, 50, 0, 9, 8, 7, 6, 255});
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_FALSE(p.hasChannel(DS::Alpha));
        EXPECT_EQ(samplesOf<std::uint8_t>(p, cmyk, DS::CT_UInt8),
                  (std::vector<std::uint8_t>{100, 50, 0, 25, 0, 0, 0, 0, 9, 8, 7, 6}));
    }
    {
        DS::PixelPlane p = planeFrom<std::uint16_t>(cmyka, DS::CT_UInt16, 2, 1,
                                                    {60000, 30000, 0, 65535, 50000, 1, 2, 3, 4, 0});
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_EQ(samplesOf<std::uint16_t>(p, cmyk, DS::CT_UInt16),
                  (std::vector<std::uint16_t>{45777, 22888, 0, 50000, 0, 0, 0, 0}));
    }
    {
        // An alpha of 0.25 is a power of two, so the products are exact and the floats can be
        // compared for equality.
        DS::PixelPlane p = planeFrom<float>(cmyka, DS::CT_Float, 1, 1, {0.8f, 0.4f, 0.0f, 1.0f, 0.25f});
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_EQ(samplesOf<float>(p, cmyk, DS::CT_Float), (std::vector<float>{0.2f, 0.1f, 0.0f, 0.25f}));
    }
    // Through a JPEG save, which keeps CMYK but not transparency.
    auto jpeg = format(FF::eFileJpeg);
    const DS::PixelPlane plane = planeFrom<std::uint8_t>(cmyka, DS::CT_UInt8, 1, 1, {90, 80, 70, 60, 0});
    FF::BaseCapsFlags f;
    FF::LostFeaturesFlags l;
    jpeg->CollectFeatures(plane, {}, {}, f, l);
    EXPECT_TRUE(l & FF::eLostAlpha);
    FF::FileSaveOptionsBase::ptr_t options = jpeg->CreateNativeSaveOptions(DS::CS_CMYK, DS::CT_UInt8, plane.size(), f, l);
    jpeg->FinalizeSaveOptions(options, plane, {}, {});
    jpeg->ConvertDataToCaps(options);
    EXPECT_FALSE(options->plane.hasChannel(DS::Alpha));
    EXPECT_EQ(samplesOf<std::uint8_t>(options->plane, cmyk, DS::CT_UInt8), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(SaveFeatures, unite_with_white_leaves_transparent_lab_neutral)
{
    // White has full lightness and neither a nor b: a and b, stored with an offset of half
    // the range, go to that offset, not to their largest value.
    const DS::ChannelSet laba = DS::ChannelSet::standardChannels(DS::CS_Lab, true);
    const DS::ChannelSet lab = DS::ChannelSet::standardChannels(DS::CS_Lab, false);
    {
        // The same colour at alpha 0, 128 and 255. In the middle pixel L is 20 + 127 = 147, a is
        // (200 * 128 + 128 * 127) / 255 = 164 and b is (10 * 128 + 128 * 127) / 255 = 68. For a
        // and b the sum is divided once, not term by term.
        DS::PixelPlane p = planeFrom<std::uint8_t>(laba, DS::CT_UInt8, 3, 1,
                                                   {40, 200, 10, 0, 40, 200, 10, 128, 40, 200, 10, 255});
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_FALSE(p.hasChannel(DS::Alpha));
        // L: floor(40 a / 255) + 255 - a; a and b: floor((c a + 128 (255 - a)) / 255).
        EXPECT_EQ(samplesOf<std::uint8_t>(p, lab, DS::CT_UInt8),
                  (std::vector<std::uint8_t>{255, 128, 128, 147, 164, 68, 40, 200, 10}));
    }
    {
        DS::PixelPlane p = planeFrom<std::uint16_t>(laba, DS::CT_UInt16, 2, 1,
                                                    {10000, 60000, 1000, 0, 10000, 60000, 1000, 40000});
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_EQ(samplesOf<std::uint16_t>(p, lab, DS::CT_UInt16),
                  (std::vector<std::uint16_t>{65535, 32768, 32768, 31638, 49389, 13378}));
    }
    {
        // In floating point the neutral value is 32768 / 65535, slightly above 0.5, so that it
        // matches the 16-bit offset; a plain 0.5 would fail here.
        DS::PixelPlane p = planeFrom<float>(laba, DS::CT_Float, 1, 1, {0.25f, 0.75f, 0.0f, 0.0f});
        FF::FileFormatBase::UniteWithWhite(p);
        const std::vector<float> got = samplesOf<float>(p, lab, DS::CT_Float);
        EXPECT_FLOAT_EQ(got[0], 1.0f);
        EXPECT_FLOAT_EQ(got[1], float(32768.0 / 65535.0));
        EXPECT_FLOAT_EQ(got[2], float(32768.0 / 65535.0));
    }
}

namespace {

// A plane with opaque tiles, tiles of one partial alpha, and varied tiles; the oracle works
// on the flat array.
template <typename T>
void checkUniteWithWhite(DS::ChannelType type, T opaque)
{
    // Neither side is a multiple of 64, so the 64-pixel blocks below end in a column 8 wide and a
    // row 22 high, and those remainders are compared as well.
    const int w = 200, h = 150;
    const DS::ChannelSet set = kRGBA | DS::ChannelSet(1, DS::Mask);
    std::vector<T> data(std::size_t(w) * h * 5);
    std::mt19937 random(unsigned(type) + 100);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T* px = &data[(std::size_t(y) * w + x) * 5];
            for (int c = 0; c < 3; ++c)
                px[c] = std::is_floating_point_v<T> ? T(double(random() % 1000) / 999.0) : T(random());
            // Numbers the blocks 0 to 11, four to a row, and the remainder by 3 picks the kind of
            // alpha. At x = 130, y = 70 the number is 2 + 4 = 6, an opaque block; its right
            // neighbour, 7, has one partial alpha throughout, 85 in 8 bits.
            const int tile = (x / 64) + (y / 64) * 4;
            T a;
            if (tile % 3 == 0)
                a = opaque;
            else if (tile % 3 == 1)
                a = std::is_floating_point_v<T> ? T(0.25) : T(opaque / 3);
            else
                a = std::is_floating_point_v<T> ? T(double(random() % 1000) / 999.0) : T(random());
            px[3] = a; // Alpha (13) before Mask (14)
            px[4] = std::is_floating_point_v<T> ? T(0.5) : T(opaque / 2);
        }
    std::vector<T> expected;
    for (std::size_t p = 0; p < std::size_t(w) * h; ++p) {
        const T* px = &data[p * 5];
        const T a = px[3];
        // Index 3 is left out because alpha is removed, but the mask at index 4 is composited like
        // a colour: in 8 bits a mask of 127 under alpha 85 becomes 42 + 170 = 212. The widening to
        // 64 bits comes before the multiplication, as two 16-bit samples can overflow an int.
        for (int c : {0, 1, 2, 4}) {
            T v;
            if constexpr (std::is_floating_point_v<T>)
                v = px[c] * a + (T(1) - a);
            else
                v = T(std::uint64_t(px[c]) * a / opaque + (opaque - a));
            expected.push_back(v);
        }
    }
    const DS::ChannelSet withoutAlpha = kRGB | DS::ChannelSet(1, DS::Mask);
    for (int threads : {1, 8}) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        // UniteWithWhite changes the plane in place, so each thread count starts from a fresh one.
        // Both are held to the same expected array, floats included, so splitting the work must
        // not change a single value.
        DS::PixelPlane p = planeFrom<T>(set, type, w, h, data);
        FF::FileFormatBase::UniteWithWhite(p);
        EXPECT_FALSE(p.hasChannel(DS::Alpha));
        EXPECT_EQ(samplesOf<T>(p, withoutAlpha, type), expected) << "threads " << threads;
    }
}

} // namespace

TEST_F(SaveFeatures, unite_with_white_matches_a_flat_array_oracle_for_every_element_type)
{
    checkUniteWithWhite<std::uint8_t>(DS::CT_UInt8, 255);
    checkUniteWithWhite<std::uint16_t>(DS::CT_UInt16, 65535);
    checkUniteWithWhite<float>(DS::CT_Float, 1.0f);
    checkUniteWithWhite<double>(DS::CT_Double, 1.0);
}

TEST_F(SaveFeatures, transparency_not_kept_by_the_options_is_composited)
{
    // PNG can store alpha, but the stored choice drops it: the registry's records recompute
    // the lost features, and the conversion composites.
    QSettings().setValue(QStringLiteral("FileOptions/PNG/UsedAlpha"), false);
    auto png = format(FF::eFilePNG);
    const DS::PixelPlane plane = planeFrom<std::uint8_t>(kRGBA, DS::CT_UInt8, 1, 1, {0, 0, 0, 0});
    FF::BaseCapsFlags f;
    FF::LostFeaturesFlags l;
    png->CollectFeatures(plane, {}, {}, f, l);
    // At this point the flags still describe what PNG can store. The loss appears when
    // OptionsToLostFeatures applies the stored choice to the options, so that call must come
    // before the conversion.
    EXPECT_FALSE(l & FF::eLostAlpha);
    FF::FileSaveOptionsBase::ptr_t options = png->CreateNativeSaveOptions(DS::CS_RGB, DS::CT_UInt8, plane.size(), f, l);
    options->OptionsToLostFeatures();
    png->FinalizeSaveOptions(options, plane, {}, {});
    png->ConvertDataToCaps(options);
    // The pixel is black under alpha 0. Merely removing the alpha channel would leave 0, 0, 0; 255
    // shows that it was composited.
    EXPECT_EQ(samplesOf<std::uint8_t>(options->plane, kRGB, DS::CT_UInt8), (std::vector<std::uint8_t>{255, 255, 255}));
}

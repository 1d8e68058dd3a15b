// Colour values: construction, conversions into pixels, values, CIE Lab and QColor, the
// settings form and the drag-and-drop carrier.
#include "colour/ColorExchange.h"
#include "colour/ManagerCMM_Profile.h"
#include "core/base/ISettings.h"
#include "core/channels/ChannelSet.h"

#include "BridgeTestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QSettings>
#include <QTemporaryDir>

#include <lcms2.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;
using Tavno::CMM::sCIELab;

namespace {

// PixelFormat gets a bare pointer with no length, so the list is copied and closed with
// ChannelListEnd, which marks where it stops. The order of ids is the order of the components in a
// pixel.
PixelFormat Format(std::initializer_list<Channel> ids, ChannelType type)
{
    std::vector<Channel> list(ids);
    list.push_back(ChannelListEnd);
    return PixelFormat(list.data(), type);
}

// Packs the four values as one float pixel. Float keeps numbers outside 0 to 1 and NaN as they
// are, which the clamping and equality tests rely on.
ColorExchange Rgba(float r, float g, float b, float a, const cProfile::ptr_t& profile = nullptr)
{
    const float v[4] = {r, g, b, a};
    return ColorExchange(Format({Red, Green, Blue, Alpha}, CT_Float), profile, v);
}

// A format of one channel such as Mask or Alpha gives a value with no colour space, where
// values()[0] holds the number and channel() tells which channel it is.
ColorExchange Single(Channel c, float v)
{
    return ColorExchange(Format({c}, CT_Float), nullptr, &v);
}

// A LittleCMS profile of one of ours, through its saved bytes.
cmsHPROFILE LcmsOf(const cProfile& p)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // EXPECT and not ASSERT, because a fatal gtest assertion can stand only in a function that
    // returns void.
    EXPECT_TRUE(p.Save(buffer));
    // The bytes die on return. LittleCMS keeps its own copy of a memory block opened for reading,
    // so the handle stays usable; the caller has to close it.
    return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

// CIE Lab of an RGB colour under a profile, by LittleCMS (D50, adaptation state 0).
cmsCIELab LcmsLab(const cProfile& rgbProfile, const double rgb[3])
{
    // The adaptation state is global to LittleCMS and is read when a transform is created, so it
    // is set first and put back at the end, or it would leak into other tests.
    const double previous = cmsSetAdaptationState(0.0);
    cmsHPROFILE in = LcmsOf(rgbProfile);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Without optimisation LittleCMS runs the full pipeline and not a shortened one, which keeps
    // the reference exact. RGB goes in as doubles from 0 to 1 and Lab comes out in CIE units.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    cmsCIELab out{};
    cmsDoTransform(t, rgb, &out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(in);
    cmsSetAdaptationState(previous);
    return out;
}

// Gives each test an empty settings file of its own and the default sRGB profile. The order of the
// members matters: they are destroyed from last to first, so settings goes before the store it
// points into, and the store can still write its file before the directory is removed.
class Values : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColourTest::RequireFixtures();
        ASSERT_TRUE(dir.isValid());
        store.reset(new QSettings(dir.filePath("store.ini"), QSettings::IniFormat));
        settings.reset(new Tavno::Settings(store.get()));
        srgb = ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    }
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Tavno::Settings> settings;
    cProfile::ptr_t srgb;
};

} // namespace

// L is divided by 100, while a and b are shifted by 128 and divided by 255.99609375. Neutral 0
// therefore becomes 128 / 255.99609375 = 0.500008 and not 0.5, and the top value 1 comes back as
// 127.99609 and not 128.
TEST(ColourValueLab, scaling_between_cie_and_value_lab)
{
    sCIELab v;
    CIELabToTavnoLab(sCIELab{50.0f, 0.0f, 0.0f}, v);
    EXPECT_FLOAT_EQ(v.L, 0.5f);
    EXPECT_NEAR(v.a, 0.500008f, 1e-6f);
    EXPECT_NEAR(v.b, 0.500008f, 1e-6f);
    sCIELab c;
    TavnoLabToCIELab(sCIELab{1.0f, 1.0f, 0.0f}, c);
    EXPECT_FLOAT_EQ(c.L, 100.0f);
    EXPECT_NEAR(c.a, 127.99609f, 1e-4f);
    EXPECT_FLOAT_EQ(c.b, -128.0f);
}

TEST_F(Values, construction_from_lab_colour_and_pixels)
{
    const ColorExchange black;
    EXPECT_EQ(black.colorSpace(), CS_RGB);
    EXPECT_EQ(std::vector<float>(black.values(), black.values() + 4), (std::vector<float>{0, 0, 0, 1}));
    const ColorExchange lab(sCIELab{50.0f, 0.0f, 0.0f});
    EXPECT_EQ(lab.colorSpace(), CS_Lab);
    EXPECT_NEAR(lab.values()[1], 0.500008f, 1e-6f);
    EXPECT_EQ(lab.values()[3], 1.0f);
    const QColor qc = QColor::fromRgbF(0.25, 0.5, 0.75, 0.125);
    const ColorExchange q(qc);
    // The expected numbers are read back from the QColor, since it holds 16-bit components and may
    // not return exactly what it was given.
    EXPECT_EQ(std::vector<float>(q.values(), q.values() + 4),
              (std::vector<float>{float(qc.redF()), float(qc.greenF()), float(qc.blueF()), float(qc.alphaF())}));

    // 100 / 255 = 0.392157 and 200 / 255 = 0.784314. Blue is not in the pixel and becomes 0, while
    // the absent alpha becomes 1.
    const std::uint8_t rg[2] = {100, 200};
    const ColorExchange partial(Format({Red, Green}, CT_UInt8), srgb, rg);
    EXPECT_EQ(partial.colorSpace(), CS_RGB);
    EXPECT_EQ(partial.profile(), srgb);
    EXPECT_NEAR(partial.values()[0], 0.392157f, 1e-6f);
    EXPECT_NEAR(partial.values()[1], 0.784314f, 1e-6f);
    EXPECT_EQ(partial.values()[2], 0.0f);
    EXPECT_EQ(partial.values()[3], 1.0f);

    // With no colour channel in the format, one channel is picked by its rank and not by its place
    // in the pixel. Alpha wins although Mask comes first, so the value is the second number, 32768
    // / 65535, and the profile is dropped.
    const std::uint16_t am[2] = {65535, 32768};
    const ColorExchange mask(Format({Mask, Alpha}, CT_UInt16), srgb, am);
    EXPECT_EQ(mask.colorSpace(), CS_None);
    EXPECT_EQ(mask.channel(), Alpha); // the lowest of the four
    EXPECT_FALSE(mask.profile());
    EXPECT_NEAR(mask.values()[0], 32768 * 1.5259022e-5f, 1e-7f);
    // Null pixel data is allowed and gives opaque black, the same as the default constructor.
    const ColorExchange none(Format({Red, Green, Blue}, CT_UInt8), srgb, nullptr);
    EXPECT_EQ(std::vector<float>(none.values(), none.values() + 4), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(Values, equality_of_colours_alphas_and_profiles)
{
    const ColorExchange a = Rgba(0.1f, 0.2f, 0.3f, 1.0f), b = Rgba(0.1f, 0.2f, 0.3f, 0.5f);
    // The second argument tells whether alpha is ignored: the two colours differ in nothing else,
    // so true makes them equal and false does not.
    EXPECT_TRUE(a.IsEqual(b, true));
    EXPECT_FALSE(a.IsEqual(b, false));
    EXPECT_TRUE(a.IsEqual(Rgba(0.1f, 0.2f, 0.3f, 1.0f, srgb), false)); // the default profile
    const cProfile::ptr_t adobe = ColourTest::LoadFixture("colord/AdobeRGB1998.icc");
    EXPECT_FALSE(a.IsEqual(Rgba(0.1f, 0.2f, 0.3f, 1.0f, adobe), false));
    EXPECT_FALSE(Rgba(0.1f, 0.2f, 0.3f, 1.0f, srgb).IsEqual(Rgba(0.1f, 0.2f, 0.3f, 1.0f, adobe), false));
    // NaN differs from itself, so a value that holds one is unequal even to its twin.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Rgba(nan, 0, 0, 1).IsEqual(Rgba(nan, 0, 0, 1), false));
    // The same number in another channel is another value.
    EXPECT_FALSE(Single(Mask, 0.5f).IsEqual(Single(Alpha, 0.5f), false));
    EXPECT_TRUE(Single(Mask, 0.5f).IsEqual(Single(Mask, 0.5f), false));
    EXPECT_FALSE(a.IsEqual(ColorExchange(sCIELab{50, 0, 0}), true));
}

TEST_F(Values, copies_into_pixels_without_a_conversion_are_scaled_rounded_and_limited)
{
    const ColorExchange c = Rgba(0.2f, 0.5f, 1.5f, 0.999f);
    std::uint8_t rgba[4] = {};
    c.ConvertTo(Format({Red, Green, Blue, Alpha}, CT_UInt8), nullptr, rgba);
    // 0.2 * 255 = 51 and 0.5 * 255 = 127.5, which rounds up to 128. 1.5 is cut to 255, and 0.999 *
    // 255 = 254.7 rounds to 255 where truncation would give 254.
    EXPECT_EQ(std::vector<int>(rgba, rgba + 4), (std::vector<int>{51, 128, 255, 255}));
    std::uint16_t bgrm[4] = {};
    Rgba(-0.2f, std::numeric_limits<float>::quiet_NaN(), 0.25f, 0.5f)
        .ConvertTo(Format({Blue, Green, Red, Mask}, CT_UInt16), srgb, bgrm);
    // In the order of the target, blue is 0.25 * 65535 = 16383.75, rounded to 16384. The NaN green
    // and the negative red both become 0. Mask is filled with full scale and does not take the
    // alpha of 0.5.
    EXPECT_EQ(std::vector<int>(bgrm, bgrm + 4), (std::vector<int>{16384, 0, 0, 65535}));
    float f[2] = {};
    Rgba(0.3f, 0.3f, 0.3f, 0.7f).ConvertTo(Format({Red, Alpha}, CT_Float), nullptr, f);
    EXPECT_EQ(f[0], 0.3f);
    EXPECT_EQ(f[1], 0.7f);
    // Double pixels are not a target of ConvertTo: the call leaves the buffer as it was, which the
    // -1 shows.
    double untouched[3] = {-1, -1, -1};
    Rgba(0.3f, 0.3f, 0.3f, 1).ConvertTo(Format({Red, Green, Blue}, CT_Double), nullptr, untouched);
    EXPECT_EQ(untouched[0], -1);
}

TEST_F(Values, single_channel_values_fill_their_channels_or_a_gray)
{
    const ColorExchange a = Single(Alpha, 0.25f);
    std::uint8_t one = 0;
    a.ConvertTo(Format({Alpha}, CT_UInt8), nullptr, &one);
    // 0.25 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(one, 64);
    std::uint16_t maskAndSel[2] = {};
    // The value goes into both channels although its own channel is Alpha, and 0.25 * 65535 rounds
    // to 16384.
    a.ConvertTo(Format({Mask, Selection}, CT_UInt16), nullptr, maskAndSel);
    EXPECT_EQ(maskAndSel[0], 16384);
    EXPECT_EQ(maskAndSel[1], 16384);
    std::uint8_t ga[2] = {};
    a.ConvertTo(Format({Gray, Alpha}, CT_UInt8), nullptr, ga);
    // Once the target has a colour channel the value is treated as a gray, so alpha becomes opaque
    // even though the source was an Alpha value.
    EXPECT_EQ(ga[0], 64);
    EXPECT_EQ(ga[1], 255);
    // Into RGB: a gray of the default gray profile, converted; the alpha full.
    std::uint8_t rgba[4] = {};
    a.ConvertTo(Format({Red, Green, Blue, Alpha}, CT_UInt8), nullptr, rgba);
    EXPECT_EQ(rgba[3], 255);
    // The level depends on the tone curves of both profiles, so the test asks just for a neutral
    // colour, with one step of rounding allowed.
    EXPECT_NEAR(rgba[0], rgba[1], 1);
    EXPECT_NEAR(rgba[2], rgba[1], 1);
    ColorExchange other = Single(Mask, 0.0f);
    // Between two single-channel values the number is copied and the target keeps its own channel.
    a.ConvertTo(other);
    EXPECT_EQ(other.values()[0], 0.25f);
    EXPECT_EQ(other.channel(), Mask);
}

TEST_F(Values, cie_lab_and_qcolors_through_the_default_profiles_match_littlecms)
{
    const double rgb[3] = {0.2, 0.6, 0.4};
    const cmsCIELab ref = LcmsLab(*srgb, rgb);
    const sCIELab got = Rgba(0.2f, 0.6f, 0.4f, 1.0f).GetCIELab();
    // The value goes through float Lab pixels (a* = 255 x - 128) and comes back with the
    // colour-value scaling (a* = 255.99609375 x - 128).
    const double scale = 255.99609375 / 255.0;
    EXPECT_NEAR(got.L, ref.L, 0.05);
    // The two scalings differ visibly: an a* of 0 comes back as 128 * 1.00390625 - 128 = 0.5, ten
    // times the tolerance. L has a plain factor of 100 both ways and needs no such correction.
    EXPECT_NEAR(got.a, (ref.a + 128.0) * scale - 128.0, 0.05);
    EXPECT_NEAR(got.b, (ref.b + 128.0) * scale - 128.0, 0.05);
    // A Lab value without profile comes back as it went in.
    const sCIELab back = ColorExchange(sCIELab{40.0f, 20.0f, -30.0f}).GetCIELab();
    EXPECT_NEAR(back.L, 40.0f, 1e-4f);
    EXPECT_NEAR(back.a, 20.0f, 1e-4f);
    EXPECT_NEAR(back.b, -30.0f, 1e-4f);

    sCIELab lab{-1, -1, -1};
    QColorToCIELab(QColor::fromRgbF(0.2, 0.6, 0.4), lab);
    EXPECT_NEAR(lab.L, ref.L, 0.05);
    EXPECT_NEAR(lab.a, (ref.a + 128.0) * scale - 128.0, 0.05);
    QColor colour;
    // The way back starts from the rescaled a* and b*, the form that GetCIELab gives, so that the
    // round trip ends at the original RGB.
    CIELabToQColor(sCIELab{float(ref.L), float((ref.a + 128.0) * scale - 128.0), float((ref.b + 128.0) * scale - 128.0)},
                   colour, nullptr);
    EXPECT_NEAR(colour.redF(), 0.2, 0.002);
    EXPECT_NEAR(colour.greenF(), 0.6, 0.002);
    EXPECT_NEAR(colour.blueF(), 0.4, 0.002);
    EXPECT_EQ(colour.alphaF(), 1.0);

    // The temporary vector lives until the end of the full expression, long enough for the
    // constructor to read it.
    const QColor grey = ColorExchange(Format({Gray, Alpha}, CT_Float), nullptr, std::vector<float>{0.5f, 0.25f}.data())
                            .GetQColor(nullptr);
    // No transform: the values themselves (QColor keeps 16 bits a component).
    EXPECT_NEAR(grey.redF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.blueF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.alphaF(), 0.25, 1e-4);
    const QColor shown = Rgba(0.2f, 0.6f, 0.4f, 0.5f).GetQColor(nullptr);
    EXPECT_NEAR(shown.greenF(), 0.6, 1e-4);
    EXPECT_NEAR(shown.alphaF(), 0.5, 1e-4);
    // A single-channel value is shown as an opaque gray of its number.
    EXPECT_EQ(Single(Mask, 0.75f).GetQColor(nullptr), QColor::fromRgbF(0.75, 0.75, 0.75, 1.0));
}

TEST_F(Values, settings_store_lab_rgb_alpha_and_single_channels)
{
    SaveColorExchange(*settings, "Lab", ColorExchange(sCIELab{50.0f, 0.0f, 0.0f}));
    EXPECT_EQ(store->value("Lab/colorSpace").toInt(), 4);
    EXPECT_DOUBLE_EQ(store->value("Lab/L").toDouble(), 0.5);
    EXPECT_NEAR(store->value("Lab/a").toDouble(), 0.500008, 1e-6);
    EXPECT_NEAR(store->value("Lab/b").toDouble(), 0.500008, 1e-6);
    // An alpha of 1 is not written; a group without T loads as opaque.
    EXPECT_FALSE(store->contains("Lab/T"));

    const ColorExchange half = Rgba(0.1f, 0.2f, 0.3f, 0.5f);
    SaveColorExchange(*settings, "Half", half);
    EXPECT_EQ(store->value("Half/colorSpace").toInt(), 2);
    EXPECT_DOUBLE_EQ(store->value("Half/T").toDouble(), 0.5);
    const ColorExchange loaded = LoadColorExchange(*settings, "Half", ColorExchange());
    EXPECT_TRUE(loaded.IsEqual(half, false));

    // A value of its space's default profile, or none, is stored as it is.
    SaveColorExchange(*settings, "Default", Rgba(0.1f, 0.2f, 0.3f, 1.0f, srgb));
    EXPECT_EQ(store->value("Default/colorSpace").toInt(), 2);
    // Saving replaces every key of the group.
    SaveColorExchange(*settings, "Half", Single(Mask, 0.75f));
    EXPECT_EQ(store->value("Half/colorSpace").toInt(), 0);
    // Extra holds the channel of a value without colour space, here 14 for Mask.
    EXPECT_EQ(store->value("Half/Extra").toInt(), 14);
    // R and T come from the earlier save under this name. Left behind, they would mix two values
    // in one group.
    EXPECT_FALSE(store->contains("Half/R"));
    EXPECT_FALSE(store->contains("Half/T"));
    EXPECT_TRUE(LoadColorExchange(*settings, "Half", ColorExchange()).IsEqual(Single(Mask, 0.75f), false));
    // An empty group name shows that each group opened on the store was closed again; one left
    // open would become a prefix of later keys.
    EXPECT_TRUE(store->group().isEmpty());
}

// The keys have no place for a profile, so a colour whose profile is not the default one is
// converted and stored as Lab, with space 4. The profile itself is lost, but the colour is kept.
TEST_F(Values, a_value_of_a_file_profile_is_stored_as_lab)
{
    const cProfile::ptr_t adobe = ColourTest::LoadFixture("colord/AdobeRGB1998.icc");
    SaveColorExchange(*settings, "File", Rgba(0.2f, 0.6f, 0.4f, 1.0f, adobe));
    EXPECT_EQ(store->value("File/colorSpace").toInt(), 4);
    const double rgb[3] = {0.2, 0.6, 0.4};
    const cmsCIELab ref = LcmsLab(*adobe, rgb);
    // The Lab value holds float Lab pixels of the default Lab profile.
    EXPECT_NEAR(store->value("File/L").toDouble(), ref.L / 100.0, 5e-4);
    // The divisor is 255 here, not 255.99609375: for an a* of 0 the two give 0.50196 and 0.50001,
    // which the tolerance of 5e-4 tells apart.
    EXPECT_NEAR(store->value("File/a").toDouble(), (ref.a + 128.0) / 255.0, 5e-4);
    EXPECT_NEAR(store->value("File/b").toDouble(), (ref.b + 128.0) / 255.0, 5e-4);
}

TEST_F(Values, missing_or_unrecognised_groups_load_the_default)
{
    const ColorExchange fallback = Rgba(0.9f, 0.8f, 0.7f, 1.0f);
    EXPECT_TRUE(LoadColorExchange(*settings, "Nothing", fallback).IsEqual(fallback, false));
    store->setValue("Mask/colorSpace", 0);
    store->setValue("Mask/Extra", 14);
    // A single-channel value shares the key L with gray and Lab; colorSpace decides how it is
    // read.
    store->setValue("Mask/L", 0.3);
    const ColorExchange mask = LoadColorExchange(*settings, "Mask", fallback);
    EXPECT_EQ(mask.colorSpace(), CS_None);
    EXPECT_EQ(mask.channel(), Mask);
    EXPECT_FLOAT_EQ(mask.values()[0], 0.3f);
    // One bad key is enough to refuse the whole group, even though L still holds a sound number.
    store->setValue("Mask/Extra", 12);
    EXPECT_TRUE(LoadColorExchange(*settings, "Mask", fallback).IsEqual(fallback, false));
    store->setValue("Odd/colorSpace", 7);
    EXPECT_TRUE(LoadColorExchange(*settings, "Odd", fallback).IsEqual(fallback, false));
    store->setValue("Grey/colorSpace", 1);
    store->setValue("Grey/L", 0.4);
    const ColorExchange grey = LoadColorExchange(*settings, "Grey", fallback);
    EXPECT_EQ(grey.colorSpace(), CS_Gray);
    EXPECT_FLOAT_EQ(grey.values()[0], 0.4f);
    // No T was written, so alpha is 1.
    EXPECT_EQ(grey.values()[1], 1.0f);
    EXPECT_TRUE(store->group().isEmpty());
}

// A group whose keys are not a colour value (a space out of the table, a channel that is no
// value channel, a component that is no number or infinite) gives the default and goes from the
// store, so that the next load takes the default without a word; the sound keys of other groups
// stay.
TEST_F(Values, a_damaged_colour_group_gives_the_default_and_goes)
{
    const ColorExchange fallback = Rgba(0.9f, 0.8f, 0.7f, 1.0f);
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QVariant>> keys;
    };
    // The cases break a group in one place at a time, beside otherwise plausible keys. A space of
    // 2.5 must be refused and not rounded to RGB, and text such as nan or inf parses as a number
    // yet is no usable component.
    const Case cases[] = {
        {"space banana", {{"colorSpace", QStringLiteral("banana")}, {"R", 0.5}}},
        {"space out of the table", {{"colorSpace", 7}, {"R", 0.5}}},
        {"space with a fraction", {{"colorSpace", 2.5}, {"R", 0.5}}},
        {"component banana", {{"colorSpace", 2}, {"R", QStringLiteral("banana")}, {"G", 0.5}, {"B", 0.5}}},
        {"component nan", {{"colorSpace", 2}, {"R", QStringLiteral("nan")}, {"G", 0.5}, {"B", 0.5}}},
        {"component infinite", {{"colorSpace", 3}, {"C", QStringLiteral("inf")}}},
        {"alpha of another kind", {{"colorSpace", 1}, {"L", 0.5}, {"T", QStringList{"1", "2"}}}},
        {"channel that is no value channel", {{"colorSpace", 0}, {"Extra", 12}, {"L", 0.3}}},
        {"value channel missing", {{"colorSpace", 0}, {"L", 0.3}}},
        {"value of a mask banana", {{"colorSpace", 0}, {"Extra", 14}, {"L", QStringLiteral("banana")}}},
    };
    // A sound neighbour, saved first, to show that the clean-up removes the damaged group and
    // nothing beside it.
    SaveColorExchange(*settings, "Kept", Rgba(0.1f, 0.2f, 0.3f, 0.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys of the case before must not fill gaps in this one, should its group still be there.
        store->remove("Colour");
        for (const auto& [key, value] : c.keys)
            store->setValue(QStringLiteral("Colour/") + QLatin1String(key), value);
        EXPECT_TRUE(LoadColorExchange(*settings, "Colour", fallback).IsEqual(fallback, false));
        EXPECT_TRUE(store->childGroups().contains(QStringLiteral("Kept")));
        EXPECT_FALSE(store->childGroups().contains(QStringLiteral("Colour")));
        EXPECT_TRUE(store->group().isEmpty());
    }
    EXPECT_TRUE(LoadColorExchange(*settings, "Kept", fallback).IsEqual(Rgba(0.1f, 0.2f, 0.3f, 0.5f), false));
    // Components written as text, as a settings file holds them, are numbers.
    store->setValue("Text/colorSpace", QStringLiteral("2"));
    store->setValue("Text/R", QStringLiteral("0.25"));
    store->setValue("Text/G", QStringLiteral("0.5"));
    store->setValue("Text/B", QStringLiteral("1"));
    // T is absent, so the expected alpha is 1.
    EXPECT_TRUE(LoadColorExchange(*settings, "Text", fallback).IsEqual(Rgba(0.25f, 0.5f, 1.0f, 1.0f), false));
    EXPECT_TRUE(store->childGroups().contains(QStringLiteral("Text")));
}

// What a save says it loses against what the file read back holds, format by format: a
// transparency the lost features call kept is in the file, one they call lost is composited
// over white; a profile called kept is the document's own.

#include "FormatsTestSupport.h"

#include "document/DocumentData.h"
#include "document/Snapshots.h"
#include "formats/AlphaOpacity.h"
#include "formats/ProfileDescription.h"
#include "formats/registry/FileFormatManager.h"

#include <QTemporaryDir>

#include <cmath>
#include <string>

using namespace FormatsTest;

namespace {

class SaveKeptFeatures : public FormatsTestBase { };

// One kind of test picture; name is used in the failure messages.
struct Document {
    std::string name;
    DS::ColorSpace space;
    DS::ChannelType type;
};

// The left half is fully transparent, one pixel half, the rest opaque; colours vary by pixel
// and are dark, far from white.
Doc::snapshots_t documentOf(const Document& d, DS::PixelPlane& plane, const Tavno::CMM::cProfile::ptr_t& profile)
{
    const int w = 16, h = 16;
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(d.space, true);
    const int n = set.count();
    std::vector<double> v;
    // Samples are first made in the range 0 to 1 and scaled to the element type afterwards, so
    // both depths show the same picture. The last channel is alpha: 0 in columns 0 to 7, 0.5 at i
    // = 8, otherwise 1. Colours stay at or below 119 / 255, so a transparent pixel that was not
    // composited is far from the expected white. The half alpha is stored as 128 or 32768, since
    // lround rounds halves away from zero.
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < n; ++c)
            v.push_back(c == n - 1 ? (i % w < w / 2 ? 0.0 : i == w / 2 ? 0.5 : 1.0)
                                   : double((i * 7 + c * 50) % 120) / 255.0);
    if (d.type == DS::CT_UInt8) {
        std::vector<std::uint8_t> s;
        for (double x : v)
            s.push_back(std::uint8_t(std::lround(x * 255)));
        plane = planeFrom(set, d.type, w, h, s, profile);
    } else {
        std::vector<std::uint16_t> s;
        for (double x : v)
            s.push_back(std::uint16_t(std::lround(x * 65535)));
        plane = planeFrom(set, d.type, w, h, s, profile);
    }
    // The document carries the description of the picture, while its pixels go back to the caller
    // through the plane argument. Both must agree in channels, type, size and profile.
    Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
    doc->SetChannelSet(set);
    doc->SetChannelType(d.type);
    doc->SetSize(plane.size());
    doc->SetProfile(profile);
    Doc::snapshots_t states;
    states.snapshots.emplace_back(doc, QString());
    states.current = -1;
    return states;
}

} // namespace

TEST_F(SaveKeptFeatures, transparency_is_in_the_file_exactly_when_the_save_does_not_call_it_lost)
{
    const Document documents[] = {{"grey 8", DS::CS_Gray, DS::CT_UInt8},
                                  {"grey 16", DS::CS_Gray, DS::CT_UInt16},
                                  {"RGB 8", DS::CS_RGB, DS::CT_UInt8},
                                  {"RGB 16", DS::CS_RGB, DS::CT_UInt16},
                                  {"CMYK 8", DS::CS_CMYK, DS::CT_UInt8},
                                  {"Lab 8", DS::CS_Lab, DS::CT_UInt8},
                                  {"Lab 16", DS::CS_Lab, DS::CT_UInt16}};
    const char* const types[] = {"png", "bmp", "tif", "jpg", "tavno"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);
    for (const Document& d : documents)
        for (const char* type : types)
            for (bool keep : {true, false}) {
                const std::string what = d.name + " as " + type + (keep ? " keeping" : " dropping") + " transparency";
                QSettings settings;
                // Clears what the previous round stored, so that each combination starts from the
                // defaults plus the keys set here. No key is set for JPEG or Tavno, whose result
                // therefore must hold in both rounds.
                settings.clear();
                for (const char* group : {"PNG", "BMP", "Tiff"})
                    settings.setValue(QStringLiteral("FileOptions/%1/UsedAlpha").arg(QLatin1String(group)), keep);
                DS::PixelPlane plane;
                Doc::snapshots_t states = documentOf(d, plane, {});
                const QString file = dir.filePath(QStringLiteral("t.") + QLatin1String(type));
                FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(file, states, plane);
                ASSERT_TRUE(options) << what;
                // Without this check a document wrongly seen as opaque would report no loss, and
                // the comparison below would test something else.
                ASSERT_TRUE(options->docFeatures & FF::eCapAlpha) << what;
                // Read before saving, because the test compares what was announced in advance with
                // what the file then holds.
                const bool lost = bool(options->lostFeatures & FF::eLostAlpha);
                ASSERT_TRUE(registry.Save(options, nullptr)) << what << ": " << registry.LastError().toStdString();

                DS::PixelPlane back;
                FF::MetaDataRef meta;
                ASSERT_TRUE(registry.LoadPlane(file, back, meta, nullptr, nullptr)) << what;
                const DS::DataChannel* alpha = back.channelReadOnly(DS::Alpha);
                // A file without an alpha channel and one whose alpha is opaque throughout count
                // as the same: in both the transparency is gone.
                const bool opaque = !alpha || FF::IsUniformlyOpaque(*alpha);
                EXPECT_EQ(opaque, lost) << what;
                if (!lost)
                    continue;
                // Composited over white: the transparent pixel is paper, in grey and RGB
                // white, in CMYK no ink, in Lab full lightness without a or b (JPEG is near it).
                const DS::ChannelSet colours = back.channelSet(DS::CF_Color);
                // Asks for 8-bit samples whatever the depth of the file, so one set of expected
                // values serves all documents. The loop looks at the first pixel, which documentOf
                // made fully transparent.
                const std::vector<std::uint8_t> px = samplesOf<std::uint8_t>(back, colours, DS::CT_UInt8);
                for (int c = 0; c < colours.count(); ++c) {
                    // Goes by the colour space of the plane read back, not by that of the
                    // document, so the expected paper fits what the file really holds. For Lab,
                    // channel 0 is lightness and expects 255, the other two 128.
                    const int paper = colours.colorSpace() == DS::CS_CMYK ? 0
                        : colours.colorSpace() == DS::CS_Lab && c > 0   ? 128
                                                                         : 255;
                    // JPEG is lossy, so its values may stray by 12; the other formats may differ
                    // by 1 for rounding.
                    EXPECT_NEAR(int(px[std::size_t(c)]), paper, type == std::string("jpg") ? 12 : 1)
                        << what << ", channel " << c;
                }
            }
}

namespace {

Tavno::CMM::cProfile::ptr_t ownGreyProfile()
{
    Tavno::CMM::sCIExyY white = {0.3127f, 0.3290f, 1.0f};
    Tavno::CMM::cGammaTable curve;
    // The remaining parameters are zero, as the initializer gives just the first.
    const float gamma[Tavno::CMM::cGammaTable::kMaxParams] = {1.5f};
    curve.Build(256, 1, gamma);
    Tavno::CMM::cProfile::ptr_t p = Tavno::CMM::cProfile::CreateGray(&white, &curve);
    // The description is what the test below recognises the profile by, so it must differ from
    // that of any default grey profile.
    p->SetTag(Tavno::CMM::icSigProfileDescriptionTag, QStringLiteral("Own test grey"));
    return p;
}

} // namespace

TEST_F(SaveKeptFeatures, the_documents_profile_is_in_the_file_exactly_when_the_save_does_not_call_it_lost)
{
    struct Case {
        Document document;
        Tavno::CMM::cProfile::ptr_t profile;
    };
    const Case cases[] = {{{"grey 16", DS::CS_Gray, DS::CT_UInt16}, ownGreyProfile()},
                          {{"RGB 8", DS::CS_RGB, DS::CT_UInt8}, ownRgbProfile()},
                          {{"RGB 16", DS::CS_RGB, DS::CT_UInt16}, ownRgbProfile()}};
    const char* const types[] = {"png", "bmp", "tif", "jpg", "tavno"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);
    for (const Case& k : cases)
        for (const char* type : types)
            for (bool keep : {true, false}) {
                const std::string what = k.document.name + " as " + type + (keep ? " keeping" : " dropping") + " its profile";
                QSettings settings;
                settings.clear();
                // BMP has no key here: it keeps no profile, so both rounds must report the loss
                // and find no profile of the document's own in the file.
                for (const char* group : {"PNG", "Jpeg", "Tiff", "Tavno"})
                    settings.setValue(QStringLiteral("FileOptions/%1/UsedProfile").arg(QLatin1String(group)), keep);
                DS::PixelPlane plane;
                Doc::snapshots_t states = documentOf(k.document, plane, k.profile);
                const QString file = dir.filePath(QStringLiteral("p.") + QLatin1String(type));
                FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(file, states, plane);
                ASSERT_TRUE(options) << what;
                // Makes sure the profile counts as the document's own; a default one would not be
                // reported, and its absence from the file would prove nothing.
                ASSERT_TRUE(options->docFeatures & FF::eCapProfile) << what;
                const bool lost = bool(options->lostFeatures & FF::eLostProfile);
                ASSERT_TRUE(registry.Save(options, nullptr)) << what << ": " << registry.LastError().toStdString();

                DS::PixelPlane back;
                FF::MetaDataRef meta;
                ASSERT_TRUE(registry.LoadPlane(file, back, meta, nullptr, nullptr)) << what;
                const auto read = Tavno::CMM::cProfile::fromBase(back.profile());
                // The profile read back is a new object, so the descriptions are compared and not
                // the pointers. A file without a profile gives a null pointer, which the first
                // operand turns into false before it is used.
                const bool own = read && FF::ProfileDescription(read.get()) == FF::ProfileDescription(k.profile.get());
                // Checks both directions: a profile announced as lost must not turn up in the
                // file, and one announced as kept must not be missing or replaced.
                EXPECT_EQ(own, !lost) << what;
            }
}

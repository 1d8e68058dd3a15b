// The profile manager and the transform manager: named profiles, file profiles and their
// purge, the screen profile, cached transforms, their defaults and how they follow profile
// changes. The managers are process-wide: each test leaves the names it touches as it found
// them.
#include "FixedScreenProfile.h"
#include "colour/GammaTable.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ManagerCMM_XForm.h"
#include "colour/ScreenProfileProvider.h"

#include "BridgeTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace BridgeTest;
using namespace Tavno::DataStorage;
using Tavno::CMM::icRenderingIntent;
using Tavno::CMM::XFormFlags;

namespace {

// With all bits set, this value asks the transform manager for its current default instead of
// naming an intent.
constexpr icRenderingIntent kDefault = icRenderingIntent(0xFFFFFFFFu);
const XFormFlags kDefaultFlags = XFormFlags(QFlag(0xFFFFFFFFu));

// The pointers are kept for identity checks alone. They hold no reference, so the objects may
// already be gone and must not be dereferenced.
struct sChange {
    const void* newObject;
    const void* oldObject;
};

// Records a manager's change signals while it lives.
class ProfileChanges {
public:
    ProfileChanges()
    {
        m_Connection = QObject::connect(ManagerCMM_Profile(), &cManagerCMM_Profile::ProfileChanged,
                                        [this](cProfile::ptr_t n, cProfile::ptr_t o) { changes.push_back({n.get(), o.get()}); });
    }
    // The connected lambda writes to this object through its captured pointer, so the connection
    // has to end before the list goes away.
    ~ProfileChanges() { QObject::disconnect(m_Connection); }
    std::vector<sChange> changes;

private:
    QMetaObject::Connection m_Connection;
};

// The same recorder for the transform manager. When a transform is rebuilt in place, both pointers
// of an entry are equal; when it is dropped, the new one is null.
class XFormChanges {
public:
    XFormChanges()
    {
        m_Connection = QObject::connect(ManagerCMM_XForm(), &cManagerCMM_XForm::XFormChanged,
                                        [this](cXForm::ptr_t n, cXForm::ptr_t o) { changes.push_back({n.get(), o.get()}); });
    }
    ~XFormChanges() { QObject::disconnect(m_Connection); }
    std::vector<sChange> changes;

private:
    QMetaObject::Connection m_Connection;
};

// The number of cached transforms, found by dropping them all: unregistering any name drops
// every cached transform with one signal each.
int DropAllTransforms()
{
    XFormChanges spy;
    // The probe name is new, so registering it replaces nothing and announces nothing; it merely
    // gives Unregister an entry to remove. The spy is created first, or the signals would be
    // missed.
    ManagerCMM_Profile()->Register("*ManagersTestProbe", ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
    ManagerCMM_Profile()->Unregister("*ManagersTestProbe");
    for (const sChange& c : spy.changes)
        EXPECT_EQ(c.newObject, nullptr);
    return int(spy.changes.size());
}

using FixedScreen = TestSupport::FixedScreenProfile;

// Gives each test the two process-wide managers, the built-in sRGB and Lab profiles and a
// directory of its own. The managers outlive the fixture, so whatever a test leaves registered or
// cached is still there for the next one.
class Managers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColourTest::RequireFixtures();
        profiles = ManagerCMM_Profile();
        transforms = ManagerCMM_XForm();
        ASSERT_TRUE(profiles);
        ASSERT_TRUE(transforms);
        srgb = profiles->Get(QStringLiteral("*sRGB"));
        lab = profiles->Get(QStringLiteral("*Lab"));
        ASSERT_TRUE(dir.isValid());
    }

    // A copy of the built-in sRGB profile saved as a file of its own.
    QString SavedProfile(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(cProfile::Create_sRGB()->Save(path));
        return path;
    }

    cManagerCMM_Profile* profiles = nullptr;
    cManagerCMM_XForm* transforms = nullptr;
    cProfile::ptr_t srgb, lab;
    // A fresh directory for each test also keeps its paths from matching file profiles that an
    // earlier test left in the manager.
    QTemporaryDir dir;
};

} // namespace

TEST_F(Managers, named_profiles_are_the_same_objects_on_every_request)
{
    for (const char* name : {"*sRGB", "*XYZ", "*CMYK", "*Lab", "*LabD65", "*Gray22", "*SCREEN0"}) {
        const cProfile::ptr_t p = profiles->Get(QString::fromLatin1(name));
        ASSERT_TRUE(p) << name;
        // The comparison is by object, not by content. Transforms are cached by profile identity,
        // so a new object on each request would defeat that cache.
        EXPECT_EQ(p, profiles->Get(QString::fromLatin1(name))) << name;
    }
    EXPECT_EQ(profiles->Get(QStringLiteral("*CMYK"))->ColorSpace(), Tavno::CMM::icSigCmykData);
    // Indexed pictures share the RGB default. CS_None has none, and yields a null profile and an
    // empty name.
    const struct {
        ColorSpace space;
        const char* name;
    } defaults[] = {{CS_Gray, "*Gray22"}, {CS_RGB, "*sRGB"}, {CS_CMYK, "*CMYK"}, {CS_Lab, "*Lab"}, {CS_Indexed, "*sRGB"}};
    for (const auto& d : defaults) {
        EXPECT_EQ(profiles->ProfileName(d.space), QString::fromLatin1(d.name));
        EXPECT_EQ(profiles->GetDefault(d.space), profiles->Get(QString::fromLatin1(d.name)));
    }
    EXPECT_FALSE(profiles->GetDefault(CS_None));
    EXPECT_TRUE(profiles->ProfileName(CS_None).isEmpty());
}

TEST_F(Managers, the_built_in_gray_is_a_square_curve_and_lab_d65_differs_only_in_its_white)
{
    const cProfile::ptr_t gray = profiles->Get(QStringLiteral("*Gray22"));
    ASSERT_EQ(gray->ColorSpace(), Tavno::CMM::icSigGrayData);
    const Tavno::CMM::cGammaTable* curve = gray->Tag<Tavno::CMM::cGammaTable>(Tavno::CMM::icSigGrayTRCTag);
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->Count(), 256);
    // The tolerance allows for rounding to the nearest integer and no more. For i = 64 the exact
    // value is 4128.1 and the table should hold 4128.
    for (int i : {0, 64, 128, 200, 255})
        EXPECT_NEAR(curve->Table()[std::size_t(i)], std::pow(i / 255.0, 2.0) * 65535.0, 0.5001) << i;
    EXPECT_NEAR(gray->MediaWhitePoint().X, 0.9642f, 1e-3f);
    EXPECT_NEAR(gray->MediaWhitePoint().Z, 0.8249f, 1e-3f);

    const cProfile::ptr_t d65 = profiles->Get(QStringLiteral("*LabD65"));
    EXPECT_EQ(d65->ColorSpace(), Tavno::CMM::icSigLabData);
    // The white is compared as chromaticity, which leaves its luminance out of the check.
    Tavno::CMM::sCIExyY w;
    w.Set(d65->MediaWhitePoint());
    EXPECT_NEAR(w.x, 0.3127, 0.001); // the daylight locus at 6504 K
    EXPECT_NEAR(w.y, 0.3291, 0.001);
    EXPECT_NEAR(lab->MediaWhitePoint().X, 0.9642f, 1e-3f);
}

TEST_F(Managers, unknown_and_screen_names)
{
    ColourTest::MessageLog log;
    // An empty name means no profile and is answered in silence, while an unknown name with an
    // asterisk logs an error.
    EXPECT_FALSE(profiles->Get(QString()));
    EXPECT_TRUE(log.Critical().isEmpty());
    EXPECT_FALSE(profiles->Get(QStringLiteral("*NoSuchProfile")));
    EXPECT_EQ(log.Critical(), QStringList({"Constant profile *NoSuchProfile not found\n"}));
    log.Clear();

    // Whatever follows "*SCREEN", a number or nothing, the same single profile is returned, and a
    // null widget leads to it as well.
    const cProfile::ptr_t screen = profiles->Get(QStringLiteral("*SCREEN0"));
    for (const char* name : {"*SCREEN1", "*SCREEN12", "*SCREEN"})
        EXPECT_EQ(profiles->Get(QString::fromLatin1(name)), screen) << name;
    EXPECT_EQ(profiles->ProfileName(static_cast<const QWidget*>(nullptr)), QStringLiteral("*SCREEN0"));
    EXPECT_EQ(profiles->Get(static_cast<const QWidget*>(nullptr)), screen);

    // With the entry gone, asking for "*SCREEN3" complains about "*SCREEN0": the name is mapped to
    // the shared entry before the lookup.
    profiles->Unregister("*SCREEN0");
    EXPECT_FALSE(profiles->Get(QStringLiteral("*SCREEN0")));
    EXPECT_FALSE(profiles->Get(QStringLiteral("*SCREEN3")));
    EXPECT_EQ(log.Critical(), QStringList({"Constant profile *SCREEN0 not found\n", "Constant profile *SCREEN0 not found\n"}));
    // This puts the screen entry back, which the next tests rely on because the manager is shared
    // by the whole process.
    profiles->NotifyDisplayChanged();
    EXPECT_TRUE(profiles->Get(QStringLiteral("*SCREEN0")));
}

TEST_F(Managers, register_and_unregister_announce_replacements_and_removals)
{
    // Two objects of equal content, so the signals below can be told apart by identity.
    const cProfile::ptr_t a = cProfile::Create_sRGB(), b = cProfile::Create_sRGB();
    ProfileChanges spy;
    profiles->Register("*ManagersTestA", a);
    EXPECT_TRUE(spy.changes.empty());
    // Registering the object that is already there changes nothing and must stay silent, otherwise
    // dependent transforms would be rebuilt for no reason.
    profiles->Register("*ManagersTestA", a);
    EXPECT_TRUE(spy.changes.empty());
    profiles->Register("*ManagersTestA", b);
    ASSERT_EQ(spy.changes.size(), 1u);
    EXPECT_EQ(spy.changes[0].newObject, b.get());
    EXPECT_EQ(spy.changes[0].oldObject, a.get());
    // A null profile replaces the old one and is announced, but the name stays registered with
    // nothing behind it.
    profiles->Register("*ManagersTestA", cProfile::ptr_t());
    ASSERT_EQ(spy.changes.size(), 2u);
    EXPECT_EQ(spy.changes[1].newObject, nullptr);
    EXPECT_EQ(spy.changes[1].oldObject, b.get());
    profiles->Unregister("*ManagersTestNeverRegistered");
    EXPECT_EQ(spy.changes.size(), 2u);
    // The entry still exists, although it holds null, so removing it sends a signal with both
    // pointers null. The name that was never registered sent none.
    profiles->Unregister("*ManagersTestA");
    ASSERT_EQ(spy.changes.size(), 3u);
    EXPECT_EQ(spy.changes[2].newObject, nullptr);
    EXPECT_EQ(spy.changes[2].oldObject, nullptr);
    ColourTest::MessageLog log;
    EXPECT_FALSE(profiles->Get(QStringLiteral("*ManagersTestA")));
    EXPECT_TRUE(log.Has(QStringLiteral("Constant profile *ManagersTestA not found\n")));
}

TEST_F(Managers, file_profiles_are_loaded_once_and_retried_after_a_failure)
{
    const QString path = SavedProfile(QStringLiteral("once.icc"));
    const cProfile::ptr_t first = profiles->Get(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(profiles->Get(path), first);

    const QString later = dir.filePath(QStringLiteral("later.icc"));
    ColourTest::MessageLog log;
    // The failed load must not be remembered: once the file exists, the same path has to succeed.
    EXPECT_FALSE(profiles->Get(later));
    ASSERT_EQ(log.Critical().size(), 1);
    EXPECT_TRUE(log.Critical()[0].startsWith(QStringLiteral("Failed to open file ") + later));
    ASSERT_TRUE(cProfile::Create_sRGB()->Save(later));
    EXPECT_TRUE(profiles->Get(later));
}

TEST_F(Managers, a_set_past_100_names_drops_the_file_profiles_nobody_holds)
{
    std::vector<QString> paths;
    // Holding each profile keeps it in the set, so the purge further down can tell the entries in
    // use from the abandoned ones.
    std::vector<cProfile::ptr_t> held;
    for (int i = 0; i < 110; ++i) {
        paths.push_back(SavedProfile(QStringLiteral("p%1.icc").arg(i)));
        held.push_back(profiles->Get(paths.back()));
        ASSERT_TRUE(held.back());
    }
    // Let go of the first ten and take their files away: a purged entry cannot come back.
    for (int i = 0; i < 10; ++i) {
        held[std::size_t(i)] = nullptr;
        QFile::remove(paths[std::size_t(i)]);
    }
    // This request for one more file sets off the purge of the ten abandoned entries.
    const cProfile::ptr_t extra = profiles->Get(SavedProfile(QStringLiteral("extra.icc")));
    ASSERT_TRUE(extra);
    ColourTest::MessageLog log;
    // A null result proves the purge, since an entry still in the set would have been served
    // without its file.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(profiles->Get(paths[std::size_t(i)])) << i;
    // Profiles that are held must come back as the same objects, not as copies read again from
    // disk.
    for (int i = 10; i < 110; ++i)
        EXPECT_EQ(profiles->Get(paths[std::size_t(i)]), held[std::size_t(i)]) << i;
    // Registered names stay whoever holds them.
    EXPECT_TRUE(profiles->Get(QStringLiteral("*XYZ")));
    EXPECT_TRUE(profiles->Get(QStringLiteral("*LabD65")));

    // The slot purges as well.
    held.clear();
    const QString kept = paths[50];
    QFile::remove(kept);
    profiles->Cleanup();
    EXPECT_FALSE(profiles->Get(kept));
}

TEST_F(Managers, the_screen_profile_comes_from_the_provider_or_falls_back_to_srgb)
{
    const QString adobePath = ColourTest::kIcc + QStringLiteral("colord/AdobeRGB1998.icc");
    const cProfile::ptr_t reference = ColourTest::LoadFixture("colord/AdobeRGB1998.icc");
    // The provider is shared by the whole process, so the one in place is kept and put back at the
    // end.
    std::unique_ptr<cScreenProfileProvider> previous =
        SetScreenProfileProvider(std::make_unique<FixedScreen>(sScreenProfileSource{adobePath, {}}));
    ProfileChanges spy;
    // The manager asks the provider again on this call, which is why each change of provider in
    // this test is followed by it.
    profiles->NotifyDisplayChanged();
    const cProfile::ptr_t fromFile = profiles->Get(QStringLiteral("*SCREEN0"));
    ASSERT_TRUE(fromFile);
    // The profile is a separate object from the reference, so the two are compared by product
    // name.
    EXPECT_EQ(fromFile->TakeProductName(), reference->TakeProductName());
    // Every successful load is a new object: re-reading announces a change.
    profiles->NotifyDisplayChanged();
    EXPECT_NE(profiles->Get(QStringLiteral("*SCREEN0")), fromFile);
    EXPECT_EQ(spy.changes.size(), 2u);

    SetScreenProfileProvider(
        std::make_unique<FixedScreen>(sScreenProfileSource{{}, ColourTest::ReadFile(ColourTest::kIcc + "sRGB.icc")}));
    profiles->NotifyDisplayChanged();
    // These bytes also describe sRGB, but loading them makes an object of its own. Getting the
    // built-in one instead would mean that the bytes were ignored.
    EXPECT_NE(profiles->Get(QStringLiteral("*SCREEN0")), srgb) << "profile bytes of the screen";

    // Profiles that load but take no colours as RGB: the view converts every picture into the
    // screen's profile as RGB, and without that conversion CMYK and Lab pictures show black.
    const auto bytesOf = [](const cProfile::ptr_t& p) {
        QBuffer buffer;
        EXPECT_TRUE(p->Save(buffer));
        return buffer.data();
    };
    // Two entries, 0 and 65535, make a straight line, enough for a valid device link.
    std::vector<Tavno::CMM::cGammaTable> curves(3);
    for (auto& c : curves)
        c.Table() = {0, 65535};
    // Blue on red: a matrix with no inverse, fine for reading pictures, none for the screen.
    cProfile::ptr_t blueOnRed(new cProfile(*ColourTest::LoadFixture("sRGB.icc")));
    // With the red colorant stored as blue too, two columns of the RGB to XYZ matrix are equal.
    // Its determinant is zero, so there is no way back from XYZ to RGB.
    blueOnRed->SetTag(Tavno::CMM::icSigBlueColorantTag,
                      *blueOnRed->Tag<Tavno::CMM::sCIEXYZ>(Tavno::CMM::icSigRedColorantTag));
    const struct {
        const char* name;
        sScreenProfileSource source;
    } unfit[] = {
        {"a gray profile", {{}, ColourTest::ReadFile(ColourTest::kIcc + "Gray.icc")}},
        {"a CMYK printer profile", {ColourTest::kIcc + "ghostscript/default_cmyk.icc", {}}},
        {"an RGB device link",
         {{}, bytesOf(cProfile::CreateLinearizationDeviceLink(Tavno::CMM::icSigRgbData, curves.data()))}},
        {"RGB with blue on red", {{}, bytesOf(blueOnRed)}},
    };
    for (const auto& c : unfit) {
        // Each case starts from a usable screen profile. Without that, the sRGB left by the
        // previous case would look like a correct fallback.
        SetScreenProfileProvider(std::make_unique<FixedScreen>(sScreenProfileSource{adobePath, {}}));
        profiles->NotifyDisplayChanged();
        ASSERT_NE(profiles->Get(QStringLiteral("*SCREEN0")), srgb) << c.name;
        SetScreenProfileProvider(std::make_unique<FixedScreen>(c.source));
        profiles->NotifyDisplayChanged();
        EXPECT_EQ(profiles->Get(QStringLiteral("*SCREEN0")), srgb) << c.name;
    }

    // Three ways of having no profile: nothing named at all, a path with no file behind it, and
    // bytes that cannot be read as a profile.
    for (sScreenProfileSource nothing : {sScreenProfileSource{}, sScreenProfileSource{dir.filePath("missing.icc"), {}},
                                         sScreenProfileSource{{}, QByteArray("not a profile")}}) {
        SetScreenProfileProvider(std::make_unique<FixedScreen>(nothing));
        profiles->NotifyDisplayChanged();
        EXPECT_EQ(profiles->Get(QStringLiteral("*SCREEN0")), srgb);
    }
    // Falling back to sRGB registers the same built-in object again, and registering an unchanged
    // object sends no signal.
    const std::size_t before = spy.changes.size();
    profiles->NotifyDisplayChanged(); // still sRGB: nothing changes
    EXPECT_EQ(spy.changes.size(), before);
    SetScreenProfileProvider(std::move(previous));
}

TEST_F(Managers, without_a_registered_provider_the_screen_is_srgb_and_no_widget_has_a_screen)
{
    std::unique_ptr<cScreenProfileProvider> previous =
        SetScreenProfileProvider(std::make_unique<FixedScreen>(QString(ColourTest::kIcc + "colord/AdobeRGB1998.icc")));
    profiles->NotifyDisplayChanged();
    ASSERT_NE(profiles->Get(QStringLiteral("*SCREEN0")), srgb);
    // The call hands back the provider it displaces, so a non-null result shows that one was
    // installed. Dropping that result destroys it.
    EXPECT_TRUE(SetScreenProfileProvider(nullptr));
    profiles->NotifyDisplayChanged();
    EXPECT_EQ(profiles->Get(QStringLiteral("*SCREEN0")), srgb);
    const sScreenProfileSource none = LocateScreenProfile();
    EXPECT_TRUE(none.path.isEmpty() && none.data.isEmpty());
    SetScreenProfileProvider(std::move(previous));
    // The manager must ask the restored provider, or the sRGB fallback of this test would stay in
    // place for the tests that follow.
    profiles->NotifyDisplayChanged();
}

// ---- the transform manager -------------------------------------------------------------------

TEST_F(Managers, transforms_are_cached_by_profile_identity_formats_and_the_defaults_used)
{
    const cXForm::ptr_t a = transforms->Get(srgb, 0x60019, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags);
    ASSERT_TRUE(a);
    EXPECT_EQ(transforms->Get(srgb, 0x60019, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags), a);
    // The default given explicitly is another key.
    const cXForm::ptr_t b =
        transforms->Get(srgb, 0x60019, lab, 0x40018, nullptr, Tavno::CMM::icPerceptual, kDefault, kDefaultFlags);
    // The two must stay apart even while they compute the same thing: a later change of the
    // default intent has to rebuild the first and leave the second alone.
    EXPECT_NE(b, a);
    EXPECT_NE(transforms->Get(srgb, 0x60019, lab, 0x40018, nullptr, kDefault, kDefault, XFormFlags()), a);
    // Without a proofing profile the proofing intent is no part of the key.
    EXPECT_EQ(transforms->Get(srgb, 0x60019, lab, 0x40018, nullptr, kDefault, Tavno::CMM::icRelativeColorimetric,
                              kDefaultFlags),
              a);
    const cProfile::ptr_t cmyk = profiles->Get(QStringLiteral("*CMYK"));
    const cXForm::ptr_t proofed = transforms->Get(srgb, 0x60019, srgb, 0x60019, cmyk, kDefault, kDefault, kDefaultFlags);
    ASSERT_TRUE(proofed);
    // With a proofing profile present the proofing intent does affect the result, so another
    // intent must give another transform.
    EXPECT_NE(transforms->Get(srgb, 0x60019, srgb, 0x60019, cmyk, kDefault, Tavno::CMM::icAbsoluteColorimetric,
                              kDefaultFlags),
              proofed);
    // Profiles of equal content are different keys.
    const cProfile::ptr_t twin = cProfile::Create_sRGB();
    EXPECT_NE(transforms->Get(twin, 0x60019, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags), a);
}

TEST_F(Managers, transforms_that_cannot_be_built_are_never_cached)
{
    // Transforms left by earlier tests would spoil the count at the end, so the cache is emptied
    // first.
    DropAllTransforms();
    ColourTest::MessageLog log;
    // Format 0x80021 goes with the CMYK profile in other tests; paired with sRGB it makes the
    // request fail. Asking twice shows that the second attempt finds no cached failure.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(transforms->Get(srgb, 0x80021, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags));
    const cXForm::ptr_t held = transforms->Get(srgb, 0x60019, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags);
    // One signal, for the valid transform, shows that the two failures left no entry behind.
    EXPECT_EQ(DropAllTransforms(), 1);
}

TEST_F(Managers, a_cache_past_50_drops_the_transforms_nobody_holds_before_adding_one)
{
    DropAllTransforms();
    // Each new sRGB object is a key of its own, so the loop yields 51 separate transforms. Holding
    // them all keeps them safe from a purge while the cache fills.
    std::vector<cProfile::ptr_t> inputs;
    std::vector<cXForm::ptr_t> held;
    for (int i = 0; i < 51; ++i) {
        inputs.push_back(cProfile::Create_sRGB());
        held.push_back(transforms->Get(inputs.back(), 0x60019, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags));
        ASSERT_TRUE(held.back());
    }
    for (int i = 0; i < 10; ++i)
        held[std::size_t(i)] = nullptr;
    // An invalid request purges nothing.
    EXPECT_FALSE(transforms->Get(srgb, 0x80021, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags));
    for (std::size_t i = 10; i < held.size(); ++i)
        EXPECT_EQ(held[i]->refCount(), 2) << i; // the test and the cache
    // The cache now stands at 51, past the limit of 50, so this valid request first drops the ten
    // that nobody holds and then adds its own.
    const cXForm::ptr_t extra = transforms->Get(srgb, 0x60019, lab, 0x40018, nullptr, kDefault, kDefault, kDefaultFlags);
    ASSERT_TRUE(extra);
    for (std::size_t i = 10; i < held.size(); ++i)
        EXPECT_EQ(held[i]->refCount(), 2) << i;
    // Of the 51, ten were purged and 41 kept, and the extra one makes 42.
    EXPECT_EQ(DropAllTransforms(), 41 + 1);
}

TEST_F(Managers, changing_a_default_rebuilds_the_transforms_built_from_it_in_place)
{
    DropAllTransforms();
    const cProfile::ptr_t cmyk = profiles->Get(QStringLiteral("*CMYK"));
    const cXForm::ptr_t byDefault = transforms->Get(srgb, 0x60019, cmyk, 0x80021, nullptr, kDefault, kDefault, kDefaultFlags);
    const cXForm::ptr_t explicitIntent =
        transforms->Get(srgb, 0x60019, cmyk, 0x80021, nullptr, Tavno::CMM::icPerceptual, kDefault, kDefaultFlags);
    // The main intent is given explicitly and the proofing intent is left to the default, so this
    // transform should react to a change of the second alone.
    const cXForm::ptr_t proofed = transforms->Get(srgb, 0x60019, srgb, 0x60019, cmyk, Tavno::CMM::icRelativeColorimetric,
                                                  kDefault, kDefaultFlags);
    ASSERT_TRUE(byDefault && explicitIntent && proofed);
    XFormChanges spy;
    transforms->SetDefaultIntent(Tavno::CMM::icPerceptual); // the current default: nothing
    EXPECT_TRUE(spy.changes.empty());
    transforms->SetDefaultIntent(Tavno::CMM::icSaturation);
    // Just one of the three took its main intent from the default. Its signal names the same
    // object as old and new, because it is rebuilt in place and whoever holds it sees the new
    // intent.
    ASSERT_EQ(spy.changes.size(), 1u);
    EXPECT_EQ(spy.changes[0].newObject, byDefault.get());
    EXPECT_EQ(spy.changes[0].oldObject, byDefault.get());
    EXPECT_EQ(byDefault->Intent(), Tavno::CMM::icSaturation);
    EXPECT_TRUE(byDefault->IsValid());
    EXPECT_EQ(explicitIntent->Intent(), Tavno::CMM::icPerceptual);
    // The cache key follows: a new request with the default finds the rebuilt transform.
    EXPECT_EQ(transforms->Get(srgb, 0x60019, cmyk, 0x80021, nullptr, kDefault, kDefault, kDefaultFlags), byDefault);
    // Going back to the old default rebuilds the transform a second time and sends another signal,
    // hence the clearing of the list below.
    transforms->SetDefaultIntent(Tavno::CMM::icPerceptual);
    EXPECT_EQ(byDefault->Intent(), Tavno::CMM::icPerceptual);

    spy.changes.clear();
    transforms->SetDefaultProofingIntent(Tavno::CMM::icRelativeColorimetric);
    ASSERT_EQ(spy.changes.size(), 1u); // only the transform with a proofing profile
    EXPECT_EQ(spy.changes[0].newObject, proofed.get());
    EXPECT_EQ(proofed->ProofingIntent(), Tavno::CMM::icRelativeColorimetric);
    transforms->SetDefaultProofingIntent(Tavno::CMM::icAbsoluteColorimetric);

    spy.changes.clear();
    transforms->SetDefaultFlags(XFormFlags(Tavno::CMM::eXForm_NoPrecalculation));
    // All three transforms were requested with default flags, so each is rebuilt once.
    EXPECT_EQ(spy.changes.size(), 3u);
    EXPECT_EQ(byDefault->Flags(), XFormFlags(Tavno::CMM::eXForm_NoPrecalculation));
    transforms->SetDefaultFlags(XFormFlags());
    EXPECT_EQ(byDefault->Flags(), XFormFlags());
}

TEST_F(Managers, transforms_follow_a_replaced_or_removed_profile)
{
    DropAllTransforms();
    const cProfile::ptr_t screenA = ColourTest::LoadFixture("colord/AdobeRGB1998.icc");
    const cProfile::ptr_t screenB = ColourTest::LoadFixture("sRGB.icc");
    const cProfile::ptr_t grey = ColourTest::LoadFixture("Gray.icc");
    // A replacement profile is taken over by rebuilding when device class and colour space agree,
    // so the first step depends on this.
    ASSERT_EQ(screenA->DeviceClass(), screenB->DeviceClass());
    profiles->Register("*ManagersTestScreen", screenA);
    const cXForm::ptr_t uses = transforms->Get(lab, 0x40018, screenA, 0x60019, nullptr, kDefault, kDefault, kDefaultFlags);
    const cXForm::ptr_t other = transforms->Get(lab, 0x40018, srgb, 0x60019, nullptr, kDefault, kDefault, kDefaultFlags);
    ASSERT_TRUE(uses && other);
    // These values are taken before the profile is replaced, to show later that the old transform
    // still computes the same.
    const std::vector<std::uint16_t> before = ColourTest::Eval(*uses, {0x8000, 0x9000, 0x7000});

    XFormChanges spy;
    profiles->Register("*ManagersTestScreen", screenB); // same class and space: rebuilt
    ASSERT_EQ(spy.changes.size(), 1u);
    EXPECT_EQ(spy.changes[0].oldObject, uses.get());
    ASSERT_NE(spy.changes[0].newObject, nullptr);
    // Unlike a change of default, a replaced profile leads to a new transform object, and the
    // signal carries both the new and the old one.
    EXPECT_NE(spy.changes[0].newObject, uses.get());
    // The old object is untouched for its holders; the cache serves the rebuilt one only
    // where someone holds it, so a new request with the new profile builds afresh.
    EXPECT_EQ(ColourTest::Eval(*uses, {0x8000, 0x9000, 0x7000}), before);
    const cXForm::ptr_t again = transforms->Get(lab, 0x40018, screenB, 0x60019, nullptr, kDefault, kDefault, kDefaultFlags);
    EXPECT_NE(again, uses);
    EXPECT_EQ(other->refCount(), 2); // untouched and still cached: the test holds it

    spy.changes.clear();
    profiles->Register("*ManagersTestScreen", grey); // another colour space: dropped
    ASSERT_EQ(spy.changes.size(), 1u);
    EXPECT_EQ(spy.changes[0].newObject, nullptr);
    // The transform dropped is the one from the latest request, the cached user of the profile
    // being replaced; the first one had already left the cache.
    EXPECT_EQ(spy.changes[0].oldObject, again.get());
    // The remaining reference is the test's own, so the cache has let go.
    EXPECT_EQ(again->refCount(), 1);

    // A name registered as null, replaced: the proofing role of each transform is null.
    profiles->Register("*ManagersTestScreen", cProfile::ptr_t()); // drops everything
    // This transform never used the replaced profile, yet it goes too: a null replacement empties
    // the whole cache.
    EXPECT_EQ(other->refCount(), 1);
    const cXForm::ptr_t kept = transforms->Get(lab, 0x40018, srgb, 0x60019, nullptr, kDefault, kDefault, kDefaultFlags);
    spy.changes.clear();
    ColourTest::MessageLog log;
    // The old profile is null here, and so is the proofing profile of the kept transform, so the
    // two match. The manager logs this and leaves the transform cached, with no signal.
    profiles->Register("*ManagersTestScreen", screenA);
    EXPECT_TRUE(spy.changes.empty());
    EXPECT_EQ(log.Critical(), QStringList({"fnXForm_Profiles: proofing profile is null\n"}));
    EXPECT_EQ(kept->refCount(), 2);
    // Removes the test's name again, and the count of 1 shows that unregistering empties the cache
    // even for transforms unrelated to the name.
    profiles->Unregister("*ManagersTestScreen");
    EXPECT_EQ(kept->refCount(), 1);
}

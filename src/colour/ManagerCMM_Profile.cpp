/*
 * Keeps one process-wide set of colour profiles by name, made on first use and deleted at exit. A
 * request is answered from the set; failing that, a name without a leading '*' is loaded as a file
 * and cached, and screen names lead to the one display profile. That profile comes from the screen
 * provider if the view can convert into it, otherwise sRGB takes its place. Replacing or removing
 * a profile emits a signal with the new and old objects, which the transform cache follows. The
 * lock is recursive because these functions call one another while holding it.
 */
#include "colour/ManagerCMM_Profile.h"

#include "colour/ColourLock.h"
#include "colour/GammaTable.h"
#include "colour/ScreenProfileProvider.h"
#include "colour/XForm.h"
#include "core/base/Locking.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

namespace Tavno::DataStorage {

using Tavno::CMM::cProfile;

namespace {

// Guarded by the colour-management lock.
cManagerCMM_Profile* g_Manager = nullptr;
// Stays true after exit handling, so that a late call gets null instead of making a second
// manager.
bool g_Destroyed = false;
// Set before the built-in profiles are registered, not after: see ManagerCMM_Profile().
bool g_Initialised = false;

// Entries at or above which a new file profile first purges the unheld ones.
constexpr std::size_t kPurgeAt = 101;

// The view converts every picture into the screen's profile as RGB. A profile of another
// colour space, or one with no way from the connection space (a table for input only, a
// device link, missing colorants), converts nothing: CMYK and Lab pictures would show black.
bool TakesScreenColours(const cProfile& screen, const cProfile& srgb)
{
    if (screen.ColorSpace() != Tavno::CMM::icSigRgbData)
        return false;
    // Perceptual, relative colorimetric or saturation: whichever the view is set to.
    for (int intent = 0; intent <= 2; ++intent) {
        // Tries a real sRGB-to-screen transform on three 16-bit channels. One working intent is
        // enough, so a profile with a table for only one of the three still passes.
        const Tavno::CMM::cXForm probe(&srgb, Tavno::CMM::PF::Words16(3), &screen, Tavno::CMM::PF::Words16(3),
                                       Tavno::CMM::icRenderingIntent(intent),
                                       Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation), nullptr,
                                       Tavno::CMM::icAbsoluteColorimetric);
        if (probe.IsValid())
            return true;
    }
    return false;
}

} // namespace

struct ProfileManagerLifetime {
    static void Destroy()
    {
        // The pointer and the flag change under one lock, so another thread sees either the live
        // manager or null together with the destroyed flag.
        Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
        delete g_Manager;
        g_Manager = nullptr;
        g_Destroyed = true;
    }

    // The built-in profiles, in this order: the screen profile falls back to "*sRGB".
    static void RegisterBuiltins(cManagerCMM_Profile& m)
    {
        m.Register("*sRGB", cProfile::Create_sRGB());
        m.Register("*XYZ", cProfile::CreateXYZ());
        m.Register("*CMYK", cProfile::Create_CMYK());
        // The D50 white of the ICC connection space. "*Lab" and "*Gray22" are both built on it.
        Tavno::CMM::sCIExyY d50;
        d50.Set(Tavno::CMM::sCIEXYZ{0.9642f, 1.0f, 0.8249f});
        m.Register("*Lab", cProfile::CreateLab(&d50));
        Tavno::CMM::sCIExyY d65 = d50;
        d65.SetWhitePointFromTemp(6504);
        m.Register("*LabD65", cProfile::CreateLab(&d65));
        // A pure power of 2.0 over 256 samples, whatever the name says.
        Tavno::CMM::cGammaTable curve;
        // Only the exponent is given; the remaining parameters are zero-initialised.
        const float gamma[Tavno::CMM::cGammaTable::kMaxParams] = {2.0f};
        curve.Build(256, 1, gamma);
        m.Register("*Gray22", cProfile::CreateGray(&d50, &curve));
    }
};

cManagerCMM_Profile* ManagerCMM_Profile()
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    if (!g_Manager && !g_Destroyed) {
        g_Manager = new cManagerCMM_Profile;
        // Exit handlers run in reverse order of registration. The transform cache obtains this
        // manager before registering its own handler, so the cache is destroyed first and can
        // still disconnect from the manager.
        std::atexit(&ProfileManagerLifetime::Destroy);
    }
    if (g_Manager && !g_Initialised) {
        // Set first because the lock is recursive: a nested call on this thread during the
        // registration below passes it and must get the manager as it stands, not start the
        // registration again.
        g_Initialised = true;
        // Queued connections store their arguments by registered type; without these, a
        // ProfileChanged or XFormChanged sent to another thread could not be delivered.
        qRegisterMetaType<Tavno::CMM::sCIELab>("Tavno::CMM::sCIELab");
        qRegisterMetaType<Tavno::CMM::cProfile::ptr_t>("Tavno::CMM::cProfile::ptr_t");
        qRegisterMetaType<Tavno::CMM::cXForm::ptr_t>("Tavno::CMM::cXForm::ptr_t");
        qRegisterMetaType<ColorExchange>("Tavno::DataStorage::ColorExchange");
        ProfileManagerLifetime::RegisterBuiltins(*g_Manager);
        RegisterScreensProfile(*g_Manager);
    }
    return g_Manager;
}

cManagerCMM_Profile::cManagerCMM_Profile()
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    m_Profiles.reset(new std::set<sProfileCacheEntry>);
}

cManagerCMM_Profile::~cManagerCMM_Profile() = default;

void cManagerCMM_Profile::Register(const char* name, const cProfile::ptr_t& profile)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    const QString key = QString::fromUtf8(name);
    // The set orders by name alone, so an entry with just the key is enough for the search.
    const auto it = m_Profiles->find(sProfileCacheEntry{key, {}, false});
    if (it == m_Profiles->end()) {
        // A first registration emits nothing, as there is no earlier object that a transform could
        // have been built from under this name.
        m_Profiles->insert(sProfileCacheEntry{key, profile, true});
        return;
    }
    if (it->profile == profile)
        return;
    // Copied before the overwrite, since the signal needs the old object and this copy keeps it
    // alive until the receivers have run.
    const cProfile::ptr_t previous = it->profile;
    it->profile = profile;
    it->registered = true;
    emit ProfileChanged(profile, previous);
}

void cManagerCMM_Profile::Unregister(const char* name)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    const auto it = m_Profiles->find(sProfileCacheEntry{QString::fromUtf8(name), {}, false});
    if (it == m_Profiles->end())
        return;
    const cProfile::ptr_t removed = it->profile;
    // The entry goes before the signal, so a receiver that asks for the name again no longer finds
    // the removed profile.
    m_Profiles->erase(it);
    emit ProfileChanged(cProfile::ptr_t(), removed);
}

// Order of attempts: the cached entry, then a file, then the shared display profile. A cached
// entry wins even when its profile is null.
cProfile::ptr_t cManagerCMM_Profile::Get(const QString& name) const
{
    if (name.isEmpty())
        return {};
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    const auto it = m_Profiles->find(sProfileCacheEntry{name, {}, false});
    if (it != m_Profiles->end())
        return it->profile;
    if (name.at(0) != QLatin1Char('*')) {
        // A file path, loaded as asked for; a failure caches nothing, so the next request
        // tries again.
        cProfile::ptr_t p(new cProfile);
        if (!p->Load(name))
            return {};
        // The purge looks at the total, registered names included, but removes only unheld files.
        // With 101 entries, 7 registered and 40 files held elsewhere, 47 remain and this one makes
        // 48. If all are held the set simply grows.
        if (m_Profiles->size() >= kPurgeAt)
            Purge();
        m_Profiles->insert(sProfileCacheEntry{name, p, false});
        return p;
    }
    // Every screen shares the one display profile.
    if (name.contains(QLatin1String("*SCREEN")) && (name.size() <= 7 || name.at(7) != QLatin1Char('0')))
        return Get(QStringLiteral("*SCREEN0"));
    // "*SCREEN1" and "*SCREEN" were redirected above. "*SCREEN0" has '0' at index 7 and ends here
    // while unregistered, so the redirection recurses only once.
    qCritical("%s", qPrintable(QStringLiteral("Constant profile %1 not found\n").arg(name)));
    return {};
}

cProfile::ptr_t cManagerCMM_Profile::Get(const QWidget* widget) const
{
    return Get(ProfileName(widget));
}

cProfile::ptr_t cManagerCMM_Profile::GetDefault(ColorSpace space) const
{
    // A space without a default gives an empty name, for which Get returns null without logging.
    return Get(ProfileName(space));
}

QString cManagerCMM_Profile::ProfileName(ColorSpace space) const
{
    switch (space) {
    case CS_Gray: return QStringLiteral("*Gray22");
    case CS_RGB: return QStringLiteral("*sRGB");
    case CS_CMYK: return QStringLiteral("*CMYK");
    case CS_Lab: return QStringLiteral("*Lab");
    case CS_Indexed: return QStringLiteral("*sRGB");
    default: return QString();
    }
}

QString cManagerCMM_Profile::ProfileName(const QWidget* widget) const
{
    int number = -1;
    // Screens exist only under a GUI application (a plain core application has none).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // indexOf gives -1 for a screen that is not in the list, which leads on to the primary
        // screen and, failing that too, to number 0.
        const QList<QScreen*> screens = QGuiApplication::screens();
        // The platform knows the widget's screen (the shell's provider).
        if (widget)
            number = screens.indexOf(LocateWidgetScreen(widget));
        if (number < 0)
            number = screens.indexOf(QGuiApplication::primaryScreen());
    }
    return QStringLiteral("*SCREEN%1").arg(number < 0 ? 0 : number);
}

void cManagerCMM_Profile::SetWorkingPath(const QString& path)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    m_WorkingPath = path;
}

void cManagerCMM_Profile::Cleanup()
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    Purge();
}

void cManagerCMM_Profile::Purge() const
{
    // Erasing invalidates the iterator, so the scan starts over each time and ends with a full
    // pass that finds nothing. A reference count below 2 means that the set is the only holder.
    for (;;) {
        auto it = m_Profiles->begin();
        for (; it != m_Profiles->end(); ++it)
            if (!it->registered && (!it->profile || it->profile->refCount() < 2))
                break;
        if (it == m_Profiles->end())
            return;
        m_Profiles->erase(it);
    }
}

void cManagerCMM_Profile::NotifyDisplayChanged()
{
    RegisterScreensProfile(*this);
}

void RegisterScreensProfile(cManagerCMM_Profile& manager)
{
    // Each successful load makes a new object, so even an unchanged display file counts as a
    // replacement and emits ProfileChanged. Falling back to sRGB twice registers the same object
    // and emits nothing.
    const sScreenProfileSource source = LocateScreenProfile();
    qDebug("Profile: %s\n", source.path.toLocal8Bit().constData());
    // A path takes precedence over bytes; the bytes are not tried when the file fails to load.
    if (!source.path.isEmpty() || !source.data.isEmpty()) {
        cProfile::ptr_t p(new cProfile);
        const bool loaded = !source.path.isEmpty()
                                ? p->Load(source.path)
                                : p->Load(reinterpret_cast<const unsigned char*>(source.data.constData()),
                                          static_cast<unsigned long>(source.data.size()));
        const cProfile::ptr_t srgb = manager.Get(QStringLiteral("*sRGB"));
        // The order matters: only a loaded profile is probed, and sRGB is dereferenced only when
        // registered. An RGB display profile with a usable table passes; a CMYK one loads but is
        // refused.
        if (loaded && srgb && TakesScreenColours(*p, *srgb)) {
            manager.Register("*SCREEN0", p);
            return;
        }
        if (loaded)
            qWarning("The screen profile takes no RGB colours (another colour space, or no table to the "
                     "screen): sRGB stands in\n");
    }
    manager.Register("*SCREEN0", manager.Get(QStringLiteral("*sRGB")));
}

} // namespace Tavno::DataStorage

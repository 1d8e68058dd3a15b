#include "app/shell/TavnoApplication.h"

#include "app/base/AppVars.h"
#include "app/base/OutOfMemoryNotice.h"
#include "app/base/Locations.h"
#include "app/base/TavnoLogger.h"
#include "app/SettingsCheck.h"
#include "app/shell/TMacPasteboard.h"
#include "core/base/StoredSetting.h"
#include "widgets/ComboWheelNotches.h"
#include "widgets/DecimalKeyFilter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <new>
#include <QFileOpenEvent>

// The resource bundles compiled into the program: registered before the main function runs
// (this file is linked into every program with an application object; a bundle's own static
// registration would be dropped by the linker) and again by the application's initialisation,
// which changes nothing. Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterLibraryBundles()
{
    Q_INIT_RESOURCE(TavnoLib);
    Q_INIT_RESOURCE(Qt4Lib);
}

static bool RegisterBundles()
{
    Q_INIT_RESOURCE(Mattecore);
    RegisterLibraryBundles();
    return true;
}

namespace {

const bool g_BundlesRegistered = RegisterBundles();

const int kIconSizes[] = {16, 24, 32, 48, 64, 96, 128, 256};
// A language code ("pt", or a digit of the old form); more is no code.
constexpr int kMaxLanguageChars = 16;

int g_NoArguments = 0;

} // namespace

TavnoApplication::TavnoApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_EnabledLanguages(QStringLiteral("en de fr es ru it pt jp")),
      m_UnfitSettingsFiles(SettingsFiles::guard()),
      m_Settings(QSettings::NativeFormat, QSettings::UserScope, Tavno::AppVars::companyName(),
                 Tavno::AppVars::applicationName()),
      m_Shell(&m_Settings)
{
    (void)g_BundlesRegistered;
    init(argc, argv);
}

TavnoApplication::TavnoApplication() : TavnoApplication(g_NoArguments, nullptr) {}

TavnoApplication::~TavnoApplication()
{
    removeTranslator(&m_AppTranslator);
    removeTranslator(&m_LibTranslator);
    removeTranslator(&m_QtTranslator);
    m_Settings.sync();
    // The last chance to keep this session's settings (a full disk, a folder gone): the old
    // file stays as it was, and the log says why the changes are missing next time.
    if (m_Settings.status() == QSettings::AccessError)
        TavnoLogger::writeNote(QStringLiteral("The settings could not be written to %1; the changes of this session "
                                              "are not kept")
                                   .arg(m_Settings.fileName()));
}

QStringList TavnoApplication::startupNotices() const
{
    // Whatever was reset since the last look joins the names gathered so far.
    const Tavno::StoredSetting::Replaced found = Tavno::StoredSetting::takeReplaced();
    for (const QString& name : found.names)
        if (!m_ResetNames.contains(name) && m_ResetNames.size() < Tavno::StoredSetting::kMaxRecorded)
            m_ResetNames << name;
    m_ResetCount += found.count;
    QStringList notices = m_StartupNotices;
    const QString reset = SettingsCheck::resetNotice(
        m_ResetNames, std::max(m_ResetCount, int(m_ResetNames.size())),
        TavnoLogger::isLogWritten() ? TavnoLogger::logFileName() : QString());
    if (!reset.isEmpty())
        notices << reset;
    return notices;
}

void TavnoApplication::init(int argc, char** argv)
{
    // The log first, so that every later message of the start is kept.
    TavnoLogger::setupLogFile(Tavno::Locations::logFolder());
    TavnoLogger::installMessageHandler();

    RegisterLibraryBundles();
    Tavno::ShellServices::setInstance(&m_Shell);

    // Qt consults the translator installed last first: application, library, then Qt texts.
    installTranslator(&m_QtTranslator);
    installTranslator(&m_LibTranslator);
    installTranslator(&m_AppTranslator);
    initEnabledLanguages();
    // Numbers typed with a full stop in a language that writes a decimal comma.
    installEventFilter(new Tavno::GUI::DecimalKeyFilter(this));
    // Every list under a touchpad steps one item for each notch that its small deltas add up to.
    installEventFilter(new Tavno::GUI::ComboWheelNotches(this));
    switchLanguage(
        Tavno::StoredSetting::text(m_Settings, QStringLiteral("LangNo"), QStringLiteral("en"), kMaxLanguageChars).toLower());

    // In the interface language now in force.
    for (const QString& file : m_UnfitSettingsFiles.user)
        m_StartupNotices << QCoreApplication::translate("TavnoApplication",
                                                        "The settings file %1 cannot be read: it is not a regular "
                                                        "file, or it is larger than %2 MB. The default settings are "
                                                        "used, and changes made in this session will not be kept.")
                                .arg(QDir::toNativeSeparators(file), QString::number(SettingsFiles::kMaxBytes >> 20));
    for (const QString& file : m_UnfitSettingsFiles.setAside) {
        const QString kept = file + QStringLiteral(".damaged");
        m_StartupNotices << QCoreApplication::translate("TavnoApplication",
                                                        "The settings file %1 could not be read; it was kept as %2, "
                                                        "and the default settings are used.")
                                .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(kept));
        TavnoLogger::writeNote(QStringLiteral("Settings file with a value that cannot be decoded safely set aside as %1")
                                   .arg(kept));
    }
    for (const QString& file : m_UnfitSettingsFiles.user + m_UnfitSettingsFiles.system)
        TavnoLogger::writeNote(QStringLiteral("The settings file %1 is no regular file of at most %2 bytes; "
                                              "its scope's defaults are used")
                                   .arg(file, QString::number(SettingsFiles::kMaxBytes)));
    m_StartupNotices << SettingsCheck::check(m_Settings);
    if (!TavnoLogger::isLogWritten())
        m_StartupNotices << QCoreApplication::translate("TavnoApplication",
                                                        "No log is kept in this session: the folder %1 cannot be "
                                                        "written.")
                                .arg(QDir::toNativeSeparators(Tavno::Locations::logFolder()));

    // The store above is already open under these names; they serve Qt's other facilities
    // (a default-constructed QSettings opens the same file).
    setOrganizationName(Tavno::AppVars::companyName());
    setOrganizationDomain(Tavno::AppVars::makerDomain());
    setApplicationName(Tavno::AppVars::applicationName());
    // The desktop entry the windows belong to (Wayland's application id): without it the
    // compositor took the program's file name, which names no entry, and showed no icon.
    setDesktopFileName(QStringLiteral("mattecore"));

    // The main function ends the program through quit() instead.
    setQuitOnLastWindowClosed(false);

    QIcon icon = multiResIcon(QStringLiteral(":/appicon/Resources/") + Tavno::AppVars::applicationName() +
                              QLatin1Char('_'));
    if (icon.availableSizes().isEmpty())
        icon = multiResIcon(QStringLiteral(":/tavnoicon/tavno_icon_"));
    setWindowIcon(icon);

    m_Arguments.clear();
    for (int i = 0; i < argc && argv; ++i)
        m_Arguments.append(QString::fromUtf8(argv[i]));
}

QIcon TavnoApplication::multiResIcon(const QString& prefix)
{
    QIcon icon;
    for (int size : kIconSizes) {
        const QString name = prefix + QStringLiteral("%1x%1.png").arg(size);
        if (QFileInfo::exists(name))
            icon.addFile(name, QSize(size, size), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

void TavnoApplication::postEventsOpenFileFromParams(QObject* target) { m_FileOpenTarget = target; }

bool TavnoApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen && m_FileOpenTarget) {
        const QString name = static_cast<QFileOpenEvent*>(e)->file();
        if (!name.isEmpty() && QFileInfo::exists(name)) {
            // Handled later in the event loop, after the current event.
            QCoreApplication::postEvent(m_FileOpenTarget, new QFileOpenEvent(name));
            return true;
        }
    }
    return QApplication::event(e);
}

TMacPasteboard* TavnoApplication::Clipboard() const
{
    if (!m_Clipboard)
        m_Clipboard = new TMacPasteboard(const_cast<TavnoApplication*>(this));
    return m_Clipboard;
}

void TavnoApplication::setShowIconsInMenus(bool show) { setAttribute(Qt::AA_DontShowIconsInMenus, !show); }

void TavnoApplication::emitStyleChanged()
{
    emit styleChanged();
    m_Shell.announceStyleChange();
}

bool TavnoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        qCritical("TavnoApplication::notify() : out of memory in an event handler\n");
        Tavno::SayOutOfMemoryLater();
        return false;
    }
}

void TavnoApplication::quit()
{
    emit quitting();
    QCoreApplication::quit();
}

void TavnoApplication::show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon ico, int* pRes)
{
    QMessageBox box(ico, title, msg, buttons);
    const int result = box.exec();
    if (pRes)
        *pRes = result;
}

void TavnoApplication::show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon ico)
{
    show_dialog(title, msg, buttons, ico, nullptr);
}

void TavnoApplication::show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons)
{
    show_dialog(title, msg, buttons, QMessageBox::NoIcon, nullptr);
}

void TavnoApplication::show_dialog(const QString& title, const QString& msg)
{
    show_dialog(title, msg, QMessageBox::Ok, QMessageBox::NoIcon, nullptr);
}

TMacPasteboard* TavnoClipboard()
{
    auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance());
    return application ? application->Clipboard() : nullptr;
}

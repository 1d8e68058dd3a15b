#include "publish/PermaNetworkCookieJar.h"

#include "app/base/StoredVariants.h"
#include "core/base/StoredSetting.h"
#include "core/files/OpenRegularFile.h"
#include "core/files/SafeSaveFile.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkCookie>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

namespace Tavno {
namespace Publish {

namespace {
// What a jar of the program's own holds at most; more is damage.
constexpr int kMaxStoredCookies = 1 << 16;
constexpr int kMaxStoredCookieBytes = 16 << 20;
// The store's text of that many bytes (each byte written as at most four characters).
constexpr qint64 kMaxCookieFileBytes = 4 * qint64(kMaxStoredCookieBytes) + (1 << 20);

void makeOwnerOnly(const QString& folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A private scratch folder for the jar's file: in the temporary folder, or beside the jar where
// that takes none (read-only, gone, full), so that the sign-in is read and kept all the same.
std::unique_ptr<QTemporaryDir> scratchFolder()
{
    auto scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid())
        scratch = std::make_unique<QTemporaryDir>(QFileInfo(cookieFilePath()).absolutePath() +
                                                  QStringLiteral("/.web-XXXXXX"));
    return scratch;
}

// The jar's file as the settings store writes it (the format readers of older jars know), made
// in a private scratch folder of its own; empty when it could not be made.
QByteArray settingsFileBytes(int count, const QByteArray& data)
{
    const std::unique_ptr<QTemporaryDir> scratch = scratchFolder();
    if (!scratch->isValid())
        return QByteArray();
    const QString name = scratch->filePath(QStringLiteral("web.cookie"));
    {
        QSettings file(name, QSettings::IniFormat);
        file.setValue(QStringLiteral("jar_ver"), 1u);
        file.setValue(QStringLiteral("count"), count);
        file.setValue(QStringLiteral("data"), data);
        file.sync();
        if (file.status() != QSettings::NoError)
            return QByteArray();
    }
    QFile written(name);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}
// The jar file's cookies; false when there is no jar of version 1 to read (none, another
// version, or one that is not read: `quiet` keeps the reason out of the log).
bool readJar(QList<QNetworkCookie>* cookies, bool quiet)
{
    // The jar is read through the one open that refuses what is not a regular file (a named
    // pipe in its place would hold the settings store's own open), and taken apart from a copy
    // in a private scratch folder, where the store's reader meets a regular file only.
    QFile jar(cookieFilePath());
    QString reason;
    if (!Files::OpenRegularFile(jar, &reason)) {
        const QFileInfo info(jar.fileName());
        if (!quiet && (info.exists() || info.isSymLink()))
            qCritical("%s", qPrintable(QStringLiteral("The cookie file %1 is not read: %2\n").arg(jar.fileName(), reason)));
        return false;
    }
    if (jar.size() > kMaxCookieFileBytes)
        return false;
    const QByteArray bytes = jar.read(kMaxCookieFileBytes);
    jar.close();
    // The store decodes Qt's encoded values as it reads the file, before any check of ours.
    if (!StoredVariants::isSafeText(bytes)) {
        if (!quiet)
            qCritical("%s", qPrintable(QStringLiteral("The cookie file %1 is not read: it holds a value that cannot be "
                                                      "decoded safely\n")
                                           .arg(jar.fileName())));
        return false;
    }
    const std::unique_ptr<QTemporaryDir> scratch = scratchFolder();
    if (!scratch->isValid())
        return false;
    const QString copy = scratch->filePath(QStringLiteral("web.cookie"));
    {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return false;
    }
    QSettings file(copy, QSettings::IniFormat);
    if (StoredSetting::integer64(file, QStringLiteral("jar_ver"), 0, 0, 0xFFFFFFFFll) != 1)
        return false;
    const int count = StoredSetting::integer(file, QStringLiteral("count"), 0, 0, kMaxStoredCookies);
    const QByteArray data = StoredSetting::bytes(file, QStringLiteral("data"), kMaxStoredCookieBytes);
    QDataStream in(data);
    cookies->clear();
    for (int read = 0; read < count; ++read) {
        QByteArray record;
        in >> record;
        *cookies += QNetworkCookie::parseCookies(record);
        if (in.atEnd())
            break;
    }
    return true;
}

// What tells two cookies apart: name, domain and path.
QByteArray identityOf(const QNetworkCookie& cookie)
{
    return cookie.name() + '\0' + cookie.domain().toUtf8() + '\0' + cookie.path().toUtf8();
}

// Each persistent cookie's whole form by its identity.
QHash<QByteArray, QByteArray> formsOf(const QList<QNetworkCookie>& cookies)
{
    QHash<QByteArray, QByteArray> forms;
    for (const QNetworkCookie& cookie : cookies)
        if (!cookie.isSessionCookie())
            forms.insert(identityOf(cookie), cookie.toRawForm(QNetworkCookie::Full));
    return forms;
}
} // namespace

QString cookieFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        makeOwnerOnly(folder);
    }
    return folder + QLatin1Char('/') + QStringLiteral("web") + QStringLiteral(".cookie");
}

PermaNetworkCookieJar::PermaNetworkCookieJar(QObject* parent) : QNetworkCookieJar(parent) {}

PermaNetworkCookieJar::~PermaNetworkCookieJar() = default;

void PermaNetworkCookieJar::LoadCookies()
{
    QList<QNetworkCookie> cookies;
    m_Read = true;
    m_Stored.clear();
    if (!readJar(&cookies, false))
        return;
    m_Stored = formsOf(cookies);
    setAllCookies(cookies);
}

void PermaNetworkCookieJar::SaveCookies()
{
    purgeOldCookies();
    const QString path = cookieFilePath();
    // The folder is made owner-only before the file is written, so no one else can reach the
    // file even while the settings store replaces it.
    makeOwnerOnly(QFileInfo(path).absolutePath());
    QList<QNetworkCookie> cookies = allCookies();
    // Another running copy may have saved its jar since this one read it: a cookie this jar
    // left as it read it takes that copy's state (added, changed or removed); one it changed
    // keeps its own.
    QList<QNetworkCookie> theirs;
    if (m_Read && readJar(&theirs, true)) {
        const QHash<QByteArray, QByteArray> mine = formsOf(cookies);
        const QHash<QByteArray, QByteArray> now = formsOf(theirs);
        QList<QNetworkCookie> merged;
        for (const QNetworkCookie& cookie : cookies) {
            const QByteArray id = identityOf(cookie);
            if (cookie.isSessionCookie() || m_Stored.value(id) != mine.value(id))
                merged += cookie;
        }
        for (const QNetworkCookie& cookie : theirs) {
            const QByteArray id = identityOf(cookie);
            if (!cookie.isSessionCookie() && m_Stored.value(id) == mine.value(id) &&
                now.value(id) == cookie.toRawForm(QNetworkCookie::Full))
                merged += cookie;
        }
        cookies = merged;
        setAllCookies(cookies);
        purgeOldCookies();
        cookies = allCookies();
    }
    for (int i = cookies.size() - 1; i >= 0; --i)
        if (cookies.at(i).isSessionCookie())
            cookies.removeAt(i);
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        for (const QNetworkCookie& cookie : cookies)
            out << cookie.toRawForm(QNetworkCookie::Full);
    }
    const QByteArray bytes = settingsFileBytes(cookies.size(), data);
    if (bytes.isEmpty())
        return;
    // The one safe save, owner-only from its creation: a failed write keeps the old jar.
    Files::SafeSaveFile file(path);
    file.setPermissions(S_IRUSR | S_IWUSR);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("%s", qPrintable(file.failureText()));
        return;
    }
    m_Read = true;
    m_Stored = formsOf(cookies);
}

void PermaNetworkCookieJar::purgeOldCookies()
{
    QList<QNetworkCookie> cookies = allCookies();
    if (cookies.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const int before = cookies.size();
    for (int i = cookies.size() - 1; i >= 0; --i)
        if (!cookies.at(i).isSessionCookie() && cookies.at(i).expirationDate() < now)
            cookies.removeAt(i);
    if (cookies.size() != before)
        setAllCookies(cookies);
}

void PermaNetworkCookieJar::purgeCookiesForDomain(const QString& domain)
{
    QList<QNetworkCookie> cookies = allCookies();
    if (cookies.isEmpty())
        return;
    const int before = cookies.size();
    for (int i = cookies.size() - 1; i >= 0; --i)
        if (cookies.at(i).domain().contains(domain, Qt::CaseSensitive))
            cookies.removeAt(i);
    if (cookies.size() != before)
        setAllCookies(cookies);
}

} // namespace Publish
} // namespace Tavno

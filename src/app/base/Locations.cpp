#include "app/base/Locations.h"

#include "app/base/AppVars.h"

#include <QDir>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace Tavno {

namespace {

// The password-database entry of the real user, read with the re-entrant call.
bool PasswordEntry(QString* home, QString* gecos)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(std::size_t(size), '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (home && found->pw_dir)
        *home = QFile::decodeName(found->pw_dir);
    if (gecos && found->pw_gecos)
        *gecos = QString::fromUtf8(found->pw_gecos);
    return true;
}

QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString Locations::homeFolder()
{
    // A relative HOME would be taken against whatever folder the program was started in.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return WithoutTrailingSlash(QFile::decodeName(home));
    QString fromDatabase;
    PasswordEntry(&fromDatabase, nullptr);
    return WithoutTrailingSlash(fromDatabase);
}

QString Locations::userDataHome()
{
    // The XDG base directory rules ignore relative paths.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return WithoutTrailingSlash(QFile::decodeName(dataHome));
    const QString home = homeFolder();
    if (home.isEmpty())
        return QString();
    return home + QStringLiteral("/.local/share");
}

QString Locations::logFolder()
{
    QString base = userDataHome();
    if (base.isEmpty())
        base = QDir::rootPath() + QStringLiteral(".local/share");
    return base + QStringLiteral("/TAVNO/Logs");
}

QString Locations::commonDocuments() { return QStringLiteral("/home/Shared"); }

QString Locations::appSupportFolder()
{
    return userDataHome() + QLatin1Char('/') + AppVars::companyName() + QLatin1Char('/') + AppVars::applicationName();
}

QString Locations::currentUserAppDataFolder() { return userDataHome(); }

QString Locations::allUsersAppDataFolder() { return QStringLiteral("/usr/local/share"); }

QString Locations::userPicturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

QString Locations::userDesktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString Locations::userDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void Locations::settleEnvironment()
{
    // Unset, empty or relative (Qt took a relative one against the working folder, so the
    // settings of a start from a terminal went wherever the user stood): the user's own.
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const QString found = homeFolder();
        if (!found.isEmpty())
            ::setenv("HOME", QFile::encodeName(found).constData(), 1);
    }
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        const char* value = std::getenv(name);
        if (value && *value && value[0] != '/')
            ::unsetenv(name);
    }
}

QString Locations::getRealUserName()
{
    QString gecos;
    if (!PasswordEntry(nullptr, &gecos))
        return QString();
    // The comment field holds the full name, then office, phones and so on after commas.
    return gecos.section(QLatin1Char(','), 0, 0);
}

} // namespace Tavno

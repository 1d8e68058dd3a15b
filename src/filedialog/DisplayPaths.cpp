/*
 * Derives the names and paths shown to the user, and classifies paths by file system and mount
 * folder. The functions work on path strings and keep no state except the replaceable file system
 * type lookup, which IsCaseSensitivePath goes through.
 */
#include "filedialog/DisplayPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <pwd.h>
#include <unistd.h>

namespace Tavno::Document::FileFormat {

namespace {

std::function<QByteArray(const QString&)>& fileSystemTypeResolver()
{
    // A function-local static is built on first use, so it does not depend on the initialisation
    // order of other files.
    static std::function<QByteArray(const QString&)> resolver;
    return resolver;
}

QByteArray fileSystemType(const QString& path)
{
    const auto& resolver = fileSystemTypeResolver();
    if (resolver)
        return resolver(path);
    return QStorageInfo(path).fileSystemType();
}

QString userName()
{
    QString name = QString::fromLocal8Bit(qgetenv("USER"));
    // USER may be unset in the environment; the password database then supplies the name, and if
    // that has no entry the name stays empty.
    if (name.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
    }
    return name;
}

} // namespace

QString GetDisplayName(const QString& path)
{
    // QFileInfo gives an empty file name for "/", so the root needs its own case.
    if (path == QLatin1String("/"))
        return QStorageInfo::root().displayName();
    return QFileInfo(path).fileName();
}

QString GetDisplayName(const QFileInfo& info)
{
    return GetDisplayName(info.absoluteFilePath());
}

QString GetDisplayPath(const QString& path)
{
    if (path == QLatin1String("/"))
        return GetDisplayName(path);
    return path;
}

QString GetRelativePath(const QString& root, const QString& path)
{
    if (!path.startsWith(root))
        return QString();
    // Counts the components below the root, then takes that many from the end of the display path.
    // For root /home/u and path /home/u/a/b, n is 2 and the result is "a/b"; for the root itself n
    // is 0 and the result is empty.
    const int n = path.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
    const QStringList parts = GetDisplayPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < n)
        return QString();
    return parts.mid(parts.size() - n).join(QLatin1Char('/'));
}

bool IsCaseSensitivePath(const QString& path)
{
    const QByteArray type = fileSystemType(path);
    return type != "vfat" && type != "exfat" && type != "msdos";
}

void SetFileSystemTypeResolver(std::function<QByteArray(const QString& path)> resolver)
{
    fileSystemTypeResolver() = std::move(resolver);
}

QStringList VolumeParentFolders()
{
    QStringList folders;
    const QString user = userName();
    if (!user.isEmpty()) {
        folders << QStringLiteral("/media/") + user;
        folders << QStringLiteral("/run/media/") + user;
    }
    folders << QStringLiteral("/mnt");
    return folders;
}

bool IsVolumePath(const QString& path)
{
    // Cleaning drops a trailing slash, so /mnt/usb/ becomes /mnt/usb and its parent /mnt is found
    // in the list.
    const QString clean = QDir::cleanPath(path);
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == clean.size() - 1)
        return false;
    return VolumeParentFolders().contains(clean.left(slash));
}

} // namespace Tavno::Document::FileFormat

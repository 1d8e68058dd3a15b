#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QFileInfo;

namespace Tavno::Document::FileFormat {

// The names under which the dialog shows files and folders. This platform has no display
// names of its own: a file shows its name and a path itself; only the file system root has
// a name, its volume's ("/" when it has none).
QString GetDisplayName(const QString& path);
QString GetDisplayName(const QFileInfo& info);
QString GetDisplayPath(const QString& path);
// The display names of the components of `path` below `root`, joined by "/"; empty when
// `path` is not below `root` (compared case-sensitively).
QString GetRelativePath(const QString& root, const QString& path);

// Whether the file system holding `path` tells names apart by case: FAT and exFAT volumes do
// not, everything else does (a path that does not exist counts as case-sensitive).
bool IsCaseSensitivePath(const QString& path);
// Replaces the file-system-type lookup behind IsCaseSensitivePath (tests fake volumes with
// it); an empty function restores QStorageInfo's. Set it before any lookup, on the GUI thread.
void SetFileSystemTypeResolver(std::function<QByteArray(const QString& path)> resolver);

// The folders under which removable volumes are mounted: /media/$USER, /run/media/$USER
// and /mnt (the first two only when the user's name is known).
QStringList VolumeParentFolders();
// Whether `path` is a volume: a direct child of one of VolumeParentFolders().
bool IsVolumePath(const QString& path);

} // namespace Tavno::Document::FileFormat

#include "app/RecentFilesStore.h"

#include "app/StoredAppSettings.h"
#include "core/files/FileChangeLock.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kRecentFiles = "recentFiles";

} // namespace

QString RecentFilesStore::lockFileOf(const QSettings& store)
{
    // Not the store's own "<file>.lock", which the store takes and removes at every write.
    const QFileInfo file(store.fileName());
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".recent.lock");
}

QStringList RecentFilesStore::add(QSettings& store, const QString& file, bool listable)
{
    const Tavno::Files::FileChangeLock lock(lockFileOf(store));
    store.sync();
    QStringList files = StoredAppSettings::recentFiles(store);
    files.removeAll(file);
    if (listable)
        files.append(file);
    if (files.size() > kLimit)
        files.erase(files.begin(), files.end() - kLimit);
    store.setValue(QLatin1String(kRecentFiles), files);
    store.sync();
    return files;
}

void RecentFilesStore::remove(QSettings& store, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const Tavno::Files::FileChangeLock lock(lockFileOf(store));
    store.sync();
    QStringList files = StoredAppSettings::recentFiles(store);
    bool changed = false;
    for (const QString& path : paths)
        changed = files.removeAll(path) > 0 || changed;
    if (changed) {
        store.setValue(QLatin1String(kRecentFiles), files);
        store.sync();
    }
}

#include "filedialog/MountWatcher.h"

#include "filedialog/DisplayPaths.h"

#include <QSocketNotifier>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

std::function<QStringList()>& tableOverride()
{
    static std::function<QStringList()> table;
    return table;
}

QStringList systemMountPoints()
{
    if (tableOverride())
        return tableOverride()();
    QStringList paths;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        paths << volume.rootPath();
    return paths;
}

} // namespace

QStringList MountWatcher::mountedVolumes()
{
    QStringList volumes;
    for (const QString& path : systemMountPoints())
        if (IsVolumePath(path) && !volumes.contains(path))
            volumes << path;
    return volumes;
}

void MountWatcher::setSystemTable(std::function<QStringList()> table)
{
    tableOverride() = std::move(table);
}

MountWatcher::MountWatcher(QObject* parent) : QObject(parent), table_(&systemMountPoints)
{
    known_ = currentVolumes();
    // The kernel reports a changed mount table as an exceptional condition (POLLPRI) of the
    // open file; no read is needed to re-arm it.
    mountInfo_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mountInfo_ >= 0) {
        notifier_ = new QSocketNotifier(mountInfo_, QSocketNotifier::Exception, this);
        connect(notifier_, &QSocketNotifier::activated, this, &MountWatcher::Rescan);
    }
}

MountWatcher::MountWatcher(std::function<QStringList()> table, QObject* parent)
    : QObject(parent), table_(std::move(table))
{
    known_ = currentVolumes();
}

MountWatcher::~MountWatcher()
{
    delete notifier_;
    if (mountInfo_ >= 0)
        ::close(mountInfo_);
}

void MountWatcher::notifyMounted(const QString& path)
{
    emit volumeMounted(path);
}

void MountWatcher::notifyUnmounted()
{
    emit volumeUnmounted();
}

QSet<QString> MountWatcher::currentVolumes() const
{
    QSet<QString> volumes;
    if (!table_)
        return volumes;
    for (const QString& path : table_())
        if (IsVolumePath(path))
            volumes.insert(path);
    return volumes;
}

void MountWatcher::Rescan()
{
    const QSet<QString> now = currentVolumes();
    QStringList mounted;
    for (const QString& path : now)
        if (!known_.contains(path))
            mounted << path;
    // A stable order for several volumes mounted at once.
    std::sort(mounted.begin(), mounted.end());
    int unmounted = 0;
    for (const QString& path : known_)
        if (!now.contains(path))
            ++unmounted;
    known_ = now;
    for (const QString& path : mounted)
        notifyMounted(path);
    for (int i = 0; i < unmounted; ++i)
        notifyUnmounted();
}

} // namespace Tavno::Document::FileFormat

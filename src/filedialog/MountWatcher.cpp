#include "filedialog/MountWatcher.h"

#include "filedialog/DisplayPaths.h"

#include <QFile>
#include <QSocketNotifier>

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

// The mount table is far smaller than this; a larger one is read this far.
constexpr qint64 kMostTableBytes = 16 * 1024 * 1024;

// A field of the table with the kernel's octal escapes (of a space, a tab, a line break and a
// backslash) undone.
QByteArray unescaped(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size() && field.at(i + 1) >= '0' && field.at(i + 1) <= '3' &&
            field.at(i + 2) >= '0' && field.at(i + 2) <= '7' && field.at(i + 3) >= '0' && field.at(i + 3) <= '7') {
            out += char(((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3) | (field.at(i + 3) - '0'));
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

// Read from the kernel's table, never from the mounts themselves: a share that has stopped
// answering would hold any look at it (QStorageInfo's statfs of every mount) for minutes. The
// mounts kept are those QStorageInfo counts as storage: a device path for a source.
QStringList systemMountPoints()
{
    if (tableOverride())
        return tableOverride()();
    QStringList paths;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return paths;
    QByteArray text;
    while (text.size() < kMostTableBytes) {
        const QByteArray part = table.read(std::min<qint64>(64 * 1024, kMostTableBytes - text.size()));
        if (part.isEmpty())
            break;
        text += part;
    }
    for (const QByteArray& line : text.split('\n')) {
        // "id parent major:minor root mount-point options [optional...] - type source options"
        const QList<QByteArray> fields = line.split(' ');
        const int separator = fields.indexOf("-", 6);
        if (separator < 6 || separator + 2 >= fields.size())
            continue;
        const QByteArray& type = fields.at(separator + 1);
        const QByteArray source = unescaped(fields.at(separator + 2));
        if (!source.startsWith('/') || type == "rootfs" || type == "rpc_pipefs")
            continue;
        paths << QFile::decodeName(unescaped(fields.at(4)));
    }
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

#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;

namespace Tavno::Document::FileFormat {

// Tells the dialog when a removable volume (a mount directly under one of
// VolumeParentFolders()) appears or goes. The kernel flags /proc/self/mountinfo whenever the
// mount table changes; the watcher then compares the mounted volumes with those it knew.
// GUI thread only.
class MountWatcher : public QObject {
    Q_OBJECT

public:
    // The mount points of the system table (see setSystemTable), watched live.
    explicit MountWatcher(QObject* parent = nullptr);
    // The mount points come from `table`; nothing is watched, Rescan() compares (tests).
    MountWatcher(std::function<QStringList()> table, QObject* parent);
    ~MountWatcher() override;

    void notifyMounted(const QString& path);
    void notifyUnmounted();

    // The volumes mounted now, in the order of the system table.
    static QStringList mountedVolumes();
    // Replaces the system table (the storage mount points of the kernel's table) for tests; an
    // empty function restores it. GUI thread, before any watcher exists.
    static void setSystemTable(std::function<QStringList()> table);

public slots:
    // Emits volumeMounted for every new volume and volumeUnmounted for every one gone.
    void Rescan();

signals:
    void volumeMounted(QString path);
    void volumeUnmounted();

private:
    QSet<QString> currentVolumes() const;

    std::function<QStringList()> table_;
    QSet<QString> known_;
    int mountInfo_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace Tavno::Document::FileFormat

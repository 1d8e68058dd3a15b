#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Finds which of the recent files are no longer files to offer, on a thread of its own:
// a path on a share that has stopped answering blocks its stat for minutes, which must hold
// neither the window nor a thread of the task scheduler. The thread touches no settings and no
// object of the window; its result comes back queued to this object, and is dropped when this
// object has gone first. Nothing waits for the thread: a quit while a check hangs goes on, and
// the thread ends with the process. GUI thread only.
class RecentFilesCheck : public QObject {
    Q_OBJECT

public:
    explicit RecentFilesCheck(QObject* parent = nullptr);
    ~RecentFilesCheck() override;

    // `added` has just been recorded (it was checked, or is being read or written) beside
    // `others`: these are checked, unless a check is under way, which then never reports
    // `added` gone. One of them that names `added`'s file in another case is reported gone.
    void request(const QStringList& others, const QString& added);
    // Whether a check is under way, its result not yet taken.
    bool running() const { return running_; }

    // A file the list may offer: a regular file on a file system that holds files. The kernel's
    // own views (/proc, /sys and their like) show regular files too, whose reading means
    // something else. Blocks as long as the path's file system does.
    static bool isListableFile(const QString& path);
    // Replaces the check of one entry, run on the check's thread (tests); empty restores it.
    // Takes effect from the next check on.
    static void setEntryCheck(std::function<bool(const QString&)> check);

signals:
    // The end of a check: the entries it found gone, for the receiver to drop from the list as
    // it stands now. running() is false by then.
    void found(const QStringList& gone);

private:
    struct Shared;

    // Invoked queued by name from the check's thread.
    Q_INVOKABLE void take(const QStringList& gone);

    std::shared_ptr<Shared> shared_;
    QSet<QString> addedMeanwhile_;
    bool running_ = false;
};

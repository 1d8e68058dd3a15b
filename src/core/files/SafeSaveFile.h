#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace Tavno::Files {

// The one way a file of ours replaces another: the new contents go into a temporary file in
// the target's own folder (an unnamed one where the file system has them, else a hidden name of
// the target's own pattern, ".<name>.mattecore-XXXXXXXXXXXX.tmp", created exclusively), so no
// user's file is ever opened, truncated or renamed away. Symbolic links are followed to the file
// at the end of the chain (a loop is refused, and so is anything there but a regular file: a
// folder, a pipe, a device), and the folder at its end is opened then: every later step works
// in that folder, so a link another program puts in its place leads nothing elsewhere. The old
// file's mode (and owner and group, where allowed), its user extended attributes (a file
// manager's tags and comments) and its access control list are kept, where the file system
// holds them. commit() flushes and syncs the file,
// renames it over the target in one step and syncs the folder. Until commit() succeeds the
// target is as it was; every failure, a destroyed device included, removes the temporary file.
//
// Opening a target first removes what killed saves of it left, and only that: a file of the
// pattern is ours when its name's last characters are the check of the rest keyed with this
// user's secret (SaveLedger), or, as older saves left them, when it carries the mark of its
// name's random part (an extended attribute); and it must be a regular file of one name, this
// user's, whose lock no live save holds (a save locks its file before the name can be seen as
// proven). A user's file of a similar name passes no check and is never touched; this holds on
// every file system, with extended attributes or without. Every temporary file that bears a name
// is recorded in the ledger from before it has the name until it is gone or the target, so that
// removeRecordedLeftovers() finds what a killed save left also where the target is never saved
// again.
//
// A random-access device for reading and writing, used by one thread at a time.
class SafeSaveFile : public QIODevice {
public:
    explicit SafeSaveFile(const QString& target);
    ~SafeSaveFile() override;

    SafeSaveFile(const SafeSaveFile&) = delete;
    SafeSaveFile& operator=(const SafeSaveFile&) = delete;

    // A fixed mode for the new file, whatever the old one had (files only their owner may read).
    void setPermissions(unsigned mode);
    // For contents that another writer puts in by the file's name (a printer): the temporary
    // file gets its name at open(), temporaryFileName(), and keeps it until commit().
    void setNamedTemporary(bool named) { namedWanted_ = named; }
    QString temporaryFileName() const;

    // Creates the temporary file; false with failureText() set when it cannot.
    bool open(OpenMode mode) override;
    // Puts the written file in the target's place. The device is closed afterwards either way.
    bool commit();
    // Closing without commit() discards the temporary file.
    void close() override;
    // Gives the save up with the system's reason for it (the caller found the contents
    // wrong); the temporary file goes.
    void abandon(int error);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

    // The path as given, the file at the end of its links (after open()), and the errno of
    // the first failure (0 while there is none).
    const QString& target() const { return target_; }
    QString finalFileName() const;
    int systemError() const { return error_; }
    // The file and the system's reason, translated; empty while nothing failed.
    QString failureText() const;
    // The reason alone, for a message of the caller's own; empty while nothing failed.
    QString failureReason() const;

    // Removes what killed saves left wherever the ledger recorded it (the same proof as at a
    // save's start: a live save's file, a user's, a changed one stays), and forgets the records
    // of files that are gone; a folder out of reach keeps its records for a while. How many
    // files went. For the start of the program; may block on a folder that does not answer.
    static int removeRecordedLeftovers();

    // Off: every save takes the named form, as on file systems without unnamed files.
    static void setUnnamedTemporariesAllowed(bool allowed);
    // Told of each sync that succeeded: `folder` false for the new file (before it takes the
    // target's place), true for the folder (after); `path` is the resolved target or its
    // folder. For tests; null for none.
    using SyncObserver = void (*)(bool folder, const QByteArray& path);
    static void setSyncObserver(SyncObserver observer);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);
    bool flushBuffer();
    bool resolveTarget();
    void removeLeftovers() const;
    bool createTemporary();
    bool createNamed();
    // Applies the mode, syncs the file and sees it close cleanly, before it takes a name.
    bool finishFile();
    bool linkTemporary();
    // Where the unnamed file cannot be linked (a sandbox's filter, a file system that makes
    // such files but cannot name them), its contents go into a named temporary file.
    bool nameByCopy();
    void recordTemporary(const QByteArray& name);
    // A path to `name` in the folder opened at the start (the folder itself for an empty name).
    QByteArray inFolder(const QByteArray& name) const;
    void applyMode();
    void carryAttributes(bool accessList) const;
    void discard();

    QString target_;
    QByteArray folder_;      // where the temporary file lives: the folder of the resolved target
    QByteArray finalPath_;   // the target after its links
    QByteArray stem_;        // ".<stem>.mattecore-<token>.tmp" is the pattern of this target's temporaries
    QByteArray namedPath_;   // the temporary file's name while it has one
    QByteArray recordedPath_; // its absolute path in the ledger's record, while it has one
    int fd_ = -1;
    int dirFd_ = -1;         // folder_, opened when the target is resolved: every step works in it
    bool unnamed_ = false;
    bool marked_ = false;
    bool namedWanted_ = false;
    bool targetExisted_ = false;
    unsigned oldMode_ = 0;
    unsigned oldUid_ = 0;
    unsigned oldGid_ = 0;
    int fixedMode_ = -1;
    int error_ = 0;
    QString reason_; // in place of the system's text of error_, for a refusal of our own
    qint64 size_ = 0;
    // Writes gathered before they reach the file; bufferStart_ is their offset in it.
    std::vector<char> buffer_;
    qint64 bufferStart_ = 0;
};

} // namespace Tavno::Files

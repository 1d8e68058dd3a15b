#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace Tavno::Document::FileFormat {

// The one way a file of ours replaces another: the new contents go into a temporary file in
// the target's own folder (an unnamed one where the file system has them, else a hidden name of
// the target's own pattern, ".<name>.XXXXXX.tmp", created exclusively), so no user's file is
// ever opened, truncated or renamed away. A symbolic link is followed to the file it names; the
// old file's mode (and owner and group, where allowed) is kept. commit() flushes and syncs the
// file, renames it over the target in one step and syncs the folder. Until commit() succeeds the
// target is as it was; every failure, a destroyed device included, removes the temporary file.
// Opening a target first removes the leftovers of its pattern that no live save holds (each
// save keeps a lock on its file), so a killed save leaves litter only until the next save.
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

    // Creates the temporary file; false with failureText() set when it cannot.
    bool open(OpenMode mode) override;
    // Puts the written file in the target's place. The device is closed afterwards either way.
    bool commit();
    // Closing without commit() discards the temporary file.
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

    // The path as given, and the errno of the first failure (0 while there is none).
    const QString& target() const { return target_; }
    int systemError() const { return error_; }
    // The file and the system's reason, translated; empty while nothing failed.
    QString failureText() const;

    // Off: every save takes the named form, as on file systems without unnamed files.
    static void setUnnamedTemporariesAllowed(bool allowed);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);
    bool flushBuffer();
    bool createTemporary();
    bool nameTemporary();
    void applyMode();
    void discard();

    QString target_;
    QByteArray folder_;      // where the temporary file lives: the folder of the resolved target
    QByteArray finalPath_;   // the target after its links
    QByteArray stem_;        // ".<stem>.XXXXXX.tmp" is the pattern of this target's temporaries
    QByteArray namedPath_;   // the temporary file's name while it has one
    int fd_ = -1;
    bool unnamed_ = false;
    bool targetExisted_ = false;
    unsigned oldMode_ = 0;
    unsigned oldUid_ = 0;
    unsigned oldGid_ = 0;
    int fixedMode_ = -1;
    int error_ = 0;
    qint64 size_ = 0;
    // Writes gathered before they reach the file; bufferStart_ is their offset in it.
    std::vector<char> buffer_;
    qint64 bufferStart_ = 0;
};

} // namespace Tavno::Document::FileFormat

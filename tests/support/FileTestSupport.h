#pragma once

// Shared by the tests of files that replace others: the entries and bytes of a folder, a thread
// without the superuser's right to ignore file modes, the syncs a safe save reports, and a run
// of a program (this test again, say) on a small file system of its own.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace FileTest {

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file under a name given as the system's bytes, which a QString may not hold (Latin-1 bytes
// on a UTF-8 system, as another program writes them).
inline bool writeBytesUnder(const QByteArray& localPath, const QByteArray& bytes)
{
    const int fd = ::open(localPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

// Every entry of a folder, hidden ones included, sorted.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The save ledger in a folder of the test's own while it lives (it follows XDG_STATE_HOME),
// and the environment as it was afterwards.
class PrivateLedgerFolder {
public:
    PrivateLedgerFolder() : previous_(qgetenv("XDG_STATE_HOME"))
    {
        if (folder_.isValid())
            qputenv("XDG_STATE_HOME", QFile::encodeName(folder_.path()));
    }
    ~PrivateLedgerFolder()
    {
        if (previous_.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", previous_);
    }
    PrivateLedgerFolder(const PrivateLedgerFolder&) = delete;
    PrivateLedgerFolder& operator=(const PrivateLedgerFolder&) = delete;
    bool isValid() const { return folder_.isValid(); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};

inline mode_t modeOf(const QString& file)
{
    struct stat st { };
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// An extended attribute of a file (links not followed), or "<none>" when it has none of the name.
inline QByteArray attributeOf(const QString& file, const char* name)
{
    const QByteArray path = QFile::encodeName(file);
    const ssize_t size = ::lgetxattr(path.constData(), name, nullptr, 0);
    if (size < 0)
        return QByteArrayLiteral("<none>");
    QByteArray value(int(size), '\0');
    return ::lgetxattr(path.constData(), name, value.data(), std::size_t(size)) == size ? value : QByteArray("<unread>");
}

inline bool setAttribute(const QString& file, const char* name, const QByteArray& value)
{
    return ::lsetxattr(QFile::encodeName(file).constData(), name, value.constData(), std::size_t(value.size()), 0) == 0;
}

// A POSIX access control list as the kernel keeps it in "system.posix_acl_access" (and a
// folder's default list in "system.posix_acl_default"): version 2, then each entry's tag,
// permissions and id, little-endian, in the order of their tags.
struct AclEntry {
    std::uint16_t tag; // 0x01 owner, 0x02 a user, 0x04 the group, 0x08 a group, 0x10 mask, 0x20 others
    std::uint16_t permissions;
    std::uint32_t id;
};

inline QByteArray aclBytes(std::initializer_list<AclEntry> entries)
{
    QByteArray bytes;
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.tag == 0x02 || e.tag == 0x08 ? e.id : 0xFFFFFFFFu, 4);
    }
    return bytes;
}

// While it lives, the calling thread obeys file modes even as the superuser: the rights to
// override them leave its effective set (they stay permitted and come back at the end). Does
// nothing for an ordinary user, who has none.
class ThreadObeysFileModes {
public:
    ThreadObeysFileModes()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~ThreadObeysFileModes()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    ThreadObeysFileModes(const ThreadObeysFileModes&) = delete;
    ThreadObeysFileModes& operator=(const ThreadObeysFileModes&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// The syncs of the one safe save while it lives (install it with
// SafeSaveFile::setSyncObserver(&SyncRecord::observe)): each with what the synced file held at
// that moment, so a test sees whether the file was synced before it took the target's place.
class SyncRecord {
public:
    struct Sync {
        bool folder;
        QString path;     // canonical
        QByteArray bytes; // of the target at that moment (files only)
    };
    SyncRecord() { current() = this; }
    ~SyncRecord() { current() = nullptr; }
    SyncRecord(const SyncRecord&) = delete;
    SyncRecord& operator=(const SyncRecord&) = delete;

    static void observe(bool folder, const QByteArray& path)
    {
        SyncRecord* record = current();
        if (!record)
            return;
        const QString name = QFile::decodeName(path);
        Sync sync{folder, QFileInfo(name).canonicalFilePath(), folder ? QByteArray() : bytesOf(name)};
        if (sync.path.isEmpty())
            sync.path = QFileInfo(name).absoluteFilePath();
        const std::lock_guard<std::mutex> lock(record->mutex_);
        record->syncs_.push_back(sync);
    }
    std::vector<Sync> syncs() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return syncs_;
    }

private:
    static SyncRecord*& current()
    {
        static SyncRecord* record = nullptr;
        return record;
    }
    mutable std::mutex mutex_;
    std::vector<Sync> syncs_;
};

// Writes the file until the disk it is on is full; false when it cannot be made.
inline bool fillDisk(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::vector<char> chunk(1 << 16, 'f');
    for (std::size_t size = chunk.size(); size > 0;)
        if (::write(fd, chunk.data(), size) < 0)
            size /= 2;
    ::close(fd);
    return true;
}

// The kinds of file system a test can run a program on.
//   Tmpfs: `kib` KiB, extended attributes of every namespace, unnamed files.
//   Ramfs: no size limit, and no user extended attributes (as FAT, exFAT and most FUSE shares).
//   Exfat: `kib` KiB of a real exFAT file system through FUSE on a loop device (superuser only):
//     no extended attributes, no unnamed files, no links, modes and owners fixed by the mount.
//   ExfatGone: the same, whose FUSE server has ended before the program starts, as a share whose
//     server died: every access to it fails with ENOTCONN.
enum class Disk { Tmpfs, Ramfs, Exfat, ExfatGone };

inline const char* diskName(Disk disk)
{
    return disk == Disk::Tmpfs ? "tmpfs" : disk == Disk::Ramfs ? "ramfs" : disk == Disk::Exfat ? "exfat" : "gone exfat";
}

// A program run in a mount namespace of its own with an empty file system of that kind on
// `folder` (a superuser's, or else a user namespace's mount; nothing reaches the rest of the
// system, and everything the run started ends with it). Its exit code, or -1 when the file system
// could not be made; its output in `output`.
inline int runOnDisk(Disk disk, const QString& folder, int kib, const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, QString& output, int timeoutMs = 300000)
{
    QStringList wrapper;
    const bool exfat = disk == Disk::Exfat || disk == Disk::ExfatGone;
    // Said as such: the wrapper would only tell that the namespace was refused.
    if (exfat && ::geteuid() != 0) {
        output = QStringLiteral("an exFAT disk takes the superuser here (a loop device and a FUSE block mount)");
        return -1;
    }
    if (::geteuid() != 0 && !exfat)
        wrapper << QStringLiteral("--map-root-user");
    wrapper << QStringLiteral("--mount") << QStringLiteral("--propagation") << QStringLiteral("private");
    // A process namespace of its own: the FUSE server goes with the run, and the loop device
    // (detached at once, so lazily) with the server; its own /proc shows no other process. The
    // leak checker reads the run's threads under /proc by the namespace's ids, so the system's
    // /proc would end its check in failure.
    if (exfat)
        wrapper << QStringLiteral("--pid") << QStringLiteral("--fork") << QStringLiteral("--kill-child")
                << QStringLiteral("--mount-proc");
    wrapper << QStringLiteral("sh") << QStringLiteral("-c");
    QString script;
    if (disk == Disk::Tmpfs) {
        script = QStringLiteral("mount -t tmpfs -o size=%1k,mode=0755 tmpfs \"$0\" || exit 97; ").arg(kib);
    } else if (disk == Disk::Ramfs) {
        script = QStringLiteral("mount -t ramfs -o mode=0755 ramfs \"$0\" || exit 97; ");
    } else {
        script = QStringLiteral("image=\"$0.exfat\"; rm -f \"$image\"; "
                                "truncate -s %1k \"$image\" && mkfs.exfat \"$image\" >/dev/null || exit 97; "
                                "device=$(losetup -f --show \"$image\") || exit 97; "
                                "mount.exfat-fuse -o uid=$(id -u),gid=$(id -g) \"$device\" \"$0\" >/dev/null "
                                "|| { losetup -d \"$device\"; exit 97; }; losetup -d \"$device\"; ")
                     .arg(kib);
    }
    // The server is the one process of its program in the namespace.
    if (disk == Disk::ExfatGone)
        script += QStringLiteral("server=$(readlink -f \"$(command -v mount.exfat-fuse)\"); "
                                 "for p in /proc/[0-9]*; do [ \"$(readlink \"$p/exe\")\" = \"$server\" ] && "
                                 "kill -9 \"${p#/proc/}\"; done; ");
    // On exFAT the run's unmount follows it, and its image goes.
    if (exfat)
        script += QStringLiteral("\"$@\"; code=$?; fusermount -u \"$0\"; rm -f \"$0.exfat\"; exit $code");
    else
        script += QStringLiteral("exec \"$@\"");
    wrapper << script << folder << program << arguments;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), wrapper);
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        output = QString::fromLocal8Bit(child.readAll());
        return -2;
    }
    output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit)
        return -3;
    return child.exitCode() == 97 ? -1 : child.exitCode();
}

inline int runOnSmallDisk(const QString& folder, int kib, const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment, QString& output, int timeoutMs = 300000)
{
    return runOnDisk(Disk::Tmpfs, folder, kib, program, arguments, environment, output, timeoutMs);
}

// The test that runs now, run again on a disk mounted on `folder`: in that run smallDiskFolder()
// names the folder; `temporary` puts the temporary folder (TMPDIR) there too. The run's exit code
// (0 when every check in it passed).
inline const char* kSmallDiskVariable = "MATTECORE_TEST_SMALL_DISK";

inline QString smallDiskFolder()
{
    return QString::fromLocal8Bit(qgetenv(kSmallDiskVariable));
}

inline int rerunOnDisk(Disk disk, const QString& folder, int kib, const QString& testName, QString& output,
                       bool temporary = false)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSmallDiskVariable), folder);
    if (temporary)
        environment.insert(QStringLiteral("TMPDIR"), folder);
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return runOnDisk(disk, folder, kib, self, {QStringLiteral("--gtest_filter=") + testName}, environment, output);
}

inline int rerunOnSmallDisk(const QString& folder, int kib, const QString& testName, QString& output,
                            bool temporary = false)
{
    return rerunOnDisk(Disk::Tmpfs, folder, kib, testName, output, temporary);
}

// For a test that checks what happens on a disk of a kind: true in the run on such a disk (of
// `kib` KiB where the kind has a size; smallDiskFolder() names it), where the test goes on with
// its checks; otherwise that run is started, must have passed, and false is returned.
inline bool runsOnDisk(Disk disk, int kib, bool temporary = false)
{
    if (!smallDiskFolder().isEmpty()) {
        std::printf("on the %s disk\n", diskName(disk));
        std::fflush(stdout);
        return true;
    }
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("disk"));
    EXPECT_TRUE(QDir().mkpath(folder));
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString output;
    const int code = rerunOnDisk(
        disk, folder, kib,
        QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(test->name()), output,
        temporary);
    EXPECT_NE(code, -1) << "no " << diskName(disk) << " disk could be mounted: " << output.toStdString();
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("on the %1 disk").arg(QLatin1String(diskName(disk)))))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return false;
}

inline bool runsOnSmallDisk(int kib, bool temporary = false)
{
    return runsOnDisk(Disk::Tmpfs, kib, temporary);
}

} // namespace FileTest

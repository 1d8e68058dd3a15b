#pragma once

// The awkward targets that every file the program replaces meets (images and projects, PDF
// files, colour profiles): users' files that look like temporary ones, links and chains of
// links, a dangling link, a loop, private and foreign-owned files, tags and an access list, a
// new file in a folder with a default access list, a write-protected file and folder, a folder
// or a pipe in the file's place, a missing folder, the longest name, and a full disk.
// One table, run for each writer: either the old file is byte for byte as it was, or the new
// one is complete, synced before it took the target's place and its folder synced after; no
// temporary file is ever left; a failure names the file and the system's reason.

#include "FileTestSupport.h"

#include "core/files/SafeSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace AwkwardTargets {

using namespace FileTest;

// What a writer did with a target: saved, or not, with the message the user gets.
struct Attempt {
    bool saved = false;
    QString message;
};

// A writer of one kind of file under test.
struct Writer {
    QString type; // the files' extension
    std::function<Attempt(const QString& target)> write;
    // The message of a failure: the target as the user named it and the system's reason.
    std::function<QString(const QString& target, const QString& reason)> failure;
    // Whether the file holds this writer's new contents, complete.
    std::function<bool(const QString& file)> holdsNew;
};

struct Outcome {
    QString target;      // the path the writer is given
    QString written;     // the file that must hold the new contents (success only)
    QString folder;      // whose entries are checked
    QStringList entries; // the folder's entries afterwards, whatever happened
};

struct Case {
    const char* name;
    std::function<Outcome(const QString& base, const QString& type)> prepare;
    const char* reason; // null: the write succeeds
    std::function<void(const Outcome&)> check = nullptr;
    // Written without the superuser's right to ignore file modes (the refusals a user meets).
    bool asUser = false;
};

inline QByteArray linkText(const QString& link)
{
    char text[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), text, sizeof text);
    return n < 0 ? QByteArray() : QByteArray(text, int(n));
}

inline void makeLink(const QString& contents, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(contents).constData(), QFile::encodeName(link).constData()), 0);
}

// rw for the owner and user 65534, r for the group and group 65534, nothing for others: mode
// 0660 by its mask.
inline QByteArray sharedAccessList()
{
    return aclBytes({{0x01, 6, 0}, {0x02, 6, 65534}, {0x04, 4, 0}, {0x08, 4, 65534}, {0x10, 6, 0}, {0x20, 0, 0}});
}

inline const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"users_look_alikes_of_temporary_files_are_kept",
         [](const QString& base, const QString& type) {
             const QString t = QStringLiteral("t.") + type;
             // The last is the exact pattern of ours, but the user's: it carries no mark of ours.
             const QStringList users = {t + QStringLiteral(".tmp"), QLatin1Char('.') + t + QStringLiteral(".tmp"),
                                        QLatin1Char('.') + t + QStringLiteral(".Notes1.tmp"),
                                        QLatin1Char('.') + t + QStringLiteral(".ABCDEF.tmp"), t + QLatin1Char('~'),
                                        QLatin1Char('.') + t + QStringLiteral(".mattecore-AbCdEfGhIjKl.tmp")};
             writeBytes(base + QLatin1Char('/') + t, "old contents");
             for (const QString& name : users)
                 writeBytes(base + QLatin1Char('/') + name, "the user's own " + name.toUtf8());
             return Outcome{base + QLatin1Char('/') + t, base + QLatin1Char('/') + t, base, sorted(users + QStringList{t})};
         },
         nullptr,
         [](const Outcome& o) {
             for (const QString& name : o.entries)
                 if (name != QFileInfo(o.target).fileName())
                     EXPECT_EQ(bytesOf(o.folder + QLatin1Char('/') + name), "the user's own " + name.toUtf8())
                         << name.toStdString();
         }},
        {"a_link_is_followed_and_stays",
         [](const QString& base, const QString& type) {
             writeBytes(base + QStringLiteral("/real.") + type, "old contents");
             makeLink(QStringLiteral("real.") + type, base + QStringLiteral("/link.") + type);
             return Outcome{base + QStringLiteral("/link.") + type, base + QStringLiteral("/real.") + type, base,
                            sorted({QStringLiteral("link.") + type, QStringLiteral("real.") + type})};
         },
         nullptr,
         [](const Outcome& o) {
             EXPECT_TRUE(QFileInfo(o.target).isSymLink());
             EXPECT_EQ(linkText(o.target), QFile::encodeName(QFileInfo(o.written).fileName()));
         }},
        {"a_chain_of_links_is_followed_to_its_end",
         [](const QString& base, const QString& type) {
             QDir(base).mkdir(QStringLiteral("real"));
             const QString end = base + QStringLiteral("/real/c.") + type;
             writeBytes(end, "old contents");
             ::chmod(QFile::encodeName(end).constData(), 0640);
             makeLink(QStringLiteral("b.") + type, base + QStringLiteral("/a.") + type);
             makeLink(QStringLiteral("real/c.") + type, base + QStringLiteral("/b.") + type);
             return Outcome{base + QStringLiteral("/a.") + type, end, base,
                            sorted({QStringLiteral("a.") + type, QStringLiteral("b.") + type, QStringLiteral("real")})};
         },
         nullptr,
         [](const Outcome& o) {
             const QString type = QFileInfo(o.target).suffix();
             EXPECT_EQ(linkText(o.target), QFile::encodeName(QStringLiteral("b.") + type));
             EXPECT_EQ(linkText(o.folder + QStringLiteral("/b.") + type), QFile::encodeName(QStringLiteral("real/c.") + type));
             EXPECT_EQ(modeOf(o.written), mode_t(0640));
             EXPECT_EQ(entriesOf(o.folder + QStringLiteral("/real")), QStringList{QStringLiteral("c.") + type});
         }},
        {"a_dangling_link_makes_the_file_it_names",
         [](const QString& base, const QString& type) {
             QDir(base).mkdir(QStringLiteral("real"));
             makeLink(QStringLiteral("real/d.") + type, base + QStringLiteral("/new.") + type);
             return Outcome{base + QStringLiteral("/new.") + type, base + QStringLiteral("/real/d.") + type, base,
                            sorted({QStringLiteral("new.") + type, QStringLiteral("real")})};
         },
         nullptr,
         [](const Outcome& o) {
             EXPECT_TRUE(QFileInfo(o.target).isSymLink());
             EXPECT_EQ(entriesOf(o.folder + QStringLiteral("/real")), QStringList{QFileInfo(o.written).fileName()});
         }},
        {"a_loop_of_links_is_refused",
         [](const QString& base, const QString& type) {
             makeLink(QStringLiteral("loop.") + type, base + QStringLiteral("/loop.") + type);
             return Outcome{base + QStringLiteral("/loop.") + type, QString(), base, {QStringLiteral("loop.") + type}};
         },
         "Too many levels of symbolic links"},
        {"a_private_file_stays_private",
         [](const QString& base, const QString& type) {
             const QString t = base + QStringLiteral("/t.") + type;
             writeBytes(t, "old contents");
             ::chmod(QFile::encodeName(t).constData(), 0600);
             return Outcome{t, t, base, {QStringLiteral("t.") + type}};
         },
         nullptr, [](const Outcome& o) { EXPECT_EQ(modeOf(o.target), mode_t(0600)); }},
        {"owner_group_and_mode_are_kept",
         [](const QString& base, const QString& type) {
             const QString t = base + QStringLiteral("/t.") + type;
             writeBytes(t, "old contents");
             const QByteArray name = QFile::encodeName(t);
             // Only the superuser may give a file away; an ordinary user's file stays the user's.
             if (::geteuid() == 0)
                 ::chown(name.constData(), 65534, 65534);
             ::chmod(name.constData(), 0664);
             return Outcome{t, t, base, {QStringLiteral("t.") + type}};
         },
         nullptr,
         [](const Outcome& o) {
             struct stat st { };
             ASSERT_EQ(::stat(QFile::encodeName(o.target).constData(), &st), 0);
             EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? uid_t(65534) : ::geteuid());
             if (::geteuid() == 0)
                 EXPECT_EQ(st.st_gid, gid_t(65534));
             EXPECT_EQ(st.st_mode & 07777, mode_t(0664));
         }},
        {"tags_comments_and_access_list_are_kept",
         [](const QString& base, const QString& type) {
             const QString t = base + QStringLiteral("/t.") + type;
             writeBytes(t, "old contents");
             ::chmod(QFile::encodeName(t).constData(), 0640);
             // The test's disk must hold them (ext4, tmpfs, btrfs, xfs do).
             EXPECT_TRUE(setAttribute(t, "user.xdg.tags", "red,project"));
             EXPECT_TRUE(setAttribute(t, "user.xdg.comment", "a user's comment"));
             EXPECT_TRUE(setAttribute(t, "system.posix_acl_access", sharedAccessList()));
             return Outcome{t, t, base, {QStringLiteral("t.") + type}};
         },
         nullptr,
         [](const Outcome& o) {
             EXPECT_EQ(attributeOf(o.target, "user.xdg.tags"), QByteArray("red,project"));
             EXPECT_EQ(attributeOf(o.target, "user.xdg.comment"), QByteArray("a user's comment"));
             EXPECT_EQ(attributeOf(o.target, "system.posix_acl_access"), sharedAccessList());
             EXPECT_EQ(modeOf(o.target), mode_t(0660));
         }},
        {"a_new_file_in_a_shared_folder_gets_what_the_folder_gives",
         [](const QString& base, const QString& type) {
             // Beside it, a folder of the same default list and a file made there by hand.
             for (const char* name : {"/shared", "/model"}) {
                 QDir().mkpath(base + QLatin1String(name));
                 EXPECT_TRUE(setAttribute(base + QLatin1String(name), "system.posix_acl_default", sharedAccessList()));
             }
             const int fd = ::open(QFile::encodeName(base + QStringLiteral("/model/by-hand")).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
             EXPECT_GE(fd, 0);
             ::close(fd);
             const QString t = base + QStringLiteral("/shared/t.") + type;
             return Outcome{t, t, base + QStringLiteral("/shared"), {QStringLiteral("t.") + type}};
         },
         nullptr,
         [](const Outcome& o) {
             const QString byHand = o.folder + QStringLiteral("/../model/by-hand");
             EXPECT_EQ(modeOf(o.target), modeOf(byHand));
             EXPECT_EQ(attributeOf(o.target, "system.posix_acl_access"), attributeOf(byHand, "system.posix_acl_access"));
         }},
        {"a_write_protected_file_is_refused",
         [](const QString& base, const QString& type) {
             const QString t = base + QStringLiteral("/t.") + type;
             writeBytes(t, "old contents");
             ::chmod(QFile::encodeName(t).constData(), 0444);
             return Outcome{t, QString(), base, {QStringLiteral("t.") + type}};
         },
         "Permission denied", [](const Outcome& o) { EXPECT_EQ(modeOf(o.target), mode_t(0444)); }, true},
        {"a_write_protected_folder_is_refused",
         [](const QString& base, const QString& type) {
             const QString folder = base + QStringLiteral("/locked");
             QDir().mkpath(folder);
             writeBytes(folder + QStringLiteral("/t.") + type, "old contents");
             ::chmod(QFile::encodeName(folder).constData(), 0555);
             return Outcome{folder + QStringLiteral("/t.") + type, QString(), folder, {QStringLiteral("t.") + type}};
         },
         "Permission denied", nullptr, true},
        {"a_folder_in_the_files_place_is_refused",
         [](const QString& base, const QString& type) {
             const QString t = base + QStringLiteral("/t.") + type;
             QDir().mkpath(t);
             writeBytes(t + QStringLiteral("/inside"), "inside");
             return Outcome{t, QString(), base, {QStringLiteral("t.") + type}};
         },
         "Is a directory",
         [](const Outcome& o) {
             EXPECT_TRUE(QFileInfo(o.target).isDir());
             EXPECT_EQ(entriesOf(o.target), QStringList{QStringLiteral("inside")});
             EXPECT_EQ(bytesOf(o.target + QStringLiteral("/inside")), QByteArray("inside"));
         }},
        {"a_pipe_in_the_files_place_is_refused_and_stays",
         [](const QString& base, const QString& type) {
             const QString t = base + QStringLiteral("/t.") + type;
             EXPECT_EQ(::mkfifo(QFile::encodeName(t).constData(), 0644), 0);
             return Outcome{t, QString(), base, {QStringLiteral("t.") + type}};
         },
         "Not a regular file",
         [](const Outcome& o) {
             struct stat st { };
             ASSERT_EQ(::lstat(QFile::encodeName(o.target).constData(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"a_missing_folder_is_refused",
         [](const QString& base, const QString& type) {
             return Outcome{base + QStringLiteral("/gone/t.") + type, QString(), base, {}};
         },
         "No such file or directory"},
        {"a_name_of_255_bytes_is_saved",
         [](const QString& base, const QString& type) {
             const QString name = QString(254 - type.size(), QLatin1Char('n')) + QLatin1Char('.') + type;
             writeBytes(base + QLatin1Char('/') + name, "old contents");
             return Outcome{base + QLatin1Char('/') + name, base + QLatin1Char('/') + name, base, {name}};
         },
         nullptr, [](const Outcome& o) { EXPECT_EQ(QFile::encodeName(QFileInfo(o.target).fileName()).size(), 255); }},
    };
    return table;
}

inline std::string caseName(const ::testing::TestParamInfo<std::size_t>& info)
{
    return cases()[info.param].name;
}

// One case for one writer, in the empty folder `base`.
// What a path holds; a pipe or a device in its place is not opened, which could wait forever.
inline QByteArray contentsOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir() ? QByteArray("<not a file>") : bytesOf(path);
}

inline void run(const Case& c, const Writer& w, const QString& base)
{
    const Outcome o = c.prepare(base, w.type);
    const QByteArray oldBytes = contentsOf(o.target);
    const QByteArray oldWritten = o.written.isEmpty() ? QByteArray() : bytesOf(o.written);
    SyncRecord record;
    Tavno::Files::SafeSaveFile::setSyncObserver(&SyncRecord::observe);
    Attempt attempt;
    {
        std::optional<ThreadObeysFileModes> obey;
        if (c.asUser)
            obey.emplace();
        attempt = w.write(o.target);
    }
    Tavno::Files::SafeSaveFile::setSyncObserver(nullptr);
    ::chmod(QFile::encodeName(o.folder).constData(), 0755);
    if (c.reason) {
        EXPECT_FALSE(attempt.saved);
        EXPECT_EQ(attempt.message, w.failure(o.target, QLatin1String(c.reason)));
        EXPECT_EQ(contentsOf(o.target), oldBytes);
    } else {
        ASSERT_TRUE(attempt.saved) << attempt.message.toStdString();
        EXPECT_TRUE(attempt.message.isEmpty()) << attempt.message.toStdString();
        EXPECT_TRUE(w.holdsNew(o.written));
        // The new file was synced while the target still held the old contents, its folder
        // after it took the target's place.
        const std::vector<SyncRecord::Sync> syncs = record.syncs();
        ASSERT_EQ(syncs.size(), 2u);
        EXPECT_FALSE(syncs[0].folder);
        EXPECT_EQ(syncs[0].path, QFileInfo(o.written).canonicalFilePath());
        EXPECT_EQ(syncs[0].bytes, oldWritten);
        EXPECT_TRUE(syncs[1].folder);
        EXPECT_EQ(syncs[1].path, QFileInfo(o.written).canonicalPath());
    }
    EXPECT_EQ(entriesOf(o.folder), o.entries);
    if (c.check)
        c.check(o);
}

inline std::uint64_t freeBytes(const QString& folder)
{
    struct statvfs fs { };
    return ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 ? std::uint64_t(fs.f_bavail) * fs.f_frsize : 0;
}

// The full disk, in a run on a small disk mounted on `folder` (FileTest::rerunOnSmallDisk): the
// old file stays, the reason is the disk's, the space the failed write took is free again, and
// once there is room the next file is written.
inline void runFullDisk(const Writer& w, const QString& folder)
{
    const QString t = folder + QStringLiteral("/t.") + w.type;
    ASSERT_TRUE(writeBytes(t, "old contents"));
    const QString filler = folder + QStringLiteral("/filler");
    ASSERT_TRUE(fillDisk(filler));
    const std::uint64_t full = freeBytes(folder);
    const Attempt attempt = w.write(t);
    EXPECT_FALSE(attempt.saved);
    EXPECT_EQ(attempt.message, w.failure(t, QStringLiteral("No space left on device")));
    EXPECT_EQ(bytesOf(t), QByteArray("old contents"));
    EXPECT_EQ(entriesOf(folder), sorted({QStringLiteral("filler"), QStringLiteral("t.") + w.type}));
    EXPECT_GE(freeBytes(folder), full);
    ASSERT_TRUE(QFile::remove(filler));
    const QString u = folder + QStringLiteral("/u.") + w.type;
    const Attempt other = w.write(u);
    EXPECT_TRUE(other.saved) << other.message.toStdString();
    EXPECT_TRUE(w.holdsNew(u));
    EXPECT_EQ(entriesOf(folder), sorted({QStringLiteral("t.") + w.type, QStringLiteral("u.") + w.type}));
}

// A test's full-disk check: in the run on the small disk, runFullDisk; otherwise that run is
// started and must have passed.
inline void fullDisk(const Writer& w, int kib = 1024)
{
    if (runsOnSmallDisk(kib))
        runFullDisk(w, smallDiskFolder());
}

// What killed saves of the target left, on a disk that keeps no extended attributes (ramfs, as
// FAT and exFAT cards): the writer's next save removes it, and a user's file of our pattern
// stays. The killed saves are those of `child` (safe_save_child): the one safe save, named, as
// every writer's save makes its temporary file where the disk has no unnamed ones.
inline void runLeftoversWithoutAttributes(const Writer& w, const QString& child, const QString& folder)
{
    const QString t = folder + QStringLiteral("/t.") + w.type;
    ASSERT_TRUE(writeBytes(t, "old contents"));
    ASSERT_FALSE(setAttribute(t, "user.probe", "1")) << "the disk keeps attributes";
    const QString user = folder + QStringLiteral("/.t.") + w.type + QStringLiteral(".mattecore-AbCdEfGhIjKl.tmp");
    ASSERT_TRUE(writeBytes(user, "the user's own"));
    // Two saves under way at once (each clears only what no live save holds), then killed.
    QProcess saves[2];
    QStringList left;
    for (QProcess& save : saves) {
        save.start(child, {QStringLiteral("leave"), t, QStringLiteral("100000")});
        ASSERT_TRUE(save.waitForStarted(60000));
        while (!save.canReadLine())
            ASSERT_TRUE(save.waitForReadyRead(120000));
        const QByteArray line = save.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("ready ")) << line.toStdString();
        left << QFileInfo(QFile::decodeName(line.mid(6))).fileName();
    }
    for (QProcess& save : saves) {
        save.kill();
        save.waitForFinished(60000);
    }
    EXPECT_EQ(entriesOf(folder), sorted(left + QStringList{QFileInfo(t).fileName(), QFileInfo(user).fileName()}));
    const Attempt attempt = w.write(t);
    EXPECT_TRUE(attempt.saved) << attempt.message.toStdString();
    EXPECT_TRUE(w.holdsNew(t));
    EXPECT_EQ(entriesOf(folder), sorted({QFileInfo(t).fileName(), QFileInfo(user).fileName()}));
    EXPECT_EQ(bytesOf(user), QByteArray("the user's own"));
}

// A test's check of the above: in the run on a ramfs disk, runLeftoversWithoutAttributes;
// otherwise that run is started and must have passed.
inline void leftoversWithoutAttributes(const Writer& w, const QString& child)
{
    if (runsOnDisk(Disk::Ramfs, 0))
        runLeftoversWithoutAttributes(w, child, smallDiskFolder());
}

} // namespace AwkwardTargets

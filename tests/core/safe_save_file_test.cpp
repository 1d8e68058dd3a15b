// The one safe replacement of a file, on its own: what it leaves alone (users' files beside the
// target, links, modes, owners), what it refuses before writing, what a failed or unfinished
// write leaves (nothing), how it clears what a killed save left, and that it reads and writes
// as a plain random-access file does.

#include "AwkwardTargets.h"
#include "FileTestSupport.h"
#include "MarkedTexts.h"
#include "QStringPrinting.h"

#include "core/files/FileErrorText.h"
#include "core/files/SafeSaveFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace FileTest;
using Tavno::Files::SafeSaveFile;

namespace {

// The two ways a temporary file is made: unnamed, and under a hidden name (file systems
// without unnamed files).
enum class Form { Unnamed, Named };

std::string formName(const ::testing::TestParamInfo<Form>& info)
{
    return info.param == Form::Unnamed ? "unnamed" : "named";
}

class SafeSave : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ledger_.isValid());
        ASSERT_TRUE(dir_.isValid());
        SafeSaveFile::setUnnamedTemporariesAllowed(GetParam() == Form::Unnamed);
    }
    void TearDown() override { SafeSaveFile::setUnnamedTemporariesAllowed(true); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    static mode_t modeOf(const QString& file)
    {
        struct stat st { };
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    }
    // Writes the bytes through a safe file of the target and commits; the failure text or "".
    static QString replace(const QString& target, const QByteArray& bytes,
                           const std::function<void(SafeSaveFile&)>& before = nullptr)
    {
        SafeSaveFile file(target);
        if (before)
            before(file);
        if (!file.open(QIODevice::WriteOnly))
            return file.failureText();
        if (file.write(bytes) != bytes.size() || !file.commit())
            return file.failureText();
        return QString();
    }

    // The saves killed here leave records: in the test's own ledger, not the user's.
    PrivateLedgerFolder ledger_;
    QTemporaryDir dir_;
};

TEST_P(SafeSave, a_users_files_beside_the_target_are_never_touched)
{
    const QStringList users = {QStringLiteral("t.png.tmp"),         QStringLiteral(".t.png.tmp"),
                               QStringLiteral("t.png~"),            QStringLiteral(".t.png.ABCDE.tmp"),
                               QStringLiteral(".t.png.Notes1.tmp"), QStringLiteral(".t.png.mattecore-AbCdEfGhIjKl.tmp")};
    for (const QString& name : users)
        ASSERT_TRUE(writeBytes(path(name), "user's own " + name.toUtf8()));
    ASSERT_TRUE(writeBytes(path("t.png"), "old"));
    QStringList whileWriting;
    {
        SafeSaveFile file(path("t.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.failureText().toStdString();
        ASSERT_EQ(file.write("new contents"), 12);
        whileWriting = entriesOf(dir_.path());
        ASSERT_TRUE(file.commit()) << file.failureText().toStdString();
    }
    for (const QString& name : users)
        EXPECT_EQ(bytesOf(path(name)), "user's own " + name.toUtf8()) << name.toStdString();
    EXPECT_EQ(bytesOf(path("t.png")), QByteArray("new contents"));
    QStringList expected = users;
    expected << QStringLiteral("t.png");
    expected.sort();
    EXPECT_EQ(entriesOf(dir_.path()), expected);
    // While it is written, the new file is unnamed, or one hidden name of the target's pattern.
    const QStringList extra = [&] {
        QStringList e = whileWriting;
        for (const QString& name : expected)
            e.removeAll(name);
        return e;
    }();
    if (GetParam() == Form::Unnamed) {
        EXPECT_TRUE(extra.isEmpty()) << extra.join(' ').toStdString();
    } else {
        ASSERT_EQ(extra.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.t\\.png\\.mattecore-[A-Za-z0-9]{12}\\.tmp$")).match(extra.first()).hasMatch())
            << extra.first().toStdString();
    }
}

TEST_P(SafeSave, a_new_target_appears_only_complete)
{
    SafeSaveFile file(path("new.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3 << 20, 'n'));
    EXPECT_FALSE(QFileInfo::exists(path("new.png")));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(bytesOf(path("new.png")), QByteArray(3 << 20, 'n'));
    EXPECT_EQ(entriesOf(dir_.path()), QStringList{QStringLiteral("new.png")});
}

TEST_P(SafeSave, links_are_followed_to_the_file_they_name)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("real")));
    struct Case {
        const char* name;
        QStringList links; // link name, then what it holds, pairs; the first link is saved to
        const char* file;  // the file that must hold the new bytes
        bool existed;
    };
    const QString realFolder = path("real");
    const Case cases[] = {
        {"relative", {QStringLiteral("rel.png"), QStringLiteral("real/a.png")}, "real/a.png", true},
        {"absolute", {QStringLiteral("abs.png"), realFolder + QStringLiteral("/b.png")}, "real/b.png", true},
        {"chain",
         {QStringLiteral("one.png"), QStringLiteral("two.png"), QStringLiteral("two.png"), QStringLiteral("real/c.png")},
         "real/c.png",
         true},
        {"dangling", {QStringLiteral("new.png"), QStringLiteral("real/d.png")}, "real/d.png", false},
    };
    for (const Case& c : cases) {
        if (c.existed) {
            ASSERT_TRUE(writeBytes(path(c.file), "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(path(c.file)).constData(), 0640), 0);
        }
        for (int i = 0; i < c.links.size(); i += 2)
            ASSERT_EQ(::symlink(QFile::encodeName(c.links[i + 1]).constData(),
                                QFile::encodeName(path(c.links[i])).constData()),
                      0);
        const QStringList before = entriesOf(realFolder);
        EXPECT_EQ(replace(path(c.links[0]), "new " + QByteArray(c.name)), QString()) << c.name;
        EXPECT_EQ(bytesOf(path(c.file)), "new " + QByteArray(c.name)) << c.name;
        for (int i = 0; i < c.links.size(); i += 2)
            EXPECT_TRUE(QFileInfo(path(c.links[i])).isSymLink()) << c.name;
        if (c.existed)
            EXPECT_EQ(modeOf(path(c.file)), mode_t(0640)) << c.name;
        QStringList expected = before;
        if (!c.existed)
            expected << QFileInfo(path(c.file)).fileName();
        expected.sort();
        EXPECT_EQ(entriesOf(realFolder), expected) << c.name;
    }
}

// Another program moves the target's folder away and plants a link to another folder in its
// place after the save looked at the target, before the new file takes its place (at the sync
// of the new file): the new file goes into the folder the save looked at, and nothing goes into
// the one the link names.
TEST_P(SafeSave, a_folder_swapped_for_a_link_during_the_save_gets_nothing_through_it)
{
    static std::function<void()> swap;
    const auto observe = [](bool folder, const QByteArray&) {
        if (!folder && swap) {
            swap();
            swap = nullptr;
        }
    };
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "old file" : "new file");
        const QString base = path(existed ? "old" : "new");
        const QString user = base + QStringLiteral("/user");
        const QString moved = base + QStringLiteral("/moved");
        const QString elsewhere = base + QStringLiteral("/elsewhere");
        ASSERT_TRUE(QDir().mkpath(user));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        if (existed)
            ASSERT_TRUE(writeBytes(user + QStringLiteral("/t.png"), "old"));
        bool swapped = false;
        swap = [&] {
            swapped = QDir().rename(user, moved) && ::symlink("elsewhere", QFile::encodeName(user).constData()) == 0;
        };
        SafeSaveFile::setSyncObserver(observe);
        const QString failure = replace(user + QStringLiteral("/t.png"), "new");
        SafeSaveFile::setSyncObserver(nullptr);
        swap = nullptr;
        ASSERT_TRUE(swapped);
        EXPECT_EQ(entriesOf(elsewhere), QStringList());
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(entriesOf(moved), QStringList{QStringLiteral("t.png")});
        EXPECT_EQ(bytesOf(moved + QStringLiteral("/t.png")), "new");
    }
}

// Another program makes the folder read-only while the new file is written (at its sync): the
// save says why it failed and keeps the old file; a temporary file that cannot go then stays in
// the ledger, so that the next start removes it once the folder can be written again.
TEST_P(SafeSave, a_folder_made_read_only_during_the_save_keeps_the_old_file_and_no_lost_temporary)
{
    PrivateLedgerFolder ledger;
    ASSERT_TRUE(ledger.isValid());
    static QByteArray folder;
    const auto observe = [](bool synced, const QByteArray&) {
        if (!synced && !folder.isEmpty()) {
            ::chmod(folder.constData(), 0555);
            folder.clear();
        }
    };
    const QString user = path("user");
    ASSERT_TRUE(QDir().mkpath(user));
    const QString target = user + QStringLiteral("/t.png");
    ASSERT_TRUE(writeBytes(target, "old"));
    folder = QFile::encodeName(user);
    QString failure;
    {
        ThreadObeysFileModes obey;
        SafeSaveFile::setSyncObserver(observe);
        failure = replace(target, "new");
        SafeSaveFile::setSyncObserver(nullptr);
    }
    ASSERT_TRUE(folder.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(user).constData(), 0755), 0);
    EXPECT_EQ(failure, QStringLiteral("Could not save the file %1: Permission denied").arg(target));
    EXPECT_EQ(bytesOf(target), "old");
    const int left = int(entriesOf(user).size()) - 1;
    EXPECT_EQ(SafeSaveFile::removeRecordedLeftovers(), left);
    EXPECT_EQ(entriesOf(user), QStringList{QStringLiteral("t.png")});
}

TEST_P(SafeSave, the_old_files_mode_is_kept_and_a_new_file_gets_the_umask)
{
    struct Case {
        int old;   // -1: no old file
        int fixed; // -1: none asked for
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {0600, -1, 022, 0600}, {0640, -1, 022, 0640}, {0604, -1, 077, 0604}, {0755, -1, 022, 0755},
        {-1, -1, 022, 0644},   {-1, -1, 027, 0640},   {0644, 0600, 022, 0600}, {-1, 0600, 000, 0600},
        // The special bits are part of the old file's mode too.
        {02664, -1, 022, 02664}, {04755, -1, 022, 04755}, {01644, -1, 022, 01644}, {06750, -1, 077, 06750},
    };
    int k = 0;
    for (const Case& c : cases) {
        const QString target = path(QStringLiteral("m%1.png").arg(k++));
        if (c.old >= 0) {
            ASSERT_TRUE(writeBytes(target, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(c.old)), 0);
        }
        const mode_t previous = ::umask(c.umask);
        const QString failure = replace(target, "new", [&](SafeSaveFile& f) {
            if (c.fixed >= 0)
                f.setPermissions(unsigned(c.fixed));
        });
        ::umask(previous);
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(modeOf(target), c.expected) << "old " << std::oct << c.old << " umask " << c.umask;
    }
}

TEST_P(SafeSave, owner_and_group_are_kept_where_the_system_allows)
{
    // Giving a file away clears its set-id bits: they must be there all the same afterwards.
    for (const mode_t mode : {mode_t(0660), mode_t(02775), mode_t(06755)}) {
        const QString target = path(QStringLiteral("owned%1.png").arg(mode, 0, 8));
        ASSERT_TRUE(writeBytes(target, "old"));
        const QByteArray name = QFile::encodeName(target);
        // Only the superuser may give a file away; an ordinary user's file keeps being the user's.
        if (::geteuid() == 0)
            ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        struct stat before { };
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        EXPECT_EQ(replace(target, "new"), QString());
        struct stat after { };
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << std::oct << mode;
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten in place";
    }
}

TEST_P(SafeSave, a_pipe_or_socket_in_the_files_place_is_refused_and_stays)
{
    struct Case {
        const char* name;
        std::function<bool(const QByteArray&)> make;
        mode_t type;
    };
    const Case cases[] = {
        {"pipe", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0644) == 0; }, S_IFIFO},
        {"socket",
         [](const QByteArray& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (std::size_t(p.size()) >= sizeof address.sun_path)
                 return false;
             std::memcpy(address.sun_path, p.constData(), std::size_t(p.size()));
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             if (s >= 0)
                 ::close(s);
             return bound;
         },
         S_IFSOCK},
    };
    int k = 0;
    for (const Case& c : cases) {
        const QString base = path(QStringLiteral("special%1").arg(k++));
        ASSERT_TRUE(QDir().mkpath(base));
        const QString special = base + QStringLiteral("/s.png");
        ASSERT_TRUE(c.make(QFile::encodeName(special))) << c.name << ": " << std::strerror(errno);
        ASSERT_EQ(::symlink("s.png", QFile::encodeName(base + QStringLiteral("/link.png")).constData()), 0);
        // Named directly and through a link.
        for (const QString& target : {special, base + QStringLiteral("/link.png")}) {
            EXPECT_EQ(replace(target, "new"),
                      QStringLiteral("Could not save the file %1: Not a regular file").arg(target))
                << c.name;
            struct stat st { };
            ASSERT_EQ(::lstat(QFile::encodeName(special).constData(), &st), 0) << c.name;
            EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.name;
            EXPECT_EQ(entriesOf(base), sorted({QStringLiteral("link.png"), QStringLiteral("s.png")})) << c.name;
        }
    }
}

TEST_P(SafeSave, refusals_name_the_file_and_the_reason_and_leave_everything_as_it_was)
{
    struct Case {
        const char* name;
        std::function<QString(const QString&)> prepare; // gives the target
        const char* reason;
    };
    const auto folder = [](const QString& base, const char* name) {
        const QString f = base + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(f);
        return f;
    };
    const Case cases[] = {
        {"folder as target",
         [&](const QString& base) { return folder(base, "shot.png"); },
         "Is a directory"},
        {"read-only folder",
         [&](const QString& base) {
             const QString f = folder(base, "locked");
             writeBytes(f + QStringLiteral("/t.png"), "old");
             ::chmod(QFile::encodeName(f).constData(), 0555);
             return f + QStringLiteral("/t.png");
         },
         "Permission denied"},
        {"write-protected file",
         [&](const QString& base) {
             const QString f = base + QStringLiteral("/protected.png");
             writeBytes(f, "old");
             ::chmod(QFile::encodeName(f).constData(), 0444);
             return f;
         },
         "Permission denied"},
        {"missing folder", [&](const QString& base) { return base + QStringLiteral("/gone/t.png"); },
         "No such file or directory"},
        {"name of 256 bytes",
         [&](const QString& base) { return base + QLatin1Char('/') + QString(252, QLatin1Char('n')) + ".png"; },
         "File name too long"},
        {"link loop",
         [&](const QString& base) {
             const QByteArray a = QFile::encodeName(base + QStringLiteral("/loop.png"));
             ::symlink("loop.png", a.constData());
             return base + QStringLiteral("/loop.png");
         },
         "Too many levels of symbolic links"},
    };
    int k = 0;
    for (const Case& c : cases) {
        const QString base = path(QStringLiteral("case%1").arg(k++));
        ASSERT_TRUE(QDir().mkpath(base));
        const QString target = c.prepare(base);
        const QStringList before = entriesOf(QFileInfo(target).absolutePath());
        const QByteArray oldBytes = bytesOf(target);
        QString failure;
        {
            // The superuser would write anywhere: these cases are about what a user may do.
            ThreadObeysFileModes obey;
            failure = replace(target, "new");
        }
        EXPECT_EQ(failure, QStringLiteral("Could not save the file %1: %2").arg(target, QLatin1String(c.reason)))
            << c.name;
        EXPECT_EQ(entriesOf(QFileInfo(target).absolutePath()), before) << c.name;
        EXPECT_EQ(bytesOf(target), oldBytes) << c.name;
        ::chmod(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), 0755);
    }
}

TEST_P(SafeSave, a_failing_write_keeps_the_old_file_and_leaves_no_temporary_file)
{
    ASSERT_TRUE(writeBytes(path("t.tif"), "old"));
    // A file-size limit makes the kernel refuse the bytes, as a full disk would.
    struct rlimit old { };
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100000;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString failure;
    bool committed = true;
    int error = 0;
    {
        SafeSaveFile file(path("t.tif"));
        if (file.open(QIODevice::WriteOnly)) {
            // Small writes, gathered: the failure comes with a later write or with the commit.
            for (int i = 0; i < 300; ++i)
                file.write(QByteArray(1000, char(i)));
            committed = file.commit();
        }
        failure = file.failureText();
        error = file.systemError();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(committed);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(failure, QStringLiteral("Could not save the file %1: File too large").arg(path("t.tif")));
    EXPECT_EQ(bytesOf(path("t.tif")), QByteArray("old"));
    EXPECT_EQ(entriesOf(dir_.path()), QStringList{QStringLiteral("t.tif")});
}

TEST_P(SafeSave, an_unfinished_file_is_discarded)
{
    ASSERT_TRUE(writeBytes(path("t.png"), "old"));
    for (bool closed : {false, true}) {
        auto file = std::make_unique<SafeSaveFile>(path("t.png"));
        ASSERT_TRUE(file->open(QIODevice::WriteOnly));
        file->write(QByteArray(2 << 20, 'x'));
        if (closed)
            file->close();
        else
            file.reset();
        EXPECT_EQ(bytesOf(path("t.png")), QByteArray("old")) << closed;
        EXPECT_EQ(entriesOf(dir_.path()), QStringList{QStringLiteral("t.png")}) << closed;
    }
}

// A save of ours that died before its commit, in a process of its own: the temporary file it
// left (the named form, which outlives its process). Empty when none was made.
QString leftoverOfDeadSave(const QString& target)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QString();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        SafeSaveFile file(target);
        file.setNamedTemporary(true);
        if (file.open(QIODevice::WriteOnly) && file.write("leftover") == 8) {
            const QByteArray name = QFile::encodeName(file.temporaryFileName());
            (void)!::write(channel[1], name.constData(), std::size_t(name.size()));
        }
        // No destructor runs, as after a kill.
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray name;
    char part[4096];
    for (ssize_t n; (n = ::read(channel[0], part, sizeof part)) > 0;)
        name.append(part, int(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QFile::decodeName(name);
}

TEST_P(SafeSave, what_dead_saves_of_ours_left_goes_with_the_next_save_and_nothing_else_does)
{
    const QString folder = dir_.path();
    ASSERT_TRUE(writeBytes(path("t.png"), "old"));
    ASSERT_TRUE(writeBytes(path("precious"), "precious"));
    QStringList kept = {
        QStringLiteral(".t.png.AbC123.tmp"),                 // the user's, of our old pattern
        QStringLiteral(".t.png.Notes1.tmp"),                 // the user's notes
        QStringLiteral(".t.png.mattecore-AbCdEfGhIjKl.tmp"), // our pattern exactly, but not our check nor mark
        QStringLiteral(".t.png.mattecore-CopyCopyCopy.tmp"), // a copy of a leftover under a name not ours
        QStringLiteral(".t.png.mattecore-LinkLinkLink.tmp"), // a link, never followed
        QStringLiteral(".t.png.mattecore-RenamedAbcde.tmp"), // a leftover renamed: name and mark disagree
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writeBytes(folder + QLatin1Char('/') + kept[i], "the user's own"));
    ASSERT_EQ(::symlink("precious", QFile::encodeName(folder + QLatin1Char('/') + kept[4]).constData()), 0);
    // Each save clears what the ones before it left: the leftovers to be kept are made aside
    // first, the one to go last.
    {
        const QString first = leftoverOfDeadSave(path("t.png"));
        ASSERT_TRUE(QFile::copy(first, folder + QLatin1Char('/') + kept[3]));
        ASSERT_TRUE(QFile::rename(first, folder + QLatin1Char('/') + kept[5]));
    }
    // Another target's leftover, and (for the superuser) one of ours that another user owns now.
    const QString other = leftoverOfDeadSave(path("u.png"));
    ASSERT_FALSE(other.isEmpty());
    kept << QFileInfo(other).fileName();
    if (::geteuid() == 0) {
        const QString given = leftoverOfDeadSave(path("t.png"));
        ASSERT_EQ(::chown(QFile::encodeName(given).constData(), 65534, 65534), 0);
        kept << QFileInfo(given).fileName();
    }
    const QString dead = leftoverOfDeadSave(path("t.png"));
    ASSERT_TRUE(QRegularExpression(QStringLiteral("/\\.t\\.png\\.mattecore-[A-Za-z0-9]{12}\\.tmp$")).match(dead).hasMatch())
        << dead.toStdString();
    ASSERT_TRUE(QFileInfo::exists(dead));
    // A save in progress holds its lock.
    SafeSaveFile live(path("t.png"));
    live.setNamedTemporary(true);
    ASSERT_TRUE(live.open(QIODevice::WriteOnly));
    kept << QFileInfo(live.temporaryFileName()).fileName();

    EXPECT_EQ(replace(path("t.png"), "new"), QString());
    QStringList expected = kept;
    expected << QStringLiteral("t.png") << QStringLiteral("precious");
    EXPECT_EQ(entriesOf(folder), sorted(expected));
    EXPECT_EQ(bytesOf(path("precious")), QByteArray("precious"));
    EXPECT_EQ(bytesOf(path("t.png")), QByteArray("new"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bytesOf(folder + QLatin1Char('/') + kept[i]), QByteArray("the user's own"));
    live.close();
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + kept.last()));
}

TEST_P(SafeSave, a_writer_of_its_own_fills_the_named_temporary_file)
{
    ASSERT_TRUE(writeBytes(path("t.pdf"), "old"));
    {
        SafeSaveFile file(path("t.pdf"));
        file.setNamedTemporary(true);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString name = file.temporaryFileName();
        EXPECT_EQ(QFileInfo(name).absolutePath(), dir_.path());
        ASSERT_TRUE(writeBytes(name, "from the printer"));
        EXPECT_EQ(bytesOf(path("t.pdf")), QByteArray("old"));
        ASSERT_TRUE(file.commit()) << file.failureText().toStdString();
    }
    EXPECT_EQ(bytesOf(path("t.pdf")), QByteArray("from the printer"));
    EXPECT_EQ(entriesOf(dir_.path()), QStringList{QStringLiteral("t.pdf")});

    // A file put in the temporary's place is not ours: it does not replace the target.
    {
        SafeSaveFile file(path("t.pdf"));
        file.setNamedTemporary(true);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeBytes(path("stranger"), "a stranger"));
        ASSERT_TRUE(QFile::remove(file.temporaryFileName()));
        ASSERT_EQ(::rename(QFile::encodeName(path("stranger")).constData(),
                           QFile::encodeName(file.temporaryFileName()).constData()),
                  0);
        const QString stranger = file.temporaryFileName();
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.systemError(), ESTALE);
        EXPECT_EQ(bytesOf(path("t.pdf")), QByteArray("from the printer"));
        // Nor is it removed with the save: only a file of ours goes.
        EXPECT_EQ(bytesOf(stranger), QByteArray("a stranger"));
        ASSERT_TRUE(QFile::remove(stranger));
    }

    // Given up with a reason the caller found: the reason is told, the temporary goes.
    {
        SafeSaveFile file(path("t.pdf"));
        file.setNamedTemporary(true);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.abandon(ENOSPC);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.failureText(), QStringLiteral("Could not save the file %1: No space left on device").arg(path("t.pdf")));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(bytesOf(path("t.pdf")), QByteArray("from the printer"));
    EXPECT_EQ(entriesOf(dir_.path()), QStringList{QStringLiteral("t.pdf")});
}

TEST_P(SafeSave, names_of_255_bytes_are_saved)
{
    // Plain letters, and two-byte letters whose cut in the temporary name must not split one.
    const QString plain = QString(251, QLatin1Char('p')) + QStringLiteral(".png");
    const QString wide = QString(125, QChar(0x00E9)) + QStringLiteral("w.png");
    ASSERT_EQ(QFile::encodeName(plain).size(), 255);
    ASSERT_EQ(QFile::encodeName(wide).size(), 255);
    for (const QString& name : {plain, wide}) {
        ASSERT_TRUE(writeBytes(path(name), "old"));
        EXPECT_EQ(replace(path(name), "new"), QString());
        EXPECT_EQ(bytesOf(path(name)), QByteArray("new"));
        // Twice: the second save looks for leftovers under the shortened pattern.
        EXPECT_EQ(replace(path(name), "newer"), QString());
        EXPECT_EQ(bytesOf(path(name)), QByteArray("newer"));
        EXPECT_EQ(entriesOf(dir_.path()), QStringList{name});
        QFile::remove(path(name));
    }
}

TEST_P(SafeSave, reads_and_writes_as_a_plain_random_access_file)
{
    // The same steps on a safe file and on a buffer in memory: the bytes read and the file
    // written must agree, for small gathered writes, writes larger than the gathering, seeks
    // back and past the end.
    std::mt19937 random(126);
    SafeSaveFile file(path("r.tif"));
    QBuffer model;
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(model.open(QIODevice::ReadWrite));
    auto chunk = [&](qint64 size) {
        QByteArray bytes(int(size), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random());
        return bytes;
    };
    for (int step = 0; step < 400; ++step) {
        const unsigned kind = random() % 10;
        if (kind < 5) {
            const QByteArray bytes = chunk(kind == 0 ? qint64(random() % (3 << 20)) : qint64(random() % 5000));
            ASSERT_EQ(file.write(bytes), model.write(bytes)) << step;
        } else if (kind < 8) {
            const qint64 to = qint64(random() % std::uint32_t(model.size() + 1));
            ASSERT_TRUE(file.seek(to)) << step;
            ASSERT_TRUE(model.seek(to)) << step;
        } else {
            const qint64 n = qint64(random() % 20000);
            ASSERT_EQ(file.read(n), model.read(n)) << step;
        }
        ASSERT_EQ(file.pos(), model.pos()) << step;
        ASSERT_EQ(file.size(), model.size()) << step;
    }
    // A write past the end leaves a gap that reads as zeros (a buffer cannot seek there: the
    // zeros are written into it).
    const qint64 end = model.size();
    ASSERT_TRUE(file.seek(end + 5000));
    ASSERT_EQ(file.write("end"), 3);
    model.seek(end);
    model.write(QByteArray(5000, '\0') + "end");
    ASSERT_TRUE(file.commit()) << file.failureText().toStdString();
    EXPECT_TRUE(bytesOf(path("r.tif")) == model.data());
}

INSTANTIATE_TEST_SUITE_P(Forms, SafeSave, ::testing::Values(Form::Unnamed, Form::Named), formName);

// The table every file the program replaces passes, for the safe save itself, in both forms.
AwkwardTargets::Writer plainWriter()
{
    return {QStringLiteral("dat"),
            [](const QString& target) {
                SafeSaveFile file(target);
                const QByteArray bytes = "new contents of the safe save";
                const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
                return AwkwardTargets::Attempt{saved, file.failureText()};
            },
            [](const QString& target, const QString& reason) {
                return QStringLiteral("Could not save the file %1: %2").arg(target, reason);
            },
            [](const QString& file) { return bytesOf(file) == QByteArray("new contents of the safe save"); }};
}

class SafeSaveTable : public ::testing::TestWithParam<std::tuple<std::size_t, Form>> {
protected:
    void SetUp() override { SafeSaveFile::setUnnamedTemporariesAllowed(std::get<1>(GetParam()) == Form::Unnamed); }
    void TearDown() override { SafeSaveFile::setUnnamedTemporariesAllowed(true); }
};

TEST_P(SafeSaveTable, the_old_file_or_the_complete_new_one_and_nothing_else)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("case"));
    ASSERT_TRUE(QDir().mkpath(base));
    AwkwardTargets::run(AwkwardTargets::cases()[std::get<0>(GetParam())], plainWriter(), base);
}

INSTANTIATE_TEST_SUITE_P(Table, SafeSaveTable,
                         ::testing::Combine(::testing::Range<std::size_t>(0, AwkwardTargets::cases().size()),
                                            ::testing::Values(Form::Unnamed, Form::Named)),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, Form>>& info) {
                             return std::string(AwkwardTargets::cases()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Form::Unnamed ? "_unnamed" : "_named");
                         });

TEST(SafeSaveFullDisk, keeps_the_old_file_frees_the_space_and_says_so)
{
    AwkwardTargets::fullDisk(plainWriter());
}

// What a share answers when its file changed behind the save (a network file system's file
// replaced on the server; here, the printer's file put in place by another) and when its server
// is gone (a FUSE disk whose program died): the user reads the reason in the program's language.
TEST(SafeSaveShares, the_reasons_a_share_gives_are_told_in_the_language_in_force)
{
    int argc = 1;
    char program[] = "safe_save_file_test";
    char* argv[] = {program, nullptr};
    QCoreApplication app(argc, argv);
    TestSupport::MarkedTexts marked("FileFormat");
    ASSERT_TRUE(QCoreApplication::installTranslator(&marked));
    if (smallDiskFolder().isEmpty()) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString t = dir.filePath(QStringLiteral("t.pdf"));
        SafeSaveFile file(t);
        file.setNamedTemporary(true);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString other = dir.filePath(QStringLiteral("other"));
        ASSERT_TRUE(writeBytes(other, "another's"));
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file.temporaryFileName()).constData()), 0);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.systemError(), ESTALE);
        EXPECT_EQ(file.failureReason(), QStringLiteral("[Stale file handle]"));
    }
    if (!runsOnDisk(Disk::ExfatGone, 8 << 10))
        return;
    const QString t = smallDiskFolder() + QStringLiteral("/t.png");
    // The disk's own answer, before the save meets it.
    EXPECT_LT(::open(QFile::encodeName(t).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644), 0);
    ASSERT_EQ(errno, ENOTCONN) << std::strerror(errno);
    SafeSaveFile file(t);
    EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.systemError(), ENOTCONN);
    EXPECT_EQ(file.failureReason(), QStringLiteral("[Transport endpoint is not connected]"));
    EXPECT_EQ(file.failureText(), Tavno::Files::SaveFailureText(t, QStringLiteral("[Transport endpoint is not connected]")));
}


// Every reason the system gives the calls of a save (open, read, write, fsync, link, rename,
// unlink, mkstemp: their manual pages' lists, and what a network share or a FUSE disk answers),
// as a save that meets it tells it: in English as the C library's own text, in every other
// listed language in that language.
const int kSaveReasons[] = {
    EACCES, EAGAIN, EBADF, EBADMSG, EBUSY, ECANCELED, ECONNABORTED, ECONNREFUSED, ECONNRESET,
    EDESTADDRREQ, EDQUOT, EEXIST, EFAULT, EFBIG, EHOSTDOWN, EHOSTUNREACH, EILSEQ, EINTR, EINVAL,
    EIO, EISDIR, EKEYEXPIRED, ELOOP, EMFILE, EMLINK, ENAMETOOLONG, ENETDOWN, ENETRESET,
    ENETUNREACH, ENFILE, ENOBUFS, ENODATA, ENODEV, ENOENT, ENOKEY, ENOLCK, ENOMEDIUM, ENOMEM,
    ENOSPC, ENOSYS, ENOTCONN, ENOTDIR, ENOTEMPTY, ENXIO, EOPNOTSUPP, EOVERFLOW, EPERM, EPIPE,
    EPROTO, EREMOTEIO, EROFS, ESPIPE, ESTALE, ETIMEDOUT, ETXTBSY, EUCLEAN, EXDEV,
};

QStringList listedCatalogues()
{
    return QDir(QStringLiteral(MATTECORE_LIB_CATALOGUES)).entryList({QStringLiteral("tavnolib_*.qm")}, QDir::Files);
}

TEST(SafeSaveReasons, every_reason_a_save_meets_is_told_in_each_listed_language)
{
    int argc = 1;
    char program[] = "safe_save_file_test";
    char* argv[] = {program, nullptr};
    QCoreApplication app(argc, argv);
    const QStringList catalogues = listedCatalogues();
    ASSERT_GE(catalogues.size(), 8) << MATTECORE_LIB_CATALOGUES;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("t.png"));
    for (const QString& catalogue : catalogues) {
        const bool english = catalogue == QLatin1String("tavnolib_en.qm");
        QTranslator language;
        ASSERT_TRUE(language.load(QStringLiteral(MATTECORE_LIB_CATALOGUES "/") + catalogue)) << catalogue.toStdString();
        ASSERT_TRUE(QCoreApplication::installTranslator(&language));
        QStringList told;
        for (const int error : kSaveReasons) {
            const QString system = QString::fromLocal8Bit(std::strerror(error));
            SafeSaveFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.abandon(error);
            const QString reason = file.failureReason();
            EXPECT_FALSE(reason.isEmpty()) << catalogue.toStdString() << ": " << system.toStdString();
            if (english)
                EXPECT_EQ(reason, system);
            else
                EXPECT_NE(reason, system) << catalogue.toStdString() << " leaves it in English";
            EXPECT_EQ(file.failureText(), Tavno::Files::SaveFailureText(target, reason));
            told << reason;
        }
        // Each reason its own sentence: no two run together into one text.
        told.removeDuplicates();
        EXPECT_EQ(told.size(), int(std::size(kSaveReasons))) << catalogue.toStdString();
        QCoreApplication::removeTranslator(&language);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The failures a save meets for real, each in every listed language: a file-size limit (as a
// full disk), a folder that is not there, a loop of links, a name too long.
TEST(SafeSaveReasons, a_failed_save_tells_its_reason_in_each_listed_language)
{
    int argc = 1;
    char program[] = "safe_save_file_test";
    char* argv[] = {program, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString loop = dir.filePath(QStringLiteral("loop"));
    ASSERT_EQ(::symlink("loop", QFile::encodeName(loop).constData()), 0);
    const struct {
        QString target;
        int error;
        bool limited;
    } cases[] = {
        {dir.filePath(QStringLiteral("big.tif")), EFBIG, true},
        {dir.filePath(QStringLiteral("gone/t.tif")), ENOENT, false},
        {loop, ELOOP, false},
        {dir.filePath(QString(300, QLatin1Char('n'))), ENAMETOOLONG, false},
    };
    for (const QString& catalogue : listedCatalogues()) {
        QTranslator language;
        ASSERT_TRUE(language.load(QStringLiteral(MATTECORE_LIB_CATALOGUES "/") + catalogue));
        ASSERT_TRUE(QCoreApplication::installTranslator(&language));
        for (const auto& c : cases) {
            struct rlimit old { };
            getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit small = old;
            small.rlim_cur = 4096;
            void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
            if (c.limited)
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            int error = 0;
            QString reason;
            {
                SafeSaveFile file(c.target);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(QByteArray(20000, 'x'));
                    file.commit();
                }
                error = file.systemError();
                reason = file.failureReason();
            }
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
            const QString system = QString::fromLocal8Bit(std::strerror(c.error));
            EXPECT_EQ(error, c.error) << catalogue.toStdString();
            EXPECT_EQ(reason, language.translate("FileFormat", system.toUtf8().constData())) << catalogue.toStdString();
            if (catalogue != QLatin1String("tavnolib_en.qm"))
                EXPECT_NE(reason, system) << catalogue.toStdString();
        }
        QCoreApplication::removeTranslator(&language);
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("loop")});
}

} // namespace

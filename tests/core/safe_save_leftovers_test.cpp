// What killed saves leave, and how it goes, on a disk that keeps extended attributes and on
// disks that keep none (ramfs; exFAT through FUSE, as on cards and sticks): the next save of a
// target removes what killed saves of it left and nothing a user made; the program's start
// removes what the ledger recorded; two processes saving one file at once never take each
// other's temporary file. The saves to kill and the saves at once run in processes of their own
// (safe_save_child).

#include "FileTestSupport.h"

#include "core/files/FileErrorText.h"
#include "core/files/SafeSaveFile.h"
#include "core/files/SaveLedger.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTest;
using Tavno::Files::SafeSaveFile;
using Tavno::Files::SaveLedger;

namespace {

// Here: the test's temporary folder (a real disk, with extended attributes and unnamed files);
// the others: a disk of that kind in a run of its own.
enum class Where { Here, Tmpfs, Ramfs, Exfat };

std::string whereName(Where where)
{
    return where == Where::Here ? "here" : where == Where::Tmpfs ? "tmpfs" : where == Where::Ramfs ? "ramfs" : "exfat";
}

// The folder to work in; empty in the first run of a test on a disk of another kind, which has
// started the run on that disk and judged it.
QString workFolder(Where where, const QTemporaryDir& here)
{
    if (where == Where::Here) {
        EXPECT_TRUE(here.isValid());
        return here.path();
    }
    const Disk disk = where == Where::Tmpfs ? Disk::Tmpfs : where == Where::Ramfs ? Disk::Ramfs : Disk::Exfat;
    return runsOnDisk(disk, 64 << 10) ? smallDiskFolder() : QString();
}

const QRegularExpression& ourPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.mattecore-[A-Za-z0-9]{12}\\.tmp$"));
    return pattern;
}

// Reads the child's next line; empty when it ended first.
QByteArray nextLine(QProcess& child, int timeoutMs = 120000)
{
    while (!child.canReadLine())
        if (!child.waitForReadyRead(timeoutMs))
            return QByteArray();
    return child.readLine().trimmed();
}

// A save of the target in a process of its own, under way: part of the file is written. The
// temporary file it writes in `temporary` (empty when it could not start).
std::unique_ptr<QProcess> saveUnderWay(const QString& target, QString* temporary, int bytes = 300000)
{
    auto child = std::make_unique<QProcess>();
    child->start(QStringLiteral(SAFE_SAVE_CHILD), {QStringLiteral("leave"), target, QString::number(bytes)});
    const QByteArray line = child->waitForStarted(60000) ? nextLine(*child) : QByteArray();
    *temporary = line.startsWith("ready ") ? QFile::decodeName(line.mid(6)) : QString();
    return child;
}

// A save of the target killed in the middle of its writing; the temporary file it left.
QString killedSave(const QString& target)
{
    QString temporary;
    std::unique_ptr<QProcess> child = saveUnderWay(target, &temporary);
    child->kill();
    child->waitForFinished(60000);
    return temporary;
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A user's own name that our pattern would give, with one character of the random part changed.
// A digit for a digit or a letter: on a disk that ignores case (exFAT) an 'a' turned 'A' would
// name the leftover itself.
QString changedName(const QString& ours)
{
    QString name = nameOf(ours);
    const int at = name.indexOf(QStringLiteral(".mattecore-")) + 11;
    name[at] = name[at] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    return name;
}

class OnDisk : public ::testing::TestWithParam<Where> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ledger_.isValid());
    }
    QString folder() { return workFolder(GetParam(), here_); }
    // Whether the disk keeps the kind of entry: true when it was made, false when the file
    // system has no such thing (which the error must say); a test fails on any other error.
    static bool made(int result)
    {
        EXPECT_TRUE(result == 0 || errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
            << std::strerror(errno);
        return result == 0;
    }
    static QString replace(const QString& target, const QByteArray& bytes)
    {
        SafeSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return file.failureText();
        return QString();
    }
    static QStringList recordedPaths()
    {
        QStringList paths;
        for (const SaveLedger::Record& r : SaveLedger::records())
            paths << QFile::decodeName(r.path);
        paths.sort();
        return paths;
    }

    PrivateLedgerFolder ledger_;
    QTemporaryDir here_;
};

TEST_P(OnDisk, the_next_save_removes_what_killed_saves_left_and_nothing_a_user_made)
{
    const QString folder = this->folder();
    if (folder.isEmpty())
        return;
    const QString t = folder + QStringLiteral("/t.png");
    const auto at = [&](const QString& name) { return folder + QLatin1Char('/') + name; };
    ASSERT_TRUE(writeBytes(t, "old"));
    ASSERT_TRUE(writeBytes(at(QStringLiteral("precious")), "precious"));

    // Everything else must stay: the user's files of our pattern, a copy of a leftover under a
    // name a user changed, what was made of leftovers' names (a folder; a link, a second name,
    // another owner where the disk has them), another target's leftover, a live save's file.
    // Each save clears what the ones before it left: these are made first, one at a time.
    QStringList kept = {QStringLiteral(".t.png.mattecore-AbCdEfGhIjKl.tmp"), QStringLiteral(".t.png.mattecore-000000000000.tmp")};
    ASSERT_TRUE(writeBytes(at(kept[0]), "the user's own"));
    ASSERT_TRUE(writeBytes(at(kept[1]), "the user's own"));
    {
        const QString name = killedSave(t);
        ASSERT_TRUE(ourPattern().match(nameOf(name)).hasMatch()) << name.toStdString();
        ASSERT_TRUE(QFile::copy(name, at(changedName(name))));
        kept << changedName(name);
    }
    {
        const QString name = killedSave(t);
        ASSERT_TRUE(QFile::remove(name));
        ASSERT_TRUE(QDir().mkdir(name));
        kept << nameOf(name);
    }
    {
        const QString name = killedSave(t);
        ASSERT_TRUE(QFile::remove(name));
        if (made(::symlink("precious", QFile::encodeName(name).constData())))
            kept << nameOf(name);
    }
    {
        const QString name = killedSave(t);
        if (made(::link(QFile::encodeName(name).constData(), QFile::encodeName(at(QStringLiteral("second"))).constData())))
            kept << nameOf(name) << QStringLiteral("second");
    }
    if (::geteuid() == 0) {
        const QString name = killedSave(t);
        if (made(::chown(QFile::encodeName(name).constData(), 65534, 65534)) && QFileInfo(name).ownerId() == 65534)
            kept << nameOf(name);
    }
    const QString otherTarget = killedSave(at(QStringLiteral("u.png")));
    kept << nameOf(otherTarget);
    // Three saves of t.png under way at once, then killed, and one that goes on.
    QStringList dead;
    {
        std::unique_ptr<QProcess> saves[3];
        for (auto& save : saves) {
            dead << QString();
            save = saveUnderWay(t, &dead.last());
            ASSERT_TRUE(ourPattern().match(nameOf(dead.last())).hasMatch()) << dead.last().toStdString();
        }
        for (auto& save : saves) {
            save->kill();
            save->waitForFinished(60000);
        }
    }
    for (const QString& name : dead)
        ASSERT_TRUE(QFileInfo::exists(name)) << name.toStdString();
    QString live;
    std::unique_ptr<QProcess> liveSave = saveUnderWay(t, &live);
    ASSERT_FALSE(live.isEmpty());
    kept << nameOf(live);
    // What an earlier save left of the plain leftovers went with the saves after it.
    for (const QString& name : entriesOf(folder))
        if (!kept.contains(name) && !dead.contains(at(name)))
            ASSERT_TRUE(name == QStringLiteral("t.png") || name == QStringLiteral("precious")) << name.toStdString();

    EXPECT_EQ(replace(t, "new"), QString());
    EXPECT_EQ(bytesOf(t), QByteArray("new"));
    EXPECT_EQ(entriesOf(folder), sorted(kept + QStringList{QStringLiteral("t.png"), QStringLiteral("precious")}));
    EXPECT_EQ(bytesOf(at(kept[0])), QByteArray("the user's own"));
    EXPECT_EQ(bytesOf(at(kept[1])), QByteArray("the user's own"));
    EXPECT_EQ(bytesOf(at(QStringLiteral("precious"))), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(live).isFile());

    // Killed now, the live save's file is a leftover too; another target's goes with its save.
    liveSave->kill();
    liveSave->waitForFinished(60000);
    EXPECT_EQ(replace(t, "newer"), QString());
    EXPECT_FALSE(QFileInfo::exists(live));
    EXPECT_EQ(replace(at(QStringLiteral("u.png")), "u"), QString());
    EXPECT_FALSE(QFileInfo::exists(otherTarget));
    kept.removeAll(nameOf(live));
    kept.removeAll(nameOf(otherTarget));
    EXPECT_EQ(entriesOf(folder),
              sorted(kept + QStringList{QStringLiteral("t.png"), QStringLiteral("u.png"), QStringLiteral("precious")}));
    // The leftovers the saves removed are forgotten; what a user made stays recorded until the
    // start looks at it.
    for (const QString& path : dead)
        EXPECT_FALSE(recordedPaths().contains(QFileInfo(path).absoluteFilePath())) << path.toStdString();
}

TEST_P(OnDisk, the_start_removes_what_the_ledger_recorded_and_nothing_a_user_made)
{
    const QString folder = this->folder();
    if (folder.isEmpty())
        return;
    const auto at = [&](const QString& name) { return folder + QLatin1Char('/') + name; };
    ASSERT_TRUE(QDir().mkdir(at(QStringLiteral("card"))));
    // Targets never saved again: a killed save's file is found by its record only.
    const QString dead = killedSave(at(QStringLiteral("v.png")));
    const QString away = killedSave(at(QStringLiteral("card/w.png")));
    const QString replaced = killedSave(at(QStringLiteral("x.png")));
    QString live;
    std::unique_ptr<QProcess> liveSave = saveUnderWay(at(QStringLiteral("y.png")), &live);
    ASSERT_FALSE(dead.isEmpty());
    ASSERT_FALSE(away.isEmpty());
    ASSERT_FALSE(live.isEmpty());
    EXPECT_EQ(recordedPaths(), sorted({dead, away, replaced, live}));
    // The ledger is the user's alone.
    EXPECT_EQ(modeOf(SaveLedger::folder()) & 077, mode_t(0));
    EXPECT_EQ(modeOf(SaveLedger::folder() + QStringLiteral("/key")), mode_t(0600));
    EXPECT_EQ(QFileInfo(SaveLedger::folder() + QStringLiteral("/key")).size(), 32);
    // The user put a file of their own under a recorded name; the card is taken out.
    ASSERT_TRUE(QFile::remove(replaced));
    ASSERT_TRUE(QDir().mkdir(replaced));
    ASSERT_TRUE(QDir().rename(at(QStringLiteral("card")), at(QStringLiteral("card-out"))));

    EXPECT_EQ(SafeSaveFile::removeRecordedLeftovers(), 1);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo(replaced).isDir());
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_EQ(recordedPaths(), sorted({away, live}));

    // The card is back, and the live save was killed since.
    ASSERT_TRUE(QDir().rename(at(QStringLiteral("card-out")), at(QStringLiteral("card"))));
    liveSave->kill();
    liveSave->waitForFinished(60000);
    EXPECT_EQ(SafeSaveFile::removeRecordedLeftovers(), 2);
    EXPECT_EQ(recordedPaths(), QStringList());
    EXPECT_EQ(entriesOf(folder), sorted({QStringLiteral("card"), nameOf(replaced)}));
    EXPECT_EQ(entriesOf(at(QStringLiteral("card"))), QStringList());
}

TEST_P(OnDisk, saves_that_end_leave_no_record)
{
    const QString folder = this->folder();
    if (folder.isEmpty())
        return;
    const QString t = folder + QStringLiteral("/t.pdf");
    for (bool named : {false, true}) {
        SafeSaveFile::setUnnamedTemporariesAllowed(!named);
        for (bool committed : {false, true}) {
            SafeSaveFile file(t);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.failureText().toStdString();
            file.write("pdf");
            if (committed)
                EXPECT_TRUE(file.commit());
            else
                file.close();
        }
    }
    SafeSaveFile::setUnnamedTemporariesAllowed(true);
    EXPECT_EQ(recordedPaths(), QStringList());
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("t.pdf")});
}

// A disk may count a name's length in characters (exFAT and FAT take 255 of them, in more than
// 255 bytes of UTF-8). A name the disk takes is saved over and anew, and what a killed save of it
// left goes with the next save; a name it refuses is refused for the disk's reason, with nothing
// left behind.
TEST_P(OnDisk, a_name_the_disk_takes_is_saved_and_one_it_refuses_is_refused_for_its_reason)
{
    const QString folder = this->folder();
    if (folder.isEmpty())
        return;
    const QStringList names = {QString(251, QLatin1Char('p')) + QStringLiteral(".png"),
                               QString(150, QChar(0x0436)) + QStringLiteral(".png"),
                               QString(251, QChar(0x0436)) + QStringLiteral(".png"),
                               QString(90, QChar(0x8A9E)) + QStringLiteral(".tif")};
    for (const QString& name : names) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString t = folder + QLatin1Char('/') + name;
        const int fd = ::open(QFile::encodeName(t).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const int refusal = fd < 0 ? errno : 0;
        if (fd < 0) {
            EXPECT_EQ(refusal, ENAMETOOLONG) << std::strerror(refusal);
            EXPECT_EQ(replace(t, "new"), Tavno::Files::SaveFailureText(t, QStringLiteral("File name too long")));
            EXPECT_EQ(entriesOf(folder), QStringList());
            continue;
        }
        ::close(fd);
        EXPECT_EQ(replace(t, "new"), QString());
        EXPECT_EQ(bytesOf(t), QByteArray("new"));
        const QString left = killedSave(t);
        EXPECT_FALSE(left.isEmpty());
        EXPECT_EQ(replace(t, "newer"), QString());
        EXPECT_EQ(bytesOf(t), QByteArray("newer"));
        EXPECT_EQ(entriesOf(folder), QStringList{name});
        ASSERT_TRUE(QFile::remove(t));
        EXPECT_EQ(replace(t, "anew"), QString());
        EXPECT_EQ(bytesOf(t), QByteArray("anew"));
        ASSERT_TRUE(QFile::remove(t));
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, OnDisk, ::testing::Values(Where::Here, Where::Ramfs, Where::Exfat),
                         [](const ::testing::TestParamInfo<Where>& info) { return whereName(info.param); });

// Programs saving the same file at once, many times each: no save fails, and at the end the
// file is one of theirs, whole, alone in its folder. Four of them, so that the moment between
// two steps of one save is often met by another's clean-up; on tmpfs and ramfs (files known by
// their mark, and by their names alone), and here with a real disk's syncs.
using TogetherCase = std::tuple<Where, const char*>;

class SavesAtOnce : public ::testing::TestWithParam<TogetherCase> {
protected:
    QTemporaryDir here_;
};

TEST_P(SavesAtOnce, never_take_each_others_temporary_file)
{
    const QString folder = workFolder(std::get<0>(GetParam()), here_);
    if (folder.isEmpty())
        return;
    constexpr int kProcesses = 4;
    // Where every save syncs to a real disk, fewer saves take as long.
    const int count = std::get<0>(GetParam()) == Where::Here ? 1500 : 10000;
    const QString target = folder + QStringLiteral("/shared.tif");
    QProcess children[kProcesses];
    QByteArray ids[kProcesses];
    for (int i = 0; i < kProcesses; ++i) {
        children[i].start(QStringLiteral(SAFE_SAVE_CHILD), {QStringLiteral("loop"), target, QString::number(count),
                                                             QString::fromLatin1(std::get<1>(GetParam()))});
        ASSERT_TRUE(children[i].waitForStarted(60000));
        ids[i] = QByteArray::number(children[i].processId());
        ASSERT_EQ(nextLine(children[i]), QByteArray("ready"));
    }
    // Sent to each before any is read from: a process's input goes out while it is waited on.
    for (QProcess& child : children) {
        child.write("go\n");
        ASSERT_TRUE(child.waitForBytesWritten(60000));
    }
    int failures = 0;
    for (QProcess& child : children) {
        const QByteArray line = nextLine(child, 900000);
        ASSERT_TRUE(line.startsWith("failures=")) << line.toStdString();
        const int n = line.mid(9).toInt();
        failures += n;
        EXPECT_EQ(n, 0) << nextLine(child).toStdString();
        ASSERT_TRUE(child.waitForFinished(120000));
    }
    RecordProperty("saves", kProcesses * count);
    RecordProperty("failures", failures);
    const QByteArray end = bytesOf(target);
    EXPECT_EQ(end.size(), 16 << 10);
    EXPECT_TRUE(std::any_of(std::begin(ids), std::end(ids), [&](const QByteArray& id) { return end.startsWith(id + '.'); }))
        << end.left(20).toStdString();
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("shared.tif")});
}

INSTANTIATE_TEST_SUITE_P(Saves, SavesAtOnce,
                         ::testing::Combine(::testing::Values(Where::Here, Where::Tmpfs, Where::Ramfs),
                                            ::testing::Values("named", "unnamed")),
                         [](const ::testing::TestParamInfo<TogetherCase>& info) {
                             return whereName(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

} // namespace

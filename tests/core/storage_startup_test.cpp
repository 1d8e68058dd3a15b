// Start-up and exit of pixel storage, in a child process with a private temporary folder.
#include "FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <unistd.h>

#ifndef STARTUP_PROBE
#error "STARTUP_PROBE must name the probe program"
#endif

namespace {

// The probe's "name=value" lines.
std::map<QString, QString> factsOf(const QString& output)
{
    std::map<QString, QString> facts;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            facts[line.left(eq)] = line.mid(eq + 1);
    }
    return facts;
}

} // namespace

TEST(StorageStartup, removes_stale_swap_files_and_its_own_at_exit)
{
    QTemporaryDir dir;
    const QStringList stale = {"Tavno-1.swap", "Tavno-dead.swap"};
    const QStringList other = {"Tavno-1.swp", "notes.txt"};
    for (const QString& n : stale + other) {
        QFile f(dir.path() + "/" + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", dir.path());
    probe.setProcessEnvironment(env);
    probe.start(STARTUP_PROBE, QStringList());
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n');
    ASSERT_GE(lines.size(), 3);
    const QString swapName = lines[0];
    EXPECT_TRUE(swapName.startsWith(dir.path() + "/Tavno-"));
    EXPECT_EQ(lines[1], "600");
    EXPECT_EQ(lines[2], "1"); // it existed while the program ran
    EXPECT_FALSE(QFile::exists(swapName));
    for (const QString& n : stale)
        EXPECT_FALSE(QFile::exists(dir.path() + "/" + n)) << n.toStdString();
    for (const QString& n : other)
        EXPECT_TRUE(QFile::exists(dir.path() + "/" + n)) << n.toStdString();
}

// TMPDIR naming no folder: Qt then gives an empty temporary path, which must not put the file at
// the root of the file system nor send the start-up sweep through the working folder. The file
// goes to /tmp, where the C library's own temporary files go then.
TEST(StorageStartup, a_temporary_folder_that_is_not_there_puts_the_file_in_tmp)
{
    for (const QString& tmpdir : {QStringLiteral("/nonexistent-mattecore-folder"), QStringLiteral("not-here")}) {
        SCOPED_TRACE(tmpdir.toStdString());
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        // Not in a temporary folder: nobody's swap file to sweep.
        const QString bystander = work.path() + "/Tavno-1.swap";
        {
            QFile f(bystander);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmpdir);
        probe.setProcessEnvironment(env);
        probe.setWorkingDirectory(work.path());
        probe.start(STARTUP_PROBE, QStringList());
        ASSERT_TRUE(probe.waitForFinished(30000));
        ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(probe.exitCode(), 0);
        const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(QFileInfo(lines[0]).absolutePath(), QStringLiteral("/tmp")) << lines[0].toStdString();
        EXPECT_EQ(lines[2], "1");
        EXPECT_FALSE(QFile::exists(lines[0]));
        EXPECT_TRUE(QFile::exists(bystander));
    }
}

// A second instance with the same temporary folder: its start-up sweep removes what a dead
// instance left, never the swap file of one that runs.
TEST(StorageStartup, a_second_instance_leaves_the_swap_file_of_a_running_one_alone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", dir.path());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(STARTUP_PROBE, QStringList{"hold"});
    ASSERT_TRUE(first.waitForStarted(30000));
    while (!first.canReadLine())
        ASSERT_TRUE(first.waitForReadyRead(30000));
    const QString running = QString::fromLocal8Bit(first.readLine()).trimmed();
    ASSERT_TRUE(QFile::exists(running)) << running.toStdString();
    // What a dead instance left: its file is there, its lock went with it.
    const QString dead = dir.path() + "/Tavno-dead.swap";
    {
        QFile f(dead);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'd'));
    }

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(STARTUP_PROBE, QStringList());
    ASSERT_TRUE(second.waitForFinished(30000));
    ASSERT_EQ(second.exitCode(), 0);
    const QString secondName = QString::fromLocal8Bit(second.readAllStandardOutput()).split('\n').value(0);
    EXPECT_NE(secondName, running);
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_FALSE(QFile::exists(secondName));

    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(running));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The swap file in a temporary folder on a small disk: the writes that cannot go there fail with
// the disk's reason, the blocks they took go back at once, and all the file held goes back once
// the tiles are gone.
TEST(StorageStartup, a_swap_file_on_a_full_disk_says_why_and_gives_its_space_back)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString disk = dir.path() + "/disk";
    ASSERT_TRUE(QDir().mkpath(disk));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", disk);
    QString output;
    // 96 MiB of tiles through 32 MiB of tile memory, onto 16 MiB of disk.
    const int code = FileTest::runOnSmallDisk(disk, 16 * 1024, STARTUP_PROBE, {"fill", "96"}, env, output);
    ASSERT_NE(code, -1) << "no small disk could be mounted: " << output.toStdString();
    ASSERT_EQ(code, 0) << output.toStdString();
    std::map<QString, QString> facts = factsOf(output);
    EXPECT_EQ(facts["exhausted"], "findPrey() failed") << output.toStdString();
    EXPECT_GT(facts["failures"].toInt(), 0);
    EXPECT_EQ(facts["error"], QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(facts["folder"], disk);
    // What was written fits the disk; what failed took nothing.
    const qlonglong held = facts["held"].toLongLong();
    EXPECT_GT(held, 0);
    EXPECT_LE(held, 16ll << 20);
    EXPECT_LE(facts["held_at_end"].toLongLong(), facts["in_use_at_end"].toLongLong()) << output.toStdString();
    EXPECT_LT(facts["in_use_at_end"].toLongLong(), 1ll << 20);
}

// A temporary folder that takes no file (a read-only mount here; another user's folder, or one
// without room for an entry, alike): the swap file goes to /tmp instead. Before, swapping was
// off for the run and an image larger than the tile memory could not be held at all.
TEST(StorageStartup, a_temporary_folder_that_takes_no_file_puts_the_file_in_tmp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readOnly = dir.path() + "/read-only";
    ASSERT_TRUE(QDir().mkpath(readOnly));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", readOnly);
    // The folder mounted read-only in a mount namespace of the probe's own (a user namespace's
    // where the test is no superuser).
    QStringList wrapper;
    if (::geteuid() != 0)
        wrapper << "--map-root-user";
    wrapper << "--mount" << "--propagation" << "private" << "sh" << "-c"
            << "mount -t tmpfs -o ro,size=64k tmpfs \"$0\" || exit 97; exec \"$@\"" << readOnly << STARTUP_PROBE
            << "fill" << "64";
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start("unshare", wrapper);
    ASSERT_TRUE(probe.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(probe.readAll());
    ASSERT_NE(probe.exitCode(), 97) << "no read-only folder could be mounted: " << output.toStdString();
    std::map<QString, QString> facts = factsOf(output);
    EXPECT_EQ(facts["folder"], "/tmp") << output.toStdString();
    // 64 MiB of tiles held through 32 MiB of tile memory: the probe ends with 4 when nothing ran out.
    EXPECT_EQ(facts.count("exhausted"), 0u) << output.toStdString();
    EXPECT_EQ(probe.exitCode(), 4) << output.toStdString();
    EXPECT_EQ(facts["failures"], "0");
    // The reason the folder was passed over, for the log.
    EXPECT_TRUE(output.contains(readOnly + "/Tavno-")) << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromLocal8Bit(std::strerror(EROFS)))) << output.toStdString();
}

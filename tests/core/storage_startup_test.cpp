// Start-up and exit of pixel storage, in a child process with a private temporary folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef STARTUP_PROBE
#error "STARTUP_PROBE must name the probe program"
#endif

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

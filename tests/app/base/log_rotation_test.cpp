// Choosing this run's log file: at most 50 logs in the folder, numbered after the highest.
#include "ShellSandbox.h"
#include "StderrCapture.h"
#include "app/base/TavnoLogger.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& folder, const QString& name)
{
    QFile file(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
}

QSet<QString> FilesIn(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return QSet<QString>(names.begin(), names.end());
}

QString Numbered(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n) + QStringLiteral(".log"); }

TEST(LogRotation, sixty_logs_keep_the_newest_forty_nine_and_name_the_sixty_first)
{
    QTemporaryDir dir;
    for (int n = 1; n <= 60; ++n)
        Touch(dir.path(), Numbered("Tavno_", n));
    EXPECT_EQ(TavnoLogger::prepareLogFile(dir.path()), dir.path() + QStringLiteral("/Tavno_61.log"));
    QSet<QString> expected{Numbered("Tavno_", 61)};
    for (int n = 12; n <= 60; ++n)
        expected.insert(Numbered("Tavno_", n));
    EXPECT_EQ(FilesIn(dir.path()), expected);
}

struct NamingCase {
    const char* what;
    QStringList present;
    const char* expected;
};

class LogNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(LogNaming, new_log_follows_the_highest_counted_number)
{
    QTemporaryDir dir;
    for (const QString& name : GetParam().present)
        Touch(dir.path(), name);
    EXPECT_EQ(TavnoLogger::prepareLogFile(dir.path()), dir.path() + QLatin1Char('/') + QLatin1String(GetParam().expected));
    // Counting deletes nothing below 50 logs; the new log is made.
    QSet<QString> expected(GetParam().present.begin(), GetParam().present.end());
    expected.insert(QLatin1String(GetParam().expected));
    EXPECT_EQ(FilesIn(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LogNaming,
    ::testing::Values(NamingCase{"empty folder", {}, "Tavno_1.log"},
                      NamingCase{"rpc logs share the numbers", {"Tavno_7.log", "TavnoRPC_9.log"}, "Tavno_10.log"},
                      NamingCase{"names that are not logs",
                                 {"Tavno_5.log.bak", "Tavno_x.log", "Tavno_.log", "Tavno_3.txt~", "notes.txt",
                                  "tavno_40.log", "XTavno_41.log"},
                                 "Tavno_1.log"},
                      NamingCase{"any last four characters", {"Tavno_12.txt", "Tavno_3.log"}, "Tavno_13.log"},
                      NamingCase{"a negative number counts", {"Tavno_-1.log"}, "Tavno_0.log"},
                      NamingCase{"leading blank and sign", {"Tavno_ +8.log", "Tavno_2.log"}, "Tavno_9.log"},
                      NamingCase{"a number beyond the counter is not a log", {"Tavno_99999999999.log", "Tavno_4.log"},
                                 "Tavno_5.log"}));

TEST(LogRotation, equal_numbers_delete_the_smaller_name_first)
{
    QTemporaryDir dir;
    for (int n = 1; n <= 49; ++n)
        Touch(dir.path(), Numbered("Tavno_", n));
    // Number 1 twice: "TavnoRPC_1.log" sorts before "Tavno_1.log" byte by byte ('R' < '_').
    Touch(dir.path(), QStringLiteral("TavnoRPC_1.log"));
    Touch(dir.path(), QStringLiteral("keep-me.txt"));
    EXPECT_EQ(TavnoLogger::prepareLogFile(dir.path()), dir.path() + QStringLiteral("/Tavno_50.log"));
    const QSet<QString> left = FilesIn(dir.path());
    EXPECT_FALSE(left.contains(QStringLiteral("TavnoRPC_1.log")));
    EXPECT_TRUE(left.contains(QStringLiteral("Tavno_1.log")));
    EXPECT_TRUE(left.contains(QStringLiteral("keep-me.txt")));
    EXPECT_TRUE(left.contains(QStringLiteral("Tavno_50.log")));
    EXPECT_EQ(left.size(), 51);
}

TEST(LogRotation, a_missing_folder_is_created)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/a/b/Logs");
    EXPECT_EQ(TavnoLogger::prepareLogFile(folder), folder + QStringLiteral("/Tavno_1.log"));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(FilesIn(folder), QSet<QString>{QStringLiteral("Tavno_1.log")});
}

TEST(LogRotation, a_folder_that_cannot_be_made_gives_minus_one)
{
    QTemporaryDir dir;
    Touch(dir.path(), QStringLiteral("plain-file"));
    const QString folder = dir.path() + QStringLiteral("/plain-file/Logs");
    EXPECT_EQ(TavnoLogger::prepareLogFile(folder), folder + QStringLiteral("/Tavno_-1.log"));
}

TEST(LogRotation, set_up_announces_the_path_and_makes_it_the_log)
{
    QTemporaryDir dir;
    Touch(dir.path(), QStringLiteral("Tavno_3.log"));
    ShellTest::StderrCapture capture;
    const QString path = TavnoLogger::setupLogFile(dir.path());
    const QByteArray err = capture.text();
    EXPECT_EQ(path, dir.path() + QStringLiteral("/Tavno_4.log"));
    EXPECT_EQ(err, QByteArray("\n* * *\n") + QFile::encodeName(path) + QByteArray("\n* * *\n"));
    EXPECT_EQ(TavnoLogger::logFileName(), path);
}

QByteArray NextLine(QProcess& child)
{
    while (!child.canReadLine())
        if (!child.waitForReadyRead(120000))
            return QByteArray();
    return child.readLine().trimmed();
}

TEST(LogRotation, two_runs_that_list_the_folder_at_once_take_different_numbers)
{
    // Both list the folder before either has written a message.
    QTemporaryDir dir;
    Touch(dir.path(), QStringLiteral("Tavno_3.log"));
    const QString first = TavnoLogger::prepareLogFile(dir.path());
    const QString second = TavnoLogger::prepareLogFile(dir.path());
    EXPECT_EQ(first, dir.path() + QStringLiteral("/Tavno_4.log"));
    EXPECT_EQ(second, dir.path() + QStringLiteral("/Tavno_5.log"));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
}

TEST(LogRotation, the_log_of_another_run_still_going_is_not_deleted)
{
    QTemporaryDir dir;
    QProcess other;
    other.start(QStringLiteral(LOG_RUN_CHILD), {dir.path()});
    ASSERT_TRUE(other.waitForStarted(60000));
    const QByteArray announced = NextLine(other);
    const QString live = dir.path() + QStringLiteral("/Tavno_1.log");
    ASSERT_EQ(announced, QByteArray("log ") + QFile::encodeName(live));
    // 49 later runs that have ended: the live log is the oldest of 50.
    for (int n = 2; n <= 50; ++n)
        Touch(dir.path(), Numbered("Tavno_", n));
    EXPECT_EQ(TavnoLogger::prepareLogFile(dir.path()), dir.path() + QStringLiteral("/Tavno_51.log"));
    const QSet<QString> left = FilesIn(dir.path());
    EXPECT_TRUE(left.contains(QStringLiteral("Tavno_1.log")));
    EXPECT_FALSE(left.contains(QStringLiteral("Tavno_2.log")));
    EXPECT_EQ(left.size(), 50);

    other.write("go\n");
    EXPECT_EQ(NextLine(other), QByteArray("done"));
    ASSERT_TRUE(other.waitForFinished(60000));
    // The other run's whole log: its header and its message.
    QFile log(live);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("APPLICATION: ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" C: the other run is still here")) << text.toStdString();
}

} // namespace

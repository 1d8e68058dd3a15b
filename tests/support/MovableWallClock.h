#pragma once

// A wall clock that a test sets forward and back while it runs. The test that runs now is run
// again in a child with libfaketime (package faketime) preloaded, which reads the clock's offset
// from a file at every look; the monotonic clocks and the boot-time clock stay true, as they do
// when a user or NTP sets the date. Without libfaketime the test fails; it never passes unseen.
//
//   if (!TestSupport::underMovableClock()) {
//       QString output;
//       EXPECT_EQ(TestSupport::rerunUnderMovableClock(output), 0) << output.toStdString();
//       return;
//   }
//   ASSERT_TRUE(TestSupport::setWallClockOffset(3600));  // an hour ahead from here on

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace TestSupport {

inline const char* kMovableClockVariable = "FAKETIME_TIMESTAMP_FILE";

inline bool underMovableClock()
{
    return !qEnvironmentVariableIsEmpty(kMovableClockVariable);
}

// Sets the wall clock `seconds` from the true time (any sign); false when the clock did not
// follow, as when libfaketime is not loaded.
inline bool setWallClockOffset(qint64 seconds)
{
    static qint64 offset = 0;
    QFile file(qEnvironmentVariable(kMovableClockVariable));
    if (!underMovableClock() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    file.write(QByteArray(seconds < 0 ? "" : "+") + QByteArray::number(seconds) + '\n');
    file.close();
    const qint64 moved = QDateTime::currentSecsSinceEpoch() - before;
    const qint64 wanted = seconds - offset;
    offset = seconds;
    // The test's own run between the two looks may take a while on a loaded machine.
    return moved >= wanted && moved <= wanted + 600;
}

// Runs the test that runs now again under a movable wall clock, starting at the true time. Its
// exit code (0 when every check in it passed); its output in `output`.
inline int rerunUnderMovableClock(QString& output)
{
#if defined(MATTECORE_FAKETIME_LIBRARY)
    const QString library = QStringLiteral(MATTECORE_FAKETIME_LIBRARY);
#else
    const QString library;
#endif
    if (library.isEmpty() || !QFileInfo::exists(library)) {
        output = QStringLiteral("libfaketime was not found: install the package faketime.");
        return -1;
    }
    QTemporaryDir folder;
    const QString offsetFile = folder.filePath(QStringLiteral("offset"));
    QFile file(offsetFile);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write("+0\n") != 3) {
        output = QStringLiteral("The clock's file could not be written.");
        return -1;
    }
    file.close();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), library);
    environment.insert(QString::fromLatin1(kMovableClockVariable), offsetFile);
    environment.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    environment.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    // A sanitizer's runtime wants to be loaded first; the preloaded library comes before it.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":verify_asan_link_order=0"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    child.waitForFinished(-1);
    output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit)
        return -2;
    // A filter that ran no test would pass unseen.
    if (!output.contains(QStringLiteral("[  PASSED  ] 1 test")) && child.exitCode() == 0)
        return -3;
    return child.exitCode();
}

// Outside the movable clock, runs the test that runs now again under it, checks that it passed
// there and returns true: the caller then returns. Under it, returns false.
inline bool ranUnderMovableClockInstead()
{
    if (underMovableClock())
        return false;
    QString output;
    EXPECT_EQ(rerunUnderMovableClock(output), 0) << output.toStdString();
    return true;
}

} // namespace TestSupport

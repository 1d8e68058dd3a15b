// Loading the crash reporter from the application bundle: success with a reporter library,
// the failures that only leave a note, the log folder key and the single loader.
#include "ShellSandbox.h"
#include "StderrCapture.h"
#include "app/shell/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using Tavno::CrashReporter;

namespace {

// An application bundle with the given library as its crash reporter (none: no library).
class Bundle {
public:
    explicit Bundle(const char* library)
    {
        m_Journal = m_Dir.filePath(QStringLiteral("journal.txt"));
        ::setenv("BREAKPAD_STUB_JOURNAL", QFile::encodeName(m_Journal).constData(), 1);
        if (!library)
            return;
        const QString folder = m_Dir.filePath(QStringLiteral("Contents/Frameworks/Breakpad.framework"));
        QDir().mkpath(folder);
        QFile::copy(QString::fromUtf8(library), folder + QStringLiteral("/Breakpad"));
    }
    QByteArray path() const { return QFile::encodeName(m_Dir.path()); }
    QStringList journal() const
    {
        QFile file(m_Journal);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_Dir;
    QString m_Journal;
};

TEST(CrashReporter, loads_the_reporter_and_names_the_log_folder)
{
    ShellTest::ShellSandbox sandbox;
    Bundle bundle(MATTECORE_BREAKPAD_STUB);
    ShellTest::StderrCapture capture;
    {
        CrashReporter reporter(bundle.path().constData());
        EXPECT_TRUE(reporter.isRunning());
        EXPECT_EQ(bundle.journal(),
                  (QStringList{QStringLiteral("create|") + QFile::decodeName(bundle.path()) + QLatin1Char('|'),
                               QStringLiteral("set|TavnoLogsPath|") + sandbox.logFolder()}));
    }
    EXPECT_EQ(bundle.journal().value(2), QStringLiteral("release||"));
    EXPECT_EQ(capture.text(), QByteArray("Loading breakpad from bundle: ") + bundle.path() + "\nLoading breakpad: OK\n");
}

TEST(CrashReporter, without_home_the_password_database_names_the_log_folder)
{
    ShellTest::ShellSandbox sandbox;
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    const passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    Bundle bundle(MATTECORE_BREAKPAD_STUB);
    ShellTest::StderrCapture capture;
    CrashReporter reporter(bundle.path().constData());
    EXPECT_EQ(bundle.journal().value(1),
              QStringLiteral("set|TavnoLogsPath|") + QFile::decodeName(me->pw_dir) + QStringLiteral("/.local/share/TAVNO/Logs"));
}

TEST(CrashReporter, a_second_loader_loads_nothing_and_leaves_the_first_running)
{
    ShellTest::ShellSandbox sandbox;
    Bundle bundle(MATTECORE_BREAKPAD_STUB);
    ShellTest::StderrCapture capture;
    CrashReporter first(bundle.path().constData());
    {
        CrashReporter second(bundle.path().constData());
        EXPECT_FALSE(second.isRunning());
    }
    EXPECT_TRUE(first.isRunning());
    EXPECT_EQ(bundle.journal().size(), 2);
    EXPECT_TRUE(capture.text().endsWith("*** WARNING: attempt to create second Breakpad ***\n"));
}

TEST(CrashReporter, a_bundle_without_the_library_reports_and_goes_on)
{
    ShellTest::ShellSandbox sandbox;
    Bundle bundle(nullptr);
    ShellTest::StderrCapture capture;
    CrashReporter reporter(bundle.path().constData());
    EXPECT_FALSE(reporter.isRunning());
    const QByteArray library = bundle.path() + "/Contents/Frameworks/Breakpad.framework/Breakpad";
    const QByteArray err = capture.text();
    EXPECT_TRUE(err.startsWith(QByteArray("Loading breakpad from bundle: ") + bundle.path() + "\ndlopen(" + library +
                               ", RTLD_NOW). Error: "))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith("\nLoading breakpad: FAILED\n"));
}

TEST(CrashReporter, a_library_without_the_key_function_is_not_used)
{
    ShellTest::ShellSandbox sandbox;
    Bundle bundle(MATTECORE_BREAKPAD_STUB_PARTIAL);
    ShellTest::StderrCapture capture;
    {
        CrashReporter reporter(bundle.path().constData());
        EXPECT_FALSE(reporter.isRunning());
    }
    const QByteArray err = capture.text();
    EXPECT_TRUE(err.contains("create_function: 0x")) << err.toStdString();
    EXPECT_TRUE(err.contains(" set_key_function: (nil)\n")) << err.toStdString();
    EXPECT_TRUE(err.endsWith("Loading breakpad: FAILED\n"));
    EXPECT_TRUE(bundle.journal().isEmpty());
}

TEST(CrashReporter, the_program_looks_where_linux_keeps_libraries_and_notes_a_miss_quietly)
{
    ShellTest::ShellSandbox sandbox;
    ShellTest::StderrCapture capture;
    CrashReporter reporter(nullptr);
    const QByteArray folder = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    EXPECT_FALSE(reporter.isRunning());
    // Nothing on standard error, no macOS bundle path: one note for the log names the places.
    EXPECT_EQ(capture.text(), QByteArray());
    const QByteArray note = reporter.missNote();
    EXPECT_TRUE(note.contains("libBreakpad.so")) << note.toStdString();
    EXPECT_TRUE(note.contains(folder + ",")) << note.toStdString();
    EXPECT_TRUE(note.contains(folder + "/../lib/mattecore")) << note.toStdString();
    EXPECT_FALSE(note.contains("Contents/Frameworks")) << note.toStdString();
}

} // namespace

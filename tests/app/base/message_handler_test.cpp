// The message handler: which messages are kept, the log's header and lines, fatal messages
// (with connections to missing signals and slots), and messages from many threads.
#include "StderrCapture.h"
#include "app/base/TavnoLogger.h"
#include "core/base/ImageLibraryLog.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

class MessageHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Log = m_Dir.path() + QStringLiteral("/Tavno_1.log");
        TavnoLogger::SetLogFileName(QFile::encodeName(m_Log).constData());
        TavnoLogger::setMask(TavnoLogger::Warnings | TavnoLogger::Critical | TavnoLogger::Fatal);
        m_Previous = qInstallMessageHandler(&TavnoLogger::qtMessageOutput);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_Previous);
        TavnoLogger::setMask(TavnoLogger::Warnings | TavnoLogger::Critical | TavnoLogger::Fatal);
    }

    QByteArray log() const
    {
        QFile file(m_Log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_Dir;
    QString m_Log;
    QtMessageHandler m_Previous = nullptr;
};

// The header as the log format fixes it; the date is checked separately.
const QRegularExpression kHeader(QStringLiteral(
    "^\\n\\n\\nAPPLICATION: Mattecore\\nREVISION:    7\\.0\\.1924\\.11865 \\(64bit\\)\\nDATE:        "
    "(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\\n\\n"));

TEST_F(MessageHandler, the_image_libraries_warnings_are_kept_and_other_warnings_are_not)
{
    ShellTest::StderrCapture capture;
    qWarning("an ordinary warning");
    qCWarning(Tavno::imageLibraryLog, "libjpeg: Premature end of JPEG file");
    qCWarning(Tavno::imageLibraryLog, "libtiff: Unknown field with tag 50341 (0xc4a5) encountered\n");
    const QByteArray text = log();
    const QRegularExpressionMatch header = kHeader.match(QString::fromUtf8(text));
    ASSERT_TRUE(header.hasMatch()) << text.toStdString();
    EXPECT_EQ(text.mid(header.capturedLength()),
              QByteArray(" W: libjpeg: Premature end of JPEG file\n"
                         " W: libtiff: Unknown field with tag 50341 (0xc4a5) encountered\n"));
    EXPECT_FALSE(capture.text().contains("ordinary")) << capture.text().toStdString();
    EXPECT_TRUE(capture.text().contains(" W: libjpeg: Premature end of JPEG file\n"));
}

TEST_F(MessageHandler, the_header_opens_the_log_once_and_notes_go_to_the_file_only)
{
    ShellTest::StderrCapture capture;
    TavnoLogger::writeHeader();
    TavnoLogger::writeHeader();
    TavnoLogger::writeNote(QStringLiteral("No crash reporter: libBreakpad.so is missing"));
    qCritical("after the note");
    const QByteArray text = log();
    const QRegularExpressionMatch header = kHeader.match(QString::fromUtf8(text));
    ASSERT_TRUE(header.hasMatch()) << text.toStdString();
    EXPECT_EQ(text.mid(header.capturedLength()),
              QByteArray(" N: No crash reporter: libBreakpad.so is missing\n C: after the note\n"));
    EXPECT_FALSE(capture.text().contains("crash reporter")) << capture.text().toStdString();
}

TEST_F(MessageHandler, debug_info_and_warning_messages_write_nothing)
{
    ShellTest::StderrCapture capture;
    qDebug("a debug message");
    qInfo("an informational message");
    qWarning("a warning");
    EXPECT_TRUE(capture.text().isEmpty());
    EXPECT_FALSE(QFile::exists(m_Log));
}

TEST_F(MessageHandler, first_critical_writes_the_header_then_one_line_each)
{
    ShellTest::StderrCapture capture;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    qCritical("first problem");
    qCritical("second problem\n");
    qCritical("Grüße aus Köln");
    const QByteArray err = capture.text();
    const QByteArray text = log();

    const QString content = QString::fromUtf8(text);
    const QRegularExpressionMatch header = kHeader.match(content);
    ASSERT_TRUE(header.hasMatch()) << text.toStdString();
    const QDateTime stamp = QDateTime::fromString(header.captured(1), Qt::ISODate);
    EXPECT_GE(stamp, before.addSecs(-1));
    EXPECT_LE(stamp, QDateTime::currentDateTime().addSecs(1));
    // A line that already ends with a line feed gets no second one; the file is UTF-8.
    EXPECT_EQ(content.mid(header.capturedLength()),
              QStringLiteral(" C: first problem\n C: second problem\n C: Grüße aus Köln\n"));
    EXPECT_EQ(content.count(QStringLiteral("APPLICATION:")), 1);
    // Standard error gets the same text.
    EXPECT_EQ(QString::fromLocal8Bit(err), content);
}

TEST_F(MessageHandler, a_new_log_file_gets_its_own_header)
{
    qCritical("one");
    const QString second = m_Dir.path() + QStringLiteral("/Tavno_2.log");
    TavnoLogger::SetLogFileName(QFile::encodeName(second).constData());
    {
        ShellTest::StderrCapture capture;
        qCritical("two");
        EXPECT_TRUE(kHeader.match(QString::fromLocal8Bit(capture.text())).hasMatch());
    }
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).endsWith(QStringLiteral("\n\n C: two\n")));
    EXPECT_FALSE(QString::fromUtf8(log()).contains(QStringLiteral("two")));
}

TEST_F(MessageHandler, critical_messages_follow_the_mask)
{
    TavnoLogger::setMask(TavnoLogger::Warnings | TavnoLogger::Fatal);
    ShellTest::StderrCapture capture;
    qCritical("not kept");
    EXPECT_TRUE(capture.text().isEmpty());
    EXPECT_FALSE(QFile::exists(m_Log));
}

TEST_F(MessageHandler, unknown_message_types_are_written_with_their_value)
{
    ShellTest::StderrCapture capture;
    TavnoLogger::tavnoMessageOutput(QtMsgType(7), "odd");
    capture.text();
    EXPECT_TRUE(log().endsWith("\n\nU[7] :odd\n")) << log().toStdString();
}

TEST_F(MessageHandler, a_message_without_log_file_still_reaches_standard_error)
{
    TavnoLogger::SetLogFileName(QFile::encodeName(m_Dir.path() + QStringLiteral("/missing/Tavno_1.log")).constData());
    ShellTest::StderrCapture capture;
    qCritical("nowhere to write");
    EXPECT_TRUE(capture.text().endsWith(" C: nowhere to write\n"));
}

TEST_F(MessageHandler, other_connection_warnings_are_dropped)
{
    ShellTest::StderrCapture capture;
    QObject object;
    // A null receiver: Qt warns, but the connection is not one to a missing signal or slot.
    QObject::connect(&object, SIGNAL(destroyed()), nullptr, SLOT(deleteLater()));
    qWarning("QObject::connect: Cannot queue arguments of type 'Foo'");
    EXPECT_TRUE(capture.text().isEmpty());
    EXPECT_FALSE(QFile::exists(m_Log));
}

using MessageHandlerDeathTest = MessageHandler;

TEST_F(MessageHandlerDeathTest, fatal_message_is_written_and_aborts)
{
    EXPECT_DEATH(qFatal("cannot go on"), " F: cannot go on");
    EXPECT_TRUE(log().endsWith("\n\n F: cannot go on\n")) << log().toStdString();
}

TEST_F(MessageHandlerDeathTest, qt4_connection_message_is_fatal_whatever_its_type)
{
    EXPECT_DEATH(TavnoLogger::tavnoMessageOutput(QtDebugMsg, "Object::connect: No such slot A::b()"),
                 " F: Object::connect: No such slot A::b\\(\\)");
}

// The handler runs on any thread until the program's exit, when Qt's registry of logging
// categories may be gone already: it makes no category of its own. One made then crashed the
// exit now and then, a thread's last warning meeting the registry's destruction. The check runs
// in a fresh copy of the program, where no earlier message has made the categories yet.
TEST(MessageHandlerExitDeathTest, a_message_makes_no_logging_category)
{
    const std::string style = ::testing::FLAGS_gtest_death_test_style;
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            static std::vector<std::string> made;
            static QLoggingCategory::CategoryFilter previous = nullptr;
            previous = QLoggingCategory::installFilter([](QLoggingCategory* category) {
                made.emplace_back(category->categoryName());
                if (previous)
                    previous(category);
            });
            made.clear();
            const QMessageLogContext warning("thread.cpp", 1, "exit", "qt.core.thread");
            TavnoLogger::qtMessageOutput(QtWarningMsg, warning, QStringLiteral("a thread ended after the storage"));
            const QMessageLogContext note("settings.cpp", 1, "read", "qt.core.settings");
            TavnoLogger::qtMessageOutput(QtCriticalMsg, note, QStringLiteral("a critical message"));
            std::fprintf(stderr, "made %d categories\n", int(made.size()));
            std::_Exit(made.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "made 0 categories");
    ::testing::FLAGS_gtest_death_test_style = style;
}

// What Qt's platform plugins warn when the display server has gone: xcb's two forms, and the
// Wayland plugin's for a compositor that has ended or failed.
const char* const kDisplayLosses[] = {
    "The X11 connection broke (error 1). Did the X11 server die?",
    "The X11 connection broke: I/O error (code 1)",
    "The Wayland connection broke. Did the Wayland compositor die?",
    "The Wayland connection experienced a fatal error: Protocol error",
};

// When the X server goes away Qt warns so and ends the process with exit(1), whose clean-up of
// the statics ran under the threads still at work (a masking run, a save) and crashed now and
// then. The handler ends the process at once instead: nothing registered for the exit runs.
TEST(MessageHandlerExitDeathTest, the_x_servers_loss_ends_the_program_at_once_without_the_exits_clean_up)
{
    const std::string style = ::testing::FLAGS_gtest_death_test_style;
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const char* said : kDisplayLosses) {
        EXPECT_EXIT(
            {
                std::atexit([] { std::fputs("the exit's clean-up ran\n", stderr); });
                const QMessageLogContext context("qxcbconnection.cpp", 1, "processXcbEvents", "qt.qpa.xcb");
                TavnoLogger::qtMessageOutput(QtWarningMsg, context, QString::fromLatin1(said));
                std::exit(1); // what Qt does next
            },
            ::testing::ExitedWithCode(1), ::testing::Not(::testing::HasSubstr("clean-up ran")))
            << said;
    }
    ::testing::FLAGS_gtest_death_test_style = style;
}

// The display server's loss is the last thing the log holds: a note of what Qt said, under the
// header, whichever platform the program ran on. The compositor's end left no word at all.
class DisplayLossDeathTest : public MessageHandler {};

TEST_F(DisplayLossDeathTest, the_display_servers_loss_is_noted_in_the_log)
{
    for (const char* said : kDisplayLosses) {
        ASSERT_TRUE(QFile::remove(m_Log) || !QFile::exists(m_Log));
        EXPECT_EXIT(
            {
                const QMessageLogContext context("qwaylanddisplay.cpp", 1, "checkError", "qt.qpa.wayland");
                TavnoLogger::qtMessageOutput(QtWarningMsg, context, QString::fromLatin1(said));
                std::_Exit(1); // what the Wayland plugin does next
            },
            ::testing::ExitedWithCode(1), "");
        const QByteArray text = log();
        const QRegularExpressionMatch header = kHeader.match(QString::fromUtf8(text));
        ASSERT_TRUE(header.hasMatch()) << said << "\n" << text.toStdString();
        EXPECT_EQ(text.mid(header.capturedLength()), " N: " + QByteArray(said) + "\n") << said;
    }
}

struct ConnectCase {
    const char* what;
    void (*connect)();
    const char* expected;
};

class MissingConnection : public MessageHandler, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(MissingConnection, ends_the_program_with_a_fatal_line)
{
    EXPECT_DEATH(GetParam().connect(), GetParam().expected);
    EXPECT_TRUE(log().contains(" F: QObject::connect: ")) << log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    QtMessages, MissingConnection,
    ::testing::Values(
        ConnectCase{"slot", [] {
                        QObject o;
                        QObject::connect(&o, SIGNAL(destroyed()), &o, SLOT(noSuchSlot()));
                    },
                    " F: QObject::connect: No such slot QObject::noSuchSlot\\(\\)"},
        ConnectCase{"signal", [] {
                        QObject o;
                        QObject::connect(&o, SIGNAL(noSuchSignal()), &o, SLOT(deleteLater()));
                    },
                    " F: QObject::connect: No such signal QObject::noSuchSignal\\(\\)"},
        ConnectCase{"parentheses", [] {
                        QObject o;
                        QObject::connect(&o, SIGNAL(destroyed()), &o, "1deleteLater");
                    },
                    " F: QObject::connect: Parentheses expected"},
        ConnectCase{"signal macro", [] {
                        QObject o;
                        QObject::connect(&o, "destroyed()", &o, SLOT(deleteLater()));
                    },
                    " F: QObject::connect: Use the SIGNAL macro"}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST_F(MessageHandler, messages_from_many_threads_stay_whole_lines_under_one_header)
{
    constexpr int kThreads = 8;
    constexpr int kMessages = 150;
    ShellTest::StderrCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int m = 0; m < kMessages; ++m)
                qCritical("thread %d message %d with some padding to make the line longer", t, m);
        });
    for (std::thread& thread : threads)
        thread.join();
    // A sanitizer report would land in the capture: show it.
    const QByteArray err = capture.text();
    EXPECT_FALSE(err.contains("ThreadSanitizer")) << err.toStdString();

    const QString content = QString::fromUtf8(log());
    const QRegularExpressionMatch header = kHeader.match(content);
    ASSERT_TRUE(header.hasMatch());
    EXPECT_EQ(content.count(QStringLiteral("APPLICATION:")), 1);
    const QStringList lines = content.mid(header.capturedLength()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kMessages);
    const QRegularExpression line(
        QStringLiteral("^ C: thread (\\d) message (\\d+) with some padding to make the line longer$"));
    std::vector<int> next(kThreads, 0);
    for (const QString& text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        const int t = m.captured(1).toInt();
        // Each thread's lines appear in its own order.
        EXPECT_EQ(m.captured(2).toInt(), next[t]++);
    }
}

} // namespace

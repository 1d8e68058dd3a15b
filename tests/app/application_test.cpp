// The application object: its settings store, start-up in a damaged environment, the window
// icon, file-open forwarding, quitting, the clipboard and the shell seam it registers.
#include "AppSession.h"
#include "StderrCapture.h"
#include "app/base/AppVars.h"
#include "app/base/ShellServices.h"
#include "app/base/TavnoLogger.h"
#include "app/shell/TMacPasteboard.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <random>

using ShellTest::AppSession;
using ShellTest::ShellSandbox;

namespace {

// Runs the application object in a sandbox of its own folders and checks what it stores, logs,
// shows and forwards. A test creates an AppSession, optionally with a function that damages the
// sandbox before start-up, and then acts on the application. Where the result appears at shutdown,
// end() destroys the application while the sandbox stays readable. Modal boxes and the event loop
// block the caller, so timers set up beforehand answer or end them.
QSettings StoredSettings(const ShellSandbox& sandbox)
{
    // QSettings cannot be copied; returning it this way works because C++17 constructs it directly
    // in the caller.
    return QSettings(sandbox.settingsFile(), QSettings::IniFormat);
}

TEST(Application, store_is_the_xdg_configuration_file_and_default_stores_open_it)
{
    AppSession session;
    EXPECT_EQ(session.app().settings().fileName(), session.sandbox().settingsFile());
    EXPECT_EQ(session.app().settings().format(), QSettings::NativeFormat);
    // The engine's options open their store as `QSettings store;`.
    {
        // Without arguments QSettings finds its file through the organization and application
        // names, so these have to be set before such a store is opened.
        QSettings store;
        EXPECT_EQ(store.fileName(), session.sandbox().settingsFile());
        // The inner scope ends the local store, whose destructor writes the value out before
        // sync() below reads it.
        store.setValue(QStringLiteral("Step1/Lambda"), 2.5);
    }
    session.app().settings().sync();
    EXPECT_EQ(session.app().settings().value(QStringLiteral("Step1/Lambda")).toDouble(), 2.5);
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("TAVNO"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Mattecore"));
    // Closing the last window does not end the event loop by itself; quitting has to be asked for.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

TEST(Application, store_is_written_back_when_the_application_ends)
{
    AppSession session;
    session.app().settings().setValue(QStringLiteral("Shell/Probe"), QStringLiteral("kept"));
    // Ends the application but not the sandbox, so the file can still be read afterwards.
    session.end();
    EXPECT_EQ(StoredSettings(session.sandbox()).value(QStringLiteral("Shell/Probe")).toString(), QStringLiteral("kept"));
    // The test never sets the language, so the application must have written it itself.
    EXPECT_EQ(StoredSettings(session.sandbox()).value(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
}

TEST(Application, settings_that_cannot_be_written_at_the_end_leave_a_note_in_the_log)
{
    AppSession session;
    // Both paths are taken while the application is running, since they are needed after it has
    // ended.
    const QString log = TavnoLogger::logFileName();
    const QString folder = QFileInfo(session.sandbox().settingsFile()).absolutePath();
    // Leaves a change pending, so there is something to write at the end.
    session.app().settings().setValue(QStringLiteral("Shell/Probe"), QStringLiteral("lost"));
    // The folder turned into a file: no lock or temporary file can be made there, for root too.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    session.end();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray text = file.readAll();
    // The path is compared in the encoding used for file names, as the log holds bytes and not a
    // QString.
    EXPECT_TRUE(text.contains(" N: The settings could not be written to " + QFile::encodeName(session.sandbox().settingsFile()) +
                              "; the changes of this session are not kept\n"))
        << text.toStdString();
}

TEST(Application, settings_of_random_bytes_give_the_defaults)
{
    AppSession session([](const ShellSandbox& sandbox) {
        // QFile::open creates a file but no folders, so the parent has to be made first.
        QDir().mkpath(sandbox.configHome() + QStringLiteral("/TAVNO"));
        QFile file(sandbox.settingsFile());
        // A failed ASSERT leaves just this lambda; the session would still start.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        std::mt19937 random(24);
        QByteArray bytes(8192, '\0');
        for (char& byte : bytes)
            byte = char(random());
        file.write(bytes);
    });
    EXPECT_EQ(session.app().language(), QStringLiteral("en"));
    EXPECT_FALSE(session.app().windowIcon().isNull());
}

TEST(Application, log_folder_that_cannot_be_made_gives_log_minus_one_and_start_goes_on)
{
    // Created before the session so that it catches what start-up prints.
    ShellTest::StderrCapture capture;
    AppSession session([](const ShellSandbox& sandbox) {
        // A plain file takes the place of the TAVNO folder, so no Logs folder can be created
        // beneath it.
        QFile blocker(sandbox.dataHome() + QStringLiteral("/TAVNO"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    });
    const QByteArray err = capture.text();
    // The name with -1 is still reported and announced, although no such file can exist.
    EXPECT_TRUE(TavnoLogger::logFileName().endsWith(QStringLiteral("/TAVNO/Logs/Tavno_-1.log")));
    EXPECT_TRUE(err.contains("/TAVNO/Logs/Tavno_-1.log\n* * *\n"));
    EXPECT_EQ(session.app().language(), QStringLiteral("en"));
}

TEST(Application, start_announces_the_run_log_in_the_data_folder)
{
    ShellTest::StderrCapture capture;
    AppSession session;
    // The sandbox is new, so the first log gets number 1.
    const QString log = session.sandbox().logFolder() + QStringLiteral("/Tavno_1.log");
    EXPECT_EQ(TavnoLogger::logFileName(), log);
    EXPECT_TRUE(capture.text().contains(QByteArray("\n* * *\n") + QFile::encodeName(log) + "\n* * *\n"));
    // Every start keeps its log: the header is there before anything is reported, and the
    // first report follows it without a second header.
    auto text = [&] {
        // Opened afresh for each reading. A file that cannot be opened gives empty bytes, which
        // fail the checks below.
        QFile file(log);
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? file.readAll() : QByteArray();
    };
    const QByteArray header = text();
    EXPECT_TRUE(header.startsWith("\n\n\nAPPLICATION: Mattecore\nREVISION:    ")) << header.toStdString();
    EXPECT_TRUE(header.endsWith("\n\n")) << header.toStdString();
    qCritical("something to report");
    // Compared as a whole: header plus one line, so a repeated header or any extra output would
    // fail.
    EXPECT_EQ(text(), header + " C: something to report\n");
}

TEST(Application, window_icon_has_the_eight_sizes_from_16_to_256)
{
    AppSession session;
    QList<QSize> expected;
    for (int n : {16, 24, 32, 48, 64, 96, 128, 256})
        expected.append(QSize(n, n));
    // List comparison respects order, so the sizes must also come in ascending order.
    EXPECT_EQ(session.app().windowIcon().availableSizes(), expected);
    for (const QSize& size : expected)
        EXPECT_EQ(session.app().windowIcon().pixmap(size).size(), size);
}

TEST(Application, multi_size_icon_takes_the_files_that_exist)
{
    AppSession session;
    QTemporaryDir dir;
    // 16 and 48 are among the eight sizes and 512 is not, so its file must be ignored, and the six
    // absent files must do no harm.
    for (int n : {16, 48, 512}) {
        QImage image(n, n, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // The single argument fills both places: 16 gives icon_16x16.png.
        ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("icon_%1x%1.png").arg(n))));
    }
    // The function takes a path prefix and adds the size and extension itself.
    const QIcon icon = TavnoApplication::multiResIcon(dir.filePath(QStringLiteral("icon_")));
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(48, 48)}));
    EXPECT_TRUE(TavnoApplication::multiResIcon(dir.filePath(QStringLiteral("none_"))).isNull());
}

TEST(Application, arguments_are_kept_as_utf8)
{
    AppSession session(QStringList{QStringLiteral("Straße.png"), QStringLiteral("-x")});
    // Two arguments were passed; the third element is the program name at index 0.
    ASSERT_EQ(session.app().argumentList().size(), 3);
    EXPECT_EQ(session.app().argumentList().at(1), QStringLiteral("Straße.png"));
    EXPECT_EQ(session.app().argumentList().at(2), QStringLiteral("-x"));
}

// Takes the place of the window that would open files. Other events go on to QObject, so ordinary
// handling is kept.
class FileOpenRecorder : public QObject {
public:
    QStringList files;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::FileOpen)
            return QObject::event(e);
        files.append(static_cast<QFileOpenEvent*>(e)->file());
        return true;
    }
};

TEST(Application, file_open_reaches_the_target_once_and_only_for_existing_files)
{
    AppSession session;
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("photo.png"));
    // The temporary QFile creates an empty file and closes it at the end of the statement;
    // existence is all that matters here.
    QFile(existing).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath(QStringLiteral("gone.png"));

    FileOpenRecorder target;
    // Sent while no target is known. The check after the target is set shows that the event was
    // not stored for later.
    QFileOpenEvent early(existing);
    // Before a target is set: Qt's own handling, not replayed later.
    QCoreApplication::sendEvent(&session.app(), &early);
    session.app().postEventsOpenFileFromParams(&target);
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.files.isEmpty());

    QFileOpenEvent open(existing);
    QFileOpenEvent gone(missing);
    // True means the event was taken, even though the target hears of it later.
    EXPECT_TRUE(QCoreApplication::sendEvent(&session.app(), &open));
    QCoreApplication::sendEvent(&session.app(), &gone);
    // Handled later in the event loop, not inside the current event.
    EXPECT_TRUE(target.files.isEmpty());
    QCoreApplication::processEvents();
    // A second round gives a repeated delivery the chance to show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(target.files, QStringList{existing});
}

TEST(Application, file_open_target_goes_with_its_object)
{
    AppSession session;
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("photo.png"));
    QFile(existing).open(QIODevice::WriteOnly);
    {
        // Destroyed at the end of the block while still registered, so the application must notice
        // by itself.
        FileOpenRecorder target;
        session.app().postEventsOpenFileFromParams(&target);
    }
    EXPECT_EQ(session.app().fileOpenTarget(), nullptr);
    QFileOpenEvent open(existing);
    // No check follows: the test passes if nothing is delivered to the destroyed object.
    QCoreApplication::sendEvent(&session.app(), &open);
    QCoreApplication::processEvents();
}

TEST(Application, quit_announces_quitting_once_and_ends_the_loop)
{
    AppSession session;
    QSignalSpy quitting(&session.app(), &TavnoApplication::quitting);
    // Quitting before exec() would find no loop to end, so the call is queued to run as soon as
    // the loop starts.
    QTimer::singleShot(0, &session.app(), &TavnoApplication::quit);
    EXPECT_EQ(session.app().exec(), 0);
    EXPECT_EQ(quitting.count(), 1);
}

TEST(Application, clipboard_is_made_once_and_relays_the_system_clipboard)
{
    AppSession session;
    TMacPasteboard* clipboard = TavnoClipboard();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(TavnoClipboard(), clipboard);
    EXPECT_EQ(session.app().Clipboard(), clipboard);
    // As the parent, the application deletes the clipboard object, so callers must not.
    EXPECT_EQ(clipboard->parent(), &session.app());
    QSignalSpy changed(clipboard, &TMacPasteboard::dataChanged);
    // Goes around the wrapper to act as another program; the later setText checks the opposite
    // direction.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("from elsewhere"));
    // At least one, because a platform may signal a single change more than once.
    EXPECT_GE(changed.count(), 1);
    clipboard->setText(QStringLiteral("ours"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ours"));
}

// Answers the next modal message box with `button` once it is up, and records what it showed.
struct MessageBoxProbe {
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    bool seen = false;
    QTimer poll;

    // Has to be called before the box opens, because show_dialog returns after the box is closed.
    // The lambda holds this probe's address, so the probe must stay in place meanwhile.
    void answerWith(QMessageBox::StandardButton button)
    {
        QObject::connect(&poll, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Until the box is up there may be no modal widget or one of another type; the timer
            // then simply tries again.
            if (!box || !box->isVisible() || seen)
                return;
            poll.stop();
            seen = true;
            // Read before the click, which closes the box.
            buttons = box->standardButtons();
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            box->button(button)->click();
        });
        poll.start(20);
    }
};

TEST(Application, message_box_with_title_and_text_has_one_ok_button_and_no_icon)
{
    AppSession session;
    MessageBoxProbe probe;
    probe.answerWith(QMessageBox::Ok);
    session.app().show_dialog(QStringLiteral("Format"), QStringLiteral("The file is damaged."));
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(probe.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(probe.icon, QMessageBox::NoIcon);
    EXPECT_EQ(probe.title, QStringLiteral("Format"));
    EXPECT_EQ(probe.text, QStringLiteral("The file is damaged."));
}

TEST(Application, message_box_reports_the_button_that_closed_it)
{
    AppSession session;
    MessageBoxProbe probe;
    probe.answerWith(QMessageBox::No);
    // No standard button has the value -1, so the final check proves that the result was written.
    int result = -1;
    session.app().show_dialog(QStringLiteral("Save"), QStringLiteral("Save the work?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, &result);
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(probe.icon, QMessageBox::Question);
    EXPECT_EQ(result, int(QMessageBox::No));
}

// The print page's measures and the panels' number boxes follow the interface language.
TEST(Application, a_number_typed_with_a_full_stop_keeps_its_value_in_every_language)
{
    AppSession session;
    // In German a full stop groups thousands, so a box following the locale strictly could refuse
    // "12.5" or read it as 125.
    for (const char* code : {"en", "de", "fr", "es", "it", "pt", "ru", "jp"}) {
        session.app().switchLanguage(QLatin1String(code));
        // Made anew after each switch, so it is built under the language being tested.
        QDoubleSpinBox box;
        box.setRange(0.0, 1000.0);
        box.setDecimals(2);
        box.show();
        // The typed text then replaces the initial content and is not inserted into it.
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("12.5"));
        // Takes over the typed text without waiting for Enter or a loss of focus.
        box.interpretText();
        EXPECT_DOUBLE_EQ(box.value(), 12.5) << code << ": " << box.text().toStdString();
    }
}

TEST(Application, registers_the_shell_seam_for_its_lifetime)
{
    AppSession session;
    Tavno::ShellServices* shell = Tavno::ShellServices::instance();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->language(), QStringLiteral("en"));
    // Lower libraries write through the seam into the application's store.
    shell->settings().beginGroup(QStringLiteral("Seam"));
    shell->settings().setValue(QStringLiteral("Key"), 11);
    // Closes the group, as an open one would put "Seam/" before later keys in the same store.
    shell->settings().endGroup();
    EXPECT_EQ(session.app().settings().value(QStringLiteral("Seam/Key")).toInt(), 11);

    QSignalSpy language(shell, &Tavno::ShellServices::languageChanged);
    QSignalSpy style(shell, &Tavno::ShellServices::styleChanged);
    QSignalSpy appStyle(&session.app(), &TavnoApplication::styleChanged);
    session.app().switchLanguage(QStringLiteral("de"));
    // One call must reach both the application's own signal and the seam's, once each.
    session.app().emitStyleChanged();
    ASSERT_EQ(language.count(), 1);
    EXPECT_EQ(language.at(0).at(0).toString(), QStringLiteral("de"));
    EXPECT_EQ(Tavno::ShellServices::currentLanguage(), QStringLiteral("de"));
    EXPECT_EQ(style.count(), 1);
    EXPECT_EQ(appStyle.count(), 1);
    session.end();
    // Lower libraries get null once the application has ended, so code that may run that late has
    // to check for it.
    EXPECT_EQ(Tavno::ShellServices::instance(), nullptr);
}

} // namespace

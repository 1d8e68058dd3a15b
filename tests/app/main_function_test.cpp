// The program's main function in this process: start-up, the shown main window, file
// arguments, the mouse-release request made before the loop, and closing.
#include "AppSession.h"
#include "FileTestSupport.h"
#include "QStringPrinting.h"
#include "DialogAnswer.h"
#include "WaitFor.h"
#include "app/FileLoadThread.h"
#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "app/base/AppVars.h"
#include "app/base/MouseReleaseCatcher.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/ProcessingHook.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/MetaData.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/FormatUiHooks.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScopeGuard>
#include <QStatusBar>

#include <memory>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace DS = Tavno::DataStorage;

namespace {

// Whether pixel storage finds colour conversions, that is whether the colour library's hook
// is registered.
bool ColourConversionsAvailable()
{
    return bool(DS::GetProcessingCMM(DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8),
                                     nullptr,
                                     DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_CMYK, false), DS::CT_UInt8),
                                     nullptr, -1, -1, 0xFFFFFFFFu));
}

// What a start with the given arguments did: the files it opened, the texts of the message boxes
// it showed (each answered), whether it asked with any other dialog (each refused), and its code.
struct LaunchOutcome {
    int code = -1;
    QStringList opened;
    QStringList boxes;
    bool dialogAsked = false;
};

LaunchOutcome launchWith(ShellTest::Arguments& arguments)
{
    LaunchOutcome outcome;
    outcome.code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        QObject::connect(&window, &PluginUI::fileOpened, [&](const QString& name) { outcome.opened.append(name); });
        QTimer::singleShot(0, &window, [&] {
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    outcome.boxes << box->text().remove(QChar(0x200B));
                    box->accept();
                } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    outcome.dialogAsked = true;
                    dialog->reject();
                }
            });
            poll.start(20);
            // An open ends with the loaded file, a refusal with its box; the file-open events
            // were posted before this call, so a second outcome would have come by the time
            // what the first queued has run.
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] { return !outcome.boxes.isEmpty() || !outcome.opened.isEmpty() || outcome.dialogAsked; }));
            EXPECT_TRUE(TestSupport::waitUntil([&] { return !window.loadThread->isRunning(); }));
            EXPECT_TRUE(TestSupport::waitForQueued());
            poll.stop();
            window.close();
        });
    });
    return outcome;
}

TEST(MainFunction, closing_the_main_window_returns_zero_and_quits_once)
{
    ShellTest::ShellSandbox sandbox;
    ShellTest::Arguments arguments;
    ASSERT_FALSE(ColourConversionsAvailable());
    int quittings = 0;
    bool shown = false;
    bool colour = false;
    bool fileDialogs = false;
    QString storeFile;
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication& app, PluginUI& window) {
        shown = window.isVisible();
        colour = ColourConversionsAvailable();
        // The formats' dialogs are registered by start-up: without them every open is cancelled.
        std::unique_ptr<Tavno::Document::FileFormat::ILoadFileDialog> dialog(
            Tavno::Document::FileFormat::CreateLoadFileDialog(&window, nullptr, QString(), true));
        fileDialogs = bool(dialog);
        QObject::connect(&app, &TavnoApplication::quitting, [&] { ++quittings; });
        // Once the event loop runs.
        QTimer::singleShot(0, &window, [&] {
            storeFile = QSettings().fileName();
            window.close();
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(quittings, 1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(colour);
    EXPECT_TRUE(fileDialogs);
    EXPECT_EQ(storeFile, sandbox.settingsFile());
}

// A start from a cron job or "env -i" has no HOME, or an empty one. The program's own folders
// fall back to the password database's home; Qt took the root folder, so the file dialogs'
// home and every store and cache Qt places under the home went to "/". A relative HOME is no
// home either: Qt took it against the working folder.
TEST(MainFunction, without_a_home_in_the_environment_qt_uses_the_password_databases_home)
{
    const passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    const QString expected = QFile::decodeName(me->pw_dir);
    ASSERT_TRUE(expected.startsWith(QLatin1Char('/')));
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value ? (*value ? value : "empty") : "unset");
        ShellTest::ShellSandbox sandbox;
        // Every folder the program and Qt write to stays in the sandbox all the same.
        ::setenv("XDG_CACHE_HOME", QFile::encodeName(sandbox.root() + QStringLiteral("/cache")).constData(), 1);
        ::setenv("XDG_STATE_HOME", QFile::encodeName(sandbox.root() + QStringLiteral("/state")).constData(), 1);
        if (value)
            ::setenv("HOME", value, 1);
        else
            ::unsetenv("HOME");
        ShellTest::Arguments arguments;
        QString home;
        QString storeFile;
        const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
            QTimer::singleShot(0, &window, [&] {
                home = QDir::homePath();
                storeFile = QSettings().fileName();
                window.close();
            });
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(home, expected);
        EXPECT_EQ(storeFile, sandbox.settingsFile());
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_STATE_HOME");
    }
}

TEST(MainFunction, file_arguments_open_the_existing_files)
{
    ShellTest::ShellSandbox sandbox;
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("picture.png"));
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(image));
    ShellTest::Arguments arguments({dir.filePath(QStringLiteral("missing.png")), image});
    QStringList opened;
    QString shown;
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        QObject::connect(&window, &PluginUI::fileOpened, [&](const QString& name) { opened.append(name); });
        // Closed once the existing file has opened and the load has ended; the file-open
        // events were posted before this call, so a second, wrong opening would have started
        // by the time what the load queued has run.
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(TestSupport::waitUntil([&] { return !opened.isEmpty() && !window.loadThread->isRunning(); }));
            EXPECT_TRUE(TestSupport::waitForQueued());
            EXPECT_FALSE(window.loadThread->isRunning());
            shown = window.currentFile();
            window.close();
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(opened, QStringList{image});
    EXPECT_EQ(shown, image);
    // The opened file is remembered.
    EXPECT_EQ(QSettings(sandbox.settingsFile(), QSettings::IniFormat).value(QStringLiteral("recentFiles")).toStringList(),
              QStringList{image});
}

// A name another program wrote in Latin-1 reads, on a UTF-8 system, with U+FFFD in place of
// its byte: the program opened the file truly named so, or asked for a file in the open dialog.
TEST(MainFunction, a_file_argument_whose_name_qt_cannot_hold_is_refused_and_no_other_file_opens)
{
    ShellTest::ShellSandbox sandbox;
    QTemporaryDir dir;
    QByteArray png;
    {
        QBuffer buffer(&png);
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    }
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.png";
    // A name Qt cannot hold is one its temporary folder cannot remove either.
    const auto removeLatin1 = qScopeGuard([&latin1] { ::unlink(latin1.constData()); });
    ASSERT_TRUE(FileTest::writeBytesUnder(latin1, png));
    // What the text of that name names.
    const QString lookalike = QFile::decodeName(latin1);
    ASSERT_TRUE(lookalike.contains(QChar(QChar::ReplacementCharacter)));
    ASSERT_TRUE(FileTest::writeBytes(lookalike, png));
    ShellTest::Arguments arguments(std::vector<QByteArray>{latin1});
    const auto [code, opened, boxes, dialogAsked] = launchWith(arguments);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(dialogAsked);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Invalid or incomplete multibyte or wide character")))
        << boxes.front().toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("caf"))) << boxes.front().toStdString();
    EXPECT_TRUE(QSettings(sandbox.settingsFile(), QSettings::IniFormat).value(QStringLiteral("recentFiles")).toStringList().isEmpty());
}

// The working folder the program was started in is not the one of the next start: a name
// given relative to it is remembered by the file's full path.
TEST(MainFunction, a_relative_file_argument_is_remembered_by_its_full_path)
{
    ShellTest::ShellSandbox sandbox;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString image = dir.filePath(QStringLiteral("picture.png"));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(image));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("sub"))));
    ShellTest::Arguments arguments({QStringLiteral("../picture.png")});
    QStringList opened;
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        QObject::connect(&window, &PluginUI::fileOpened, [&](const QString& name) { opened.append(name); });
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(TestSupport::waitUntil([&] { return !opened.isEmpty() && !window.loadThread->isRunning(); }));
            window.close();
        });
    });
    QDir::setCurrent(before);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(opened, QStringList{image});
    const QSettings stored(sandbox.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("recentFiles")).toStringList(), QStringList{image});
    EXPECT_EQ(stored.value(QStringLiteral("currentLoadPath")).toString(), image);
}

// A desktop hands files over as URLs too (a desktop entry's %U): the program took each for a
// name in the working folder, found no such file and opened nothing, without a word. A file
// URL now opens its file; an address that names no file on this machine is refused with the
// reason, and nothing is fetched.
TEST(MainFunction, file_urls_open_their_files_and_other_addresses_are_refused)
{
    ShellTest::ShellSandbox sandbox;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("My Pictures")));
    const QString image = dir.filePath(QStringLiteral("My Pictures/caf\u00e9 b.png"));
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(image));
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    }
    // A Latin-1 name and the file its text would name instead.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.png";
    // A name Qt cannot hold is one its temporary folder cannot remove either.
    const auto removeLatin1 = qScopeGuard([&latin1] { ::unlink(latin1.constData()); });
    ASSERT_TRUE(FileTest::writeBytesUnder(latin1, png));
    ASSERT_TRUE(FileTest::writeBytes(QFile::decodeName(latin1), png));
    const QByteArray escaped = QFile::encodeName(image).toPercentEncoding("/");
    struct Case {
        QByteArray argument;
        QString opened;
        QString refusal;
    };
    const Case cases[] = {
        {"file://" + escaped, image, QString()},
        {"file://localhost" + escaped, image, QString()},
        {"file:" + escaped, image, QString()},
        {"https://example.com/a.png", QString(),
         QStringLiteral("Could not open the file https://example.com/a.png: Protocol not supported")},
        {"file://elsewhere.example" + escaped, QString(),
         QStringLiteral("Could not open the file file://elsewhere.example%1: Object is remote")
             .arg(QString::fromLatin1(escaped))},
        {"file://" + QFile::encodeName(dir.path()).toPercentEncoding("/") + "/caf%E9.png", QString(),
         QStringLiteral("Invalid or incomplete multibyte or wide character")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        ShellTest::Arguments arguments(std::vector<QByteArray>{c.argument});
        const auto [code, opened, boxes, dialogAsked] = launchWith(arguments);
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(dialogAsked);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(opened, QStringList{c.opened});
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.front().contains(c.refusal)) << boxes.front().toStdString();
        }
    }
}

TEST(MainFunction, files_open_through_the_programs_own_readers_and_a_refusal_says_why)
{
    ShellTest::ShellSandbox sandbox;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("source.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    ASSERT_TRUE(picture.save(png));
    // A native document: no Qt image plug-in reads it, so only the program's own reader can.
    const QString native = dir.filePath(QStringLiteral("picture.tavno"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.tif"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a TIFF file");
    }
    bool written = false, opened = false, refused = false, keptOpen = false;
    QString refusal, refusalTitle;
    QImage shown;
    ShellTest::Arguments arguments;
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        namespace FF = Tavno::Document::FileFormat;
        FF::FileFormatManager registry;
        registry.SetSilentMode(true);
        DS::PixelPlane plane;
        Tavno::Document::shared_ptr<Tavno::Document::MetaData> metaData;
        const auto options = registry.LoadPlane(png, plane, metaData, nullptr, nullptr)
                                 ? registry.GetNativeSaveOptions(native, plane, metaData)
                                 : nullptr;
        written = options && registry.Save(options, nullptr);
        QSignalSpy openedSpy(&window, &PluginUI::fileOpened);
        opened = window.loadImage(native, false) && openedSpy.wait(TestSupport::kWaitMs);
        // The opened pixels are the hidden copy of the working layers.
        if (opened && window.workSpace.GetDocument())
            if (const auto original = window.workSpace.GetDocument()->GetLayer(window.dataUtils.idOriginal))
                if (DS::DataStorage2QImage(shown, original->RasterPlane(), true))
                    shown = shown.convertToFormat(QImage::Format_RGB32);
        // The refusal comes as a message box once the load thread has ended; it is read and
        // closed from the modal loop it runs.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refusalTitle = box->windowTitle();
                refusal = box->text();
                box->accept();
            }
        });
        watcher.start(20);
        refused = window.loadImage(damaged, false) && TestSupport::waitUntil([&] { return !refusal.isEmpty(); });
        watcher.stop();
        keptOpen = window.currentFile() == native && window.workSpace.GetDocument();
        QTimer::singleShot(0, &window, [&] {
            // The open native file is offered for saving on closing.
            ShellTest::DialogAnswer dontSave(QStringLiteral("&Don't save"));
            window.close();
        });
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(written);
    EXPECT_TRUE(opened);
    ASSERT_EQ(shown.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(refused);
    EXPECT_EQ(refusal, QStringLiteral("Could not open the file %1: Bad File Format").arg(damaged));
    EXPECT_EQ(refusalTitle, QStringLiteral("%1 %2 v.%3")
                                .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                                     Tavno::AppVars::applicationVersion()));
    // The damaged file leaves the document that was open.
    EXPECT_TRUE(keptOpen);
}

struct Released {
    int count = 0;
};

void CountRelease(void* context) { ++static_cast<Released*>(context)->count; }

TEST(MainFunction, a_release_request_made_before_the_event_loop_is_dropped)
{
    ShellTest::ShellSandbox sandbox;
    ShellTest::Arguments arguments;
    Released early;
    Released late;
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        catch_mouse_release(&CountRelease, &early);
        // Once the event loop runs.
        QTimer::singleShot(0, &window, [&] {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &release);
            // A request made while the loop runs is served.
            catch_mouse_release(&CountRelease, &late);
            QApplication::sendEvent(&window, &release);
            window.close();
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(early.count, 0);
    EXPECT_EQ(late.count, 1);
}

} // namespace

// The program's main function in this process: start-up, the shown main window, file
// arguments, the mouse-release request made before the loop, and closing.
#include "AppSession.h"
#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "app/base/MouseReleaseCatcher.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/ProcessingHook.h"
#include "formats/FormatUiHooks.h"

#include <QImage>

#include <memory>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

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
        QTimer::singleShot(100, &window, [&] {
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
        QTimer::singleShot(300, &window, [&] {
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
        QTimer::singleShot(50, &window, [&] {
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

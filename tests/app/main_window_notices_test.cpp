// What the start found wrong with the settings and the log is said once in the window's status
// line, and a window that found nothing wrong shows no status line.
#include "WindowFixture.h"
#include "DiscScene.h"
#include "ScriptedSaveDialog.h"
#include "app/FileSaveThread.h"
#include "app/PluginUI.h"
#include "app/SettingsCheck.h"
#include "app/base/TavnoLogger.h"
#include "core/swap/SwapFile.h"
#include "core/tiles/MemoryBudget.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/TileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

class WindowNotices : public ShellTest::WindowFixture {
protected:
    void SetUp() override {}
};

TEST_F(WindowNotices, a_store_and_a_log_that_cannot_be_written_are_said_in_the_status_line)
{
    startSession([](const ShellTest::ShellSandbox& sandbox) {
        QDir().mkpath(sandbox.settingsFile());
        QDir().mkpath(sandbox.dataHome() + QStringLiteral("/TAVNO"));
        QFile blocker(sandbox.logFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    });
    ASSERT_TRUE(showWindow());
    auto* notice = w().findChild<QLabel*>(QStringLiteral("lastingNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(w().statusBar()->isVisible());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("will not be kept")));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("No log is kept")));
    w().grab().save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/notices.png"));
}

TEST_F(WindowNotices, a_sound_start_shows_no_status_line)
{
    startSession();
    ASSERT_TRUE(showWindow());
    EXPECT_EQ(w().findChild<QLabel*>(QStringLiteral("lastingNotice")), nullptr);
    EXPECT_EQ(w().findChild<QStatusBar*>(), nullptr);
}

// The settings file as the program leaves it with both colour lists empty: each is stored as
// an invalid value ("@Invalid()"), which is the program's own empty list, not a damage. The
// next start says nothing, neither in the window nor in the log.
TEST_F(WindowNotices, the_empty_colour_lists_the_program_stored_are_no_reset)
{
    startSession([](const ShellTest::ShellSandbox& sandbox) {
        // Written through a store of another name and copied: a store of the same name would
        // leave its values in this process's cache, and the program would never read the file.
        const QString scratch = sandbox.root() + QStringLiteral("/written.conf");
        {
            QSettings file(scratch, QSettings::IniFormat);
            for (const char* side : {"Keep", "Drop"}) {
                file.setValue(QStringLiteral("Step3/%1/(value)").arg(QLatin1String(side)), QVariantList());
                file.setValue(QStringLiteral("Step3/%1/(stats)").arg(QLatin1String(side)), QByteArray());
            }
        }
        QFile written(scratch);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        ASSERT_TRUE(text.contains("@Invalid()")) << text.toStdString();
        QDir().mkpath(QFileInfo(sandbox.settingsFile()).absolutePath());
        QFile target(sandbox.settingsFile());
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        ASSERT_EQ(target.write(text), text.size());
    });
    ASSERT_TRUE(showWindow());
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_EQ(w().findChild<QLabel*>(QStringLiteral("lastingNotice")), nullptr);
    QFile log(TavnoLogger::logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_FALSE(lines.contains("Step3")) << lines.toStdString();
    EXPECT_FALSE(lines.contains(" N: ")) << lines.toStdString();
}

// Many settings found wrong at once: the one sentence in the status line names the first and
// points to the log, which has a line for each of them.
TEST_F(WindowNotices, many_reset_settings_are_named_in_one_sentence_that_points_to_the_log)
{
    const char* const keys[] = {"isExpress",       "Topbar/isExpanded",   "Topbar/LockPanel",
                                "boxNavgExpanded", "boxHistExpanded",     "boxToolExpanded",
                                "boxRunpExpanded", "InitZoom",            "recentCount",
                                "Step1/alphaBlur", "Step1/alphaContrast", "Step1/energyLambda",
                                "Step2/gamma"};
    startSession([&](const ShellTest::ShellSandbox& sandbox) {
        QSettings file(sandbox.settingsFile(), QSettings::IniFormat);
        for (const char* key : keys)
            file.setValue(QLatin1String(key), QStringLiteral("banana"));
    });
    ASSERT_TRUE(showWindow());
    // The start's last reads (the zoom among them) run once the window shows.
    ASSERT_TRUE(TestSupport::waitForQueued());
    auto* notice = w().findChild<QLabel*>(QStringLiteral("lastingNotice"));
    ASSERT_NE(notice, nullptr);
    const QString text = notice->text();
    int named = 0;
    for (const char* key : keys)
        named += text.contains(QLatin1String(key)) ? 1 : 0;
    EXPECT_EQ(named, SettingsCheck::kNamedResets) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(TavnoLogger::logFileName()))) << text.toStdString();
    const int count = int(std::size(keys));
    EXPECT_TRUE(text.contains(QString::number(count - SettingsCheck::kNamedResets))) << text.toStdString();
    QFile log(TavnoLogger::logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    for (const char* key : keys)
        EXPECT_EQ(lines.count(QLatin1Char('"') + QLatin1String(key) + QLatin1Char('"')), 1) << key;
}

} // namespace

// A cleaner of the temporary folder cutting the swap file short while the open picture's tiles
// live only there: the save that reads them back goes on, and the window says that parts of the
// picture are lost instead of ending the program or saving blank parts without a word.
TEST_F(WindowNotices, tiles_lost_from_a_swap_file_cut_from_outside_are_said_in_the_status_line)
{
    namespace DS = Tavno::DataStorage;
    startSession();
    ASSERT_TRUE(showWindow());
    QTemporaryDir dir;
    const RunTest::DiscScene scene(1200, 900);
    const QString file = dir.filePath(QStringLiteral("disc.png"));
    ASSERT_TRUE(scene.picture().save(file));
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(file, false));
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    ASSERT_TRUE(TestSupport::waitForQueued());

    // Three times the tile memory's limit written past the picture's tiles sends them to the
    // swap file; the filler goes again, its blocks free.
    DS::TileDataAllocator::setLimit(32);
    {
        std::vector<DS::TileRef> filler;
        for (unsigned i = 0; i < 96 * 64; ++i) {
            filler.emplace_back(new DS::TileDescriptor(4));
            filler.back()->lock(DS::TileDescriptor::WriteLock);
            auto* p = static_cast<std::uint32_t*>(filler.back()->data());
            for (unsigned k = 0; k < 4096; ++k)
                p[k] = i * 4096 + k;
            filler.back()->markAsChanged();
            filler.back()->unlock(DS::TileDescriptor::WriteLock);
        }
    }
    DS::SwapFile& swap = DS::TileDataAllocator::swapFile();
    const int failedBefore = swap.readFailures();
    ASSERT_EQ(::truncate(QFile::encodeName(swap.fileName()).constData(), 0), 0);

    ShellTest::ScriptedSaveDialog::install();
    ShellTest::ScriptedSaveDialog::target = dir.filePath(QStringLiteral("copy.png"));
    w().btnFileSave->click();
    const bool ended = TestSupport::waitUntil(
        [&] { return w().saveThread && !w().saveThread->isRunning() && w().serviceTopPanel->isEnabled(); });
    ShellTest::ScriptedSaveDialog::uninstall();
    DS::MemoryBudget::applyTileLimit();
    ASSERT_TRUE(ended);
    EXPECT_GT(swap.readFailures(), failedBefore);
    QLabel* notice = nullptr;
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        notice = w().findChild<QLabel*>(QStringLiteral("lastingNotice"));
        return notice && notice->text().contains(QStringLiteral("cut short"));
    }));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // Said once, however many tiles were lost.
    EXPECT_EQ(notice->text().count(QStringLiteral("cut short")), 1);
}

// What the start found wrong with the settings and the log is said once in the window's status
// line, and a window that found nothing wrong shows no status line.
#include "WindowFixture.h"
#include "app/PluginUI.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace

// The main window and the hot-key editor read their stored geometry back fitted to the screen:
// the stored window of 40000 x 40000 pixels that made X11's backing store ask for gigabytes
// comes back on the test's screen, at most its size, and shows and draws so. On a screen smaller
// than the form (Qt's scaling makes the test's screen one of 800 x 500) the window fits as well.
#include "WindowFixture.h"
#include "app/HotkeysUI.h"
#include "app/PluginUI.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class WindowGeometry : public ShellTest::WindowFixture {
protected:
    void SetUp() override {}
};

TEST_F(WindowGeometry, a_stored_geometry_beyond_the_screen_comes_back_fitted_to_it)
{
    QFile file(QStringLiteral(MATTECORE_SAVED_STATE_CASES "/window-geometry-40000.geo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray huge = file.readAll();
    startSession([&](const ShellTest::ShellSandbox& sandbox) {
        QSettings store(sandbox.settingsFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("geometry"), huge);
        store.setValue(QStringLiteral("Hotkeys/Ui-geometry"), huge);
    });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    m_Window = std::make_unique<PluginUI>(nullptr);
    EXPECT_LE(w().width(), screen.width());
    EXPECT_LE(w().height(), screen.height());
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Window.get(), TestSupport::kWaitMs));
    w().repaint();
    EXPECT_TRUE(screen.contains(w().frameGeometry()))
        << w().x() << "," << w().y() << " " << w().width() << "x" << w().height();

    HotkeysUI editor(m_Window.get());
    EXPECT_LE(editor.width(), screen.width());
    EXPECT_LE(editor.height(), screen.height());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, TestSupport::kWaitMs));
    EXPECT_TRUE(screen.contains(editor.frameGeometry()))
        << editor.x() << "," << editor.y() << " " << editor.width() << "x" << editor.height();
}

// Qt reads the scale factor when an application starts: only this test's one is scaled.
class ScaledScreen {
public:
    explicit ScaledScreen(const char* factor) { ::setenv("QT_SCALE_FACTOR", factor, 1); }
    ~ScaledScreen() { ::unsetenv("QT_SCALE_FACTOR"); }
};

// Whether a geometry beyond the screen is stored.
class SmallScreenGeometry : public WindowGeometry, public ::testing::WithParamInterface<bool> {};

TEST_P(SmallScreenGeometry, on_a_screen_smaller_than_the_form_the_window_fits_on_it)
{
    QFile file(QStringLiteral(MATTECORE_SAVED_STATE_CASES "/window-geometry-40000.geo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray huge = file.readAll();
    {
        const ScaledScreen scaled("2");
        startSession([&](const ShellTest::ShellSandbox& sandbox) {
            if (GetParam()) {
                QSettings store(sandbox.settingsFile(), QSettings::IniFormat);
                store.setValue(QStringLiteral("geometry"), huge);
            }
        });
    }
    // Qt fixes the scale at the first application of a process: the test needs one of its own,
    // as ctest gives it.
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0)
        << "an earlier application of this program fixed Qt's scale; run the test on its own";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The form's own minimum, 850 x 500, does not fit on this screen.
    ASSERT_LT(screen.width(), 850);
    m_Window = std::make_unique<PluginUI>(nullptr);
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Window.get(), TestSupport::kWaitMs));
    EXPECT_TRUE(screen.contains(w().frameGeometry()))
        << w().x() << "," << w().y() << " " << w().width() << "x" << w().height() << " on " << screen.width()
        << "x" << screen.height();
}

INSTANTIATE_TEST_SUITE_P(StoredOrNot, SmallScreenGeometry, ::testing::Bool());

} // namespace

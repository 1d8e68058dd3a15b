// Geometries read back from the settings are fitted to a screen the system has now before they
// are applied: on the test's own X server (one screen of 1600 x 1000, no window manager) a
// stored window larger than the screen, off it, or on a screen that is gone comes back on the
// screen and at most its size, shown without harm; one that fits comes back as Qt itself
// restores it; one that cannot be fitted leaves the window as it was.
#include "app/base/WindowGeometry.h"

#include "core/base/ISettings.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// QWidget::saveGeometry's form, written field by field.
struct GeometryFields {
    quint16 major = 3;
    QRect frame, normal, geometry;
    qint32 screen = 0;
    bool maximized = false;
    qint32 screenWidth = 1600;

    QByteArray write() const
    {
        QByteArray blob;
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << quint32(0x1D9D0CB) << major << quint16(0) << frame << normal << screen << quint8(maximized ? 1 : 0)
            << quint8(0);
        if (major >= 2)
            out << screenWidth;
        if (major >= 3)
            out << geometry;
        return blob;
    }
    // A window without a frame of its own (no window manager): frame, normal and window alike.
    static GeometryFields at(const QRect& window)
    {
        GeometryFields f;
        f.frame = f.normal = f.geometry = window;
        return f;
    }
};

QByteArray storedCase(const char* name)
{
    QFile file(QStringLiteral(MATTECORE_SAVED_STATE_CASES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class WindowGeometryFit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A real screen: the backing store of a shown window is the X server's.
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "window_geometry_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // A window of its own size and place before the stored geometry comes.
    static std::unique_ptr<QWidget> window()
    {
        auto w = std::make_unique<QWidget>();
        w->setGeometry(QRect(50, 60, 300, 200));
        return w;
    }
};

TEST_F(WindowGeometryFit, the_test_runs_on_a_real_screen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_FALSE(available().isEmpty());
}

// Geometries that do not fit the screen: each comes back on it and at most its size, as close
// to where it was as the screen allows, and the window shows.
TEST_F(WindowGeometryFit, a_geometry_beyond_the_screen_comes_back_on_it_and_at_most_its_size)
{
    const QRect screen = available();
    struct Case {
        const char* what;
        QByteArray stored;
        QRect wanted; // the window as stored
    };
    GeometryFields gone = GeometryFields::at(QRect(screen.right() + 400, 100, 800, 600));
    gone.screen = 5;
    GeometryFields version2 = GeometryFields::at(QRect(100, 130, 40000, 40000));
    version2.major = 2;
    const Case cases[] = {
        {"the stored 40000 x 40000 window", storedCase("window-geometry-40000.geo"), QRect(100, 130, 40000, 40000)},
        {"version 2 of the same", version2.write(), QRect(100, 130, 40000, 40000)},
        {"off the right edge", GeometryFields::at(QRect(screen.right() - 100, 200, 640, 480)).write(),
         QRect(screen.right() - 100, 200, 640, 480)},
        {"off every screen", GeometryFields::at(QRect(-30000, -30000, 640, 480)).write(), QRect(-30000, -30000, 640, 480)},
        {"larger and above the left edge", GeometryFields::at(QRect(-500, -500, 4000, 3000)).write(),
         QRect(-500, -500, 4000, 3000)},
        {"on a screen that is gone", gone.write(), gone.geometry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = window();
        ASSERT_TRUE(Tavno::restoreWindowGeometry(w.get(), c.stored));
        const QRect got = w->geometry();
        EXPECT_TRUE(screen.contains(got)) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
        EXPECT_EQ(got.width(), std::min(c.wanted.width(), screen.width()));
        EXPECT_EQ(got.height(), std::min(c.wanted.height(), screen.height()));
        // Moved no further than onto the screen: an edge that was on it stays.
        if (c.wanted.left() >= screen.left() && c.wanted.left() + got.width() - 1 <= screen.right())
            EXPECT_EQ(got.left(), c.wanted.left());
        if (c.wanted.top() >= screen.top() && c.wanted.top() + got.height() - 1 <= screen.bottom())
            EXPECT_EQ(got.top(), c.wanted.top());
        // Shown on the real screen: its backing store is the screen's size at most.
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->repaint();
        EXPECT_TRUE(screen.contains(w->frameGeometry()));
    }
}

// A geometry that fits is applied as Qt applies it, the window where it was stored.
TEST_F(WindowGeometryFit, a_geometry_that_fits_comes_back_as_qt_restores_it)
{
    const QRect screen = available();
    for (const QRect& stored : {QRect(40, 60, 640, 480), QRect(screen.left(), screen.top() + 30, 900, 500),
                                QRect(screen.right() - 299, screen.bottom() - 199, 300, 200)}) {
        SCOPED_TRACE(stored.x());
        QWidget source;
        source.setGeometry(stored);
        const QByteArray blob = source.saveGeometry();
        auto ours = window();
        auto qts = window();
        ASSERT_TRUE(Tavno::restoreWindowGeometry(ours.get(), blob));
        ASSERT_TRUE(qts->restoreGeometry(blob));
        EXPECT_EQ(ours->size(), qts->size());
        EXPECT_EQ(ours->geometry(), stored);
    }
}

// The normal geometry of a maximised window is fitted too: it is what the window takes when
// the user leaves the maximised state.
TEST_F(WindowGeometryFit, the_normal_geometry_of_a_maximised_window_is_fitted)
{
    GeometryFields f;
    f.frame = f.geometry = available();
    f.normal = QRect(-2000, 300, 30000, 20000);
    f.maximized = true;
    auto w = window();
    ASSERT_TRUE(Tavno::restoreWindowGeometry(w.get(), f.write()));
    EXPECT_TRUE(w->isMaximized());
    EXPECT_TRUE(available().contains(w->normalGeometry()))
        << w->normalGeometry().width() << "x" << w->normalGeometry().height();
}

// A maximised window's normal place as a window manager leaves it stored: the frame (title bar
// 20 pixels, borders 1 and 5) around the window, the normal window below its own title bar. It
// comes back where it was, however near the screen's top its frame lay; without a frame the
// window keeps a title bar's height below the top, as Qt would move it there.
TEST_F(WindowGeometryFit, the_normal_place_of_a_maximised_framed_window_is_kept)
{
    const QRect screen = available();
    const QPoint at = screen.topLeft();
    struct Case {
        const char* what;
        int marginTop; // the frame's title bar: 0 without a window manager
        QRect normal;
        QRect wanted;
    };
    const Case cases[] = {
        {"frame at the screen's corner", 20, QRect(at + QPoint(1, 20), QSize(850, 500)),
         QRect(at + QPoint(1, 20), QSize(850, 500))},
        {"frame 5 pixels below the top", 20, QRect(at + QPoint(300, 25), QSize(640, 480)),
         QRect(at + QPoint(300, 25), QSize(640, 480))},
        {"frame well inside", 20, QRect(at + QPoint(200, 170), QSize(850, 500)),
         QRect(at + QPoint(200, 170), QSize(850, 500))},
        {"no frame, at the top", 0, QRect(at + QPoint(40, 0), QSize(640, 480)), QRect(at + QPoint(40, 20), QSize(640, 480))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryFields f;
        const int side = c.marginTop ? 1 : 0;
        const int bottom = c.marginTop ? 5 : 0;
        // Maximised, the window fills the screen below its title bar; the frame's borders lie
        // beyond the screen's edges.
        f.geometry = screen.adjusted(0, c.marginTop - side, 0, 0);
        f.frame = f.geometry.adjusted(-side, -c.marginTop, side, bottom);
        f.normal = c.normal;
        f.maximized = true;
        auto w = window();
        ASSERT_TRUE(Tavno::restoreWindowGeometry(w.get(), f.write()));
        EXPECT_TRUE(w->isMaximized());
        const QRect got = w->normalGeometry();
        EXPECT_EQ(got, c.wanted) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
    }
}

// What cannot be fitted (no rectangle to place, no geometry at all) is not applied.
TEST_F(WindowGeometryFit, a_geometry_that_cannot_be_fitted_leaves_the_window_as_it_was)
{
    GeometryFields empty;
    empty.frame = empty.normal = empty.geometry = QRect();
    const QByteArray cases[] = {empty.write(), QByteArray("not a geometry"), QByteArray()};
    for (const QByteArray& stored : cases) {
        auto w = window();
        EXPECT_FALSE(Tavno::restoreWindowGeometry(w.get(), stored));
        EXPECT_EQ(w->geometry(), QRect(50, 60, 300, 200));
        EXPECT_TRUE(Tavno::fittedGeometry(stored).isEmpty());
    }
}

// From the settings: a sound geometry beyond the screen is fitted and stays stored (the next
// save writes the fitted one); a damaged one goes, and the window keeps its own.
TEST_F(WindowGeometryFit, a_stored_geometry_is_fitted_and_a_damaged_one_goes)
{
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
    Tavno::Settings store(&file);
    store.setValue(QStringLiteral("Dock/Geometry"), storedCase("window-geometry-40000.geo"));
    store.setValue(QStringLiteral("Dock/Damaged"), QByteArray("\x01\xd9\xd0\xcb\x00\x03", 6));
    store.beginGroup(QStringLiteral("Dock"));
    auto w = window();
    EXPECT_TRUE(Tavno::restoreStoredGeometry(w.get(), store, QStringLiteral("Geometry"), QStringLiteral("dock geometry")));
    EXPECT_TRUE(available().contains(w->geometry()));
    EXPECT_TRUE(store.contains(QStringLiteral("Geometry")));
    auto other = window();
    EXPECT_FALSE(Tavno::restoreStoredGeometry(other.get(), store, QStringLiteral("Damaged"), QStringLiteral("dock geometry")));
    EXPECT_EQ(other->geometry(), QRect(50, 60, 300, 200));
    EXPECT_FALSE(store.contains(QStringLiteral("Damaged")));
    EXPECT_FALSE(Tavno::restoreStoredGeometry(other.get(), store, QStringLiteral("Missing"), QStringLiteral("dock geometry")));
    store.endGroup();
}

// Sizes without a place (a dock's, a panel's) are kept within the screen the same way.
TEST_F(WindowGeometryFit, a_size_is_at_most_the_screens)
{
    const QSize most = available().size();
    EXPECT_EQ(Tavno::fitSize(QSize(40000, 40000)), most);
    EXPECT_EQ(Tavno::fitSize(QSize(-5, 300)), QSize(0, std::min(300, most.height())));
    EXPECT_EQ(Tavno::fitSize(QSize(200, 100)), QSize(200, 100));
}

} // namespace

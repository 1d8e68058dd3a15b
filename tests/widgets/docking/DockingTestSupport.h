#pragma once

// Real windows of the dock layout on the X display, in the program's style, with the settings
// in a temporary INI file behind a registered shell. Mouse drags are QMouseEvents sent to the
// widget that took the press, with the button held, as the pointer's grab would send them.
#include "EventWaits.h"
#include "../WidgetsTestSupport.h"

#include "app/base/ShellServices.h"
#include "widgets/TabBar.h"
#include "widgets/docking/DockList.h"
#include "widgets/docking/DockPanel.h"
#include "widgets/docking/DockPanelGroup.h"
#include "widgets/docking/DockPanelGroupLayout.h"
#include "widgets/docking/Docking.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/LineDock.h"
#include "widgets/docking/LineDockLayout.h"
#include "widgets/docking/MainDockLayout.h"
#include "widgets/docking/TavnoMainWindow.h"
#include "widgets/docking/ToolPalette.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace DockingTest {

namespace GUI = Tavno::GUI;

// Runs the deleteLater() calls that are due, so that emptied docks are gone.
inline void flushDeferredDeletes()
{
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Lets the posted layout requests and queued calls run, and what they post in turn.
inline void settle()
{
    for (int k = 0; k < 3; ++k)
        TestSupport::drainPostedEvents();
}

inline void sendMouse(QWidget* receiver, QEvent::Type type, QPoint global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(receiver->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

// A left press at a global position on `receiver`, moves with the button held, the release.
inline void press(QWidget* receiver, QPoint global)
{
    sendMouse(receiver, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
}
inline void dragTo(QWidget* receiver, QPoint global)
{
    sendMouse(receiver, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
}
inline void release(QWidget* receiver, QPoint global)
{
    sendMouse(receiver, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
}

// A panel's content of a fixed preferred size.
class Content : public QFrame {
public:
    explicit Content(QSize hint, QWidget* parent = nullptr) : QFrame(parent), m_Hint(hint)
    {
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(40, 30);
    }
    QSize sizeHint() const override { return m_Hint; }

private:
    QSize m_Hint;
};

inline QString picturePath(const QString& name) { return WidgetsTest::picturePath(name); }

// The whole screen, with every window on it.
inline QImage screenShot()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

class DockingTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        shell = std::make_unique<Tavno::ShellServices>(store.get());
        Tavno::ShellServices::setInstance(shell.get());
        GUI::Docking::setGlobalMovable(true);
    }
    void TearDown() override
    {
        flushDeferredDeletes();
        Tavno::ShellServices::setInstance(nullptr);
    }

    // A main window at a known place, with a central widget of a known minimum size.
    std::unique_ptr<GUI::TavnoMainWindow> window(QSize size = QSize(900, 600), QPoint at = QPoint(40, 40),
                                                 bool central = true)
    {
        auto w = std::make_unique<GUI::TavnoMainWindow>();
        if (central) {
            auto* c = new Content(QSize(300, 200));
            c->setMinimumSize(200, 150);
            w->setCentralWidget(c);
        }
        w->setGeometry(QRect(at, size));
        return w;
    }

    bool showWindow(QWidget* w)
    {
        w->show();
        const bool exposed = QTest::qWaitForWindowExposed(w, TestSupport::kLongWaitMs);
        settle();
        return exposed;
    }

    // A panel with a content widget of the given preferred size and a title.
    GUI::DockPanel* panel(QWidget* parent, const char* id, const QString& title, QSize hint = QSize(180, 120))
    {
        auto* p = new GUI::DockPanel(id, parent);
        p->setWindowTitle(title);
        p->setWidget(new Content(hint));
        return p;
    }

    WidgetsTest::ProgramStyle style;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Tavno::ShellServices> shell;
};

} // namespace DockingTest

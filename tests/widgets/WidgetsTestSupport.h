#pragma once

#include "ButtonChords.h"
#include "EventWaits.h"
#include "app/style/StyleManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace WidgetsTest {

// One application for the whole test program, in Qt's plain Fusion look (not the program's).
// A program whose main made the application already (on the X display) keeps that one.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "widgets_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return existing;
        QApplication::setDesktopSettingsAware(false);
        auto* a = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        return a;
    }();
    return *app;
}

// A member placed before the widgets of a fixture, so the application exists when they are built.
struct WithApplication {
    WithApplication() { application(); }
};

// The program's own skinned style as the application style for the object's life, then the
// plain look again.
class ProgramStyle {
public:
    ProgramStyle()
    {
        application();
        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
    }
    ~ProgramStyle()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    ProgramStyle(const ProgramStyle&) = delete;
    ProgramStyle& operator=(const ProgramStyle&) = delete;
};

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A pointer move with no button held (hover) or with the left button held (drag).
inline void hover(QWidget* widget, QPoint pos) { sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
inline void dragTo(QWidget* widget, QPoint pos)
{
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

using TestSupport::Chord;
using TestSupport::chords;
using TestSupport::describe;

// The chord of ButtonChords.h sent to the widget.
inline void playChord(QWidget* widget, const Chord& c, QPoint at, QPoint to, QPoint end)
{
    TestSupport::playChordThrough([widget](QEvent::Type type, QPoint pos, Qt::MouseButton button,
                                    Qt::MouseButtons buttons) { sendMouse(widget, type, pos, button, buttons); },
                           c, at, to, end);
}

// Calls `action` with the modal widget as soon as one is shown (polling every 10 ms), so that
// a modal loop started right after can be answered; gives up after a minute.
inline void whenModal(std::function<void(QWidget*)> action)
{
    auto timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (clock->elapsed() > TestSupport::kLongWaitMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Runs the event loop until the condition holds (timers of a loaded machine may come late,
// never early).
template <typename Condition>
bool waitUntil(Condition condition)
{
    return TestSupport::waitUntil(condition);
}

// Shows a top-level widget and waits until it can be painted.
inline bool showAndWait(QWidget* widget)
{
    widget->show();
    return QTest::qWaitForWindowExposed(widget, TestSupport::kLongWaitMs);
}

inline QString picturePath(const QString& name)
{
    return QStringLiteral(MATTECORE_WIDGET_PICTURES "/") + name;
}

} // namespace WidgetsTest

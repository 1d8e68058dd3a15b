#include "app/base/MouseReleaseCatcher.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

namespace Tavno {

namespace {
QPointer<MouseReleaseCatcher> g_Catcher;
}

MouseReleaseCatcher::MouseReleaseCatcher(QObject* application) : QObject(application) {}

MouseReleaseCatcher* MouseReleaseCatcher::instance()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    if (!g_Catcher || g_Catcher->parent() != application)
        g_Catcher = new MouseReleaseCatcher(application);
    return g_Catcher;
}

void MouseReleaseCatcher::arm(void (*callback)(void*), void* context)
{
    m_Callback = callback;
    m_Context = context;
    // Installing again moves the filter in front of every other one.
    QCoreApplication::instance()->installEventFilter(this);
}

void MouseReleaseCatcher::disarm()
{
    m_Callback = nullptr;
    m_Context = nullptr;
}

bool MouseReleaseCatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (m_Callback && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        void (*callback)(void*) = m_Callback;
        void* context = m_Context;
        // Disarmed before the call, so that the callback may arm again.
        disarm();
        callback(context);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tavno

void catch_mouse_release(void (*callback)(void*), void* context)
{
    if (Tavno::MouseReleaseCatcher* catcher = Tavno::MouseReleaseCatcher::instance())
        catcher->arm(callback, context);
}

void reset_mouse_release_catch()
{
    if (Tavno::MouseReleaseCatcher* catcher = Tavno::MouseReleaseCatcher::instance())
        catcher->disarm();
}

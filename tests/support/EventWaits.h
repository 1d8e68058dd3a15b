#pragma once

// Waits on what a test means, never on a time: a condition, the events posted so far, the
// timers an object has pending. The limits are upper bounds for a machine whose every core is
// busy; a wait that reaches one has failed.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace TestSupport {

constexpr int kLongWaitMs = 60000;

// Until `condition` holds, delivering the thread's events; false if it still does not at the
// limit.
template <class Condition>
bool waitUntil(Condition condition, int limitMs = kLongWaitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Poll interval of a condition another thread may set without posting an event.
        QThread::usleep(500);
    }
    return true;
}

// Until `condition` holds, without delivering events: for a worker whose next step waits for
// this thread's event loop, so that the test sees the step before it; false at the limit.
template <class Condition>
bool spinUntil(Condition condition, int limitMs = kLongWaitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QThread::yieldCurrentThread();
    }
    return true;
}

// Until every event posted to this thread before the call has been delivered (and the timers
// of zero interval started before it have fired): a marker posted behind them comes back.
inline bool drainPostedEvents(int limitMs = kLongWaitMs)
{
    struct Marker : QObject {
        bool seen = false;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            seen = true;
            return true;
        }
    } marker;
    QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), Qt::LowEventPriority);
    const bool back = waitUntil([&] { return marker.seen; }, limitMs);
    QCoreApplication::processEvents();
    return back;
}

// The intervals of the timers the object has running (its own, QBasicTimer's or, for a QTimer,
// the timer's), in milliseconds.
inline QList<int> timerIntervals(const QObject* object)
{
    QList<int> intervals;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(object->thread());
    if (!dispatcher)
        return intervals;
    for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(const_cast<QObject*>(object)))
        intervals.append(t.interval);
    return intervals;
}

// Until the object has no timer running: its pending timers have fired (or were stopped).
inline bool waitNoTimers(const QObject* object, int limitMs = kLongWaitMs)
{
    QPointer<const QObject> guard(object);
    return waitUntil([&] { return !guard || timerIntervals(guard).isEmpty(); }, limitMs);
}

} // namespace TestSupport

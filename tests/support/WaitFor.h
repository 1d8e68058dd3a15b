#pragma once

// Waiting on what a test waits for, never on a time: a condition checked while events are
// processed, and a marker queued behind the work already posted, which proves that the work
// ran (or that nothing came of it). The bounds only end a test that would otherwise hang; a
// machine whose every core is busy stays well within them.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <memory>

namespace TestSupport {

#ifdef TAVNO_SLOW_SANITIZER
inline constexpr int kWaitMs = 240000;
#else
inline constexpr int kWaitMs = 60000;
#endif

// Processes events (deferred deletions too) until `condition` holds; false when the bound
// passed first.
template <class Condition>
bool waitUntil(Condition condition, int boundMs = kWaitMs)
{
    QDeadlineTimer deadline(boundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A condition another thread may set without posting an event: the core goes to
        // whoever needs it before the next look.
        QThread::yieldCurrentThread();
    }
    return true;
}

// Processes events until everything queued on this thread so far has been delivered: the
// calls and events posted before, and the zero-time timers started before (a marker timer
// fires after them and then posts a marker call behind whatever they posted).
inline bool waitForQueued(int boundMs = kWaitMs)
{
    auto reached = std::make_shared<bool>(false);
    auto* marker = new QTimer(QCoreApplication::instance());
    marker->setSingleShot(true);
    QObject::connect(marker, &QTimer::timeout, marker, [marker, reached] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
        marker->deleteLater();
    });
    marker->start(0);
    return waitUntil([&] { return *reached; }, boundMs);
}

} // namespace TestSupport

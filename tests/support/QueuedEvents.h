#pragma once

// The events queued on an object's thread and not yet delivered, which no public call shows:
// tests that must put a worker's report in the queue before a call taken from it read it here.
#include "WaitFor.h"

#include <QMetaObject>
#include <QObject>
#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>

#include <functional>

namespace TestSupport {

inline int queuedFor(const QObject& object)
{
    // Through the object's own data, not QThreadData::get2: its cast to QThreadPrivate, whose
    // type information Qt does not export, leaves the sanitizer build's vptr check unlinkable.
    QThreadData* data = QObjectPrivate::get(&object)->threadData.loadRelaxed();
    QMutexLocker lock(&data->postEventList.mutex);
    int count = 0;
    for (int i = data->postEventList.startOffset; i < data->postEventList.size(); ++i) {
        const QPostEvent& posted = data->postEventList.at(i);
        count += posted.receiver == &object && posted.event ? 1 : 0;
    }
    return count;
}

// Takes the unbinding of a tool from the queue with its job thread's report already queued
// behind it: a call taken from the queue (of another object) queues the unbinding, then hands
// the tool its work (`start`), and returns once the thread's report is queued too. The next pass
// of the event loop takes the unbinding with that report waiting, which the loop does not
// announce again. `held` tells whether the report was queued in time; true once the unbinding
// has returned.
inline bool unbindWithReportQueuedBehind(QObject& tool, const std::function<void()>& unbind,
                                         const std::function<void()>& start, bool& held)
{
    bool unbound = false;
    QObject caller;
    QMetaObject::invokeMethod(
        &caller,
        [&] {
            QMetaObject::invokeMethod(
                &tool,
                [&] {
                    unbind();
                    unbound = true;
                },
                Qt::QueuedConnection);
            start();
            held = waitWithoutEvents([&tool] { return queuedFor(tool) >= 2; });
        },
        Qt::QueuedConnection);
    return waitUntil([&] { return unbound; });
}

} // namespace TestSupport

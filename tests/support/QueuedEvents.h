#pragma once

// The events queued on an object's thread and not yet delivered, which no public call shows:
// tests that must put a worker's report in the queue before a call taken from it read it here.
#include <QObject>
#include <QtCore/private/qthread_p.h>

namespace TestSupport {

inline int queuedFor(const QObject& object)
{
    QThreadData* data = QThreadData::get2(object.thread());
    QMutexLocker lock(&data->postEventList.mutex);
    int count = 0;
    for (int i = data->postEventList.startOffset; i < data->postEventList.size(); ++i) {
        const QPostEvent& posted = data->postEventList.at(i);
        count += posted.receiver == &object && posted.event ? 1 : 0;
    }
    return count;
}

} // namespace TestSupport

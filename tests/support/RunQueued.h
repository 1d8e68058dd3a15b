#pragma once

// Starts a thread and waits, in an event loop, for its finished() delivered queued to this
// thread, as the window's slots get it. False when it did not come within the bound.

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace TestSupport {

inline bool runQueued(QThread& thread, int boundMs = 200000)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(
        &thread, &QThread::finished, &loop,
        [&] {
            finished = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    thread.start();
    loop.exec();
    thread.wait();
    return finished;
}

} // namespace TestSupport

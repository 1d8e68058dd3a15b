#pragma once

// The application object with colour management, made once, and a wait that keeps the GUI
// thread processing events (the job thread's reports are blocking queued calls).

#include "RunTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace ToolTest {

// One application for all tests of the program, as the masking tests make it.
inline QApplication& application()
{
    return RunTest::application();
}

inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace ToolTest

#pragma once

// The application object with colour management, made once, and a wait that keeps the GUI
// thread processing events (the job thread's reports are blocking queued calls).

#include "EventWaits.h"
#include "RunTestSupport.h"

#include <QApplication>
#include <QCoreApplication>

#include <functional>

namespace ToolTest {

// One application for all tests of the program, as the masking tests make it.
inline QApplication& application()
{
    return RunTest::application();
}

inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = TestSupport::kLongWaitMs)
{
    if (!TestSupport::waitUntil(done, timeoutMs))
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace ToolTest

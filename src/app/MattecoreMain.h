#pragma once

#include <functional>

class PluginUI;
class TavnoApplication;

namespace Tavno {

// Runs once the main window is shown and file arguments are queued, just before the event
// loop starts (tests use it to drive the running program).
using BeforeEventLoop = std::function<void(TavnoApplication&, PluginUI&)>;

// The program: crash reporter, application object, colour and resampling start-up, main
// window, event loop, and the teardown in reverse order. File arguments are opened as if the
// desktop had sent file-open events. Returns the event loop's exit code.
int runMattecore(int& argc, char** argv, const BeforeEventLoop& beforeEventLoop = {});

} // namespace Tavno

// The program always runs with an application object, which among other things owns the
// main thread's per-thread data (the colour-conversion scratch buffers): so do these tests.
#include <QCoreApplication>

namespace {
int g_argc = 1;
char g_name[] = "colour_bridge_tests";
char* g_argv[] = {g_name, nullptr};
const QCoreApplication* const g_application = new QCoreApplication(g_argc, g_argv);
} // namespace

// The view's tests without a display run with an application object on the offscreen
// platform, as the program runs with one (it owns the main thread's conversion buffers and
// the screens the colour managers ask for).
#include "colour/ProcessingCMM.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {
int g_argc = 1;
char g_name[] = "view_tests";
char* g_argv[] = {g_name, nullptr};
const QGuiApplication* const g_application = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new QGuiApplication(g_argc, g_argv);
    Tavno::CMM::initPixelColourManagement();
    return a;
}();
} // namespace

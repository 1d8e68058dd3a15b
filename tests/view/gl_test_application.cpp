// Tests on the X display: an application on the xcb platform (or MATTECORE_VIEW_PLATFORM's, for
// the tests on a compositor of their own) with shared OpenGL contexts, made
// when the tests run (not when they are listed). Without a display it cannot be made and the
// program fails. A program built with MATTECORE_VIEW_SCALE_FACTOR has every screen scaled by it
// (Qt's own high-DPI scaling, as on a laptop set to 150 %); Qt reads the factor only before the
// application exists.
#include "colour/ProcessingCMM.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
#if defined(MATTECORE_VIEW_PLATFORM)
        ::setenv("QT_QPA_PLATFORM", MATTECORE_VIEW_PLATFORM, 1);
#else
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
#endif
#if defined(MATTECORE_VIEW_SCALE_FACTOR)
        ::setenv("QT_SCALE_FACTOR", MATTECORE_VIEW_SCALE_FACTOR, 1);
        ::unsetenv("QT_SCREEN_SCALE_FACTORS");
        ::unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
        ::unsetenv("QT_ENABLE_HIGHDPI_SCALING");
#endif
#if defined(__SANITIZE_THREAD__)
        // llvmpipe compiles its shaders in the uninstrumented LLVM, which holds more locks at
        // once than the thread sanitizer's deadlock detector can track; softpipe compiles none.
        ::setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
        // Settings the code under test reads and writes (the save options among them) live in a
        // folder of the run's own, not in the runner's home, which they changed and were read
        // from.
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(m_Config.path()).constData(), 1);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "view_gl_tests";
        static char* argv[] = {name, nullptr};
        m_Application = new QApplication(argc, argv);
        Tavno::CMM::initPixelColourManagement();
    }

private:
    QTemporaryDir m_Config;
    QApplication* m_Application = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

} // namespace

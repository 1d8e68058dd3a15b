// Tests on the X display: an application on the xcb platform with shared OpenGL contexts, made
// when the tests run (not when they are listed). Without a display it cannot be made and the
// program fails.
#include "colour/ProcessingCMM.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
#if defined(__SANITIZE_THREAD__)
        // llvmpipe compiles its shaders in the uninstrumented LLVM, which holds more locks at
        // once than the thread sanitizer's deadlock detector can track; softpipe compiles none.
        ::setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "view_gl_tests";
        static char* argv[] = {name, nullptr};
        m_Application = new QApplication(argc, argv);
        Tavno::CMM::initPixelColourManagement();
    }

private:
    QApplication* m_Application = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

} // namespace

// Tests on the X display with every screen scaled by one and a half: Qt's own high-DPI scaling
// gives each widget three device pixels for two of its own, as on a laptop set to 150 %. The
// factor is set before the application exists, the only time Qt reads it.
#include "colour/ProcessingCMM.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ScaledDisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("QT_SCALE_FACTOR", "1.5", 1);
        ::unsetenv("QT_SCREEN_SCALE_FACTORS");
        ::unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
        ::unsetenv("QT_ENABLE_HIGHDPI_SCALING");
#if defined(__SANITIZE_THREAD__)
        ::setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "view_scaled_tests";
        static char* argv[] = {name, nullptr};
        m_Application = new QApplication(argc, argv);
        Tavno::CMM::initPixelColourManagement();
    }

private:
    QApplication* m_Application = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new ScaledDisplayEnvironment);

} // namespace

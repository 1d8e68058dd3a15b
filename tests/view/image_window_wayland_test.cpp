// The image window natively on Wayland (its CMake entry starts a Weston of its own) without
// OpenGL, as on a system whose Wayland OpenGL is missing: Qt paints a window there only where
// something changed, so the first paint of a view must already show that it cannot draw. What
// the compositor is given is read from the window's backing store, not from a fresh render.
#include "WindowTestSupport.h"

#include "view/gpu/GPUCaps.h"

#include <QBackingStore>
#include <QGuiApplication>

#include <cstdlib>

using namespace WindowTest;
using Tavno::GPU::FastViewport;

namespace {

// Before the application exists: a client buffer integration that no plug-in provides leaves
// the Wayland platform without OpenGL, as a system without Wayland EGL does.
const bool g_WithoutOpenGL = [] {
    ::setenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none", 1);
    return true;
}();

using WaylandWithoutOpenGL = WindowFixture;

} // namespace

TEST_F(WaylandWithoutOpenGL, the_views_first_paint_shows_the_cannot_draw_message)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    auto w = ShowWindow(420, 340);
    TestSupport::drainPostedEvents();
    FastViewport* master = w->MasterViewport();
    ASSERT_FALSE(master->IsValidGPU());
    ASSERT_FALSE(master->getGPUCaps()->InitsErrorText().isEmpty());

    QBackingStore* store = w->backingStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->paintDevice()->devType(), int(QInternal::Image));
    const QImage shown = static_cast<QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
    ViewportTest::Save(shown, "window_wayland_without_opengl.png");
    const qreal ratio = shown.devicePixelRatio();
    const QRect view(master->mapTo(w.get(), QPoint(0, 0)) * ratio, master->size() * ratio);
    ASSERT_TRUE(shown.rect().contains(view));
    const int area = view.width() * view.height();
    // The message: white lines on blue.
    EXPECT_GT(CountColour(shown, view, qRgb(0, 0, 255)), area / 2);
    EXPECT_GT(CountColour(shown, view.adjusted(0, 0, 0, 40 - view.height()), qRgb(255, 255, 255)), 20);
}

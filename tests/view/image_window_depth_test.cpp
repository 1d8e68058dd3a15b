// The image window on a display of 16 bits a pixel (its CMake entry starts one), as a user sees
// it: Qt paints such a window in an image without alpha, which covers the OpenGL surfaces, so
// the views must say that they cannot draw rather than stay black.
#include "WindowTestSupport.h"

#include "view/gpu/GPUCaps.h"

#include <QScreen>

using namespace WindowTest;
using Tavno::GPU::FastViewport;

namespace {

using ShallowDisplay = WindowFixture;

} // namespace

TEST_F(ShallowDisplay, the_views_show_the_cannot_draw_message_instead_of_a_black_picture)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->depth(), 16) << "the test runs on a display of its own of 16 bits";
    auto red = Solid(900, 700, {220, 20, 20, 255});
    auto w = ShowWindow(420, 340);
    FastViewport* master = w->MasterViewport();
    master->Connect(red.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    QCoreApplication::processEvents();
    w->repaint();
    TestSupport::drainPostedEvents();

    const QImage shown = screen->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ViewportTest::Save(shown, "window_16_bits.png");
    const QRect view(master->mapTo(w.get(), QPoint(0, 0)), master->size());
    ASSERT_TRUE(shown.rect().contains(view));
    const int area = view.width() * view.height();
    EXPECT_LT(CountColour(shown, view, qRgb(0, 0, 0)), area / 10) << "the view is black";
    // The message: white lines on blue.
    EXPECT_GT(CountColour(shown, view, qRgb(0, 0, 255)), area / 2);
    EXPECT_GT(CountColour(shown, view.adjusted(0, 0, 0, 40 - view.height()), qRgb(255, 255, 255)), 20);
    EXPECT_TRUE(master->getGPUCaps()->InitsErrorText().startsWith(
        QStringLiteral("Can't initialize hardware accelerator:\n")))
        << master->getGPUCaps()->InitsErrorText().toStdString();
    EXPECT_FALSE(master->IsValidGPU());
    master->Disconnect(red.get());
}

// The image window on a screen Qt scales by two (a 4K laptop at 200 %): what the window draws
// with Qt's painter must be drawn at the screen's own resolution, not at the widget's and then
// doubled. A picture doubled pixel by pixel is made of equal 2 x 2 blocks, and the grabs here
// are in device pixels.
#include "AidsTestSupport.h"

using namespace AidsTest;

namespace {

// Blocks of 2 x 2 device pixels, on the grid of the widget's own pixels, whose four pixels are
// not all equal: none in a picture drawn at half the resolution and doubled.
int MixedBlocks(const QImage& im)
{
    int n = 0;
    for (int y = 0; y + 1 < im.height(); y += 2)
        for (int x = 0; x + 1 < im.width(); x += 2) {
            const QRgb p = im.pixel(x, y);
            if (im.pixel(x + 1, y) != p || im.pixel(x, y + 1) != p || im.pixel(x + 1, y + 1) != p)
                ++n;
        }
    return n;
}

} // namespace

using ScaledWindowTest = WindowFixture;

TEST_F(ScaledWindowTest, rulers_draw_their_numbers_and_ticks_at_the_screens_resolution)
{
    AidsWindow s(true);
    ASSERT_DOUBLE_EQ(s.window->devicePixelRatioF(), 2.0);
    for (DV::Ruler* r : {s.assistant->HorizontalRuler(), s.assistant->VerticalRuler()}) {
        r->UpdateRuler(true);
        const QPixmap grab = r->grab();
        ASSERT_EQ(grab.size(), r->size() * 2);
        const QImage im = grab.toImage().convertToFormat(QImage::Format_RGB32);
        ViewportTest::Save(im, r == s.assistant->HorizontalRuler() ? "scaled_ruler_horizontal.png"
                                                                  : "scaled_ruler_vertical.png");
        // The labels' glyphs are shaped at the device's pixels.
        EXPECT_GT(MixedBlocks(im), 20);
    }
}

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

// A tool's pixmap cursor (a zoom glass, the hand) covers as many of the widget's pixels as on an
// unscaled screen, with its hot spot on the same drawn pixel. The X server shows a cursor's
// pixels one for one, so on a screen scaled by two an unenlarged one came out at half its size.
TEST_F(ScaledWindowTest, a_tools_pixmap_cursor_keeps_its_size_and_hot_spot_in_widget_pixels)
{
    AidsWindow s(false);
    QImage drawn(16, 12, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    drawn.setPixel(6, 5, qRgba(255, 0, 0, 255));
    drawn.setPixel(15, 11, qRgba(0, 0, 255, 255));
    const QPixmap pixmap = QPixmap::fromImage(drawn);
    struct HotCase {
        QPoint given, expected;
    };
    // -1 names the middle.
    for (const HotCase c : {HotCase{{6, 5}, {12, 10}}, HotCase{{-1, -1}, {16, 12}}, HotCase{{0, 0}, {0, 0}}}) {
        s.master->SetCursor(QCursor(pixmap, c.given.x(), c.given.y()));
        const QCursor shown = s.master->cursor();
        ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
        const QImage im = shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(im.size(), QSize(32, 24));
        EXPECT_EQ(shown.hotSpot(), c.expected) << c.given.x();
        // Each drawn pixel became a 2 x 2 block.
        for (const QPoint p : {QPoint(12, 10), QPoint(13, 11)})
            EXPECT_EQ(im.pixel(p), qRgba(255, 0, 0, 255));
        EXPECT_EQ(im.pixel(31, 23), qRgba(0, 0, 255, 255));
        EXPECT_EQ(qAlpha(im.pixel(11, 10)), 0);
    }
    // A shape cursor is the system's own.
    s.master->SetCursor(QCursor(Qt::CrossCursor));
    EXPECT_EQ(s.master->cursor().shape(), Qt::CrossCursor);
    // Remembered and restored, the enlarged cursor is not enlarged again.
    s.master->SetCursor(QCursor(pixmap, 6, 5));
    s.master->RememberCursor();
    s.master->SetBlankCursor();
    s.master->RestoreCursor();
    s.master->SetCursor(s.master->cursor());
    EXPECT_EQ(s.master->cursor().pixmap().size(), QSize(32, 24));
    EXPECT_EQ(s.master->cursor().hotSpot(), QPoint(12, 10));
}

// A split view's title on a screen scaled by two: drawn from a picture of the screen's pixels
// at the size and place it has on an unscaled screen, not from one of the widget's pixels
// enlarged (blocky, blurred letters).
TEST_F(ScaledWindowTest, a_viewport_title_is_rendered_at_the_screens_pixels_in_its_unscaled_place)
{
    auto v = ViewportTest::ShowViewport(401, 200);
    v->SetTitle(QStringLiteral("Original"));
    const Tavno::GPU::Decoration& title = v->TitleDecoration();
    ASSERT_TRUE(title.IsVisible());
    const QSize logical =
        QFontMetrics(FastViewport::DefaultTitleScheme().font).size(0, QStringLiteral("Original")) + QSize(4, 4);
    const Tavno::DataStorage::DataPyramid* picture = title.internalGetPyramid(1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size().width, logical.width() * 2);
    EXPECT_EQ(picture->size().height, logical.height() * 2);
    const Tavno::Detail::RectT<double> b = title.ScreenBounds();
    EXPECT_NEAR(b.left, 401 / 2 - logical.width() / 2.0, 1.0);
    EXPECT_NEAR(b.top, 2.0, 1.0);
    EXPECT_NEAR(b.width(), logical.width(), 1.0);
    EXPECT_NEAR(b.height(), logical.height(), 1.0);
    // On screen: the letters are there, and their edges are shaped at the device's pixels.
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "scaled_title.png");
    const QImage area = f.copy(int(b.left) * 2, int(b.top) * 2, int(b.width()) * 2, int(b.height()) * 2);
    int bright = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            bright += qRed(area.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(bright, 100);
    v->SetTitle(QString());
}

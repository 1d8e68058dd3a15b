// The drawn pieces shared by the skinned look: colour mixing, cached gradients, grips, title
// button frames, bevel panels and brush fading.
#include "PaintTestSupport.h"
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QStyleOption>

#include <gtest/gtest.h>

namespace {

using namespace Tavno::Style;
using StyleTest::at;
using StyleTest::canvas;

// Rebuilds the key text by which the tests look an entry up or replace it. The colours go in as
// hexadecimal rgba values, so alpha counts too, and the position is not part of the key. A 20 x 30
// gradient from QColor(10, 40, 90) to QColor(200, 210, 240) gives "20x30-ff0a285a-ffc8d2f0".
QString gradientKey(const QSize& size, const QColor& start, const QColor& stop)
{
    return QString::asprintf("%dx%d-%x-%x", size.width(), size.height(), start.rgba(), stop.rgba());
}

// A new QPixmap has undefined pixels, so the fill is what makes it usable as a marker that can be
// told from a real gradient.
QPixmap solid(const QSize& size, const QColor& colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// The tolerance holds for each channel separately, alpha included, so a transparent black pixel is
// not near an opaque black one.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

class DrawingHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pixmaps and styles need the application object, so this call comes before the style and
        // the cache are touched.
        StyleTest::application();
        style = std::make_unique<TavnoStyle>();
        // QPixmapCache is shared by the whole process. Without clearing it, an entry or a red
        // marker left by one test could be found by the next.
        QPixmapCache::clear();
    }
    std::unique_ptr<TavnoStyle> style;
};

TEST_F(DrawingHelpers, mixing_weights_each_channel_and_keeps_the_first_alpha)
{
    struct Case {
        QColor a, b;
        int factor;
        QColor expected;
    };
    // The factor is the percentage of the first colour. At 50 a channel of 255 against 0 is 127.5
    // and is expected cut down to 127. At 0 the three colour channels are those of the second
    // colour, yet the alpha is still the 90 of the first; in the second row the 200 of the other
    // colour has no effect either.
    const Case cases[] = {
        {QColor(255, 0, 0), QColor(0, 0, 255), 50, QColor(127, 0, 127)},
        {QColor(255, 0, 0, 40), QColor(0, 0, 255, 200), 50, QColor(127, 0, 127, 40)},
        {QColor(10, 20, 30, 90), QColor(200, 210, 220), 100, QColor(10, 20, 30, 90)},
        {QColor(10, 20, 30, 90), QColor(200, 210, 220), 0, QColor(200, 210, 220, 90)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixColors(c.a, c.b, c.factor), c.expected) << c.factor;
}

TEST_F(DrawingHelpers, equal_gradients_in_different_places_share_one_cache_entry)
{
    const QColor start(10, 40, 90), stop(200, 210, 240);
    QImage image = canvas(80, 40);
    QPainter painter(&image);
    drawGradient(&painter, QRect(0, 0, 20, 30), start, stop);
    QPixmap entry;
    // Finding the entry under a key built here ties the test to the exact key format; a change of
    // format in the drawing code has to be made in gradientKey as well.
    ASSERT_TRUE(QPixmapCache::find(gradientKey(QSize(20, 30), start, stop), &entry));
    EXPECT_EQ(entry.size(), QSize(20, 30));
    // Put a marker in the entry's place: the second gradient of the same size and colours is taken
    // from the cache, wherever it is drawn.
    QPixmapCache::insert(gradientKey(QSize(20, 30), start, stop), solid(QSize(20, 30), Qt::red));
    drawGradient(&painter, QRect(40, 5, 20, 30), start, stop);
    painter.end();
    // The second rectangle covers x 40 to 59 and y 5 to 34, so (50, 20) shows what came from the
    // cache. (10, 20) lies in the first rectangle, painted before the marker was inserted.
    EXPECT_EQ(at(image, 50, 20), QColor(Qt::red));
    EXPECT_NE(at(image, 10, 20), QColor(Qt::red));

    // Another size or another colour is another entry.
    QImage other = canvas(80, 40);
    QPainter second(&other);
    // The red marker is still stored under the first key. A key that ignored the width would
    // therefore paint this rectangle red, which the pixel check at (10, 20) would show.
    drawGradient(&second, QRect(0, 0, 21, 30), start, stop);
    drawGradient(&second, QRect(30, 0, 20, 30), start, QColor(0, 0, 0));
    second.end();
    EXPECT_TRUE(QPixmapCache::find(gradientKey(QSize(21, 30), start, stop), &entry));
    EXPECT_TRUE(QPixmapCache::find(gradientKey(QSize(20, 30), start, QColor(0, 0, 0)), &entry));
    EXPECT_NE(at(other, 10, 20), QColor(Qt::red));
}

// The height of 101 puts row 50 exactly halfway between rows 0 and 100, where 250 * 50 / 100 gives
// 125. The rectangle covers columns 5 to 24, so columns 4 and 25 are the first ones outside it.
TEST_F(DrawingHelpers, a_gradient_runs_from_the_start_colour_at_the_top_to_the_stop_colour_at_the_bottom)
{
    const QColor start(0, 0, 0), stop(250, 250, 250);
    QImage image = canvas(30, 101);
    QPainter painter(&image);
    drawGradient(&painter, QRect(5, 0, 20, 101), start, stop);
    painter.end();
    EXPECT_TRUE(near(at(image, 10, 0), start)) << QColor(at(image, 10, 0)).name().toStdString();
    EXPECT_TRUE(near(at(image, 10, 100), stop)) << QColor(at(image, 10, 100)).name().toStdString();
    EXPECT_TRUE(near(at(image, 10, 50), QColor(125, 125, 125))) << QColor(at(image, 10, 50)).name().toStdString();
    EXPECT_EQ(at(image, 4, 50), QColor(Qt::transparent));
    EXPECT_EQ(at(image, 25, 50), QColor(Qt::transparent));
}

TEST_F(DrawingHelpers, a_transformed_painter_paints_the_gradient_directly)
{
    const QColor start(10, 40, 90), stop(200, 210, 240);
    const QString key = gradientKey(QSize(20, 30), start, stop);
    // The marker sits under the very key this gradient would use, so any use of the cache by the
    // shifted painter would show as red.
    QPixmapCache::insert(key, solid(QSize(20, 30), Qt::red));
    QImage image = canvas(40, 40);
    QPainter painter(&image);
    painter.translate(0.5, 0);
    drawGradient(&painter, QRect(0, 0, 20, 30), start, stop);
    painter.end();
    EXPECT_NE(at(image, 10, 15), QColor(Qt::red));

    // The second half checks the other direction: with the marker gone, a scaled drawing must not
    // leave an entry of its own behind.
    QPixmapCache::clear();
    QImage scaled = canvas(40, 40);
    QPainter scaledPainter(&scaled);
    scaledPainter.scale(1.5, 1);
    drawGradient(&scaledPainter, QRect(0, 0, 20, 30), start, stop);
    scaledPainter.end();
    QPixmap entry;
    EXPECT_FALSE(QPixmapCache::find(key, &entry));
    // The scaled rectangle is 30 pixels wide, so column 20 is inside it. Red runs from 10 to 200
    // over 30 rows, about 6 per row, so the first row may already be off by more than the default
    // tolerance of 3.
    EXPECT_TRUE(near(at(scaled, 20, 0), start, 8));
}

// A zero width, a negative width and a negative height are tried in turn; comparing whole images
// catches a stray pixel anywhere, not just near the rectangle.
TEST_F(DrawingHelpers, empty_or_negative_gradients_draw_nothing)
{
    QImage image = canvas(20, 20);
    QPainter painter(&image);
    drawGradient(&painter, QRect(5, 5, 0, 10), Qt::black, Qt::white);
    drawGradient(&painter, QRect(5, 5, -4, 10), Qt::black, Qt::white);
    drawGradient(&painter, QRect(5, 5, 10, -1), Qt::black, Qt::white);
    painter.end();
    EXPECT_EQ(image, canvas(20, 20));
}

TEST_F(DrawingHelpers, tool_bar_grips_are_laid_two_pixels_apart_in_the_orientation_asked)
{
    QStyleOption option;
    option.palette = style->standardPalette();
    const QColor light = option.palette.color(QPalette::Light);
    struct Case {
        Qt::Orientation orientation;
        QRect rect;
        QList<QPoint> grips; // top-left corners of the 3 x 3 grips
        QList<QPoint> empty; // pixels no grip may touch
    };
    // Grips start 5 pixels apart: 3 for the grip and 2 for the gap. Qt::Vertical lays them along
    // x, so a width of 10 from x = 3 holds grips at 3 and 8, and x = 13 is already outside. A
    // width of 4 yields none, although a single grip is 3 wide.
    const Case cases[] = {
        {Qt::Vertical, QRect(3, 4, 10, 3), {QPoint(3, 4), QPoint(8, 4)}, {QPoint(6, 5), QPoint(13, 5), QPoint(14, 5)}},
        {Qt::Horizontal,
         QRect(3, 4, 3, 10),
         {QPoint(3, 4), QPoint(3, 9)},
         {QPoint(4, 7), QPoint(4, 14), QPoint(4, 15)}},
        {Qt::Vertical, QRect(3, 4, 4, 3), {}, {QPoint(3, 4), QPoint(4, 5)}},
    };
    for (const Case& c : cases) {
        QImage image = canvas(24, 24);
        QPainter painter(&image);
        drawToolBarHandle(&painter, option, c.rect, c.orientation, nullptr);
        painter.end();
        for (const QPoint& grip : c.grips) {
            // Rows of the grip image: 1 1 0 / 1 2 3 / 0 3 3; entry 1 carries alpha 170, entry 3
            // is the palette's Light colour, entry 0 stays transparent.
            EXPECT_EQ(at(image, grip.x(), grip.y()).alpha(), 170);
            EXPECT_EQ(at(image, grip.x() + 2, grip.y() + 1), light);
            EXPECT_EQ(at(image, grip.x() + 2, grip.y()).alpha(), 0);
            EXPECT_EQ(at(image, grip.x(), grip.y() + 2).alpha(), 0);
        }
        for (const QPoint& p : c.empty)
            EXPECT_EQ(at(image, p.x(), p.y()).alpha(), 0) << p.x() << "," << p.y();
    }
}

TEST_F(DrawingHelpers, a_title_button_frame_has_cut_corners_and_a_null_rectangle_draws_nothing)
{
    QStyleOptionTitleBar option;
    option.titleBarState = QStyle::State_Active;
    QImage image = canvas(20, 20);
    QPainter painter(&image);
    // The same image and painter serve the real frame below, so this call must leave the canvas
    // untouched for the later transparency checks to mean anything.
    drawTitleButtonFrame(&painter, option, QRect(5, 5, 0, 0), false, false);
    EXPECT_EQ(image, canvas(20, 20));

    drawTitleButtonFrame(&painter, option, QRect(5, 5, 5, 5), false, false);
    painter.end();
    const QColor border(0x32, 0x45, 0x77); // active, not lit
    // The frame covers pixels 5 to 9 both ways. Its outline passes through the middle of each side
    // and steps inwards to (6, 6) and its mirror images, which leaves the four outermost corners
    // transparent.
    for (const QPoint& p : {QPoint(7, 5), QPoint(7, 9), QPoint(5, 7), QPoint(9, 7), QPoint(6, 6), QPoint(8, 6),
                            QPoint(6, 8), QPoint(8, 8)})
        EXPECT_EQ(at(image, p.x(), p.y()), border) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(5, 5), QPoint(9, 5), QPoint(5, 9), QPoint(9, 9)})
        EXPECT_EQ(at(image, p.x(), p.y()).alpha(), 0) << p.x() << "," << p.y();
    // The body lies inside: a gradient between the two stated colours of the unlit active button.
    const QColor body = at(image, 7, 7);
    // Only blue is compared, with 2 units of room at both ends for rounding in the gradient.
    EXPECT_GE(body.blue(), 0x9A - 2);
    EXPECT_LE(body.blue(), 0xAB + 2);
}

TEST_F(DrawingHelpers, a_disabled_auto_raise_bevel_panel_has_its_frame_but_no_body)
{
    QStyleOption option;
    option.palette = style->standardPalette();
    option.rect = QRect(2, 2, 16, 12);
    const QColor border = option.palette.color(QPalette::Window).darker(178);
    for (const bool enabled : {false, true}) {
        // State_AutoRaise is set in both rounds, so State_Enabled alone decides whether the body
        // is filled.
        option.state = QStyle::State_AutoRaise | (enabled ? QStyle::State_Enabled : QStyle::State_None);
        QImage image = canvas(20, 20);
        QPainter painter(&image);
        drawBevelPanel(&painter, option, false, nullptr);
        painter.end();
        // The rectangle starts at (2, 2): (10, 2) is on its top edge, (2, 8) on its left edge and
        // (10, 8) well inside.
        EXPECT_EQ(at(image, 10, 2), border);
        EXPECT_EQ(at(image, 2, 8), border);
        EXPECT_EQ(at(image, 10, 8).alpha(), enabled ? 255 : 0);
    }
}

TEST_F(DrawingHelpers, fading_multiplies_the_alpha_of_colours_gradient_stops_and_textures)
{
    QBrush colour(QColor(10, 20, 30, 200));
    setBrushAlpha(colour, 0.5);
    EXPECT_EQ(colour.color().alpha(), 100);
    // QColor::rgb() reports an opaque alpha whatever the colour's own is, so this compares red,
    // green and blue alone.
    EXPECT_EQ(colour.color().rgb(), QColor(10, 20, 30).rgb());

    QRadialGradient radial(QPointF(5, 5), 4);
    radial.setColorAt(0, QColor(255, 0, 0, 255));
    radial.setColorAt(1, QColor(0, 0, 255, 100));
    QBrush gradient(radial);
    setBrushAlpha(gradient, 0.5);
    ASSERT_TRUE(gradient.gradient());
    EXPECT_EQ(gradient.gradient()->type(), QGradient::RadialGradient);
    const QGradientStops stops = gradient.gradient()->stops();
    ASSERT_EQ(stops.size(), 2);
    // 255 * 0.5 is 127.5; the tolerance accepts rounding either way.
    EXPECT_NEAR(stops.at(0).second.alpha(), 127.5, 1);
    EXPECT_NEAR(stops.at(1).second.alpha(), 50, 1);
    // The radius shows that the faded brush keeps the gradient's geometry and not merely its kind
    // and stops.
    EXPECT_EQ(static_cast<const QRadialGradient*>(gradient.gradient())->radius(), 4);

    QImage pattern(2, 2, QImage::Format_ARGB32);
    pattern.fill(QColor(40, 80, 120, 240));
    const QPixmap texture = QPixmap::fromImage(pattern);
    QBrush textured(texture);
    setBrushAlpha(textured, 0.5);
    // Converting to the format without premultiplied alpha lets the channels be read directly. Red
    // may still differ by 1, since a pixmap may store it multiplied by alpha and lose precision on
    // the way back.
    const QImage faded = textured.texture().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(faded.pixelColor(1, 1).alpha(), 120);
    EXPECT_NEAR(faded.pixelColor(1, 1).red(), 40, 1);
    QPixmap entry;
    // The faded texture is stored under the factor and the cacheKey of the source pixmap, so the
    // same texture faded by another factor has a different key.
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("qbrushtexture-alpha-0.5-%1").arg(texture.cacheKey()), &entry));
}

TEST_F(DrawingHelpers, a_gradient_brush_is_relaid_vertically_over_the_rectangle_and_others_stay)
{
    QConicalGradient conical(QPointF(0, 0), 30);
    conical.setColorAt(0, Qt::red);
    conical.setColorAt(0.4, Qt::green);
    conical.setColorAt(1, Qt::blue);
    const QBrush relaid = brushForRect(QBrush(conical), QRectF(10, 20, 40, 60));
    ASSERT_TRUE(relaid.gradient());
    // The type must be asserted before the static_cast below, which does not check it.
    ASSERT_EQ(relaid.gradient()->type(), QGradient::LinearGradient);
    const auto* linear = static_cast<const QLinearGradient*>(relaid.gradient());
    // The line runs down the middle of the rectangle: x = 10 + 40 / 2 = 30, from the top at 20 to
    // 20 + 60 = 80. The conical centre and angle are dropped, while the stops, including the
    // uneven one at 0.4, are carried over.
    EXPECT_EQ(linear->start(), QPointF(30, 20));
    EXPECT_EQ(linear->finalStop(), QPointF(30, 80));
    EXPECT_EQ(linear->stops(), conical.stops());

    const QBrush plain(QColor(1, 2, 3));
    EXPECT_EQ(brushForRect(plain, QRectF(0, 0, 5, 5)), plain);
}

TEST_F(DrawingHelpers, cache_keys_hold_state_direction_active_parts_palette_and_size)
{
    QStyleOption option;
    option.state = QStyle::State_Enabled | QStyle::State_Sunken;
    option.direction = Qt::RightToLeft;
    // Enabled and Sunken together are 5 and RightToLeft is 1, so the key reads "piece-5-1-0-",
    // then the palette's cacheKey, then "-7x9". The 0 stands in the place of the active
    // sub-controls, which a plain QStyleOption does not have.
    EXPECT_EQ(pixmapCacheKey(QStringLiteral("piece"), option, QSize(7, 9)), QStringLiteral("piece-%1-%2-0-%3-7x9")
                                                                                .arg(int(option.state))
                                                                                .arg(int(Qt::RightToLeft))
                                                                                .arg(option.palette.cacheKey()));
    // QStyleOptionSlider is a complex option, so its activeSubControls take the place of that 0;
    // two pieces that differ just in the active part must not share a pixmap.
    QStyleOptionSlider complex;
    complex.activeSubControls = QStyle::SC_SliderHandle;
    EXPECT_EQ(pixmapCacheKey(QStringLiteral("k"), complex, QSize(1, 2)), QStringLiteral("k-%1-%2-%3-%4-1x2")
                                                                             .arg(int(complex.state))
                                                                             .arg(int(complex.direction))
                                                                             .arg(int(QStyle::SC_SliderHandle))
                                                                             .arg(complex.palette.cacheKey()));
}

} // namespace

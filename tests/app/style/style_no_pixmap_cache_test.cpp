// With QT_STYLE_NO_PIXMAPCACHE defined before the first skinned style is built, drawn pieces are
// made on every paint and never stored, while arrows and skin images are still cached. The
// variable is read once per process, so these tests run in a program of their own.
#include "StyleTestSupport.h"
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using namespace Tavno::Style;

// googletest runs a global environment's SetUp before the first test, so the variable is in place
// before a WithoutCache fixture can construct a TavnoStyle. The object is registered during static
// initialisation, ahead of main, and googletest takes ownership of it, so nothing deletes it here.
class NoPixmapCache : public ::testing::Environment {
public:
    void SetUp() override { qputenv("QT_STYLE_NO_PIXMAPCACHE", ""); }
};
::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NoPixmapCache);

class WithoutCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        StyleTest::application();
        style = std::make_unique<TavnoStyle>();
        // The tests below show that nothing was stored by a lookup that fails, which says
        // something only while caching is off. A fatal failure in SetUp makes googletest skip the
        // test body, so none of them runs with the flag set.
        ASSERT_FALSE(skinUsePixmapCache);
        // QPixmapCache is shared by the whole process. Emptying it keeps an entry stored by an
        // earlier test from answering a lookup in this one.
        QPixmapCache::clear();
    }
    QImage blank(int w = 80, int h = 40) const
    {
        QImage image(w, h, QImage::Format_ARGB32);
        // A QImage built from a size and a format has uninitialised pixels. The fill is what lets
        // two blank images compare equal.
        image.fill(Qt::transparent);
        return image;
    }
    std::unique_ptr<TavnoStyle> style;
};

TEST_F(WithoutCache, gradients_look_the_same_and_leave_nothing_in_the_cache)
{
    const QColor start(0, 0, 0), stop(250, 250, 250);
    // With 101 rows the last row is number 100, so the middle row 50 should hold 250 * 50 / 100 =
    // 125. The tolerance of 3 leaves room for rounding.
    QImage image = blank(30, 101);
    QPainter painter(&image);
    drawGradient(&painter, QRect(0, 0, 30, 101), start, stop);
    painter.end();
    QPixmap entry;
    // For these values the key reads 30x101-ff000000-fffafafa. It has to follow the format used by
    // the drawing code, because a lookup under a different key would miss whether or not the
    // gradient was stored.
    EXPECT_FALSE(QPixmapCache::find(QString::asprintf("%dx%d-%x-%x", 30, 101, start.rgba(), stop.rgba()), &entry));
    EXPECT_LE(image.pixelColor(10, 0).red(), 3);
    EXPECT_GE(image.pixelColor(10, 100).red(), 247);
    EXPECT_NEAR(image.pixelColor(10, 50).red(), 125, 3);
}

TEST_F(WithoutCache, faded_textures_are_made_but_not_stored)
{
    QImage pattern(2, 2, QImage::Format_ARGB32);
    pattern.fill(QColor(40, 80, 120, 240));
    const QPixmap texture = QPixmap::fromImage(pattern);
    QBrush brush(texture);
    setBrushAlpha(brush, 0.5);
    // The source alpha of 240 times 0.5 gives 120. Converting to ARGB32 makes the reading
    // independent of the format the platform gives its pixmaps.
    EXPECT_EQ(brush.texture().toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0).alpha(), 120);
    QPixmap entry;
    // The key is built from the source texture, which is why it is kept in a variable of its own:
    // by now the brush carries the faded one.
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("qbrushtexture-alpha-0.5-%1").arg(texture.cacheKey()), &entry));
}

TEST_F(WithoutCache, header_sections_menu_bar_plates_and_tool_bar_grips_are_drawn_afresh)
{
    QStyleOptionHeader header;
    header.rect = QRect(0, 0, 60, 20);
    header.state = QStyle::State_Enabled;
    header.palette = style->standardPalette();
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 40, 20);
    item.state = QStyle::State_Enabled | QStyle::State_Selected;
    item.palette = style->standardPalette();
    QStyleOption handle;
    handle.rect = QRect(0, 0, 9, 30);
    handle.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    handle.palette = style->standardPalette();

    QImage image = blank();
    QPainter painter(&image);
    style->drawControl(QStyle::CE_HeaderSection, &header, &painter, nullptr);
    // The copy keeps the header by itself. The menu bar item and the handle also start at (0, 0)
    // and are painted over it next.
    const QImage withHeader = image;
    style->drawControl(QStyle::CE_MenuBarItem, &item, &painter, nullptr);
    style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handle, &painter, nullptr);
    painter.end();
    EXPECT_NE(withHeader, blank());
    // darker(178) divides the brightness by 1.78, so a window grey of 224 gives a border of about
    // 126.
    const QColor border = header.palette.color(QPalette::Window).darker(178);
    EXPECT_EQ(withHeader.pixelColor(30, 0).rgba(), border.rgba());

    QPixmap entry;
    EXPECT_FALSE(QPixmapCache::find(pixmapCacheKey(QStringLiteral("headersection"), header, header.rect.size()) +
                                        QStringLiteral("-%1-%2").arg(int(header.position)).arg(int(header.orientation)),
                                    &entry));
    EXPECT_FALSE(QPixmapCache::find(pixmapCacheKey(QStringLiteral("menubaritem"), item, item.rect.size()), &entry));
    // The grip is not stored either.
    EXPECT_FALSE(QPixmapCache::find(pixmapCacheKey(QStringLiteral("toolbarhandle"), handle, handle.rect.size()) +
                                        QStringLiteral("-3-%1").arg(int(QPalette::Window)),
                                    &entry));
}

TEST_F(WithoutCache, arrows_and_skin_images_are_cached_all_the_same)
{
    QStyleOption option;
    option.rect = QRect(0, 0, 12, 12);
    option.state = QStyle::State_Enabled;
    option.palette = style->standardPalette();
    QImage image = blank();
    QPainter painter(&image);
    style->drawPrimitive(QStyle::PE_IndicatorArrowUp, &option, &painter, nullptr);
    painter.end();
    QPixmap entry;
    // This lookup has to succeed, so the key must match the stored one part by part: class name,
    // state, element, the side of the square arrow (12 for this rectangle) and the palette's cache
    // key.
    EXPECT_TRUE(QPixmapCache::find(QString::asprintf("$tavno_ia-%s-%d-%d-%d-%lld%d", "Tavno::Style::TavnoStyle",
                                                     int(option.state), int(QStyle::PE_IndicatorArrowUp), 12,
                                                     static_cast<long long>(option.palette.cacheKey()), 0),
                                   &entry));
    QPixmap skin;
    ASSERT_TRUE(style->getPixmap("skin/checkbox-normal.png", skin));
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("skin/checkbox-normal.png"), &entry));
}

TEST_F(WithoutCache, textured_tab_brushes_are_recoloured_on_every_paint)
{
    QImage pattern(4, 4, QImage::Format_ARGB32);
    // One opaque colour throughout makes the check below independent of where the texture's tiling
    // starts.
    pattern.fill(QColor(100, 110, 120));
    const QPixmap texture = QPixmap::fromImage(pattern);
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 60, 24);
    tab.shape = QTabBar::RoundedNorth;
    tab.position = QStyleOptionTab::Beginning;
    tab.state = QStyle::State_Enabled;
    tab.palette = style->standardPalette();
    tab.palette.setBrush(QPalette::Button, QBrush(texture));
    QImage image = blank();
    QPainter painter(&image);
    style->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, nullptr);
    painter.end();
    // The body shows the texture itself.
    EXPECT_EQ(image.pixelColor(30, 12), QColor(100, 110, 120));
    QPixmap entry;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("qbrushtexture-light-105-%1").arg(texture.cacheKey()), &entry));
}

} // namespace

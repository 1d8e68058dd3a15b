// Control elements of the skinned look: progress bars, header sections, menus, scroll-bar pieces,
// the size grip, tool bars, dock titles and splitters.
#include "PaintTestSupport.h"
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyleOption>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace Tavno::Style;
using StyleTest::at;
using StyleTest::canvas;
using StyleTest::ProbeTheme;

// Renders one element onto a fresh canvas and returns it, so equality with canvas(120, 60) proves
// that the style painted nothing. Options are mostly smaller than the canvas, which lets a test
// probe just outside the option's rectangle for stray pixels. A size equal to the rectangle is
// passed where the image is compared or scanned as a whole.
QImage paint(const QStyle& style, QStyle::ControlElement element, const QStyleOption* option,
             const QWidget* widget = nullptr, QSize size = QSize(120, 60))
{
    QImage image = canvas(size.width(), size.height());
    QPainter painter(&image);
    style.drawControl(element, option, &painter, widget);
    return image;
}

// A template because the constructor of the concrete option class sets the type and version that
// qstyleoption_cast checks; a plain QStyleOption would be rejected. The palette is the style's
// own, so expected colours have to be derived from option.palette. A disabled control is made by
// passing a state without State_Enabled.
template <typename Option>
Option optionFor(const QStyle& style, const QRect& rect, QStyle::State state = QStyle::State_Enabled)
{
    Option option;
    option.rect = rect;
    option.state = state;
    option.palette = style.standardPalette();
    return option;
}

QStyleOptionProgressBar progressBar(const QStyle& style, int width, int value)
{
    // The height of 24 is 4 more than the skin's bar height of 20, which leaves two empty rows
    // above and below to probe. With the range 0 to 100 the value reads as a percentage.
    auto bar = optionFor<QStyleOptionProgressBar>(style, QRect(0, 0, width, 24));
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = value;
    bar.orientation = Qt::Horizontal;
    return bar;
}

// Which columns of row `y` hold the filled bar's image.
QList<int> barColumns(const ProbeTheme& theme, const QImage& image, int y)
{
    // The columns themselves are returned, not their count, so that a shifted fill or a gap in it
    // fails the comparison even if the number of pixels is right. An empty list means that no
    // filled part was found in the row.
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (theme.nameAt(image, x, y) == QLatin1String("skin/palette-progressbar-bar.png"))
            columns.append(x);
    return columns;
}

TEST(ControlOptions, wrong_kinds_empty_and_negative_rectangles_paint_nothing)
{
    // Widgets, pixmaps and font metrics need an application object, so this comes before the style
    // is built or anything is painted.
    StyleTest::application();
    TavnoStyle style;
    // These elements read fields that exist only in a particular option class. Given the base
    // class they have to leave the canvas untouched instead of reading past the object.
    const QStyle::ControlElement needKinds[] = {
        QStyle::CE_TabBarTab,           QStyle::CE_TabBarTabShape,   QStyle::CE_ProgressBarGroove,
        QStyle::CE_ProgressBarContents, QStyle::CE_ProgressBarLabel, QStyle::CE_MenuItem,
        QStyle::CE_HeaderSection,       QStyle::CE_ScrollBarAddLine, QStyle::CE_ScrollBarSubLine,
        QStyle::CE_ScrollBarAddPage,    QStyle::CE_ScrollBarSubPage, QStyle::CE_ScrollBarSlider,
        QStyle::CE_DockWidgetTitle,     QStyle::CE_ComboBoxLabel,    QStyle::CE_ToolBar,
        QStyle::CE_ToolBoxTabShape};
    for (QStyle::ControlElement element : needKinds) {
        // The rectangle is a valid 60 x 30 here, so a blank result can only come from the kind of
        // the option.
        const auto plain = optionFor<QStyleOption>(style, QRect(5, 5, 60, 30));
        EXPECT_EQ(paint(style, element, &plain), canvas(120, 60)) << element;
    }
    // CE_PushButton is the first and CE_ShapedFrame the last of Qt's standard control elements, so
    // this walks the whole enumeration, including elements the style may leave to its base class.
    for (int element = QStyle::CE_PushButton; element <= int(QStyle::CE_ShapedFrame); ++element) {
        // Zero width, zero height and both negative are separate cases: a check on only one
        // dimension would let one of the others through.
        for (const QRect& rect : {QRect(5, 5, 0, 20), QRect(5, 5, 20, 0), QRect(30, 30, -10, -6)}) {
            auto slider = optionFor<QStyleOptionSlider>(style, rect);
            EXPECT_EQ(paint(style, QStyle::ControlElement(element), &slider), canvas(120, 60)) << element;
            // Two option classes are tried because an element that refuses the first one for its
            // type would stay blank without its rectangle ever being looked at. The slider option
            // suits the scroll bar pieces, this one the progress bar elements.
            auto progress = optionFor<QStyleOptionProgressBar>(style, rect);
            EXPECT_EQ(paint(style, QStyle::ControlElement(element), &progress), canvas(120, 60)) << element;
        }
        EXPECT_EQ(paint(style, QStyle::ControlElement(element), nullptr), canvas(120, 60)) << element;
    }
}

TEST(ProgressBar, a_half_full_bar_of_a_hundredPixels_lays_out_its_pieces_from_the_skin_sizes)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // The coordinates below are worked out from these three sizes. If the skin changes, the test
    // stops here with a clear message and the numbers have to be derived anew.
    ASSERT_EQ(skinProgressLeftWidth, 5);
    ASSERT_EQ(skinProgressRightWidth, 5);
    ASSERT_EQ(skinProgressHeight, 20);
    // With a margin of 2 at both sides, 100 pixels split into the left end at 2 to 6, the middle
    // at 7 to 92 and the right end at 93 to 97. The middle is 100 - 4 - 5 - 5 = 86 pixels wide.
    const auto bar = progressBar(style, 100, 50);
    const QImage groove = paint(style, QStyle::CE_ProgressBarGroove, &bar);
    // y = (24 - 20) / 2 = 2.
    EXPECT_TRUE(theme.nameAt(groove, 1, 10).isEmpty());
    // A hit gives the image's name and the position inside that image. Row 0 at y = 2 shows that
    // the piece starts there and is not merely cut off by the margin.
    EXPECT_EQ(theme.hit(groove, 2, 2).name, QStringLiteral("skin/palette-progressbar-left.png"));
    EXPECT_EQ(theme.hit(groove, 2, 2).y, 0);
    EXPECT_EQ(theme.hit(groove, 93, 10).name, QStringLiteral("skin/palette-progressbar-right.png"));
    EXPECT_EQ(theme.hit(groove, 93, 10).x, 0);
    EXPECT_EQ(theme.nameAt(groove, 7, 10), QStringLiteral("skin/palette-progressbar-no-bar.png"));
    EXPECT_EQ(theme.nameAt(groove, 92, 10), QStringLiteral("skin/palette-progressbar-no-bar.png"));
    EXPECT_TRUE(theme.nameAt(groove, 98, 10).isEmpty());
    EXPECT_TRUE(theme.nameAt(groove, 50, 1).isEmpty());

    const QImage contents = paint(style, QStyle::CE_ProgressBarContents, &bar);
    QList<int> expected;
    // Half of the 86 middle pixels is 43, so the fill covers columns 7 to 49 and leaves the ends
    // to the groove.
    for (int x = 7; x < 7 + 43; ++x)
        expected.append(x);
    EXPECT_EQ(barColumns(theme, contents, 10), expected);
    EXPECT_TRUE(theme.nameAt(contents, 20, 1).isEmpty());
    // The bar is 20 rows high from y = 2, so row 21 is its last and row 22 has to be empty again.
    EXPECT_FALSE(theme.nameAt(contents, 20, 21).isEmpty());
    EXPECT_TRUE(theme.nameAt(contents, 20, 22).isEmpty());
}

TEST(ProgressBar, right_to_left_or_inverted_fills_from_the_right_and_both_together_from_the_left)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    QList<int> fromLeft, fromRight;
    // The filled 43 pixels are exactly half of the middle, so the two expected ranges, 7 to 49 and
    // 50 to 92, meet without overlapping. A fill from the wrong side therefore shares no column
    // with the right one.
    for (int x = 7; x < 50; ++x)
        fromLeft.append(x);
    for (int x = 50; x < 93; ++x)
        fromRight.append(x);
    struct Case {
        bool rightToLeft, inverted;
        QList<int> columns;
    };
    // Direction and inversion each flip the side, so the fill starts at the right when exactly one
    // of them is set. Testing them with "or" instead of "exclusive or" would fail only the last
    // case.
    const Case cases[] = {
        {false, false, fromLeft}, {true, false, fromRight}, {false, true, fromRight}, {true, true, fromLeft}};
    for (const Case& c : cases) {
        auto bar = progressBar(style, 100, 50);
        bar.direction = c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        bar.invertedAppearance = c.inverted;
        EXPECT_EQ(barColumns(theme, paint(style, QStyle::CE_ProgressBarContents, &bar), 10), c.columns)
            << c.rightToLeft << c.inverted;
    }
}

TEST(ProgressBar, a_vertical_bar_fills_upwards_unless_inverted)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // Built by hand because progressBar() fixes a horizontal bar 24 pixels high; here the long
    // side is the height.
    auto bar = optionFor<QStyleOptionProgressBar>(style, QRect(0, 0, 24, 100));
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = 25;
    bar.orientation = Qt::Vertical;
    // Counterpart of barColumns for a vertical bar: it reads down column 12, the middle of the 24
    // pixel width, and collects the rows that show the filled image.
    const auto rows = [&](const QImage& image) {
        QList<int> found;
        for (int y = 0; y < image.height(); ++y)
            if (theme.nameAt(image, 12, y) == QLatin1String("skin/palette-progressbar-bar.png"))
                found.append(y);
        return found;
    };
    // 86 pixels of groove, a quarter is 21 rows: at the bottom (rows 72 to 92) or at the top.
    const QList<int> filled = rows(paint(style, QStyle::CE_ProgressBarContents, &bar, nullptr, QSize(24, 100)));
    // 86 * 25 / 100 is 21.5 and is cut to 21. The size is asserted, not merely expected, because
    // last() and first() must not be called on an empty list.
    ASSERT_EQ(filled.size(), 21);
    EXPECT_EQ(filled.last(), 92);
    bar.invertedAppearance = true;
    const QList<int> inverted = rows(paint(style, QStyle::CE_ProgressBarContents, &bar, nullptr, QSize(24, 100)));
    ASSERT_EQ(inverted.size(), 21);
    // Inverted, the fill begins right after the end piece: 2 pixels of margin plus 5 of the end
    // make row 7, and 21 rows reach row 27.
    EXPECT_EQ(inverted.first(), 7);
}

TEST(ProgressBar, narrow_empty_and_degenerate_bars_draw_no_filled_part)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // Under 4 + L + R pixels only the two ends are drawn.
    const auto narrow = progressBar(style, 14, 100);
    // A width of 14 leaves 14 - 4 - 5 - 5 = 0 pixels for the middle. The left end takes columns 2
    // to 6 and the right end 7 to 11, directly side by side.
    const QImage narrowGroove = paint(style, QStyle::CE_ProgressBarGroove, &narrow);
    EXPECT_EQ(theme.nameAt(narrowGroove, 2, 10), QStringLiteral("skin/palette-progressbar-left.png"));
    EXPECT_EQ(theme.nameAt(narrowGroove, 7, 10), QStringLiteral("skin/palette-progressbar-right.png"));
    for (int x = 0; x < 14; ++x)
        EXPECT_NE(theme.nameAt(narrowGroove, x, 10), QStringLiteral("skin/palette-progressbar-no-bar.png"));
    // The value is 100 here, so the missing fill is due to the lack of room and not to a low
    // value.
    EXPECT_TRUE(barColumns(theme, paint(style, QStyle::CE_ProgressBarContents, &narrow), 10).isEmpty());

    // Values below the minimum must not give a fill of negative width. In whole pixels, 86 * -1 /
    // 100 is cut to 0 while 86 * -5 / 100 gives -4, so the two values cover an empty and a
    // negative length.
    auto bar = progressBar(style, 100, -1);
    EXPECT_EQ(paint(style, QStyle::CE_ProgressBarContents, &bar), canvas(120, 60));
    bar = progressBar(style, 100, -5);
    EXPECT_EQ(paint(style, QStyle::CE_ProgressBarContents, &bar), canvas(120, 60));
    // A range of a single value other than the busy 0 to 0.
    bar = progressBar(style, 100, 7);
    // Maximum minus minimum is 0 here, so scaling the value by the range would divide by zero. The
    // value equals the maximum, and still no fill is wanted.
    bar.minimum = bar.maximum = 7;
    EXPECT_EQ(paint(style, QStyle::CE_ProgressBarContents, &bar), canvas(120, 60));
    // A busy bar at animation step 0 has its block just before the groove, and no label.
    bar = progressBar(style, 100, 0);
    // In Qt a range of 0 to 0 marks a busy indicator, which takes a different path from the
    // single-value range above.
    bar.minimum = bar.maximum = 0;
    // The text is set so that the blank label further down is caused by the busy range and not by
    // an empty string.
    bar.text = QStringLiteral("busy");
    // The step decides where the moving block is drawn, so the blank contents below only hold
    // while it is 0.
    EXPECT_EQ(style.busyStep(), 0);
    EXPECT_EQ(paint(style, QStyle::CE_ProgressBarContents, &bar), canvas(120, 60));
    EXPECT_EQ(paint(style, QStyle::CE_ProgressBarLabel, &bar), canvas(120, 60));
}

TEST(HeaderSection, a_pressed_disabled_section_looks_unpressed_and_sections_are_cached)
{
    StyleTest::application();
    TavnoStyle style;
    // The pixmap cache is shared by the whole process. Without clearing it, a section left by an
    // earlier test could be drawn here in place of a fresh one.
    QPixmapCache::clear();
    // Sunken without State_Enabled is a pressed but disabled section.
    auto header = optionFor<QStyleOptionHeader>(style, QRect(0, 0, 60, 20), QStyle::State_Sunken);
    const QImage pressedDisabled = paint(style, QStyle::CE_HeaderSection, &header);
    header.state = QStyle::State_None;
    const QImage disabled = paint(style, QStyle::CE_HeaderSection, &header);
    EXPECT_EQ(pressedDisabled, disabled);
    header.state = QStyle::State_Enabled | QStyle::State_Sunken;
    // The enabled, pressed section has to differ, otherwise the equality above would also hold for
    // a style that ignores the state altogether. This paint also leaves the cache entry that is
    // looked up next.
    EXPECT_NE(paint(style, QStyle::CE_HeaderSection, &header), disabled);

    // This repeats the key that the style builds, including the position and orientation it
    // appends. It is computed from the option exactly as last painted; a field changed in between
    // could give another key.
    const QString key = pixmapCacheKey(QStringLiteral("headersection"), header, header.rect.size()) +
                        QStringLiteral("-%1-%2").arg(int(header.position)).arg(int(header.orientation));
    QPixmap entry;
    // Finding the entry first proves that the key is the right one. Only then does replacing it
    // say anything about what the style draws.
    ASSERT_TRUE(QPixmapCache::find(key, &entry));
    // The section comes from the cache: a marker put in its place is what gets drawn.
    QPixmap marker(60, 20);
    marker.fill(Qt::red);
    QPixmapCache::insert(key, marker);
    EXPECT_EQ(at(paint(style, QStyle::CE_HeaderSection, &header), 30, 10), QColor(Qt::red));
    // The frame: border colour along the edges, corner pixels in the corner colour.
    QPixmapCache::clear();
    // The cache was emptied just before, because otherwise the red marker would be drawn again and
    // the border colours could not be checked.
    const QImage section = paint(style, QStyle::CE_HeaderSection, &header);
    const QColor border = header.palette.color(QPalette::Window).darker(178);
    EXPECT_EQ(at(section, 30, 0), border);
    EXPECT_EQ(at(section, 59, 10), border);
}

TEST(MenuItems, separators_with_text_leave_room_for_it_on_the_reading_side)
{
    StyleTest::application();
    TavnoStyle style;
    // The separator's line colour is mixed from the widget's background role, so the same widget
    // serves both for the expected colour and for painting.
    QWidget widget;
    auto item = optionFor<QStyleOptionMenuItem>(style, QRect(0, 0, 120, 16));
    item.menuItemType = QStyleOptionMenuItem::Separator;
    item.font = QFont();
    item.fontMetrics = QFontMetrics(item.font);
    const QColor border = item.palette.color(QPalette::Window).darker(178);
    const QColor corner = mixColors(item.palette.color(widget.backgroundRole()), border, 50);
    const QColor background = item.palette.color(QPalette::Window).lighter(103);
    // The rectangle covers rows 0 to 15, so the line lies in row 7.
    const int y = 15 / 2;

    // Without text the line runs from column 5 to column 114, an inset of 5 at both ends of the
    // 120 pixels. The pixels just outside are checked as well, so a line one pixel too long fails.
    const QImage bare = paint(style, QStyle::CE_MenuItem, &item, &widget);
    EXPECT_EQ(at(bare, 4, y), background);
    EXPECT_EQ(at(bare, 5, y), corner);
    EXPECT_EQ(at(bare, 114, y), corner);
    EXPECT_EQ(at(bare, 115, y), background);

    item.text = QStringLiteral("Ab");
    // The width is measured with the option's own metrics, since the result depends on the fonts
    // of the machine. The line starts 10 pixels plus the text width from the left: for a text of
    // 15 pixels it would run from 25 to 114.
    const int textWidth = item.fontMetrics.horizontalAdvance(item.text);
    const QImage leftToRight = paint(style, QStyle::CE_MenuItem, &item, &widget);
    EXPECT_NE(at(leftToRight, 10 + textWidth - 1, y), corner);
    EXPECT_EQ(at(leftToRight, 10 + textWidth, y), corner);
    EXPECT_EQ(at(leftToRight, 114, y), corner);
    EXPECT_EQ(at(leftToRight, 115, y), background);
    // Right to left is the mirror image: the text moves to the right and the line ends at 119 - 10
    // - textWidth. With a text of 15 pixels it would run from 5 to 94.
    item.direction = Qt::RightToLeft;
    const QImage rightToLeft = paint(style, QStyle::CE_MenuItem, &item, &widget);
    EXPECT_EQ(at(rightToLeft, 5, y), corner);
    EXPECT_EQ(at(rightToLeft, 119 - 10 - textWidth, y), corner);
    EXPECT_NE(at(rightToLeft, 119 - 10 - textWidth + 1, y), corner);
}

// The first column of `image` whose pixel in rows top..bottom differs from `background`.
int firstInkColumn(const QImage& image, int from, int top, int bottom, const QColor& background)
{
    // The columns form the outer loop, so the result is the leftmost inked column and not the
    // first one met row by row. Any deviation from the background counts, including the soft edge
    // of a glyph. The result is -1 if nothing is found, which fails the lower bounds the callers
    // check.
    for (int x = from; x < image.width(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (at(image, x, y) != background)
                return x;
    return -1;
}

TEST(MenuItems, a_checked_icon_in_a_tool_menu_gets_the_skin_square_and_an_ordinary_menu_a_sunken_bevel)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    QPixmap iconImage(16, 16);
    // The icon is fully transparent: it takes the path for checked items with an icon, yet leaves
    // the square or bevel behind it visible to the probes.
    iconImage.fill(QColor(0, 0, 0, 0));
    auto item = optionFor<QStyleOptionMenuItem>(style, QRect(0, 0, 200, 31));
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    item.icon = QIcon(iconImage);
    item.maxIconWidth = 20;
    // The text begins with an upright stroke, so its first inked column lies close to where the
    // text starts.
    item.text = QStringLiteral("Ilk");
    item.font = QFont();
    item.fontMetrics = QFontMetrics(item.font);
    const QColor background = item.palette.color(QPalette::Window).lighter(103);

    QMenu toolMenu;
    // The dynamic property tells the style which look a menu wants. The item option is the same
    // for both menus, so the differences below come from the widget alone.
    toolMenu.setProperty("tavnoShape", QStringLiteral("ToolButton"));
    const QImage tool = paint(style, QStyle::CE_MenuItem, &item, &toolMenu, QSize(200, 31));
    // 27 x 27 (20 - 4 < 27) at (left, (31 - 27) / 2).
    EXPECT_EQ(theme.hit(tool, 0, 2).name, QStringLiteral("skin/tools-checked-background.png"));
    // Column 26 of the image at x = 26 shows that the square is drawn at its full width of 27 and
    // not scaled to the icon width of 20.
    EXPECT_EQ(theme.hit(tool, 26, 28).x, 26);
    EXPECT_EQ(at(tool, 27, 15), background);
    EXPECT_EQ(at(tool, 0, 1), background);
    // The text starts at left + 27 + 5.
    const int toolText = firstInkColumn(tool, 27, 2, 28, background);
    // The upper bound leaves two pixels for the blank space a font may put before the first
    // letter.
    EXPECT_GE(toolText, 32);
    EXPECT_LE(toolText, 34);
    item.state |= QStyle::State_Selected;
    EXPECT_EQ(theme.nameAt(paint(style, QStyle::CE_MenuItem, &item, &toolMenu, QSize(200, 31)), 0, 2),
              QStringLiteral("skin/tools-hovered-checked-background.png"));
    // The selection is taken back before the plain menu is painted, because the background probes
    // there expect an unselected item.
    item.state &= ~QStyle::State_Selected;

    QMenu plainMenu;
    const QImage plain = paint(style, QStyle::CE_MenuItem, &item, &plainMenu, QSize(200, 31));
    // A sunken bevel of 20 x 20 at (1, 1 + (31 - 20) / 2) = (1, 6); its frame's top line starts
    // two pixels in.
    const QColor border = item.palette.color(QPalette::Window).darker(178);
    EXPECT_EQ(at(plain, 3, 6), border);
    EXPECT_EQ(at(plain, 1, 15), border);
    // The bevel covers columns 1 to 20, so its right border is at 20 and the menu's background
    // resumes at 21.
    EXPECT_EQ(at(plain, 20, 15), border);
    EXPECT_EQ(at(plain, 21, 15), background);
    // The search starts behind the bevel, whose border would otherwise be taken for ink. The
    // bounds allow the same two pixels of font spacing as above.
    const int plainText = firstInkColumn(plain, 21, 2, 28, background);
    EXPECT_GE(plainText, 25);
    EXPECT_LE(plainText, 27);
}

TEST(MenuBar, the_empty_area_is_painted_only_inside_a_main_window)
{
    StyleTest::application();
    TavnoStyle style;
    const auto option = optionFor<QStyleOption>(style, QRect(0, 0, 100, 20));
    QWidget holder;
    // This bar has a parent, but not a main window, so a check for just any parent would wrongly
    // paint it. The null widget on the next lines covers the case without any menu bar to ask.
    QMenuBar loose(&holder);
    EXPECT_EQ(paint(style, QStyle::CE_MenuBarEmptyArea, &option, &loose), canvas(120, 60));
    EXPECT_EQ(paint(style, QStyle::CE_MenuBarEmptyArea, &option, nullptr), canvas(120, 60));
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    const QImage inside = paint(style, QStyle::CE_MenuBarEmptyArea, &option, bar);
    EXPECT_EQ(at(inside, 50, 5), option.palette.color(QPalette::Window));
    // Row 19 is the last of the 20 rows and carries a line in the Dark colour that separates the
    // bar from the window below.
    EXPECT_EQ(at(inside, 50, 19), option.palette.color(QPalette::Dark));
}

TEST(MenuBar, items_are_flat_unless_selected_in_an_enabled_bar)
{
    StyleTest::application();
    TavnoStyle style;
    // Cleared so that the entry found further down must have been stored by this test's own
    // painting.
    QPixmapCache::clear();
    auto item = optionFor<QStyleOptionMenuItem>(style, QRect(0, 0, 40, 20));
    const QColor window = item.palette.color(QPalette::Window);
    EXPECT_EQ(at(paint(style, QStyle::CE_MenuBarItem, &item), 20, 10), window);
    // Selected but not enabled has to look the same as an item that is not selected.
    item.state = QStyle::State_Selected;
    EXPECT_EQ(at(paint(style, QStyle::CE_MenuBarItem, &item), 20, 10), window);
    item.state = QStyle::State_Selected | QStyle::State_Enabled;
    const QImage selected = paint(style, QStyle::CE_MenuBarItem, &item);
    EXPECT_NE(at(selected, 20, 3), window);
    QPixmap entry;
    // Looked up with the option exactly as it was painted, before the state is changed for the
    // pressed item.
    EXPECT_TRUE(QPixmapCache::find(pixmapCacheKey(QStringLiteral("menubaritem"), item, QSize(40, 20)), &entry));
    item.state |= QStyle::State_Sunken;
    EXPECT_NE(paint(style, QStyle::CE_MenuBarItem, &item), selected);
}

QStyleOptionSlider scrollPiece(const QStyle& style, const QRect& rect, Qt::Orientation orientation,
                               QStyle::State state = QStyle::State_Enabled)
{
    // The orientation is stored twice in a slider option, as a field and as State_Horizontal. Both
    // are set to agree, as a real scroll bar does, because style code may read either of them.
    auto bar = optionFor<QStyleOptionSlider>(style, rect, state);
    bar.orientation = orientation;
    if (orientation == Qt::Horizontal)
        bar.state |= QStyle::State_Horizontal;
    return bar;
}

TEST(ScrollBarPieces, the_arrow_button_and_the_page_share_the_arrow_image_at_the_cap_width)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    const int capW = skinScrollCapWidth;
    // The three families use the same file names in different folders. The empty prefix is the
    // ordinary scroll bar, which has no tavnoShape property.
    for (const char* family : {"", "mini/", "midi/"}) {
        // A new widget in each round, so that the property set for one family cannot carry over to
        // the next.
        QScrollBar widget;
        if (QLatin1String(family) == QLatin1String("mini/"))
            widget.setProperty("tavnoShape", QStringLiteral("ScrollMini"));
        if (QLatin1String(family) == QLatin1String("midi/"))
            widget.setProperty("tavnoShape", QStringLiteral("ScrollMidi"));
        const QString arrow = QStringLiteral("skin/%1scrollbars-h-left.png").arg(QLatin1String(family));
        const int iw = theme.size(arrow).width();
        // One arrow image serves two elements: the button shows all but its last capW columns, and
        // the page beside it shows those. If the image were 20 wide and the cap 4, the button
        // would take columns 0 to 15 and the page 16 to 19.
        const auto button = scrollPiece(style, QRect(0, 0, iw - capW, 15), Qt::Horizontal);
        const QImage sub = paint(style, QStyle::CE_ScrollBarSubLine, &button, &widget);
        EXPECT_EQ(theme.hit(sub, 0, 2).name, arrow);
        EXPECT_EQ(theme.hit(sub, iw - capW - 1, 2).x, iw - capW - 1);
        EXPECT_TRUE(theme.nameAt(sub, iw - capW, 2).isEmpty());

        const auto page = scrollPiece(style, QRect(0, 0, 40, 15), Qt::Horizontal);
        const QImage subPage = paint(style, QStyle::CE_ScrollBarSubPage, &page, &widget);
        EXPECT_EQ(theme.hit(subPage, 0, 2).name, arrow);
        // The page starts where the button stopped, at image column iw - capW, so the two pieces
        // join without a seam. After capW pixels the repeated tint image takes over.
        EXPECT_EQ(theme.hit(subPage, 0, 2).x, iw - capW);
        EXPECT_EQ(theme.hit(subPage, capW - 1, 2).x, iw - 1);
        EXPECT_EQ(theme.nameAt(subPage, capW, 2),
                  QStringLiteral("skin/%1scrollbars-h-tint.png").arg(QLatin1String(family)));
    }
}

TEST(ScrollBarPieces, states_pick_the_button_images_and_right_to_left_swaps_the_ends)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    using S = QStyle::StateFlag;
    struct Case {
        QStyle::State state;
        const char* suffix;
    };
    // The clicked image needs hover and press together, so a button held down while the mouse is
    // elsewhere looks normal. Without State_Enabled the disabled image wins over both.
    const Case cases[] = {
        {QStyle::State(S::State_Enabled), ""},
        {QStyle::State(S::State_Enabled | S::State_MouseOver), "-hover"},
        {QStyle::State(S::State_Enabled | S::State_MouseOver | S::State_Sunken), "-clicked"},
        {QStyle::State(S::State_Enabled | S::State_Sunken), ""},
        {QStyle::State(S::State_MouseOver | S::State_Sunken), "-disabled"},
    };
    for (const Case& c : cases) {
        auto down = scrollPiece(style, QRect(0, 0, 15, 10), Qt::Vertical, c.state);
        EXPECT_EQ(theme.nameAt(paint(style, QStyle::CE_ScrollBarAddLine, &down), 7, 5),
                  QStringLiteral("skin/scrollbars-v-down%1.png").arg(QLatin1String(c.suffix)));
    }
    auto add = scrollPiece(style, QRect(0, 0, 10, 15), Qt::Horizontal);
    // In a right-to-left bar the add-line button sits at the left end, so it needs the arrow that
    // points left.
    add.direction = Qt::RightToLeft;
    const QImage image = paint(style, QStyle::CE_ScrollBarAddLine, &add);
    // The left image, but cut on the add-line side: its columns from capW on.
    EXPECT_EQ(theme.hit(image, 0, 5).name, QStringLiteral("skin/scrollbars-h-left.png"));
    EXPECT_EQ(theme.hit(image, 0, 5).x, skinScrollCapWidth);
}

TEST(ScrollBarPieces, a_sixty_pixel_slider_has_its_caps_at_both_ends_and_the_grip_centred)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // The slider covers columns 5 to 64. The left cap takes 5 to 10 and the right cap 59 to 64,
    // with the tint from 11 to 58 between them; the offset of 5 catches code that draws from 0.
    auto slider = scrollPiece(style, QRect(5, 0, 60, 30), Qt::Horizontal);
    const QImage image = paint(style, QStyle::CE_ScrollBarSlider, &slider);
    EXPECT_EQ(theme.hit(image, 5, 3).name, QStringLiteral("skin/scrollbars-h-slidingbar-left.png"));
    EXPECT_EQ(theme.nameAt(image, 10, 3), QStringLiteral("skin/scrollbars-h-slidingbar-left.png"));
    EXPECT_EQ(theme.nameAt(image, 11, 3), QStringLiteral("skin/scrollbars-h-slidingbar-tint.png"));
    EXPECT_EQ(theme.nameAt(image, 58, 3), QStringLiteral("skin/scrollbars-h-slidingbar-tint.png"));
    EXPECT_EQ(theme.hit(image, 59, 3).name, QStringLiteral("skin/scrollbars-h-slidingbar-right.png"));
    EXPECT_EQ(theme.hit(image, 59, 3).x, 0);
    // The width of the grip is read from the theme, so its centred position follows the image:
    // half of what is left of the 60 pixels, counted from the slider's left edge.
    const int grip = theme.size(QStringLiteral("skin/scrollbars-h-slidingbar-center.png")).width();
    EXPECT_EQ(theme.hit(image, 5 + (60 - grip) / 2, 3).name, QStringLiteral("skin/scrollbars-h-slidingbar-center.png"));
    EXPECT_EQ(theme.hit(image, 5 + (60 - grip) / 2, 3).x, 0);
    // The slider is as thick as its tint image, whatever the option says.
    EXPECT_TRUE(theme.nameAt(image, 30, 15).isEmpty());

    // Pressed without hover is what a drag looks like once the pointer has left the slider. The
    // caps then change to the clicked image but the grip stays normal, unlike the arrow buttons,
    // which need hover to look clicked.
    slider.state |= QStyle::State_Sunken;
    const QImage pressedAway = paint(style, QStyle::CE_ScrollBarSlider, &slider);
    EXPECT_EQ(theme.nameAt(pressedAway, 5, 3), QStringLiteral("skin/scrollbars-h-slidingbar-left-clicked.png"));
    EXPECT_EQ(theme.nameAt(pressedAway, 5 + (60 - grip) / 2, 3),
              QStringLiteral("skin/scrollbars-h-slidingbar-center.png"));
    slider.state |= QStyle::State_MouseOver;
    EXPECT_EQ(theme.nameAt(paint(style, QStyle::CE_ScrollBarSlider, &slider), 5 + (60 - grip) / 2, 3),
              QStringLiteral("skin/scrollbars-h-slidingbar-center-clicked.png"));
}

TEST(SizeGrip, is_drawn_five_pixels_above_its_rectangle_in_its_state_image)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    using S = QStyle::StateFlag;
    struct Case {
        QStyle::State state;
        const char* image;
    };
    // The states are ranked: disabled comes before clicked and clicked before hover. The first two
    // cases therefore carry extra flags that must not win.
    const Case cases[] = {
        {QStyle::State(S::State_Sunken), "skin/statusbar-resizeico-disabled.png"},
        {QStyle::State(S::State_Enabled | S::State_Sunken | S::State_MouseOver),
         "skin/statusbar-resizeico-clicked.png"},
        {QStyle::State(S::State_Enabled | S::State_MouseOver), "skin/statusbar-resizeico-hover.png"},
        {QStyle::State(S::State_Enabled), "skin/statusbar-resizeico.png"},
    };
    for (const Case& c : cases) {
        const auto option = optionFor<QStyleOptionSizeGrip>(style, QRect(20, 20, 14, 9), c.state);
        // The rectangle starts at y = 20 and the probe is at y = 15. Image position 0, 0 there
        // proves the shift of five pixels, not merely that the image covers the spot.
        const auto hit = theme.hit(paint(style, QStyle::CE_SizeGrip, &option), 20, 15);
        EXPECT_EQ(hit.name, QLatin1String(c.image));
        EXPECT_EQ(hit.x, 0);
        EXPECT_EQ(hit.y, 0);
    }
}

TEST(ToolBars, the_applications_tool_bars_have_a_double_frame_open_towards_the_window)
{
    StyleTest::application();
    TavnoStyle style;
    QToolBar bar;
    bar.setProperty("tavnoShape", QStringLiteral("ToolBar"));
    auto option = optionFor<QStyleOptionToolBar>(style, QRect(0, 0, 60, 20));
    option.toolBarArea = Qt::TopToolBarArea;
    option.lineWidth = 2;
    const QColor dark = option.palette.color(QPalette::Dark), light = option.palette.color(QPalette::Light);
    // For a top bar the dark outer line runs down both sides and along the bottom, with a light
    // line just inside it. The top edge has no dark line, so row 0 is already light.
    const QImage top = paint(style, QStyle::CE_ToolBar, &option, &bar);
    EXPECT_EQ(at(top, 0, 10), dark);
    EXPECT_EQ(at(top, 59, 10), dark);
    EXPECT_EQ(at(top, 30, 19), dark);
    EXPECT_EQ(at(top, 30, 0), light);
    EXPECT_EQ(at(top, 1, 10), light);
    EXPECT_EQ(at(top, 58, 10), light);
    EXPECT_EQ(at(top, 30, 18), light);

    option.toolBarArea = Qt::LeftToolBarArea;
    const QImage left = paint(style, QStyle::CE_ToolBar, &option, &bar);
    EXPECT_EQ(at(left, 0, 10), dark);
    EXPECT_EQ(at(left, 59, 10), dark);
    // In the left area the dark lines stay on columns 0 and 59, while the top and bottom edges are
    // left open.
    EXPECT_NE(at(left, 30, 19), dark);
    EXPECT_NE(at(left, 30, 0), dark);

    // A top bar draws nothing, nor does a bar without a frame.
    QToolBar topBar;
    topBar.setProperty("tavnoShape", QStringLiteral("TopBar"));
    // The option still has its line width of 2 here, so the blank result comes from the shape
    // alone. The next check does the opposite: a shape that painted before, but no line width.
    EXPECT_EQ(paint(style, QStyle::CE_ToolBar, &option, &topBar), canvas(120, 60));
    option.lineWidth = 0;
    EXPECT_EQ(paint(style, QStyle::CE_ToolBar, &option, &bar), canvas(120, 60));
}

TEST(ToolBars, a_plain_top_bar_alone_in_its_line_has_light_and_corner_lines)
{
    StyleTest::application();
    TavnoStyle style;
    QToolBar bar;
    auto option = optionFor<QStyleOptionToolBar>(style, QRect(0, 0, 60, 20));
    option.toolBarArea = Qt::TopToolBarArea;
    // The position decides which edges get lines. Being the only bar in its line, this one has
    // them at the top and at the bottom.
    option.positionOfLine = QStyleOptionToolBar::OnlyOne;
    option.lineWidth = 2;
    const QColor light = option.palette.color(QPalette::Window).lighter(104);
    const QColor border = option.palette.color(QPalette::Window).darker(178);
    const QColor corner = mixColors(option.palette.color(bar.backgroundRole()), border, 50);
    const QImage image = paint(style, QStyle::CE_ToolBar, &option, &bar);
    EXPECT_EQ(at(image, 30, 19), light);
    EXPECT_EQ(at(image, 30, 18), corner);
    EXPECT_EQ(at(image, 30, 0), light);
    // Between the lines nothing is painted, so the canvas shows through.
    EXPECT_EQ(at(image, 30, 10).alpha(), 0);
}

// The title as the dock title shows it: characters taken alternately from the left and the right
// of the middle until it is narrower than `width`.
QString middleElided(const QString& title, const QFontMetrics& metrics, int width)
{
    // The middle character is dropped from the outset. For "abcdefgh" the halves are 4 and 3 long;
    // the first candidate is "abc...fgh", the next "abc...gh".
    int left = title.length() / 2;
    int right = title.length() - left - 1;
    const auto candidate = [&] { return title.left(left) + QStringLiteral("...") + title.right(right); };
    while (left > 0 && right > 0) {
        --left;
        // The comparison is strict: a text exactly as wide as the space is shortened further. The
        // left half loses a character first, and this order matters because the result must match
        // the style's text exactly.
        if (metrics.horizontalAdvance(candidate()) < width)
            return candidate();
        --right;
        if (metrics.horizontalAdvance(candidate()) < width)
            return candidate();
    }
    // Reached when one half has run out, and at once for titles of up to two characters. The title
    // is then returned unshortened, even if it is too wide.
    return title;
}

TEST(DockTitles, a_title_wider_than_its_rectangle_loses_its_middle)
{
    StyleTest::application();
    TavnoStyle style;
    auto dock = optionFor<QStyleOptionDockWidget>(style, QRect(0, 0, 80, 20));
    dock.title = QStringLiteral("Parameters of the refine edge");
    dock.fontMetrics = QFontMetrics(QFont());
    const QRect title = style.subElementRect(QStyle::SE_DockWidgetTitleBarText, &dock, nullptr);
    // If the title fitted, nothing would be shortened and the test would prove nothing, so a wide
    // rectangle or a narrow font stops it here.
    ASSERT_LT(title.width(), dock.fontMetrics.horizontalAdvance(dock.title));
    const QString expected = middleElided(dock.title, dock.fontMetrics, title.width());
    ASSERT_TRUE(expected.contains(QStringLiteral("...")));
    // Both checks guard the helper's fallback, which returns the full title when no candidate
    // fits.
    ASSERT_NE(expected, dock.title);

    const QImage drawn = paint(style, QStyle::CE_DockWidgetTitle, &dock, nullptr, QSize(80, 20));
    QImage reference = canvas(80, 20);
    {
        QPainter painter(&reference);
        QFont font = painter.font();
        // The title is drawn one point smaller than the painter's default font, whereas the
        // shortening is measured with the option's unreduced metrics. Measuring with the smaller
        // font could keep more characters and change the expected text.
        font.setPointSizeF(font.pointSizeF() - 1);
        painter.setFont(font);
        painter.setPen(dock.palette.color(QPalette::WindowText));
        // The alignment and mnemonic flags have to match the style's, since the images are
        // compared pixel by pixel. The enclosing block ends the painter before that comparison.
        painter.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, expected);
    }
    EXPECT_EQ(drawn, reference);
}

TEST(DockTitles, an_empty_title_gets_one_centred_row_of_grips_one_fewer_than_fit)
{
    StyleTest::application();
    TavnoStyle style;
    auto dock = optionFor<QStyleOptionDockWidget>(style, QRect(0, 0, 80, 20));
    // No title was set on the option, which is what selects the grips. Their row is centred in the
    // same rectangle that a text would get.
    const QRect title = style.subElementRect(QStyle::SE_DockWidgetTitleBarText, &dock, nullptr);
    const QImage image = paint(style, QStyle::CE_DockWidgetTitle, &dock, nullptr, QSize(80, 20));
    // Grips are 6 wide: count the grips by their first inked column, two columns per dot pair.
    QList<int> columns;
    for (int x = 0; x < 80; ++x) {
        bool inked = false;
        for (int y = 0; y < 20; ++y)
            inked = inked || at(image, x, y).alpha() != 0;
        if (inked)
            columns.append(x);
    }
    ASSERT_FALSE(columns.isEmpty());
    // For a title area 76 wide this gives 76 / 6 - 1 = 11 grips, 66 pixels in total, and an indent
    // of 5.
    const int n = title.width() / 6 - 1;
    const int indent = (title.width() - n * 6) / 2;
    EXPECT_EQ(columns.first(), title.left() + indent);
    // The last grip starts (n - 1) * 6 after the first and is inked up to its sixth column, hence
    // the 5. With 11 grips and an indent of 5 that is 70 pixels from the left edge of the title.
    EXPECT_EQ(columns.last(), title.left() + indent + (n - 1) * 6 + 5);
}

TEST(Splitters, a_hovered_handle_is_washed_with_the_splitter_colour)
{
    StyleTest::application();
    TavnoStyle style;
    auto option = optionFor<QStyleOption>(style, QRect(0, 0, 6, 60),
                                          QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Horizontal);
    const QImage hovered = paint(style, QStyle::CE_Splitter, &option, nullptr, QSize(6, 60));
    // Column 0 lies beside the grip, so the probe sees only the half transparent white wash on the
    // empty canvas.
    EXPECT_EQ(at(hovered, 0, 1), QColor(255, 255, 255, 128));
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    const QImage plain = paint(style, QStyle::CE_Splitter, &option, nullptr, QSize(6, 60));
    EXPECT_EQ(at(plain, 0, 1).alpha(), 0);
    // The grip runs down the middle three columns.
    EXPECT_NE(at(plain, 1, 29).alpha() + at(plain, 1, 24).alpha() + at(plain, 1, 34).alpha(), 0);
}

TEST(ComboBoxLabels, an_editable_box_shows_its_icon_on_the_field_colour_and_no_text)
{
    StyleTest::application();
    TavnoStyle style;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    auto combo = optionFor<QStyleOptionComboBox>(style, QRect(0, 0, 120, 22));
    combo.editable = true;
    combo.currentIcon = QIcon(red);
    combo.iconSize = QSize(16, 16);
    combo.currentText = QStringLiteral("Multiply");
    QRect field = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField);
    // The label is drawn inside the edit field less this inset, so the probes below start from the
    // same reduced rectangle.
    field.adjust(2, 2, 0, -2);
    const QImage image = paint(style, QStyle::CE_ComboBoxLabel, &combo);
    // A cell 5 pixels wider than the icon at the field's left, filled with the Base colour.
    EXPECT_EQ(at(image, field.left(), field.center().y()), combo.palette.color(QPalette::Base));
    // The cell is 16 + 5 = 21 pixels wide, so offset 20 is its last column. The icon is narrower,
    // which leaves the Base colour visible at both ends and red in the middle.
    EXPECT_EQ(at(image, field.left() + 20, field.center().y()), combo.palette.color(QPalette::Base));
    EXPECT_EQ(at(image, field.left() + 10, field.center().y()), QColor(Qt::red));
    for (int x = field.left() + 21; x < 120; ++x)
        for (int y = 0; y < 22; ++y)
            ASSERT_EQ(at(image, x, y).alpha(), 0) << x << "," << y;
}

TEST(ItemViews, a_selected_item_shows_its_icon_untinted)
{
    StyleTest::application();
    // Here the style is installed for the application and fetched back from it, unlike the local
    // objects of the other tests. It stays installed after this test ends.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
    const QStyle& style = *QApplication::style();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    auto item =
        optionFor<QStyleOptionViewItem>(style, QRect(0, 0, 100, 20), QStyle::State_Enabled | QStyle::State_Selected);
    // Only the decoration feature is set, without text, so the item consists of the selection
    // background and the icon.
    item.features = QStyleOptionViewItem::HasDecoration;
    item.icon = QIcon(red);
    item.decorationSize = QSize(16, 16);
    item.decorationPosition = QStyleOptionViewItem::Left;
    item.decorationAlignment = Qt::AlignCenter;
    item.showDecorationSelected = true;
    const QImage image = paint(style, QStyle::CE_ItemViewItem, &item);
    int redPixels = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            redPixels += at(image, x, y) == QColor(Qt::red) ? 1 : 0;
    // All 256 icon pixels must be pure red. Qt's usual selected icon mode blends in the highlight
    // colour, which would bring the count down, and so would scaling or clipping the icon.
    EXPECT_EQ(redPixels, 16 * 16);
}

} // namespace

// Primitive elements of the skinned look: which skin image each state paints and where, frames
// from lines, arrows from the cache, grips and tree branches; wrong options and empty
// rectangles paint nothing.
#include "PaintTestSupport.h"
#include "app/style/DarkStyle.h"
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace Tavno::Style;
using StyleTest::at;
using StyleTest::canvas;
using StyleTest::ProbeTheme;

// Each call paints on a canvas of its own, so a result can be compared as a whole: equality with
// an untouched canvas of the same size means that the element painted nothing. Without a widget
// the style has to work from the option alone.
QImage paint(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
             const QWidget* widget = nullptr, QSize size = QSize(80, 60))
{
    QImage image = canvas(size.width(), size.height());
    QPainter painter(&image);
    style.drawPrimitive(element, option, &painter, widget);
    return image;
}

// The template argument fixes the option kind that the style finds when it casts the option, so
// choosing a type here also chooses whether an element accepts the option. The palette comes from
// the style under test, which lets tests compute expected colours from the same option.
template <typename Option>
Option optionFor(const QStyle& style, const QRect& rect, QStyle::State state = QStyle::State_Enabled)
{
    Option option;
    option.rect = rect;
    option.state = state;
    option.palette = style.standardPalette();
    return option;
}

TEST(PrimitiveOptions, wrong_kinds_empty_and_negative_rectangles_paint_nothing)
{
    StyleTest::application();
    TavnoStyle style;
    // Elements that need an option kind, given a plain option.
    const QStyle::PrimitiveElement needKinds[] = {
        QStyle::PE_FrameGroupBox,        QStyle::PE_FrameTabWidget, QStyle::PE_FrameTabBarBase,
        QStyle::PE_FrameLineEdit,        QStyle::PE_PanelLineEdit,  QStyle::PE_PanelButtonCommand,
        QStyle::PE_IndicatorRadioButton, QStyle::PE_FrameFocusRect, QStyle::PE_FrameDefaultButton};
    // A plain QStyleOption fails the cast to the richer kind these elements need. The rectangle is
    // a normal 40 by 30, so the wrong kind is the reason why nothing appears.
    for (QStyle::PrimitiveElement element : needKinds) {
        const auto plain = optionFor<QStyleOption>(style, QRect(5, 5, 40, 30));
        EXPECT_EQ(paint(style, element, &plain), canvas(80, 60)) << element;
    }
    // Every element the style paints itself, with an empty, a negative or no rectangle at all.
    for (int element = QStyle::PE_Frame; element <= QStyle::PE_PanelMenu; ++element) {
        // The three rectangles have no width, no height, and negative sizes. Each goes in both as
        // a frame option and as a button option, so that elements accepting one of these kinds get
        // past the cast and meet the rectangle itself.
        for (const QRect& rect : {QRect(5, 5, 0, 20), QRect(5, 5, 20, 0), QRect(30, 30, -10, -6)}) {
            auto frame = optionFor<QStyleOptionFrame>(style, rect);
            EXPECT_EQ(paint(style, QStyle::PrimitiveElement(element), &frame), canvas(80, 60)) << element;
            auto button = optionFor<QStyleOptionButton>(style, rect);
            EXPECT_EQ(paint(style, QStyle::PrimitiveElement(element), &button), canvas(80, 60)) << element;
        }
        // A null option must be caught before its rectangle or state is read.
        EXPECT_EQ(paint(style, QStyle::PrimitiveElement(element), nullptr), canvas(80, 60)) << element;
    }
}

TEST(PushButtonPanel, keeps_the_image_height_centred_and_picks_the_state_images)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // The row numbers below are worked out from a height of 22. The assertion stops the test with
    // a clear message if the skin image changes size.
    ASSERT_EQ(theme.size(QStringLiteral("skin/palette-button-tint.png")).height(), 22);
    struct Case {
        QStyle::State state;
        QString suffix;
    };
    // The combinations fix the order of precedence: a disabled button ignores being pressed or
    // hovered, pressed beats hovered, and a button that is switched on looks the same as a pressed
    // one.
    const Case cases[] = {
        {QStyle::State_Enabled, QString()},
        {QStyle::State_Enabled | QStyle::State_MouseOver, QStringLiteral("-hover")},
        {QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_MouseOver, QStringLiteral("-clicked")},
        {QStyle::State_Enabled | QStyle::State_On, QStringLiteral("-clicked")},
        {QStyle::State_Sunken | QStyle::State_MouseOver, QStringLiteral("-disabled")},
    };
    for (const Case& c : cases) {
        const auto option = optionFor<QStyleOptionButton>(style, QRect(10, 10, 60, 30), c.state);
        const QImage image = paint(style, QStyle::PE_PanelButtonCommand, &option);
        // 30 pixels high, 22-pixel images: rows top + 4 to top + 25.
        EXPECT_TRUE(theme.nameAt(image, 40, 13).isEmpty());
        EXPECT_EQ(theme.nameAt(image, 40, 14), QStringLiteral("skin/palette-button-tint") + c.suffix + ".png");
        EXPECT_EQ(theme.nameAt(image, 40, 35), QStringLiteral("skin/palette-button-tint") + c.suffix + ".png");
        EXPECT_TRUE(theme.nameAt(image, 40, 36).isEmpty());
        // The caps keep their widths (5) and stretch only vertically.
        const auto left = theme.hit(image, 14, 14);
        EXPECT_EQ(left.name, QStringLiteral("skin/palette-button-left") + c.suffix + ".png");
        // hit also gives the pixel within the image. The left cap covers columns 10 to 14, so
        // column 14 shows its last column, 4, and row 14, the first of the band, shows its row 0.
        EXPECT_EQ(left.x, 4);
        EXPECT_EQ(left.y, 0);
        EXPECT_EQ(theme.nameAt(image, 15, 20), QStringLiteral("skin/palette-button-tint") + c.suffix + ".png");
        // The right cap covers columns 65 to 69. Column 65 is therefore its column 0, and row 35,
        // the last of the band, is its row 21.
        const auto right = theme.hit(image, 65, 35);
        EXPECT_EQ(right.name, QStringLiteral("skin/palette-button-right") + c.suffix + ".png");
        EXPECT_EQ(right.x, 0);
        EXPECT_EQ(right.y, 21);
    }
}

TEST(PushButtonPanel, a_button_one_pixel_taller_than_its_images_keeps_their_height_and_a_lower_one_is_squeezed)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // The spare row is halved in whole numbers, (23 - 22) / 2 = 0, so the band starts at the top
    // of the button, covers rows 10 to 31 and leaves row 32 empty.
    const auto taller = optionFor<QStyleOptionButton>(style, QRect(10, 10, 60, 23));
    const QImage tallerImage = paint(style, QStyle::PE_PanelButtonCommand, &taller);
    EXPECT_EQ(theme.hit(tallerImage, 40, 10).y, 0);
    EXPECT_EQ(theme.hit(tallerImage, 40, 31).y, 21);
    EXPECT_TRUE(theme.nameAt(tallerImage, 40, 32).isEmpty());
    // With 11 rows for 22-pixel images the picture is squeezed into rows 10 to 20. Rows no longer
    // match the source one to one, so the checks look at the alpha value instead of the image
    // name.
    const auto lower = optionFor<QStyleOptionButton>(style, QRect(10, 10, 60, 11));
    const QImage lowerImage = paint(style, QStyle::PE_PanelButtonCommand, &lower);
    EXPECT_NE(at(lowerImage, 40, 10).alpha(), 0);
    EXPECT_NE(at(lowerImage, 40, 20).alpha(), 0);
    EXPECT_EQ(at(lowerImage, 40, 21).alpha(), 0);
}

TEST(PushButtonPanel, joined_halves_have_a_separator_column_instead_of_a_cap)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    for (const bool enabled : {true, false}) {
        const QColor separator = enabled ? QColor(0x83, 0x83, 0x8D) : QColor(0xA1, 0xA1, 0xAB);
        // State_None lacks State_Enabled, which is how a style option describes a disabled
        // control.
        const QStyle::State state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        const auto option = optionFor<QStyleOptionButton>(style, QRect(10, 10, 60, 30), state);
        QPushButton left, right;
        left.setProperty("tavnoShape", QStringLiteral("PushLeft"));
        right.setProperty("tavnoShape", QStringLiteral("PushRight"));
        // The button covers columns 10 to 69. On a left half the separator takes column 69, the
        // tint runs up to 68 and the left cap stays where it was.
        const QImage leftImage = paint(style, QStyle::PE_PanelButtonCommand, &option, &left);
        // The separator runs one row past the band (rows 14 to 36).
        for (int y : {14, 25, 36})
            EXPECT_EQ(at(leftImage, 69, y), separator) << y;
        EXPECT_TRUE(theme.nameAt(leftImage, 68, 20).contains(QStringLiteral("palette-button-tint")));
        EXPECT_TRUE(theme.nameAt(leftImage, 10, 20).contains(QStringLiteral("palette-button-left")));

        // This is the mirror image: the separator takes column 10, the tint starts at 11 and the
        // right cap ends at 69. The names are matched by part because the enabled and disabled
        // rounds use images with different suffixes.
        const QImage rightImage = paint(style, QStyle::PE_PanelButtonCommand, &option, &right);
        EXPECT_EQ(at(rightImage, 10, 20), separator);
        EXPECT_TRUE(theme.nameAt(rightImage, 11, 20).contains(QStringLiteral("palette-button-tint")));
        EXPECT_TRUE(theme.nameAt(rightImage, 69, 20).contains(QStringLiteral("palette-button-right")));
    }
}

TEST(ToolButtonPanel, tool_buttons_follow_the_eight_state_table)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    QToolButton button;
    button.setProperty("tavnoShape", QStringLiteral("ToolButton"));
    using S = QStyle::StateFlag;
    struct Case {
        QStyle::State state;
        const char* image;
    };
    // Being disabled is decided first and hides pressing and hovering, but State_On still selects
    // between the checked and the normal picture. Among enabled buttons pressed comes before
    // hovered, as the third and sixth rows show.
    const Case cases[] = {
        {QStyle::State(S::State_On | S::State_Sunken | S::State_MouseOver), "checked-disabled"},
        {QStyle::State(S::State_Sunken | S::State_MouseOver), "normal-disabled"},
        {QStyle::State(S::State_Enabled | S::State_On | S::State_Sunken), "checked-clicked"},
        {QStyle::State(S::State_Enabled | S::State_On | S::State_MouseOver), "checked-hovered"},
        {QStyle::State(S::State_Enabled | S::State_On), "checked"},
        {QStyle::State(S::State_Enabled | S::State_Sunken | S::State_MouseOver), "normal-clicked"},
        {QStyle::State(S::State_Enabled | S::State_MouseOver), "normal-hovered"},
        {QStyle::State(S::State_Enabled), "normal"},
    };
    for (const Case& c : cases) {
        const auto option = optionFor<QStyleOptionToolButton>(style, QRect(5, 5, 54, 40), c.state);
        const QString expected = QStringLiteral("skin/tool-button-%1.png").arg(QLatin1String(c.image));
        const QImage image = paint(style, QStyle::PE_PanelButtonTool, &option, &button);
        // The two probes are opposite corners of the rectangle: 5 + 54 - 1 = 58 and 5 + 40 - 1 =
        // 44. One image at both ends shows that a single picture covers the whole button.
        EXPECT_EQ(theme.nameAt(image, 5, 5), expected);
        EXPECT_EQ(theme.nameAt(image, 58, 44), expected);
        // The drop-down indicator panel is the same picture.
        EXPECT_EQ(paint(style, QStyle::PE_IndicatorButtonDropDown, &option, &button), image);
    }
}

TEST(ToolButtonPanel, palette_buttons_show_hover_and_half_transparent_checked_backgrounds)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // The shape may come from the parent (a tool bar of the application).
    QWidget bar;
    bar.setProperty("tavnoShape", QStringLiteral("ToolBar"));
    // The button has no shape property of its own, so the tool bar look tested here can come only
    // from its parent.
    QToolButton button(&bar);
    const QRect rect(0, 0, 41, 41);
    const auto checkedAway = optionFor<QStyleOptionToolButton>(style, rect, QStyle::State_Enabled | QStyle::State_On);
    const QImage away = paint(style, QStyle::PE_PanelButtonTool, &checkedAway, &button);
    // 27 x 27 checked background centred in 41 x 41: from (7, 7).
    EXPECT_TRUE(theme.nameAt(away, 7, 7) == QStringLiteral("skin/tools-checked-background.png"));
    EXPECT_EQ(theme.hit(away, 7, 7).x, 0);
    EXPECT_EQ(at(away, 6, 20).alpha(), 0);

    const auto checkedHover = optionFor<QStyleOptionToolButton>(
        style, rect, QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver);
    // At (1, 1) the hover background is seen by itself, since the centred checked background does
    // not begin before column and row 7.
    const QImage hovered = paint(style, QStyle::PE_PanelButtonTool, &checkedHover, &button);
    EXPECT_EQ(theme.nameAt(hovered, 1, 1), QStringLiteral("skin/tools-hovered-background.png"));
    // Inside, the checked background lies over it at half opacity.
    const auto hoverOnly =
        optionFor<QStyleOptionToolButton>(style, rect, QStyle::State_Enabled | QStyle::State_MouseOver);
    // The hover background is painted by itself to learn the colour that lies underneath. At half
    // opacity each channel of the mix is the mean of the two separate pictures, and 1.5 allows for
    // rounding.
    const QImage alone = paint(style, QStyle::PE_PanelButtonTool, &hoverOnly, &button);
    const QColor under = at(alone, 20, 20), over = at(away, 20, 20), mixed = at(hovered, 20, 20);
    EXPECT_NEAR(mixed.red(), (under.red() + over.red()) / 2.0, 1.5);
    EXPECT_NEAR(mixed.green(), (under.green() + over.green()) / 2.0, 1.5);
    EXPECT_NEAR(mixed.blue(), (under.blue() + over.blue()) / 2.0, 1.5);

    // Neither hovered nor checked: nothing.
    const auto plain = optionFor<QStyleOptionToolButton>(style, rect);
    EXPECT_EQ(paint(style, QStyle::PE_PanelButtonTool, &plain, &button), canvas(80, 60));
    // A disabled auto-raise button of no special shape paints nothing either.
    QToolButton free;
    const auto autoRaise = optionFor<QStyleOptionToolButton>(style, rect, QStyle::State_AutoRaise);
    EXPECT_EQ(paint(style, QStyle::PE_PanelButtonTool, &autoRaise, &free), canvas(80, 60));
}

TEST(LineEditFrame, one_pixel_taller_keeps_the_full_height_two_pixels_taller_centres)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // The image height is read from the theme, so the test holds for whatever size the skin image
    // has. The spare height is halved in whole numbers: 1 / 2 = 0 keeps the frame at row 10, and 2
    // / 2 = 1 moves it to row 11.
    const int h = theme.size(QStringLiteral("skin/palette-input-htint.png")).height();
    for (const int extra : {1, 2}) {
        auto option = optionFor<QStyleOptionFrame>(style, QRect(10, 10, 50, h + extra));
        const QImage image = paint(style, QStyle::PE_FrameLineEdit, &option);
        const int firstRow = extra == 1 ? 10 : 11;
        EXPECT_TRUE(theme.nameAt(image, 30, firstRow - 1).isEmpty()) << extra;
        EXPECT_EQ(theme.hit(image, 30, firstRow).name, QStringLiteral("skin/palette-input-htint.png")) << extra;
        EXPECT_EQ(theme.hit(image, 30, firstRow).y, 0) << extra;
    }
}

TEST(LineEditPanel, fills_the_base_inside_the_line_width_except_inside_spin_and_combo_boxes)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    auto option = optionFor<QStyleOptionFrame>(style, QRect(0, 0, 60, 30));
    // A line width of 0 means no frame, so the base colour must reach both corners of the 60 by 30
    // rectangle, (0, 0) and (59, 29), and stop before column 60.
    option.lineWidth = 0;
    const QImage bare = paint(style, QStyle::PE_PanelLineEdit, &option);
    EXPECT_EQ(at(bare, 0, 0), option.palette.color(QPalette::Base));
    EXPECT_EQ(at(bare, 59, 29), option.palette.color(QPalette::Base));
    EXPECT_EQ(at(bare, 60, 29).alpha(), 0);
    option.lineWidth = 2;
    const QImage framed = paint(style, QStyle::PE_PanelLineEdit, &option);
    EXPECT_FALSE(theme.nameAt(framed, 30, 15).isEmpty()); // the frame's images over the base

    QSpinBox spin;
    QComboBox combo;
    combo.setEditable(true);
    // The option is the one that has just painted a framed field, line width 2 included. What
    // differs is the parent of the edit, which the style has to look up through the widget.
    for (QWidget* parent : {static_cast<QWidget*>(&spin), static_cast<QWidget*>(&combo)}) {
        QLineEdit edit(parent);
        EXPECT_EQ(paint(style, QStyle::PE_PanelLineEdit, &option, &edit), canvas(80, 60));
    }
}

TEST(CheckIndicators, check_boxes_name_their_image_by_state_and_radio_buttons_sit_a_pixel_lower)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    using S = QStyle::StateFlag;
    struct Case {
        QStyle::State state;
        const char* image;
    };
    // Three rules are fixed here: a box without State_Enabled is drawn as disabled whatever else
    // is set, pressed beats hovered, and State_NoChange beats State_On, so a box with both is
    // drawn as partial.
    const Case boxes[] = {
        {QStyle::State(S::State_Enabled | S::State_Off), "checkbox-normal"},
        {QStyle::State(S::State_Enabled | S::State_MouseOver), "checkbox-hover"},
        {QStyle::State(S::State_Enabled | S::State_Sunken | S::State_MouseOver), "checkbox-clicked"},
        {QStyle::State(S::State_Sunken), "checkbox-disabled"},
        {QStyle::State(S::State_Enabled | S::State_On), "checkbox-normal-checked"},
        {QStyle::State(S::State_Enabled | S::State_On | S::State_MouseOver), "checkbox-hover-checked"},
        {QStyle::State(S::State_Enabled | S::State_On | S::State_Sunken), "checkbox-clicked-checked"},
        {QStyle::State(S::State_On), "checkbox-disabled-checked"},
        {QStyle::State(S::State_Enabled | S::State_NoChange), "checkbox-normal-partial"},
        {QStyle::State(S::State_Enabled | S::State_NoChange | S::State_MouseOver), "checkbox-hover-partial"},
        {QStyle::State(S::State_Enabled | S::State_NoChange | S::State_On | S::State_Sunken),
         "checkbox-clicked-partial"},
        {QStyle::State(S::State_NoChange | S::State_On), "checkbox-disabled-partial"},
    };
    for (const Case& c : boxes) {
        // Check marks in item views must use the same pictures as real check boxes, so both
        // elements run through the whole table.
        for (QStyle::PrimitiveElement element : {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorItemViewItemCheck}) {
            const auto option = optionFor<QStyleOption>(style, QRect(10, 10, 30, 30), c.state);
            const QImage image = paint(style, element, &option);
            // Pixel (0, 0) of the image lies at the corner of the rectangle: the indicator is
            // placed at the top left and is not centred in the 30 by 30 area.
            const auto hit = theme.hit(image, 10, 10);
            EXPECT_EQ(hit.name, QStringLiteral("skin/%1.png").arg(QLatin1String(c.image)));
            EXPECT_EQ(hit.x, 0);
            EXPECT_EQ(hit.y, 0);
        }
    }
    // Radio buttons follow the same precedence, but have no partial state. The first two rows show
    // that a disabled one ignores pressing and hovering and still tells checked from unchecked.
    const Case radios[] = {
        {QStyle::State(S::State_On | S::State_Sunken), "radiobutton-disabled-checked"},
        {QStyle::State(S::State_MouseOver), "radiobutton-disabled"},
        {QStyle::State(S::State_Enabled | S::State_On | S::State_Sunken), "radiobutton-clicked-checked"},
        {QStyle::State(S::State_Enabled | S::State_On | S::State_MouseOver), "radiobutton-hover-checked"},
        {QStyle::State(S::State_Enabled | S::State_On), "radiobutton-normal-checked"},
        {QStyle::State(S::State_Enabled | S::State_Sunken | S::State_MouseOver), "radiobutton-clicked"},
        {QStyle::State(S::State_Enabled | S::State_MouseOver), "radiobutton-hover"},
        {QStyle::State(S::State_Enabled), "radiobutton-normal"},
    };
    for (const Case& c : radios) {
        const auto option = optionFor<QStyleOptionButton>(style, QRect(10, 10, 30, 30), c.state);
        const QImage image = paint(style, QStyle::PE_IndicatorRadioButton, &option);
        // Row 10, the top of the rectangle, stays clear. The image begins at row 11, where its own
        // row 0 is found.
        EXPECT_EQ(at(image, 10, 10).alpha(), 0);
        const auto hit = theme.hit(image, 10, 11);
        EXPECT_EQ(hit.name, QStringLiteral("skin/%1.png").arg(QLatin1String(c.image)));
        EXPECT_EQ(hit.y, 0);
    }
}

TEST(CheckIndicators, menu_marks_are_skin_dots_for_exclusive_items_and_in_combo_boxes)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    const QSize dot = theme.size(QStringLiteral("skin/dropout-point.png"));
    auto item = optionFor<QStyleOptionMenuItem>(style, QRect(10, 10, 21, 21));
    item.checked = true;
    item.checkType = QStyleOptionMenuItem::Exclusive;
    const QImage exclusive = paint(style, QStyle::PE_IndicatorMenuCheckMark, &item);
    // The probe is where the corner of a centred dot must be: the rectangle starts at 10, plus
    // half of what the dot leaves free of 21 pixels.
    const auto centre = theme.hit(exclusive, 10 + (21 - dot.width()) / 2, 10 + (21 - dot.height()) / 2);
    EXPECT_EQ(centre.name, QStringLiteral("skin/dropout-point.png"));
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.y, 0);
    item.state |= QStyle::State_MouseOver;
    // (20, 20) is the middle of the rectangle, 10 + 21 / 2 in whole numbers, so it meets the dot
    // whatever its exact size.
    EXPECT_EQ(theme.nameAt(paint(style, QStyle::PE_IndicatorMenuCheckMark, &item), 20, 20),
              QStringLiteral("skin/dropout-point-aktiv.png"));

    // A non-exclusive mark is the base style's own; in a combo box's list it is the dot again.
    item.state &= ~QStyle::State_MouseOver;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    const QImage nonExclusive = paint(style, QStyle::PE_IndicatorMenuCheckMark, &item);
    // Two checks are needed: something must have been painted, yet it must not come from a skin
    // image.
    EXPECT_NE(nonExclusive, canvas(80, 60));
    EXPECT_TRUE(theme.nameAt(nonExclusive, 20, 20).isEmpty());
    // The option still says NonExclusive. The combo box passed as the widget is what brings the
    // dot back.
    QComboBox combo;
    EXPECT_EQ(theme.nameAt(paint(style, QStyle::PE_IndicatorMenuCheckMark, &item, &combo), 20, 20),
              QStringLiteral("skin/dropout-point.png"));
    // Unchecked: nothing.
    item.checked = false;
    // Even with the combo box given, an unchecked item leaves the canvas untouched, so the checked
    // flag counts before the choice of mark.
    EXPECT_EQ(paint(style, QStyle::PE_IndicatorMenuCheckMark, &item, &combo), canvas(80, 60));
}

TEST(StatusBarPlate, a_maximised_window_shows_the_middle_plate_only)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    QMainWindow window;
    // The plate depends on the state of the window around the bar and not on the option. The same
    // option is therefore painted twice, with the window's state changed in between.
    QWidget bar(&window);
    const auto option = optionFor<QStyleOption>(style, QRect(0, 0, 60, 22));
    const QImage normal = paint(style, QStyle::PE_PanelStatusBar, &option, &bar);
    EXPECT_EQ(theme.nameAt(normal, 0, 5), QStringLiteral("skin/statusbar-plate-left.png"));
    EXPECT_EQ(theme.nameAt(normal, 59, 5), QStringLiteral("skin/statusbar-plate-right.png"));
    // Setting the state is enough; the window is not shown. The end pieces then give way to the
    // middle plate, which must reach from column 0 to column 59.
    window.setWindowState(Qt::WindowMaximized);
    const QImage maximised = paint(style, QStyle::PE_PanelStatusBar, &option, &bar);
    EXPECT_EQ(theme.nameAt(maximised, 0, 5), QStringLiteral("skin/statusbar-plate-htint.png"));
    EXPECT_EQ(theme.nameAt(maximised, 59, 5), QStringLiteral("skin/statusbar-plate-htint.png"));
}

TEST(Frames, plain_frames_are_a_dark_outline_with_a_light_one_inside)
{
    StyleTest::application();
    TavnoStyle style;
    const auto option = optionFor<QStyleOption>(style, QRect(10, 10, 30, 20));
    const QColor dark = option.palette.color(QPalette::Dark), light = option.palette.color(QPalette::Light);
    for (QStyle::PrimitiveElement element : {QStyle::PE_Frame, QStyle::PE_FrameMenu}) {
        const QImage image = paint(style, element, &option);
        // The rectangle covers columns 10 to 39 and rows 10 to 29. The dark line is drawn on these
        // edges themselves, and the light one lies exactly one pixel further in.
        for (const QPoint& p : {QPoint(10, 10), QPoint(39, 10), QPoint(10, 29), QPoint(39, 29), QPoint(25, 29)})
            EXPECT_EQ(at(image, p.x(), p.y()), dark) << p.x() << "," << p.y();
        for (const QPoint& p : {QPoint(11, 11), QPoint(38, 11), QPoint(11, 28), QPoint(38, 28)})
            EXPECT_EQ(at(image, p.x(), p.y()), light) << p.x() << "," << p.y();
        EXPECT_EQ(at(image, 40, 20).alpha(), 0);
        // The element draws lines and no fill, so the middle of the frame stays transparent.
        EXPECT_EQ(at(image, 25, 20).alpha(), 0);
    }
    // Focus rectangles and default-button frames are never drawn.
    for (QStyle::State state :
         {QStyle::State(QStyle::State_Enabled), QStyle::State(QStyle::State_HasFocus | QStyle::State_Enabled)}) {
        // Both elements get the option kind they expect, with and without focus, so the empty
        // result comes from the style and not from a refused option.
        auto focus = optionFor<QStyleOptionFocusRect>(style, QRect(10, 10, 30, 20), state);
        EXPECT_EQ(paint(style, QStyle::PE_FrameFocusRect, &focus), canvas(80, 60));
        auto button = optionFor<QStyleOptionButton>(style, QRect(10, 10, 30, 20), state);
        EXPECT_EQ(paint(style, QStyle::PE_FrameDefaultButton, &button), canvas(80, 60));
    }
}

TEST(Frames, group_boxes_are_plain_frames_or_a_top_line_when_flat)
{
    StyleTest::application();
    TavnoStyle style;
    auto frame = optionFor<QStyleOptionFrame>(style, QRect(10, 10, 30, 20), QStyle::State_Enabled);
    // A plain frame painted from the same option serves as the reference. The group box must match
    // it pixel for pixel, and neither sunken nor focused may change the picture.
    const QImage reference = paint(style, QStyle::PE_Frame, &frame);
    for (QStyle::State extra : {QStyle::State(QStyle::State_None), QStyle::State(QStyle::State_Sunken),
                                QStyle::State(QStyle::State_HasFocus | QStyle::State_Sunken)}) {
        auto box = frame;
        box.state |= extra;
        EXPECT_EQ(paint(style, QStyle::PE_FrameGroupBox, &box), reference);
    }
    frame.features = QStyleOptionFrame::Flat;
    const QImage flat = paint(style, QStyle::PE_FrameGroupBox, &frame);
    // The flat variant is a single line in the window colour divided by 1.78 in brightness. It
    // fills row 10 from column 10 to 39, and row 11 is already clear.
    const QColor border = frame.palette.color(QPalette::Window).darker(178);
    EXPECT_EQ(at(flat, 10, 10), border);
    EXPECT_EQ(at(flat, 39, 10), border);
    EXPECT_EQ(at(flat, 40, 10).alpha(), 0);
    EXPECT_EQ(at(flat, 10, 11).alpha(), 0);
    EXPECT_EQ(at(flat, 39, 29).alpha(), 0);
}

TEST(Frames, a_rounded_tab_widget_frame_leaves_the_tab_bar_band_to_the_fill)
{
    StyleTest::application();
    TavnoStyle style;
    auto frame = optionFor<QStyleOptionTabWidgetFrame>(style, QRect(0, 0, 80, 60));
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = QSize(30, 20);
    // The corner widget pushes the tab bar to the right by its width of 10. With a tab bar 30 wide
    // the band ends at 10 + 30 - 1 = 39.
    frame.leftCornerWidgetSize = QSize(10, 0);
    const QImage image = paint(style, QStyle::PE_FrameTabWidget, &frame);
    const QColor window = frame.palette.color(QPalette::Window);
    // The outer line along the top runs outside the band only (columns 10 to 39 are the band).
    EXPECT_NE(at(image, 5, 0).alpha(), 0);
    // The gap is in the outline, so the tabs can join the page below. Columns 5 and 45 lie on
    // either side of the band and show that the line goes on there.
    EXPECT_EQ(at(image, 20, 0).alpha(), 0);
    EXPECT_NE(at(image, 45, 0).alpha(), 0);
    // The fill covers the band's inner rows all the same.
    EXPECT_EQ(at(image, 20, 1), window);
    EXPECT_EQ(at(image, 40, 30), window);
}

TEST(Frames, a_triangular_tab_widget_frame_outlines_the_margin_reduced_rectangle)
{
    StyleTest::application();
    TavnoStyle style;
    const QColor shadowLine(0xe0, 0xe0, 0xe0), highlightLine(0x55, 0x55, 0x55);
    QWidget plainWidget, borderOver;
    borderOver.setProperty("tavnoShape", QStringLiteral("BorderOver"));
    // Four different margins make a mix-up of sides visible. On the 60 by 50 frame they leave
    // columns 2 to 60 - 4 - 1 = 55 and rows 3 to 50 - 5 - 1 = 44.
    for (QWidget* widget : {&plainWidget, &borderOver})
        widget->setContentsMargins(2, 3, 4, 5);
    auto frame = optionFor<QStyleOptionTabWidgetFrame>(style, QRect(0, 0, 60, 50));
    frame.shape = QTabBar::TriangularNorth;
    // Margin-reduced: columns 2 to 55, rows 3 to 44.
    const QImage plainImage = paint(style, QStyle::PE_FrameTabWidget, &frame, &plainWidget);
    // Plain: (left, top + 1, right - 1, bottom), then one row higher in the highlight colour.
    EXPECT_EQ(at(plainImage, 20, 3), highlightLine);
    EXPECT_EQ(at(plainImage, 20, 4), shadowLine);
    EXPECT_EQ(at(plainImage, 2, 20), highlightLine);
    EXPECT_EQ(at(plainImage, 55, 20), highlightLine);
    EXPECT_EQ(at(plainImage, 20, 44), highlightLine);
    // Columns 1 and 56 lie just outside the reduced area and must stay clear, so nothing is
    // painted into the margins.
    EXPECT_EQ(at(plainImage, 1, 20).alpha(), 0);
    EXPECT_EQ(at(plainImage, 56, 20).alpha(), 0);

    // The widget has the same margins and the option is the same. Differences from the plain
    // picture come from the shape property alone.
    const QImage overImage = paint(style, QStyle::PE_FrameTabWidget, &frame, &borderOver);
    // BorderOver: (left - 1, top + 1, right, bottom): the left line falls outside the clip and the
    // right line lies one column further out than the plain one's.
    EXPECT_EQ(at(overImage, 2, 20), frame.palette.color(QPalette::Window));
    EXPECT_EQ(at(overImage, 55, 20), frame.palette.color(QPalette::Window));
    EXPECT_EQ(at(overImage, 20, 3), highlightLine);
}

TEST(Arrows, sit_square_and_centred_in_their_rectangle)
{
    StyleTest::application();
    TavnoStyle style;
    QPixmapCache::clear();
    struct Case {
        QRect rect;
        QRect image; // where the square image lies
    };
    // The arrow is a square as large as the shorter side allows, centred in whole numbers. In 16
    // by 10 it has side 10 and starts at 10 + 6 / 2 = 13. In 11 by 11 the side drops to 10 and the
    // odd pixel stays at the right and bottom. In 10 by 24 it starts at 10 + 14 / 2 = 17.
    const Case cases[] = {
        {QRect(10, 10, 16, 10), QRect(13, 10, 10, 10)},
        {QRect(10, 10, 11, 11), QRect(10, 10, 10, 10)},
        {QRect(10, 10, 10, 24), QRect(10, 17, 10, 10)},
    };
    for (const Case& c : cases) {
        for (QStyle::PrimitiveElement element : {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                 QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight}) {
            const auto option = optionFor<QStyleOption>(style, c.rect);
            const QImage image = paint(style, element, &option);
            // The containment check inside the loop passes when nothing is painted, so the inked
            // pixels are counted as well.
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (at(image, x, y).alpha() != 0) {
                        ++inked;
                        EXPECT_TRUE(c.image.contains(x, y)) << element << ": " << x << "," << y;
                    }
            EXPECT_GT(inked, 4) << element;
            // The fill is the program's arrow colour.
            EXPECT_EQ(at(image, c.image.center().x(), c.image.center().y()), QColor(85, 85, 85)) << element;
        }
    }
    // The shorter side is 1 here, which leaves no room for an arrow, so the canvas stays
    // untouched.
    const auto tiny = optionFor<QStyleOption>(style, QRect(10, 10, 1, 30));
    EXPECT_EQ(paint(style, QStyle::PE_IndicatorArrowUp, &tiny), canvas(80, 60));
}

TEST(Arrows, each_style_class_keeps_its_own_cached_arrows)
{
    StyleTest::application();
    TavnoStyle light;
    DarkStyle dark;
    // Arrows stored by earlier tests would satisfy the lookups below without anything being
    // painted here.
    QPixmapCache::clear();
    QStyleOption option;
    option.rect = QRect(0, 0, 12, 12);
    option.state = QStyle::State_Enabled;
    option.palette = light.standardPalette();
    // The key is built from the one option used for both styles, so state, size and palette key
    // are equal and only the class name can tell the two entries apart.
    const auto key = [&](const char* className) {
        return QString::asprintf("$tavno_ia-%s-%d-%d-%d-%lld%d", className, int(option.state),
                                 int(QStyle::PE_IndicatorArrowDown), 12,
                                 static_cast<long long>(option.palette.cacheKey()), 0);
    };
    paint(light, QStyle::PE_IndicatorArrowDown, &option);
    QPixmap entry;
    EXPECT_TRUE(QPixmapCache::find(key("Tavno::Style::TavnoStyle"), &entry));
    // This miss has to be checked before the dark style paints. It shows that the light style
    // stored its arrow under its own name alone.
    EXPECT_FALSE(QPixmapCache::find(key("Tavno::Style::DarkStyle"), &entry));
    // The dark style gets the identical option. If the class name were left out of the key, it
    // would be handed the light arrow.
    paint(dark, QStyle::PE_IndicatorArrowDown, &option);
    EXPECT_TRUE(QPixmapCache::find(key("Tavno::Style::DarkStyle"), &entry));
}

TEST(Arrows, tool_widgets_point_down_with_a_corner_triangle_and_toolbars_light_up_under_the_pointer)
{
    StyleTest::application();
    TavnoStyle style;
    ExtendedPalette colours = style.extendedPalette();
    // Red does not occur elsewhere in the arrow, so the pixels of the edge line can be told from
    // the fill and counted. The colours are read as a whole, changed in one place and handed back.
    colours.setColor(Skin::IndicatorArrowShadow, QColor(200, 0, 0));
    style.setExtendedPalette(colours);
    // Emptied after the colour change, so that the arrows below are drawn with the new edge colour
    // and not taken from an entry made earlier.
    QPixmapCache::clear();
    QToolButton tool;
    tool.setProperty("tavnoShape", QStringLiteral("ToolType"));
    const auto option = optionFor<QStyleOption>(style, QRect(0, 0, 20, 20));
    const QImage corner = paint(style, QStyle::PE_IndicatorArrowDown, &option, &tool);
    // A right-angled triangle in the lower right: its lower right is filled, its upper left not.
    EXPECT_EQ(at(corner, 14, 14), QColor(85, 85, 85));
    // The triangle's long side runs from lower left to upper right. (9, 9) lies on it, (5, 5) and
    // (10, 4) lie above it and stay clear, and (14, 14) lies below it in the filled part.
    EXPECT_EQ(at(corner, 5, 5).alpha(), 0);
    EXPECT_EQ(at(corner, 10, 4).alpha(), 0);
    // Its diagonal carries the edge colour "IndicatorArrowShadow".
    int edge = 0;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            edge += at(corner, x, y) == QColor(200, 0, 0) ? 1 : 0;
    // The exact number of edge pixels depends on how the line is drawn, so the test asks for a run
    // of at least 8.
    EXPECT_GE(edge, 8);
    EXPECT_EQ(at(corner, 9, 9), QColor(200, 0, 0));
    // Disabled, a tool-button arrow has no embossed shadow and no edge line.
    const auto disabled = optionFor<QStyleOption>(style, QRect(0, 0, 20, 20), QStyle::State_None);
    QToolButton toolButton;
    toolButton.setProperty("tavnoShape", QStringLiteral("ToolButton"));
    const QImage flat = paint(style, QStyle::PE_IndicatorArrowDown, &disabled, &toolButton);
    const QImage embossed = paint(style, QStyle::PE_IndicatorArrowDown, &disabled, &tool);
    // (16, 16) lies beyond the triangle itself, where only the offset embossed shadow can reach.
    // The same disabled option leaves ink there for the ToolType button and none for the
    // ToolButton one.
    EXPECT_EQ(at(flat, 16, 16).alpha(), 0);
    EXPECT_NE(at(embossed, 16, 16).alpha(), 0);
    // On the diagonal the disabled grey appears and not the red edge colour, which shows that the
    // edge line was left out.
    EXPECT_EQ(at(flat, 9, 9), QColor(200, 200, 200));

    QWidget bar;
    bar.setProperty("tavnoShape", QStringLiteral("ToolBar"));
    QToolButton inBar(&bar);
    QToolButton outside;
    // Both buttons get the same hovered option and neither has a shape of its own. The parent with
    // the ToolBar shape is what turns the arrow white.
    auto hovered = optionFor<QStyleOption>(style, QRect(0, 0, 20, 20), QStyle::State_Enabled | QStyle::State_MouseOver);
    const QColor highlighted(255, 255, 255);
    EXPECT_EQ(at(paint(style, QStyle::PE_IndicatorArrowUp, &hovered, &inBar), 10, 8), highlighted);
    EXPECT_EQ(at(paint(style, QStyle::PE_IndicatorArrowUp, &hovered, &outside), 10, 8), QColor(85, 85, 85));
}

TEST(TreeBranches, the_expand_box_is_nine_pixels_with_corner_pixels_and_a_sign)
{
    StyleTest::application();
    TavnoStyle style;
    // State_Children is what asks for the expand box. In a 21 by 21 rectangle the centre is 10, so
    // the box runs from 6 to 14, nine pixels in each direction.
    auto option = optionFor<QStyleOption>(style, QRect(0, 0, 21, 21),
                                          QStyle::State_Enabled | QStyle::State_Children | QStyle::State_Item);
    QWidget view;
    const QColor border = option.palette.color(QPalette::Window).darker(178);
    // The expected colours are mixed with the style's own helper from the palette. The view is
    // passed when painting because the corner pixels take the background role of the widget.
    const QColor corner = mixColors(option.palette.color(view.backgroundRole()), border, 50);
    const QColor faint = mixColors(option.palette.color(QPalette::Window), option.palette.color(QPalette::Text), 50);
    const QImage closed = paint(style, QStyle::PE_IndicatorBranch, &option, &view);
    // Centre (10, 10): lines at +-4, corner pixels at the diagonal ends.
    EXPECT_EQ(at(closed, 6, 6), corner);
    EXPECT_EQ(at(closed, 14, 14), corner);
    EXPECT_EQ(at(closed, 10, 6), border);
    EXPECT_EQ(at(closed, 6, 10), border);
    EXPECT_EQ(at(closed, 8, 10), faint);
    EXPECT_EQ(at(closed, 10, 8), faint); // plus sign
    option.state |= QStyle::State_Open;
    const QImage open = paint(style, QStyle::PE_IndicatorBranch, &option, &view);
    EXPECT_EQ(at(open, 8, 10), faint);
    // State_Open removes the vertical stroke: (10, 8), which belonged to the plus, no longer has
    // the colour of the sign, while the horizontal stroke at (8, 10) stays.
    EXPECT_NE(at(open, 10, 8), faint); // minus sign
    EXPECT_EQ(at(open, 5, 10).alpha(), 0);
}

TEST(TreeBranches, right_to_left_stubs_end_a_pixel_before_the_centre_column)
{
    StyleTest::application();
    TavnoStyle style;
    // State_Item without State_Children or State_Sibling asks for the horizontal stub alone, with
    // no box and no line leading on to a sibling.
    auto option = optionFor<QStyleOption>(style, QRect(0, 0, 20, 20), QStyle::State_Enabled | QStyle::State_Item);
    option.direction = Qt::RightToLeft;
    const QImage image = paint(style, QStyle::PE_IndicatorBranch, &option);
    // Dotted: look for any ink in the stub row left of the centre, and none right of it.
    bool left = false, right = false;
    // The centre column of a 20-pixel rectangle is 10 and is counted as right. Ink in the centre
    // column itself would therefore fail the test.
    for (int x = 0; x < 20; ++x) {
        if (at(image, x, 10).alpha() == 0)
            continue;
        (x <= 9 ? left : right) = true;
    }
    EXPECT_TRUE(left);
    EXPECT_FALSE(right);
}

TEST(ToolBarHandles, grips_sit_one_pixel_in_on_the_applications_tool_bars_and_three_elsewhere)
{
    StyleTest::application();
    TavnoStyle style;
    QPixmapCache::clear();
    QWidget bar, other;
    bar.setProperty("tavnoShape", QStringLiteral("ToolBar"));
    auto option = optionFor<QStyleOption>(style, QRect(0, 0, 9, 30), QStyle::State_Enabled | QStyle::State_Horizontal);
    for (QWidget* widget : {&bar, &other}) {
        const QImage image = paint(style, QStyle::PE_IndicatorToolBarHandle, &option, widget);
        // The area behind the grips takes the background role of the widget, so the expected
        // colour is looked up separately for the tool bar and for the other widget.
        const QColor background = option.palette.color(widget->backgroundRole());
        const int offset = widget == &bar ? 1 : 3;
        // Grip images of 6 x 6 stacked downwards from the centred indent (30 = 5 x 6, none).
        EXPECT_EQ(at(image, offset - 1, 0), background);
        // The column before the offset is still background and the grip starts at the offset
        // itself, which pins its position to the pixel. Row 0 can be used because five grips of 6
        // fill the height of 30 exactly.
        EXPECT_NE(at(image, offset, 0), background);
        EXPECT_EQ(at(image, offset, 0).alpha(), 255);
    }
}

TEST(DockSeparators, a_hovered_separator_is_washed_with_translucent_white)
{
    StyleTest::application();
    TavnoStyle style;
    auto option = optionFor<QStyleOption>(style, QRect(0, 0, 6, 60), QStyle::State_Enabled | QStyle::State_MouseOver);
    const QImage hovered = paint(style, QStyle::PE_IndicatorDockWidgetResizeHandle, &option, nullptr, QSize(6, 60));
    // Painted on a transparent canvas, the wash keeps its own alpha, so 128 can be read back
    // directly. Column 0 lies outside the grips and shows the wash by itself.
    EXPECT_EQ(at(hovered, 0, 2), QColor(255, 255, 255, 128));
    option.state = QStyle::State_Enabled;
    const QImage plain = paint(style, QStyle::PE_IndicatorDockWidgetResizeHandle, &option, nullptr, QSize(6, 60));
    EXPECT_EQ(at(plain, 0, 2).alpha(), 0);
    // Grips down the middle columns 2 to 4 around the centre row.
    EXPECT_NE(at(plain, 2, 20).alpha(), 0);
}

} // namespace

// The two single-widget styles and the combo box: tab-like push buttons whose "on" tab stays
// open over the others' base line, flat tool buttons, and the pop-up close report.
#include "EventWaits.h"
#include "WidgetsTestSupport.h"
#include "widgets/TavnoComboBox.h"
#include "widgets/TavnoStyledPushBTab.h"
#include "widgets/TavnoToolButtonStyle.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;

// Draws styled buttons into images and compares single pixels or whole pictures, then drives a
// combo box through its pop-up and its editable state. The three colours here stand in for palette
// roles, and since they differ from each other a pixel tells which role painted it. The tab tests
// grab shown widgets, while the other drawing tests call the style directly with a hand-filled
// option and need no window. Each test calls application() first, because palettes, pixmaps and
// widgets depend on it.
const QRgb kWindow = qRgb(200, 200, 200);
const QRgb kDark = qRgb(40, 40, 40);
const QRgb kLight = qRgb(250, 250, 250);

// Starts from the application's palette and replaces just the roles the pixel checks tell apart,
// so it must be called after application().
QPalette tabPalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(kWindow));
    palette.setColor(QPalette::Dark, QColor(kDark));
    palette.setColor(QPalette::Light, QColor(kLight));
    palette.setColor(QPalette::ButtonText, QColor(kDark));
    return palette;
}

TEST(StyledPushBTab, tab_that_is_on_stays_open_at_the_bottom_over_the_others_base_line)
{
    application();
    // Declared before the row, so it is destroyed after the buttons that use it; setStyle leaves
    // ownership with the caller.
    TavnoStyledPushBTab style;
    QWidget row;
    row.setPalette(tabPalette());
    auto* layout = new QHBoxLayout(&row);
    // With no spacing and no margins, tab i covers x from 40 * i to 40 * i + 39. The pixel
    // positions below depend on this: the middle tab is 40 to 79.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<QPushButton*> tabs;
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QPushButton(&row);
        tab->setCheckable(true);
        tab->setStyle(&style);
        tab->setFixedSize(40, 20);
        layout->addWidget(tab);
        tabs.append(tab);
    }
    tabs[1]->setChecked(true);
    ASSERT_TRUE(showAndWait(&row));
    const QImage image = row.grab().toImage();
    image.save(picturePath(QStringLiteral("push_button_tabs.png")));

    const int bottom = 19;
    // Offsets 5, 20 and 34 within the first tab, and the same offsets within the third, which
    // starts at 80.
    for (int x : {5, 20, 34, 85, 100, 114})
        EXPECT_EQ(image.pixel(x, bottom), kDark) << "base line under the tabs that are off, x " << x;
    for (int x : {45, 60, 74})
        EXPECT_EQ(image.pixel(x, bottom), kWindow) << "open bottom of the tab that is on, x " << x;
    // The tab that is on: dark outline, light inner line; the stubs join the base line.
    EXPECT_EQ(image.pixel(60, 0), kDark);
    EXPECT_EQ(image.pixel(60, 1), kLight);
    // The side outlines run one pixel in from the tab's edges, at 40 + 1 and 79 - 1, with the
    // light line next to each on the inner side.
    EXPECT_EQ(image.pixel(41, 10), kDark);
    EXPECT_EQ(image.pixel(42, 10), kLight);
    EXPECT_EQ(image.pixel(78, 10), kDark);
    EXPECT_EQ(image.pixel(77, 10), kLight);
    // The outermost columns are dark on the bottom row, so the base line reaches the open tab from
    // both neighbours without a gap.
    EXPECT_EQ(image.pixel(40, bottom), kDark);
    EXPECT_EQ(image.pixel(79, bottom), kDark);
    // Tabs that are off have no outline without the outline flag.
    EXPECT_EQ(image.pixel(20, 0), kWindow);
    EXPECT_EQ(image.pixel(1, 10), kWindow);
}

TEST(StyledPushBTab, outline_flag_draws_a_grey_outline_on_tabs_that_are_off)
{
    application();
    TavnoStyledPushBTab style(true);
    QPushButton tab;
    tab.setPalette(tabPalette());
    tab.setStyle(&style);
    tab.setFixedSize(40, 20);
    ASSERT_TRUE(showAndWait(&tab));
    const QImage image = tab.grab().toImage();
    EXPECT_EQ(image.pixel(1, 10), QColor(Qt::gray).rgb());
    // The top outline of an off tab lies on row 1, one lower than that of the tab that is on. The
    // grey is a fixed colour and not one of the palette's, while the base line below keeps the
    // Dark role.
    EXPECT_EQ(image.pixel(20, 1), QColor(Qt::gray).rgb());
    EXPECT_EQ(image.pixel(20, 19), kDark);
}

TEST(StyledPushBTab, other_elements_are_drawn_by_the_application_style)
{
    application();
    TavnoStyledPushBTab style;
    QPushButton button(QStringLiteral("Tab"));
    button.resize(60, 24);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // Set after initFrom, which fills in the button's own rectangle, so that the option covers
    // exactly the image.
    option.rect = QRect(0, 0, 60, 24);
    // Paints one element on a fresh transparent image with the given style. Option and widget are
    // the same for both styles, so any difference in the pictures comes from the style alone.
    const auto paint = [&](const QStyle* by, QStyle::ControlElement element) {
        QImage image(60, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        by->drawControl(element, &option, &painter, &button);
        return image;
    };
    for (QStyle::ControlElement element : {QStyle::CE_PushButtonBevel, QStyle::CE_PushButtonLabel, QStyle::CE_CheckBox})
        EXPECT_EQ(paint(&style, element), paint(QApplication::style(), element)) << int(element);
    // Without a widget even the push button itself is the application style's.
    QImage mine(60, 24, QImage::Format_ARGB32), theirs(60, 24, QImage::Format_ARGB32);
    mine.fill(Qt::transparent);
    theirs.fill(Qt::transparent);
    {
        // The inner block ends both painters before the images are compared.
        QPainter a(&mine), b(&theirs);
        style.drawControl(QStyle::CE_PushButton, &option, &a, nullptr);
        QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &b, nullptr);
    }
    EXPECT_EQ(mine, theirs);
}

// Same size as the icon size asked for below, so the icon is drawn unscaled and its edges fall on
// known pixels.
QPixmap solid(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// Draws a tool button with the given state straight through the style and returns the picture. The
// icon has its own colour for each mode: red for normal, blue for active, green for on. The colour
// found in the picture therefore names the pixmap the style picked.
QImage drawToolButton(const QStyle& style, QStyle::State state, QStyle::SubControls active = QStyle::SC_None,
                      bool menu = false)
{
    QIcon icon;
    icon.addPixmap(solid(Qt::red), QIcon::Normal, QIcon::Off);
    icon.addPixmap(solid(Qt::blue), QIcon::Active, QIcon::Off);
    icon.addPixmap(solid(Qt::green), QIcon::Normal, QIcon::On);
    QToolButton button;
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 40, 32);
    option.icon = icon;
    option.iconSize = QSize(16, 16);
    // Replaces the state initFrom took from the hidden button, so the caller's flags alone decide
    // the mode.
    option.state = state;
    option.subControls = QStyle::SC_ToolButton | (menu ? QStyle::SC_ToolButtonMenu : QStyle::SC_None);
    option.activeSubControls = active;
    option.features = menu ? QStyleOptionToolButton::MenuButtonPopup : QStyleOptionToolButton::None;
    QImage image(40, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &button);
    return image;
}

TEST(ToolButtonStyle, icon_is_drawn_bare_and_centred_in_the_mode_the_state_asks_for)
{
    application();
    TavnoToolButtonStyle style;
    // Auto-raise is part of the base because hovering picks the active icon only together with it:
    // the last case hovers without it and stays red.
    const QStyle::State base = QStyle::State_Enabled | QStyle::State_AutoRaise;
    struct Case {
        QStyle::State state;
        QRgb centre;
    };
    for (const Case& c : {Case{base, qRgb(255, 0, 0)}, Case{base | QStyle::State_MouseOver, qRgb(0, 0, 255)},
                          Case{base | QStyle::State_Sunken, qRgb(0, 255, 0)}, Case{base | QStyle::State_On, qRgb(0, 255, 0)},
                          Case{QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Raised, qRgb(255, 0, 0)}}) {
        const QImage image = drawToolButton(style, c.state);
        EXPECT_EQ(image.pixel(20, 16), c.centre) << int(c.state);
        // A 16 x 16 icon in 40 x 32 starts at x = (40 - 16) / 2 = 12 and y = (32 - 16) / 2 = 8.
        // This is its first pixel, and x = 11 below is the first one outside.
        EXPECT_EQ(image.pixel(12, 8), c.centre) << "16 x 16 centred";
        EXPECT_EQ(qAlpha(image.pixel(11, 16)), 0) << "no panel beside the icon";
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "no frame";
        EXPECT_EQ(qAlpha(image.pixel(38, 30)), 0);
    }
}

TEST(ToolButtonStyle, pressed_menu_part_draws_the_drop_down_button_and_the_arrow)
{
    application();
    TavnoToolButtonStyle style;
    const QStyle::State base = QStyle::State_Enabled;
    const QImage idle = drawToolButton(style, base, QStyle::SC_None, true);
    // Differs from the idle picture only in the active sub-control. The state has neither Sunken
    // nor On, so the press concerns the menu part and the icon stays red, not green.
    const QImage pressed = drawToolButton(style, base, QStyle::SC_ToolButtonMenu, true);
    const QImage bare = drawToolButton(style, base, QStyle::SC_None, false);
    EXPECT_NE(idle, bare) << "the arrow is always drawn";
    EXPECT_NE(pressed, idle) << "the pressed menu part gets its button";
    // The icon keeps its normal mode while the menu part is pressed.
    EXPECT_EQ(pressed.pixel(20, 16) == qRgb(255, 0, 0) || pressed.pixel(14, 16) == qRgb(255, 0, 0), true);
}

TEST(ComboBox, every_close_of_the_pop_up_is_reported)
{
    application();
    QWidget window;
    auto* combo = new TavnoComboBox(&window);
    combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
    ASSERT_TRUE(showAndWait(&window));
    // The spy is connected before the first pop-up opens, so it counts from zero.
    QSignalSpy closes(combo, &TavnoComboBox::popupHided);
    combo->showPopup();
    combo->hidePopup();
    // Checked without waiting: hidePopup() has to report before it returns.
    EXPECT_EQ(closes.count(), 1);
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    // The wait accepts two or more, and the exact count after it catches a close that is reported
    // twice.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return closes.count() >= 2; }));
    EXPECT_EQ(closes.count(), 2);
    // Index 0 was selected when the items were added to the empty box, and neither close may
    // change it.
    EXPECT_EQ(combo->currentIndex(), 0) << "closed without a choice";
}

TEST(ComboBox, editability_switches_through_the_style_engine)
{
    application();
    TavnoComboBox combo;
    combo.setEditable(true);
    ASSERT_TRUE(combo.isEditable());
    // The line edit exists only while the box is editable, so its coming and going shows that the
    // switch took effect in both directions.
    ASSERT_NE(combo.lineEdit(), nullptr);
    combo.setEditable(false);
    EXPECT_FALSE(combo.isEditable());
    EXPECT_EQ(combo.lineEdit(), nullptr);
}

} // namespace

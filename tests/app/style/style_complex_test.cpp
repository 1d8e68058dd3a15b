// Complex controls of the skinned look: spin boxes, combo boxes, sliders with tick marks and the
// parameter slider's groove brush, scroll bars, tool buttons with their halo, title bars, and the
// first-generation style's slider and wedge.
#include "PaintTestSupport.h"
#include "app/style/StyleOptionGeneralSlider.h"
#include "app/style/TavnoOldStyle.h"
#include "app/style/TavnoStyle.h"

#include <QAbstractSpinBox>
#include <QPainter>
#include <QSet>
#include <QSlider>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using namespace Tavno::Style;
using StyleTest::at;
using StyleTest::canvas;
using StyleTest::ProbeTheme;

// Draws complex controls off screen and checks the result pixel by pixel. Most tests build an
// option with optionFor or a helper on top of it, ask the style for sub-control rectangles, send
// the option through paint, and probe the image at places derived from those rectangles. Tests
// with a ProbeTheme ask which skin image covers a pixel; the others compare colours. The starting
// ground matters: on the transparent default an untouched image equals a fresh canvas, while the
// tick tests use the window colour so that marks stand out. Where a widget is passed, its
// tavnoShape property selects how a tool button is drawn.
QImage paint(const QStyle& style, QStyle::ComplexControl control, const QStyleOptionComplex* option,
             const QWidget* widget = nullptr, QSize size = QSize(200, 60), const QColor& ground = Qt::transparent)
{
    QImage image = canvas(size.width(), size.height(), ground);
    QPainter painter(&image);
    style.drawComplexControl(control, option, &painter, widget);
    return image;
}

// The default constructor of each option class sets the type and version by which a style
// recognises it, so those are not filled in here. The palette comes from the style under test and
// not from the application, which makes the colours independent of the style in force.
template <typename Option>
Option optionFor(const QStyle& style, const QRect& rect, QStyle::State state = QStyle::State_Enabled)
{
    Option option;
    option.rect = rect;
    option.state = state;
    option.palette = style.standardPalette();
    return option;
}

TEST(ComplexOptions, wrong_kinds_empty_and_negative_rectangles_paint_nothing)
{
    StyleTest::application();
    TavnoStyle style;
    // The last entry is the style's own control beyond Qt's list, the wedge that is drawn at the
    // end of this file.
    const QStyle::ComplexControl controls[] = {QStyle::CC_SpinBox,
                                               QStyle::CC_ComboBox,
                                               QStyle::CC_ScrollBar,
                                               QStyle::CC_Slider,
                                               QStyle::CC_ToolButton,
                                               QStyle::CC_TitleBar,
                                               QStyle::ComplexControl(QStyle::CC_CustomBase + 1)};
    for (QStyle::ComplexControl control : controls) {
        // A group-box option is the kind of none of them.
        const auto wrong = optionFor<QStyleOptionGroupBox>(style, QRect(5, 5, 80, 30));
        EXPECT_EQ(paint(style, control, &wrong), canvas(200, 60)) << control;
        // One rectangle has no width, one no height and one is negative in both directions. The
        // slider option is the right kind for sliders and scroll bars and the title-bar option for
        // title bars, so there the rectangle alone has to stop the painting; for the other
        // controls they are further wrong kinds.
        for (const QRect& rect : {QRect(5, 5, 0, 20), QRect(5, 5, 20, 0), QRect(30, 30, -10, -6)}) {
            auto slider = optionFor<QStyleOptionSlider>(style, rect);
            EXPECT_EQ(paint(style, control, &slider), canvas(200, 60)) << control;
            auto title = optionFor<QStyleOptionTitleBar>(style, rect);
            EXPECT_EQ(paint(style, control, &title), canvas(200, 60)) << control;
        }
        // A null option must be turned away before anything is read from it.
        EXPECT_EQ(paint(style, control, nullptr), canvas(200, 60)) << control;
    }
}

// Builds an 80 wide box with all four of its parts requested. The steps argument decides which
// arrows are usable, independently of the enabled state, which stays on.
QStyleOptionSpinBox spinBox(const QStyle& style, int height, QAbstractSpinBox::StepEnabled steps)
{
    auto spin = optionFor<QStyleOptionSpinBox>(style, QRect(0, 0, 80, height));
    spin.subControls =
        QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    spin.stepEnabled = steps;
    return spin;
}

TEST(SpinBoxes, a_tall_box_centres_its_strip_and_a_low_one_stretches_it)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    const auto both = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const auto tallBox = spinBox(style, 30, both), lowBox = spinBox(style, 20, both);
    const QImage tall = paint(style, QStyle::CC_SpinBox, &tallBox);
    // The strip is 19 pixels high. In a box of 30 it starts at (30 - 19) / 2 = 5 and covers rows 5
    // to 23, so rows 4 and 24 stay empty and the image's own rows run from 0 to 18.
    EXPECT_TRUE(theme.nameAt(tall, 30, 4).isEmpty());
    EXPECT_EQ(theme.hit(tall, 30, 5).name, QStringLiteral("skin/palette-input-htint.png"));
    EXPECT_EQ(theme.hit(tall, 30, 5).y, 0);
    EXPECT_EQ(theme.hit(tall, 30, 23).y, 18);
    EXPECT_TRUE(theme.nameAt(tall, 30, 24).isEmpty());
    EXPECT_EQ(theme.nameAt(tall, 0, 10), QStringLiteral("skin/palette-input-left.png"));

    // At a height of 20 the strip has to reach row 19 as well. A centred strip would start at (20
    // - 19) / 2 = 0 and end at row 18, leaving that last row empty.
    const QImage low = paint(style, QStyle::CC_SpinBox, &lowBox);
    EXPECT_EQ(theme.hit(low, 30, 0).name, QStringLiteral("skin/palette-input-htint.png"));
    EXPECT_EQ(theme.hit(low, 30, 19).name, QStringLiteral("skin/palette-input-htint.png"));
}

TEST(SpinBoxes, at_its_maximum_the_up_button_looks_disabled)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    // Only stepping down is allowed, as for a box at its maximum. The box itself remains enabled,
    // so the disabled look must be chosen for each arrow from stepEnabled.
    const auto spin = spinBox(style, 30, QAbstractSpinBox::StepDownEnabled);
    const QImage image = paint(style, QStyle::CC_SpinBox, &spin);
    const QRect up = style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp);
    const QRect down = style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(theme.nameAt(image, up.center().x(), up.center().y()),
              QStringLiteral("skin/palette-input-right-plus-disabled.png"));
    EXPECT_EQ(theme.nameAt(image, down.center().x(), down.center().y()),
              QStringLiteral("skin/palette-input-right-minus.png"));

    auto pressed = spinBox(style, 30, QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled);
    pressed.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
    // Pressed and hovered are states of the whole box; activeSubControls says which arrow they
    // apply to. The up arrow must therefore keep its plain image here. The rectangles found for
    // the first box still fit, because both boxes have the same size.
    pressed.activeSubControls = QStyle::SC_SpinBoxDown;
    const QImage clicked = paint(style, QStyle::CC_SpinBox, &pressed);
    EXPECT_EQ(theme.nameAt(clicked, up.center().x(), up.center().y()),
              QStringLiteral("skin/palette-input-right-plus.png"));
    EXPECT_EQ(theme.nameAt(clicked, down.center().x(), down.center().y()),
              QStringLiteral("skin/palette-input-right-minus-clicked.png"));
}

TEST(ComboBoxes, a_box_that_is_not_editable_is_one_button_under_the_pointer)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    auto combo =
        optionFor<QStyleOptionComboBox>(style, QRect(0, 0, 100, 18), QStyle::State_Enabled | QStyle::State_MouseOver);
    combo.subControls = QStyle::SC_All;
    combo.activeSubControls = QStyle::SC_None; // the pointer is over the text part
    // Although no part is named as active, the arrow end takes its hover image: a box that cannot
    // be edited reacts as a whole.
    const QImage image = paint(style, QStyle::CC_ComboBox, &combo);
    EXPECT_EQ(theme.nameAt(image, 0, 9), QStringLiteral("skin/palette-dropbox-left.png"));
    EXPECT_EQ(theme.nameAt(image, 50, 9), QStringLiteral("skin/palette-dropbox-htint.png"));
    EXPECT_EQ(theme.nameAt(image, 90, 9), QStringLiteral("skin/palette-dropbox-right-hover.png"));

    // Once editable, the left end comes from the input-field images and the arrow is a part of its
    // own. With the pointer over the text, the arrow keeps its plain image even though the box is
    // still in the hover state.
    combo.editable = true;
    const QImage editable = paint(style, QStyle::CC_ComboBox, &combo);
    EXPECT_EQ(theme.nameAt(editable, 0, 9), QStringLiteral("skin/palette-input-left.png"));
    EXPECT_EQ(theme.nameAt(editable, 95, 9), QStringLiteral("skin/palette-dropbox-arrow.png"));
    // Clearing the state removes both the enabled and the hover flag, so the disabled images have
    // to win at both ends.
    combo.state = QStyle::State_None;
    combo.editable = false;
    const QImage disabled = paint(style, QStyle::CC_ComboBox, &combo);
    EXPECT_EQ(theme.nameAt(disabled, 0, 9), QStringLiteral("skin/palette-dropbox-left-disabled.png"));
    EXPECT_EQ(theme.nameAt(disabled, 90, 9), QStringLiteral("skin/palette-dropbox-right-disabled.png"));
}

// A style whose tick offset is 8, so that ticks are 1 to 6 pixels long.
class EightPixelTicks : public TavnoStyle {
public:
    // Replaces the offset only where the base style reports a positive one. A slider without ticks
    // keeps the base value, so no room is set aside for marks that are not drawn.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override
    {
        if (metric == PM_SliderTickmarkOffset && TavnoStyle::pixelMetric(metric, option, widget) > 0)
            return 8;
        return TavnoStyle::pixelMetric(metric, option, widget);
    }
};

// Requests the groove and the ticks but not the handle, so no handle is painted into the rows
// above the groove that tickLengths counts.
QStyleOptionSlider tickedSlider(const QStyle& style, int minimum, int maximum, int interval)
{
    auto slider = optionFor<QStyleOptionSlider>(style, QRect(0, 0, 200, 40));
    slider.orientation = Qt::Horizontal;
    slider.minimum = minimum;
    slider.maximum = maximum;
    slider.tickInterval = interval;
    slider.tickPosition = QSlider::TicksAbove;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    return slider;
}

// Lengths of the tick marks above the groove, by column (0 where there is none).
QMap<int, int> tickLengths(const QImage& image, const QRect& groove, const QColor& ground)
{
    // A pixel counts as part of a tick when it differs from the ground, so the image must have
    // been painted on exactly that colour. The map is ordered by column, which makes keys() run
    // from left to right and first() and last() the ticks at the two ends.
    QMap<int, int> lengths;
    for (int x = 0; x < image.width(); ++x) {
        int length = 0;
        for (int y = 0; y < groove.top(); ++y)
            length += at(image, x, y) != ground ? 1 : 0;
        if (length)
            lengths.insert(x, length);
    }
    return lengths;
}

TEST(SliderTicks, ticks_grow_from_one_pixel_at_the_minimum_to_the_full_length_at_the_maximum)
{
    StyleTest::application();
    EightPixelTicks style;
    const auto slider = tickedSlider(style, 0, 100, 25);
    const QColor window = slider.palette.color(QPalette::Window);
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
    const QImage image = paint(style, QStyle::CC_Slider, &slider, nullptr, QSize(200, 60), window);
    const int available = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider);
    // A tick marks the centre of the handle at its value, not the handle's left edge, so half the
    // handle's length is added to the position.
    const int half = style.pixelMetric(QStyle::PM_SliderLength, &slider) / 2;
    const QMap<int, int> lengths = tickLengths(image, groove, window);
    // The number of ticks is checked first because first() and last() below need a map that is not
    // empty.
    ASSERT_EQ(lengths.size(), 5);
    QList<int> expectedColumns;
    // The expected columns use the same conversion a style uses for its handle: the value is
    // scaled to the available space, then moved by half a handle and the start of the groove.
    for (int value : {0, 25, 50, 75, 100})
        expectedColumns.append(QStyle::sliderPositionFromValue(0, 100, value, available) + half + groove.left());
    EXPECT_EQ(lengths.keys(), expectedColumns);
    EXPECT_EQ(lengths.first(), 1);
    EXPECT_EQ(lengths.last(), 6);
    int previous = 0;
    // Neighbouring ticks may have the same length once rounded to whole pixels, so the lengths
    // only have to avoid shrinking.
    for (int length : lengths) {
        EXPECT_GE(length, previous);
        previous = length;
    }
    // Every tick starts three pixels above the groove.
    for (int column : lengths.keys())
        EXPECT_NE(at(image, column, groove.top() - 3), window);
}

TEST(SliderTicks, the_last_interval_is_drawn_only_when_it_reaches_past_the_maximum_by_one)
{
    StyleTest::application();
    EightPixelTicks style;
    struct Case {
        int maximum, interval;
        QList<int> values;
    };
    // With 10 and 3 the value after 9 is 12, two past the maximum, and there is no tick for it.
    // With 9 and 2 the value after 8 is 10, one past the maximum, so a last tick appears at 9.
    // With 10 and 1 the ticks fall on the maximum itself.
    const Case cases[] = {
        {10, 3, {0, 3, 6, 9}}, {10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {9, 2, {0, 2, 4, 6, 8, 9}}};
    for (const Case& c : cases) {
        const auto slider = tickedSlider(style, 0, c.maximum, c.interval);
        const QColor window = slider.palette.color(QPalette::Window);
        const QRect groove = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
        const int available = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider);
        const int half = style.pixelMetric(QStyle::PM_SliderLength, &slider) / 2;
        // Values become columns by the same formula as in the previous test, with the case's own
        // maximum, so the comparison covers both the number and the place of the ticks.
        QList<int> expected;
        for (int value : c.values)
            expected.append(QStyle::sliderPositionFromValue(0, c.maximum, value, available) + half + groove.left());
        const QImage image = paint(style, QStyle::CC_Slider, &slider, nullptr, QSize(200, 60), window);
        EXPECT_EQ(tickLengths(image, groove, window).keys(), expected) << c.maximum << "/" << c.interval;
    }
    // A slider of a single value has no ticks.
    const auto single = tickedSlider(style, 5, 5, 1);
    // Minimum and maximum are both 5 here, so there is no distance over which ticks could be
    // spread.
    const QColor window = single.palette.color(QPalette::Window);
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &single, QStyle::SC_SliderGroove);
    EXPECT_TRUE(tickLengths(paint(style, QStyle::CC_Slider, &single, nullptr, QSize(200, 60), window), groove, window)
                    .isEmpty());
}

TEST(SliderGroove, a_version_two_option_fills_the_groove_inside_with_its_brush)
{
    StyleTest::application();
    TavnoStyle style;
    Tavno::GUI::StyleOptionGeneralSlider slider;
    slider.rect = QRect(0, 0, 200, 13);
    slider.state = QStyle::State_Enabled;
    slider.palette = style.standardPalette();
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    slider.subControls = QStyle::SC_SliderGroove;
    slider.backgroundBrush = QBrush(QColor(255, 0, 255));
    // The version tells the style that the option carries a brush. The test sets no version itself
    // before this point and relies on the class to supply 2.
    ASSERT_EQ(slider.version, 2);
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
    const QImage filled = paint(style, QStyle::CC_Slider, &slider);
    EXPECT_EQ(at(filled, 100, groove.center().y()), QColor(255, 0, 255));
    // The fill is inset from the groove. It begins two pixels in from the left and the top, so the
    // pixels one step in on either side still show the groove, as does the one near the bottom
    // right corner.
    EXPECT_EQ(at(filled, groove.left() + 2, groove.top() + 2), QColor(255, 0, 255));
    EXPECT_NE(at(filled, groove.left() + 1, groove.top() + 2), QColor(255, 0, 255));
    EXPECT_NE(at(filled, groove.left() + 2, groove.top() + 1), QColor(255, 0, 255));
    EXPECT_NE(at(filled, groove.right() - 1, groove.bottom() - 2), QColor(255, 0, 255));
    // Only the number changes and the brush stays set, so the fill must disappear because of the
    // version and not for want of a brush.
    slider.version = 1;
    EXPECT_NE(at(paint(style, QStyle::CC_Slider, &slider), 100, groove.center().y()), QColor(255, 0, 255));
}

TEST(ScrollBars, a_bar_that_cannot_scroll_shows_every_piece_disabled)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    auto bar =
        optionFor<QStyleOptionSlider>(style, QRect(0, 0, 100, 15), QStyle::State_Enabled | QStyle::State_Horizontal);
    // Minimum and maximum are both left at 0, so there is nothing to scroll. The option still
    // carries State_Enabled, and the disabled look has to follow from the empty range.
    bar.orientation = Qt::Horizontal;
    bar.subControls = QStyle::SC_All;
    bar.pageStep = 10;
    // Collects the names of the skin images met along row 7, the middle of the 15 pixel high bar.
    // A set is enough because the question is which pieces appear, not where.
    const auto names = [&](const QImage& image) {
        QSet<QString> found;
        for (int x = 0; x < 100; ++x)
            found.insert(theme.nameAt(image, x, 7));
        return found;
    };
    const QSet<QString> still = names(paint(style, QStyle::CC_ScrollBar, &bar));
    EXPECT_TRUE(still.contains(QStringLiteral("skin/scrollbars-h-left-disabled.png")));
    EXPECT_TRUE(still.contains(QStringLiteral("skin/scrollbars-h-right-disabled.png")));
    EXPECT_FALSE(still.contains(QStringLiteral("skin/scrollbars-h-left.png")) &&
                 still.contains(QStringLiteral("skin/scrollbars-h-slidingbar-tint.png")));
    // A bar without a range has no slider at all, not even a disabled one.
    for (const QString& name : still)
        EXPECT_FALSE(name.contains(QStringLiteral("slidingbar"))) << name.toStdString();

    // The same option with a range from 0 to 100 must bring back the normal arrow and the slider,
    // which shows that the range alone made the difference.
    bar.maximum = 100;
    const QSet<QString> moving = names(paint(style, QStyle::CC_ScrollBar, &bar));
    EXPECT_TRUE(moving.contains(QStringLiteral("skin/scrollbars-h-left.png")));
    EXPECT_TRUE(moving.contains(QStringLiteral("skin/scrollbars-h-slidingbar-left.png")));
}

// Requests the button part only, without a menu arrow, and leaves the icon null. The font is given
// in pixels so that the size of the text does not depend on the screen's resolution.
QStyleOptionToolButton toolButton(const QStyle& style, const QRect& rect, QStyle::State state,
                                  Qt::ToolButtonStyle buttonStyle, const QString& text)
{
    auto button = optionFor<QStyleOptionToolButton>(style, rect, state);
    button.subControls = QStyle::SC_ToolButton;
    button.toolButtonStyle = buttonStyle;
    button.text = text;
    button.font = QFont();
    button.font.setPixelSize(16);
    return button;
}

TEST(ToolButtons, a_tool_button_without_an_icon_in_icon_only_style_shows_just_its_panel)
{
    StyleTest::application();
    TavnoStyle style;
    QToolButton widget;
    widget.setProperty("tavnoShape", QStringLiteral("ToolType"));
    const auto button = toolButton(style, QRect(0, 0, 40, 30), QStyle::State_Enabled | QStyle::State_MouseOver,
                                   Qt::ToolButtonIconOnly, QStringLiteral("Tool"));
    // The reference image holds the panel alone, drawn with the same option and widget. The inner
    // block ends the painter before the image is compared.
    QImage panel = canvas(200, 60);
    {
        QPainter painter(&panel);
        style.drawPrimitive(QStyle::PE_PanelButtonTool, &button, &painter, &widget);
    }
    // The pointer state is there to make the panel visible. If the panel were blank, the
    // comparison below would also pass for a button that draws nothing.
    EXPECT_NE(panel, canvas(200, 60));
    // The option does carry a text, so equality also shows that icon-only style does not fall back
    // on the text when the icon is missing.
    EXPECT_EQ(paint(style, QStyle::CC_ToolButton, &button, &widget), panel);
}

TEST(ToolButtons, a_tool_button_shaped_as_a_button_takes_the_checked_image)
{
    ProbeTheme theme;
    TavnoStyle& style = theme.style();
    QToolButton widget;
    widget.setProperty("tavnoShape", QStringLiteral("ToolButton"));
    // Neither the pointer nor the pressed flag is set, so State_On by itself must select the
    // checked image.
    const auto button = toolButton(style, QRect(0, 0, 40, 30), QStyle::State_Enabled | QStyle::State_On,
                                   Qt::ToolButtonIconOnly, QString());
    EXPECT_EQ(theme.nameAt(paint(style, QStyle::CC_ToolButton, &button, &widget), 20, 15),
              QStringLiteral("skin/tool-button-checked.png"));
}

// The text of the button alone, drawn centred in its rectangle moved down by `shift`.
QImage glyphMask(const QStyle& style, const QStyleOptionToolButton& button, int shift)
{
    // A shifted mask is drawn as enabled whatever the button's state, while the unshifted one
    // follows that state and so matches the text as the button paints it.
    const bool enabled = button.state & QStyle::State_Enabled;
    // The mask is as large as the button and starts at 0, 0. Its coordinates agree with those of
    // the painted image only because the buttons here are placed at the origin.
    QImage mask = canvas(button.rect.width(), button.rect.height());
    QPainter painter(&mask);
    painter.setFont(button.font);
    style.drawItemText(&painter, mask.rect().translated(0, shift), Qt::AlignHCenter | Qt::AlignVCenter, button.palette,
                       shift != 0 || enabled, button.text, QPalette::ButtonText);
    return mask;
}

TEST(ToolButtons, text_only_buttons_under_the_pointer_glow_strongest_three_pixels_from_the_glyphs)
{
    StyleTest::application();
    TavnoStyle style;
    QToolButton widget;
    widget.setProperty("tavnoShape", QStringLiteral("None"));
    const auto button = toolButton(style, QRect(0, 0, 60, 36), QStyle::State_Enabled | QStyle::State_MouseOver,
                                   Qt::ToolButtonTextOnly, QStringLiteral("Wi"));
    const QImage image = paint(style, QStyle::CC_ToolButton, &button, &widget, QSize(60, 36));
    // The glow is measured from the glyphs one pixel lower; the text itself lies on top.
    const QImage shifted = glyphMask(style, button, 1), text = glyphMask(style, button, 0);
    int ringPixels = 0, farPixels = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Skips the glyphs the glow is measured from and each pixel touched by the real text,
            // since the text's own colour would hide the glow there. An alpha of 20 or less in the
            // shifted mask counts as background, which leaves out the faint edges of smoothed
            // text.
            if (shifted.pixelColor(x, y).alpha() > 20 || text.pixelColor(x, y).alpha() != 0)
                continue;
            // Searches the whole mask for the nearest glyph pixel and keeps the squared distance,
            // so the root is taken once per pixel. The work grows with the square of the button's
            // area, which at 60 by 36 is still moderate.
            int best = INT_MAX;
            for (int v = 0; v < 36; ++v)
                for (int u = 0; u < 60; ++u)
                    if (shifted.pixelColor(u, v).alpha() > 20)
                        best = std::min(best, (u - x) * (u - x) + (v - y) * (v - y));
            // Rounding to the nearest whole pixel gives the ring its width: squared distances 8, 9
            // and 10 all become 3, while 13 has a root of about 3.61 and becomes 4.
            const int distance = int(std::lround(std::sqrt(double(best))));
            if (distance == 3) {
                ++ringPixels;
                EXPECT_EQ(at(image, x, y), QColor(255, 255, 255, 200)) << x << "," << y;
            } else if (distance >= 7) {
                // From 7 pixels on nothing may be painted. Distances 1, 2 and 4 to 6 are left
                // unchecked, so the exact fall-off of the glow can change without failing here.
                ++farPixels;
                EXPECT_EQ(at(image, x, y).alpha(), 0) << x << "," << y;
            }
        }
    }
    // Guards against passing without having checked anything: if the text came out empty or filled
    // the button, the loops would find no pixels to compare.
    EXPECT_GT(ringPixels, 10);
    EXPECT_GT(farPixels, 10);

    // Disabled, or away from the pointer: no glow at all.
    for (QStyle::State state : {QStyle::State(QStyle::State_MouseOver), QStyle::State(QStyle::State_Enabled)}) {
        const auto quiet = toolButton(style, QRect(0, 0, 60, 36), state, Qt::ToolButtonTextOnly, QStringLiteral("Wi"));
        const QImage plain = paint(style, QStyle::CC_ToolButton, &quiet, &widget, QSize(60, 36));
        const QImage quietText = glyphMask(style, quiet, 0);
        // Outside the glyphs the image must remain fully transparent. The mask is made from this
        // button's own state, so it covers the text as drawn for a disabled button too.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 60; ++x)
                if (quietText.pixelColor(x, y).alpha() == 0)
                    ASSERT_EQ(at(plain, x, y).alpha(), 0) << x << "," << y;
    }
}

QStyleOptionTitleBar titleBar(const QStyle& style, Qt::WindowStates windowState, bool active)
{
    auto bar = optionFor<QStyleOptionTitleBar>(style, QRect(0, 0, 300, 22));
    bar.subControls = QStyle::SC_All;
    // The minimise and maximise hints are what give the bar those buttons; without them their
    // rectangles could not be probed.
    bar.titleBarFlags =
        Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // Window states and the active flag share one integer. Their bits do not overlap, so a bar can
    // be minimised and active at the same time.
    bar.titleBarState = int(windowState) | (active ? int(QStyle::State_Active) : 0);
    bar.text = QStringLiteral("Image");
    return bar;
}

// The glyphs have two tones, a body and a lighter edge. Telling them apart lets a probe notice a
// shift of a single pixel, which a check for "something drawn" would miss.
const QColor kGlyphBody(0x28, 0x2E, 0x40), kGlyphEdge(0x3F, 0x48, 0x62);

TEST(TitleBars, fifteen_pixel_buttons_place_their_glyphs_a_third_in_and_restore_a_three_and_a_half_in)
{
    StyleTest::application();
    TavnoStyle style;
    const auto bar = titleBar(style, Qt::WindowMaximized, true);
    const QImage image = paint(style, QStyle::CC_TitleBar, &bar, nullptr, QSize(300, 22));
    const QRect close = style.subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton);
    const QRect restore = style.subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarNormalButton);
    const QRect minimise = style.subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarMinButton);
    // The offsets used below hold for this size only: 15 / 3 = 5 for most glyphs and 15 / 3.5, cut
    // to a whole number, is 4 for restore.
    ASSERT_EQ(close.size(), QSize(15, 15));
    ASSERT_EQ(restore.size(), QSize(15, 15));
    // A maximised window offers restore in place of maximise, so the maximise button must have no
    // rectangle.
    ASSERT_TRUE(style.subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarMaxButton).isNull());

    // Close: x offset 5, the cross's end points at (l + 5, t + 5), its body one pixel in.
    EXPECT_EQ(at(image, close.left() + 5, close.top() + 5), kGlyphEdge);
    EXPECT_EQ(at(image, close.left() + 6, close.top() + 6), kGlyphBody);
    EXPECT_EQ(at(image, close.left() + 7, close.top() + 7), kGlyphBody);
    EXPECT_NE(at(image, close.left() + 4, close.top() + 4), kGlyphEdge);
    // Restore: offset 4; the front window's left side runs down column l + 4 below its top at t + 7.
    EXPECT_EQ(at(image, restore.left() + 4, restore.top() + 7), kGlyphEdge);
    EXPECT_EQ(at(image, restore.left() + 4, restore.top() + 8), kGlyphBody);
    // Minimise: a two-pixel bar below the centre.
    const QPoint centre((minimise.left() + minimise.right()) / 2, (minimise.top() + minimise.bottom()) / 2);
    // In a 15 pixel button the centre computed above is 7 in from the left and the top, which puts
    // the two rows of the bar at 10 and 11. The edge colour is found at its left end, three
    // columns from the centre.
    EXPECT_EQ(at(image, centre.x(), centre.y() + 3), kGlyphBody);
    EXPECT_EQ(at(image, centre.x(), centre.y() + 4), kGlyphBody);
    EXPECT_EQ(at(image, centre.x() - 3, centre.y() + 3), kGlyphEdge);

    // Not maximised: maximise instead of restore, its outline a third in.
    const auto normal = titleBar(style, Qt::WindowNoState, true);
    const QImage normalImage = paint(style, QStyle::CC_TitleBar, &normal, nullptr, QSize(300, 22));
    const QRect maximise = style.subControlRect(QStyle::CC_TitleBar, &normal, QStyle::SC_TitleBarMaxButton);
    ASSERT_EQ(maximise.size(), QSize(15, 15));
    EXPECT_EQ(at(normalImage, maximise.left() + 5, maximise.top() + 5), kGlyphEdge);
    // The corner has the edge colour, while further down the left side and just under the top line
    // the body colour takes over.
    EXPECT_EQ(at(normalImage, maximise.left() + 5, maximise.top() + 7), kGlyphBody);
    EXPECT_EQ(at(normalImage, maximise.left() + 7, maximise.top() + 6), kGlyphBody);
}

TEST(TitleBars, a_minimised_bar_is_closed_at_the_bottom)
{
    StyleTest::application();
    TavnoStyle style;
    const QColor outer(0x39, 0x39, 0x39);
    for (const bool active : {true, false}) {
        const auto open = titleBar(style, Qt::WindowNoState, active);
        // Row 21 is the last of the 22. An open window's bar continues into the frame below it, so
        // the closing line must be missing there.
        EXPECT_NE(at(paint(style, QStyle::CC_TitleBar, &open, nullptr, QSize(300, 22)), 150, 21), outer);
        const auto minimised = titleBar(style, Qt::WindowMinimized, active);
        const QImage image = paint(style, QStyle::CC_TitleBar, &minimised, nullptr, QSize(300, 22));
        EXPECT_EQ(at(image, 150, 21), outer);
        // At both ends the line is also looked for one column in and one row up from the corner of
        // the 300 pixel wide bar, where it joins the sides.
        EXPECT_EQ(at(image, 1, 20), outer);
        EXPECT_EQ(at(image, 298, 20), outer);
    }
    // The plate is blue when active and grey when not.
    const auto activeBar = titleBar(style, Qt::WindowNoState, true);
    const QColor blue = at(paint(style, QStyle::CC_TitleBar, &activeBar, nullptr, QSize(300, 22)), 40, 12);
    // In a grey the red and blue parts are equal, so a lead of more than 30 for blue rules out the
    // inactive plate without fixing the exact gradient colour.
    EXPECT_GT(blue.blue(), blue.red() + 30);
}

TEST(OldStyle, draws_horizontal_sliders_only_and_a_wedge_whose_marker_follows_the_value)
{
    StyleTest::application();
    TavnoOldStyle style;
    auto slider = optionFor<QStyleOptionSlider>(style, QRect(0, 0, 100, 8));
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    // Position and value are set together, so the handle stands in the middle whichever of the two
    // the style reads.
    slider.sliderPosition = slider.sliderValue = 50;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    EXPECT_NE(paint(style, QStyle::CC_Slider, &slider), canvas(200, 60));
    slider.orientation = Qt::Vertical;
    // The rectangle is turned along with the orientation, so that a blank image comes from the
    // orientation and not from a shape the slider would not fit.
    slider.rect = QRect(0, 0, 8, 50);
    EXPECT_EQ(paint(style, QStyle::CC_Slider, &slider), canvas(200, 60));

    const QStyle::ComplexControl wedge = QStyle::ComplexControl(QStyle::CC_CustomBase + 1);
    auto value = optionFor<QStyleOptionSlider>(style, QRect(0, 0, 50, 20));
    value.maximum = 100;
    value.sliderValue = 100;
    // The marker's start is the value's share of the width less 10: 100 / 100 * (50 - 10) = 40.
    // Column 45 then lies inside the marker and column 5 well outside it.
    const QImage full = paint(style, wedge, &value, nullptr, QSize(50, 20));
    EXPECT_EQ(at(full, 45, 17), QColor(Qt::white)); // x0 = w - 10 = 40
    EXPECT_NE(at(full, 5, 17), QColor(Qt::white));
    // A range ending at 0 keeps the marker at the start.
    value.maximum = 0;
    // With a maximum of 0 there is no range to take a share of, so this case must be caught before
    // a division by it. The marker then starts at 0 and covers column 5.
    value.sliderValue = 0;
    const QImage empty = paint(style, wedge, &value, nullptr, QSize(50, 20));
    EXPECT_EQ(at(empty, 5, 17), QColor(Qt::white));
    // A point away from the marker shows the wedge's own colour, so the wedge is still drawn when
    // the range is empty.
    EXPECT_EQ(at(empty, 30, 12), QColor(145, 160, 201));
}

} // namespace

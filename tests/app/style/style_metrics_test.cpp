// Sizes, spacing and part rectangles of the skinned style, checked against the skin images
// they derive from and against the base style where the skinned style defers to it.
#include "StyleTestSupport.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleManager.h"
#include "app/style/TavnoStyle.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Tavno::Style;

// Reads the size straight from the built-in resources, without asking the style, so expected
// values follow the artwork when an image is replaced. An image that cannot be loaded gives 0 x 0.
QSize skin(const char* name) { return QImage(QStringLiteral(":/style/") + QLatin1String(name)).size(); }

// Puts a fresh TavnoStyle in force before each test, because widgets created without a style of
// their own take the application's. A separate Windows style serves as the yardstick for values
// the skinned style passes on to its base.
class StyleMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        StyleTest::application();
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
        // The cast is unchecked. It relies on createStyle returning a TavnoStyle for this built-in
        // name.
        m_Style = static_cast<TavnoStyle*>(QApplication::style());
        m_Windows.reset(QStyleFactory::create(QStringLiteral("Windows")));
        ASSERT_NE(m_Windows, nullptr);
    }

    // Describes a horizontal bar 15 pixels thick with its slider at the minimum. Tests change
    // single fields afterwards, such as sliderPosition, to move the slider.
    QStyleOptionSlider scrollBar(int length, int minimum, int maximum, bool enabled = true) const
    {
        QStyleOptionSlider option;
        option.rect = QRect(0, 0, length, 15);
        option.orientation = Qt::Horizontal;
        // The orientation is given twice, as a field and as a state flag, to keep the two in
        // agreement for code that reads either one.
        option.state = QStyle::State_Horizontal | (enabled ? QStyle::State_Enabled : QStyle::State_None);
        option.minimum = minimum;
        option.maximum = maximum;
        option.pageStep = 10;
        option.sliderPosition = minimum;
        return option;
    }

    // Borrowed from the application, which owns it. The pointer is good only until another style
    // is applied.
    TavnoStyle* m_Style = nullptr;
    std::unique_ptr<QStyle> m_Windows;
};

TEST_F(StyleMetrics, slider_and_indicator_sizes_are_those_of_their_images)
{
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SliderLength), 13);
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SliderThickness), skin("skin/palette-slider-button.png").height());
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SliderControlThickness), skin("skin/palette-slider-h-tint.png").height());
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_IndicatorWidth), skin("skin/checkbox-normal.png").width());
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), skin("skin/radiobutton-normal.png").height());
    // The four layout margins and the size grip share one value, the height of the grip image less
    // 5.
    const int margin = skin("skin/statusbar-resizeico.png").height() - 5;
    for (QStyle::PixelMetric metric : {QStyle::PM_LayoutLeftMargin, QStyle::PM_LayoutTopMargin, QStyle::PM_LayoutRightMargin,
                                       QStyle::PM_LayoutBottomMargin, QStyle::PM_SizeGripSize})
        EXPECT_EQ(m_Style->pixelMetric(metric), margin) << metric;
    // A metric number beyond Qt's own range, reached by a cast. Its value is fixed and not taken
    // from an image.
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 1)), 17);
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SplitterWidth), 4);
}

TEST_F(StyleMetrics, the_old_style_measures_sliders_by_its_own_images)
{
    // Created directly and never applied. TavnoStyle stays in force meanwhile, so the sizes below
    // show that this style measures images under its own prefix, not those of the style in force.
    TavnoOldStyle old;
    const QSize brush = QImage(QStringLiteral(":/OldStyle/skin/slider_brush.png")).size();
    ASSERT_FALSE(brush.isEmpty());
    EXPECT_EQ(old.pixelMetric(QStyle::PM_SliderThickness), brush.height());
    EXPECT_EQ(old.pixelMetric(QStyle::PM_SliderLength), brush.width());
    EXPECT_EQ(old.pixelMetric(QStyle::PM_SliderControlThickness),
              QImage(QStringLiteral(":/OldStyle/skin/slider_grey_brush.png")).height());
    // Without an option there is no length to subtract from, and the answer is 0. With the 90 wide
    // option below it is 90 less the handle's width.
    EXPECT_EQ(old.pixelMetric(QStyle::PM_SliderSpaceAvailable), 0);
    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.rect = QRect(0, 0, 90, 20);
    EXPECT_EQ(old.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 90 - brush.width());
    // The offered width of 90 is kept, while the offered height of 50 gives way to the height of
    // the handle image.
    EXPECT_EQ(old.sizeFromContents(QStyle::CT_Slider, &slider, QSize(90, 50)), QSize(90, brush.height()));
    // The hint is a mask of mouse buttons, and 1 is Qt::LeftButton: a left click on the groove
    // moves the handle straight to that spot.
    EXPECT_EQ(old.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), 1);
    EXPECT_EQ(old.pixelMetric(QStyle::PM_ButtonMargin), m_Windows->pixelMetric(QStyle::PM_ButtonMargin));
}

TEST_F(StyleMetrics, small_icons_follow_the_widgets_shape)
{
    QToolButton tool, menu, other;
    tool.setProperty(tavnoShapeProperty, QLatin1String(tavnoShapeTool));
    menu.setProperty(tavnoShapeProperty, QLatin1String(tavnoIconMenu));
    // A shape the style does not recognise must not change anything: the size is then the base
    // style's, as it is when no widget is passed at all.
    other.setProperty(tavnoShapeProperty, QStringLiteral("Unknown"));
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tool), 27);
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu), 20);
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &other),
              m_Windows->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &other));
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_SmallIconSize), m_Windows->pixelMetric(QStyle::PM_SmallIconSize));
}

TEST_F(StyleMetrics, scroll_bars_are_as_thick_as_their_familys_arrow_images)
{
    const struct {
        const char* shape;
        const char* image;
    } families[] = {{"", "skin/scrollbars-h-left.png"},
                    {"ScrollMini", "skin/mini/scrollbars-h-left.png"},
                    {"ScrollMidi", "skin/midi/scrollbars-h-left.png"}};
    for (const auto& family : families) {
        for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            QScrollBar bar(orientation);
            bar.setProperty(tavnoShapeProperty, QLatin1String(family.shape));
            // The extent is the height of the horizontal arrow image for vertical bars as well, so
            // both orientations of a family have the same thickness.
            EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar), skin(family.image).height())
                << family.shape;
        }
    }
    // Guards the loop above: were the two images equally high, a style that ignored the shape
    // property would still pass for "ScrollMini".
    EXPECT_NE(skin("skin/mini/scrollbars-h-left.png").height(), skin("skin/scrollbars-h-left.png").height());
}

TEST_F(StyleMetrics, a_tall_spin_box_keeps_its_buttons_in_a_centred_band)
{
    const QSize button = skin("skin/palette-input-right-plus.png");
    // The numbers below are worked out for buttons of 16 x 9. The test stops here if the artwork
    // changes, as they would all need recalculating.
    ASSERT_EQ(button, QSize(16, 9));
    QStyleOptionSpinBox option;
    option.rect = QRect(0, 0, 80, 30);
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    // 2 x 9 + 1 = 19 rows, (30 - 19) / 2 = 5 below the top.
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxFrame), QRect(0, 5, 80, 19));
    // The buttons touch the right edge, 80 - 16 = 64. The upper one covers rows 5 to 13 and the
    // lower one rows 14 to 22, which leaves row 23 of the band free.
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp), QRect(64, 5, 16, 9));
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown), QRect(64, 14, 16, 9));
    // The field keeps one pixel clear of the band at the left, top and bottom, and ends at column
    // 63, right before the buttons.
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField),
              QRect(QPoint(1, 6), QPoint(63, 22)));

    option.rect = QRect(0, 0, 80, 20); // one row too many for a band: the whole box
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxFrame), option.rect);
    option.rect = QRect(0, 0, 80, 15); // too low: buttons of (15 - 1) / 2 = 7 rows
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp), QRect(64, 0, 16, 7));
    // The lower button follows at once on row 7. Together they take 14 of the 15 rows, and the odd
    // one stays free at the bottom.
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown), QRect(64, 7, 16, 7));
    option.buttonSymbols = QAbstractSpinBox::NoButtons;
    EXPECT_TRUE(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp).isNull());
    // Without buttons the field takes over their columns and ends one pixel inside the box, whose
    // last column is 79.
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField).right(), 78);
}

TEST_F(StyleMetrics, layout_spacing_between_control_kinds)
{
    // Each row is an ordered pair: the first control stands to the left of or above the second.
    // Both directions are listed because they can differ, as for two radio buttons, 8 apart side
    // by side but only 1 when stacked.
    const struct {
        QSizePolicy::ControlType first, second;
        int horizontal, vertical;
    } cases[] = {
        {QSizePolicy::Label, QSizePolicy::LineEdit, 5, 5},
        {QSizePolicy::RadioButton, QSizePolicy::RadioButton, 8, 1},
        {QSizePolicy::CheckBox, QSizePolicy::RadioButton, 8, 2},
        {QSizePolicy::LineEdit, QSizePolicy::ButtonBox, 11, 11},
        {QSizePolicy::ButtonBox, QSizePolicy::ButtonBox, 11, 11},
        {QSizePolicy::PushButton, QSizePolicy::Label, 10, 9},
        {QSizePolicy::LineEdit, QSizePolicy::RadioButton, 8, 7},
        {QSizePolicy::Label, QSizePolicy::ToolButton, 5, 5},
        {QSizePolicy::ToolButton, QSizePolicy::ToolButton, 6, 6},
        {QSizePolicy::GroupBox, QSizePolicy::Label, 11, 11},
    };
    for (const auto& c : cases) {
        // The control types are streamed as numbers, so a failure names the pair to look up in the
        // table.
        EXPECT_EQ(m_Style->layoutSpacing(c.first, c.second, Qt::Horizontal), c.horizontal) << c.first << "," << c.second;
        EXPECT_EQ(m_Style->layoutSpacing(c.first, c.second, Qt::Vertical), c.vertical) << c.first << "," << c.second;
    }
}

TEST_F(StyleMetrics, layouts_place_widgets_with_the_styles_spacing)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* first = new QRadioButton(QStringLiteral("one"));
    auto* second = new QRadioButton(QStringLiteral("two"));
    layout->addWidget(first);
    layout->addWidget(second);
    // The stretch takes up the spare height of the 100 pixel column. Without it that height could
    // be shared out between the buttons and hide the spacing under test.
    layout->addStretch();
    column.resize(200, 100);
    // Activating the layout sets the geometries at once, without showing the widget or waiting for
    // events.
    layout->activate();
    // QRect::bottom() is the last row inside the rectangle, so one more is subtracted to count the
    // free rows between: a bottom of 20 and a top of 22 give 22 - 20 - 1 = 1. That is the vertical
    // spacing of two radio buttons in the table above.
    EXPECT_EQ(second->geometry().top() - first->geometry().bottom() - 1, 1);

    QWidget row;
    auto* rowLayout = new QHBoxLayout(&row);
    auto* label = new QLabel(QStringLiteral("Name"));
    auto* edit = new QLineEdit;
    rowLayout->addWidget(label);
    rowLayout->addWidget(edit);
    row.resize(300, 60);
    rowLayout->activate();
    EXPECT_EQ(edit->geometry().left() - label->geometry().right() - 1, 5);
    // The first widget starts right after the left margin, which is the grip image's height less
    // 5, as in the pixel metrics.
    EXPECT_EQ(label->geometry().left(), skin("skin/statusbar-resizeico.png").height() - 5);
}

TEST_F(StyleMetrics, scroll_bar_parts_along_the_bar)
{
    // The arrow image is wider than the area of the arrow button by skinScrollCapWidth. What
    // remains, b, is the length of the button at either end, and the rectangles below are counted
    // from it.
    const int b = skin("skin/scrollbars-h-left.png").width() - skinScrollCapWidth;
    ASSERT_GT(b, 0);
    // minimum == maximum: the slider fills the track between the arrow areas.
    QStyleOptionSlider full = scrollBar(200, 5, 5);
    // Both corners are inclusive. With b = 16, for example, the slider would cover columns 16 to
    // 183, which is 200 - 2 x 16 = 168 pixels.
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &full, QStyle::SC_ScrollBarSlider),
              QRect(QPoint(b, 0), QPoint(199 - b, 14)));
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &full, QStyle::SC_ScrollBarSubLine), QRect(0, 0, b, 15));
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &full, QStyle::SC_ScrollBarAddLine), QRect(200 - b, 0, b, 15));
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &full, QStyle::SC_ScrollBarGroove),
              QRect(QPoint(b, 0), QPoint(199 - b, 14)));

    // Disabled: no slider, and the two page areas meet at half the length.
    QStyleOptionSlider disabled = scrollBar(200, 0, 100, false);
    // The range 0 to 100 would leave room to scroll, so it is the missing State_Enabled that takes
    // the slider away. The page areas then split the 200 pixels into columns up to 99 and from
    // 100.
    EXPECT_TRUE(m_Style->subControlRect(QStyle::CC_ScrollBar, &disabled, QStyle::SC_ScrollBarSlider).isNull());
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &disabled, QStyle::SC_ScrollBarSubPage).right(), 99);
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &disabled, QStyle::SC_ScrollBarAddPage).left(), 100);

    // A short page gives the minimum slider, placed by the value along the free track.
    QStyleOptionSlider small = scrollBar(200, 0, 1000);
    // At the maximum the slider has to touch the far arrow area. A page of 10 against a range of
    // 1000 is about one percent of a track shorter than 200 pixels, under two pixels, so the
    // minimum length takes over.
    small.sliderPosition = 1000;
    const QRect slider = m_Style->subControlRect(QStyle::CC_ScrollBar, &small, QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(slider.width(), m_Style->pixelMetric(QStyle::PM_ScrollBarSliderMin));
    EXPECT_EQ(slider.right(), 199 - b);
    // Hit testing must agree with the rectangles: the centre of the slider finds the slider, and a
    // point near the left end finds the arrow there.
    EXPECT_EQ(m_Style->hitTestComplexControl(QStyle::CC_ScrollBar, &small, slider.center()), QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(m_Style->hitTestComplexControl(QStyle::CC_ScrollBar, &small, QPoint(1, 7)), QStyle::SC_ScrollBarSubLine);

    // "ScrollOver" bars end their add areas one pixel beyond the bar.
    QScrollBar over(Qt::Horizontal);
    over.setProperty(tavnoShapeProperty, QLatin1String(tavnoShapeScrollOver));
    // The option is the same as before, and the widget is passed for its shape property. The usual
    // last column of 199 becomes 200, and the page area below ends at 200 - b instead of 199 - b.
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &full, QStyle::SC_ScrollBarAddLine, &over).right(), 200);
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ScrollBar, &disabled, QStyle::SC_ScrollBarAddPage, &over).right(),
              200 - b);

    // The tiny contents size has no influence. A bar needs room for two arrow areas with the
    // shortest slider between them.
    const QSize size = m_Style->sizeFromContents(QStyle::CT_ScrollBar, &full, QSize(1, 1));
    EXPECT_EQ(size, QSize(m_Style->pixelMetric(QStyle::PM_ScrollBarSliderMin) + 2 * b,
                          m_Style->pixelMetric(QStyle::PM_ScrollBarExtent)));
}

TEST_F(StyleMetrics, push_buttons_are_sized_by_their_end_images)
{
    QPushButton withText(QStringLiteral("OK")), without, left(QStringLiteral("OK"));
    left.setProperty(tavnoShapeProperty, QLatin1String(tavnoShapeLeft));
    // The option carries no text. All three calls share it, so differences between the results can
    // come only from the widgets.
    QStyleOptionButton option;
    const QSize contents(40, 12);
    const QSize a = m_Style->sizeFromContents(QStyle::CT_PushButton, &option, contents, &withText);
    const QSize b = m_Style->sizeFromContents(QStyle::CT_PushButton, &option, contents, &without);
    const QSize c = m_Style->sizeFromContents(QStyle::CT_PushButton, &option, contents, &left);
    // A button with text is 10 wider than one without, on top of the contents size, which is the
    // same 40 x 12 in each call.
    EXPECT_EQ(a.width() - b.width(), 10);
    // Both buttons have the text "OK", so the 10 pixels for text cancel out. What is left is the
    // part the left shape saves: its end image's width less 1.
    EXPECT_EQ(a.width() - c.width(), skin("skin/palette-button-left.png").width() - 1);
    EXPECT_EQ(a.height(), skin("skin/palette-button-tint.png").height());
    // No style is set on the button, so its size hint runs through the application's style and
    // must arrive at the same height.
    EXPECT_EQ(withText.sizeHint().height(), skin("skin/palette-button-tint.png").height());

    QSpinBox spin;
    EXPECT_EQ(spin.sizeHint().height(), skin("skin/palette-input-htint.png").height());
}

TEST_F(StyleMetrics, title_bars_are_at_least_thirty_high)
{
    QWidget small;
    QFont font = small.font();
    // The size is set in pixels, not points, so that the result does not hang on the screen's
    // resolution.
    font.setPixelSize(8);
    small.setFont(font);
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &small), 30);
    QWidget large;
    font.setPixelSize(60);
    large.setFont(font);
    EXPECT_EQ(m_Style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &large), large.fontMetrics().lineSpacing());
    // Confirms that the large font does exceed the floor of 30. Otherwise the check before it
    // could not tell the line spacing from the minimum.
    EXPECT_GT(large.fontMetrics().lineSpacing(), 30);
}

TEST_F(StyleMetrics, an_overlaid_right_tab_button_sits_as_far_from_the_edge_as_from_top_and_bottom)
{
    QWidget tabBar;
    // The overlay is switched on by this dynamic property of the widget, while the option is the
    // same for both widgets below.
    tabBar.setProperty("styleOverlayTabButtonRight", true);
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 120, 24);
    tab.shape = QTabBar::RoundedNorth;
    tab.rightButtonSize = QSize(14, 14);
    tab.state = QStyle::State_Enabled;
    const QRect button = m_Style->subElementRect(QStyle::SE_TabBarTabRightButton, &tab, &tabBar);
    // The tab starts at row 0, so the button's top is the number of rows above it. With 24 rows
    // and a button of 14 both gaps are (24 - 14) / 2 = 5, and the button must then end at column
    // 119 - 5 = 114.
    const int above = button.top(), below = tab.rect.bottom() - button.bottom();
    EXPECT_EQ(button.size(), QSize(14, 14));
    EXPECT_EQ(above, below);
    EXPECT_EQ(tab.rect.right() - button.right(), above);
    // Without the overlay the text stops before the button; with it, it runs under it.
    QWidget plain;
    const QRect text = m_Style->subElementRect(QStyle::SE_TabBarTabText, &tab, &plain);
    const QRect overlaid = m_Style->subElementRect(QStyle::SE_TabBarTabText, &tab, &tabBar);
    // The overlaid text gains the button's width of 14 and the 4 pixels of space that otherwise
    // separate the two.
    EXPECT_EQ(overlaid.right() - text.right(), 14 + 4);
}

TEST_F(StyleMetrics, slider_handle_is_centred_on_its_groove)
{
    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.rect = QRect(0, 0, 100, 13);
    slider.minimum = 0;
    slider.maximum = 100;
    // The value stands at the maximum, which should push the handle's right edge to the last
    // column, 99.
    slider.sliderPosition = 100;
    const QRect groove = m_Style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
    const QRect handle = m_Style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle);
    EXPECT_EQ(groove.height(), skin("skin/palette-slider-h-tint.png").height());
    EXPECT_EQ(handle.size(), skin("skin/palette-slider-button.png"));
    // QRect::center() rounds to whole pixels, so groove and handle may differ in height by an odd
    // number of rows and still match.
    EXPECT_EQ(groove.center().y(), handle.center().y());
    EXPECT_EQ(handle.right(), 99);
    slider.tickPosition = QSlider::TicksBothSides;
    // With ticks on both sides the box is 24 rows taller than the 13 used above. The groove has to
    // start at row 12, half of those extra rows, and the handle has to follow it.
    slider.rect = QRect(0, 0, 100, 37);
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove).top(), 12);
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle).center().y(),
              m_Style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove).center().y());
}

TEST_F(StyleMetrics, combo_boxes_leave_their_end_images_to_the_edit_field)
{
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 18);
    combo.editable = false;
    const QRect field = m_Style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField);
    EXPECT_EQ(field.left(), skin("skin/palette-dropbox-left.png").width());
    // The field stops right before the arrow, which takes the width of the right image. Were that
    // 18, the field would end at column 81 and the arrow would cover 82 to 99.
    EXPECT_EQ(field.right(), 99 - skin("skin/palette-dropbox-right.png").width());
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow).width(),
              skin("skin/palette-dropbox-right.png").width());
    EXPECT_EQ(m_Style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    // An editable box is drawn like an input field, so its left end is measured by the input image
    // instead of the drop-down one. The popup hint changes as well, from 1 to 0, the value also
    // given without an option.
    combo.editable = true;
    EXPECT_EQ(m_Style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField).left(),
              skin("skin/palette-input-left.png").width());
    EXPECT_EQ(m_Style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    EXPECT_EQ(m_Style->styleHint(QStyle::SH_ComboBox_Popup), 0);
}

TEST_F(StyleMetrics, window_frames_lose_their_corner_pixels)
{
    QStyleOptionTitleBar title;
    title.rect = QRect(0, 0, 50, 30);
    QStyleHintReturnMask mask;
    // The return value of 1 says that the mask was filled in. The region itself comes back through
    // the last argument.
    EXPECT_EQ(m_Style->styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    // Three pixels go at either top corner, two in the top row and one below, but only a single
    // one at either bottom corner. The last column is 49 and the last row 29.
    for (const QPoint& corner : {QPoint(0, 0), QPoint(1, 0), QPoint(49, 0), QPoint(48, 0), QPoint(0, 1), QPoint(49, 1),
                                 QPoint(0, 29), QPoint(49, 29)})
        EXPECT_FALSE(mask.region.contains(corner)) << corner.x() << "," << corner.y();
    // These are mostly the direct neighbours of the removed pixels, so a corner cut too deeply is
    // noticed too.
    for (const QPoint& kept : {QPoint(2, 0), QPoint(1, 1), QPoint(1, 29), QPoint(0, 28), QPoint(25, 15)})
        EXPECT_TRUE(mask.region.contains(kept)) << kept.x() << "," << kept.y();
    // A minimised window is cut at the bottom like at the top, so pixels kept a moment ago must
    // now be gone. The same mask object is passed again and has to be refilled.
    title.titleBarState = Qt::WindowMinimized;
    EXPECT_EQ(m_Style->styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    EXPECT_FALSE(mask.region.contains(QPoint(1, 29)));
    EXPECT_FALSE(mask.region.contains(QPoint(0, 28)));
}

TEST_F(StyleMetrics, title_bar_buttons_line_up_from_the_right)
{
    QStyleOptionTitleBar title;
    title.rect = QRect(0, 0, 300, 30);
    // The flags ask for a minimise button but for no maximise button, which is why the latter's
    // rectangle must be null below.
    title.titleBarFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    const QRect close = m_Style->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarCloseButton);
    const QRect minimize = m_Style->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarMinButton);
    EXPECT_EQ(close.size(), QSize(23, 23));
    EXPECT_LE(close.right(), 299);
    // Each button has a slot as wide as the bar is high less 6, here 24. With buttons of 23
    // pixels, one column stays free between neighbours.
    EXPECT_EQ(close.left() - minimize.left(), 30 - 6);
    EXPECT_TRUE(m_Style->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarMaxButton).isNull());
    const QRect label = m_Style->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarLabel);
    EXPECT_EQ(label.left(), 24);
    // The label gives up one slot of 24 at the left and two at the right, for the close and
    // minimise buttons, so it ends at 299 - 48 = 251.
    EXPECT_EQ(label.right(), 299 - 2 * 24);
}

} // namespace

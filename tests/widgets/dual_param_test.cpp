// The two-value control: setters silent, the smallest distance kept, the inverted upper box,
// and the thumbs and jumper dragged with the mouse under the program's own skin.
#include "WidgetsTestSupport.h"
#include "widgets/TavnoDualParam.h"
#include "widgets/TavnoDualSlider.h"

#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;

// Reads both values through the output parameters. They start at -1, outside the ranges used here,
// so a value left unwritten shows up in the comparison.
std::pair<int, int> valuesOf(const TavnoDualParam& param)
{
    int lower = -1, upper = -1;
    param.getValues(lower, upper);
    return {lower, upper};
}

// Turns the arguments of the i-th recorded signal into a pair. The index has to exist, which is
// why callers check the spy's count first.
std::pair<int, int> pairAt(const QSignalSpy& spy, int i) { return {spy.at(i).at(0).toInt(), spy.at(i).at(1).toInt()}; }

// Replaces a box's text by real key events and ends the editing with Return. The box needs a shown
// window to get the focus, and without selecting the old text the keys would be added to it.
void typeAndReturn(QSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(DualParam, setting_values_moves_both_boxes_reports_passing_pairs_and_no_final_pair)
{
    // Qt allows no widget before the application object exists, so this call comes first.
    application();
    TavnoDualParam param;
    // With both real bounds at 0.0 the control works in its whole user units, without a second
    // scale.
    param.setRange(0, 100, 0.0, 0.0);
    QSignalSpy passing(&param, &TavnoDualParam::sliderChanged);
    QSignalSpy finals(&param, &TavnoDualParam::valueChanged);
    param.setValues(20, 80);
    EXPECT_EQ(param.lowerSpinBox()->value(), 20);
    EXPECT_EQ(param.upperSpinBox()->value(), 80);
    EXPECT_EQ(valuesOf(param), std::make_pair(20, 80));
    ASSERT_EQ(passing.count(), 2) << "once for each thumb that moved";
    EXPECT_EQ(pairAt(passing, 0), std::make_pair(20, 80));
    // Both signals already carry the finished pair; a receiver does not see a mixed one such as
    // the new lower with the old upper value.
    EXPECT_EQ(pairAt(passing, 1), std::make_pair(20, 80));
    EXPECT_EQ(finals.count(), 0);
    // Emitting the box's signal by hand stands for the end of an edit, so no window or focus is
    // needed.
    emit param.lowerSpinBox()->editingFinished();
    EXPECT_EQ(finals.count(), 0) << "the set pair counts as reported";
}

TEST(DualParam, inverted_upper_box_shows_the_distance_from_the_maximum_and_keeps_the_order)
{
    application();
    QWidget window;
    auto* param = new TavnoDualParam(&window);
    param->setRange(0, 100, 0.0, 0.0);
    param->setValues(20, 80);
    param->setMaxInvert(true);
    // The box shows 100 - 80 = 20, while the value itself stays 80.
    EXPECT_EQ(param->upperSpinBox()->value(), 20);
    ASSERT_TRUE(showAndWait(&window));
    QSignalSpy finals(param, &TavnoDualParam::valueChanged);
    // 90 shown is an upper value of 10, below the lower 20: the upper value becomes 20.
    typeAndReturn(param->upperSpinBox(), QStringLiteral("90"));
    EXPECT_EQ(valuesOf(*param), std::make_pair(20, 20));
    // The corrected value goes back into the box in its inverted form, 100 - 20 = 80.
    EXPECT_EQ(param->upperSpinBox()->value(), 80);
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(pairAt(finals, 0), std::make_pair(20, 20)) << "the signals carry the upper value itself";
}

TEST(DualParam, typed_lower_value_stops_the_smallest_distance_below_the_upper_one)
{
    application();
    QWidget window;
    auto* param = new TavnoDualParam(&window);
    param->setRange(0, 100, 0.0, 0.0);
    // The distance is set before the values, so 50 and 60 already meet it and are taken unchanged.
    param->setMinDelta(3);
    EXPECT_EQ(param->getMinDelta(), 3);
    param->setValues(50, 60);
    ASSERT_TRUE(showAndWait(&window));
    QSignalSpy finals(param, &TavnoDualParam::valueChanged);
    typeAndReturn(param->lowerSpinBox(), QStringLiteral("58"));
    // The highest lower value is 60 - 3 = 57, so the typed 58 is cut back and the upper value does
    // not give way.
    EXPECT_EQ(param->lowerSpinBox()->value(), 57);
    EXPECT_EQ(valuesOf(*param), std::make_pair(57, 60));
    // Two digits and Return give a single final pair, and it is the corrected one.
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(pairAt(finals, 0), std::make_pair(57, 60));
}

TEST(DualParam, range_change_makes_the_next_end_of_editing_report_an_unchanged_pair)
{
    application();
    TavnoDualParam param;
    param.setRange(0, 100, 0.0, 0.0);
    param.setValues(10, 90);
    QSignalSpy finals(&param, &TavnoDualParam::valueChanged);
    // The range is the same as before, yet setting it again drops the note of the last reported
    // pair. The end of editing below therefore reports (10, 90), although neither value changed.
    param.setRange(0, 100, 0.0, 0.0);
    emit param.upperSpinBox()->editingFinished();
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(pairAt(finals, 0), std::make_pair(10, 90));
}

TEST(DualParam, real_range_maps_the_user_values_and_the_distance)
{
    application();
    TavnoDualParam param;
    // The distance is given in user units before the real range is known, so setRange has to
    // convert it: 10 of 100 steps over a range of 1.0 is 0.1.
    param.setMinDelta(10);
    param.setRange(0, 100, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(param.slider()->minDelta(), 0.1);
    // The distance narrows the boxes as well: the lower one ends at 100 - 10 = 90 and the upper
    // one starts at 0 + 10 = 10.
    EXPECT_EQ(param.lowerSpinBox()->maximum(), 90);
    EXPECT_EQ(param.upperSpinBox()->minimum(), 10);
    // The double arguments choose the overload for real values; 0.25 of the range is user value 25
    // and 0.5 is 50.
    param.setValues(0.25, 0.5);
    EXPECT_EQ(valuesOf(param), std::make_pair(25, 50));
    double lower = 0, upper = 0;
    param.getValues(lower, upper);
    EXPECT_DOUBLE_EQ(lower, 0.25);
    EXPECT_DOUBLE_EQ(upper, 0.5);
    int min = 0, max = 0;
    // The start values of -1 lie outside the real range, so bounds left unwritten would be
    // noticed.
    double realMin = -1, realMax = -1;
    param.getRange(min, max, &realMin, &realMax);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
    EXPECT_DOUBLE_EQ(realMin, 0.0);
    EXPECT_DOUBLE_EQ(realMax, 1.0);
}

TEST(DualParam, texts_go_to_the_three_labels_and_back)
{
    application();
    TavnoDualParam param;
    const QString name = QStringLiteral("Range");
    param.setText(QStringLiteral("low"), QStringLiteral("high"), &name);
    QString lower, upper, back;
    param.getText(lower, upper, &back);
    EXPECT_EQ(lower, QStringLiteral("low"));
    EXPECT_EQ(upper, QStringLiteral("high"));
    EXPECT_EQ(back, name);
    // A null name empties the third label instead of leaving its text. The variable back still
    // holds the old name here, so getText has to overwrite it with the empty text.
    param.setText(lower, upper, nullptr);
    param.getText(lower, upper, &back);
    EXPECT_TRUE(back.isEmpty());
}

// Fixture with a shown control of fixed size whose slider is driven by mouse events. The thumb
// helpers turn the current values into pointer positions, so tests hover there first and press
// afterwards.
class DualSliderDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window owns the control; the fixture's pointers just refer to it and its slider.
        param = new TavnoDualParam(&window);
        param->resize(275, 33);
        param->setRange(0, 100, 0.0, 0.0);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // rely on a shown slider.
        ASSERT_TRUE(showAndWait(&window));
        slider = param->slider();
        // Half the height is read after the window is shown, when the layout has given the slider
        // its size.
        y = slider->height() / 2;
    }
    // Worked out anew at each call, so the point is right again after the values change. The flag
    // picks the left or right thumb's scale; the two differ, as the thumbs stand side by side even
    // at equal values.
    QPoint leftThumb() const { return QPoint(slider->real2mouse(slider->leftRealValue(), false), y); }
    QPoint rightThumb() const { return QPoint(slider->real2mouse(slider->rightRealValue(), true), y); }

    // Declared before the window, so it is built first and destroyed after the widgets that are
    // drawn with it.
    ProgramStyle style;
    QWidget window;
    TavnoDualParam* param = nullptr;
    TavnoDualSlider* slider = nullptr;
    int y = 0;
};

TEST_F(DualSliderDrag, skin_gives_the_handle_size_and_a_gap_of_two_thirds_of_it)
{
    const QImage handle(QStringLiteral(":/style/skin/palette-slider-button.png"));
    ASSERT_FALSE(handle.isNull());
    EXPECT_EQ(TavnoDualSlider::sharedHandleWidth(), handle.width());
    EXPECT_EQ(TavnoDualSlider::sharedHandleHeight(), handle.height());
    // The multiplication comes first, then the division rounds down: a handle 11 pixels wide gives
    // 22 / 3 = 7, whereas 11 / 3 * 2 would give 6.
    EXPECT_EQ(slider->gap(), 2 * handle.width() / 3);
    EXPECT_EQ(slider->sizeHint(), QSize(100, handle.height()));
}

TEST_F(DualSliderDrag, jumper_dragged_far_right_keeps_the_width_of_the_range)
{
    param->setValues(30, 50);
    slider->setUseJumper(true);
    QSignalSpy finals(param, &TavnoDualParam::valueChanged);
    const QPoint middle((leftThumb().x() + rightThumb().x()) / 2, y);
    // The part under the pointer is found on the hover move, so it comes before the press and is
    // checked before the drag starts.
    hover(slider, middle);
    ASSERT_EQ(slider->hoverPart(), TavnoDualSlider::Jumper);
    sendMouse(slider, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    // The target lies 60 pixels outside the slider. The upper value stops at 100 and the lower one
    // stays 20 below it, so the range is moved and not squeezed.
    dragTo(slider, QPoint(slider->width() + 60, y));
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(slider->width() + 60, y), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(valuesOf(*param), std::make_pair(80, 100));
    // The drag passes through many pairs, but the final one is reported once, at the release.
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(pairAt(finals, 0), std::make_pair(80, 100));

    // And back to the left end.
    hover(slider, QPoint((leftThumb().x() + rightThumb().x()) / 2, y));
    sendMouse(slider, QEvent::MouseButtonPress, QPoint((leftThumb().x() + rightThumb().x()) / 2, y), Qt::LeftButton,
              Qt::LeftButton);
    // At the left end the lower value stops at 0 and the width of 20 is kept from the other side.
    dragTo(slider, QPoint(-40, y));
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(-40, y), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(valuesOf(*param), std::make_pair(0, 20));
}

TEST_F(DualSliderDrag, left_thumb_dragged_past_the_right_one_stops_the_distance_before_it)
{
    param->setMinDelta(3);
    param->setValues(50, 60);
    QSignalSpy passing(param, &TavnoDualParam::sliderChanged);
    hover(slider, leftThumb());
    ASSERT_EQ(slider->hoverPart(), TavnoDualSlider::LeftThumb);
    sendMouse(slider, QEvent::MouseButtonPress, leftThumb(), Qt::LeftButton, Qt::LeftButton);
    dragTo(slider, QPoint(slider->width() - 2, y));
    // The pointer is near 100, but the left thumb stops at 60 - 3 = 57 and does not push the right
    // one.
    EXPECT_EQ(valuesOf(*param), std::make_pair(57, 60));
    EXPECT_EQ(param->lowerSpinBox()->value(), 57);
    ASSERT_GE(passing.count(), 1);
    // How many passing pairs there are depends on the moves sent, so just the last one is
    // compared.
    EXPECT_EQ(pairAt(passing, passing.count() - 1), std::make_pair(57, 60));
    // The window's focus widget is asked instead of the application's, which would also depend on
    // the window being active.
    EXPECT_EQ(window.focusWidget(), param->lowerSpinBox()) << "typing after the drag goes into the lower box";
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(slider->width() - 2, y), Qt::LeftButton, Qt::NoButton);
}

TEST_F(DualSliderDrag, right_thumb_moves_in_whole_user_steps_under_a_real_range)
{
    // Ten user steps over a real range of 1.0 make one step 0.1.
    param->setRange(0, 10, 0.0, 1.0);
    param->setValues(2, 5);
    hover(slider, rightThumb());
    ASSERT_EQ(slider->hoverPart(), TavnoDualSlider::RightThumb);
    sendMouse(slider, QEvent::MouseButtonPress, rightThumb(), Qt::LeftButton, Qt::LeftButton);
    for (int x = rightThumb().x(); x < slider->width(); x += 7) {
        dragTo(slider, QPoint(x, y));
        const double real = slider->rightRealValue();
        // Turning the value into user steps and back has to give the same number, which holds just
        // on a whole step: 0.5 stays 0.5, but 0.53 would come back as 0.5.
        EXPECT_DOUBLE_EQ(real, slider->realValue(slider->userValue(real))) << "at x " << x;
    }
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(slider->width() - 1, y), Qt::LeftButton, Qt::NoButton);
    // The last point at the right edge brings the upper value to its maximum of 10, and the lower
    // one stays at 2.
    EXPECT_EQ(valuesOf(*param), std::make_pair(2, 10));
}

TEST_F(DualSliderDrag, press_on_the_bare_track_and_release_without_change_report_nothing)
{
    param->setValues(10, 20);
    slider->setUseJumper(false);
    QSignalSpy edits(slider, &TavnoDualSlider::editingFinished);
    QSignalSpy finals(param, &TavnoDualParam::valueChanged);
    // 70 lies right of both thumbs, which stand at 10 and 20, and with the jumper off no part of
    // the slider answers there.
    const QPoint bare(slider->real2mouse(70, false), y);
    hover(slider, bare);
    EXPECT_EQ(slider->hoverPart(), TavnoDualSlider::NoPart);
    sendMouse(slider, QEvent::MouseButtonPress, bare, Qt::LeftButton, Qt::LeftButton);
    // A drag that starts on no part must not pick up a thumb on its way.
    dragTo(slider, bare + QPoint(30, 0));
    sendMouse(slider, QEvent::MouseButtonRelease, bare + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(valuesOf(*param), std::make_pair(10, 20));

    // A thumb pressed and released in place.
    hover(slider, leftThumb());
    sendMouse(slider, QEvent::MouseButtonPress, leftThumb(), Qt::LeftButton, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseButtonRelease, leftThumb(), Qt::LeftButton, Qt::NoButton);
    // A report needs a changed value; press and release alone are not enough.
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(finals.count(), 0);
}

TEST_F(DualSliderDrag, a_drag_whose_release_went_elsewhere_ends_at_the_first_buttonless_move_as_a_release_does)
{
    // One grabbed part and the pair its drag has to end with. Both cases start from (30, 50) and
    // move 20 steps: the thumb changes the upper value alone, the jumper both.
    struct Case {
        TavnoDualSlider::Part part;
        std::pair<int, int> values;
    };
    for (const Case& c : {Case{TavnoDualSlider::RightThumb, {30, 70}}, Case{TavnoDualSlider::Jumper, {50, 70}}}) {
        SCOPED_TRACE(int(c.part));
        // Values are set before the spies are made, so neither spy counts anything from this
        // reset.
        param->setValues(30, 50);
        slider->setUseJumper(true);
        QSignalSpy edits(slider, &TavnoDualSlider::editingFinished);
        QSignalSpy finals(param, &TavnoDualParam::valueChanged);
        const QPoint from = c.part == TavnoDualSlider::Jumper ? QPoint((leftThumb().x() + rightThumb().x()) / 2, y)
                                                               : rightThumb();
        hover(slider, from);
        ASSERT_EQ(slider->hoverPart(), c.part);
        sendMouse(slider, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // The offset is the pixel distance between the values 50 and 70 on one scale, so it means
        // 20 steps wherever the pointer grabbed the part.
        dragTo(slider, from + QPoint(slider->real2mouse(70, true) - slider->real2mouse(50, true), 0));
        // The release never comes; the pointer hovers.
        hover(slider, QPoint(2, y));
        EXPECT_EQ(slider->pressedPart(), TavnoDualSlider::NoPart);
        // The buttonless move is at x 2, far to the left. It ends the drag but is not taken as a
        // drag position, or the values would have jumped there.
        EXPECT_EQ(valuesOf(*param), c.values);
        EXPECT_EQ(edits.count(), 1);
        ASSERT_EQ(finals.count(), 1);
        EXPECT_EQ(pairAt(finals, 0), c.values);
        // The release that comes at last reports nothing more.
        sendMouse(slider, QEvent::MouseButtonRelease, QPoint(2, y), Qt::LeftButton, Qt::NoButton);
        // The drag is already over, so the late release finds no pressed part and the count stays
        // at one.
        EXPECT_EQ(edits.count(), 1);
    }
}

TEST_F(DualSliderDrag, a_second_button_during_a_drag_leaves_it_to_the_left_release_which_reports_it_once)
{
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        param->setValues(30, 50);
        QSignalSpy edits(slider, &TavnoDualSlider::editingFinished);
        QSignalSpy finals(param, &TavnoDualParam::valueChanged);
        const QPoint from = rightThumb();
        // Three different values, 70, 90 and 80, make it possible to tell from the final pair
        // which position counted last.
        const QPoint at(slider->real2mouse(70, true), y), to(slider->real2mouse(90, true), y),
            end(slider->real2mouse(80, true), y);
        hover(slider, from);
        ASSERT_EQ(slider->hoverPart(), TavnoDualSlider::RightThumb);
        sendMouse(slider, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        dragTo(slider, at);
        playChord(slider, c, at, to, end);
        // A chord marked across leaves the thumb at 70, where the drag had brought it. With the
        // others the drag goes on and ends at 80. The 90 in between is not a result in either
        // case.
        const std::pair<int, int> expected = c.across ? std::make_pair(30, 70) : std::make_pair(30, 80);
        EXPECT_EQ(slider->pressedPart(), TavnoDualSlider::NoPart);
        EXPECT_EQ(valuesOf(*param), expected);
        EXPECT_EQ(edits.count(), 1);
        // The upper box taking the focus at the first move may report a pair before.
        ASSERT_GE(finals.count(), 1);
        // Just the last pair is compared, since an earlier one is allowed.
        EXPECT_EQ(pairAt(finals, finals.count() - 1), expected);
    }
}

TEST_F(DualSliderDrag, hover_follows_the_pointer_and_clears_when_it_leaves)
{
    param->setValues(20, 80);
    slider->setUseJumper(true);
    hover(slider, leftThumb());
    EXPECT_EQ(slider->hoverPart(), TavnoDualSlider::LeftThumb);
    hover(slider, rightThumb());
    EXPECT_EQ(slider->hoverPart(), TavnoDualSlider::RightThumb);
    hover(slider, QPoint((leftThumb().x() + rightThumb().x()) / 2, y));
    EXPECT_EQ(slider->hoverPart(), TavnoDualSlider::Jumper);
    // The leave event is sent by hand, as the test does not move the real pointer out of the
    // widget.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(slider, &leave);
    EXPECT_EQ(slider->hoverPart(), TavnoDualSlider::NoPart);
    // Thumbs close together: the half nearer each thumb belongs to it.
    param->setValues(50, 50);
    // The division rounds down and the middle pixel counts as left. For thumbs at 130 and 141 the
    // middle is 135, 5 from the left one and 6 from the right; 136 is nearer the right one.
    const int mid = (leftThumb().x() + rightThumb().x()) / 2;
    hover(slider, QPoint(mid, y));
    EXPECT_EQ(slider->hoverPart(), TavnoDualSlider::LeftThumb);
    hover(slider, QPoint(mid + 1, y));
    EXPECT_EQ(slider->hoverPart(), TavnoDualSlider::RightThumb);
}

TEST(DualSlider, setters_keep_the_distance_and_report_left_then_right)
{
    application();
    TavnoDualSlider slider;
    // All four signals write into one list, so their order across signals can be checked, which
    // separate spies would not show.
    QStringList log;
    QObject::connect(&slider, &TavnoDualSlider::leftRealValueChanged, [&](double v) { log << QStringLiteral("lr:%1").arg(v); });
    QObject::connect(&slider, &TavnoDualSlider::leftUserValueChanged, [&](int v) { log << QStringLiteral("lu:%1").arg(v); });
    QObject::connect(&slider, &TavnoDualSlider::rightRealValueChanged, [&](double v) { log << QStringLiteral("rr:%1").arg(v); });
    QObject::connect(&slider, &TavnoDualSlider::rightUserValueChanged, [&](int v) { log << QStringLiteral("ru:%1").arg(v); });
    EXPECT_DOUBLE_EQ(slider.minDelta(), 3.0);
    // 41 is closer to 40 than the distance of 3, so the right value is raised to 43. When both are
    // set together the left one wins.
    slider.setRealValues(40, 41);
    EXPECT_EQ(log, (QStringList{"lr:40", "lu:40", "rr:43", "ru:43"}));
    log.clear();
    // Set alone, the left value gives way instead: the limit is 43 - 3 = 40, which it already has,
    // so no signal is sent.
    slider.setLeftRealValue(90);
    EXPECT_DOUBLE_EQ(slider.leftRealValue(), 40.0) << "the left value stops delta below the right";
    EXPECT_TRUE(log.isEmpty());
    // A larger distance moves the right value to 40 + 10 = 50. The left one stays and is not
    // reported.
    slider.setMinDelta(10);
    EXPECT_DOUBLE_EQ(slider.rightRealValue(), 50.0);
    EXPECT_EQ(log, (QStringList{"rr:50", "ru:50"}));
    log.clear();
    // A range narrower than the values: the left is clamped into it, and left + delta wins
    // over the new maximum.
    slider.setRealRange(0, 30);
    EXPECT_DOUBLE_EQ(slider.leftRealValue(), 30.0);
    // The left value comes down to 30 first, then 30 + 10 gives 40, which lies outside the new
    // range of 0 to 30. Callers cannot count on the right value staying within the maximum here.
    EXPECT_DOUBLE_EQ(slider.rightRealValue(), 40.0);
}

} // namespace

// The power-law parameter control: ten slider steps per unit up to the middle value, halving
// travel per doubling above it, and the two-stage reporting with its own thresholds.
#include "EventWaits.h"
#include "WidgetsTestSupport.h"
#include "widgets/PowerParam.h"

#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;

TEST(PowerParam, scale_of_1_to_500_with_middle_100_puts_values_at_the_stated_positions)
{
    // Qt needs a QApplication before the first widget is built, so application() comes before the
    // control here and in the tests below.
    application();
    PowerParam param;
    param.setRange(1, 500, 100);
    // The linear part takes (100 - 1) x 10 = 990 steps and the 400 values above the middle share
    // another 990, which gives the maximum of 1980.
    EXPECT_EQ(param.sliderBox()->minimum(), 0);
    EXPECT_EQ(param.sliderBox()->maximum(), 1980);
    struct Pair {
        int value, position;
    };
    // Above the middle a unit gets fewer and fewer positions: 100 to 150 takes 250 steps, 150 to
    // 200 takes 246, and the 300 values from 200 to 500 share the last 494.
    for (const Pair& p : {Pair{100, 990}, Pair{150, 1240}, Pair{200, 1486}, Pair{500, 1980}, Pair{1, 0}})
        EXPECT_EQ(param.sboxToSlider(p.value), p.position) << p.value;
    // The way back rounds to the nearest value. Position 984 is 1 + 98.4 = 99.4 and gives 99,
    // while 985 is 99.5 and already gives 100, although 100 itself is placed at 990.
    for (const Pair& p : {Pair{101, 995}, Pair{99, 984}, Pair{100, 985}, Pair{211, 1500}, Pair{500, 1980}})
        EXPECT_EQ(param.sliderToSbox(p.position), p.value) << p.position;
}

TEST(PowerParam, every_value_maps_to_a_position_that_maps_back_to_it)
{
    application();
    struct Range {
        int min, max, middle;
    };
    // Ranges up to four times the linear part: each halving still leaves a position per value.
    for (const Range& r : {Range{1, 500, 100}, Range{0, 200, 50}, Range{-50, 50, 0}}) {
        PowerParam param;
        param.setRange(r.min, r.max, r.middle);
        // Starts below the lowest position, so that the minimum may sit at 0 and still count as a
        // rise. A negative position for the minimum of -50 would fail here too.
        int previous = -1;
        for (int v = r.min; v <= r.max; ++v) {
            const int position = param.sboxToSlider(v);
            // An ASSERT, so that the first wrong value ends the test instead of repeating the
            // message for hundreds of values.
            ASSERT_EQ(param.sliderToSbox(position), v) << r.min << ".." << r.max << " middle " << r.middle << " value " << v;
            ASSERT_GT(position, previous) << "positions rise with the value";
            ASSERT_LE(position, param.sliderBox()->maximum());
            previous = position;
        }
        EXPECT_EQ(param.sboxToSlider(r.max), param.sliderBox()->maximum()) << "the maximum sits at the slider's end";
    }
}

TEST(PowerParam, middle_at_or_below_the_minimum_keeps_the_slider_linear)
{
    application();
    PowerParam param;
    param.setRange(1, 150, 0);
    // Without a part below the middle there is one step per unit: 150 - 1 = 149, and position 73
    // stands for 74.
    EXPECT_EQ(param.sliderBox()->maximum(), 149);
    for (int p : {0, 1, 73, 149})
        EXPECT_EQ(param.sliderToSbox(p), 1 + p);
    int min = 0, max = 0, middle = 0;
    param.getRange(min, max, middle);
    // The middle comes back as it was set, not raised to the minimum.
    EXPECT_EQ(middle, 0);
}

TEST(PowerParam, new_control_reports_middle_one_below_the_minimum)
{
    application();
    PowerParam param;
    // None of the expected results is 7, so an output that getRange left untouched would fail the
    // test.
    int min = 7, max = 7, middle = 7;
    param.getRange(min, max, middle);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 99);
    EXPECT_EQ(middle, -1);
    EXPECT_EQ(param.objectName(), QStringLiteral("PowerParamClass"));
    EXPECT_EQ(param.sliderBox()->objectName(), QStringLiteral("ParamSlider"));
}

TEST(PowerParam, setter_reports_a_passing_value_and_never_a_final_one_even_when_its_timer_fires)
{
    application();
    PowerParam param;
    param.setRange(1, 500, 100);
    param.setRepeatTime(150);
    QSignalSpy passing(&param, &PowerParam::sliderChanged);
    QSignalSpy finals(&param, &PowerParam::valueChanged);
    param.setValue(40);
    // (40 - 1) x 10 = 390.
    EXPECT_EQ(param.sliderBox()->value(), 390);
    ASSERT_EQ(passing.count(), 1);
    EXPECT_EQ(passing.at(0).at(0).toInt(), 40);
    // The repeat timer has fired.
    TestSupport::passTimers(150);
    // Checked only after the wait, because a count taken right after setValue would miss a report
    // sent later by the timer.
    EXPECT_EQ(finals.count(), 0);
    param.setValue(40);
    EXPECT_EQ(passing.count(), 1) << "an unchanged value reports nothing";
}

TEST(PowerParam, typing_reports_each_keystroke_and_the_value_after_the_repeat_time_or_at_return)
{
    application();
    QWidget window;
    auto* param = new PowerParam(&window);
    param->setRange(1, 500, 100);
    param->setRepeatTime(500);
    ASSERT_TRUE(showAndWait(&window));
    QSignalSpy passing(param, &PowerParam::sliderChanged);
    QSignalSpy finals(param, &PowerParam::valueChanged);

    param->spinBox()->setFocus();
    param->spinBox()->selectAll();
    // The first key replaces the selected text and makes the value 3, the second makes it 37. Both
    // are passing values.
    QTest::keyClicks(param->spinBox(), QStringLiteral("37"));
    ASSERT_EQ(passing.count(), 2);
    EXPECT_EQ(passing.at(0).at(0).toInt(), 3);
    EXPECT_EQ(passing.at(1).at(0).toInt(), 37);
    EXPECT_EQ(param->sliderBox()->value(), param->sboxToSlider(37));
    EXPECT_EQ(finals.count(), 0) << "the repeat timer reports, not the keys";
    // wait() returns true only for an emission that comes after the call, so the check for an
    // empty spy has to stand before it.
    ASSERT_TRUE(finals.wait(TestSupport::kLongWaitMs));
    EXPECT_EQ(finals.at(0).at(0).toInt(), 37);

    param->spinBox()->selectAll();
    QTest::keyClicks(param->spinBox(), QStringLiteral("120"));
    QTest::keyClick(param->spinBox(), Qt::Key_Return);
    // Checked without waiting, since Return has to report at once. The 1 and 12 typed on the way
    // to 120 never show up as final values.
    ASSERT_EQ(finals.count(), 2);
    EXPECT_EQ(finals.at(1).at(0).toInt(), 120);
    TestSupport::passTimers(500);
    EXPECT_EQ(finals.count(), 2) << "Return stopped the timer";
}

TEST(PowerParam, short_repeat_times_wait_for_the_end_of_editing)
{
    application();
    for (int repeat : {0, 100}) {
        PowerParam param;
        param.setRange(1, 500, 100);
        param.setRepeatTime(repeat);
        QSignalSpy passing(&param, &PowerParam::sliderChanged);
        QSignalSpy finals(&param, &PowerParam::valueChanged);
        // Moves the slider without a drag; 1240 is the position of 150 on this scale.
        param.sliderBox()->setValue(1240);
        EXPECT_EQ(param.intValue(), 150);
        ASSERT_EQ(passing.count(), 1);
        EXPECT_EQ(passing.at(0).at(0).toInt(), 150);
        // A timer of the repeat time would have fired.
        TestSupport::passTimers(100);
        EXPECT_EQ(finals.count(), 0) << repeat;
        // QSlider emits this signal only at the end of a real drag, so the test emits it by hand
        // to end the edit.
        emit param.sliderBox()->sliderReleased();
        ASSERT_EQ(finals.count(), 1);
        EXPECT_EQ(finals.at(0).at(0).toInt(), 150);
    }
}

TEST(PowerParam, range_change_keeps_the_slider_on_the_value_and_reports_a_clamped_one_at_the_next_end)
{
    application();
    PowerParam param;
    // The range is still the default 0 to 99. The value is set before the spy exists, and the
    // count of 0 further down shows that a value set this way does not wait to be reported.
    param.setValue(50);
    QSignalSpy finals(&param, &PowerParam::valueChanged);
    param.setRange(1, 500, 100);
    EXPECT_EQ(param.intValue(), 50);
    EXPECT_EQ(param.sliderBox()->value(), param.sboxToSlider(50)) << "the position follows the new scale";
    param.ParamBoxEndEditing();
    EXPECT_EQ(finals.count(), 0) << "unchanged value, nothing to report";

    // The new minimum lifts the value from 50 to 60. That differs from the value before, so the
    // next end of editing has something to report.
    param.setRange(60, 500, 100);
    EXPECT_EQ(param.intValue(), 60);
    EXPECT_EQ(param.sliderBox()->value(), param.sboxToSlider(60));
    param.ParamBoxEndEditing();
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(finals.at(0).at(0).toInt(), 60);
}

TEST(PowerParam, disabled_control_follows_the_slider_silently)
{
    application();
    PowerParam param;
    param.setRange(1, 500, 100);
    param.setEnabled(false);
    QSignalSpy passing(&param, &PowerParam::sliderChanged);
    QSignalSpy finals(&param, &PowerParam::valueChanged);
    param.sliderBox()->setValue(990);
    // Only the signals are held back. The value still follows the slider: 1 + 990 / 10 = 100.
    EXPECT_EQ(param.intValue(), 100);
    emit param.sliderBox()->sliderReleased();
    EXPECT_EQ(passing.count(), 0);
    EXPECT_EQ(finals.count(), 0);
}

} // namespace

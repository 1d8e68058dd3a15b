// The integer and real parameter controls: live reports while the user drags, turns the wheel
// or types, one final report at the end of editing, snapping to the step, and silence from
// setters, disabled or blocked controls.
#include "EventWaits.h"
#include "WidgetsTestSupport.h"
#include "widgets/TavnoParam.h"
#include "widgets/TavnoParamDouble.h"
#include "widgets/TavnoSlider.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace WidgetsTest;

// Every signal of a control in the order it came.
template <class Control>
QStringList* record(Control* control, QObject* owner)
{
    // The log lives as long as the owner: it is deleted when the owner is destroyed. Callers must
    // neither delete it nor read it after that.
    auto* log = new QStringList;
    QObject::connect(owner, &QObject::destroyed, [log] { delete log; });
    // valueChanged has three overloads, so qOverload has to pick one per connection. The prefix
    // keeps them apart in the shared log, which is how the tests can check their order. A real 0.0
    // is written as "double:0".
    QObject::connect(control, qOverload<double>(&Control::valueChanged), owner,
                     [log](double v) { log->append(QStringLiteral("double:%1").arg(v)); });
    QObject::connect(control, qOverload<int>(&Control::valueChanged), owner,
                     [log](int v) { log->append(QStringLiteral("int:%1").arg(v)); });
    QObject::connect(control, qOverload<const QString&>(&Control::valueChanged), owner,
                     [log](const QString& v) { log->append(QStringLiteral("text:") + v); });
    QObject::connect(control, &Control::sliderChanged, owner,
                     [log](int v) { log->append(QStringLiteral("slider:%1").arg(v)); });
    return log;
}

// Keeps the double, int and text entries in their order: the reports made once an edit is settled.
// The slider entries, which follow a value while it still moves, go to passing() instead.
QStringList finals(const QStringList& log)
{
    QStringList out;
    for (const QString& entry : log)
        if (!entry.startsWith(QLatin1String("slider:")))
            out.append(entry);
    return out;
}

QStringList passing(const QStringList& log)
{
    QStringList out;
    for (const QString& entry : log)
        if (entry.startsWith(QLatin1String("slider:")))
            out.append(entry);
    return out;
}

// Asks the style where the handle is, in the slider's own coordinates, so that a press there grabs
// the handle instead of the groove. The option is filled by hand because QSlider's own
// initStyleOption is protected. Range, position and direction must all be current, as the
// rectangle depends on them.
QPoint handleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderGroove;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

void wheelNotch(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    // An angle delta of 120 is one notch of an ordinary wheel. The pixel delta stays empty, as it
    // does for such a wheel.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void typeAndReturn(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    // With the old text selected, the first key replaces it; otherwise the digits would be added
    // to the value already shown. Return then ends the editing, as a user would.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Declared first in a test, it makes sure the application exists before any widget is built.
struct Shown {
    Shown() { application(); }
};

TEST(ParameterControl, new_control_has_range_0_to_99_value_0_step_1_and_the_form_names)
{
    Shown app;
    TavnoParam param;
    EXPECT_EQ(param.objectName(), QStringLiteral("TavnoParamClass"));
    EXPECT_EQ(param.windowTitle(), QStringLiteral("TavnoParam"));
    EXPECT_EQ(param.spinBox()->objectName(), QStringLiteral("ParamBox"));
    EXPECT_EQ(param.sliderBox()->objectName(), QStringLiteral("ParamSlider"));
    EXPECT_EQ(param.getText(), QStringLiteral("TextLabel"));
    EXPECT_EQ(param.sliderBox()->minimum(), 0);
    EXPECT_EQ(param.sliderBox()->maximum(), 99);
    EXPECT_EQ(param.spinBox()->maximum(), 99);
    EXPECT_EQ(param.intValue(), 0);
    EXPECT_EQ(param.doubleValue(), 0.0);
    EXPECT_EQ(param.sliderBox()->singleStep(), 1);
    // The page step equals the single step, so a click in the groove moves no further than an
    // arrow step.
    EXPECT_EQ(param.sliderBox()->pageStep(), 1);
    // Without focus on the slider, a click on it does not take the keyboard away from the spin
    // box.
    EXPECT_EQ(param.sliderBox()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(param.sliderBox()->orientation(), Qt::Horizontal);
}

TEST(ParameterControl, drag_reports_every_position_and_the_final_value_once_on_release_in_double_int_text_order)
{
    Shown app;
    QWidget window;
    auto* param = new TavnoParam(&window);
    param->setGeometry(0, 0, 248, 38);
    QStringList* log = record(param, &window);
    ASSERT_TRUE(showAndWait(&window));
    QSlider* slider = param->sliderBox();

    const QPoint start = handleCentre(slider);
    sendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QStringList expectedPassing;
    int previous = slider->value();
    // The repeated 45 leaves the pointer where it was and must not add an entry. How many values a
    // pixel covers depends on the style, so the expected list is built from the values the slider
    // really takes.
    for (int dx : {20, 45, 45, 90, 130}) {
        dragTo(slider, start + QPoint(dx, 0));
        if (slider->value() != previous)
            expectedPassing.append(QStringLiteral("slider:%1").arg(slider->value()));
        previous = slider->value();
    }
    // At least three changes are demanded, as two empty lists would also be equal.
    ASSERT_GE(expectedPassing.size(), 3);
    EXPECT_EQ(passing(*log), expectedPassing);
    EXPECT_TRUE(finals(*log).isEmpty()) << "nothing final while dragging";
    EXPECT_EQ(param->spinBox()->value(), slider->value()) << "the spin box follows the slider";

    const int last = slider->value();
    sendMouse(slider, QEvent::MouseButtonRelease, start + QPoint(130, 0), Qt::LeftButton, Qt::NoButton);
    // The real value is 0 because no real range was set; the int and the text carry the position.
    EXPECT_EQ(finals(*log), (QStringList{QStringLiteral("double:0"), QStringLiteral("int:%1").arg(last),
                                        QStringLiteral("text:%1").arg(last)}));
    // Leaving the spin box afterwards ends an editing that has already reported.
    emit param->spinBox()->editingFinished();
    // Still three entries: the end of editing finds the value already reported by the release and
    // stays silent.
    EXPECT_EQ(finals(*log).size(), 3);
}

TEST(ParameterControl, three_wheel_steps_report_three_passing_values_and_one_final_value_half_a_second_later)
{
    Shown app;
    TavnoParam param;
    param.setIntRange(0, 100);
    param.setIntValue(10);
    QStringList* log = record(&param, &param);
    // A coarse timer of 500 ms may fire 5 % early, never before this one started earlier.
    const TestSupport::TimerMark early(450);
    for (int i = 0; i < 3; ++i)
        wheelNotch(param.sliderBox());
    // Starting from 10 with a step of 1, each notch adds one, and the passing reports come within
    // the event itself.
    EXPECT_EQ(passing(*log), (QStringList{"slider:11", "slider:12", "slider:13"}));
    EXPECT_TRUE(finals(*log).isEmpty()) << "the wheel timer reports, not the wheel";
    bool earlyAtReport = false;
    // This connection is made before the spy's, so the flag is taken at the moment of the report
    // and not when wait() returns.
    QObject::connect(&param, qOverload<int>(&TavnoParam::valueChanged), [&] { earlyAtReport = early.passed(); });
    QSignalSpy spy(&param, qOverload<int>(&TavnoParam::valueChanged));
    ASSERT_TRUE(spy.wait(TestSupport::kLongWaitMs));
    EXPECT_TRUE(earlyAtReport) << "the report came before half a second";
    EXPECT_EQ(finals(*log), (QStringList{"double:0", "int:13", "text:13"}));
    // Another half second goes by, long enough for a timer left running to report again.
    TestSupport::passTimers(500);
    EXPECT_EQ(finals(*log).size(), 3) << "one report only";
}

TEST(ParameterControl, repeat_time_reports_after_the_last_change_or_once_at_an_earlier_release)
{
    Shown app;
    QWidget window;
    auto* param = new TavnoParam(&window);
    param->setGeometry(0, 0, 248, 38);
    param->setRepeatTime(300);
    ASSERT_TRUE(showAndWait(&window));
    QSlider* slider = param->sliderBox();
    QSignalSpy finalSpy(param, qOverload<int>(&TavnoParam::valueChanged));

    // Resting after a move: the report comes 300 ms after the last change.
    const QPoint start = handleCentre(slider);
    sendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The first move starts the 300 ms, and the second one must start them anew. The mark is set
    // between the two, so a report counted from the first move would come before the mark has
    // passed.
    dragTo(slider, start + QPoint(40, 0));
    // A coarse timer of 300 ms may fire 5 % early, never before this one started earlier.
    const TestSupport::TimerMark early(270);
    dragTo(slider, start + QPoint(80, 0));
    bool earlyAtReport = false;
    const QMetaObject::Connection atReport = QObject::connect(
        param, qOverload<int>(&TavnoParam::valueChanged), [&] { earlyAtReport = early.passed(); });
    EXPECT_EQ(finalSpy.count(), 0);
    // The button is still down here: with a repeat time, resting on a value is enough for a final
    // report.
    ASSERT_TRUE(finalSpy.wait(TestSupport::kLongWaitMs));
    QObject::disconnect(atReport);
    EXPECT_TRUE(earlyAtReport) << "the report came before the repeat time";
    // takeFirst also empties the spy, so the counts after it start from 0 again.
    EXPECT_EQ(finalSpy.takeFirst().at(0).toInt(), slider->value());
    sendMouse(slider, QEvent::MouseButtonRelease, start + QPoint(80, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(finalSpy.count(), 0) << "a release at an already reported value stays silent";

    // A release before the timer reports at once and stops it.
    const QPoint again = handleCentre(slider);
    sendMouse(slider, QEvent::MouseButtonPress, again, Qt::LeftButton, Qt::LeftButton);
    dragTo(slider, again + QPoint(-50, 0));
    sendMouse(slider, QEvent::MouseButtonRelease, again + QPoint(-50, 0), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(finalSpy.count(), 1);
    EXPECT_EQ(finalSpy.at(0).at(0).toInt(), slider->value());
    // Waiting out the repeat time shows that the release stopped the timer; otherwise a second
    // report of the same value would come.
    TestSupport::passTimers(300);
    EXPECT_EQ(finalSpy.count(), 1);
}

TEST(ParameterControl, repeat_time_one_reports_every_slider_change_at_once)
{
    Shown app;
    TavnoParam param;
    param.setRepeatTime(1);
    QSignalSpy finalSpy(&param, qOverload<int>(&TavnoParam::valueChanged));
    param.sliderBox()->setValue(5);
    param.sliderBox()->setValue(9);
    // No event loop runs between the changes and this count, so both reports were made directly
    // within setValue.
    ASSERT_EQ(finalSpy.count(), 2);
    EXPECT_EQ(finalSpy.at(0).at(0).toInt(), 5);
    EXPECT_EQ(finalSpy.at(1).at(0).toInt(), 9);
}

TEST(ParameterControl, setter_beyond_the_range_shows_the_end_reports_it_as_passing_only_and_ends_silently)
{
    Shown app;
    TavnoParam param;
    param.setRepeatTime(50);
    param.setIntRange(0, 100);
    QStringList* log = record(&param, &param);
    // 150 is clamped to 100. Because the slider moves, the change appears as a passing value, but
    // a setter is not an edit by the user and so leaves nothing to report at its end.
    param.setIntValue(150);
    EXPECT_EQ(param.intValue(), 100);
    EXPECT_EQ(param.spinBox()->value(), 100);
    EXPECT_EQ(*log, QStringList{"slider:100"});
    emit param.spinBox()->editingFinished();
    // The repeat time of 50 ms runs out here, so a timer started by the setter would show itself.
    TestSupport::passTimers(50);
    EXPECT_EQ(*log, QStringList{"slider:100"}) << "setters never lead to a final report";
    param.setIntValue(100);
    EXPECT_EQ(*log, QStringList{"slider:100"}) << "no report for an unchanged position";
}

TEST(ParameterControl, range_change_makes_the_next_end_of_editing_report_an_unchanged_value)
{
    Shown app;
    TavnoParam param;
    param.setIntValue(30);
    QSignalSpy finalSpy(&param, qOverload<int>(&TavnoParam::valueChanged));
    // The 30 came from a setter, so the end of editing has nothing new to tell.
    emit param.spinBox()->editingFinished();
    EXPECT_EQ(finalSpy.count(), 0);
    // The range change makes the control forget which value is already known. The next end of
    // editing therefore reports 30 again, although neither the slider nor the spin box has moved.
    param.setIntRange(0, 200);
    EXPECT_EQ(param.intValue(), 30);
    EXPECT_EQ(finalSpy.count(), 0) << "the range change itself reports nothing final";
    emit param.spinBox()->editingFinished();
    ASSERT_EQ(finalSpy.count(), 1);
    EXPECT_EQ(finalSpy.at(0).at(0).toInt(), 30);
}

TEST(ParameterControl, range_change_clamps_the_value_without_a_final_report_even_with_a_repeat_time)
{
    Shown app;
    TavnoParam param;
    // With a repeat time of 1, slider changes are normally reported as final at once. The clamp
    // from 80 to 50 does move the slider, yet it must appear as a passing value alone.
    param.setRepeatTime(1);
    param.setIntValue(80);
    QStringList* log = record(&param, &param);
    param.setIntRange(0, 50);
    EXPECT_EQ(param.intValue(), 50);
    EXPECT_EQ(param.spinBox()->value(), 50);
    EXPECT_EQ(*log, QStringList{"slider:50"});
}

TEST(ParameterControl, typed_values_snap_to_the_step)
{
    Shown app;
    struct Case {
        const char* typed;
        int reported;
    };
    // 12 / 5 = 2.4 and 13 / 5 = 2.6; 99 would snap beyond the end and stops there.
    for (const Case& c : {Case{"12", 10}, Case{"13", 15}, Case{"99", 99}, Case{"2", 0}}) {
        QWidget window;
        auto* param = new TavnoParam(&window);
        param->setSteps(5);
        ASSERT_TRUE(showAndWait(&window));
        QSignalSpy finalSpy(param, qOverload<int>(&TavnoParam::valueChanged));
        typeAndReturn(param->spinBox(), QLatin1String(c.typed));
        // One report is due even for "2", which snaps back to the 0 the control started with: the
        // typing itself was an edit.
        ASSERT_EQ(finalSpy.count(), 1) << c.typed;
        EXPECT_EQ(finalSpy.at(0).at(0).toInt(), c.reported) << c.typed;
        EXPECT_EQ(param->intValue(), c.reported);
        EXPECT_EQ(param->spinBox()->value(), c.reported);
    }
}

TEST(ParameterControl, disabled_or_blocked_control_reports_nothing_while_its_parts_follow_each_other)
{
    Shown app;
    for (bool disable : {true, false}) {
        TavnoParam param;
        // This setting would turn each slider change into an immediate final report, so the
        // silence below comes from the disabled or blocked state and not from a timer still
        // waiting.
        param.setRepeatTime(1);
        QStringList* log = record(&param, &param);
        if (disable)
            param.setEnabled(false);
        else
            param.blockSignals(true);
        // The spin box and the slider must keep following each other in both directions, or they
        // would show different values once the control is enabled again.
        param.spinBox()->setValue(40);
        EXPECT_EQ(param.sliderBox()->value(), 40);
        param.sliderBox()->setValue(60);
        EXPECT_EQ(param.spinBox()->value(), 60);
        emit param.spinBox()->editingFinished();
        // Both ways of ending an edit, from the spin box and from the slider, are tried.
        emit param.sliderBox()->calculateNowSignal();
        param.blockSignals(false);
        EXPECT_TRUE(log->isEmpty()) << (disable ? "disabled" : "blocked") << ": " << log->join(' ').toStdString();
    }
}

TEST(ParameterControl, real_range_maps_positions_linearly_and_survives_a_range_without_reals)
{
    Shown app;
    TavnoParam param;
    param.setRange(0, 100, 0.5, 2.0);
    // Two equal real ends do not describe a range, so the earlier 0.5 .. 2.0 stays in force.
    // Position 50 of 100 then means 0.5 + 1.5 x 0.5 = 1.25.
    param.setRange(0, 100, 0.0, 0.0);
    param.setIntValue(50);
    EXPECT_DOUBLE_EQ(param.doubleValue(), 1.25);
    param.setDoubleValue(2.0);
    EXPECT_EQ(param.intValue(), 100);
    // This real value lies at position 33.3, which goes to the nearest whole one, 33.
    param.setDoubleValue(0.5 + 1.5 * 0.333);
    EXPECT_EQ(param.intValue(), 33);

    QStringList* log = record(&param, &param);
    // This end of editing adds nothing, as the value came from a setter, and neither does the
    // setter after it. Setting the spin box to 21 directly counts as an edit, and its end reports
    // 0.5 + 1.5 x 0.21 = 0.815.
    emit param.spinBox()->editingFinished();
    param.setIntValue(20);
    param.spinBox()->setValue(21);
    emit param.spinBox()->editingFinished();
    EXPECT_EQ(finals(*log), (QStringList{"double:0.815", "int:21", "text:21"}));
}

TEST(ParameterControl, set_font_leaves_the_caption_alone)
{
    Shown app;
    TavnoParam param;
    const QFont before = param.font();
    QFont big;
    // Size and weight are both changed, so that taking over either of them would make the fonts
    // differ.
    big.setPointSize(before.pointSize() + 9);
    big.setBold(true);
    param.setFont(big);
    EXPECT_EQ(param.font(), before);
}

TEST(ParameterControlDouble, typed_real_reports_position_real_value_and_text_with_arrow_step_of_one_position)
{
    Shown app;
    QWidget window;
    auto* param = new TavnoParamDouble(&window);
    param->setDoubleRange(0.0, 1.0, 2);
    param->setIntRange(0, 100);
    // One position is worth (1.0 - 0.0) / 100 = 0.01, and that is what an arrow click adds.
    EXPECT_DOUBLE_EQ(param->spinBox()->singleStep(), 0.01);
    QStringList* log = record(param, &window);
    ASSERT_TRUE(showAndWait(&window));

    typeAndReturn(param->spinBox(), QStringLiteral("0.37"));
    // The order here is int, double, text, whereas the integer control reports double, int, text.
    // Receivers that depend on the order must not treat the two alike.
    EXPECT_EQ(finals(*log), (QStringList{"int:37", "double:0.37", "text:0.37"}));
    EXPECT_EQ(param->intValue(), 37);
    EXPECT_DOUBLE_EQ(param->doubleValue(), 0.37);

    param->setSteps(5);
    EXPECT_DOUBLE_EQ(param->spinBox()->singleStep(), 0.05);
    log->clear();
    // 0.62 is position 62; 62 / 5 = 12.4 rounds to 12, which gives position 60 and the real value
    // 0.6. The spin box is rewritten to match, so the typed 0.62 does not stay visible.
    typeAndReturn(param->spinBox(), QStringLiteral("0.62"));
    EXPECT_EQ(finals(*log), (QStringList{"int:60", "double:0.6", "text:0.6"}));
    EXPECT_DOUBLE_EQ(param->spinBox()->value(), 0.6);
}

TEST(ParameterControlDouble, setters_move_slider_and_spin_box_and_report_only_passing_values)
{
    Shown app;
    TavnoParamDouble param;
    param.setDoubleRange(-1.0, 1.0, 3);
    param.setIntRange(0, 200);
    param.setRepeatTime(1);
    QStringList* log = record(&param, &param);
    param.setDoubleValue(0.5);
    // 200 positions cover 2.0, so one is worth 0.01: 0.5 lies 1.5 above the lower end, at position
    // 150, and position 20 is -1.0 + 0.2 = -0.8.
    EXPECT_EQ(param.intValue(), 150);
    EXPECT_DOUBLE_EQ(param.spinBox()->value(), 0.5);
    param.setIntValue(20);
    EXPECT_DOUBLE_EQ(param.spinBox()->value(), -0.8);
    EXPECT_EQ(*log, (QStringList{"slider:150", "slider:20"}));
    EXPECT_EQ(param.spinBox()->decimals(), 3);
}

TEST(ParameterControlDouble, set_font_scales_the_caption_by_one_point_four_and_takes_the_weight)
{
    Shown app;
    TavnoParamDouble param;
    QFont font;
    font.setPointSize(9);
    font.setWeight(QFont::Bold);
    // Unlike the integer control, this one takes the font, but enlarges its size for the caption.
    param.setFont(font);
    EXPECT_EQ(param.font().pointSize(), 12); // 9 x 1.4 = 12.6, truncated
    EXPECT_EQ(param.font().weight(), int(QFont::Bold));
    EXPECT_TRUE(param.spinBox()->testAttribute(Qt::WA_MacMiniSize));
}

TEST(SkinnedSlider, real_values_follow_positions_and_setters_report_once_more_with_a_real_range)
{
    Shown app;
    Tavno::GUI::SkinnedSlider slider(Qt::Horizontal);
    slider.setRange(0, 10);
    QSignalSpy reals(&slider, &Tavno::GUI::SkinnedSlider::valueDoubleChanged);
    slider.setValue(4);
    // The signal is sent even without a real range, so receivers must expect a 0.0 that does not
    // stand for a position.
    ASSERT_EQ(reals.count(), 1);
    EXPECT_EQ(reals.at(0).at(0).toDouble(), 0.0) << "no real range: 0.0";
    slider.setDoubleValue(7.0);
    EXPECT_EQ(slider.value(), 4) << "no real range: real setter ignored";

    slider.setRealRange(10.0, 20.0);
    reals.clear();
    slider.setDoubleValue(17.0);
    EXPECT_EQ(slider.value(), 7);
    // The position change from 4 to 7 sends one report and the real setter sends another, both
    // with 17.0. A receiver must cope with hearing the same value twice.
    ASSERT_EQ(reals.count(), 2);
    EXPECT_DOUBLE_EQ(reals.at(0).at(0).toDouble(), 17.0);
    EXPECT_DOUBLE_EQ(reals.at(1).at(0).toDouble(), 17.0);
    reals.clear();
    slider.setValue(7);
    // Setting the position it already has changes nothing and so reports nothing.
    EXPECT_EQ(reals.count(), 0);
    slider.setRange(0, 20);
    EXPECT_EQ(reals.count(), 0) << "a range change reports no real value";
    // With 20 positions over 10.0, one is worth 0.5: 12.5 is 2.5 above the start, hence position
    // 5.
    EXPECT_EQ(slider.convertDoubleToInt(12.5), 5);
    EXPECT_EQ(slider.convertDoubleToInt(11.25), 3) << "2.5 rounds away from zero";
    EXPECT_DOUBLE_EQ(slider.convertIntToDouble(5), 12.5);
}

TEST(TavnoSlider, shared_metrics_are_rewritten_from_the_application_style_by_each_construction)
{
    Shown app;
    // Asks the application's current style directly, with the slider's own orientation, to get the
    // numbers the shared metrics must equal.
    const auto metricsOf = [](QSlider* slider) {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        return std::make_pair(QApplication::style()->pixelMetric(QStyle::PM_SliderLength, &option, slider),
                              QApplication::style()->pixelMetric(QStyle::PM_SliderThickness, &option, slider));
    };
    TavnoSlider plain;
    const auto plainMetrics = metricsOf(&plain);
    // The metrics are static, one pair for all sliders, so they describe the style in force when
    // the latest slider was built.
    EXPECT_EQ(TavnoSlider::sharedSliderLength(), plainMetrics.first);
    EXPECT_EQ(TavnoSlider::sharedSliderThickness(), plainMetrics.second);
    {
        // The program's style holds for this block. The slider must be created after it, because
        // construction is what reads the metrics.
        ProgramStyle style;
        TavnoSlider skinned;
        const auto skinnedMetrics = metricsOf(&skinned);
        ASSERT_NE(skinnedMetrics, plainMetrics) << "the looks differ, so the test can tell them apart";
        EXPECT_EQ(TavnoSlider::sharedSliderLength(), skinnedMetrics.first);
        EXPECT_EQ(TavnoSlider::sharedSliderThickness(), skinnedMetrics.second);
        EXPECT_EQ(skinned.sizeHint(), skinned.QSlider::sizeHint());
    }
}

// Before, another button's release during a handle drag said the drag was finished (and the page
// calculated at once, then again at the left's release), and a left release while that button
// was still held left the handle following the pointer.
TEST(TavnoSlider, a_second_button_during_a_handle_drag_leaves_it_to_the_left_release_which_reports_it_once)
{
    Shown app;
    TavnoSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 200);
    slider.resize(220, 24);
    slider.show();
    QSignalSpy finished(&slider, &TavnoSlider::calculateNowSignal);
    // The option is built anew on each call, so the centre follows the slider's present value.
    const auto handle = [&] {
        QStyleOptionSlider o;
        o.initFrom(&slider);
        o.orientation = Qt::Horizontal;
        o.minimum = slider.minimum();
        o.maximum = slider.maximum();
        o.sliderPosition = slider.sliderPosition();
        o.sliderValue = slider.value();
        o.subControls = QStyle::SC_All;
        return slider.style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, &slider).center();
    };
    const QPoint grab = handle();
    const QPoint at = grab + QPoint(60, 0), to = grab + QPoint(120, 4), end = grab + QPoint(90, 0);
    // Brings the value back to 0 and checks that the handle is where the first grab found it, so
    // all drags start from the same point. An ASSERT in a lambda leaves just the lambda, not the
    // whole test.
    auto startDrag = [&] {
        slider.setValue(0);
        ASSERT_EQ(handle(), grab);
        sendMouse(&slider, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        // Being down shows that the press caught the handle and not the groove.
        ASSERT_TRUE(slider.isSliderDown());
        dragTo(&slider, at);
    };
    // Where plain drags released at `at` and at `end` leave the value.
    startDrag();
    sendMouse(&slider, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    const int atAt = slider.value();
    startDrag();
    dragTo(&slider, end);
    sendMouse(&slider, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    const int atEnd = slider.value();
    // The two outcomes must differ from each other, and `at` must differ from the start, or the
    // checks below could not tell where a drag had ended.
    ASSERT_NE(atAt, atEnd);
    ASSERT_NE(atAt, 0);
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        startDrag();
        // Cleared after the drag has begun, so that just the signals from the chord are counted.
        finished.clear();
        playChord(&slider, c, at, to, end);
        EXPECT_FALSE(slider.isSliderDown());
        // With c.across set, the value must be that of a plain drag released at `at`, otherwise
        // that of one released at `end`. The references are measured, not computed, since they
        // depend on the style.
        EXPECT_EQ(slider.value(), c.across ? atAt : atEnd);
        EXPECT_EQ(finished.count(), 1);
        // The pointer moving on afterwards moves nothing.
        hover(&slider, grab + QPoint(20, 0));
        EXPECT_EQ(slider.value(), c.across ? atAt : atEnd);
    }
    // A click of another button alone still says the user is done.
    finished.clear();
    sendMouse(&slider, QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    sendMouse(&slider, QEvent::MouseButtonRelease, grab, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(finished.count(), 1);
}

// A touchpad or a precise wheel sends small deltas where a notched wheel sends 120: the slider
// and the number field of a parameter must move as far for the same turn.
struct TurnCase {
    const char* name;
    // The small deltas as they arrive, in the same unit as the notches, where 120 is one. The
    // other list holds the same turn in whole notches and is empty when the turn is too small to
    // move anything.
    std::vector<QPoint> stream;
    std::vector<QPoint> notches;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool inverted = false;
};

// GoogleTest finds this by its name and argument type and prints the case's name in place of its
// raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

void turn(QWidget* widget, const std::vector<QPoint>& deltas, Qt::KeyboardModifiers modifiers, bool inverted)
{
    const QPoint at = widget->rect().center();
    for (const QPoint d : deltas) {
        // Unlike wheelNotch, this passes on deltas along either axis together with the modifiers
        // and the inverted flag. All events go to the same widget, which has to add up the parts
        // of a notch between them.
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), d, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          inverted);
        QApplication::sendEvent(widget, &event);
    }
}

class ParameterTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ParameterTurn, small_wheel_deltas_move_slider_and_number_field_as_far_as_the_same_turn_in_notches)
{
    const TurnCase c = GetParam();
    Shown app;
    for (const bool onSlider : {true, false}) {
        SCOPED_TRACE(onSlider ? "slider" : "number field");
        // A new control for each list keeps a remainder of one turn from counting towards the
        // next. Starting at 50 in 0 .. 100 leaves room both up and down, so no end hides a
        // difference.
        auto valueAfter = [&](const std::vector<QPoint>& deltas) {
            TavnoParam param;
            param.setIntRange(0, 100);
            param.setIntValue(50);
            // The two parts have different pointer types, so one is cast to QWidget* to give the
            // conditional a common type.
            turn(onSlider ? static_cast<QWidget*>(param.sliderBox()) : param.spinBox(), deltas, c.modifiers,
                 c.inverted);
            // Both values are returned, so a part that failed to follow the other would show as
            // well.
            return std::make_pair(param.sliderBox()->value(), param.spinBox()->value());
        };
        EXPECT_EQ(valueAfter(c.stream), valueAfter(c.notches));
    }
}

std::vector<QPoint> repeated(int count, QPoint delta) { return std::vector<QPoint>(size_t(count), delta); }

// The sums decide the pairs: 8 x 15 = 120 is one notch and 48 x 5 = 240 is two, while a lone 1
// must not move anything. Inverted and Control turns are compared with notches sent under the same
// flags, so the cases demand equal travel without fixing its direction or size.
INSTANTIATE_TEST_SUITE_P(
    ParameterControl, ParameterTurn,
    ::testing::Values(TurnCase{"eight 15s up", repeated(8, {0, 15}), {{0, 120}}},
                      TurnCase{"eight 15s down", repeated(8, {0, -15}), {{0, -120}}},
                      TurnCase{"48 fives, two notches", repeated(48, {0, 5}), {{0, 120}, {0, 120}}},
                      TurnCase{"a delta of 1", {{0, 1}}, {}},
                      TurnCase{"sideways", repeated(8, {-15, 0}), {{-120, 0}}},
                      TurnCase{"inverted", repeated(8, {0, 15}), {{0, 120}}, Qt::NoModifier, true},
                      TurnCase{"with Control", repeated(8, {0, 15}), {{0, 120}}, Qt::ControlModifier}));

} // namespace

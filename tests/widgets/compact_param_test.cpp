// The compact parameter controls: the drawing scales against worked values, and
// the three reports (live, deferred, final) driven through the spin box and the slider as a user
// drives them.
#include "EventWaits.h"
#include "WidgetsTestSupport.h"
#include "widgets/GeneralSlider.h"
#include "widgets/Param.h"
#include "widgets/ParamDbl.h"
#include "widgets/TrueSpinBox.h"

#include "ShownAndEnded.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::GeneralSlider;
using Tavno::GUI::NonLinear;
using Tavno::GUI::NonLinearDbl;
using Tavno::GUI::Param;
using Tavno::GUI::ParamDbl;

// x + 0.5 truncated toward zero, written out independently of the widget code.
int R(double x) { return int(std::trunc(x + 0.5)); }

TEST(ParamScales, linear_positions_are_one_per_pixel)
{
    application();
    Param::DrawingScaleBase exact(101, 0, 100);
    for (int v = 0; v <= 100; ++v) {
        EXPECT_EQ(exact.toSliderValue(v), v);
        EXPECT_EQ(exact.fromSliderValue(v), v);
    }
    Param::DrawingScaleBase wide(200, 0, 1000);
    EXPECT_EQ(wide.toSliderValue(500), 100);
    EXPECT_EQ(wide.toSliderValue(501), 100);
    for (int s = 0; s < 200; ++s)
        EXPECT_EQ(wide.fromSliderValue(s), R(s * 1000.0 / 199.0)) << s;
    // Exactly half-way between positions rounds up: 500 sits at 99.5 pixels.
    EXPECT_EQ(Param::DrawingScaleBase(200, 0, 1000).toSliderValue(500), R(500.0 * 199.0 / 1000.0));
    // The real scale has 200 steps over a range of 2, so position 50 is 50 * 2 / 200 - 1 = -0.5, a
    // value that integer rounding would lose.
    ParamDbl::DrawingScaleBase real(201, -1.0, 1.0);
    EXPECT_DOUBLE_EQ(real.fromSliderValue(50), 50 * 2.0 / 200.0 - 1.0) << "no rounding on the real scale";
    EXPECT_EQ(real.toSliderValue(0.0), 100);
}

// The expected exponent is twice the middle value divided by the range: 2 * 25 / 100 = 0.5 and 2 *
// 10 / 100 = 0.2. With 201 pixels the middle position is exactly 100, so no rounding blurs the
// check that the middle value sits there.
TEST(ParamScales, a_low_middle_value_sits_at_the_middle_position)
{
    application();
    struct Case {
        int mid;
        double g;
        std::vector<std::pair<int, int>> positionToValue;
    };
    // For the middle value 10, position 20 is expected at 20 * 10 / 100 = 2, on the straight line
    // from 0 to the middle. The pairs at 0 and 200 pin the ends of the range.
    const Case cases[] = {
        {25, 0.5, {{100, 25}, {200, 100}, {0, 0}}},
        {10, 0.2, {{100, 10}, {200, 100}, {20, 2}}},
    };
    for (const Case& c : cases) {
        NonLinear scale(201, 0, 100, c.mid);
        EXPECT_NEAR(scale.exponent(), c.g, 1e-12) << c.mid;
        for (auto [s, v] : c.positionToValue)
            EXPECT_EQ(scale.fromSliderValue(s), v) << "mid " << c.mid << " position " << s;
        EXPECT_EQ(scale.toSliderValue(c.mid), 100);
        // Values outside the range are clamped onto the ends.
        EXPECT_EQ(scale.toSliderValue(-40), 0);
        EXPECT_EQ(scale.toSliderValue(400), 200);
        // The real scale rounds nothing, so it gets a tolerance of 1e-9 where the integer scale is
        // compared exactly.
        NonLinearDbl real(201, 0.0, 100.0, c.mid);
        EXPECT_NEAR(real.fromSliderValue(100), c.mid, 1e-9);
    }
    // A middle value at or above the middle of the range, or at the minimum, is linear.
    for (int mid : {50, 80, 0}) {
        // The three middle values reach the linear case by different ways: 50 is exactly half the
        // range, 80 lies above it and 0 equals the minimum. Each must give exponent 1.0, so
        // position s reads as s / 2 rounded half up, for example 25 to 13.
        NonLinear scale(201, 0, 100, mid);
        EXPECT_EQ(scale.exponent(), 1.0) << mid;
        for (int s = 0; s <= 200; ++s)
            EXPECT_EQ(scale.fromSliderValue(s), R(s / 2.0)) << "mid " << mid << " position " << s;
    }
}

// Both cases would divide by zero in the plain formula: a one-value range has no width, and a
// one-pixel slider has w - 1 = 0 steps. The scales must answer with position 0 and the start of
// the range instead.
TEST(ParamScales, a_one_value_range_or_a_narrow_slider_maps_everything_to_the_start)
{
    application();
    Param::DrawingScaleBase one(200, 7, 7);
    NonLinear oneNonLinear(200, 7, 7, 7);
    ParamDbl::DrawingScaleBase oneReal(200, 2.5, 2.5);
    NonLinearDbl oneRealNonLinear(200, 2.5, 2.5, 2.5);
    // The inputs lie below, on and far beyond the single value and the slider's positions, so the
    // answer must not depend on the argument.
    for (int k : {-3, 0, 7, 99, 500}) {
        EXPECT_EQ(one.toSliderValue(k), 0);
        EXPECT_EQ(one.fromSliderValue(k), 7);
        EXPECT_EQ(oneNonLinear.toSliderValue(k), 0);
        EXPECT_EQ(oneNonLinear.fromSliderValue(k), 7);
        EXPECT_EQ(oneReal.toSliderValue(k), 0);
        EXPECT_EQ(oneReal.fromSliderValue(k), 2.5);
        EXPECT_EQ(oneRealNonLinear.toSliderValue(k), 0);
        EXPECT_EQ(oneRealNonLinear.fromSliderValue(k), 2.5);
    }
    // Widths of zero and below are included because the usable width is the widget's width less
    // its indents, which can come out so for a control squeezed very small.
    for (int w : {1, 0, -4}) {
        Param::DrawingScaleBase narrow(w, 0, 100);
        NonLinear narrowNonLinear(w, 0, 100, 10);
        ParamDbl::DrawingScaleBase narrowReal(w, 0.0, 1.0);
        EXPECT_EQ(narrow.toSliderValue(60), 0);
        EXPECT_EQ(narrow.fromSliderValue(0), 0);
        EXPECT_EQ(narrowNonLinear.toSliderValue(60), 0);
        EXPECT_EQ(narrowNonLinear.fromSliderValue(3), 0);
        EXPECT_EQ(narrowReal.toSliderValue(0.6), 0);
        EXPECT_EQ(narrowReal.fromSliderValue(3), 0.0);
    }
}

// A control shown with its slider `working` pixels wide, after the queued resize has run.
template <typename Control>
void showWithWorkingWidth(Control& c, int working)
{
    // An ASSERT here leaves only this helper, not the test that called it; a caller goes on after
    // a failure with a slider of the wrong width.
    ASSERT_TRUE(showAndWait(&c));
    const int indent = c.slider()->Indent();
    // One resize may not be enough, because the space taken by the parts beside the slider can
    // change with the layout. Each round measures that space again, and three rounds bound the
    // attempt.
    for (int k = 0; k < 3 && c.slider()->WorkingWidth() != working; ++k) {
        // The control's width is the wanted track, an indent at both ends and whatever is not
        // slider. With an indent of 5 and 60 pixels beside the slider, a track of 200 would need
        // 200 + 10 + 60 = 270.
        const QSize wanted(working + 2 * indent + (c.width() - c.slider()->width()), c.height());
        c.resize(wanted);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return c.size() == wanted; }));
        // The layout's request and the queued resize of the slider.
        TestSupport::drainPostedEvents();
    }
    ASSERT_EQ(c.slider()->WorkingWidth(), working);
    // Positions run from 0 to working - 1, so a 200-pixel track ends at 199. Tests that equate
    // pixels with values need this.
    ASSERT_EQ(c.slider()->maximum(), working - 1);
}

// Enters a number as a user does. The old text is selected first so that the keys replace it
// instead of being added to it, and Return ends the editing, which is what brings the final
// report.
void typeIntoSpinBox(QAbstractSpinBox* box, const QString& text)
{
    QLineEdit* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// 500 and 501 share position 100 on a 200-pixel slider over 0 to 1000, so typing 501 changes the
// value without moving the slider. The live report follows the slider's movement and stays silent,
// while the final one must still carry the exact number typed.
TEST(Param, a_typed_value_on_the_shown_position_is_final_but_not_live)
{
    application();
    for (bool deferred : {false, true}) {
        Param p;
        p.setRange(0, 1000);
        showWithWorkingWidth(p, 200);
        p.setUsedDefferedValueChanged(deferred);
        p.setValue(500);
        ASSERT_EQ(p.slider()->value(), 100);
        // The spies are attached after setValue(500), so reports caused by the setup are not
        // counted.
        QSignalSpy live(&p, &Param::valueChanged);
        QSignalSpy final(&p, &Param::finalizedValue);
        QSignalSpy later(&p, &Param::defferedValueChanged);

        typeIntoSpinBox(p.spinBox(), QStringLiteral("501"));
        EXPECT_EQ(p.value(), 501);
        EXPECT_EQ(p.slider()->value(), 100);
        EXPECT_EQ(live.count(), 0) << "the slider did not move";
        // The number of final reports is left open, since Return may end the editing in more than
        // one way; what matters is that none of them carries a value other than 501.
        ASSERT_GE(final.count(), 1);
        for (const auto& args : final)
            EXPECT_EQ(args.at(0).toInt(), 501);
        if (deferred) {
            // There is no wait before this count: with deferred reports on, the end of editing
            // must deliver the value itself and not leave it to the timer.
            ASSERT_EQ(later.count(), 1) << "the end of editing reports the deferred value";
            EXPECT_EQ(later.at(0).at(0).toInt(), 501);
        } else {
            EXPECT_EQ(later.count(), 0);
        }
    }
}

// Uses the curves through the whole control, where moving the slider must set the value and
// setting the value must place the slider. Ranges are changed while the control is shown, so the
// scale has to be rebuilt for the present width without a resize.
TEST(Param, non_linear_ranges_on_a_real_slider)
{
    application();
    Param p;
    p.setRange(0, 100, 25);
    showWithWorkingWidth(p, 201);
    p.slider()->setValue(100);
    EXPECT_EQ(p.value(), 25);
    p.setRange(0, 100, 10);
    // Going to the far end first makes the later move to 100 a real change of position, whatever
    // position the new range left the slider at.
    p.slider()->setValue(200);
    EXPECT_EQ(p.value(), 100);
    p.slider()->setValue(100);
    EXPECT_EQ(p.value(), 10);
    p.setValue(10);
    EXPECT_EQ(p.slider()->value(), 100);

    // With a range of one value the slider can still be moved, but positions 150 and 30 both read
    // as 4, and setting 4 again must leave it at 4.
    p.setRange(4, 4);
    p.slider()->setValue(150);
    EXPECT_EQ(p.value(), 4);
    p.setValue(4);
    p.slider()->setValue(30);
    p.setValue(4);
    EXPECT_EQ(p.value(), 4);
}

// The step is ten to the power of minus the decimals, taken after clamping: -3 becomes 0 decimals
// and a step of 1, and 20 becomes 16 and 1e-16. EXPECT_DOUBLE_EQ compares relative to the size of
// the numbers, so even 1e-16 is truly tested.
TEST(ParamDbl, precision_is_clamped_into_zero_to_sixteen)
{
    application();
    ParamDbl p;
    struct Case {
        int asked, decimals;
        double step;
    };
    for (const Case& c : {Case{-3, 0, 1.0}, Case{20, 16, 1e-16}, Case{3, 3, 0.001}}) {
        p.setPrecision(c.asked);
        EXPECT_EQ(p.spinBox()->decimals(), c.decimals) << c.asked;
        EXPECT_DOUBLE_EQ(p.spinBox()->singleStep(), c.step) << c.asked;
    }
}

// Starts the deferred timer with no change of value at all. A remembered value that began at 0
// would equal the control's 0 and the first report would never come.
TEST(Param, the_first_deferred_report_comes_even_for_zero)
{
    application();
    Param p;
    p.setRange(0, 100);
    showWithWorkingWidth(p, 200);
    p.setUsedDefferedValueChanged(true);
    ASSERT_EQ(p.value(), 0);
    QSignalSpy later(&p, &Param::defferedValueChanged);
    // Counting the timer's own ticks shows that time has really passed for the control. A fixed
    // sleep could end before the timer had run on a busy machine.
    TestSupport::TimerTicks ticks(&p);
    p.startDefferedTimer();
    ASSERT_TRUE(waitUntil([&] { return later.count() >= 1; }));
    // Two more rounds of four ticks at the same value.
    const int reported = ticks.count();
    ASSERT_TRUE(waitUntil([&] { return ticks.count() >= reported + 8; }));
    ASSERT_EQ(later.count(), 1) << "the remembered value starts at one no control holds";
    EXPECT_EQ(later.at(0).at(0).toInt(), 0);
    p.stopDefferedTimer();

    // The real control is never shown here: its deferred reports depend on the timer and the event
    // loop, not on visibility.
    ParamDbl d;
    d.setRange(0.0, 1.0);
    d.setUsedDefferedValueChanged(true);
    QSignalSpy laterDbl(&d, &ParamDbl::defferedValueChanged);
    TestSupport::TimerTicks ticksDbl(&d);
    d.startDefferedTimer();
    ASSERT_TRUE(waitUntil([&] { return laterDbl.count() >= 1; }));
    const int reportedDbl = ticksDbl.count();
    ASSERT_TRUE(waitUntil([&] { return ticksDbl.count() >= reportedDbl + 8; }));
    ASSERT_EQ(laterDbl.count(), 1);
    EXPECT_EQ(laterDbl.at(0).at(0).toDouble(), 0.0);
}

// Drags the slider from x0 to x1 one pixel at a time with the left button, without releasing.
void dragSlider(GeneralSlider* s, int x0, int x1)
{
    // The press already puts the slider at x0, and the loop then sends one move per pixel up to
    // and including x1, so x1 must not lie left of x0. A drag from 10 to 20 gives one press and
    // ten moves.
    const int y = s->height() / 2;
    sendMouse(s, QEvent::MouseButtonPress, QPoint(x0, y), Qt::LeftButton, Qt::LeftButton);
    for (int x = x0 + 1; x <= x1; ++x)
        dragTo(s, QPoint(x, y));
}

template <typename Control>
void deferredDrag(bool deferredOn)
{
    application();
    Control p;
    p.setRange(0, 199);
    showWithWorkingWidth(p, 200);
    p.setUsedDefferedValueChanged(deferredOn);
    QSignalSpy live(&p, &Control::valueChanged);
    QSignalSpy final(&p, &Control::finalizedValue);
    QSignalSpy later(&p, &Control::defferedValueChanged);
    GeneralSlider* s = p.slider();
    const int i = s->Indent();

    dragSlider(s, i + 10, i + 20);
    // The press at 10 changes the value from 0 and reports, then the moves to 11 through 20 add
    // ten more: 11 in all.
    EXPECT_EQ(live.count(), 11) << "one live report per pixel";
    EXPECT_EQ(double(live.last().at(0).toDouble()), 20.0);
    EXPECT_EQ(later.count(), 0) << "nothing deferred while moving";
    if (deferredOn) {
        // The button is still down while this waits, so the deferred report comes from the slider
        // resting, not from a release. Four ticks of 32 ms are about 128 ms.
        ASSERT_TRUE(waitUntil([&] { return later.count() >= 1; })) << "four 32-ms ticks at rest";
        ASSERT_EQ(later.count(), 1);
        EXPECT_EQ(later.at(0).at(0).toDouble(), 20.0);
    } else {
        // An absence can't be waited for, so the test shows that no timer runs on the control at
        // all and then empties the queue of posted events.
        EXPECT_TRUE(TestSupport::timerIntervals(&p).isEmpty()) << "no deferred ticks without deferred reports";
        TestSupport::drainPostedEvents();
        EXPECT_EQ(later.count(), 0);
    }
    // Moving on to 25 makes the value differ from the 20 last reported as deferred. Without that
    // change the release would have nothing new for a second deferred report.
    dragTo(s, QPoint(i + 25, s->height() / 2));
    sendMouse(s, QEvent::MouseButtonRelease, QPoint(i + 25, s->height() / 2), Qt::LeftButton, Qt::NoButton);
    // The final report of a release is delivered through the event loop, so the loop has to run
    // once before counting.
    QCoreApplication::processEvents();
    ASSERT_EQ(final.count(), 1) << "one final report, at the release";
    EXPECT_EQ(final.at(0).at(0).toDouble(), 25.0);
    if (deferredOn) {
        EXPECT_TRUE(waitUntil([&] { return later.count() >= 2; }));
    } else {
        EXPECT_TRUE(TestSupport::timerIntervals(&p).isEmpty());
        TestSupport::drainPostedEvents();
    }
    EXPECT_EQ(later.count(), deferredOn ? 2 : 0) << "the value changed since the last deferred report";
    // Checked again after the wait, because the second deferred report must not bring another
    // final one with it.
    EXPECT_EQ(final.count(), 1);
}

TEST(Param, a_drag_reports_live_per_pixel_deferred_at_rest_and_final_once)
{
    application();
    deferredDrag<Param>(true);
    deferredDrag<Param>(false);
}

TEST(ParamDbl, a_drag_reports_live_per_pixel_deferred_at_rest_and_final_once)
{
    application();
    deferredDrag<ParamDbl>(true);
    deferredDrag<ParamDbl>(false);
}

// Pins the order that callers may see: when the release event returns, nothing final has been
// reported, and one turn of the event loop delivers it. Eight pixels past the indent on a
// one-value-per-pixel slider is 8.0.
TEST(ParamDbl, the_final_report_of_a_slider_release_waits_for_the_event_loop)
{
    application();
    ParamDbl p;
    p.setRange(0.0, 199.0);
    showWithWorkingWidth(p, 200);
    QSignalSpy final(&p, &ParamDbl::finalizedValue);
    GeneralSlider* s = p.slider();
    dragSlider(s, s->Indent() + 3, s->Indent() + 8);
    sendMouse(s, QEvent::MouseButtonRelease, QPoint(s->Indent() + 8, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(final.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(final.count(), 1);
    EXPECT_EQ(final.at(0).at(0).toDouble(), 8.0);
}

// Unlike a mouse release, a key step has no button to wait for. Live and final reports are counted
// straight after the key, with no turn of the event loop, and both must already carry 41 rather
// than the old 40.
TEST(Param, a_key_step_on_the_slider_reports_the_new_value_at_once)
{
    application();
    Param p;
    p.setRange(0, 199);
    showWithWorkingWidth(p, 200);
    p.setValue(40);
    QSignalSpy live(&p, &Param::valueChanged);
    QSignalSpy final(&p, &Param::finalizedValue);
    QTest::keyClick(p.slider(), Qt::Key_Right);
    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(live.at(0).at(0).toInt(), 41);
    ASSERT_EQ(final.count(), 1);
    EXPECT_EQ(final.at(0).at(0).toInt(), 41);
}

// The press steps the value at once, but the report waits for a timer started around the release,
// so that a long hold with many repeats can end in one report.
TEST(TrueSpinBox, an_arrow_click_reports_once_after_the_release)
{
    application();
    Tavno::GUI::TrueSpinBox box;
    box.setRange(0, 10);
    box.resize(80, 26);
    ASSERT_TRUE(showAndWait(&box));
    QSignalSpy released(&box, &Tavno::GUI::TrueSpinBox::ButtonReleased);
    // The option is filled by hand because initStyleOption is protected in Qt. Both step
    // directions are enabled and all parts requested, so the style can place the up arrow as it
    // does for the live box.
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    const QPoint up = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &box).center();

    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(box.value(), 1);
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(released.count(), 0) << "reported after the release timer";
    ASSERT_TRUE(waitUntil([&] { return released.count() >= 1; }));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 1);
    // The release timer is gone with its report.
    EXPECT_TRUE(TestSupport::waitNoTimers(&box));
    EXPECT_EQ(released.count(), 1) << "once";

    box.setValue(7);
    ASSERT_EQ(released.count(), 2) << "a change from code reports at once";
    EXPECT_EQ(released.at(1).at(0).toInt(), 7);
}

// The ways a hold on an arrow can learn that its release went elsewhere (a modal window took it,
// the window was minimised).
enum class LostRelease { MoveOverTheArrows, MoveOverTheText, PressOnTheText, Deactivation };

// Before, the box took itself for held until its next press and release: its release timer ran
// for ever and no later change was reported.
template <class Box>
void checkTheHoldEndsWhenItsReleaseWentElsewhere(LostRelease end)
{
    // The press is sent without a release, as when another window takes it. Then one of the four
    // signs arrives, and a wheel step shows whether the box still takes itself for held.
    Box box;
    box.setRange(0, 10);
    box.resize(80, 26);
    ASSERT_TRUE(showAndWait(&box));
    QApplication::setActiveWindow(&box);
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    const auto arrow = [&](QStyle::SubControl control) {
        return box.style()->subControlRect(QStyle::CC_SpinBox, &option, control, &box).center();
    };
    // Declared outside the switch so that the second window stays alive through the checks that
    // follow; it is shown only for the deactivation.
    QWidget other;
    sendMouse(&box, QEvent::MouseButtonPress, arrow(QStyle::SC_SpinBoxUp), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(box.value(), 1);
    // Attached after the press, so the list starts empty with the hold already begun.
    QSignalSpy released(&box, &Box::ButtonReleased);
    QLineEdit* text = box.template findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    switch (end) {
    case LostRelease::MoveOverTheArrows:
        hover(&box, arrow(QStyle::SC_SpinBoxDown));
        break;
    case LostRelease::MoveOverTheText:
        hover(text, text->rect().center());
        break;
    case LostRelease::PressOnTheText:
        sendMouse(text, QEvent::MouseButtonPress, text->rect().center(), Qt::LeftButton, Qt::LeftButton);
        sendMouse(text, QEvent::MouseButtonRelease, text->rect().center(), Qt::LeftButton, Qt::NoButton);
        break;
    case LostRelease::Deactivation:
        other.show();
        QApplication::setActiveWindow(&other);
        // Without this check a platform that refused the change of active window would let the
        // case pass or fail for the wrong reason.
        ASSERT_FALSE(box.isActiveWindow());
        break;
    }
    const QPoint middle = box.rect().center();
    // An angle delta of 120 is one notch of a common wheel, hence one step from 1 to 2.
    QWheelEvent wheel(middle, box.mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    ASSERT_EQ(box.value(), 2);
    ASSERT_EQ(released.count(), 1) << "a wheel step after the hold is reported at once";
    EXPECT_EQ(released.at(0).at(0).toDouble(), 2.0);
    // The release timer reports once and stops; the arrow no longer repeats.
    EXPECT_TRUE(TestSupport::waitNoTimers(&box));
    // A value above 2 would mean that the arrow was still repeating. The number of reports is not
    // fixed here, because the release timer may add its own; only the last one's value counts.
    EXPECT_EQ(box.value(), 2);
    EXPECT_EQ(released.last().at(0).toDouble(), 2.0);
}

TEST(TrueSpinBox, a_hold_whose_release_went_elsewhere_ends_at_a_buttonless_move_a_press_or_the_deactivation)
{
    application();
    for (const LostRelease end : {LostRelease::MoveOverTheArrows, LostRelease::MoveOverTheText,
                                  LostRelease::PressOnTheText, LostRelease::Deactivation}) {
        // The trace gives the enumerator's number, 0 for the move over the arrows up to 3 for the
        // deactivation, since a failure inside the shared helper would not tell the case.
        SCOPED_TRACE(int(end));
        checkTheHoldEndsWhenItsReleaseWentElsewhere<Tavno::GUI::TrueSpinBox>(end);
        checkTheHoldEndsWhenItsReleaseWentElsewhere<Tavno::GUI::TrueSpinBoxDbl>(end);
    }
}

// The box with its look open to the test: the arrow drawn pressed is the hold a user sees.
template <class Box>
struct LookedAt : Box {
    // Deriving from the box gives access to the protected initStyleOption, which fills in the real
    // state. Qt sets State_Sunken there while an arrow is pressed.
    bool arrowHeld() const
    {
        QStyleOptionSpinBox option;
        this->initStyleOption(&option);
        return option.state & QStyle::State_Sunken;
    }
};

// Before, the second button stopped the arrow while the left still held it, and its context menu
// opened and took the left's release.
template <class Box>
void checkASecondButtonLeavesTheHoldToTheLeft()
{
    LookedAt<Box> box;
    box.setRange(0, 10);
    box.resize(80, 26);
    ASSERT_TRUE(showAndWait(&box));
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    const QPoint up = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &box).center();
    QSignalSpy released(&box, &Box::ButtonReleased);
    TestSupport::MenusOpened menus;
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        // Setting the value from code reports at once, so the spy is cleared after it. Left in the
        // list, that report of 0 would satisfy the wait below before the arrow's own report came.
        box.setValue(0);
        released.clear();
        sendMouse(&box, QEvent::MouseButtonPress, up, Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(box.value(), 1);
        bool leftUp = false;
        TestSupport::playChordThrough(
            [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
                sendMouse(&box, type, pos, button, buttons);
                // Events made by the test bring no context menu event along, so it is sent by hand
                // after the right button goes down, as a platform would send it.
                if (type != QEvent::MouseButtonRelease && button == Qt::RightButton) {
                    QContextMenuEvent e(QContextMenuEvent::Mouse, pos, box.mapToGlobal(pos));
                    QApplication::sendEvent(&box, &e);
                }
                // Updated before the check, so the event that releases the left button already
                // expects the arrow to be up. From then on it stays up, even if the right button
                // is still down.
                leftUp = leftUp || (type == QEvent::MouseButtonRelease && button == Qt::LeftButton);
                EXPECT_EQ(box.arrowHeld(), !leftUp) << "after event " << int(type) << " of button " << int(button);
            },
            c, up, up, up);
        EXPECT_EQ(menus.count, 0);
        // The second button must neither step the value again nor let the arrow repeat beyond the
        // first step to 1.
        EXPECT_EQ(box.value(), 1);
        ASSERT_TRUE(waitUntil([&] { return released.count() >= 1; }));
        EXPECT_TRUE(TestSupport::waitNoTimers(&box));
        ASSERT_EQ(released.count(), 1) << "once";
        EXPECT_EQ(released.at(0).at(0).toDouble(), 1.0);
    }
    // Alone, the right button still opens the menu.
    menus.count = 0;
    // Also shows that the menu counter works: the zeros above would mean nothing if no menu could
    // be counted on this box.
    sendMouse(&box, QEvent::MouseButtonPress, up, Qt::RightButton, Qt::RightButton);
    QContextMenuEvent e(QContextMenuEvent::Mouse, up, box.mapToGlobal(up));
    QApplication::sendEvent(&box, &e);
    sendMouse(&box, QEvent::MouseButtonRelease, up, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(menus.count, 1);
}

TEST(TrueSpinBox, a_second_button_during_a_hold_on_an_arrow_leaves_it_to_the_left_release)
{
    application();
    checkASecondButtonLeavesTheHoldToTheLeft<Tavno::GUI::TrueSpinBox>();
    checkASecondButtonLeavesTheHoldToTheLeft<Tavno::GUI::TrueSpinBoxDbl>();
}

} // namespace

// The colour button: its starting colour, the empty value by right click or setter, the
// colour dialog, and the marching ants while selected.
#include "ShownAndEnded.h"
#include "EventWaits.h"
#include "Watchdog.h"
#include "WidgetsTestSupport.h"
#include "app/style/Skin.h"
#include "widgets/colorButton.h"

#include <QColorDialog>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;

// The colour is settled when a button is built: the first one is made under the plain look and the
// second while the program's style is active.
TEST(ColorButton, starts_with_the_skin_colour_or_its_plain_fallback)
{
    application();
    colorButton plain;
    EXPECT_EQ(plain.GetButtonColor(), QColor(192, 220, 192));
    {
        // Declared before the button, so the button is destroyed first and the plain look returns
        // only after that.
        ProgramStyle style;
        colorButton skinned;
        // The default passed here differs from 192, 220, 192. Should the skin lack the colour and
        // hand the default back, the comparison fails instead of matching the plain fallback by
        // accident.
        EXPECT_EQ(skinned.GetButtonColor(), Tavno::Style::Skin::getColor(Tavno::Style::Skin::ColorButton1, QColor(1, 2, 3)));
    }
    EXPECT_EQ(plain.dialogMode(), colorButton::DialogOnClick);
    EXPECT_FALSE(plain.emptyAllowed());
    EXPECT_FALSE(plain.isSelected());
}

TEST(ColorButton, right_click_sets_the_empty_value_only_when_allowed)
{
    application();
    colorButton button;
    button.resize(40, 24);
    // A spy counts from its construction on, so it is made before the first click.
    QSignalSpy changes(&button, &colorButton::valueChanged);
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(20, 12), Qt::RightButton, Qt::RightButton);
    sendMouse(&button, QEvent::MouseButtonRelease, QPoint(20, 12), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(button.GetButtonColor(), QColor(192, 220, 192));

    button.setEmptyAllowed(true);
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(20, 12), Qt::RightButton, Qt::RightButton);
    sendMouse(&button, QEvent::MouseButtonRelease, QPoint(20, 12), Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the packed colour as an int. The empty value has red, green, blue and
    // alpha all 0, which packs to 0.
    EXPECT_EQ(changes.at(0).at(0).toInt(), 0);
    EXPECT_EQ(button.GetButtonColor(), QColor(0, 0, 0, 0));
}

TEST(ColorButton, packed_colour_keeps_a_zero_alpha_only_when_empty_values_are_allowed)
{
    application();
    for (bool allowed : {false, true}) {
        colorButton button;
        button.setEmptyAllowed(allowed);
        QSignalSpy changes(&button, &colorButton::valueChanged);
        // The top byte is the alpha, here 00, followed by FF for red. Where empty values are not
        // allowed the button makes it opaque, 0xFFFF0000; where they are, 0x00FF0000 is kept as it
        // is.
        button.setColor(0x00FF0000);
        const QColor expected = allowed ? QColor(255, 0, 0, 0) : QColor(255, 0, 0, 255);
        EXPECT_EQ(button.GetButtonColor(), expected) << allowed;
        ASSERT_EQ(changes.count(), 1);
        // 0xFFFF0000 arrives as a negative int, so it is cast back to unsigned before it is
        // compared with the packed QRgb.
        EXPECT_EQ(unsigned(changes.at(0).at(0).toInt()), expected.rgba());
        // With empty values off, the button holds alpha 255 while the argument again says 0.
        // Nothing may be reported all the same, so a change has to be judged after the alpha is
        // settled, not on the raw argument.
        button.setColor(0x00FF0000);
        EXPECT_EQ(changes.count(), 1) << "the same colour again reports nothing";
    }
}

TEST(ColorButton, blocked_button_changes_its_colour_silently)
{
    application();
    colorButton button;
    QSignalSpy changes(&button, &colorButton::valueChanged);
    button.blockSignals(true);
    button.SetButtonColor(QColor(1, 2, 3));
    // Qt drops signals emitted while blocked and does not replay them, so the count stays 0 after
    // this line too.
    button.blockSignals(false);
    EXPECT_EQ(button.GetButtonColor(), QColor(1, 2, 3));
    EXPECT_EQ(changes.count(), 0);
}

TEST(ColorButton, click_opens_the_dialog_and_reports_only_a_different_chosen_colour)
{
    application();
    TestSupport::Watchdog watchdog("colour button dialog");
    QWidget window;
    // The button is a child before the window is shown, since a child added to a visible parent
    // stays hidden until it is shown itself. The window deletes it.
    auto* button = new colorButton(&window);
    button->resize(40, 24);
    ASSERT_TRUE(showAndWait(&window));
    QSignalSpy changes(button, &colorButton::valueChanged);

    QString title;
    // Armed before the click, because the click does not return until the dialog has closed. The
    // poll fires inside the dialog's own event loop, which is also why title can be captured by
    // reference.
    whenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentColor(), QColor(192, 220, 192)) << "the dialog starts from the button's colour";
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Select Color"));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(button->GetButtonColor(), QColor(10, 20, 30));

    // The dialog is rejected without a new colour being picked, and the count must stay at the 1
    // left by the accepted dialog above.
    whenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1) << "cancel changes nothing";

    // Double-click mode: a click alone opens nothing, a double click does.
    button->setDialogMode(colorButton::DialogOnDoubleClick);
    // In spite of its handler-like name, mouseDblClickEvent is a signal here, which is what allows
    // a spy to count it.
    QSignalSpy doubleClicks(button, &colorButton::mouseDblClickEvent);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Armed after the single click has been checked. A poll started earlier would keep waiting,
    // for up to a minute, and could answer a dialog that the single click had opened by mistake.
    whenModal([](QWidget* modal) {
        static_cast<QColorDialog*>(modal)->setCurrentColor(QColor(40, 50, 60));
        static_cast<QDialog*>(modal)->accept();
    });
    QTest::mouseDClick(button, Qt::LeftButton);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(button->GetButtonColor(), QColor(40, 50, 60));
}

// Emptying is allowed and double-click mode is on, so the two things a mouse button can trigger,
// the empty value and the dialog, are told apart in one run. The spy and the dialog counter live
// through all the parts, so their zeros add up over the loops.
TEST(ColorButton, only_the_lefts_own_double_click_opens_the_dialog)
{
    application();
    TestSupport::Watchdog watchdog("colour button second buttons");
    QWidget window;
    auto* button = new colorButton(&window);
    button->resize(40, 24);
    button->setEmptyAllowed(true);
    button->setDialogMode(colorButton::DialogOnDoubleClick);
    ASSERT_TRUE(showAndWait(&window));
    QSignalSpy doubleClicks(button, &colorButton::mouseDblClickEvent);
    TestSupport::DialogsShown dialogs;
    const QPoint at(20, 12), to(22, 13);
    // A second button during a left click: the right's press empties, nothing opens.
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        // Set anew for each chord, because a right press in an earlier round leaves the button
        // empty.
        button->SetButtonColor(QColor(10, 20, 30));
        // The left button goes down first, and the chord then plays its second button on top of
        // it.
        sendMouse(button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        playChord(button, c, at, to, at);
        EXPECT_EQ(dialogs.count, 0);
        EXPECT_EQ(doubleClicks.count(), 0);
        // With the right as second button, 10, 20, 30 becomes 0, 0, 0, 0 although the left is
        // still held; with another second button the colour stays.
        EXPECT_EQ(button->GetButtonColor(), c.second == Qt::RightButton ? QColor(0, 0, 0, 0) : QColor(10, 20, 30));
        // After the chord the button must not be left looking pressed.
        EXPECT_FALSE(button->isDown());
    }
    // Another button's double click alone.
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
        SCOPED_TRACE(testing::Message() << "a double click of button " << int(b) << " alone");
        button->SetButtonColor(QColor(10, 20, 30));
        sendMouse(button, QEvent::MouseButtonPress, at, b, b);
        sendMouse(button, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
        // Qt delivers the second press of a double click as MouseButtonDblClick, so the sequence
        // is press, release, double click, release. Sending the events by hand keeps the test
        // independent of the system's double-click time.
        sendMouse(button, QEvent::MouseButtonDblClick, at, b, b);
        sendMouse(button, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
        EXPECT_EQ(dialogs.count, 0);
        EXPECT_EQ(doubleClicks.count(), 0);
        EXPECT_EQ(button->GetButtonColor(), b == Qt::RightButton ? QColor(0, 0, 0, 0) : QColor(10, 20, 30));
    }
    // The left's still opens it.
    sendMouse(button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    sendMouse(button, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // The counters were still 0 after both loops, so the single dialog and the single signal come
    // from this double click.
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST(ColorButton, selection_marches_ants_around_the_swatch_and_stops_when_deselected)
{
    application();
    QWidget window;
    auto* button = new colorButton(&window);
    button->resize(48, 28);
    button->SetButtonColor(QColor(30, 120, 200));
    ASSERT_TRUE(showAndWait(&window));
    // Taken after the colour is set and the window is shown, so that a later difference can come
    // only from the selection.
    const QImage plain = button->grab().toImage();

    button->setSelected(true);
    // Selecting twice must count as one selection: the single setSelected(false) below has to end
    // it completely.
    button->setSelected(true);
    const QImage first = button->grab().toImage();
    EXPECT_NE(first, plain) << "ants drawn";
    // The ants run on the rectangle inset by 2, 3, 3 and 4 pixels: white and black only.
    const QRect r = button->contentsRect();
    // A point on the left side of the ants' rectangle. With no contents margins the 48 by 28
    // button gives x = 0 + 2 and y = (0 + 27) / 2 = 13. Which dash lies there depends on the phase
    // of the march, so both colours are accepted.
    const QColor onAnts = first.pixelColor(r.left() + 2, r.center().y());
    EXPECT_TRUE(onAnts == QColor(Qt::white) || onAnts == QColor(Qt::black)) << onAnts.name().toStdString();
    // waitUntil runs the event loop, which the animation needs to advance; the button is grabbed
    // again at each check until it differs from the first frame.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return button->grab().toImage() != first; })) << "the ants moved";

    button->setSelected(false);
    EXPECT_FALSE(button->isSelected());
    // The whole picture is compared, so no remnant of the ants may stay after deselection.
    EXPECT_EQ(button->grab().toImage(), plain);
}

} // namespace

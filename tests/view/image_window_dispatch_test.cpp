// The image window's dispatch of input to the bound tool and filter: the order of calls and
// their positions, the handled flag, the viewports a tool supports, the binding rules, key
// suppression, the temporary hand of the space bar with the buttons and modifiers it keeps and
// masks, pen data paired with mouse events, pop-up menus and the view switching of the tabbed
// mode.
#include "EventWaits.h"
#include "MovableWallClock.h"
#include "WindowTestSupport.h"

#include "view/window/ImageWindowLayout.h"
#include "view/window/Tablet2MouseCache.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabletEvent>
#include <qpa/qwindowsysteminterface.h>

#include <limits>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::GPU::FastViewport;

namespace {

// Counts the mouse and key events that reach a viewport widget itself.
class SeenEvents : public QObject {
public:
    // The target is held as a plain pointer and the destructor uses it again, so the target has to
    // outlive this object. Declaring the counter after the window gives that order.
    explicit SeenEvents(QObject* target) : m_Target(target) { target->installEventFilter(this); }
    ~SeenEvents() override { m_Target->removeEventFilter(this); }
    int presses = 0, keys = 0, wheels = 0;

protected:
    // Returning false passes every event on, so counting does not change what the viewport does
    // with it. Each comparison adds 0 or 1; a double click has an event type of its own and does
    // not count as a press.
    bool eventFilter(QObject*, QEvent* e) override
    {
        presses += e->type() == QEvent::MouseButtonPress;
        keys += e->type() == QEvent::KeyPress;
        wheels += e->type() == QEvent::Wheel;
        return false;
    }

private:
    QObject* m_Target;
};

// Members are destroyed in reverse order, so the window, with the viewport connected to the image,
// goes before the image does. The master pointer is the window's and is not deleted here.
struct Shown {
    std::unique_ptr<DataPyramid> image = Solid(1600, 1200, {90, 90, 90, 255});
    std::unique_ptr<DV::ImageWindow> window;
    FastViewport* master = nullptr;

    Shown()
    {
        window = ShowWindow(420, 320);
        master = window->MasterViewport();
        master->Connect(image.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
        QCoreApplication::processEvents();
        // The pivot is the middle of the 1600 by 1200 image, which leaves room to pan in every
        // direction. At zoom 1 a pointer step of one pixel is one image pixel, which the pan
        // figures below rely on.
        window->SetImagePivotZoom(PointT<double>(800, 600), 1.0, false);
    }
};

} // namespace

using ImageWindowDispatch = WindowFixture;

// The test sends no enter of its own, yet the tool has to get OnEnterEvent ahead of the press, at
// the press's position 30, 40.
TEST_F(ImageWindowDispatch, a_press_move_and_release_follow_the_enter_at_positions_of_the_receiving_viewport)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    ASSERT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    // Binding a tool may itself cause calls, so the record is emptied before the sequence under
    // test.
    tool.Clear();
    Press(s.master, QPoint(30, 40));
    EXPECT_EQ(QApplication::mouseButtons(), Qt::LeftButton) << "spontaneous events keep the application's state";
    Mouse(s.master, QEvent::MouseMove, QPoint(35, 45), Qt::NoButton, Qt::LeftButton);
    Release(s.master, QPoint(36, 46));

    EXPECT_EQ(tool.NamesWithout({"UpdateCursor"}),
              (std::vector<std::string>{"OnEnterEvent", "OnMousePress", "OnMouseMove", "OnMouseRelease"}));
    EXPECT_EQ(tool.Last("OnEnterEvent")->pos, PointT<int>(30, 40));
    const Call* press = tool.Last("OnMousePress");
    EXPECT_EQ(press->pos, PointT<int>(30, 40));
    EXPECT_EQ(press->button, Qt::LeftButton);
    // The buttons follow Qt's convention: a press already includes the button that went down, a
    // release no longer includes the one that came up.
    EXPECT_EQ(press->buttons, Qt::LeftButton);
    EXPECT_EQ(tool.Last("OnMouseMove")->pos, PointT<int>(35, 45));
    EXPECT_EQ(tool.Last("OnMouseMove")->buttons, Qt::LeftButton);
    const Call* release = tool.Last("OnMouseRelease");
    EXPECT_EQ(release->pos, PointT<int>(36, 46));
    EXPECT_EQ(release->buttons, Qt::NoButton);
    EXPECT_FALSE(s.window->LeftDragInViewport());

    // In the slave of two side-by-side views the positions are the slave's own pixels.
    tool.supported = DV::SplitIndexFlags(QFlag(3));
    s.window->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal);
    FastViewport* slave = s.window->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    // The master starts more than 10 pixels right of the slave, so x = 12 counted from the
    // master's corner would come out below 2. That makes a position taken from the wrong viewport
    // visible.
    ASSERT_LT(slave->x() + 10, s.master->x()) << "not swapped: the slave lies left";
    tool.Clear();
    Enter(slave, QPoint(12, 17));
    Press(slave, QPoint(12, 17));
    Release(slave, QPoint(12, 17));
    EXPECT_EQ(s.window->ActiveViewportIndex(), DV::SplitSlave);
    ASSERT_NE(tool.Last("OnMousePress"), nullptr);
    EXPECT_EQ(tool.Last("OnMousePress")->pos, PointT<int>(12, 17));
    // The tool is declared after the window's holder and is therefore destroyed first. Unbinding
    // here ends the link while both still exist; the other tests close the same way.
    s.window->SetTool(nullptr);
}

// The same events are sent twice, first to a tool that handles nothing and then to one that
// handles press, key press and wheel. The viewport's counters rise to 1 in the first round and
// must stay there in the second.
TEST_F(ImageWindowDispatch, a_handled_event_never_reaches_the_viewport_and_an_unhandled_one_does)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    SeenEvents seen(s.master);
    Press(s.master, QPoint(20, 20));
    Release(s.master, QPoint(20, 20));
    Key(s.master, QEvent::KeyPress, Qt::Key_A);
    Key(s.master, QEvent::KeyRelease, Qt::Key_A);
    EXPECT_EQ(seen.presses, 1);
    EXPECT_EQ(seen.keys, 1);

    tool.handles = {"OnMousePress", "OnKeyPress", "OnMouseWheel"};
    Press(s.master, QPoint(20, 20));
    Release(s.master, QPoint(20, 20));
    Key(s.master, QEvent::KeyPress, Qt::Key_A);
    Key(s.master, QEvent::KeyRelease, Qt::Key_A);
    // Read just before the wheel, so that the comparison below covers the wheel event alone and
    // not the presses and keys before it.
    const PointT<double> pivot = s.window->ImagePivot();
    Wheel(s.master, QPoint(20, 20), QPoint(0, -120));
    EXPECT_EQ(seen.presses, 1);
    EXPECT_EQ(seen.keys, 1);
    EXPECT_EQ(seen.wheels, 0);
    EXPECT_EQ(s.window->ImagePivot(), pivot) << "a handled wheel neither scrolls nor zooms";
    s.window->SetTool(nullptr);
}

// The tool keeps its default set of supported viewports, which leaves the slave out. The window
// then has to hold back every kind of input, including the leave, for as long as the slave is the
// active viewport.
TEST_F(ImageWindowDispatch, a_tool_of_the_master_alone_gets_nothing_while_the_slave_is_active)
{
    Shown s;
    RecordingTool tool;
    RecordingFilter filter;
    s.window->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal);
    FastViewport* slave = s.window->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    s.window->SetTool(&tool);
    tool.Clear();
    Enter(slave, QPoint(10, 10));
    ASSERT_EQ(s.window->ActiveViewportIndex(), DV::SplitSlave);
    Press(slave, QPoint(10, 10));
    Move(slave, QPoint(11, 11));
    Release(slave, QPoint(11, 11));
    Wheel(slave, QPoint(11, 11), QPoint(0, 120));
    Key(slave, QEvent::KeyPress, Qt::Key_B);
    Key(slave, QEvent::KeyRelease, Qt::Key_B);
    Leave(slave);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(tool.calls.empty()) << tool.calls.front().name;
    EXPECT_FALSE(s.window->IsCompativeActiveForTool());

    // Back in the master everything arrives again.
    Enter(s.master, QPoint(10, 10));
    Press(s.master, QPoint(10, 10));
    Release(s.master, QPoint(10, 10));
    // Counts of exactly 1 also show that nothing held back over the slave is delivered late on the
    // return to the master.
    EXPECT_EQ(tool.Count("OnEnterEvent"), 1);
    EXPECT_EQ(tool.Count("OnMousePress"), 1);
    EXPECT_EQ(tool.Count("OnMouseRelease"), 1);
    s.window->SetTool(nullptr);
}

// The binding rules are not symmetric: binding a filter throws out the tool, binding a tool leaves
// the filter in place. To have both, the filter must be bound first and the tool after it.
TEST_F(ImageWindowDispatch, binding_a_filter_unbinds_the_tool_and_ignored_keys_reach_neither)
{
    Shown s;
    RecordingTool tool;
    RecordingFilter filter;
    s.window->SetTool(&tool);
    s.window->SetFilter(&filter);
    EXPECT_EQ(s.window->Tool(), nullptr);
    EXPECT_EQ(s.window->Filter(), &filter);
    EXPECT_EQ(tool.Count("OnDisconnectImageWindow"), 1);
    EXPECT_EQ(tool.ConnectedImageWindow(), nullptr);
    EXPECT_EQ(filter.ConnectedImageWindow(), s.window.get());

    // A tool bound after the filter leaves the filter bound: an unhandled key goes to both.
    s.window->SetTool(&tool);
    EXPECT_EQ(s.window->Filter(), &filter);
    Key(s.master, QEvent::KeyPress, Qt::Key_C);
    EXPECT_EQ(tool.Count("OnKeyPress"), 1);
    EXPECT_EQ(filter.Count("OnKeyPress"), 1);
    tool.handles = {"OnKeyPress"};
    Key(s.master, QEvent::KeyPress, Qt::Key_C);
    // The tool has now seen both presses, while the filter stays at 1 because the tool's handled
    // flag stopped the second one on its way.
    EXPECT_EQ(tool.Count("OnKeyPress"), 2);
    EXPECT_EQ(filter.Count("OnKeyPress"), 1) << "a key the tool handled is not the filter's";

    s.window->SetIgnoreKeyEvents(true);
    Key(s.master, QEvent::KeyPress, Qt::Key_C);
    Key(s.master, QEvent::KeyRelease, Qt::Key_C);
    // The sums are those from before the suppression, two presses for the tool and one for the
    // filter. Neither the press nor the release sent while keys are ignored may add to them.
    EXPECT_EQ(tool.Count("OnKeyPress") + tool.Count("OnKeyRelease"), 2);
    EXPECT_EQ(filter.Count("OnKeyPress") + filter.Count("OnKeyRelease"), 1);
    s.window->SetIgnoreKeyEvents(false);
    s.window->SetFilter(nullptr);
}

// ---- the space bar --------------------------------------------------------------------------

TEST_F(ImageWindowDispatch, the_space_bar_hides_the_tool_cursor_under_the_hand_and_one_move_follows_if_the_pointer_moved)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    // The enter puts the tool's cursor on show at 50, 50. Without it there would be no shown
    // cursor for the hand to hide and no earlier position to compare the pointer with.
    Enter(s.master, QPoint(50, 50));
    tool.Clear();

    Key(s.master, QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(s.window->LocalToolActive());
    EXPECT_EQ(s.window->LocalTool(), &s.window->Hand());
    EXPECT_EQ(tool.CursorModes(), std::vector<int>{DV::CursorHide});
    EXPECT_FALSE(tool.IsToolCursorVisible());
    // A further press of Space while the hand is already active must not end the hand or start it
    // anew. The move after it still belongs to the hand.
    Key(s.master, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
    PointerAt(s.master, QPoint(80, 90));
    Move(s.master, QPoint(80, 90));
    EXPECT_EQ(tool.Count("OnMouseMove"), 0) << "moves under the hand are the hand's";
    Key(s.master, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(s.window->LocalToolActive());
    ASSERT_FALSE(tool.CursorModes().empty());
    EXPECT_EQ(tool.CursorModes().back(), int(DV::CursorShow));
    EXPECT_TRUE(tool.IsToolCursorVisible());
    // The tool last knew the pointer at 50, 50 and missed the move to 80, 90. One move at the end
    // of the hand brings it up to date, however many were made under the hand.
    ASSERT_EQ(tool.Count("OnMouseMove"), 1);
    EXPECT_EQ(tool.Last("OnMouseMove")->pos, PointT<int>(80, 90));

    // Without a move in between, no move follows.
    tool.Clear();
    Key(s.master, QEvent::KeyPress, Qt::Key_Space);
    Key(s.master, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(tool.Count("OnMouseMove"), 0);
    // The first and last entries are compared, not the whole list: what matters is that the cursor
    // is hidden at the start and shown at the end.
    EXPECT_EQ(tool.CursorModes().front(), int(DV::CursorHide));
    EXPECT_EQ(tool.CursorModes().back(), int(DV::CursorShow));
    // Hiding and showing must balance. After two rounds of the hand the value is 1 again, so
    // nothing has piled up.
    EXPECT_EQ(s.window->ToolCursorShown(), 1);
    s.window->SetTool(nullptr);
}

// A tool has to opt in, through internalInDragging, to being interrupted in the middle of its own
// drag. The first part runs without the flag, and Space then leaves the drag alone.
TEST_F(ImageWindowDispatch, the_space_bar_during_a_drag_starts_the_hand_only_for_a_tool_that_allows_it)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(50, 50));
    Press(s.master, QPoint(50, 50));
    Key(s.master, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_FALSE(s.window->LocalToolActive());
    Release(s.master, QPoint(50, 50));

    tool.internalInDragging = true;
    tool.Clear();
    Press(s.master, QPoint(50, 50));
    const PointT<double> before = s.window->ImagePivot();
    Key(s.master, QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(s.window->LocalToolActive());
    // The left button went down for the tool before the hand started. The window keeps it on the
    // tool's behalf, since the real release will go to the hand.
    EXPECT_EQ(s.window->KeptButtons(), Qt::LeftButton);
    EXPECT_TRUE(s.window->Hand().Dragging()) << "the hand takes the drag over at once";
    Mouse(s.master, QEvent::MouseMove, QPoint(70, 60), Qt::NoButton, Qt::LeftButton);
    // The pointer goes from 50, 50 to 70, 60, that is 20 right and 10 down. The image follows it,
    // so the pivot moves by the same amounts the other way.
    EXPECT_EQ(s.window->ImagePivot(), PointT<double>(before.x - 20, before.y - 10)) << "the hand pans from the start";
    Release(s.master, QPoint(70, 60));
    EXPECT_EQ(tool.Count("OnMouseMove") + tool.Count("OnMouseRelease"), 0);
    Key(s.master, QEvent::KeyRelease, Qt::Key_Space);
    ASSERT_FALSE(s.window->LocalToolActive());

    // The button held at the start stays held for the tool ...
    Mouse(s.master, QEvent::MouseMove, QPoint(72, 61), Qt::NoButton, Qt::NoButton);
    ASSERT_NE(tool.Last("OnMouseMove"), nullptr);
    // The event itself carries no button. The window adds the kept one, so that from the tool's
    // side its drag is still going on.
    EXPECT_EQ(tool.Last("OnMouseMove")->buttons, Qt::LeftButton);
    // ... the next press does not reach it, the release after it ends its drag.
    Press(s.master, QPoint(80, 80));
    // The 1 is the press from before the hand. Passing on the new press would give the tool two
    // presses in a row without a release between them.
    EXPECT_EQ(tool.Count("OnMousePress"), 1);
    Release(s.master, QPoint(80, 80));
    ASSERT_EQ(tool.Count("OnMouseRelease"), 1);
    EXPECT_EQ(tool.Last("OnMouseRelease")->buttons, Qt::NoButton);
    EXPECT_EQ(tool.Last("OnMouseRelease")->pos, PointT<int>(80, 80));
    // The release that ended the tool's drag also clears the kept button, so later moves report
    // the real state again.
    EXPECT_EQ(s.window->KeptButtons(), Qt::NoButton);
    s.window->SetTool(nullptr);
}

// This is the reverse of a kept button: here the press belongs to the hand and the hand ends
// first. The button is physically down, but the tool has no press to match it, so it is masked
// out.
TEST_F(ImageWindowDispatch, a_button_pressed_under_the_hand_stays_hidden_from_the_tool_until_its_release)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(60, 60));
    Key(s.master, QEvent::KeyPress, Qt::Key_Space);
    Press(s.master, QPoint(60, 60));
    Key(s.master, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(s.window->MaskedButtons(), Qt::LeftButton);
    tool.Clear();
    // The event reports the left button as held, and the tool must see none; otherwise a plain
    // move would look to it like a drag.
    Mouse(s.master, QEvent::MouseMove, QPoint(64, 64), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(tool.Count("OnMouseMove"), 1);
    EXPECT_EQ(tool.Last("OnMouseMove")->buttons, Qt::NoButton);
    Release(s.master, QPoint(64, 64));
    EXPECT_EQ(tool.Count("OnMouseRelease"), 0) << "the tool never saw this press";
    // The swallowed release lifts the mask. If it stayed, the tool would miss the button in its
    // next real drag.
    EXPECT_EQ(s.window->MaskedButtons(), Qt::NoButton);
    s.window->SetTool(nullptr);
}

// Modifiers are treated like buttons. One pressed under the hand is masked from the tool until it
// is released; one released under the hand is kept for the tool until its next press.
TEST_F(ImageWindowDispatch, a_modifier_pressed_under_the_hand_and_released_after_it_is_never_seen_by_the_tool)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(60, 60));
    tool.Clear();
    Key(s.master, QEvent::KeyPress, Qt::Key_Space);
    Key(s.master, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    Key(s.master, QEvent::KeyRelease, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::keyboardModifiers(), Qt::ShiftModifier);
    // Shift is still down when the hand ends, though the tool got no key press for it. From here
    // it is removed from what the tool is told.
    EXPECT_EQ(s.window->MaskedModifiers(), Qt::ShiftModifier);
    Move(s.master, QPoint(61, 61), Qt::ShiftModifier);
    ASSERT_NE(tool.Last("OnMouseMove"), nullptr);
    EXPECT_EQ(tool.Last("OnMouseMove")->modifiers, Qt::NoModifier);
    Key(s.master, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    // The sum takes in Space as well as Shift: neither the key that drives the hand nor the
    // modifier pressed under it shows up at the tool.
    EXPECT_EQ(tool.Count("OnKeyPress") + tool.Count("OnKeyRelease"), 0);
    EXPECT_EQ(s.window->MaskedModifiers(), Qt::NoModifier);

    // A modifier held from before the hand stays held for the tool until released.
    Key(s.master, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(tool.Count("OnKeyPress"), 1);
    Key(s.master, QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier);
    // Control comes up while the hand is active, so the tool that saw its press is not told of the
    // release. That leaves the modifier kept.
    Key(s.master, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    Key(s.master, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(s.window->KeptModifiers(), Qt::ControlModifier);
    Move(s.master, QPoint(62, 62));
    // The move is sent without modifiers, and Control is added from the kept state, because for
    // the tool the key is still down.
    EXPECT_EQ(tool.Last("OnMouseMove")->modifiers, Qt::ControlModifier);
    // Its next press only clears that.
    Key(s.master, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // The tool still holds the earlier press as open, so this one is swallowed and the real key
    // takes the place of the kept one. The release below then closes the pair: one press, one
    // release.
    EXPECT_EQ(tool.Count("OnKeyPress"), 1);
    EXPECT_EQ(s.window->KeptModifiers(), Qt::NoModifier);
    Key(s.master, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(tool.Count("OnKeyRelease"), 1);
    s.window->SetTool(nullptr);
}

// The hand works over the slave although the bound tool does not support that viewport. When it
// ends there, the cursor counts as shown again without a call to the tool, which catches up on its
// next enter.
TEST_F(ImageWindowDispatch, a_temporary_tool_ending_over_an_unsupported_viewport_shows_the_cursor_at_the_next_enter)
{
    Shown s;
    RecordingTool tool;
    s.window->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal);
    FastViewport* slave = s.window->SlaveViewport();
    s.window->SetTool(&tool);
    Enter(slave, QPoint(20, 20));
    Key(slave, QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(s.window->LocalToolActive());
    // From here on the record holds just what the end of the hand causes.
    tool.Clear();
    Key(slave, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(s.window->LocalToolActive());
    EXPECT_TRUE(tool.CursorModes().empty()) << "no cursor call over a viewport the tool does not support";
    EXPECT_EQ(s.window->ToolCursorShown(), 1);
    EXPECT_TRUE(tool.IsToolCursorVisible());
    Leave(slave);
    Enter(s.master, QPoint(20, 20));
    ASSERT_EQ(tool.Count("OnEnterEvent"), 1);
    // One refresh and no extra show is expected: the state was already put right when the hand
    // ended, and what remains is to set the cursor's shape.
    EXPECT_EQ(tool.CursorModes(), std::vector<int>{DV::CursorRefresh}) << "the tool sets its cursor on entering";
    s.window->SetTool(nullptr);
}

// ---- pen data -------------------------------------------------------------------------------

TEST(Tablet2MouseCache, pen_data_goes_to_the_mouse_event_within_150_ms_and_to_a_double_click_within_60)
{
    // After the pressure come x tilt 10, y tilt -5, tangential pressure 0.25, rotation 30, z 3,
    // the modifiers and the unique id 1. The values differ so that swapped fields would be
    // noticed.
    auto tablet = [](QEvent::Type type, double pressure) {
        return QTabletEvent(type, QPointF(5, 5), QPointF(5, 5), QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 10,
                            -5, 0.25, 30.0, 3, Qt::NoModifier, 1, Qt::LeftButton, Qt::LeftButton);
    };
    auto mouse = [](QEvent::Type type, Qt::MouseButtons buttons) {
        return QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, buttons, Qt::NoModifier);
    };
    struct Case {
        unsigned long stored, asked;
        bool found;
    };
    // The limit itself is excluded: data stored at 1000 is found at 1149, an age of 149 ms, and no
    // longer at 1150.
    for (const Case c : {Case{1000, 1000, true}, Case{1000, 1149, true}, Case{1000, 1150, false}}) {
        // A fresh cache for each case, because a successful lookup changes what the next one
        // finds.
        DV::Tablet2MouseCache cache;
        const QTabletEvent t = tablet(QEvent::TabletPress, 0.7);
        cache.Store(&t, c.stored);
        const QMouseEvent m = mouse(QEvent::MouseButtonPress, Qt::LeftButton);
        const Tavno::TabletInfo* info = cache.Find(&m, c.asked);
        EXPECT_EQ(info != nullptr, c.found) << c.asked - c.stored;
        if (info) {
            EXPECT_EQ(info->pressure, 0.7f);
            EXPECT_EQ(info->tangentialPressure, 0.25f);
            EXPECT_EQ(info->xTilt, 10);
            EXPECT_EQ(info->yTilt, -5);
            EXPECT_EQ(info->rotation, 30.0f);
            EXPECT_EQ(info->z, 3);
            EXPECT_EQ(info->pointerType, 1);
            EXPECT_EQ(info->device, int(QTabletEvent::Stylus));
            // Taken: a second press finds nothing, a double click within 60 ms finds it.
            EXPECT_EQ(cache.Find(&m, c.asked), nullptr);
            const QMouseEvent dbl = mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
            // The double click's time counts from the moment of storing, 1000, and not from the
            // press's lookup: it is found at 1059 and not at 1060. That the press took the data
            // already does not stand in its way.
            EXPECT_NE(cache.Find(&dbl, c.stored + 59), nullptr);
            EXPECT_EQ(cache.Find(&dbl, c.stored + 60), nullptr);
            // A release without pen data of its own gets the stroke's latest.
            const QMouseEvent up = mouse(QEvent::MouseButtonRelease, Qt::NoButton);
            // A full second on, far past the 150 ms, the release still gets 0.7. It closes a
            // stroke the pen began, so the age of the data does not matter here.
            const Tavno::TabletInfo* last = cache.Find(&up, c.asked + 1000);
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->pressure, 0.7f);
            EXPECT_EQ(cache.Find(&up, c.asked + 1000), nullptr) << "the button is no longer the pen's";
        }
    }
}

// Drivers' values are brought into range before a tool sees them: pressure into 0 to 1, tangential
// pressure into -1 to 1, and rotation reduced by whole turns.
TEST(Tablet2MouseCache, pen_values_beyond_their_range_are_held_to_it_and_no_number_becomes_zero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double pressure, tangential, rotation;
        float wantPressure, wantTangential, wantRotation;
    };
    // Rotation: 270 - 360 = -90, -190 + 360 = 170, and 765 - 720 = 45. An infinite rotation has no
    // remainder and becomes 0, while infinite pressures go to the nearer end. 1e300 does not fit
    // into a float at all, so it has to be limited before it is narrowed.
    const Case cases[] = {
        {0.25, -0.5, 30.0, 0.25f, -0.5f, 30.0f},
        {1.0000001, 1.5, 270.0, 1.0f, 1.0f, -90.0f},
        {-0.5, -7.0, -190.0, 0.0f, -1.0f, 170.0f},
        {nan, nan, nan, 0.0f, 0.0f, 0.0f},
        {inf, inf, inf, 1.0f, 1.0f, 0.0f},
        {-inf, -inf, -inf, 0.0f, -1.0f, 0.0f},
        {1e300, -1e300, 720.0 + 45.0, 1.0f, -1.0f, 45.0f},
    };
    for (const Case& c : cases) {
        // Each kind of pen event runs through all the values, so a limit applied to presses alone
        // would fail on the moves and releases.
        for (QEvent::Type type : {QEvent::TabletPress, QEvent::TabletMove, QEvent::TabletRelease}) {
            const QTabletEvent t(type, QPointF(5, 5), QPointF(5, 5), QTabletEvent::Stylus, QTabletEvent::Eraser,
                                 c.pressure, 70, -90, c.tangential, c.rotation, 0, Qt::NoModifier, 1, Qt::LeftButton,
                                 Qt::LeftButton);
            DV::Tablet2MouseCache cache;
            cache.Store(&t, 1000);
            // Pen data is looked up by the mouse event that belongs to it: press for press,
            // release for release, and a move for the rest.
            const QEvent::Type mouseType = type == QEvent::TabletPress     ? QEvent::MouseButtonPress
                                           : type == QEvent::TabletRelease ? QEvent::MouseButtonRelease
                                                                           : QEvent::MouseMove;
            const QMouseEvent m(mouseType, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
            const Tavno::TabletInfo* info = cache.Find(&m, 1000);
            ASSERT_NE(info, nullptr);
            // The comparison is exact. A NaN that slipped through would fail it too, since NaN
            // equals nothing.
            EXPECT_EQ(info->pressure, c.wantPressure) << c.pressure;
            EXPECT_EQ(info->tangentialPressure, c.wantTangential) << c.tangential;
            EXPECT_EQ(info->rotation, c.wantRotation) << c.rotation;
            EXPECT_EQ(info->xTilt, 70);
            EXPECT_EQ(info->yTilt, -90);
            EXPECT_EQ(info->pointerType, int(QTabletEvent::Eraser));
        }
    }
}

TEST_F(ImageWindowDispatch, a_tablet_press_gives_its_pen_data_to_the_following_press_and_not_to_a_late_one)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(40, 40));
    // Delivers the tablet event alone. The mouse press that normally follows is sent separately,
    // which lets the test choose how much time lies between the two.
    auto tablet = [&](double pressure) {
        QTabletEvent t(QEvent::TabletPress, QPointF(40, 40), QPointF(s.master->mapToGlobal(QPoint(40, 40))),
                       QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1,
                       Qt::LeftButton, Qt::LeftButton);
        Deliver(s.master, &t);
    };
    tablet(0.5);
    Press(s.master, QPoint(40, 40));
    ASSERT_TRUE(tool.Last("OnMousePress")->tablet);
    EXPECT_EQ(tool.Last("OnMousePress")->info.pressure, 0.5f);
    Release(s.master, QPoint(40, 40));
    // No tablet release was sent, so the release takes the latest data of the stroke, which the
    // press had brought.
    EXPECT_TRUE(tool.Last("OnMouseRelease")->tablet);
    tablet(0.9);
    // The 150 ms in which a mouse event takes the pen's data pass.
    DV::AdvanceSteadyTimeForTests(200);
    // 200 ms is beyond the limit of 150, so the 0.9 is too old and this counts as an ordinary
    // mouse press.
    Press(s.master, QPoint(40, 40));
    EXPECT_FALSE(tool.Last("OnMousePress")->tablet);
    Release(s.master, QPoint(40, 40));
    s.window->SetTool(nullptr);
}

TEST_F(ImageWindowDispatch, pen_data_meets_its_mouse_event_wherever_the_wall_clock_is_set_between_them)
{
    // A true result means that the test has been run under the movable clock instead, and this run
    // has nothing left to do. The steps below need a wall clock that can be set.
    if (TestSupport::ranUnderMovableClockInstead())
        return;
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(40, 40));
    auto tablet = [&](QEvent::Type type, double pressure) {
        QTabletEvent t(type, QPointF(40, 40), QPointF(s.master->mapToGlobal(QPoint(40, 40))), QTabletEvent::Stylus,
                       QTabletEvent::Pen, pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                       Qt::LeftButton);
        Deliver(s.master, &t);
    };
    // Set forward between the pen's press and its mouse press: the press keeps its pressure.
    tablet(QEvent::TabletPress, 0.3);
    ASSERT_TRUE(TestSupport::setWallClockOffset(3600)) << "the wall clock did not move";
    // No steady time is added here, so the data is fresh. An age taken from the wall clock would
    // exceed the limit, and the press would lose its pressure.
    Press(s.master, QPoint(40, 40));
    ASSERT_TRUE(tool.Last("OnMousePress")->tablet);
    EXPECT_EQ(tool.Last("OnMousePress")->info.pressure, 0.3f);
    // Set back before the pen moves: a release without pen data of its own takes the latest,
    // the move's, not the press's with its later date.
    ASSERT_TRUE(TestSupport::setWallClockOffset(-3600)) << "the wall clock did not move";
    tablet(QEvent::TabletMove, 0.6);
    Mouse(s.master, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(tool.Last("OnMouseMove")->tablet);
    Release(s.master, QPoint(40, 40));
    ASSERT_TRUE(tool.Last("OnMouseRelease")->tablet);
    // 0.6 is the move's pressure. Ordering the two samples by wall clock would put the press last
    // and give 0.3.
    EXPECT_EQ(tool.Last("OnMouseRelease")->info.pressure, 0.6f);
    // A pen move whose mouse event never came, then the clock set back: a mouse moved later
    // gets no pen data.
    tablet(QEvent::TabletMove, 0.9);
    // With the clock set back, an age by the wall clock would be negative, which a bare check for
    // less than 150 would let pass. The steady time added below makes the data truly too old.
    ASSERT_TRUE(TestSupport::setWallClockOffset(-7200)) << "the wall clock did not move";
    // The 150 ms in which a mouse event takes the pen's data pass.
    DV::AdvanceSteadyTimeForTests(200);
    Mouse(s.master, QEvent::MouseMove, QPoint(45, 45), Qt::NoButton, Qt::NoButton);
    ASSERT_NE(tool.Last("OnMouseMove"), nullptr);
    // The earlier move was at 40, 40, so this position proves that the call examined next is the
    // new one.
    EXPECT_EQ(tool.Last("OnMouseMove")->pos, PointT<int>(45, 45));
    EXPECT_FALSE(tool.Last("OnMouseMove")->tablet);
    s.window->SetTool(nullptr);
}

// ---- pop-ups --------------------------------------------------------------------------------

TEST_F(ImageWindowDispatch, nested_menus_hide_the_tool_cursor_once_and_a_closed_tool_window_only_marks_a_refresh)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(30, 30));
    tool.Clear();
    // The menu is a local with the window as its parent. Being declared later, it is destroyed
    // first and leaves the parent's list of children, so the parent does not delete it again. The
    // inner menu belongs to the outer one.
    QMenu outer(s.window.get());
    outer.addAction(QStringLiteral("One"));
    QMenu* inner = outer.addMenu(QStringLiteral("Two"));
    inner->addAction(QStringLiteral("Three"));
    // popup() returns at once, unlike exec(), so both menus can be open while the test goes on.
    outer.popup(s.master->mapToGlobal(QPoint(30, 30)));
    inner->popup(s.master->mapToGlobal(QPoint(90, 40)));
    // Shown pop-ups are counted once the display has shown them, which a loaded machine delays.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return s.window->PopupCount() == 2; }));
    EXPECT_EQ(s.window->PopupCount(), 2);
    EXPECT_EQ(tool.CursorModes(), std::vector<int>{DV::CursorHide});
    inner->hide();
    // The count has gone from 2 to 1, so the cursor must stay hidden; it returns when the count
    // reaches 0.
    EXPECT_EQ(tool.CursorModes(), std::vector<int>{DV::CursorHide});
    outer.hide();
    EXPECT_EQ(s.window->PopupCount(), 0);
    EXPECT_EQ(tool.CursorModes(), (std::vector<int>{DV::CursorHide, DV::CursorShow}));

    QWidget palette(s.window.get(), Qt::Tool);
    palette.resize(50, 50);
    palette.show();
    QCoreApplication::processEvents();
    palette.hide();
    // Showing the palette added one more hide, and closing it adds no show. The list therefore
    // ends with a hide, and the pending refresh stands for what is still to be done.
    EXPECT_EQ(tool.CursorModes(), (std::vector<int>{DV::CursorHide, DV::CursorShow, DV::CursorHide}));
    EXPECT_TRUE(s.window->CursorRefreshPending());
    Leave(s.master);
    // Entering the viewport again is what settles the pending refresh.
    Enter(s.master, QPoint(30, 30));
    EXPECT_FALSE(s.window->CursorRefreshPending());
    s.window->SetTool(nullptr);
}

// ---- tabbed views switched by a held press --------------------------------------------------

TEST_F(ImageWindowDispatch, a_held_press_shows_the_other_tab_until_its_release_even_outside_and_a_quick_second_press_is_a_double_click)
{
    Shown s;
    auto other = Solid(800, 600, {10, 10, 200, 255});
    s.window->SetSplitMode(DV::SplitTabbed, DV::SplitHorizontal);
    FastViewport* slave = s.window->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    slave->Connect(other.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    s.window->SetMouseAutoSwitchTabs(true);
    ASSERT_EQ(s.window->SplitTabbedIndex(), DV::SplitMaster);
    // The spy starts after the set-up, so its count of 2 is exactly one switch by the press and
    // one back by the release.
    QSignalSpy tabs(s.window.get(), &DV::ImageWindow::SplitTabbedIndexChanged);

    Enter(s.master, QPoint(30, 30));
    Press(s.master, QPoint(30, 30));
    EXPECT_EQ(s.window->AutoSwitchState(), 1);
    EXPECT_EQ(s.window->SplitTabbedIndex(), DV::SplitSlave);
    EXPECT_TRUE(slave->isVisible());
    EXPECT_FALSE(s.master->isVisible());
    QWidget elsewhere;
    elsewhere.resize(40, 40);
    elsewhere.show();
    // The release goes to a separate top-level window. The switch must end all the same, or the
    // view would stay on the slave with no button down.
    Release(&elsewhere, QPoint(5, 5));
    EXPECT_EQ(s.window->AutoSwitchState(), 0);
    EXPECT_EQ(s.window->SplitTabbedIndex(), DV::SplitMaster);
    EXPECT_TRUE(s.master->isVisible());
    EXPECT_EQ(tabs.count(), 2);

    // The double-click interval passes before the next press.
    DV::AdvanceSteadyTimeForTests(QApplication::doubleClickInterval() + 50);
    // The tool is bound only now, so the first press is not in its record. It supports both
    // viewports, because the press makes the slave the visible one.
    RecordingTool tool;
    tool.supported = DV::SplitIndexFlags(QFlag(3));
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(30, 30));
    Press(s.master, QPoint(30, 30));
    EXPECT_EQ(tool.Count("OnMousePress"), 1);
    EXPECT_EQ(s.window->SplitTabbedIndex(), DV::SplitSlave);
    // Sent to the slave, since the press has hidden the master and the pointer is now over the
    // other view.
    Release(slave, QPoint(30, 30));
    EXPECT_EQ(s.window->SplitTabbedIndex(), DV::SplitMaster);
    Press(s.master, QPoint(30, 30));
    // The test sends the second press with the same call as the first. No steady time was added
    // since, so the tool gets it as a double click, and its press count stays at 1.
    EXPECT_EQ(tool.Count("OnMouseDblClick"), 1);
    EXPECT_EQ(tool.Count("OnMousePress"), 1);
    EXPECT_EQ(s.window->SplitTabbedIndex(), DV::SplitMaster) << "the double click switches nothing";
    Release(s.master, QPoint(30, 30));
    s.window->SetTool(nullptr);
    // The second image is declared after the window's holder and is destroyed before it, so the
    // viewport must let go of it here.
    slave->Disconnect(other.get());
}

// The two clocks are set against each other. In each case the wall clock suggests the opposite of
// what the steady time says, and the steady time has to win.
TEST_F(ImageWindowDispatch, a_second_press_on_tabbed_views_is_a_double_click_by_its_interval_not_by_the_wall_clock)
{
    if (TestSupport::ranUnderMovableClockInstead())
        return;
    Shown s;
    auto other = Solid(800, 600, {10, 10, 200, 255});
    s.window->SetSplitMode(DV::SplitTabbed, DV::SplitHorizontal);
    FastViewport* slave = s.window->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    slave->Connect(other.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    s.window->SetMouseAutoSwitchTabs(true);
    RecordingTool tool;
    tool.supported = DV::SplitIndexFlags(QFlag(3));
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(30, 30));
    struct Case {
        qint64 offset;  // where the wall clock is set between the two presses
        bool waited;    // whether the double-click interval passed between them
        bool doubleClick;
    };
    // First case: the wall clock jumps far ahead with no real wait, so it is still a double click.
    // Second case: it is set back but the interval has passed, so it is a second plain press.
    for (const Case c : {Case{3600, false, true}, Case{-3600, true, false}}) {
        SCOPED_TRACE(c.offset);
        tool.Clear();
        // In the second round this press comes straight after the double click of the first, with
        // no time added. It must still start as a plain press, or the tab would not switch.
        Press(s.master, QPoint(30, 30));
        ASSERT_EQ(s.window->SplitTabbedIndex(), DV::SplitSlave);
        Release(slave, QPoint(30, 30));
        ASSERT_EQ(s.window->SplitTabbedIndex(), DV::SplitMaster);
        ASSERT_TRUE(TestSupport::setWallClockOffset(c.offset)) << "the wall clock did not move";
        // The double-click interval passes before the next press.
        if (c.waited)
            DV::AdvanceSteadyTimeForTests(QApplication::doubleClickInterval() + 50);
        Press(s.master, QPoint(30, 30));
        EXPECT_EQ(tool.Count("OnMouseDblClick"), c.doubleClick ? 1 : 0);
        // The first press is counted in both cases. A double click leaves it at 1, and a second
        // plain press makes it 2.
        EXPECT_EQ(tool.Count("OnMousePress"), c.doubleClick ? 1 : 2);
        EXPECT_EQ(s.window->SplitTabbedIndex(), c.doubleClick ? DV::SplitMaster : DV::SplitSlave);
        // The release has to go to the view that is visible at that point: the master after a
        // double click, which switches nothing, and the slave after a press.
        Release(c.doubleClick ? s.master : slave, QPoint(30, 30));
        ASSERT_EQ(s.window->SplitTabbedIndex(), DV::SplitMaster);
    }
    s.window->SetTool(nullptr);
    slave->Disconnect(other.get());
}

// Leaving with a button held does not reach the tool at once, as its drag goes on outside the
// viewport. The leave is put off until the release, so that the tool still gets its moves and its
// release first.
TEST_F(ImageWindowDispatch, a_release_during_a_drag_outside_the_viewport_brings_the_postponed_leave)
{
    Shown s;
    RecordingTool tool;
    s.window->SetTool(&tool);
    Enter(s.master, QPoint(30, 30));
    Press(s.master, QPoint(30, 30));
    tool.Clear();
    Leave(s.master);
    EXPECT_EQ(tool.Count("OnLeaveEvent"), 0) << "the leave waits for the release";
    Mouse(s.master, QEvent::MouseMove, QPoint(-20, 30), Qt::NoButton, Qt::LeftButton);
    Release(s.master, QPoint(-20, 30));
    // The order is the point here: a leave before the release would tell the tool that the pointer
    // had gone in the middle of its drag.
    ASSERT_EQ(tool.NamesWithout({"UpdateCursor"}),
              (std::vector<std::string>{"OnMouseMove", "OnMouseRelease", "OnLeaveEvent"}));
    // The late leave carries the release's position, x = -20 and so outside, not the place where
    // the pointer crossed the edge.
    EXPECT_EQ(tool.Last("OnLeaveEvent")->pos, PointT<int>(-20, 30));
    s.window->SetTool(nullptr);
}

TEST_F(ImageWindowDispatch, a_drag_whose_release_a_modal_window_took_lets_the_next_leave_through)
{
    using Sync = QWindowSystemInterface::SynchronousDelivery;
    // Runs once with mouse events alone and once with a tablet event ahead of each, as the pen's
    // own button state must not keep the lost drag alive either.
    for (const bool pen : {false, true}) {
        Shown s;
        RecordingTool tool;
        s.window->SetTool(&tool);
        QWindow* handle = s.window->windowHandle();
        // Each sample as the window system delivers it: the pen's tablet event first, then
        // the mouse event.
        auto sample = [&](QPoint p, Qt::MouseButtons buttons, QEvent::Type type) {
            const QPoint global = s.master->mapToGlobal(p);
            // The events are addressed to the top-level window's handle, so the local position has
            // to be the window's, although the point was given in the master's pixels.
            const QPointF local(s.window->mapFromGlobal(global));
            if (pen) {
                QWindowSystemInterface::handleTabletEvent(handle, local, QPointF(global), int(QTabletEvent::Stylus),
                                                          int(QTabletEvent::Pen), buttons, 0.5, 0, 0, 0.0, 0.0, 0, 1,
                                                          Qt::NoModifier);
                // The tablet event is queued, while the mouse event below is delivered
                // synchronously. Without the flush the mouse event would overtake it.
                QWindowSystemInterface::flushWindowSystemEvents();
            }
            QWindowSystemInterface::handleMouseEvent<Sync>(handle, local, QPointF(global), buttons, Qt::LeftButton,
                                                           type);
        };
        Enter(s.master, QPoint(30, 30));
        sample(QPoint(30, 30), Qt::LeftButton, QEvent::MouseButtonPress);
        sample(QPoint(60, 40), Qt::LeftButton, QEvent::MouseMove);
        ASSERT_EQ(tool.Count("OnMousePress"), 1) << pen;
        {
            // The dialog lives for this block alone. Its destruction at the closing brace ends the
            // modal state, so the samples after it reach the window again.
            QDialog dialog(s.window.get());
            dialog.setModal(true);
            dialog.show();
            // The release must come while the dialog is really up, so the test waits until the
            // display has exposed it.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestSupport::kLongWaitMs)) << pen;
            // Qt does not pass mouse input to a window blocked by a modal one, so the tool gets no
            // release although the button is up.
            sample(QPoint(60, 40), Qt::NoButton, QEvent::MouseButtonRelease);
        }
        TestSupport::drainPostedEvents();
        ASSERT_EQ(tool.Count("OnMouseRelease"), 0) << pen << ": the modal window took the release";
        ASSERT_EQ(QApplication::mouseButtons(), Qt::NoButton) << pen;
        // The first sample after the dialog shows that no button is held. From it the window can
        // tell that the drag is over.
        sample(QPoint(80, 50), Qt::NoButton, QEvent::MouseMove);
        tool.Clear();
        Leave(s.master);
        // Were the drag still taken as running, this leave would be put off until a release that
        // has already been lost, and the tool would go on believing the pointer is inside.
        ASSERT_EQ(tool.Count("OnLeaveEvent"), 1) << pen << ": no release is coming to bring it later";
        Enter(s.master, QPoint(90, 50));
        // The enter is reported because the leave went through; the two stay paired.
        EXPECT_EQ(tool.Count("OnEnterEvent"), 1) << pen;
        s.window->SetTool(nullptr);
    }
}

// The image window's layout and split viewports: tab buttons, the divided view with its
// divider (factor, swap, menu, double click, drag), views side by side kept in step at the
// next pass of the event loop, the progress strip over the view, and what is refused.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "document/jobs/EvalProgressBar.h"
#include "view/gpu/NativeWindowWidget.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/Ruler.h"

#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::GPU::FastViewport;

namespace {

// A null widget gives an empty QRect, so an expectation on a view that was never made fails as a
// comparison instead of ending the run in a crash.
QRect Geometry(const QWidget* w)
{
    return w ? w->geometry() : QRect();
}

// Widens the window until its viewport area has the width.
void SizeArea(DV::ImageWindow& w, int areaWidth)
{
    // The area follows a resize only when events are processed, so the shortfall is measured anew
    // on each pass. After three passes the loop gives up without a word; callers have to check the
    // width they got.
    for (int k = 0; k < 3; ++k) {
        const int d = areaWidth - w.WindowLayout()->ViewportArea().width();
        if (d == 0)
            break;
        // The difference may be negative: an area of 500 with 403 wanted gives -97 and narrows the
        // window.
        w.resize(w.width() + d, w.height());
        QCoreApplication::processEvents();
    }
}

} // namespace

using ImageWindowLayoutTest = WindowFixture;

TEST_F(ImageWindowLayoutTest, tabbed_views_put_before_left_and_after_right_twenty_pixels_high_below_the_top_line)
{
    auto w = ShowWindow(600, 300);
    w->SetSplitMode(DV::SplitTabbed, DV::SplitHorizontal);
    QCoreApplication::processEvents();
    DV::ImageWindowLayout* layout = w->WindowLayout();
    // The buttons are indexed by view, not by place: 1 is the slave's and 0 the master's,
    // whichever side they lie on.
    const QPushButton* left = layout->TabButton(1);
    const QPushButton* right = layout->TabButton(0);
    EXPECT_EQ(left->text(), QStringLiteral("Before"));
    EXPECT_EQ(right->text(), QStringLiteral("After"));
    // Row 0 belongs to the tab line, so the buttons fill rows 1 to 20 and the two halves of 300
    // cover the 600 pixel window.
    EXPECT_EQ(Geometry(left), QRect(0, 1, 300, 20));
    EXPECT_EQ(Geometry(right), QRect(300, 1, 300, 20));
    EXPECT_TRUE(left->isVisible() && right->isVisible());
    EXPECT_EQ(layout->TabLine(), RectT<int>(0, 0, 599, 0));
    EXPECT_TRUE(right->isChecked());
    EXPECT_TRUE(right->font().bold());
    // The views lie below the tabs.
    EXPECT_GT(w->MasterViewport()->y(), 20);

    // Swapped, the tabs change sides.
    w->SetSplitSwapped(true);
    // The indices stay with their views and only the places are exchanged; the click below on
    // button 1 therefore still selects the slave.
    EXPECT_EQ(Geometry(layout->TabButton(0)), QRect(0, 1, 300, 20));
    EXPECT_EQ(Geometry(layout->TabButton(1)), QRect(300, 1, 300, 20));

    // A click on a tab shows its view.
    QSignalSpy tabs(w.get(), &DV::ImageWindow::SplitTabbedIndexChanged);
    layout->TabButton(1)->click();
    EXPECT_EQ(w->SplitTabbedIndex(), DV::SplitSlave);
    EXPECT_TRUE(w->SlaveViewport()->isVisible());
    EXPECT_FALSE(w->MasterViewport()->isVisible());
    // Asserted, since reading the first signal's argument below needs at least one recorded
    // signal.
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(layout->TabButton(1)->font().bold());
    EXPECT_FALSE(layout->TabButton(0)->font().bold());

    w->SetSplitMode(DV::SplitNone, DV::SplitHorizontal);
    EXPECT_FALSE(layout->TabButton(0)->isVisible());
    EXPECT_FALSE(layout->TabButton(1)->isVisible());
}

TEST_F(ImageWindowLayoutTest, a_divided_view_of_403_pixels_at_factor_0_6_gives_the_slave_160_the_divider_3_the_master_240)
{
    auto w = ShowWindow(500, 300);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    DV::ImageWindowLayout* layout = w->WindowLayout();
    SizeArea(*w, 403);
    // SizeArea may stop short of its goal, and every number below depends on this width.
    ASSERT_EQ(layout->ViewportArea().width(), 403);
    layout->SetDivideFactor(0.6);
    const RectT<int> area = layout->ViewportArea();
    FastViewport* slave = w->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(Geometry(slave), QRect(area.left, area.top, 160, area.height()));
    EXPECT_EQ(Geometry(layout->SplitterLine()), QRect(area.left + 160, area.top, 3, area.height()));
    EXPECT_EQ(Geometry(w->MasterViewport()), QRect(area.left + 163, area.top, 240, area.height()));
    EXPECT_TRUE(layout->SplitterLine()->isVisible());
    EXPECT_EQ(layout->SplitterLine()->cursor().shape(), Qt::SplitHCursor);

    // Vertical: the slave on top.
    w->SetSplitMode(DV::SplitDivided, DV::SplitVertical);
    QCoreApplication::processEvents();
    EXPECT_EQ(layout->SlaveScreen(), 2);
    EXPECT_EQ(slave->x(), area.left);
    EXPECT_LT(slave->y(), w->MasterViewport()->y());
    // The height of the area isn't fixed by the test, so only the sum is checked: the two views
    // and the 3 pixel divider fill it without gap or overlap.
    EXPECT_EQ(slave->height() + 3 + w->MasterViewport()->height(), area.height());
    EXPECT_EQ(layout->SplitterLine()->cursor().shape(), Qt::SplitVCursor);
}

TEST_F(ImageWindowLayoutTest, the_divided_area_of_a_300_pixel_slave_and_a_297_pixel_master_is_597_wide)
{
    auto w = ShowWindow(500, 300);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    SizeArea(*w, 600);
    // Of 600 pixels 597 are shared; 597 * 0.4975 = 297.0075 gives the master 297 and the slave
    // 300.
    w->WindowLayout()->SetDivideFactor(0.4975);
    DV::MultiViewport* mv = w->GetMultiViewport();
    ASSERT_EQ(w->SlaveViewport()->width(), 300);
    ASSERT_EQ(w->MasterViewport()->width(), 297);
    const int h = w->MasterViewport()->height();
    // The divider's 3 pixels don't count as image area: 300 + 297 = 597, not 600.
    EXPECT_EQ(mv->size(), SizeT<int>(597, h));
    // Each rectangle is the whole divided area seen from one view's own origin. The master starts
    // 300 pixels in, so its left edge is -300; the slave starts at 0 and reaches 297 pixels past
    // its own right edge.
    EXPECT_EQ(mv->vmrect(DV::SplitMaster), RectT<double>(-300, 0, 297, h));
    EXPECT_EQ(mv->vmrect(DV::SplitSlave), RectT<double>(0, 0, 597, h));
}

TEST_F(ImageWindowLayoutTest, swapping_a_divided_view_keeps_the_divider_in_place_and_the_factor_becomes_its_complement)
{
    auto w = ShowWindow(500, 300);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    DV::ImageWindowLayout* layout = w->WindowLayout();
    layout->SetDivideFactor(0.7);
    const int divider = layout->SplitterLine()->x();
    w->SetSplitSwapped(true);
    // With the master on the right at 0.7 the divider sits at 30 % of the width. Once the master
    // lies left, the same place means a share of 0.3; an unchanged factor would make the divider
    // jump to 70 %.
    EXPECT_DOUBLE_EQ(w->GetMultiViewport()->DivideFactor(), 1.0 - 0.7);
    // One pixel of play, because shares are rounded to whole pixels.
    EXPECT_NEAR(layout->SplitterLine()->x(), divider, 1);
    EXPECT_LT(w->MasterViewport()->x(), w->SlaveViewport()->x()) << "swapped: the master lies left";
    EXPECT_EQ(layout->SlaveScreen(), 1);
}

TEST_F(ImageWindowLayoutTest, the_divider_menu_offers_five_shares_and_a_double_click_halves_the_view)
{
    auto w = ShowWindow(500, 300);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    QFrame* line = w->WindowLayout()->SplitterLine();
    QStringList offered;
    // Another program of a parallel run on the shared display may take the pointer grab and
    // close the menu before it is read: then it is opened again.
    for (int attempt = 0; attempt < 5 && offered.isEmpty(); ++attempt) {
        // The timer has to run before the button is pressed: the menu is read while Press or
        // Release is still at work, as nothing after them in the attempt runs the event loop.
        // Being local, the timer ends with its attempt and can't fire into the next.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // No popup, or one that isn't a menu, gives null here, and the timer simply tries
            // again 10 ms later.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before anything is triggered, so that a further tick can't add the same
            // entries to the list twice.
            poll.stop();
            for (QAction* a : menu->actions())
                offered << a->text();
            // The entry is picked by its data, a whole percentage, so the factor expected below is
            // exactly 0.33 and not a third.
            for (QAction* a : menu->actions())
                if (a->data().toInt() == 33)
                    a->trigger();
            // Triggering an action from code doesn't close its menu, so it is closed here.
            menu->close();
        });
        poll.start();
        Press(line, QPoint(1, 20), Qt::RightButton);
        Release(line, QPoint(1, 20), Qt::RightButton);
    }
    // If all five attempts found no menu, the list is still empty and fails here.
    EXPECT_EQ(offered, (QStringList{"25%", "33%", "50%", "66%", "75%"}));
    EXPECT_DOUBLE_EQ(w->GetMultiViewport()->DivideFactor(), 0.33);
    DoubleClick(line, QPoint(1, 20));
    Release(line, QPoint(1, 20));
    EXPECT_DOUBLE_EQ(w->GetMultiViewport()->DivideFactor(), 0.5);
}

TEST_F(ImageWindowLayoutTest, dragging_the_divider_to_either_end_stops_at_a_tenth)
{
    auto w = ShowWindow(500, 300);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    QFrame* line = w->WindowLayout()->SplitterLine();
    Press(line, QPoint(1, 20));
    EXPECT_TRUE(w->WindowLayout()->DraggingSplitter());
    // Positions are relative to the line. Grabbed at x = 1 and moved to x = 60, it travels 59
    // pixels right, and the master's share on the right shrinks by as much.
    Mouse(line, QEvent::MouseMove, QPoint(60, 20), Qt::NoButton, Qt::LeftButton);
    // The slave on the left grew by 59 pixels of the 400 the two share.
    const double area = w->WindowLayout()->ViewportArea().width() - 3;
    // In an area 500 wide, for example, 497 are shared and the factor becomes 0.5 - 59 / 497,
    // about 0.381. The tolerance is one pixel.
    EXPECT_NEAR(w->GetMultiViewport()->DivideFactor(), 0.5 - 59.0 / area, 1.0 / area);
    Mouse(line, QEvent::MouseMove, QPoint(2000, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(w->GetMultiViewport()->DivideFactor(), 0.1, 1e-12);
    // The release counts as a last move before the drag ends: far to the left it takes the divider
    // from one limit, 0.1, to the other, 0.9.
    Release(line, QPoint(-2000, 20));
    EXPECT_FALSE(w->WindowLayout()->DraggingSplitter());
    EXPECT_NEAR(w->GetMultiViewport()->DivideFactor(), 0.9, 1e-12);
}

TEST_F(ImageWindowLayoutTest, a_divider_drag_whose_release_went_elsewhere_ends_at_the_first_buttonless_move)
{
    auto w = ShowWindow(500, 300);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    QFrame* line = w->WindowLayout()->SplitterLine();
    Press(line, QPoint(1, 20));
    Mouse(line, QEvent::MouseMove, QPoint(60, 20), Qt::NoButton, Qt::LeftButton);
    // The last position reached with the left button held; everything after this must leave it
    // alone.
    const double dragged = w->GetMultiViewport()->DivideFactor();
    const int x = line->x();
    // The release never comes; the line, which took the press, gets the hover.
    Mouse(line, QEvent::MouseMove, QPoint(-100, 20), Qt::NoButton, Qt::NoButton);
    // A second move without a button shows that the drag is over, not merely that one event was
    // skipped.
    Mouse(line, QEvent::MouseMove, QPoint(120, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(w->WindowLayout()->DraggingSplitter());
    EXPECT_DOUBLE_EQ(w->GetMultiViewport()->DivideFactor(), dragged);
    EXPECT_EQ(line->x(), x);
    // A release that comes at last moves nothing either.
    Release(line, QPoint(120, 20));
    EXPECT_DOUBLE_EQ(w->GetMultiViewport()->DivideFactor(), dragged);
}

TEST_F(ImageWindowLayoutTest, a_second_button_during_a_divider_drag_leaves_it_to_the_left_release)
{
    auto w = ShowWindow(500, 300);
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    QFrame* line = w->WindowLayout()->SplitterLine();
    // Positions in the window's coordinates, given to the line (which moves) where they are at
    // the time of the event.
    auto send = [&](QEvent::Type type, QPoint inWindow, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // Mapped anew for every event, since the line has moved with the one before; a position
        // mapped once would drift along with the divider.
        Mouse(line, type, line->mapFrom(w.get(), inWindow), button, buttons);
    };
    const QPoint grab = line->mapTo(w.get(), QPoint(1, 20));
    // Three different distances, so that the final factor tells at which of them the drag came to
    // rest.
    const QPoint at = grab + QPoint(60, 0), to = grab + QPoint(100, 0), end = grab + QPoint(80, 0);
    auto startDrag = [&] {
        // Back to the middle each time, so that the grab point lies on the line again and no chord
        // starts from where the last one ended.
        w->WindowLayout()->SetDivideFactor(0.5);
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    };
    // Where a plain left drag puts the divider when released at `at` and at `end`.
    startDrag();
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    const double atAt = w->GetMultiViewport()->DivideFactor();
    startDrag();
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    const double atEnd = w->GetMultiViewport()->DivideFactor();
    // If both releases gave the same factor, the comparison in the loop below could not tell the
    // two outcomes apart.
    ASSERT_NE(atAt, atEnd);
    // The second button's double click leaves the divider where the drag has it.
    auto sendAndLook = [&](QEvent::Type type, QPoint inWindow, Qt::MouseButton button, Qt::MouseButtons buttons) {
        send(type, inWindow, button, buttons);
        // A double click on the divider normally halves the view, so a second button's double
        // click taken for it would show here as 0.5.
        if (type == QEvent::MouseButtonDblClick)
            EXPECT_DOUBLE_EQ(w->GetMultiViewport()->DivideFactor(), atAt);
    };
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        startDrag();
        TestSupport::playChordThrough(sendAndLook, c, at, to, end);
        EXPECT_FALSE(w->WindowLayout()->DraggingSplitter());
        // A chord marked `across` leaves the divider at `at`, where the drag had it; for the
        // others the drag goes on until the release at `end`.
        EXPECT_DOUBLE_EQ(w->GetMultiViewport()->DivideFactor(), c.across ? atAt : atEnd);
    }
}

TEST_F(ImageWindowLayoutTest, side_by_side_views_follow_the_master_at_the_next_pass_of_the_event_loop_without_echoes)
{
    // The slave's image has half the master's size in each direction, so equal views need twice
    // the scale and half the pivot. Both are declared before the window and so are destroyed after
    // it.
    auto big = Solid(800, 600, {200, 0, 0, 255});
    auto half = Solid(400, 300, {0, 0, 200, 255});
    auto w = ShowWindow(640, 360);
    w->MasterViewport()->Connect(big.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    w->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal);
    FastViewport* slave = w->SlaveViewport();
    slave->Connect(half.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    QCoreApplication::processEvents();
    // Whatever connecting and splitting still have to deliver must be over before the spy starts
    // counting.
    Rest();
    QSignalSpy zooms(w->GetMultiViewport(), &DV::MultiViewport::ImageZoomed);

    w->SetImagePivotZoom(PointT<double>(300, 200), 2.0, false);
    EXPECT_EQ(w->MasterViewport()->ImageScale(), PointT<double>(2, 2));
    EXPECT_EQ(slave->ImageScale(), PointT<double>(1, 1)) << "not before the next pass";
    // The signal waits together with the slave: neither goes out before the event loop runs.
    EXPECT_EQ(zooms.count(), 0);
    QCoreApplication::processEvents();
    // 800 pixels at scale 2 and 400 at scale 4 both span 1600, so the two views show the same
    // part.
    EXPECT_EQ(slave->ImageScale(), PointT<double>(4, 4));
    const PointT<double> m = w->MasterViewport()->ImagePivot(), s = slave->ImagePivot();
    EXPECT_NEAR(s.x, m.x / 2, 0.25);
    EXPECT_NEAR(s.y, m.y / 2, 0.25);
    ASSERT_EQ(zooms.count(), 1) << "the slave's own signals are echoes";
    // The reported zoom is the master's 2, not the slave's 4.
    EXPECT_EQ(zooms.at(0).at(0).toDouble(), 2.0);

    // In one view the zoom passes at once and the slave stays as it is.
    w->SetSplitMode(DV::SplitNone, DV::SplitHorizontal);
    zooms.clear();
    w->SetImageZoom(1.0, false);
    // Counted before any event is processed, unlike side by side, where the signal came with the
    // next pass.
    EXPECT_EQ(zooms.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(slave->ImageScale(), PointT<double>(4, 4));
    slave->Disconnect(half.get());
    w->MasterViewport()->Disconnect(big.get());
}

TEST_F(ImageWindowLayoutTest, split_changes_are_refused_under_the_hand_and_a_direction_change_alone_says_only_that)
{
    auto w = ShowWindow(500, 300);
    QSignalSpy modes(w.get(), &DV::ImageWindow::SplitModeChanged);
    QSignalSpy directions(w.get(), &DV::ImageWindow::SplitDirectionChanged);
    RecordingTool tool;
    w->SetTool(&tool);
    w->SetSplitMode(DV::SplitTabbed, DV::SplitHorizontal);
    EXPECT_EQ(modes.count(), 1);
    // The direction was horizontal already, so only the mode is announced.
    EXPECT_EQ(directions.count(), 0);
    EXPECT_EQ(tool.Last("OnSplitModeChanged")->value, int(DV::SplitTabbed));
    w->SetSplitMode(DV::SplitTabbed, DV::SplitVertical);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(directions.count(), 1);

    // Holding the space bar makes a local tool active, and as long as it is, neither SetSplitMode
    // nor a tab click changes the split.
    Key(w->MasterViewport(), QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(w->LocalToolActive());
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    EXPECT_EQ(w->SplitMode(), DV::SplitTabbed);
    // A click checks the button by itself, before the refusal, so the layout has to set the check
    // back to the master's tab.
    w->WindowLayout()->TabButton(1)->click();
    EXPECT_EQ(w->SplitTabbedIndex(), DV::SplitMaster);
    EXPECT_TRUE(w->WindowLayout()->TabButton(0)->isChecked()) << "the present tab is checked again";
    Key(w->MasterViewport(), QEvent::KeyRelease, Qt::Key_Space);
    // The same request as before goes through once the key is up.
    w->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    EXPECT_EQ(w->SplitMode(), DV::SplitDivided);
    // The tool is declared after the window and destroyed before it, so the window must let go of
    // it first.
    w->SetTool(nullptr);
}

TEST_F(ImageWindowLayoutTest, the_progress_strip_spans_the_view_at_least_24_pixels_high_after_its_delay)
{
    auto w = ShowWindow(500, 300);
    std::unique_ptr<Tavno::Document::EvalProgressBar> bar(new Tavno::Document::EvalProgressBar(nullptr, nullptr));
    w->SetProgressWidget(bar.get(), 50);
    EXPECT_EQ(w->ProgressWidget(), bar.get());
    DV::NativeWindowWidget* host = w->WindowLayout()->ProgressHost();
    ASSERT_NE(host, nullptr);
    // No event has been processed since the call, so the 50 ms delay can't have run out yet.
    EXPECT_FALSE(host->isVisible()) << "shown after the delay";
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->isVisible(); }, TestSupport::kLongWaitMs));
    const RectT<int> area = w->WindowLayout()->ViewportArea();
    EXPECT_GE(host->height(), 24);
    EXPECT_EQ(host->width(), area.width());
    EXPECT_EQ(host->pos(), QPoint(area.left, area.top));
    EXPECT_TRUE(bar->isVisible());
    // The test still owns the bar, which is destroyed before the window; taking it out first hides
    // it and clears the window's pointer.
    w->SetProgressWidget(nullptr, 0);
    EXPECT_EQ(w->ProgressWidget(), nullptr);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(ImageWindowLayoutTest, a_progress_widget_whose_layout_belongs_elsewhere_is_refused_and_never_shown)
{
    auto w = ShowWindow(500, 300);
    QWidget elsewhere;
    std::unique_ptr<QWidget> progress(new QWidget);
    auto* layout = new QVBoxLayout(progress.get());
    // The widget keeps its layout while the layout's parent is now another widget, which is the
    // state SetProgressWidget refuses.
    layout->setParent(&elsewhere);
    ViewTest::MessageLog log;
    w->SetProgressWidget(progress.get(), 0);
    EXPECT_TRUE(log.Has(QStringLiteral("ProgressWidget has parent layout\n")));
    EXPECT_EQ(w->ProgressWidget(), nullptr);
    // With a delay of 0 a strip could still appear at a later pass of the event loop, so the test
    // waits before looking.
    Rest();
    EXPECT_FALSE(progress->isVisible());
    DV::NativeWindowWidget* host = w->WindowLayout()->ProgressHost();
    // The host may not have been made at all, which is as good as hidden.
    EXPECT_TRUE(!host || !host->isVisible());
    // The widget goes while `elsewhere` still exists: its destructor deletes the layout, which
    // thereby also leaves the other widget's children.
    progress.reset();
}

TEST_F(ImageWindowLayoutTest, rulers_add_their_band_to_the_size_hint_and_an_invalid_geometry_changes_nothing)
{
    auto w = ShowWindow(500, 300);
    DV::ImageWindowLayout* layout = w->WindowLayout();
    const QSize plain = layout->sizeHint();
    w->GetAssistantRW()->SetRulersEnabled(true);
    // The hint grows at once by 13 pixels in each direction; the views and rulers move only when
    // events are processed.
    EXPECT_EQ(layout->sizeHint(), plain + QSize(13, 13));
    QCoreApplication::processEvents();
    const RectT<int> area = layout->ViewportArea();
    EXPECT_EQ(w->GetAssistant()->HorizontalRuler()->geometry().top(), area.top - 13);
    EXPECT_EQ(w->MasterViewport()->x(), area.left);
    // The right edge lies left of the left one, giving a width of 10 - 50 + 1 = -39, which Qt
    // calls invalid.
    layout->setGeometry(QRect(QPoint(50, 50), QPoint(10, 10)));
    EXPECT_EQ(layout->ViewportArea(), area);
    w->GetAssistantRW()->SetRulersEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(layout->ViewportArea().left, area.left - 13);
}

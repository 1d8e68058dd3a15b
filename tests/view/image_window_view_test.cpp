// The image window's control of the view: wheel scrolling and zooming, the deferred update
// that tells when the view rests, scroll bars in hundredths of a pixel and their coupling with
// the pivot, fitting and the integer conversions.
#include "WindowTestSupport.h"

#include "app/base/ImageScale.h"
#include "view/window/ImageWindowLayout.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::GPU::FastViewport;

namespace {

// The window is declared after the image, so it is destroyed first, and the pyramid outlives the
// viewport connected to it. Tests built on this therefore end without a Disconnect.
struct Viewed {
    std::unique_ptr<DataPyramid> image;
    std::unique_ptr<DV::ImageWindow> window;
    FastViewport* master = nullptr;

    // The window is created 40 pixels larger each way than the wanted view, and SizeMaster then
    // sets the master itself. Expected values below are worked out from viewW and viewH, so they
    // depend on that size. The closing Rest lets updates caused by the setup pass before a test
    // starts counting.
    Viewed(int imageW, int imageH, int viewW, int viewH)
        : image(Solid(imageW, imageH, {120, 120, 120, 255}))
    {
        window = ShowWindow(viewW + 40, viewH + 40);
        SizeMaster(*window, viewW, viewH);
        master = window->MasterViewport();
        master->Connect(image.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
        QCoreApplication::processEvents();
        Rest();
    }
};

} // namespace

using ImageWindowView = WindowFixture;

// The delta is in Qt's wheel units, 120 for one notch, negative when the wheel turns towards the
// user. The expected move is the change of the pivot in image pixels, not in viewport pixels.
struct WheelCase {
    double zoom;
    Qt::KeyboardModifiers modifiers;
    int delta;
    PointT<double> move;
};

class WheelScroll : public WindowFixture, public ::testing::WithParamInterface<WheelCase> {};

// Twenty viewport pixels are 20 / zoom image pixels: 10 at zoom 2, and 40 at zoom 0.5. The pivot
// starts far from the image's edges, so no limit shortens the move: at zoom 0.5 the view spans 800
// by 600 image pixels around (1000, 1000) in a 4000 by 4000 image.
TEST_P(WheelScroll, a_wheel_notch_scrolls_twenty_viewport_pixels_down_or_sideways_with_control)
{
    const WheelCase c = GetParam();
    Viewed v(4000, 4000, 400, 300);
    v.window->SetImagePivotZoom(PointT<double>(1000, 1000), c.zoom, false);
    const PointT<double> before = v.window->ImagePivot();
    Wheel(v.master, QPoint(100, 100), QPoint(0, c.delta), c.modifiers);
    const PointT<double> after = v.window->ImagePivot();
    EXPECT_DOUBLE_EQ(after.x - before.x, c.move.x);
    EXPECT_DOUBLE_EQ(after.y - before.y, c.move.y);
    EXPECT_EQ(v.window->ImageZoom(), c.zoom);
}

INSTANTIATE_TEST_SUITE_P(ImageWindowView, WheelScroll,
                         ::testing::Values(WheelCase{1.0, Qt::NoModifier, -120, {0, 20}},
                                           WheelCase{2.0, Qt::NoModifier, -120, {0, 10}},
                                           WheelCase{1.0, Qt::NoModifier, 120, {0, -20}},
                                           WheelCase{1.0, Qt::ControlModifier, -120, {20, 0}},
                                           WheelCase{0.5, Qt::ControlModifier, 120, {-40, 0}}));

// Qt on X11 can report a vertical wheel turned with Alt held on the x axis, so both axes have to
// zoom. The two passes build on each other, from 1.0 to 1.25 and then to 1.5, each compared with
// the next step that ImageScale gives.
TEST_F(ImageWindowView, alt_and_the_wheel_zoom_one_step_around_the_pointer_whichever_axis_x11_reports)
{
    Viewed v(3000, 2000, 400, 300);
    v.window->SetImagePivotZoom(PointT<double>(1500, 1000), 1.0, false);
    const QPoint at(120, 80);
    for (const QPoint angle : {QPoint(0, 120), QPoint(120, 0)}) {
        const double z = v.window->ImageZoom();
        // The image point under the pointer is read before the wheel event, since the mapping
        // changes with the zoom. Mapped back afterwards, it must land under the pointer again.
        const PointT<double> image = v.window->Viewport2Image(PointT<double>(at.x(), at.y()));
        Wheel(v.master, at, angle, Qt::AltModifier);
        EXPECT_EQ(v.window->ImageZoom(), Tavno::ImageScale(z).ZoomIn().value());
        const PointT<double> back = v.window->Image2Viewport(image);
        // The translation is whole pixels.
        EXPECT_NEAR(back.x, at.x(), 0.5);
        EXPECT_NEAR(back.y, at.y(), 0.5);
    }
    EXPECT_EQ(v.window->ImageZoom(), 1.5);
    Wheel(v.master, at, QPoint(0, -120), Qt::AltModifier);
    EXPECT_EQ(v.window->ImageZoom(), 1.25);

    // At the smallest zoom a step out changes nothing and asks for no update.
    v.window->SetImageZoom(0.05, false);
    // The wheel events above have asked for an update. It has to pass before the spy is attached,
    // or the count of zero below would include it.
    Rest();
    QSignalSpy updates(v.window.get(), &DV::ImageWindow::DefferedUpdate);
    const PointT<double> pivot = v.window->ImagePivot();
    Wheel(v.master, at, QPoint(0, -120), Qt::AltModifier);
    EXPECT_EQ(v.window->ImageZoom(), 0.05);
    EXPECT_EQ(v.window->ImagePivot(), pivot);
    Rest();
    EXPECT_EQ(updates.count(), 0);
}

// A touchpad or a precise wheel sends many small deltas, framed by a begin and an end of zero,
// where a notched wheel sends one of 120: the view must end where the same total in notches
// takes it.
struct StreamCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    // A phased stream is sent as ScrollBegin, ScrollUpdate and ScrollEnd, as a touchpad does;
    // otherwise the deltas carry no phase, like those of a precise wheel.
    bool phased;
    std::vector<QPoint> stream;
    std::vector<QPoint> notches;
    // The notched wheel's modifiers, when they differ.
    std::optional<Qt::KeyboardModifiers> notchModifiers = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreamCase. Without it, a failing case would be listed without its readable name.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class WheelStream : public WindowFixture, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(WheelStream, small_deltas_move_and_zoom_the_view_as_far_as_the_same_total_in_notches)
{
    const StreamCase c = GetParam();
    SCOPED_TRACE(c.name);
    const QPoint at(120, 80);
    // Each run builds its own window and starts from the same pivot and zoom, so nothing left over
    // from one run, such as a partly collected notch, can reach the other.
    auto viewAfter = [&](bool stream) {
        Viewed v(3000, 2000, 400, 300);
        v.window->SetImagePivotZoom(PointT<double>(1500, 1000), 1.0, false);
        if (!stream) {
            for (const QPoint d : c.notches)
                Wheel(v.master, at, d, c.notchModifiers.value_or(c.modifiers));
        } else {
            if (c.phased)
                Wheel(v.master, at, QPoint(), c.modifiers, Qt::ScrollBegin);
            // QPoint division rounds each component, so a delta of 15 is accompanied by a second
            // one of 4 (from 3.75). Eight of those add up to 32, while one notch scrolls 20
            // pixels; the stream must still end where the notch does.
            for (const QPoint d : c.stream)
                Wheel(v.master, at, d, c.modifiers, c.phased ? Qt::ScrollUpdate : Qt::NoScrollPhase,
                      c.phased ? d / 4 : QPoint());
            if (c.phased)
                Wheel(v.master, at, QPoint(), c.modifiers, Qt::ScrollEnd);
        }
        return std::make_pair(v.window->ImagePivot(), v.window->ImageZoom());
    };
    const auto notched = viewAfter(false);
    const auto streamed = viewAfter(true);
    // The zoom moves in steps and has to match exactly. The pivot may be the sum of many
    // fractional moves, so it gets a small tolerance.
    EXPECT_EQ(streamed.second, notched.second) << "zoom";
    EXPECT_NEAR(streamed.first.x, notched.first.x, 1e-6);
    EXPECT_NEAR(streamed.first.y, notched.first.y, 1e-6);
}

static std::vector<QPoint> Repeat(int count, QPoint delta) { return std::vector<QPoint>(size_t(count), delta); }

// Each stream's total equals that of its notches: 8 x 15 and 24 x 5 are both 120. Where the
// notches are empty, the reference is an untouched view, so the stream must change neither pivot
// nor zoom. The sideways streams without Control are compared with a vertical notch under Control,
// whose sideways move WheelScroll pins down.
INSTANTIATE_TEST_SUITE_P(
    ImageWindowView, WheelStream,
    ::testing::Values(StreamCase{"eight 15s zoom in one step", Qt::AltModifier, true, Repeat(8, {0, 15}), {{0, 120}}},
                      StreamCase{"eight -15s zoom out one step", Qt::AltModifier, true, Repeat(8, {0, -15}),
                                 {{0, -120}}},
                      StreamCase{"X11's swapped axis under Alt", Qt::AltModifier, true, Repeat(8, {15, 0}),
                                 {{120, 0}}},
                      StreamCase{"a delta of 1 zooms no step", Qt::AltModifier, false, {{0, 1}}, {}},
                      StreamCase{"the zero begin and end zoom nothing", Qt::AltModifier, true, {}, {}},
                      StreamCase{"the zero begin and end scroll nothing", Qt::NoModifier, true, {}, {}},
                      StreamCase{"eight -15s scroll one notch down", Qt::NoModifier, true, Repeat(8, {0, -15}),
                                 {{0, -120}}},
                      StreamCase{"24 fives scroll one notch up", Qt::NoModifier, false, Repeat(24, {0, 5}),
                                 {{0, 120}}},
                      StreamCase{"with Control sideways", Qt::ControlModifier, true, Repeat(8, {0, -15}),
                                 {{0, -120}}},
                      StreamCase{"a sideways swipe scrolls sideways", Qt::NoModifier, true, Repeat(8, {-15, 0}),
                                 {{0, -120}}, Qt::ControlModifier},
                      StreamCase{"a sideways swipe back", Qt::NoModifier, true, Repeat(8, {15, 0}), {{0, 120}},
                                 Qt::ControlModifier},
                      StreamCase{"a tilted wheel scrolls sideways", Qt::NoModifier, false, {{-120, 0}}, {{0, -120}},
                                 Qt::ControlModifier}));

TEST_F(ImageWindowView, zooms_held_at_the_image_corner_keep_the_next_zoom_around_the_pointer)
{
    // Zooms around the corner pointer keep the translation at 0; the view's centre moves
    // all the same, and the next zoom around another point must start from where it is.
    Viewed v(3000, 2000, 400, 300);
    v.window->SetImagePivotZoom(PointT<double>(0, 0), 1.0, false);
    // The pivot was asked for at the image's corner, yet the image origin lies at the view's
    // origin: the view is held at the image's edge instead of being centred on the corner. The
    // zooms below rely on this start.
    ASSERT_EQ(v.window->Image2Viewport(PointT<double>(0, 0)), PointT<double>(0, 0));
    for (const QPoint at : {QPoint(0, 0), QPoint(0, 0), QPoint(0, 0), QPoint(120, 80), QPoint(300, 40)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y() << " at zoom " << v.window->ImageZoom());
        const PointT<double> image = v.window->Viewport2Image(PointT<double>(at.x(), at.y()));
        Wheel(v.master, at, QPoint(0, 120), Qt::AltModifier);
        const PointT<double> back = v.window->Image2Viewport(image);
        EXPECT_NEAR(back.x, at.x(), 0.5);
        EXPECT_NEAR(back.y, at.y(), 0.5);
        // The pivot has to equal the centre of what is really shown. After the first zoom around
        // the corner, to 1.25, the 400 by 300 view shows 320 by 240 image pixels, so the pivot
        // must be (160, 120), although the translation is still 0.
        const RectT<double> shown = v.master->ImageViewRect(nullptr, false);
        EXPECT_NEAR(v.window->ImagePivot().x, (shown.left + shown.right) / 2.0, 1e-9);
        EXPECT_NEAR(v.window->ImagePivot().y, (shown.top + shown.bottom) / 2.0, 1e-9);
    }
}

// The second wheel event comes while the first one's wait is running and must not add an update of
// its own. The signal, the tool and the filter each have to be told exactly once, after the view
// has come to rest.
TEST_F(ImageWindowView, two_zooms_within_100_ms_give_one_deferred_update_and_an_unchanged_view_gives_none)
{
    Viewed v(3000, 2000, 400, 300);
    RecordingTool tool;
    RecordingFilter filter;
    v.window->SetFilter(&filter);
    v.window->SetTool(&tool);
    Rest();
    QSignalSpy updates(v.window.get(), &DV::ImageWindow::DefferedUpdate);
    // Drops what the tool recorded while it was being installed. The filter is not cleared, so its
    // count of one below also covers the time since SetFilter.
    tool.Clear();
    Wheel(v.master, QPoint(50, 50), QPoint(0, 120), Qt::AltModifier);
    Wheel(v.master, QPoint(50, 50), QPoint(0, 120), Qt::AltModifier);
    EXPECT_TRUE(v.window->HasDefferedUpdate());
    EXPECT_EQ(updates.count(), 0);
    Rest();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(tool.Count("OnViewportDefferedUpdate"), 1);
    EXPECT_EQ(filter.Count("OnViewportDefferedUpdate"), 1);
    EXPECT_FALSE(v.window->HasDefferedUpdate());

    v.window->EmitDefferedUpdate(false);
    Rest();
    EXPECT_EQ(updates.count(), 1) << "the view did not change";
    EXPECT_EQ(tool.Count("OnViewportDefferedUpdate"), 1);

    // A programmatic change comes to rest after 30 ms, a click operation after 100.
    v.window->SetImagePivot(PointT<double>(1000, 900));
    v.window->EmitDefferedUpdate(false);
    // The list must hold exactly this one interval. It is read straight after the call, before the
    // event loop can let the timer run out.
    EXPECT_EQ(TestSupport::timerIntervals(v.window.get()), QList<int>{30});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return updates.count() == 2; }));
    v.window->SetImagePivot(PointT<double>(1100, 900));
    v.window->EmitDefferedUpdate(true);
    EXPECT_EQ(TestSupport::timerIntervals(v.window.get()), QList<int>{100}) << "a click operation rests after 100 ms";
    EXPECT_EQ(updates.count(), 2);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return updates.count() == 3; }));
    // The filter is declared after the window's holder and so is destroyed before it. Detaching it
    // keeps the window from holding a pointer to a dead object.
    v.window->SetFilter(nullptr);
}

// State 2 marks the long wait after a resize. A wheel event brings the state back to 0 and
// replaces the 500 ms timer with its own of 100 ms, so one timer is left running rather than two.
TEST_F(ImageWindowView, a_resize_makes_the_update_wait_half_a_second_and_a_wheel_cuts_the_wait_short)
{
    Viewed v(3000, 2000, 400, 300);
    Rest();
    QSignalSpy updates(v.window.get(), &DV::ImageWindow::DefferedUpdate);
    const int width = v.window->width();
    v.window->resize(width + 60, v.window->height());
    // The resize takes effect through the event loop, so the test waits for the state to change
    // before it reads the timer.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return v.window->DeferredState() == 2; }));
    EXPECT_EQ(TestSupport::timerIntervals(v.window.get()), QList<int>{500});
    EXPECT_EQ(updates.count(), 0) << "still waiting";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return updates.count() == 1; }));

    v.window->resize(width, v.window->height());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return v.window->DeferredState() == 2; }));
    Wheel(v.master, QPoint(50, 50), QPoint(0, -120));
    EXPECT_EQ(v.window->DeferredState(), 0);
    EXPECT_EQ(TestSupport::timerIntervals(v.window.get()), QList<int>{100})
        << "the wheel's own wait, not what remained of the half second after the resize";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return updates.count() == 2; }));
}

struct ScrollCase {
    bool outer;
    int hMin, hMax, vMin, vMax;
};

class ScrollRanges : public WindowFixture, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollRanges, a_2000_by_1000_image_in_a_500_by_400_view_scrolls_in_hundredths_of_a_pixel)
{
    const ScrollCase c = GetParam();
    const bool previous = FastViewport::UseOuterBounds;
    // The flag belongs to the class, not to one viewport, so it is set before the window is built.
    // The inner block destroys the window before the old value is put back.
    FastViewport::UseOuterBounds = c.outer;
    {
        Viewed v(2000, 1000, 500, 400);
        ASSERT_EQ(v.master->width(), 500);
        ASSERT_EQ(v.master->height(), 400);
        v.window->Reset();
        QCoreApplication::processEvents();
        QScrollBar* h = v.window->WindowLayout()->HorzScroll();
        QScrollBar* s = v.window->WindowLayout()->VertScroll();
        EXPECT_EQ(h->minimum(), c.hMin);
        EXPECT_EQ(h->maximum(), c.hMax);
        EXPECT_EQ(h->pageStep(), 50000);
        EXPECT_EQ(h->singleStep(), 100);
        EXPECT_EQ(s->minimum(), c.vMin);
        EXPECT_EQ(s->maximum(), c.vMax);
        EXPECT_EQ(s->pageStep(), 40000);
        // The image centred: the position is where the image origin lies, negated.
        EXPECT_EQ(h->value(), 75000);
        EXPECT_EQ(s->value(), 30000);
        // At zoom 2 the steps are two pixels.
        v.window->SetImageZoom(2.0, false);
        EXPECT_EQ(h->singleStep(), 200);
        // The image is 4000 pixels wide at zoom 2, or 400000 hundredths, less the page of 50000.
        // The outer margin stays at 25000 because it is half the view's width, which does not grow
        // with the zoom.
        EXPECT_EQ(h->maximum(), 400000 - 50000 + (c.outer ? 25000 : 0));
    }
    FastViewport::UseOuterBounds = previous;
}

// Without outer bounds the range is image less view: (2000 - 500) x 100 = 150000 across and (1000
// - 400) x 100 = 60000 down. Outer bounds add half a view at both ends, 25000 across and 20000
// down. The centred position, (1000 - 250) x 100 = 75000 across, is the same in both cases.
INSTANTIATE_TEST_SUITE_P(ImageWindowView, ScrollRanges,
                         ::testing::Values(ScrollCase{false, 0, 150000, 0, 60000},
                                           ScrollCase{true, -25000, 175000, -20000, 80000}));

struct LongCase {
    int width, height;
    bool outer;
};

class LongScrolls : public WindowFixture, public ::testing::WithParamInterface<LongCase> {};

// An image side of 1,400,000 pixels at 1600 % is 2.24e9 hundredths of a pixel, beyond an int:
// the bar still reaches both ends, and its steps still move the view by an image pixel.
TEST_P(LongScrolls, a_side_too_long_for_hundredths_still_scrolls_from_end_to_end_at_the_top_zoom)
{
    const LongCase c = GetParam();
    const bool previous = FastViewport::UseOuterBounds;
    FastViewport::UseOuterBounds = c.outer;
    {
        Viewed v(c.width, c.height, 500, 400);
        // The longer side decides which scroll bar and which pair of edges the rest of the test
        // looks at.
        const bool across = c.width > c.height;
        const double length = across ? c.width : c.height;
        const double view = across ? 500.0 : 400.0;
        v.window->SetImagePivotZoom(PointT<double>(c.width / 2.0, c.height / 2.0), 16.0, false);
        ASSERT_DOUBLE_EQ(v.window->ImageZoom(), 16.0);
        QScrollBar* bar = across ? v.window->WindowLayout()->HorzScroll() : v.window->WindowLayout()->VertScroll();
        // An overflowing range could come out empty or reversed. Stopping here also keeps the
        // division below from dividing by zero.
        ASSERT_LT(bar->minimum(), bar->maximum()) << bar->minimum() << " to " << bar->maximum();
        // The centred view sits half-way along the bar.
        const double middle = (bar->value() - bar->minimum()) / double(bar->maximum() - bar->minimum());
        EXPECT_NEAR(middle, 0.5, 1e-3);

        // Gives the near and far edge of the visible part along the long side, in image pixels.
        // The checks use these and fractions of the bar, because the bar's own unit need not be a
        // hundredth of a pixel at this length.
        auto shown = [&] {
            const RectT<double> r = v.window->ImageViewRect(false);
            return across ? std::pair<double, double>(r.left, r.right) : std::pair<double, double>(r.top, r.bottom);
        };
        // Outer bounds let the view pass the image by half a view, here converted to image pixels:
        // 250 / 16 = 15.625 across, 200 / 16 = 12.5 down.
        const double margin = c.outer ? view / 2.0 / 16.0 : 0.0;
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_NEAR(shown().second, length + margin, 0.1) << "the far end";
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_NEAR(shown().first, -margin, 0.1) << "the near end";

        // The single step is taken from the middle, where neither end of the range can cut it
        // short.
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
        const double before = shown().first;
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_NEAR(shown().first - before, 1.0, 0.01) << "a step is an image pixel at 1600 %";
    }
    FastViewport::UseOuterBounds = previous;
}

INSTANTIATE_TEST_SUITE_P(ImageWindowView, LongScrolls,
                         ::testing::Values(LongCase{1400000, 1, false}, LongCase{1, 1400000, false},
                                           LongCase{1400000, 1, true}, LongCase{1, 1400000, true},
                                           LongCase{2000000, 3, false}));

// While the slider is held, the pivot follows each value at once but no update is asked for, not
// even after the view has rested. Only the release starts the 30 ms wait, and the second Rest
// after it shows that no further update follows.
TEST_F(ImageWindowView, a_dragged_slider_moves_the_view_at_once_and_asks_for_one_update_30_ms_after_its_release)
{
    Viewed v(2000, 1000, 500, 400);
    v.window->Reset();
    Rest();
    QSignalSpy updates(v.window.get(), &DV::ImageWindow::DefferedUpdate);
    QScrollBar* h = v.window->WindowLayout()->HorzScroll();
    h->setSliderDown(true);
    h->setValue(100000);
    // pivot x = (h / 100 + width / 2) / scale
    EXPECT_DOUBLE_EQ(v.window->ImagePivot().x, 1000.0 + 250.0);
    h->setValue(120000);
    EXPECT_DOUBLE_EQ(v.window->ImagePivot().x, 1200.0 + 250.0);
    Rest();
    EXPECT_EQ(updates.count(), 0);
    h->setSliderDown(false);
    EXPECT_EQ(TestSupport::timerIntervals(v.window.get()), QList<int>{30});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return updates.count() == 1; }));
    Rest();
    EXPECT_EQ(updates.count(), 1);

    // A step of the bar (not dragged) asks for the update itself.
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // One step back is 100 hundredths, which is one image pixel at zoom 1: 1450 becomes 1449.
    EXPECT_DOUBLE_EQ(v.window->ImagePivot().x, 1449.0);
    Rest();
    EXPECT_EQ(updates.count(), 2);
}

// With the pivot at (400, 300) and zoom 0.5, the pivot falls at (200, 150), the middle of the 400
// by 300 view. The translation is therefore zero, and the conversions below are pure scaling and
// rounding.
TEST_F(ImageWindowView, integer_conversions_round_halves_away_from_zero)
{
    Viewed v(4000, 4000, 400, 300);
    v.window->SetImagePivotZoom(PointT<double>(400, 300), 0.5, false);
    ASSERT_EQ(v.master->ViewTranslation(), PointT<double>(0, 0)) << "the image origin at the view origin";
    EXPECT_EQ(v.window->Image2Viewport(PointT<int>(10, 10)), PointT<int>(5, 5));
    EXPECT_EQ(v.window->Image2Viewport(PointT<int>(-5, 5)), PointT<int>(-3, 3)) << "-2.5 becomes -3";
    EXPECT_EQ(v.window->Image2Viewport(PointT<int>(5, -5)), PointT<int>(3, -3));
    EXPECT_EQ(v.window->Viewport2Image(PointT<int>(3, 3)), PointT<int>(6, 6));
    // Each edge is rounded by itself, from -2.5 to -3 and from 2.5 to 3, so a rectangle 5 viewport
    // pixels wide comes out 6 wide.
    EXPECT_EQ(v.window->Image2Viewport(RectT<int>(-5, -5, 5, 5)), RectT<int>(-3, -3, 3, 3));
}

// The flag set to true keeps the zoom on the ladder, whose top is 16; false takes the exact
// quotient. For the whole image both give 4, since 400 / 100 is itself a step of the ladder.
TEST_F(ImageWindowView, fitting_follows_the_zoom_ladder_when_tested_and_a_filled_fit_of_a_small_image_resets)
{
    Viewed v(100, 100, 500, 400);
    v.window->Fit2Viewport(true);
    EXPECT_EQ(v.window->ImageZoom(), 4.0) << "min(500, 400) / 100";
    v.window->Fit2Viewport(false);
    EXPECT_EQ(v.window->ImageZoom(), 4.0);
    v.window->FitRect2Viewport(RectT<int>(10, 10, 10, 10), true);
    EXPECT_EQ(v.window->ImageZoom(), 4.0) << "an empty rectangle fits nothing";
    v.window->FitRect2Viewport(RectT<int>(0, 0, 3, 3), true);
    EXPECT_EQ(v.window->ImageZoom(), 16.0) << "133.3 is beyond the ladder";
    v.window->FitRect2Viewport(RectT<int>(0, 0, 3, 3), false);
    // 400 / 3 is compared exactly with six decimals, so the zoom has to be rounded to that
    // precision; the unrounded quotient would be a different double.
    EXPECT_EQ(v.window->ImageZoom(), 133.333333);
    // Filling the view would take a zoom of 500 / 100 = 5, but an image smaller than the view goes
    // back to zoom 1 with its centre as the pivot. The call starts from a zoom of 133, so the
    // reset is visible.
    v.window->FitFilled2Viewport();
    EXPECT_EQ(v.window->ImageZoom(), 1.0);
    EXPECT_EQ(v.window->ImagePivot(), PointT<double>(50, 50));
    EXPECT_FALSE(v.window->ImageLargerViewport());
}

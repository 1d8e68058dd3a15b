// The navigator bound to an image window: the zoom field's parsing, the fit item, the slider's
// mapping, the zoom buttons at the ends of the ladder, the frame over the visible part (also
// with a navigator image half the size), the shade's alpha limits, a press beside the frame,
// and the unbound state.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "app/base/ImageScale.h"
#include "view/window/MoveTool.h"
#include "view/window/Navigator.h"
#include "widgets/TavnoSlider.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>

#include <cmath>
#include <vector>

using namespace WindowTest;
using Tavno::DataStorage::DataPyramid;
using Tavno::GPU::FastViewport;

namespace {

// Binds a navigator to a shown image window and checks that zoom and pivot stay in step in both
// directions: through the field, slider, buttons and frame to the window, and from the window back
// to the controls. Bound builds the pair with one image, or with a half-size copy for the
// navigator, and takes the binding apart again. Updates partly arrive queued or deferred, so tests
// process events or rest before they compare. Declaration order matters: the navigator is
// destroyed first, then the window, and the images last.
struct Bound {
    std::unique_ptr<DataPyramid> image;
    std::unique_ptr<DataPyramid> small;
    std::unique_ptr<DV::ImageWindow> window;
    std::unique_ptr<DV::Navigator> navigator;
    FastViewport* master = nullptr;

    // The navigator shows the image at the full size, or at half of it.
    explicit Bound(bool halfSizeNavigator = false, int width = 1200, int height = 800)
    {
        image = Solid(width, height, {40, 90, 140, 255});
        window = ShowWindow(420, 340);
        master = window->MasterViewport();
        navigator.reset(new DV::Navigator);
        navigator->resize(220, 260);
        navigator->move(300, 520);
        navigator->show();
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // exposure is only recorded here.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(navigator.get(), TestSupport::kLongWaitMs));
        master->Connect(image.get(), PointT<double>(0, 0), DV::deMainPlane, 1.0f);
        const DataPyramid* shown = image.get();
        if (halfSizeNavigator) {
            small = Solid(width / 2, height / 2, {40, 90, 140, 255});
            shown = small.get();
        }
        navigator->Viewport()->Connect(shown, PointT<double>(0, 0), DV::deMainPlane, 1.0f);
        // The binding comes after both viewports have their images, and the events and the rest
        // after it let the first synchronisation settle before a test begins.
        window->SetNavigator(navigator.get());
        QCoreApplication::processEvents();
        Rest();
    }
    // The viewports let go of the images and the window of the navigator while all of them still
    // exist. A test may have unbound the navigator already, so a second SetNavigator(nullptr) must
    // be harmless.
    ~Bound()
    {
        navigator->Viewport()->DisconnectAll();
        master->DisconnectAll();
        window->SetNavigator(nullptr);
    }
    double Zoom() const { return window->ImageZoom(); }
    // Setting the text from code does not emit editingFinished, which Qt sends on Enter or when
    // the focus leaves, so the signal is emitted by hand. The events are processed because the
    // zoom may follow only then.
    void Type(const QString& text)
    {
        navigator->ZoomEdit()->setEditText(text);
        emit navigator->ZoomEdit()->lineEdit()->editingFinished();
        QCoreApplication::processEvents();
    }
};

} // namespace

using NavigatorTest = WindowFixture;

TEST_F(NavigatorTest, typed_texts_set_the_zoom_in_tenths_of_a_percent_and_texts_that_are_no_number_change_nothing)
{
    Bound b;
    struct Case {
        const char* text;
        double start;
        double expected;
    };
    // A number counts as a percentage with or without its sign, and what follows the sign is
    // ignored. 33.33 is rounded to 33.3 and gives 0.333, which the tolerance of 1e-12 tells from
    // 0.3333. The refused texts start at 1.5, so that a fall back to 100% would show.
    const Case cases[] = {
        {"250", 1.0, 2.5},     {"250%", 1.0, 2.5},   {"33.33%", 1.0, 0.333}, {"abc", 1.5, 1.5},
        {"nan%", 1.5, 1.5},    {"nan", 1.5, 1.5},    {"inf%", 1.5, 1.5},     {"", 1.5, 1.5},
        {"75% of it", 1.0, 0.75},
    };
    for (const Case& c : cases) {
        // The zoom is set anew for each case, so that no case inherits the result of the one
        // before.
        b.window->SetImageZoom(c.start, false);
        QCoreApplication::processEvents();
        b.Type(QString::fromLatin1(c.text));
        EXPECT_NEAR(b.Zoom(), c.expected, 1e-12) << c.text;
    }
}

TEST_F(NavigatorTest, where_the_decimal_sign_is_a_comma_a_percentage_typed_with_either_sign_sets_the_zoom)
{
    // Keeps the default locale, which the loop replaces for the whole process, to be put back at
    // the end.
    const QLocale before;
    struct Case {
        QLocale::Language language;
        const char* text;
        double expected;
    };
    // Where the comma groups thousands it is no decimal sign, and a text that is no number
    // in either form changes nothing.
    const Case cases[] = {
        {QLocale::German, "33,3%", 0.333},   {QLocale::German, "150,5", 1.505},  {QLocale::German, "33.3%", 0.333},
        {QLocale::French, "33,3 %", 0.333},  {QLocale::French, " 87,5 ", 0.875}, {QLocale::Russian, "12,5%", 0.125},
        {QLocale::German, "1,2,3", 1.5},     {QLocale::English, "33,3%", 1.5},
    };
    // In German the point groups thousands, yet "33.3%" must still mean 33.3 and not 333. In
    // English the comma is no decimal sign, so "33,3%" leaves the 1.5 set beforehand.
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language));
        {
            // A widget takes the default locale when it is made.
            Bound b;
            b.window->SetImageZoom(1.5, false);
            QCoreApplication::processEvents();
            b.Type(QString::fromUtf8(c.text));
            EXPECT_NEAR(b.Zoom(), c.expected, 1e-12) << c.text << " " << QLocale().name().toStdString();
        }
    }
    // Without this, widgets made by later tests would read and show numbers in the last language
    // of the table.
    QLocale::setDefault(before);
}

TEST_F(NavigatorTest, typing_the_current_zoom_or_a_non_finite_value_asks_for_no_deferred_update)
{
    Bound b;
    b.window->SetImageZoom(2.0, false);
    Rest();
    QSignalSpy updates(b.window.get(), &DV::ImageWindow::DefferedUpdate);
    for (const char* text : {"200%", "200", "nan%", "inf", "-inf%", "abc"}) {
        b.Type(QString::fromLatin1(text));
        // The rest gives a deferred update the time to arrive, so that a count of 0 means none was
        // asked for.
        Rest();
        EXPECT_EQ(updates.count(), 0) << text;
    }
    EXPECT_DOUBLE_EQ(b.Zoom(), 2.0);
    // A real change proves that the spy does hear the signal, and that the zeros above are no
    // accident of the setup.
    b.Type(QStringLiteral("300%"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return updates.count() == 1; }, TestSupport::kLongWaitMs));
}

TEST_F(NavigatorTest, the_fit_item_fits_the_window_and_the_field_then_shows_the_percentage)
{
    Bound b;
    b.window->SetImageZoom(3.0, false);
    QCoreApplication::processEvents();
    QComboBox* field = b.navigator->ZoomEdit();
    // Choosing an index from code does not emit activated, which Qt keeps for choices by the user,
    // so the signal is sent separately.
    field->setCurrentIndex(0);
    ASSERT_EQ(field->currentText(), b.navigator->FitText());
    emit field->activated(0);
    // The field's choice comes queued.
    TestSupport::drainPostedEvents();
    // The whole image fits the master viewport: the smaller of the two ratios.
    const double expected = std::min(double(b.master->width()) / 1200.0, double(b.master->height()) / 800.0);
    // The field shows the zoom rounded to a tenth of a percent: 0.3456 becomes 346 / 10 and reads
    // "34.6%", while 0.35 reads "35%" without a trailing zero.
    EXPECT_NEAR(b.Zoom(), expected, 1e-5);
    EXPECT_NE(field->currentText(), b.navigator->FitText());
    EXPECT_EQ(field->currentText(),
              QStringLiteral("%1%").arg(QString::number(std::round(b.Zoom() * 1000.0) / 10.0, 'g', -1)));
}

TEST_F(NavigatorTest, the_slider_maps_zoom_and_value_on_the_ladder_marks)
{
    struct Case {
        double zoom;
        int value;
    };
    // 1.0 in the middle, 0.05 and 16 at the ends; the upper half in 24ths, the lower in 16ths.
    for (const Case& c : {Case{1.0, 80000}, Case{0.5, 60000}, Case{2.0, 106666}, Case{4.0, 120000},
                          Case{0.05, 0}, Case{16.0, 160000}})
        EXPECT_EQ(DV::Navigator::SliderValue(c.zoom), c.value) << c.zoom;
    // A 16th of the lower half is 5000 slider units, so 8000 lies 1.6 of them above the end,
    // between two marks, and must still give a zoom. In the upper half a 24th is 3333.33 units:
    // zoom 2.0 lies 8 of them above 80000, at 106666.67, and the fraction is cut off, not rounded.
    EXPECT_NEAR(DV::Navigator::SliderZoom(8000), 0.09, 1e-12);
    EXPECT_DOUBLE_EQ(DV::Navigator::SliderZoom(80000), 1.0);

    Bound b;
    b.window->SetImageZoom(2.0, false);
    QCoreApplication::processEvents();
    // Both directions are tried on the live controls: the window's zoom moves the slider and the
    // field, then the slider's value sets the window's zoom.
    EXPECT_EQ(b.navigator->ZoomSlider()->value(), 106666);
    EXPECT_EQ(b.navigator->ZoomEdit()->currentText(), QStringLiteral("200%"));
    b.navigator->ZoomSlider()->setValue(8000);
    QCoreApplication::processEvents();
    EXPECT_NEAR(b.Zoom(), 0.09, 1e-12);
}

TEST_F(NavigatorTest, the_zoom_buttons_walk_the_ladder_and_stop_at_16_and_at_0_05)
{
    Bound b;
    b.window->SetImageZoom(1.0, false);
    QCoreApplication::processEvents();
    b.navigator->ZoomButtonIn()->click();
    // The expected step comes from ImageScale itself, so the test holds the button to the ladder
    // without repeating the ladder's values.
    EXPECT_DOUBLE_EQ(b.Zoom(), Tavno::ImageScale(1.0).ZoomIn().value());
    b.window->SetImageZoom(16.0, false);
    b.navigator->ZoomButtonIn()->click();
    EXPECT_DOUBLE_EQ(b.Zoom(), 16.0);
    b.window->SetImageZoom(0.05, false);
    b.navigator->ZoomButtonOut()->click();
    EXPECT_DOUBLE_EQ(b.Zoom(), 0.05);
    // A click on a disabled button does nothing in Qt, so this also requires that the button
    // inwards is enabled at the lower end.
    b.navigator->ZoomButtonIn()->click();
    EXPECT_DOUBLE_EQ(b.Zoom(), Tavno::ImageScale(0.05).ZoomIn().value());
}

// A touchpad sends many small wheel deltas where a notched wheel sends 120: over the zoom field
// and the zoom slider the same turn must pick the same zoom.
TEST_F(NavigatorTest, small_wheel_deltas_over_the_zoom_field_and_slider_zoom_as_far_as_the_same_turn_in_notches)
{
    Bound b;
    QComboBox* field = b.navigator->ZoomEdit();
    auto zoomAfter = [&](QWidget* target, const std::vector<QPoint>& deltas) {
        // A wheel turn over a combo box starts from its current item, so both the item and the
        // zoom are put back to 100% before a turn.
        field->setCurrentIndex(field->findText(QStringLiteral("100%")));
        b.Type(QStringLiteral("100%"));
        Rest();
        const QPoint at = target->rect().center();
        // The touchpad's stream is framed by an empty begin and end.
        const bool stream = deltas.size() != 1 || std::abs(deltas[0].y()) != 120;
        if (stream)
            Wheel(target, at, QPoint(), Qt::NoModifier, Qt::ScrollBegin);
        // One delta of 120 or -120 is sent as a plain notch without a phase; anything else goes as
        // updates inside the touchpad's stream, also a single delta of 1.
        for (const QPoint d : deltas)
            Wheel(target, at, d, Qt::NoModifier, stream ? Qt::ScrollUpdate : Qt::NoScrollPhase, d / 4);
        if (stream)
            Wheel(target, at, QPoint(), Qt::NoModifier, Qt::ScrollEnd);
        QCoreApplication::processEvents();
        Rest();
        return b.Zoom();
    };
    // The field and the slider have different types, so both are cast to QWidget* to share one
    // list.
    for (QWidget* target : {static_cast<QWidget*>(field), static_cast<QWidget*>(b.navigator->ZoomSlider())}) {
        SCOPED_TRACE(target->objectName().toStdString());
        for (const int sign : {1, -1}) {
            const double notched = zoomAfter(target, {QPoint(0, 120 * sign)});
            ASSERT_NE(notched, 1.0) << "a notch zooms";
            // Eight deltas of 15 add up to the 120 of one notch, and the result must be exactly
            // the notch's zoom, no step more or less.
            EXPECT_EQ(zoomAfter(target, std::vector<QPoint>(8, QPoint(0, 15 * sign))), notched);
            // A delta far below a notch must not be rounded up to a whole step.
            EXPECT_EQ(zoomAfter(target, {QPoint(0, sign)}), 1.0) << "a delta of 1 zooms no step";
        }
    }
}

// A fit leaves the zoom below the ladder for a very long image and above it for a tiny one:
// the ladder's end step then lies the other way, and a step towards it must not be taken.
TEST_F(NavigatorTest, beyond_the_ladder_after_a_fit_no_zoom_step_goes_the_wrong_way)
{
    struct Case {
        int width, height;
        bool below; // the fit zoom lies below the ladder's smallest step
    };
    // The ladder runs from 0.05 to 16. A height of 20000 in a window 340 pixels high fits at 0.017
    // at most, a width of 20000 in 420 pixels at 0.021, and an image of 2x2 far above 16.
    for (const Case c : {Case{1, 20000, true}, Case{20000, 3, true}, Case{2, 2, false}}) {
        Bound b(false, c.width, c.height);
        b.window->Fit2Viewport(false);
        Rest();
        // This value is kept for exact comparison: a refused step must leave the fit zoom
        // untouched, not merely close.
        const double fit = b.Zoom();
        if (c.below)
            ASSERT_LT(fit, Tavno::ImageScale::MaxZoomOut().value()) << c.width << "x" << c.height;
        else
            ASSERT_GT(fit, Tavno::ImageScale::MaxZoomIn().value()) << c.width << "x" << c.height;
        const QPoint pos(b.master->width() / 2, b.master->height() / 2);

        (c.below ? b.navigator->ZoomButtonOut() : b.navigator->ZoomButtonIn())->click();
        EXPECT_EQ(b.Zoom(), fit) << c.width << "x" << c.height << " button";
        // The wheel with Alt turns further away from the ladder: down and outwards when the zoom
        // is below it, up and inwards when it is above.
        Wheel(b.master, pos, QPoint(0, c.below ? -120 : 120), Qt::AltModifier);
        EXPECT_EQ(b.Zoom(), fit) << c.width << "x" << c.height << " wheel";
        // ZoomStep reports whether it took a step. Its third argument is the direction, true for
        // inwards, so !c.below again points away from the ladder.
        EXPECT_FALSE(DV::MoveTool::ZoomStep(b.window.get(), PointT<int>(pos.x(), pos.y()), !c.below, false));
        EXPECT_EQ(b.Zoom(), fit) << c.width << "x" << c.height << " tool";

        // Towards the ladder the step is taken, to its nearest end.
        (c.below ? b.navigator->ZoomButtonIn() : b.navigator->ZoomButtonOut())->click();
        EXPECT_EQ(b.Zoom(), c.below ? Tavno::ImageScale::MaxZoomOut().value() : Tavno::ImageScale::MaxZoomIn().value())
            << c.width << "x" << c.height;
    }
}

TEST_F(NavigatorTest, the_frame_covers_the_visible_part_grown_by_one_pixel_also_with_a_half_size_navigator_image)
{
    // With the half-size image a point of the navigator's image stands for two pixels of the
    // window's image, and the sync scale of 2 must make up for it.
    for (bool half : {false, true}) {
        Bound b(half);
        b.window->SetImagePivotZoom(PointT<double>(700, 300), 2.0, false);
        Rest();
        EXPECT_TRUE(b.navigator->Fitted());
        const double scale = half ? 2.0 : 1.0;
        EXPECT_DOUBLE_EQ(b.navigator->SyncScale().x, scale);
        EXPECT_DOUBLE_EQ(b.navigator->SyncScale().y, scale);
        // The visible part: the master viewport's size at zoom 2 around the pivot.
        const double w = b.master->width() / 2.0, h = b.master->height() / 2.0;
        // The corners are in the navigator's image coordinates. With a master viewport 400 pixels
        // wide, zoom 2 shows 200 image pixels around x = 700, so 600 to 800, or 300 to 400 in the
        // half-size image.
        const RectT<double> visible((700 - w / 2) / scale, (300 - h / 2) / scale, (700 + w / 2) / scale,
                                    (300 + h / 2) / scale);
        // The navigator's viewport fits its whole image.
        FastViewport* nv = b.navigator->Viewport();
        const double nz = nv->ImageZoom();
        const PointT<double> o = nv->Image2Viewport(PointT<double>(0, 0));
        const RectT<double> frame = b.navigator->FrameDecoration().ScreenBounds();
        ASSERT_TRUE(b.navigator->FrameDecoration().IsVisible());
        // From image to screen: the corner times the navigator's own zoom, shifted by where its
        // image begins, and one pixel further out. The tolerance of 1.01 leaves room for rounding
        // to whole pixels.
        EXPECT_NEAR(frame.left, o.x + visible.left * nz - 1, 1.01) << half;
        EXPECT_NEAR(frame.top, o.y + visible.top * nz - 1, 1.01) << half;
        EXPECT_NEAR(frame.right, o.x + visible.right * nz + 1, 1.01) << half;
        EXPECT_NEAR(frame.bottom, o.y + visible.bottom * nz + 1, 1.01) << half;
        EXPECT_EQ(b.navigator->FrameDecoration().LineColor(-1), QColor(190, 60, 60));
    }
}

TEST_F(NavigatorTest, the_shade_shows_only_for_out_of_frame_alphas_from_10_to_240)
{
    Bound b;
    b.window->SetImagePivotZoom(PointT<double>(600, 400), 2.0, false);
    Rest();
    // The limits themselves, 10 and 240, still show the shade while 9 and 241 do not. Values
    // inside and outside the range are mixed, so the shade has to appear and vanish again.
    for (int alpha : {5, 250, 10, 240, 9, 241}) {
        b.navigator->SetOutFrameColor(QColor(128, 128, 128, alpha));
        b.navigator->UpdateDecoration();
        // The last alpha, 241, leaves the shade as a whole hidden, yet its bands are expected to
        // be visible below: the state of a band is held apart from that of the whole.
        EXPECT_EQ(b.navigator->ShadeDecoration().IsVisible(), alpha >= 10 && alpha <= 240) << alpha;
    }
    // The frame lies inside the image: four bands around it.
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(b.navigator->ShadeDecoration().IsVisible(id)) << id;
}

TEST_F(NavigatorTest, a_press_beside_the_frame_centres_the_view_on_the_pressed_point_and_a_drag_of_the_frame_follows)
{
    Bound b;
    b.window->SetImagePivotZoom(PointT<double>(300, 200), 2.0, false);
    Rest();
    FastViewport* nv = b.navigator->Viewport();
    const PointT<double> at = nv->Image2Viewport(PointT<double>(1000, 600));
    // Mouse positions are whole pixels, so the pressed point can miss (1000, 600) by up to half a
    // navigator pixel.
    const QPoint press(int(std::lround(at.x)), int(std::lround(at.y)));
    Press(nv, press);
    // One navigator pixel measured in image pixels: at a navigator zoom of 0.2 that is 5.
    const double tolerance = 1.0 / nv->ImageZoom();
    EXPECT_NEAR(b.window->ImagePivot().x, 1000, tolerance);
    EXPECT_NEAR(b.window->ImagePivot().y, 600, tolerance);
    Release(nv, press);
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.navigator->Dragging());

    // A press on the frame keeps the grip: moving by d navigator pixels moves the pivot by
    // d / zoom image pixels.
    const PointT<double> before = b.window->ImagePivot();
    const RectT<double> f = b.navigator->FrameDecoration().ScreenBounds();
    // Four pixels inside the top left corner, so the press lands on the frame and not beside it,
    // where it would centre the view anew.
    const QPoint grip(int(f.left + 4), int(f.top + 4));
    Press(nv, grip);
    EXPECT_TRUE(b.navigator->Dragging());
    EXPECT_EQ(b.navigator->FrameDecoration().LineColor(-1), QColor(0, 255, 0));
    // The frame goes with the pointer, so the pivot has the same sign as the move, unlike with the
    // hand: at a navigator zoom of 0.2, (-10, 6) moves it by (-50, 30). The release at the same
    // point must add nothing.
    Mouse(nv, QEvent::MouseMove, grip + QPoint(-10, 6), Qt::NoButton, Qt::LeftButton);
    Release(nv, grip + QPoint(-10, 6));
    // Within the window's half-pixel grid of the pivot.
    EXPECT_NEAR(b.window->ImagePivot().x - before.x, -10 / nv->ImageZoom(), 0.5);
    EXPECT_NEAR(b.window->ImagePivot().y - before.y, 6 / nv->ImageZoom(), 0.5);
}

TEST_F(NavigatorTest, a_frame_drag_whose_release_went_elsewhere_ends_at_the_first_buttonless_move)
{
    Bound b;
    b.window->SetImagePivotZoom(PointT<double>(300, 200), 2.0, false);
    Rest();
    FastViewport* nv = b.navigator->Viewport();
    // The colour is read before the press, since the frame changes colour while it is dragged and
    // must return to this one.
    const QColor normal = b.navigator->FrameDecoration().LineColor(-1);
    const RectT<double> f = b.navigator->FrameDecoration().ScreenBounds();
    const QPoint grip(int(f.left + 4), int(f.top + 4));
    Press(nv, grip);
    Mouse(nv, QEvent::MouseMove, grip + QPoint(-10, 6), Qt::NoButton, Qt::LeftButton);
    const PointT<double> dragged = b.window->ImagePivot();
    // The release never comes; the pointer hovers over the navigator.
    Mouse(nv, QEvent::MouseMove, grip + QPoint(20, 20), Qt::NoButton, Qt::NoButton);
    // A second hover elsewhere shows that the drag has really ended and that the pivot no longer
    // follows the pointer.
    Mouse(nv, QEvent::MouseMove, grip + QPoint(-30, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(b.navigator->Dragging());
    EXPECT_EQ(b.window->ImagePivot(), dragged);
    EXPECT_EQ(b.navigator->FrameDecoration().LineColor(-1), normal);
}

TEST_F(NavigatorTest, unbound_the_controls_are_disabled_and_show_100_percent_at_80000)
{
    DV::Navigator n;
    EXPECT_FALSE(n.ZoomEdit()->isEnabled());
    EXPECT_FALSE(n.ZoomSlider()->isEnabled());
    EXPECT_FALSE(n.ZoomButtonIn()->isEnabled());
    EXPECT_FALSE(n.ZoomButtonOut()->isEnabled());
    EXPECT_EQ(n.ZoomEdit()->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(n.ZoomSlider()->value(), 80000);
    EXPECT_EQ(n.objectName(), QStringLiteral("Navigator"));
    EXPECT_EQ(n.Viewport()->objectName(), QStringLiteral("NavigatorViewport"));
    // Qt uses the class name with its namespaces as the context of translated texts; the
    // translator further down looks for this very string.
    EXPECT_EQ(std::string(n.metaObject()->className()), "Tavno::DataView::Navigator");

    // Bound, then unbound again: back to the same state.
    Bound b;
    b.window->SetImageZoom(2.0, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(b.navigator->ZoomEdit()->isEnabled());
    // The window stays at zoom 2.0, so the 100% and the 80000 checked next come from the unbinding
    // and not from the window.
    b.window->SetNavigator(nullptr);
    EXPECT_FALSE(b.navigator->ZoomEdit()->isEnabled());
    EXPECT_EQ(b.navigator->ZoomEdit()->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(b.navigator->ZoomSlider()->value(), 80000);
    EXPECT_FALSE(b.navigator->FrameDecoration().IsVisible());
}

TEST_F(NavigatorTest, a_window_destroyed_while_bound_leaves_the_navigator_unbound_and_usable)
{
    // Made outside the inner block, so that the navigator outlives the window it is bound to.
    auto n = std::make_unique<DV::Navigator>();
    {
        auto w = ShowWindow(300, 240);
        w->SetNavigator(n.get());
        EXPECT_NE(n->SyncViewport(), nullptr);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(n->SyncViewport(), nullptr);
    // The slot is called directly because the button of an unbound navigator is disabled and would
    // ignore a click. This and the next two calls must cope with having no viewport to act on.
    n->OnZoomButtonIn();
    n->UpdateDecoration();
    n->SetSyncViewport(nullptr);
    EXPECT_EQ(n->ZoomEdit()->currentText(), QStringLiteral("100%"));
}

namespace {

// Translates the navigator's fit text only.
class FitTranslator : public QTranslator {
public:
    // A translator without loaded data counts as empty, and Qt announces no change of language for
    // an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "Tavno::DataView::Navigator" && QByteArray(source) == "Fit image")
            return QStringLiteral("Bild einpassen");
        // A null string tells Qt that there is no translation here, so other texts fall through to
        // the next translator or to the source text.
        return QString();
    }
};

} // namespace

TEST_F(NavigatorTest, after_a_language_change_the_fit_item_is_translated_and_a_percentage_in_the_field_stays)
{
    Bound b;
    b.window->SetImageZoom(2.0, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(b.navigator->ZoomEdit()->currentText(), QStringLiteral("200%"));
    FitTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The texts are looked up anew here, so the call must stand between installing and removing
    // the translator.
    b.navigator->Retranslate();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(b.navigator->FitText(), QStringLiteral("Bild einpassen"));
    EXPECT_EQ(b.navigator->ZoomEdit()->itemText(0), QStringLiteral("Bild einpassen"));
    // Replacing the text of the first item must not reset what the field shows.
    EXPECT_EQ(b.navigator->ZoomEdit()->currentText(), QStringLiteral("200%"));
    // The translated item still fits.
    b.navigator->ZoomEdit()->setCurrentIndex(0);
    emit b.navigator->ZoomEdit()->activated(0);
    // The field's choice comes queued.
    TestSupport::drainPostedEvents();
    const double expected = std::min(double(b.master->width()) / 1200.0, double(b.master->height()) / 800.0);
    EXPECT_NEAR(b.Zoom(), expected, 1e-5);
}

TEST_F(NavigatorTest, a_window_whose_only_image_is_in_its_hidden_second_view_gives_no_frame)
{
    // With one view shown, the second view's image makes the window count as showing an image
    // although the shown view has none: the frame has no size to be scaled from.
    auto image = Solid(600, 400, {40, 90, 140, 255});
    auto window = ShowWindow(420, 340);
    // The views are divided first so that the second one can be reached and given an image; it
    // keeps that image when the split is taken back below.
    window->SetSplitMode(DV::SplitDivided, DV::SplitHorizontal);
    FastViewport* slave = window->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    slave->Connect(image.get(), PointT<double>(0, 0), DV::deMainPlane, 1.0f);
    window->SetSplitMode(DV::SplitNone, DV::SplitHorizontal);
    // This is the state under test: the shown view has no base image, while the navigator gets one
    // of its own.
    ASSERT_EQ(window->MasterViewport()->BaseImageSize().width, 0);

    DV::Navigator navigator;
    navigator.resize(220, 260);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator, TestSupport::kLongWaitMs));
    navigator.Viewport()->Connect(image.get(), PointT<double>(0, 0), DV::deMainPlane, 1.0f);
    window->SetNavigator(&navigator);
    navigator.UpdateDecoration();
    Rest();
    // A scale taken from a width of 0 would come out as 0, infinite or not a number, and would
    // spread into the frame's bounds.
    EXPECT_TRUE(std::isfinite(navigator.SyncScale().x) && navigator.SyncScale().x > 0);
    EXPECT_TRUE(std::isfinite(navigator.SyncScale().y) && navigator.SyncScale().y > 0);
    EXPECT_FALSE(navigator.FrameDecoration().IsVisible());
    const RectT<double> frame = navigator.FrameDecoration().ScreenBounds();
    EXPECT_TRUE(std::isfinite(frame.left) && std::isfinite(frame.top) && std::isfinite(frame.right) &&
                std::isfinite(frame.bottom));

    // The navigator and the window are destroyed before the image, and the navigator before the
    // window, so the binding is undone first and then both views let go of the image.
    window->SetNavigator(nullptr);
    navigator.Viewport()->DisconnectAll();
    slave->DisconnectAll();
}

// The rulers and their corner: the label steps of every unit, the scale read back pixel by
// pixel from a grab of the ruler, the pointer marker, the unit shared by both rulers, the
// events handed on to the master viewport, and tiny or broken resolutions that must neither
// overflow nor hang.
#include "AidsTestSupport.h"

#include "view/window/GuideTool.h"

#include <QAction>
#include <QTranslator>

#include <limits>

using namespace AidsTest;

namespace {

// Matches opaque black exactly, so a blended or half-covered edge pixel is neither Black nor
// White. A position outside the image yields an invalid colour and fails both tests as well.
bool Black(const QImage& im, int x, int y)
{
    return im.pixelColor(x, y) == QColor(Qt::black);
}

bool White(const QImage& im, int x, int y)
{
    return im.pixelColor(x, y) == QColor(Qt::white);
}

// Asks the ruler for an update before rendering it, so state set just before counts in the
// picture. The conversion to RGB32 makes each pixel opaque, as the exact comparisons in Black and
// White need.
QImage Grab(DV::Ruler* r)
{
    r->UpdateRuler(true);
    return r->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Columns of a horizontal ruler with ink (anything but the ground) in the number rows 0 … 8.
int InkColumns(const QImage& im, int from, int to)
{
    // Full ticks reach into rows 0 … 8 while medium ones start at row 9, so a range that avoids
    // the full ticks counts label ink only. The range is half open and must stay inside the image,
    // because a pixel outside it is not white and would count as ink.
    int n = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y <= 8; ++y)
            if (!White(im, x, y)) {
                ++n;
                // One inked pixel settles the column. The result is therefore the number of
                // columns touched, not of pixels, and blank columns between digits are left out.
                break;
            }
    return n;
}

// Records what reaches the master viewport.
class EventLog : public QObject {
public:
    // One record serves both kinds of event: a mouse event leaves text, repeat, count and key at
    // their empty values, a key event leaves position and button so. The pushes below fill it by
    // position, so the order of the fields matters.
    struct Entry {
        QEvent::Type type;
        QString text;
        bool autoRepeat = false;
        int count = 0;
        int key = 0;
        QPoint pos;
        Qt::MouseButton button = Qt::NoButton;
    };
    std::vector<Entry> entries;
    // Copies the values out of the event, which need not outlive the call, and returns false so
    // that the viewport still gets it. Other event types are passed over, which lets tests compare
    // the number of entries exactly.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            entries.push_back({e->type(), k->text(), k->isAutoRepeat(), k->count(), k->key(), {}, Qt::NoButton});
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            entries.push_back({e->type(), {}, false, 0, 0, m->pos(), m->button()});
            break;
        }
        default:
            break;
        }
        return false;
    }
    int Count(QEvent::Type t) const
    {
        return int(std::count_if(entries.begin(), entries.end(), [t](const Entry& e) { return e.type == t; }));
    }
};

} // namespace

// ---- label steps ----------------------------------------------------------------------------

struct StepCase {
    // Units and pixelsPerUnit go in; the other three are expected back. A label stands every step
    // units, first parts divide that step with medium ticks, and second parts divide each of those
    // with small ones. For (50, 5, 2) at one pixel per unit that is 50, 10 and 5 pixels.
    int units;
    double pixelsPerUnit;
    // 64 bits wide, since the case of 50000000000 does not fit into 32.
    long long step;
    int first, second;
};

class RulerSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(RulerSteps, labels_stand_at_most_70_pixels_apart_with_the_units_subdivisions)
{
    const StepCase c = GetParam();
    // No case expects -1, so an output that GetSteps leaves unwritten shows up as a failure.
    long long step = -1;
    int first = -1, second = -1;
    DV::GetSteps(c.units, c.pixelsPerUnit, step, first, second);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
}

// The widest label distance is turned into units as n = 70 / pixelsPerUnit. Percent at 4 pixels
// gives n = 17.5 and the step 10, so labels are 40 pixels apart, medium ticks 20 and small ones 4.
// Where a single unit is already wider than 70 pixels, as the inch at 72 or the centimetre at 100,
// the step stays 1. A step of 0 stands for no scale at all; 1e-300 ends there because 70 / 1e-300
// is beyond 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Rulers, RulerSteps,
    ::testing::Values(
        // Pixels at zoom 1: n = 70 takes the row (50, 5, 2).
        StepCase{DV::Ruler::Pixels, 1.0, 50, 5, 2},
        // Zoom 0.05: 1400 is cut to 14 (multiplier 100), the row (10, 2, 5).
        StepCase{DV::Ruler::Pixels, 0.05, 1000, 2, 5},
        // Inches at 72 dpi: no row qualifies, one inch with quarters and sixteenths.
        StepCase{DV::Ruler::Inches, 72.0, 1, 4, 4}, StepCase{DV::Ruler::Inches, 36.0, 1, 4, 4},
        // Points at 72 dpi and zoom 1 (one pixel per point): n = 70, the row (36, 3, 4).
        StepCase{DV::Ruler::Points, 1.0, 36, 3, 4},
        // Picas: the table's own first row and the step 1 override.
        StepCase{DV::Ruler::Picas, 12.0, 3, 3, 4}, StepCase{DV::Ruler::Picas, 60.0, 1, 4, 3},
        StepCase{DV::Ruler::Centimeters, 100.0, 1, 2, 5}, StepCase{DV::Ruler::Millimeters, 28.0, 2, 2, 1},
        StepCase{DV::Ruler::Percent, 4.0, 10, 2, 5},
        // Inches at 1e-9 dpi: n = 7e10 needs 64 bits.
        StepCase{DV::Ruler::Inches, 1e-9, 50000000000LL, 5, 2},
        // Nothing to draw for sizes no ruler can show.
        StepCase{DV::Ruler::Pixels, 0.0, 0, 1, 1}, StepCase{DV::Ruler::Pixels, -3.0, 0, 1, 1},
        StepCase{DV::Ruler::Inches, std::numeric_limits<double>::quiet_NaN(), 0, 1, 1},
        StepCase{DV::Ruler::Inches, std::numeric_limits<double>::infinity(), 0, 1, 1},
        StepCase{DV::Ruler::Inches, 1e-300, 0, 1, 1}));

// ---- the scale on screen --------------------------------------------------------------------

using RulersTest = WindowFixture;

TEST_F(RulersTest, pixels_at_zoom_1_put_full_medium_and_small_ticks_where_the_steps_say)
{
    AidsWindow s(true);
    DV::Ruler* top = s.assistant->HorizontalRuler();
    // The checks below read down to row 12, the last row of a ruler 13 pixels high, so any other
    // height ends the test here.
    ASSERT_EQ(top->height(), 13);
    const QImage im = Grab(top);
    // The mark for a value stands one pixel past its distance from the origin: 0 at column 1, 50
    // at column 51. With the steps (50, 5, 2), medium ticks follow every 10 pixels and small ones
    // every 5.
    for (int x : {1, 51, 101})
        for (int y = 0; y <= 12; ++y)
            EXPECT_TRUE(Black(im, x, y)) << "full tick " << x << "," << y;
    // Medium ticks cover rows 9 … 12 (row 12 is the border), small ones 10 … 12.
    for (int x : {11, 21, 31, 41}) {
        // The white pixel right above the tick is what tells a medium tick from a full one.
        EXPECT_TRUE(White(im, x, 8)) << x;
        for (int y = 9; y <= 12; ++y)
            EXPECT_TRUE(Black(im, x, y)) << "medium tick " << x << "," << y;
    }
    for (int x : {6, 16}) {
        EXPECT_TRUE(White(im, x, 9)) << x;
        for (int y = 10; y <= 12; ++y)
            EXPECT_TRUE(Black(im, x, y)) << "small tick " << x << "," << y;
    }
    // Between the ticks: the ground above the border.
    EXPECT_TRUE(White(im, 13, 11));
    // Column 13 has no tick, so the black here is the border alone.
    EXPECT_TRUE(Black(im, 13, 12));

    DV::Ruler* left = s.assistant->VerticalRuler();
    const QImage vim = Grab(left);
    for (int y : {1, 51, 101})
        for (int x = 0; x <= 12; ++x)
            EXPECT_TRUE(Black(vim, x, y)) << "vertical full tick " << x << "," << y;
    // The vertical ruler is the horizontal one with rows and columns exchanged: row 11 holds a
    // medium tick from column 9 on, row 6 a small one from column 10 on.
    for (int x = 9; x <= 12; ++x)
        EXPECT_TRUE(Black(vim, x, 11));
    EXPECT_TRUE(White(vim, 8, 11));
    EXPECT_TRUE(Black(vim, 10, 6));
    EXPECT_TRUE(White(vim, 9, 6));
    ViewportTest::Save(im, "ruler_horizontal_pixels.png");
}

TEST_F(RulersTest, the_origin_moves_the_zero_label_with_it)
{
    AidsWindow s(true);
    s.assistant->SetOrigin(PointT<int>(30, 0));
    const QImage im = Grab(s.assistant->HorizontalRuler());
    // 30 + 0 + 1 = 31 for the zero and 30 + 50 + 1 = 81 for the next label.
    for (int x : {31, 81})
        for (int y = 0; y <= 12; ++y)
            EXPECT_TRUE(Black(im, x, y)) << x << "," << y;
    // Column 1 now stands for -30, which has only a medium tick starting at row 9, so the top row
    // must show the ground.
    EXPECT_TRUE(White(im, 1, 0));
    // "0" after column 31 is one digit, "50" after column 81 two.
    const int zero = InkColumns(im, 33, 41), fifty = InkColumns(im, 83, 97);
    EXPECT_GT(zero, 2);
    EXPECT_LE(zero, 8);
    // The margin allows for the shape of the digits: a second digit has to add more than two inked
    // columns.
    EXPECT_GT(fifty, zero + 2);
}

TEST_F(RulersTest, left_of_and_above_the_origin_the_numbers_keep_their_sign_only_where_the_scheme_asks)
{
    AidsWindow s(true);
    s.assistant->SetOrigin(PointT<int>(110, 110));
    for (const bool signedLabels : {false, true}) {
        SCOPED_TRACE(signedLabels ? "signed" : "plain");
        // Works on a copy of the current scheme and changes one field, so the unit and the colours
        // stay as they were.
        DV::RulersScheme scheme = s.assistant->GetSchemeRulers();
        scheme.signedLabels = signedLabels;
        s.assistant->SetSchemeRulers(scheme);
        // Labels every 50 pixels: -100 after column 11, 0 after 111 and 100 after 211.
        const QImage top = Grab(s.assistant->HorizontalRuler());
        // Both ranges start two columns after their tick, at 11 and 211, and are 32 columns wide.
        // The same digits therefore give the same count, and any difference is the sign.
        const int minus = InkColumns(top, 13, 45), plus = InkColumns(top, 213, 245);
        const int zero = InkColumns(top, 113, 145);
        if (signedLabels)
            EXPECT_GT(minus, plus + 1);
        else
            EXPECT_EQ(minus, plus);
        // The zero never has a sign.
        EXPECT_LT(zero, plus);
        // The vertical ruler writes its numbers upwards: the minus adds rows instead.
        const QImage left = Grab(s.assistant->VerticalRuler());
        // InkColumns turned by a quarter: counts the rows with ink in columns 0 … 8, each row
        // once.
        const auto inkRows = [&](int from, int to) {
            int n = 0;
            for (int y = from; y < to; ++y)
                for (int x = 0; x <= 8; ++x)
                    if (!White(left, x, y)) {
                        ++n;
                        break;
                    }
            return n;
        };
        // Again equal ranges, 36 rows from two rows past the ticks at 11 and 211.
        const int up = inkRows(13, 49), down = inkRows(213, 249);
        if (signedLabels)
            EXPECT_GT(up, down + 1);
        else
            EXPECT_EQ(up, down);
        ViewportTest::Save(top, signedLabels ? "ruler_signed_labels.png" : "ruler_plain_labels.png");
    }
}

TEST_F(RulersTest, inch_sixteenths_are_drawn_at_zoom_1_and_left_out_at_zoom_half)
{
    AidsWindow s(true);
    s.assistant->SetRulersUnits(DV::Ruler::Inches);
    QImage im = Grab(s.assistant->HorizontalRuler());
    // One inch is 72 pixels, so its label tick stands at 72 + 1 = 73 and the quarters follow every
    // 18 pixels, at 19, 37 and 55. Of the sixteenths, 4.5 is rounded up to 5 and lands on column
    // 6, and 18 + 4.5 becomes 23 and lands on column 24.
    for (int y = 0; y <= 12; ++y)
        EXPECT_TRUE(Black(im, 73, y));
    for (int x : {19, 37, 55})
        for (int y = 9; y <= 12; ++y)
            EXPECT_TRUE(Black(im, x, y)) << "quarter " << x;
    // Sixteenths every 4.5 pixels, each rounded from its quarter's tick.
    for (int x : {6, 10, 15, 24, 28, 33})
        for (int y = 10; y <= 12; ++y)
            EXPECT_TRUE(Black(im, x, y)) << "sixteenth " << x;

    // At half the zoom an inch is 36 pixels and a quarter 9, which would leave 2.25 pixels for a
    // sixteenth.
    s.Place(0.5);
    im = Grab(s.assistant->HorizontalRuler());
    for (int y = 0; y <= 12; ++y)
        EXPECT_TRUE(Black(im, 37, y));
    for (int x : {10, 19, 28})
        EXPECT_TRUE(Black(im, x, 10)) << "quarter " << x;
    // These columns lie midway between the quarters, where the second sixteenth of each would
    // fall: 4.5 rounded up, plus 1, is 6.
    for (int x : {6, 15, 24})
        EXPECT_TRUE(White(im, x, 10)) << "no sixteenth at " << x;
}

TEST_F(RulersTest, a_tiny_resolution_draws_huge_labels_without_overflow_and_a_vanishing_one_draws_nothing)
{
    AidsWindow s(true);
    s.assistant->SetRulersUnits(DV::Ruler::Inches);
    s.assistant->SetRulersDPI(PointT<double>(1e-9, 1e-9));
    QImage im = Grab(s.assistant->HorizontalRuler());
    // The step of 50000000000 inches at 1e-9 pixels each is 50 pixels again, so the ticks stand
    // where those of the pixel scale do.
    for (int x : {1, 51, 101})
        EXPECT_TRUE(Black(im, x, 0)) << x;
    // "50000000000" needs far more room than a short number.
    EXPECT_GT(InkColumns(im, 53, 101), 30);

    s.assistant->SetRulersDPI(PointT<double>(1e-300, 1e-300));
    im = Grab(s.assistant->HorizontalRuler());
    // With a step of 0 even the mark of the origin is missing, so column 1 is part of the check.
    for (int x = 1; x < 120; ++x)
        EXPECT_TRUE(White(im, x, 5)) << x;
    // Only the vertical value is broken here, so the vertical ruler has to judge its own axis and
    // not the valid 72 of the other.
    s.assistant->SetRulersDPI(PointT<double>(72, std::numeric_limits<double>::quiet_NaN()));
    const QImage v = Grab(s.assistant->VerticalRuler());
    for (int y = 1; y < 120; ++y)
        EXPECT_TRUE(White(v, 5, y)) << y;
}

TEST_F(RulersTest, a_huge_resolution_puts_the_origins_mark_where_the_origin_is)
{
    // One inch far wider than the ruler: the origin's mark is the only one on it, and it
    // stands where a mark of every other resolution stands.
    AidsWindow s(true);
    s.assistant->SetRulersUnits(DV::Ruler::Inches);
    s.assistant->SetOrigin(PointT<int>(37, 45));
    // Doubles near 1e17 lie 16 apart and near 9.9e17 even 128 apart, so an origin of 37 pixels
    // added to a position of that size would be lost in rounding. 1e4 is the ordinary case beside
    // them.
    for (double dpi : {1e4, 1e17, 9.9e17}) {
        s.assistant->SetRulersDPI(PointT<double>(dpi, dpi));
        const QImage h = Grab(s.assistant->HorizontalRuler());
        const QImage v = Grab(s.assistant->VerticalRuler());
        // Comparing the two truth values checks both sides at once: black at 37 + 1 = 38, and not
        // black in any other column.
        for (int x = 1; x < 120; ++x)
            EXPECT_EQ(Black(h, x, 0), x == 38) << dpi << " x " << x;
        for (int y = 1; y < 120; ++y)
            EXPECT_EQ(Black(v, 0, y), y == 46) << dpi << " y " << y;
    }
}

TEST_F(RulersTest, the_pointer_marker_follows_set_mouse_and_origin_zero_removes_both)
{
    AidsWindow s(true);
    DV::Ruler* top = s.assistant->HorizontalRuler();
    DV::Ruler* left = s.assistant->VerticalRuler();
    // The left ruler starts one row above the viewport.
    const QPoint g = s.master->mapToGlobal(QPoint(198, 149));
    s.assistant->SetMouse(PointT<int>(g.x(), g.y()));
    EXPECT_EQ(top->Mouse(), PointT<int>(g.x(), g.y()));
    const QColor marker = s.assistant->GetSchemeRulers().marker;
    // Plain grabs without UpdateRuler: the marker has to appear from SetMouse alone.
    QImage h = top->grab().toImage(), v = left->grab().toImage();
    EXPECT_EQ(h.pixelColor(198, 5), marker);
    EXPECT_EQ(v.pixelColor(5, 150), marker);

    // The global position (0, 0) stands for no pointer, so it takes the marker away instead of
    // moving it.
    s.assistant->SetMouse(PointT<int>(0, 0));
    h = top->grab().toImage();
    v = left->grab().toImage();
    EXPECT_EQ(h.pixelColor(198, 5), QColor(Qt::white));
    EXPECT_EQ(v.pixelColor(5, 150), QColor(Qt::white));

    // The window hands the pointer on while it moves over a viewport.
    Move(s.master, QPoint(120, 40));
    // The rulers keep the pointer in global coordinates, hence the mapping of the viewport's point
    // before comparing.
    EXPECT_EQ(top->Mouse(), PointT<int>(s.master->mapToGlobal(QPoint(120, 40)).x(),
                                        s.master->mapToGlobal(QPoint(120, 40)).y()));
    Leave(s.master);
    EXPECT_EQ(left->Mouse(), PointT<int>(0, 0));
}

TEST_F(RulersTest, a_unit_chosen_in_one_ruler_changes_both)
{
    AidsWindow s(true);
    DV::Ruler* top = s.assistant->HorizontalRuler();
    DV::Ruler* left = s.assistant->VerticalRuler();
    Grab(left);
    left->UpdateRuler(false);
    // Only the top ruler's action is triggered. The changed scheme and the rebuild pending on the
    // left ruler show that the choice reaches both.
    top->UnitAction(DV::Ruler::Inches)->trigger();
    EXPECT_EQ(s.assistant->GetSchemeRulers().units, int(DV::Ruler::Inches));
    EXPECT_TRUE(left->RebuildPending());
    const QImage v = Grab(left);
    // Full ticks at 0 and at one inch, 72 + 1 = 73.
    for (int x = 0; x <= 12; ++x) {
        EXPECT_TRUE(Black(v, x, 1));
        EXPECT_TRUE(Black(v, x, 73));
    }
    // No full pixel tick at row 51 any more.
    EXPECT_TRUE(White(v, 3, 51));
    // The same way back, this time chosen in the left ruler.
    left->UnitAction(DV::Ruler::Pixels)->trigger();
    EXPECT_EQ(s.assistant->GetSchemeRulers().units, int(DV::Ruler::Pixels));
}

TEST_F(RulersTest, the_unit_names_come_from_the_english_catalogue_in_the_rulers_context)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(MATTECORE_LIB_CATALOGUE)));
    // The order has to follow the unit numbers 0 … 6, because the loop below uses one index for
    // both the name and the action.
    const char* names[] = {"Pixels", "Inches", "Centimeters", "Millimeters", "Points", "Picas", "Percent"};
    // An empty translation means that the catalogue has no entry for the text in that context.
    for (const char* n : names)
        EXPECT_FALSE(catalogue.translate("Rulers", n).isEmpty()) << n;
    for (const char* n : {"New Guidelines", "Clear Guidelines"})
        EXPECT_FALSE(catalogue.translate("UndoRedo", n).isEmpty()) << n;

    QCoreApplication::installTranslator(&catalogue);
    AidsWindow s(true);
    s.assistant->RetranslateActions();
    for (int u = 0; u < 7; ++u)
        EXPECT_EQ(s.assistant->HorizontalRuler()->UnitAction(u)->text(), catalogue.translate("Rulers", names[u]));
    // The application is shared by the tests, so the translator is taken out again before the next
    // one runs.
    QCoreApplication::removeTranslator(&catalogue);
}

// ---- events handed on -----------------------------------------------------------------------

TEST_F(RulersTest, keys_reach_the_master_viewport_with_empty_text_no_repeat_and_count_1)
{
    AidsWindow s(true);
    EventLog log;
    s.master->installEventFilter(&log);
    // Text, repeat flag and count all differ from what the viewport is expected to see, so an
    // event handed on unchanged would fail on each of them.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), true, 3);
    Deliver(s.assistant->HorizontalRuler(), &press);
    // Sent to the corner instead of a ruler, so both kinds of widget are covered by one log.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), false, 2);
    Deliver(s.assistant->Corner(), &release);
    AidsWindow::Flush();
    // The entries are indexed below, so a wrong number has to end the test here.
    ASSERT_EQ(log.entries.size(), 2u);
    for (const auto& e : log.entries) {
        EXPECT_EQ(e.key, int(Qt::Key_A));
        EXPECT_TRUE(e.text.isEmpty());
        EXPECT_FALSE(e.autoRepeat);
        EXPECT_EQ(e.count, 1);
    }
    EXPECT_EQ(log.entries[0].type, QEvent::KeyPress);
    EXPECT_EQ(log.entries[1].type, QEvent::KeyRelease);
}

TEST_F(RulersTest, without_guides_shown_a_ruler_press_does_nothing_but_the_release_is_handed_on)
{
    AidsWindow s(true);
    EventLog log;
    s.master->installEventFilter(&log);
    DV::Ruler* top = s.assistant->HorizontalRuler();
    Press(top, QPoint(100, 6));
    // A move has no button of its own; the left one is passed only as held down. Row 40 lies below
    // the ruler, which is 13 pixels high.
    Mouse(top, QEvent::MouseMove, QPoint(100, 40), Qt::NoButton, Qt::LeftButton);
    Release(top, QPoint(100, 40));
    AidsWindow::Flush();
    EXPECT_EQ(log.Count(QEvent::MouseButtonPress), 0);
    EXPECT_EQ(log.Count(QEvent::MouseMove), 0);
    // Stops the test when nothing arrived, as back() on an empty list is undefined.
    ASSERT_EQ(log.Count(QEvent::MouseButtonRelease), 1);
    // At the pointer's place in the viewport's coordinates.
    const QPoint expected = s.master->mapFromGlobal(top->mapToGlobal(QPoint(100, 40)));
    EXPECT_EQ(log.entries.back().pos, expected);
    EXPECT_FALSE(s.window->LocalToolActive());
}

TEST_F(RulersTest, pulling_a_guide_shows_the_split_cursor_across_it_and_the_arrow_after)
{
    AidsWindow s(true);
    DV::GuideTool tool;
    s.assistant->SetGuideTool(&tool);
    s.assistant->SetGuidelinesEnabled(true);
    struct Case {
        DV::Ruler* ruler;
        Qt::CursorShape shape;
        Qt::Orientation orientation;
    };
    // The guide runs along the ruler it is pulled from and is dragged across it, so the horizontal
    // ruler pairs with the vertical split cursor and the other way round.
    for (const Case& c : {Case{s.assistant->HorizontalRuler(), Qt::SplitVCursor, Qt::Horizontal},
                          Case{s.assistant->VerticalRuler(), Qt::SplitHCursor, Qt::Vertical}}) {
        Press(c.ruler, QPoint(6, 6));
        EXPECT_EQ(s.assistant->GetGuideOrient(), c.orientation);
        EXPECT_EQ(s.window->LocalTool(), &tool);
        // The press already picks the orientation and makes the tool the window's local one, but
        // pulling starts only with the first move.
        EXPECT_FALSE(c.ruler->PullingGuide());
        Mouse(c.ruler, QEvent::MouseMove, QPoint(8, 8), Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(c.ruler->PullingGuide());
        EXPECT_EQ(c.ruler->cursor().shape(), c.shape);
        Release(c.ruler, QPoint(8, 8));
        EXPECT_EQ(c.ruler->cursor().shape(), Qt::ArrowCursor);
        // The local tool is checked after the flush, and it has to be gone before the second ruler
        // takes its turn with the same tool.
        AidsWindow::Flush();
        EXPECT_FALSE(s.window->LocalToolActive());
    }
    // The tool is declared after the window and so destroyed before it; without this the assistant
    // would be left with a pointer to a dead object.
    s.assistant->SetGuideTool(nullptr);
}

// The shape selection tools on a masking document with their real job thread: each shape or
// move is one named history step whose selection is checked against flat-array rasters of the
// shape and of the combining rule; the create-mode keys, the parameter map, the settings file
// and the panel's style switching; the tool classes' meta-objects and teardown.

#include "QueuedEvents.h"
#include "ToolTestSupport.h"
#include "Watchdog.h"

#include "core/base/ISettings.h"
#include "document/DocumentData.h"
#include "document/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "tools/HotkeyLookup.h"
#include "tools/ShapeSelectionTool.h"
#include "widgets/TavnoParam.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QMetaClassInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using Tavno::AbstractSelectionTool;
using Tavno::ShapeSelectionTool;
using Tavno::ToolParameters;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Flat = std::vector<std::uint8_t>;

const int W = 160, H = 120;

// The application object must exist before the tools' widgets and queued events are used. Returns
// null when the session could not be made, which the tests turn into a failure with ASSERT_TRUE.
// std::move is needed because s inside a conditional expression is not moved on return by itself.
std::unique_ptr<RunTest::Session> makeSession()
{
    ToolTest::application();
    DS::PixelPlane plane(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8, {W, H});
    auto s = std::make_unique<RunTest::Session>(plane);
    return s->made ? std::move(s) : nullptr;
}

// The active selection in document coordinates.
Flat selectionOf(const RunTest::Session& s)
{
    const Doc::DocumentData& doc = *s.ws.GetDocument();
    Flat out(std::size_t(W) * H, 0);
    const unsigned id = s.ws.ActiveSelection();
    // Id 0 means that nothing is selected. That, a selection that is not found and one without a
    // raster give an all-zero array, so tests can compare with an empty one without a special
    // case.
    const Doc::shared_ptr<Doc::Selection> sel = id ? doc.GetSelection(id, false) : Doc::shared_ptr<Doc::Selection>();
    if (!sel || !sel->Raster())
        return out;
    const DS::DataChannel& r = *sel->Raster();
    Flat raster(std::size_t(r.width()) * r.height());
    DS::getData(r, r.rect(), raster.data(), unsigned(r.width()));
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            // The raster has its own origin at Offset(). With offset (10, 20) its pixel (0, 0)
            // lands at index 20 * 160 + 10 = 3210. Pixels that lie past the document's edge, as
            // after a move, are dropped.
            const int dx = x + sel->Offset().x, dy = y + sel->Offset().y;
            if (dx >= 0 && dy >= 0 && dx < W && dy < H)
                out[std::size_t(dy) * W + dx] = raster[std::size_t(y) * r.width() + x];
        }
    return out;
}

Flat rectRaster(const RectT<int>& r)
{
    Flat f(std::size_t(W) * H, 0);
    for (int y = std::max(0, r.top); y < std::min(H, r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(W, r.right); ++x)
            f[std::size_t(y) * W + x] = 255;
    return f;
}

// A tool bound to the session, with the view's zoom given by the test and the busy mode seen
// while its step is open recorded.
template <typename Base>
class Probe : public Base {
public:
    explicit Probe(RunTest::Session& s)
    {
        // The data provider and the workspace are set before the job thread starts. The this-> is
        // needed for the tool's members, since the members of a base that depends on a template
        // parameter are not found by their bare names.
        this->dataProvider = &s.du;
        ws = &s.ws;
        this->StartJobThread();
        // The worker's first look for a job ends before the test goes on, so a tool destroyed
        // at once does not meet it.
        this->WaitEndProcessing();
        this->CheckEnabled();
    }
    double zoom = 1.0;
    unsigned busyAtCommit = 0;
    Doc::WorkSpace* ws = nullptr;
    void setBusy(bool on) { this->busy = on; }
    // Raised by the commit and the rollback overrides after the base has done its part; waitForEnd
    // compares it with the value read before the shape was handed over.
    int ends = 0;
    void rect(const RectT<double>& r)
    {
        // Read before the hand-over, so that an end reached at any time after it is noticed.
        const int before = ends;
        this->HandOverRect(r);
        waitForEnd(before);
    }
    void outline(const std::vector<PointT<double>>& p)
    {
        const int before = ends;
        // The tool returns false for an outline it drops, such as one of three points. No history
        // step follows then, and waiting for an end would run out and fail the test.
        if (this->HandOverOutline(p))
            waitForEnd(before);
    }
    // Until the job has committed or rolled back its step.
    void waitForEnd(int before)
    {
        // The thread's reports are taken from this thread's event queue, so the wait has to
        // process events; merely blocking here would keep the step from ending.
        ASSERT_TRUE(ToolTest::processEventsUntil([&] { return ends > before; }));
        this->WaitEndProcessing();
    }
    void setMode(AbstractSelectionTool::eCreateMode m) { this->SetCreateMode(m, false); }
    // Runs once the step is open, queued behind that report: ahead of the fill's end.
    std::function<void()> afterBegin;
    // The shape handed to the thread, without waiting for its step.
    void handOver(const RectT<double>& r) { this->HandOverRect(r); }
    void handOver(const std::vector<PointT<double>>& p) { this->HandOverOutline(p); }
    void key(unsigned k, Qt::KeyboardModifiers m, bool release = false)
    {
        bool handled = false;
        if (release)
            this->OnKeyRelease(k, m, false, handled, 0);
        else
            this->OnKeyPress(k, m, false, handled, 0);
    }

protected:
    double ViewZoom() const override { return zoom; }
    bool TransactionBegin() override
    {
        // The callback is queued and not called directly, so it runs from the event loop after the
        // begin has returned, with the step open. std::exchange empties afterBegin at the same
        // time, so it runs for one step only and later steps of the same tool are left alone.
        const bool begun = Base::TransactionBegin();
        if (afterBegin)
            QMetaObject::invokeMethod(this, std::exchange(afterBegin, nullptr), Qt::QueuedConnection);
        return begun;
    }
    void TransactionCommit() override
    {
        busyAtCommit = ws->BusyMode();
        Base::TransactionCommit();
        ++ends;
    }
    void TransactionRollback() override
    {
        // A rollback counts as an end too. Subtracting a shape that does not touch the selection
        // makes no history step, and rect() must still return.
        Base::TransactionRollback();
        ++ends;
    }
};

std::size_t steps(const RunTest::Session& s)
{
    return s.historyTexts().size();
}

TEST(ShapeTool, RectangleIsOneNamedStepOfTheToolEditBusyMode)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tavno::RectangleSelectionTool> tool(*s);
    const auto before = steps(*s);
    tool.rect({10.2, 10.7, 20.4, 20.6});
    EXPECT_EQ(selectionOf(*s), rectRaster({10, 10, 20, 21}));
    ASSERT_EQ(steps(*s), before + 1);
    EXPECT_EQ(s->historyTexts().back(), "Rectangle Selection");
    EXPECT_EQ(tool.busyAtCommit, unsigned(Doc::bmToolEdit));
    EXPECT_FALSE(tool.Busy());
    s->ws.Undo();
    EXPECT_EQ(selectionOf(*s), Flat(std::size_t(W) * H, 0));
}

struct CombineCase {
    const char* name;
    AbstractSelectionTool::eCreateMode mode;
    RectT<int> second;
    // false where the combination would leave the selection as it was, so that no history step may
    // appear.
    bool makesStep;
    // Expected from the two rectangles' rasters a (first) and b (second).
    std::function<std::uint8_t(std::uint8_t, std::uint8_t)> rule;
};

TEST(ShapeTool, ModesCombineTheShapeWithTheSelection)
{
    const RectT<int> first{20, 20, 80, 70};
    // The first four cases overlap in {50, 40, 80, 70}. The last two are apart and differ:
    // subtracting leaves the selection alone and makes no step, while intersecting makes one, and
    // its result is the new shape alone, not an empty selection.
    const CombineCase cases[] = {
        {"new", AbstractSelectionTool::CreateNew, {50, 40, 120, 100}, true, [](auto, auto b) { return b; }},
        {"add", AbstractSelectionTool::CreateInclude, {50, 40, 120, 100}, true,
         [](auto a, auto b) { return std::max(a, b); }},
        {"subtract", AbstractSelectionTool::CreateExclude, {50, 40, 120, 100}, true,
         [](auto a, auto b) { return std::uint8_t(b ? 0 : a); }},
        {"intersect", AbstractSelectionTool::CreateIntersect, {50, 40, 120, 100}, true,
         [](auto a, auto b) { return std::min(a, b); }},
        {"subtract apart", AbstractSelectionTool::CreateExclude, {100, 80, 150, 110}, false,
         [](auto a, auto) { return a; }},
        {"intersect apart", AbstractSelectionTool::CreateIntersect, {100, 80, 150, 110}, true,
         [](auto, auto b) { return b; }},
    };
    for (const CombineCase& c : cases) {
        auto s = makeSession();
        ASSERT_TRUE(s);
        Probe<Tavno::RectangleSelectionTool> tool(*s);
        // The 0.5 is taken off right and bottom because they are rounded: 80 - 0.5 = 79.5 goes
        // back up to 80, so the pixels are those of first.
        tool.rect({double(first.left), double(first.top), double(first.right) - 0.5, double(first.bottom) - 0.5});
        const auto before = steps(*s);
        tool.setMode(c.mode);
        tool.rect({double(c.second.left), double(c.second.top), double(c.second.right) - 0.5,
                   double(c.second.bottom) - 0.5});
        EXPECT_EQ(steps(*s), before + (c.makesStep ? 1 : 0)) << c.name;
        const Flat a = rectRaster(first), b = rectRaster(c.second);
        Flat expected(a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            expected[i] = c.rule(a[i], b[i]);
        EXPECT_EQ(selectionOf(*s), expected) << c.name;
    }
}

TEST(ShapeTool, LassoOfFourPointsIsFilledAndOfThreeDropped)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tavno::FreelinesSelectionTool> tool(*s);
    const auto before = steps(*s);
    // Three points make no lasso, and nothing may reach the history. Four are enough, and the list
    // need not repeat its first point. The result ends at 61 and 51 since the cells of the outline
    // at x = 60 and y = 50 belong to it.
    tool.outline({{10, 10}, {60, 10}, {60, 50}});
    EXPECT_EQ(steps(*s), before);
    tool.outline({{10, 10}, {60, 10}, {60, 50}, {10, 50}});
    ASSERT_EQ(steps(*s), before + 1);
    EXPECT_EQ(s->historyTexts().back(), "Freelines Selection");
    EXPECT_EQ(selectionOf(*s), rectRaster({10, 10, 61, 51}));
}

// The tool unbound (another tool, the other mode, the close question) after its thread has
// opened the shape's step but before the fill has ended: the shape is still the user's work
// and becomes its step, as it does when the tool stays.
template <typename Tool>
void expectShapeKeptWhenUnboundWithItsStepOpen(const char* what, const std::function<void(Probe<Tool>&)>& draw)
{
    SCOPED_TRACE(what);
    // The same shape is first drawn undisturbed to get the expected selection. The inner scope
    // ends that session and tool before the second pair is made.
    Flat expected;
    {
        auto s = makeSession();
        ASSERT_TRUE(s);
        Probe<Tool> tool(*s);
        draw(tool);
        expected = selectionOf(*s);
        ASSERT_NE(expected, Flat(std::size_t(W) * H, 0));
    }
    auto s = makeSession();
    ASSERT_TRUE(s);
    // tool is declared after s, so it is destroyed first, while the session it points into still
    // exists.
    Probe<Tool> tool(*s);
    const auto before = steps(*s);
    bool unbound = false, busyWhenUnbound = false;
    // busyWhenUnbound records that the unbinding really met an open step. Without it the test
    // could pass by unbinding a tool that had already finished, which is the easy case.
    tool.afterBegin = [&] {
        busyWhenUnbound = tool.Busy() && s->ws.InTransaction();
        tool.OnDisconnectImageWindow();
        unbound = true;
    };
    draw(tool);
    ASSERT_TRUE(ToolTest::processEventsUntil([&] { return unbound; }));
    EXPECT_TRUE(busyWhenUnbound);
    EXPECT_FALSE(s->ws.InTransaction());
    ASSERT_EQ(steps(*s), before + 1);
    EXPECT_EQ(selectionOf(*s), expected);
}

TEST(ShapeTool, ShapeWhoseStepIsOpenWhenTheToolIsUnboundBecomesItsStep)
{
    using Tavno::FreelinesSelectionTool;
    using Tavno::PolylinesSelectionTool;
    const std::vector<PointT<double>> outline{{10, 10}, {60, 10}, {60, 50}, {10, 50}};
    expectShapeKeptWhenUnboundWithItsStepOpen<Tavno::RectangleSelectionTool>(
        "rectangle", [](auto& t) { t.rect({10.2, 10.7, 20.4, 20.6}); });
    expectShapeKeptWhenUnboundWithItsStepOpen<Tavno::EllipseSelectionTool>(
        "ellipse", [](auto& t) { t.rect({20.0, 20.0, 90.0, 70.0}); });
    expectShapeKeptWhenUnboundWithItsStepOpen<FreelinesSelectionTool>(
        "lasso", [&](auto& t) { t.outline(outline); });
    expectShapeKeptWhenUnboundWithItsStepOpen<PolylinesSelectionTool>(
        "polygon", [&](auto& t) { t.outline(outline); });
}

// A call taken from the queue hands a shape over and queues the tool's unbinding; before it
// returns, the thread queues its report behind the unbinding. The next pass of the event loop
// takes the unbinding with that report already waiting, which the loop does not announce
// again: the unbinding's wait must take the tool's reports itself, or it sleeps for ever.
template <typename Tool, typename Shape>
void expectUnbindingToTakeTheReportQueuedBehindIt(const char* what, const Shape& shape)
{
    SCOPED_TRACE(what);
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tool> tool(*s);
    const auto before = steps(*s);
    bool held = false;
    // The shape is handed over with handOver and not rect, because rect would wait and process
    // events and so take the very report that has to stay in the queue.
    ASSERT_TRUE(TestSupport::unbindWithReportQueuedBehind(
        tool, [&] { tool.OnDisconnectImageWindow(); }, [&] { tool.handOver(shape); }, held));
    EXPECT_TRUE(held);
    EXPECT_FALSE(s->ws.InTransaction());
    EXPECT_EQ(steps(*s), before + 1);
    EXPECT_NE(selectionOf(*s), Flat(std::size_t(W) * H, 0));
}

TEST(ShapeTool, UnbindingTakenWithTheThreadsReportAlreadyQueuedWaitsForTheStep)
{
    // The failure under test is a wait that never returns, which no expectation could report. The
    // watchdog is declared first so that it covers both calls.
    const TestSupport::Watchdog watchdog("the unbinding takes the report queued behind it");
    expectUnbindingToTakeTheReportQueuedBehindIt<Tavno::RectangleSelectionTool>("rectangle",
                                                                               RectT<double>{10.2, 10.7, 20.4, 20.6});
    expectUnbindingToTakeTheReportQueuedBehindIt<Tavno::PolylinesSelectionTool>(
        "polygon", std::vector<PointT<double>>{{10, 10}, {60, 10}, {60, 50}, {10, 50}});
}

TEST(ShapeTool, FeatherGrowsTheCommittedRectangleByThreeRadii)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tavno::RectangleSelectionTool> tool(*s);
    tool.setToolParameters({{QStringLiteral("Feather"), 5}});
    // Rounds to the pixels {50, 40, 90, 70}. With feather 5 the reach is 15, so the selection may
    // extend over columns 35 to 104. The checks below let its left edge lie at 35 to 40 and its
    // right edge at 100 to 105.
    tool.rect({50.0, 40.0, 89.5, 69.5});
    const Flat got = selectionOf(*s);
    RectT<int> box;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (got[std::size_t(y) * W + x])
                box |= RectT<int>{x, y, x + 1, y + 1};
    // The blur reaches 3 radii out; its outermost ring may round to 0.
    EXPECT_GE(box.left, 35);
    EXPECT_LE(box.left, 40);
    EXPECT_LE(box.right, 105);
    EXPECT_GE(box.right, 100);
    // The middle keeps full strength, while column 50, the first one inside the hard rectangle, is
    // already softened: the feather works inwards as well as outwards.
    EXPECT_EQ(got[std::size_t(55) * W + 70], 255);
    const std::uint8_t edge = got[std::size_t(55) * W + 50];
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(ShapeTool, ArrowKeysMoveTheSelectionByZoomScaledStepsAndLaterShapesCombineThere)
{
    struct Case {
        double zoom;
        bool shift;
        int step;
    };
    // Below zoom 1 a step is 1 / zoom pixels, so that it covers one screen pixel: 1 / 0.25 = 4.
    // Above 1 it stays one whole pixel, and Shift multiplies by ten: 40 at zoom 0.25, 10 at zoom 1
    // and at zoom 3.
    const Case cases[] = {{0.25, false, 4}, {0.25, true, 40}, {1.0, false, 1}, {1.0, true, 10}, {3.0, true, 10}};
    for (const Case& c : cases) {
        auto s = makeSession();
        ASSERT_TRUE(s);
        Probe<Tavno::RectangleSelectionTool> tool(*s);
        tool.zoom = c.zoom;
        tool.rect({10.0, 10.0, 29.5, 29.5});
        const auto before = steps(*s);
        // The moves are checked without waiting, so each must be finished when the key event
        // returns. Right and Down are two history steps.
        tool.key(Qt::Key_Right, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        tool.key(Qt::Key_Down, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(steps(*s), before + 2);
        EXPECT_EQ(s->historyTexts().back(), "Move Selection");
        EXPECT_EQ(selectionOf(*s), rectRaster({10 + c.step, 10 + c.step, 30 + c.step, 30 + c.step})) << c.zoom;
        // Shift also switches the create mode while it is held, so its release is sent before the
        // test picks a mode of its own.
        if (c.shift)
            tool.key(Qt::Key_Shift, Qt::NoModifier, true);
        tool.setMode(AbstractSelectionTool::CreateInclude);
        // Adding after a move shows that the tool combines with the selection at its moved place.
        // At step 40 the first rectangle lies at {50, 50, 70, 70} and must not reappear at {10,
        // 10, 30, 30}.
        tool.rect({100.0, 90.0, 119.5, 109.5});
        Flat expected = rectRaster({10 + c.step, 10 + c.step, 30 + c.step, 30 + c.step});
        const Flat b = rectRaster({100, 90, 120, 110});
        for (std::size_t i = 0; i < b.size(); ++i)
            expected[i] = std::max(expected[i], b[i]);
        EXPECT_EQ(selectionOf(*s), expected) << c.zoom;
    }
}

TEST(ShapeTool, ArrowKeysWithoutSelectionMakeNoStep)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tavno::RectangleSelectionTool> tool(*s);
    const auto before = steps(*s);
    tool.key(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(steps(*s), before);
}

TEST(ShapeTool, ModifierKeysSwitchTheModeForAsLongAsTheyAreHeld)
{
    Tavno::EllipseSelectionTool tool;
    // Each event comes with its own handled flag.
    auto press = [&](unsigned k, Qt::KeyboardModifiers m) {
        bool handled = false;
        tool.OnKeyPress(k, m, false, handled, 0);
    };
    auto release = [&](unsigned k, Qt::KeyboardModifiers m) {
        bool handled = false;
        tool.OnKeyRelease(k, m, false, handled, 0);
    };
    // Exclude is the chosen mode, so that a return to it can be told from a reset to the default.
    // Shift gives include, Shift with Alt intersect. Control or Alt without Shift changes nothing,
    // and Control beside Shift is ignored.
    tool.setToolParameters({{QStringLiteral("CreateMode"), 2}});
    ASSERT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateExclude);
    press(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateInclude);
    // The held key changes the mode in force and leaves the chosen one alone; that is what the
    // release goes back to.
    EXPECT_EQ(tool.ChosenCreateMode(), AbstractSelectionTool::CreateExclude);
    release(Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateExclude);
    press(Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateIntersect);
    release(Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateExclude);
    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateExclude);
    EXPECT_EQ(tool.CreateModeForKeyMod(Qt::AltModifier), AbstractSelectionTool::CreateExclude);
    EXPECT_EQ(tool.CreateModeForKeyMod(Qt::ShiftModifier | Qt::ControlModifier), AbstractSelectionTool::CreateInclude);
}

TEST(ShapeTool, ModeChangesAreIgnoredWhileBusy)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tavno::RectangleSelectionTool> tool(*s);
    // The flag is set by hand, with no job that would clear it, so the test resets it before the
    // teardown.
    tool.setBusy(true);
    tool.setMode(AbstractSelectionTool::CreateIntersect);
    EXPECT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateNew);
    bool handled = false;
    tool.OnKeyPress(Qt::Key_Right, Qt::NoModifier, false, handled, 0);
    // The arrow key is taken although the tool is busy, so it does not go on to others in the
    // meantime.
    EXPECT_TRUE(handled);
    tool.setBusy(false);
}

TEST(ShapeTool, WithoutAnImageTheToolIsDisabledWithItsMessage)
{
    Tavno::PolylinesSelectionTool tool;
    tool.CheckEnabled();
    EXPECT_FALSE(tool.Enabled());
    EXPECT_EQ(tool.DisabledMessage(), QStringLiteral("Empty layer data inadmissible"));
}

// antialias and bounds say whether the kind has these parameters at all: rectangles have no
// antialiasing, outlines no size or ratio, and ellipses have both.
struct KeysCase {
    ShapeSelectionTool::eShapeType type;
    bool antialias;
    bool bounds;
};

TEST(ShapeToolParameters, EachKindWritesAndReadsOnlyItsKeys)
{
    const KeysCase cases[] = {{ShapeSelectionTool::Rectangle, false, true},
                              {ShapeSelectionTool::Ellipse, true, true},
                              {ShapeSelectionTool::Freelines, true, false},
                              {ShapeSelectionTool::Polylines, true, false}};
    for (const KeysCase& c : cases) {
        ShapeSelectionTool tool(c.type, nullptr);
        ToolParameters p;
        tool.getToolParameters(p);
        EXPECT_EQ(p.count(QStringLiteral("Antialias")), c.antialias ? 1u : 0u);
        for (const char* k : {"FromCenter", "BoundsStyle", "FixedRatioX", "FixedRatioY", "FixedSizeX", "FixedSizeY"})
            EXPECT_EQ(p.count(QLatin1String(k)), c.bounds ? 1u : 0u) << k;
        // The same keys are offered to each kind. One that is not its own must be ignored without
        // a trace: the fixed width keeps its default of 64 where bounds is false, and turns to 9
        // where it is true.
        tool.setToolParameters({{QStringLiteral("Antialias"), true}, {QStringLiteral("FromCenter"), true},
                                {QStringLiteral("FixedSizeX"), 9}});
        EXPECT_EQ(tool.Antialias(), c.antialias);
        EXPECT_EQ(tool.FromCenter(), c.bounds);
        EXPECT_EQ(tool.FixedSize().width, c.bounds ? 9 : 64);
    }
}

TEST(ShapeToolParameters, CreateModeIsClampedAndInvalidValuesIgnored)
{
    struct Case {
        QVariant value;
        AbstractSelectionTool::eCreateMode expected;
    };
    const Case cases[] = {{7, AbstractSelectionTool::CreateIntersect},
                          {-1, AbstractSelectionTool::CreateNew},
                          {QVariant(), AbstractSelectionTool::CreateInclude},
                          {QStringLiteral("many"), AbstractSelectionTool::CreateInclude}};
    for (const Case& c : cases) {
        Tavno::RectangleSelectionTool tool;
        // Values other than the defaults are set first, so that ignoring a bad value can be told
        // from resetting to the default. 7 is clamped to 3 and -1 to 0, while an invalid variant
        // and a text that is no number leave the earlier value in place.
        tool.setToolParameters({{QStringLiteral("CreateMode"), 1}, {QStringLiteral("Feather"), 4}});
        tool.setToolParameters({{QStringLiteral("CreateMode"), c.value}, {QStringLiteral("Feather"), QVariant()}});
        EXPECT_EQ(tool.CreateMode(), c.expected);
        EXPECT_EQ(tool.ChosenCreateMode(), c.expected);
        EXPECT_EQ(tool.Feather(), 4);
    }
}

TEST(ShapeToolParameters, MapValuesAreClampedToTheirControlsRanges)
{
    ToolTest::application();
    // The maps come from settings and project files as well as from the panel.
    struct Case {
        int feather, style, ratio, size;
        int feather1, style1, ratio1, size1;
    };
    // Feather is held to 0..250, the style to 0..2, and ratio and size to 1..10000, so those two
    // cannot become 0. The last row lies within the ranges and must pass unchanged.
    const Case cases[] = {{-5, -1, -3, 0, 0, 0, 1, 1},
                          {100000, 9, 20000, 1 << 30, 250, 2, 10000, 10000},
                          {17, 1, 4, 90, 17, 1, 4, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feather);
        // The clamping may not depend on the panel: it must give the same values with the controls
        // built and without.
        for (const bool panel : {false, true}) {
            Tavno::EllipseSelectionTool tool;
            if (panel)
                tool.MakePropertyUI();
            tool.setToolParameters({{QStringLiteral("Feather"), c.feather},
                                    {QStringLiteral("BoundsStyle"), c.style},
                                    {QStringLiteral("FixedRatioX"), c.ratio},
                                    {QStringLiteral("FixedRatioY"), c.ratio},
                                    {QStringLiteral("FixedSizeX"), c.size},
                                    {QStringLiteral("FixedSizeY"), c.size}});
            EXPECT_EQ(tool.Feather(), c.feather1);
            EXPECT_EQ(tool.BoundsStyle(), c.style1);
            EXPECT_EQ(tool.FixedRatio(), (Tavno::Detail::SizeT<int>{c.ratio1, c.ratio1}));
            EXPECT_EQ(tool.FixedSize(), (Tavno::Detail::SizeT<int>{c.size1, c.size1}));
        }
    }
}

TEST(ShapeToolParameters, SettingsFileRoundTripsAndGarbageIsClampedOrIgnored)
{
    ToolTest::application();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tools.ini"));
    {
        // The values are synced and the writing store is destroyed at the end of this block,
        // before the file is opened again below.
        QSettings store(file, QSettings::IniFormat);
        Tavno::Settings settings(&store);
        Tavno::RectangleSelectionTool tool;
        tool.MakePropertyUI();
        // FixedRatioY is not set, so the restored ratio is expected as 3 to 1, with the default 1.
        tool.setToolParameters({{QStringLiteral("CreateMode"), 2},
                                {QStringLiteral("Feather"), 12},
                                {QStringLiteral("FromCenter"), true},
                                {QStringLiteral("BoundsStyle"), 2},
                                {QStringLiteral("FixedSizeX"), 300},
                                {QStringLiteral("FixedSizeY"), 200},
                                {QStringLiteral("FixedRatioX"), 3}});
        settings.beginGroup(QStringLiteral("Rect"));
        tool.SaveParameters(settings);
        settings.endGroup();
        settings.beginGroup(QStringLiteral("Garbage"));
        // Two kinds of garbage: numbers out of range, which must come back inside it, and texts
        // that are no numbers, which must leave the defaults, CreateNew and a height of 64.
        settings.setValue(QStringLiteral("CreateMode"), QStringLiteral("x9"));
        settings.setValue(QStringLiteral("Feather"), 9999);
        settings.setValue(QStringLiteral("BoundsStyle"), 77);
        settings.setValue(QStringLiteral("FixedSizeX"), -40);
        settings.setValue(QStringLiteral("FixedSizeY"), QStringLiteral("wide"));
        settings.endGroup();
        store.sync();
    }
    QSettings store(file, QSettings::IniFormat);
    Tavno::Settings settings(&store);
    Tavno::RectangleSelectionTool restored;
    settings.beginGroup(QStringLiteral("Rect"));
    restored.RestoreParameters(settings);
    settings.endGroup();
    EXPECT_EQ(restored.CreateMode(), AbstractSelectionTool::CreateExclude);
    EXPECT_EQ(restored.Feather(), 12);
    EXPECT_TRUE(restored.FromCenter());
    EXPECT_EQ(restored.BoundsStyle(), 2);
    EXPECT_EQ(restored.FixedSize(), (Tavno::Detail::SizeT<int>{300, 200}));
    EXPECT_EQ(restored.FixedRatio(), (Tavno::Detail::SizeT<int>{3, 1}));
    // Style 2 is the fixed size, so the width control must be enabled and show the stored width
    // and not the ratio of 3. The test never calls MakePropertyUI on restored, so the control has
    // to exist once RestoreParameters has returned.
    EXPECT_TRUE(restored.WidthControl()->isEnabled());
    EXPECT_EQ(restored.WidthControl()->intValue(), 300);

    Tavno::RectangleSelectionTool garbage;
    settings.beginGroup(QStringLiteral("Garbage"));
    garbage.RestoreParameters(settings);
    settings.endGroup();
    EXPECT_EQ(garbage.CreateMode(), AbstractSelectionTool::CreateNew);
    EXPECT_GE(garbage.Feather(), 0);
    EXPECT_LE(garbage.Feather(), 250);
    EXPECT_GE(garbage.BoundsStyle(), 0);
    EXPECT_LE(garbage.BoundsStyle(), 2);
    EXPECT_GE(garbage.FixedSize().width, 1);
    EXPECT_EQ(garbage.FixedSize().height, 64);
}

TEST(ShapeToolPanel, StyleSwitchShowsStoredTermsAndDefaultsRestoreNormal)
{
    ToolTest::application();
    Tavno::EllipseSelectionTool tool;
    // Parameters are set before the panel is built. The stored size and ratio must show up in it
    // as soon as their style is chosen, while the feather control still starts at 0.
    tool.setToolParameters({{QStringLiteral("FixedRatioX"), 2}, {QStringLiteral("FixedRatioY"), 1},
                            {QStringLiteral("FixedSizeX"), 120}, {QStringLiteral("FixedSizeY"), 80},
                            {QStringLiteral("Feather"), 6}});
    tool.MakePropertyUI();
    QComboBox* box = tool.BoundsStyleBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(tool.WidthControl()->isEnabled());
    EXPECT_EQ(tool.FeatherControl()->intValue(), 0);
    // Items are found by their data and not by position, so the order and the texts of the list do
    // not matter. 0 is normal, 1 the fixed ratio, 2 the fixed size; the same two controls show the
    // terms of both fixed styles.
    auto choose = [&](int data) { box->setCurrentIndex(box->findData(data, Qt::UserRole)); };
    choose(2);
    EXPECT_TRUE(tool.WidthControl()->isEnabled());
    EXPECT_EQ(tool.WidthControl()->intValue(), 120);
    EXPECT_EQ(tool.HeightControl()->intValue(), 80);
    choose(1);
    EXPECT_EQ(tool.WidthControl()->intValue(), 2);
    EXPECT_EQ(tool.HeightControl()->intValue(), 1);
    choose(0);
    EXPECT_FALSE(tool.WidthControl()->isEnabled());
    EXPECT_EQ(tool.WidthControl()->intValue(), 0);
    choose(2);
    tool.DefaultsButton()->click();
    EXPECT_EQ(tool.BoundsStyle(), 0);
    EXPECT_EQ(box->currentData(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(tool.FixedRatio(), (Tavno::Detail::SizeT<int>{1, 1}));
    EXPECT_EQ(tool.FixedSize(), (Tavno::Detail::SizeT<int>{64, 64}));
    EXPECT_EQ(tool.Feather(), 0);
    EXPECT_EQ(tool.CreateMode(), AbstractSelectionTool::CreateNew);
    // The mode buttons choose the mode.
    tool.ModeButton(3)->click();
    EXPECT_EQ(tool.ChosenCreateMode(), AbstractSelectionTool::CreateIntersect);
}

TEST(ShapeToolClasses, ClassInformationNamesEachTool)
{
    struct Case {
        std::unique_ptr<ShapeSelectionTool> tool;
        const char* icon;
        const char* name;
        const char* hint;
    };
    Case cases[] = {
        {std::make_unique<Tavno::RectangleSelectionTool>(), "tools/rectangle_selection", "Rectangle Selection",
         "HINT_RectangleSelectionTool"},
        {std::make_unique<Tavno::EllipseSelectionTool>(), "tools/ellipse_selection", "Ellipse Selection",
         "HINT_EllipseSelectionTool"},
        {std::make_unique<Tavno::FreelinesSelectionTool>(), "tools/freelines_selection", "Freelines Selection",
         "HINT_FreelinesSelectionTool"},
        {std::make_unique<Tavno::PolylinesSelectionTool>(), "tools/polylines_selection", "Polylines Selection",
         "HINT_PolylinesSelectionTool"},
    };
    for (const Case& c : cases) {
        const QMetaObject* m = c.tool->metaObject();
        // classInfoCount includes the entries of the base classes. Starting at the offset leaves
        // the class's own three, which are read in the order of their declaration.
        const int first = m->classInfoOffset();
        ASSERT_EQ(m->classInfoCount() - first, 3);
        EXPECT_STREQ(m->classInfo(first).name(), "ToolIcon");
        EXPECT_STREQ(m->classInfo(first).value(), c.icon);
        EXPECT_STREQ(m->classInfo(first + 1).name(), "ToolName");
        EXPECT_STREQ(m->classInfo(first + 1).value(), c.name);
        EXPECT_STREQ(m->classInfo(first + 2).name(), "ToolDescription");
        EXPECT_STREQ(m->classInfo(first + 2).value(), c.hint);
        EXPECT_TRUE(c.tool->inherits("Tavno::ShapeSelectionTool"));
        EXPECT_TRUE(c.tool->inherits("Tavno::AbstractSelectionTool"));
    }
}

TEST(ShapeToolClasses, DeletingThroughTheJobContextBaseRunsTheTeardown)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    // Created with new because it is deleted through another base. WorkJobContext is not the
    // QObject base, so deleting by it works only with a virtual destructor; destroyed is emitted
    // by QObject's own destructor and so shows that the destruction got that far. The shape before
    // it gives the job thread real work.
    auto* tool = new Probe<Tavno::RectangleSelectionTool>(*s);
    tool->rect({5.0, 5.0, 30.0, 30.0});
    bool destroyed = false;
    QObject::connect(tool, &QObject::destroyed, [&] { destroyed = true; });
    Doc::WorkJobContext* context = tool;
    delete context;
    EXPECT_TRUE(destroyed);
}

} // namespace

namespace {

TEST(ShapeToolClasses, CursorsComeFromTheResourcesWithTheirHotSpots)
{
    ToolTest::application();
    Tavno::RectangleSelectionTool tool;
    const QCursor& move = tool.MoveCursor();
    EXPECT_FALSE(move.pixmap().isNull());
    EXPECT_EQ(move.pixmap().size(), QSize(16, 16));
    EXPECT_EQ(move.hotSpot(), QPoint(1, 1));
    const QCursor& disabled = tool.DisabledCursor();
    EXPECT_FALSE(disabled.pixmap().isNull());
    EXPECT_EQ(disabled.hotSpot(), QPoint(9, 9));
}

TEST(ShapeTool, PressesAreSwallowedOnlyWithinHalfASecondOfAPolygonClose)
{
    Tavno::PolylinesSelectionTool tool;
    qint64 now = 10000;
    // The clock reads now by reference, so the test moves time by writing to the variable and
    // never sleeps.
    tool.SetClock([&now] { return now; });
    EXPECT_FALSE(tool.WithinCloseGuard()); // nothing before the first close
    tool.MarkOutlineClosed();
    // after counts the milliseconds since the close at 10000. The guard is half-open: 499 ms is
    // still within it, 500 ms is not.
    const struct {
        qint64 after;
        bool swallowed;
    } cases[] = {{0, true}, {1, true}, {499, true}, {500, false}, {5000, false}};
    for (const auto& c : cases) {
        now = 10000 + c.after;
        EXPECT_EQ(tool.WithinCloseGuard(), c.swallowed) << c.after << " ms after the close";
    }
    // A later close starts the half second again.
    tool.MarkOutlineClosed();
    // The loop left the clock at 15000, where the second close is marked. 15250 is 250 ms after it
    // but 5250 ms after the first, so the guard can only hold if the time was taken anew.
    now += 250;
    EXPECT_TRUE(tool.WithinCloseGuard());
}

} // namespace

namespace {

QAction* stubHotkey(const char* name)
{
    // The lookup is a plain function, so the actions live in a static map: each name gets one
    // action, made on first use, and it outlasts the menu that refers to it.
    static std::map<std::string, std::unique_ptr<QAction>> actions;
    auto& a = actions[name];
    if (!a)
        a = std::make_unique<QAction>(QString::fromLatin1(name));
    return std::string(name) == "Inverse select" ? nullptr : a.get();
}

TEST(ShapeToolPanel, CommandMenuHoldsTheRegisteredSelectionCommandsInOrder)
{
    ToolTest::application();
    // The lookup is global. It is set before the panel is built, since the menu is filled then,
    // and cleared right after, so that other tests do not see the stub.
    Tavno::setHotkeyLookup(&stubHotkey);
    Tavno::FreelinesSelectionTool tool;
    tool.MakePropertyUI();
    Tavno::setHotkeyLookup(nullptr);
    QStringList texts;
    for (QAction* a : tool.CommandMenu()->actions())
        texts << a->text();
    // An action the main window does not have is left out.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Clear select"), QStringLiteral("Clear out of select"),
                                  QStringLiteral("Deselect")}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tool.ModeButton(i)->objectName(), QStringLiteral("bnCreate%1").arg(i));
    EXPECT_EQ(tool.DefaultsButton()->objectName(), QStringLiteral("Defaults"));
    EXPECT_EQ(tool.DefaultsButton()->text(), QStringLiteral("Set Defaults"));
    EXPECT_EQ(tool.AntialiasBox()->objectName(), QStringLiteral("ui_chAntialias"));
    // A lasso has no bounds to constrain, so the panel leaves these controls out and their
    // accessors return null.
    EXPECT_EQ(tool.FromCenterBox(), nullptr);
    EXPECT_EQ(tool.BoundsStyleBox(), nullptr);
}

} // namespace

namespace {

// The marker the cursor shows for each mode, with and without a selection: the add, subtract
// and intersect marks only when there is a selection to combine with.
TEST(ShapeToolCursor, MarkerShowsTheModeOnlyWhenASelectionExists)
{
    struct Case {
        AbstractSelectionTool::eCreateMode mode;
        bool withSelection;
        int marker;
    };
    const Case cases[] = {
        {AbstractSelectionTool::CreateNew, true, 0},       {AbstractSelectionTool::CreateInclude, true, 1},
        {AbstractSelectionTool::CreateExclude, true, 2},   {AbstractSelectionTool::CreateIntersect, true, 3},
        {AbstractSelectionTool::CreateInclude, false, 0},  {AbstractSelectionTool::CreateExclude, false, 0},
        {AbstractSelectionTool::CreateIntersect, false, 0},
    };
    for (const Case& c : cases) {
        auto s = makeSession();
        ASSERT_TRUE(s);
        Probe<Tavno::RectangleSelectionTool> tool(*s);
        if (c.withSelection)
            tool.rect({20.0, 20.0, 60.0, 60.0});
        tool.setMode(c.mode);
        // Marker 0 stands for none and matches none of the ids 1, 2, 3 and 5, so all four marks
        // must be hidden then. Id 5 is never the marker in these cases.
        EXPECT_EQ(tool.CursorMarker(), c.marker) << int(c.mode) << " " << c.withSelection;
        // Exactly the marker's shape is shown among the four marks.
        for (int id : {1, 2, 3, 5})
            EXPECT_EQ(tool.CursorOverlay().IsVisible(id), id == c.marker) << int(c.mode) << " id " << id;
    }
}

TEST(ShapeToolCursor, ModeSetBeforeThePanelRefreshesTheMarker)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tavno::EllipseSelectionTool> tool(*s);
    tool.rect({20.0, 20.0, 60.0, 60.0});
    // MakePropertyUI is not called here, so the marker and its overlay must follow the parameter
    // itself and not a mode button.
    tool.setToolParameters({{QStringLiteral("CreateMode"), 3}});
    EXPECT_EQ(tool.CursorMarker(), 3);
    EXPECT_TRUE(tool.CursorOverlay().IsVisible(3));
    tool.setToolParameters({{QStringLiteral("CreateMode"), 0}});
    EXPECT_EQ(tool.CursorMarker(), 0);
    EXPECT_FALSE(tool.CursorOverlay().IsVisible(3));
}

TEST(ShapeToolClasses, JobContextCastNameAnswersTheJobContextBase)
{
    ToolTest::application();
    Tavno::RectangleSelectionTool tool;
    QObject* object = &tool;
    // qt_metacast returns void*, and the job context base lies at another address than the
    // QObject. The result therefore has to be cast to WorkJobContext* and to nothing else; taken
    // for a QObject* it would point to the wrong place.
    void* job = object->qt_metacast("Document::WorkJobContext");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job, static_cast<void*>(static_cast<Doc::WorkJobContext*>(&tool)));
    EXPECT_NE(job, static_cast<void*>(object));
    EXPECT_EQ(object->qt_metacast("Tavno::AbstractSelectionTool"),
              static_cast<void*>(static_cast<AbstractSelectionTool*>(&tool)));
    EXPECT_EQ(object->qt_metacast("Tavno::ThreadTool"), nullptr);
}

// Without a window the pointer lies on no image: the popup keys are left to others.
TEST(ShapeToolPopup, MenuKeysAreNotTakenWithoutAnImageUnderThePointer)
{
    auto s = makeSession();
    ASSERT_TRUE(s);
    Probe<Tavno::RectangleSelectionTool> tool(*s);
    tool.MakePropertyUI();
    for (auto [key, mods] : {std::pair<unsigned, Qt::KeyboardModifiers>{Qt::Key_Menu, Qt::NoModifier},
                             {Qt::Key_F10, Qt::ShiftModifier}}) {
        bool handled = false;
        tool.OnKeyPress(key, mods, false, handled, 0);
        EXPECT_FALSE(handled) << key;
    }
}

} // namespace

#include "core/progress/ProgressData.h"
#include "tools/ShapeRasterizer.h"

#include <QTranslator>

namespace {

// One step per 64 x 64 tile that the ellipse's pixel rectangle touches, counted here by
// visiting every pixel of the rectangle.
TEST(ShapeProgress, EllipseStepsOncePerTileOfItsPixelRectangle)
{
    // The third ellipse is clipped to {0, 0, 160, 70}: columns 0 to 159 touch tiles 0 to 2 and
    // rows 0 to 69 touch tiles 0 and 1, so 3 * 2 = 6 steps are expected. The first, one pixel
    // large, takes 1.
    const RectT<double> shapes[] = {{10.0, 10.0, 11.0, 11.0}, {3.5, 60.2, 150.0, 119.0}, {-20.0, -5.0, 200.0, 70.0}};
    for (bool aa : {false, true})
        for (const RectT<double>& r : shapes) {
            DS::DataChannel mask({W, H}, DS::CT_UInt8);
            const std::uint8_t zero = 0;
            mask.fillRect(mask.rect(), &zero);
            DS::ProgressData progress;
            Tavno::ShapeRasterizer fill(&mask);
            fill.antialias = aa;
            fill.progress = &progress;
            fill.FillEllipse(r);
            // Without the clipping the third ellipse would reach column 199 and count a tile
            // column 199 / 64 = 3, which the image does not have.
            const RectT<int> px = Tavno::ShapeRasterizer::pixelRect(r) & mask.rect();
            std::set<std::pair<int, int>> tiles;
            for (int y = px.top; y < px.bottom; ++y)
                for (int x = px.left; x < px.right; ++x)
                    tiles.insert({x / 64, y / 64});
            EXPECT_EQ(progress.step(), int(tiles.size())) << r.left << " aa " << aa;
            EXPECT_EQ(progress.estimate(), int(tiles.size())) << r.left << " aa " << aa;
        }
}

// The outline's four parts make up its own stage: a caller's share is used up exactly, and the
// nesting is closed again, with or without antialiasing.
TEST(ShapeProgress, OutlineFillUsesUpItsShareOfTheCallersProgress)
{
    for (bool aa : {false, true}) {
        DS::DataChannel mask({W, H}, DS::CT_UInt8);
        const std::uint8_t zero = 0;
        mask.fillRect(mask.rect(), &zero);
        DS::ProgressData progress;
        // The caller grants the fill half of its progress. Once UpdateDone has booked the share,
        // done must be 0.5: less would mean that part of the share was left over, more that the
        // fill took from the rest.
        progress.setComplexity(0.5);
        Tavno::ShapeRasterizer fill(&mask);
        fill.antialias = aa;
        fill.progress = &progress;
        ASSERT_TRUE(fill.FillPolylines({{5.0, 5.0}, {100.0, 12.0}, {60.0, 90.0}, {5.0, 5.0}}));
        EXPECT_EQ(progress.isolationDepth(), 0);
        progress.UpdateDone();
        EXPECT_NEAR(progress.done(), 0.5, 1e-9) << aa;
        EXPECT_FALSE(fill.filledRect.isEmpty());
    }
}

// The texts the catalogue gives, as the tools' own descriptions state them.
TEST(ShapeToolTexts, EnglishCatalogueGivesTheStatedTexts)
{
    ToolTest::application();
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(MATTECORE_LIB_CATALOGUE)));
    // Texts are translated when the panel is built, so the catalogue has to be installed before
    // MakePropertyUI.
    QCoreApplication::installTranslator(&catalogue);
    struct Case {
        const char* context;
        const char* source;
        const char* disambiguation;
        const char* english;
    };
    // context, source and disambiguation together are the key of an entry. The comparison is
    // exact, down to the space after "Reset to Defaults".
    const Case cases[] = {
        {"Tools", "Set Defaults", nullptr, "Reset to Defaults "},
        {"UndoRedo", "Rectangle Selection", nullptr, "Rectangular Selection"},
        {"UndoRedo", "Ellipse Selection", nullptr, "Elliptical Selection"},
        {"UndoRedo", "Freelines Selection", nullptr, "Lasso"},
        {"UndoRedo", "Polylines Selection", nullptr, "Polygonal Lasso"},
        {"Brushes", "Antialias", "SelectionTool", "Anti-aliasing"},
        {"Brushes", "From center", "SelectionTool", "From Center"},
        {"Brushes", "Fixed ratio", "SelectionTool", "Fixed Ratio"},
        {"Brushes", "Fixed size", "SelectionTool", "Fixed Size"},
        {"Brushes", "Include to selection", "SelectionTool", "Add"},
        {"Brushes", "Intersect with selection", "SelectionTool", "Intersect"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source, c.disambiguation), QString::fromUtf8(c.english))
            << c.source;
    const QString hint = QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT");
    EXPECT_TRUE(hint.contains(QStringLiteral("<b>Defaults</b>"))) << hint.toStdString();
    // The title in the markup the main window turns white in its hint places.
    EXPECT_TRUE(hint.startsWith(QStringLiteral("<FONT COLOR=\"#18115A\"><b>"))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QStringLiteral("Click on the button to restore the default settings.")));

    // The panel and the combo read them, the style items found by their data.
    Tavno::RectangleSelectionTool tool;
    tool.MakePropertyUI();
    EXPECT_EQ(tool.DefaultsButton()->text(), QStringLiteral("Reset to Defaults "));
    QComboBox* box = tool.BoundsStyleBox();
    EXPECT_EQ(box->itemText(box->findData(1, Qt::UserRole)), QStringLiteral("Fixed Ratio"));
    EXPECT_EQ(box->itemText(box->findData(2, Qt::UserRole)), QStringLiteral("Fixed Size"));
    // The translator is installed for the whole application, and other tests here expect the
    // untranslated texts, such as "Set Defaults", so the catalogue must be taken out again.
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace

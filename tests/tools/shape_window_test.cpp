// The shape selection tools in a real image window on the X display: dragged rectangles, Shift
// squares, fixed ratio, clicks that make no shape, lassos and polygons closing near their first
// vertex, each checked against the selection the window's own mapping of the event points
// gives for the shape's pixel rule.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "MaskingSession.h"

#include "document/Selection.h"
#include "tools/ShapeSelectionTool.h"
#include "document/jobs/EvalProgressBar.h"
#include "widgets/TavnoParam.h"

#include <QToolButton>

#include <QThread>

#include <functional>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace WindowTest;
namespace Doc = Tavno::Document;
namespace DS = Tavno::DataStorage;

namespace {

using Flat = std::vector<std::uint8_t>;
constexpr int kW = 400, kH = 300;

Flat selectionOf(const TestSupport::Session& s)
{
    const Doc::DocumentData& doc = *s.ws.GetDocument();
    Flat out(std::size_t(kW) * kH, 0);
    const unsigned id = s.ws.ActiveSelection();
    const Doc::shared_ptr<Doc::Selection> sel = id ? doc.GetSelection(id, false) : Doc::shared_ptr<Doc::Selection>();
    if (!sel || !sel->Raster())
        return out;
    const DS::DataChannel& r = *sel->Raster();
    Flat raster(std::size_t(r.width()) * r.height());
    DS::getData(r, r.rect(), raster.data(), unsigned(r.width()));
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const int dx = x + sel->Offset().x, dy = y + sel->Offset().y;
            if (dx >= 0 && dy >= 0 && dx < kW && dy < kH)
                out[std::size_t(dy) * kW + dx] = raster[std::size_t(y) * r.width() + x];
        }
    return out;
}

RectT<int> boxOf(const Flat& f)
{
    RectT<int> box;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (f[std::size_t(y) * kW + x])
                box |= RectT<int>{x, y, x + 1, y + 1};
    return box;
}

// Counts the jobs the tool hands to its worker. A job is handed over in the event handler
// itself, so a test knows at once that an action made none.
template <typename Tool>
class Counted : public Tool {
public:
    int handOvers = 0;

protected:
    void DoFillJobData(const void* data) override
    {
        ++handOvers;
        Tool::DoFillJobData(data);
    }
};

template <typename Tool>
struct Scene {
    std::unique_ptr<TestSupport::Session> session;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> image = Solid(kW, kH, {120, 160, 90, 255});
    std::unique_ptr<DV::ImageWindow> window;
    Tavno::GPU::FastViewport* master = nullptr;
    std::unique_ptr<Counted<Tool>> tool;

    explicit Scene(double zoom = 1.0)
    {
        DS::PixelPlane plane(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8, {kW, kH});
        session = std::make_unique<TestSupport::Session>(plane);
        if (!session->made)
            return;
        tool = std::make_unique<Counted<Tool>>();
        tool->dataProvider = &session->du;
        window = ShowToolWindow(image.get(), tool.get(), PointT<double>(200, 150), zoom);
        master = window->MasterViewport();
    }
    ~Scene()
    {
        UnbindToolWindow(window.get());
    }
    PointT<double> at(QPoint p) const { return window->Viewport2Image(PointT<double>(p.x(), p.y())); }
    std::size_t steps() const { return session->historyTexts().size(); }
    bool waitSteps(std::size_t n)
    {
        return TestSupport::waitUntil([&] { return steps() == n && !tool->Busy(); });
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Press(sc(), from, Qt::LeftButton, m);
        Mouse(sc(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, m);
        Release(sc(), to, Qt::LeftButton, m);
    }
    QWidget* sc() const { return master; }
};

using ShapeWindow = WindowFixture;

TEST_F(ShapeWindow, DraggedRectangleSelectsThePixelsOfItsImageRectangle)
{
    Scene<Tavno::RectangleSelectionTool> s;
    ASSERT_TRUE(s.tool);
    const auto before = s.steps();
    s.drag(QPoint(100, 90), QPoint(170, 140));
    ASSERT_TRUE(s.waitSteps(before + 1));
    EXPECT_EQ(s.session->historyTexts().back(), "Rectangle Selection");
    const PointT<double> a = s.at(QPoint(100, 90)), b = s.at(QPoint(170, 140));
    // Pixels [trunc(left), trunc(right + 0.5)) of the dragged image rectangle.
    const RectT<int> expected{int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::max(a.x, b.x) + 0.5),
                              int(std::max(a.y, b.y) + 0.5)};
    const RectT<int> got = boxOf(selectionOf(*s.session));
    EXPECT_NEAR(got.left, expected.left, 1);
    EXPECT_NEAR(got.top, expected.top, 1);
    EXPECT_NEAR(got.right, expected.right, 1);
    EXPECT_NEAR(got.bottom, expected.bottom, 1);
}

// A drag whose release is lost (a modal window took it, the window was minimised), then a
// hover or straight away the next drag: the lost shape neither stays on screen nor becomes
// part of the next one.
template <typename Tool>
void lostReleaseThenDrag(bool hoverFirst)
{
    SCOPED_TRACE(hoverFirst ? "a buttonless move" : "a press without a move");
    Scene<Tool> s;
    ASSERT_TRUE(s.tool);
    const auto before = s.steps();
    Press(s.master, QPoint(40, 40));
    for (const QPoint p : {QPoint(120, 40), QPoint(40, 100), QPoint(120, 100)})
        Mouse(s.master, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(s.tool->ShapeShown());
    if (hoverFirst) {
        Mouse(s.master, QEvent::MouseMove, QPoint(250, 200), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_FALSE(s.tool->ShapeShown());
        EXPECT_FALSE(s.tool->Pressed());
    }
    Press(s.master, QPoint(200, 150));
    for (const QPoint p : {QPoint(300, 150), QPoint(200, 250), QPoint(300, 250)})
        Mouse(s.master, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    Release(s.master, QPoint(300, 250));
    ASSERT_TRUE(s.waitSteps(before + 1));
    EXPECT_EQ(s.tool->handOvers, 1);
    const RectT<int> got = boxOf(selectionOf(*s.session));
    const PointT<double> first = s.at(QPoint(120, 100)), second = s.at(QPoint(200, 150));
    EXPECT_FALSE(got.isEmpty());
    EXPECT_GT(got.left, int(first.x));
    EXPECT_GT(got.top, int(first.y));
    EXPECT_NEAR(got.left, second.x, 1);
    EXPECT_NEAR(got.top, second.y, 1);
}

TEST_F(ShapeWindow, ADragWhoseReleaseWentElsewhereLeavesNoShapeAndTheNextStartsAfresh)
{
    for (const bool hoverFirst : {true, false}) {
        lostReleaseThenDrag<Tavno::RectangleSelectionTool>(hoverFirst);
        lostReleaseThenDrag<Tavno::FreelinesSelectionTool>(hoverFirst);
    }
}

TEST_F(ShapeWindow, ClickWithoutDragMakesNoShape)
{
    Scene<Tavno::EllipseSelectionTool> s;
    ASSERT_TRUE(s.tool);
    const auto before = s.steps();
    Press(s.master, QPoint(120, 120));
    Release(s.master, QPoint(120, 120));
    EXPECT_EQ(s.tool->handOvers, 0) << "a job for a click";
    Rest();
    EXPECT_EQ(s.steps(), before);
    EXPECT_FALSE(s.tool->ShapeShown());
}

TEST_F(ShapeWindow, ShiftSquaresAndFixedRatioTwoToOneIsTwiceAsWide)
{
    struct Case {
        bool shift;
        int ratioX, ratioY;
        double expectedAspect; // width over height
    };
    const Case cases[] = {{true, 1, 1, 1.0}, {false, 2, 1, 2.0}, {false, 1, 3, 1.0 / 3.0}};
    for (const Case& c : cases) {
        Scene<Tavno::RectangleSelectionTool> s;
        ASSERT_TRUE(s.tool);
        if (!c.shift)
            s.tool->setToolParameters({{QStringLiteral("BoundsStyle"), 1},
                                       {QStringLiteral("FixedRatioX"), c.ratioX},
                                       {QStringLiteral("FixedRatioY"), c.ratioY}});
        Press(s.master, QPoint(60, 60));
        if (c.shift) {
            bool handled = false;
            s.tool->OnKeyPress(Qt::Key_Shift, Qt::ShiftModifier, false, handled, 0);
        }
        Mouse(s.master, QEvent::MouseMove, QPoint(200, 110), Qt::NoButton, Qt::LeftButton,
              c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_TRUE(s.tool->ShapeShown());
        const RectT<double> r = s.tool->ShapeRect();
        EXPECT_NEAR((r.right - r.left) / (r.bottom - r.top), c.expectedAspect, 0.02);
        // The anchor stays a corner.
        EXPECT_NEAR(r.left, 60, 1.0);
        EXPECT_NEAR(r.top, 60, 1.0);
        Release(s.master, QPoint(200, 110));
        Rest();
    }
}

TEST_F(ShapeWindow, AtZoomAboveOneTheRectangleSnapsOutwardToWholePixels)
{
    Scene<Tavno::RectangleSelectionTool> s(4.0);
    ASSERT_TRUE(s.tool);
    Press(s.master, QPoint(101, 103));
    Mouse(s.master, QEvent::MouseMove, QPoint(157, 149), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(s.tool->ShapeShown());
    const RectT<double> r = s.tool->ShapeRect();
    // Every corner lies on a pixel boundary of the image.
    for (const PointT<double> corner : {PointT<double>{r.left, r.top}, PointT<double>{r.right, r.bottom}}) {
        const PointT<double> img = s.window->Viewport2Image(corner);
        EXPECT_NEAR(img.x, std::round(img.x), 1e-6);
        EXPECT_NEAR(img.y, std::round(img.y), 1e-6);
    }
    const PointT<double> a = s.at(QPoint(101, 103)), b = s.at(QPoint(157, 149));
    const PointT<double> tl = s.window->Viewport2Image(PointT<double>{r.left, r.top});
    const PointT<double> br = s.window->Viewport2Image(PointT<double>{r.right, r.bottom});
    EXPECT_LE(tl.x, std::round(a.x) + 1e-6);
    EXPECT_GE(br.x, std::round(b.x) - 1e-6);
    Release(s.master, QPoint(157, 149));
    Rest();
}

TEST_F(ShapeWindow, PolygonClosesNearItsFirstVertexWithThreeVerticesNotTwo)
{
    Scene<Tavno::PolylinesSelectionTool> s;
    ASSERT_TRUE(s.tool);
    const auto before = s.steps();
    auto click = [&](QPoint p) {
        Press(s.master, p);
        Release(s.master, p);
    };
    click(QPoint(80, 80));
    click(QPoint(200, 80));
    click(QPoint(82, 82)); // two vertices: no close
    EXPECT_EQ(s.tool->handOvers, 0) << "a job for two vertices";
    Rest();
    EXPECT_EQ(s.steps(), before);
    EXPECT_TRUE(s.tool->VerticesPending());
    click(QPoint(200, 200));
    click(QPoint(83, 81)); // within 5 pixels of the first vertex
    ASSERT_TRUE(s.waitSteps(before + 1));
    EXPECT_EQ(s.session->historyTexts().back(), "Polylines Selection");
    EXPECT_FALSE(s.tool->VerticesPending());
    const Flat sel = selectionOf(*s.session);
    const PointT<double> inside = s.at(QPoint(170, 110));
    EXPECT_EQ(sel[std::size_t(int(inside.y)) * kW + int(inside.x)], 255);
    const PointT<double> outside = s.at(QPoint(100, 180));
    EXPECT_EQ(sel[std::size_t(int(outside.y)) * kW + int(outside.x)], 0);
    // A press at once after the close starts nothing.
    Press(s.master, QPoint(300, 200));
    EXPECT_FALSE(s.tool->Pressed());
    Release(s.master, QPoint(300, 200));
}

TEST_F(ShapeWindow, AnotherButtonsPressOrDoubleClickNeitherClosesNorEndsAPolygon)
{
    // Each case on a triangle of its own, then a vertex placed far from the first one: the
    // polygon stays open, whatever the other button did.
    auto run = [](const std::function<void(Scene<Tavno::PolylinesSelectionTool>&)>& between) {
        Scene<Tavno::PolylinesSelectionTool> s;
        ASSERT_TRUE(s.tool);
        for (QPoint p : {QPoint(80, 80), QPoint(200, 80), QPoint(200, 200)}) {
            Press(s.master, p);
            Release(s.master, p);
        }
        ASSERT_TRUE(s.tool->VerticesPending());
        between(s);
        EXPECT_EQ(s.tool->handOvers, 0);
        EXPECT_TRUE(s.tool->VerticesPending());
        EXPECT_FALSE(s.tool->Pressed());
    };
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        run([&](Scene<Tavno::PolylinesSelectionTool>& s) {
            Press(s.master, QPoint(120, 200));
            PlayChord(s.master, c, QPoint(120, 200), QPoint(130, 210), QPoint(120, 210));
        });
    }
    for (Qt::MouseButton side : {Qt::BackButton, Qt::ForwardButton, Qt::MiddleButton}) {
        SCOPED_TRACE(testing::Message() << "a double click of button " << int(side) << " alone");
        run([&](Scene<Tavno::PolylinesSelectionTool>& s) {
            Press(s.master, QPoint(150, 150), side);
            Release(s.master, QPoint(150, 150), side);
            DoubleClick(s.master, QPoint(150, 150), side);
            Release(s.master, QPoint(150, 150), side);
            Press(s.master, QPoint(120, 200));
            Release(s.master, QPoint(120, 200));
        });
    }
}

TEST_F(ShapeWindow, ModeIsTakenAtHandOver)
{
    Scene<Tavno::RectangleSelectionTool> s;
    ASSERT_TRUE(s.tool);
    const auto before = s.steps();
    s.drag(QPoint(60, 60), QPoint(120, 120));
    ASSERT_TRUE(s.waitSteps(before + 1));
    // Alt pressed in the middle of the drag does not make this shape subtract (the press lies
    // outside the first shape, so it draws rather than drags).
    Press(s.master, QPoint(140, 130));
    bool handled = false;
    s.tool->OnKeyPress(Qt::Key_Alt, Qt::AltModifier, false, handled, 0);
    EXPECT_EQ(s.tool->CreateMode(), Tavno::AbstractSelectionTool::CreateNew);
    Mouse(s.master, QEvent::MouseMove, QPoint(200, 180), Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    Release(s.master, QPoint(200, 180), Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.waitSteps(before + 2));
    const Flat sel = selectionOf(*s.session);
    const PointT<double> first = s.at(QPoint(70, 70)), second = s.at(QPoint(170, 150));
    EXPECT_EQ(sel[std::size_t(int(first.y)) * kW + int(first.x)], 0); // replaced, new mode
    EXPECT_EQ(sel[std::size_t(int(second.y)) * kW + int(second.x)], 255);
    // After the release the held Alt is in force for the next shape.
    EXPECT_EQ(s.tool->CreateMode(), Tavno::AbstractSelectionTool::CreateExclude);
}

} // namespace

namespace {

// A selection of two blocks: 127 over image [20, 60) x [20, 60), 128 over [80, 140) x [80, 130).
template <typename Tool>
Flat seedSelection(Scene<Tool>& s)
{
    Doc::WorkSpace& ws = s.session->ws;
    ws.BeginTransaction(QStringLiteral("Seed"), QString(), Doc::bmEdit);
    Doc::shared_ptr<Doc::Selection> sel;
    DS::DataChannel* raster = ws.CreateSelectionRaster(sel, true, false);
    Flat expected(std::size_t(kW) * kH, 0);
    const std::uint8_t low = 127, high = 128;
    raster->fillRect({20, 20, 60, 60}, &low);
    raster->fillRect({80, 80, 140, 130}, &high);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            expected[std::size_t(y) * kW + x] = (x >= 20 && x < 60 && y >= 20 && y < 60) ? 127
                                               : (x >= 80 && x < 140 && y >= 80 && y < 130) ? 128
                                                                                             : 0;
    ws.InvalidateSelection(sel->Id(), true);
    ws.Commit();
    s.tool->CheckEnabled();
    return expected;
}

Flat shifted(const Flat& f, int dx, int dy)
{
    Flat out(f.size(), 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < kW && sy < kH)
                out[std::size_t(y) * kW + x] = f[std::size_t(sy) * kW + sx];
        }
    return out;
}

TEST_F(ShapeWindow, PressOnValue128DragsTheSelectionAnd127DrawsANewShape)
{
    Scene<Tavno::RectangleSelectionTool> s;
    ASSERT_TRUE(s.tool);
    const Flat original = seedSelection(s);
    auto view = [&](double x, double y) {
        const PointT<double> v = s.window->Image2Viewport(PointT<double>(x, y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    };
    const auto before = s.steps();
    s.drag(view(110.5, 100.5), view(110.5, 100.5) + QPoint(30, 20));
    ASSERT_TRUE(s.waitSteps(before + 1));
    EXPECT_EQ(s.session->historyTexts().back(), "Move Selection");
    const double scale = s.master->ImageScale().x;
    EXPECT_EQ(selectionOf(*s.session), shifted(original, int(std::lround(30 / scale)), int(std::lround(20 / scale))));
    // On a value of 127 the press starts a shape instead.
    s.drag(view(40.5, 40.5), view(40.5, 40.5) + QPoint(30, 30));
    ASSERT_TRUE(s.waitSteps(before + 2));
    EXPECT_EQ(s.session->historyTexts().back(), "Rectangle Selection");
}

TEST_F(ShapeWindow, DragThatRoundsToNoPixelMakesNoStep)
{
    Scene<Tavno::RectangleSelectionTool> s(4.0);
    ASSERT_TRUE(s.tool);
    seedSelection(s);
    const PointT<double> v = s.window->Image2Viewport(PointT<double>(110.5, 100.5));
    const QPoint p(int(std::lround(v.x)), int(std::lround(v.y)));
    const auto before = s.steps();
    s.drag(p, p + QPoint(1, 1));
    EXPECT_EQ(s.tool->handOvers, 0) << "a job for a drag of the selection";
    Rest();
    EXPECT_EQ(s.steps(), before);
    EXPECT_FALSE(s.tool->Pressed());
}

} // namespace

namespace {

TEST_F(ShapeWindow, WorkSpaceChangesOfTheFollowedKindsDropPendingVertices)
{
    Scene<Tavno::PolylinesSelectionTool> s;
    ASSERT_TRUE(s.tool);
    auto click = [&](QPoint p) {
        Press(s.master, p);
        Release(s.master, p);
    };
    click(QPoint(80, 80));
    click(QPoint(200, 80));
    ASSERT_TRUE(s.tool->VerticesPending());
    s.tool->OnWorkSpaceChanges(0x1 | 0x8 | 0x20); // none of the followed flags
    EXPECT_TRUE(s.tool->VerticesPending());
    s.tool->OnWorkSpaceChanges(0x200); // a selection's content changed
    EXPECT_FALSE(s.tool->VerticesPending());
}

} // namespace

namespace {

TEST_F(ShapeWindow, RightClickPopupFollowsLiveAndEscapeRestoresTheDockedValues)
{
    Scene<Tavno::EllipseSelectionTool> s;
    ASSERT_TRUE(s.tool);
    s.tool->MakePropertyUI();
    PointerAt(s.master, QPoint(120, 120));
    Press(s.master, QPoint(120, 120), Qt::RightButton);
    Release(s.master, QPoint(120, 120), Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.tool->Twin().ContextUI() && s.tool->Twin().ContextUI()->isVisible(); },
                                TestSupport::kLongWaitMs));
    QWidget* popup = s.tool->Twin().ContextUI();
    auto* feather = qobject_cast<TavnoParam*>(s.tool->Twin().CopyOf(s.tool->FeatherControl()));
    ASSERT_NE(feather, nullptr);
    EXPECT_EQ(feather->parentWidget(), popup);
    feather->setIntValue(40);
    emit feather->valueChanged(40);
    EXPECT_EQ(s.tool->FeatherControl()->intValue(), 40);
    EXPECT_EQ(s.tool->Feather(), 40);
    // The popup's mode buttons choose the tool's mode.
    auto* subtract = popup->findChild<QToolButton*>(QStringLiteral("bnCreate2"));
    ASSERT_NE(subtract, nullptr);
    subtract->click();
    EXPECT_EQ(s.tool->ChosenCreateMode(), Tavno::AbstractSelectionTool::CreateExclude);
    Key(popup, QEvent::KeyPress, Qt::Key_Escape);
    TestSupport::drainPostedEvents();
    EXPECT_EQ(s.tool->FeatherControl()->intValue(), 0);
    EXPECT_EQ(s.tool->Feather(), 0);
    EXPECT_EQ(s.tool->ChosenCreateMode(), Tavno::AbstractSelectionTool::CreateNew);
}

} // namespace

namespace {

TEST_F(ShapeWindow, NewModeHidesTheSelectionDisplayWhileDrawingAndShowsItAfter)
{
    Scene<Tavno::RectangleSelectionTool> s;
    ASSERT_TRUE(s.tool);
    seedSelection(s);
    DS::DataPyramid* shown = &s.session->ws.SG_SelectionPyramid();
    s.master->Connect(shown, PointT<double>(0, 0), Tavno::DataView::deSelection, 1.0f);
    ASSERT_TRUE(s.master->IsVisible(shown));
    const auto before = s.steps();
    Press(s.master, QPoint(300, 250));
    Mouse(s.master, QEvent::MouseMove, QPoint(360, 300), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(s.master->IsVisible(shown));
    Release(s.master, QPoint(360, 300));
    ASSERT_TRUE(s.waitSteps(before + 1));
    EXPECT_TRUE(s.master->IsVisible(&s.session->ws.SG_SelectionPyramid()));
    // Outside new mode nothing is hidden.
    s.tool->setToolParameters({{QStringLiteral("CreateMode"), 1}});
    Press(s.master, QPoint(20, 250));
    Mouse(s.master, QEvent::MouseMove, QPoint(60, 300), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(s.master->IsVisible(&s.session->ws.SG_SelectionPyramid()));
    Release(s.master, QPoint(60, 300));
    ASSERT_TRUE(s.waitSteps(before + 2));
    s.master->Disconnect(&s.session->ws.SG_SelectionPyramid());
}

} // namespace

namespace {

// The Menu key and Shift+F10 open the popup with the pointer over the image; other keys, or the
// pointer off the image, leave the event to others.
TEST_F(ShapeWindow, MenuKeyAndShiftF10OpenThePopupOnlyOverTheImage)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool overImage;
        bool opens;
    };
    const Case cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, true, true},   {Qt::Key_F10, Qt::ShiftModifier, true, true},
        {Qt::Key_F10, Qt::NoModifier, true, false},   {Qt::Key_Menu, Qt::NoModifier, false, false},
        {Qt::Key_F10, Qt::ShiftModifier, false, false},
    };
    for (const Case& c : cases) {
        Scene<Tavno::EllipseSelectionTool> s(0.5);
        ASSERT_TRUE(s.tool);
        s.tool->MakePropertyUI();
        // At zoom 0.5 the 400 x 300 image covers the middle of the view, not its corner.
        const QPoint inside(210, 170), outside(3, 3);
        ASSERT_LT(s.at(outside).x, 0.0);
        PointerAt(s.master, c.overImage ? inside : outside);
        bool handled = false;
        s.tool->OnKeyPress(unsigned(c.key), c.modifiers, false, handled, 0);
        EXPECT_EQ(handled, c.opens) << c.key << " over " << c.overImage;
        // A popup that opens may take a while on a loaded machine; one that must not would have
        // been asked for in a posted call.
        const auto shown = [&] { return s.tool->Twin().ContextUI() && s.tool->Twin().ContextUI()->isVisible(); };
        if (c.opens)
            (void)TestSupport::waitUntil(shown);
        else
            TestSupport::drainPostedEvents();
        QWidget* popup = s.tool->Twin().ContextUI();
        EXPECT_EQ(shown(), c.opens) << c.key << " over " << c.overImage;
        if (popup)
            Key(popup, QEvent::KeyPress, Qt::Key_Escape);
        PointerAway();
    }
}

// While a selection is dragged its pixels follow the pointer; the release moves the selection
// by the same whole pixels in one step and hides the preview.
TEST_F(ShapeWindow, DraggedSelectionIsPreviewedUnderThePointerUntilRelease)
{
    Scene<Tavno::RectangleSelectionTool> s;
    ASSERT_TRUE(s.tool);
    const Flat original = seedSelection(s);
    const PointT<double> v = s.window->Image2Viewport(PointT<double>(110.5, 100.5));
    const QPoint from(int(std::lround(v.x)), int(std::lround(v.y)));
    const QPoint to = from + QPoint(24, 16);
    const auto before = s.steps();
    Press(s.master, from);
    ASSERT_TRUE(s.tool->DragImage().IsVisible());
    EXPECT_DOUBLE_EQ(s.tool->DragImage().Transform().m[6], double(from.x()));
    Mouse(s.master, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(s.tool->DragImage().IsVisible());
    const auto& t = s.tool->DragImage().Transform();
    const double scale = s.master->ImageScale().x;
    // Scaled to the view and placed at the pointer (no guides in this window, zoom 1).
    EXPECT_DOUBLE_EQ(t.m[0], scale);
    EXPECT_DOUBLE_EQ(t.m[6], double(to.x()));
    EXPECT_DOUBLE_EQ(t.m[7], double(to.y()));
    Release(s.master, to);
    ASSERT_TRUE(s.waitSteps(before + 1));
    EXPECT_FALSE(s.tool->DragImage().IsVisible());
    EXPECT_EQ(selectionOf(*s.session), shifted(original, int(std::lround(24 / scale)), int(std::lround(16 / scale))));
}

// Near the first of three vertices the cursor shows the closing circle; away from it, the mode.
TEST_F(ShapeWindow, PolygonCursorShowsTheClosingMarkNearTheFirstVertex)
{
    Scene<Tavno::PolylinesSelectionTool> s;
    ASSERT_TRUE(s.tool);
    auto click = [&](QPoint p) {
        Press(s.master, p);
        Release(s.master, p);
    };
    for (QPoint p : {QPoint(80, 80), QPoint(200, 80), QPoint(200, 200)})
        click(p);
    Move(s.master, QPoint(82, 83)); // squared distance 13 < 25
    EXPECT_EQ(s.tool->CursorMarker(), 5);
    EXPECT_TRUE(s.tool->CursorOverlay().IsVisible(5));
    Move(s.master, QPoint(86, 80)); // squared distance 36
    EXPECT_EQ(s.tool->CursorMarker(), 0);
    EXPECT_FALSE(s.tool->CursorOverlay().IsVisible(5));
}

// The job's progress strip lives while the tool is bound to a window, parented by it.
TEST_F(ShapeWindow, ProgressStripLivesWhileBoundToTheWindow)
{
    Scene<Tavno::FreelinesSelectionTool> s;
    ASSERT_TRUE(s.tool);
    QPointer<QWidget> bar = reinterpret_cast<QWidget*>(s.tool->ProgressBar());
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar->parentWidget(), s.window.get());
    EXPECT_NE(s.window->ProgressWidget(), bar.data()); // not handed to the window
    // Its cancel button resets the tool: a lasso being drawn is dropped.
    Press(s.master, QPoint(80, 80));
    Mouse(s.master, QEvent::MouseMove, QPoint(160, 90), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(s.tool->Pressed());
    s.tool->ProgressBar()->buttonClick();
    EXPECT_FALSE(s.tool->Pressed());
    EXPECT_FALSE(s.tool->ShapeShown());
    s.window->SetTool(nullptr);
    EXPECT_EQ(s.tool->ProgressBar(), nullptr);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return bar.isNull(); })) << "the strip goes with a later deletion";
}

} // namespace

namespace {

class SnappingRectangle : public Tavno::RectangleSelectionTool {
public:
    bool snaps = true;
    bool CanSnap() const override { return snaps; }
};

// With a view that can snap, the wheel during a drag re-runs the move at the wheel's position;
// without snapping, or without a press, the wheel is left to the view.
TEST_F(ShapeWindow, WheelDuringADragActsAsAMoveOnlyWhenTheViewSnaps)
{
    const QPoint from(100, 100), to(170, 150);
    // The oracle: the same drag made with a move.
    RectT<double> moved;
    {
        Scene<SnappingRectangle> s;
        ASSERT_TRUE(s.tool);
        Press(s.master, from);
        Mouse(s.master, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        ASSERT_TRUE(s.tool->ShapeShown());
        moved = s.tool->ShapeRect();
    }
    struct Case {
        bool snaps, pressed, handled;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        Scene<SnappingRectangle> s;
        ASSERT_TRUE(s.tool);
        s.tool->snaps = c.snaps;
        if (c.pressed)
            Press(s.master, from);
        bool handled = false;
        s.tool->OnMouseWheel({to.x(), to.y()}, c.pressed ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier, 120,
                             Qt::Vertical, handled, 0);
        EXPECT_EQ(handled, c.handled) << c.snaps << c.pressed;
        EXPECT_EQ(s.tool->ShapeShown(), c.handled) << c.snaps << c.pressed;
        if (c.handled) {
            EXPECT_EQ(s.tool->ShapeRect().left, moved.left);
            EXPECT_EQ(s.tool->ShapeRect().right, moved.right);
            EXPECT_EQ(s.tool->ShapeRect().bottom, moved.bottom);
        }
        if (c.pressed)
            Release(s.master, from);
    }
}

// Snapping is live in the window: a rectangle dragged to 3 pixels inside the image's right
// edge ends on the edge (5 viewport pixels of tolerance at zoom 1), one dragged 6 pixels inside
// stays where it was dragged.
TEST_F(ShapeWindow, ARectangleDraggedNearTheImagesRightEdgeEndsOnIt)
{
    struct Case {
        double endX;
        int right;
    };
    for (const Case c : {Case{397, 400}, Case{394, 394}}) {
        Scene<Tavno::RectangleSelectionTool> s;
        ASSERT_TRUE(s.tool);
        ASSERT_EQ(s.master->ImageZoom(), 1.0);
        const auto before = s.steps();
        const PointT<double> a = s.window->Image2Viewport(PointT<double>(300, 100));
        const PointT<double> b = s.window->Image2Viewport(PointT<double>(c.endX, 200));
        s.drag(QPoint(int(a.x), int(a.y)), QPoint(int(b.x), int(b.y)));
        ASSERT_TRUE(s.waitSteps(before + 1));
        const RectT<int> got = boxOf(selectionOf(*s.session));
        EXPECT_EQ(got, RectT<int>(300, 100, c.right, 200)) << c.endX;
    }
}

} // namespace

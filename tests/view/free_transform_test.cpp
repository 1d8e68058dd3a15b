// The base of the free transform through a recording subclass in a real image window: its
// records, the binding to the master viewport, the hit test that sets the mode word and the
// cursor, drags of every kind with their snapping, commands and their undo records, the update
// and auto-scroll timers, and contents too small to skew. The contents are 100 x 50 at image
// (0, 0), which is the master viewport's (0, 0), the pivot at their centre, no guides.
#include "AidsTestSupport.h"
#include "EventWaits.h"

#include "document/DocumentData.h"
#include "view/window/XFormTransform.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

using namespace AidsTest;
namespace XF = Tavno::Document::XFormUtils;
namespace Doc = Tavno::Document;

namespace {

class RecordingTransform : public XF::Transform {
public:
    RecordingTransform(Doc::shared_ptr<Doc::DocumentData>& doc, const XF::sXFromLParam& p = XF::sXFromLParam(),
                       bool marks = false)
        : Transform(nullptr, doc, p, marks)
    {
    }
    RecordingTransform(const RecordingTransform& other) : Transform(other) {}
    ~RecordingTransform() override { InitContentViewport(nullptr); }

    std::vector<std::string> calls;
    std::vector<std::pair<XF::XFormUndoItem*, bool>> applied;
    std::vector<std::unique_ptr<XF::XFormUndoItem>> taken;
    std::vector<QEvent::Type> events;
    int changedOnPrepare = 0;
    bool cut = false;
    int timerTicks = 0;

    int Count(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        events.push_back(e->type());
        return false;
    }
    bool HasContents() const override { return true; }
    void Finish(bool) override { calls.push_back("Finish"); }
    void SetCutMode(bool) override {}
    bool CanCutMode(const PointT<int>&) const override { return cut; }
    void ApplyTransform(bool final) override { calls.push_back(final ? "ApplyTransform(true)" : "ApplyTransform(false)"); }
    void ApplyUndoItem(XF::XFormUndoItem* item, bool undo) override { applied.emplace_back(item, undo); }
    void TakeUndoItem(XF::XFormUndoItem* item) override
    {
        calls.push_back("TakeUndoItem");
        taken.emplace_back(item);
    }
    bool CanUndo() const override { return false; }
    bool CanRedo() const override { return false; }
    void Undo() override {}
    void Redo() override {}
    void PrepareCommand(bool flag) override
    {
        calls.push_back(flag ? "PrepareCommand(true)" : "PrepareCommand(false)");
        pendingUndo.changed |= changedOnPrepare;
    }
    QString UndoText() const override { return QStringLiteral("Free Transform"); }
    void timerEvent(QTimerEvent* event) override
    {
        ++timerTicks;
        Transform::timerEvent(event);
    }

    // What a concrete transform reads and sets.
    using Transform::appliedState;
    using Transform::autoScrollGrip;
    using Transform::autoScrollPos;
    using Transform::autoScrollStep;
    using Transform::contentRect;
    using Transform::document;
    using Transform::keepProportions;
    using Transform::launchFlag1;
    using Transform::launchFlag2;
    using Transform::launchNumber;
    using Transform::launchValue;
    using Transform::modeWord;
    using Transform::pendingUndo;
    using Transform::pivotEnabled;
    using Transform::pivotOffset;
    using Transform::pivotPos;
    using Transform::pressPos;
    using Transform::restrictMode;
    using Transform::rotateBySteps;
    using Transform::showHandles;
    using Transform::startState;
    using Transform::state;
    using Transform::workSpace;
};

struct TransformScene : AidsWindow {
    Doc::shared_ptr<Doc::DocumentData> doc;
    std::unique_ptr<RecordingTransform> t;

    explicit TransformScene(double zoom = 1.0, const PointT<int>& at = {0, 0}, const SizeT<int>& size = {100, 50})
        : AidsWindow(false)
    {
        Place(zoom);
        t.reset(new RecordingTransform(doc));
        t->InitContentViewport(window.get());
        t->state.Set(master, at, size);
        t->UpdateContentRect(RectT<double>(0, 0, size.width, size.height));
        t->startState = t->state;
    }
    ~TransformScene() { t.reset(); }
    int modeAt(int x, int y)
    {
        t->UpdateTransformModeByMouse(PointT<int>(x, y));
        return t->ModeWord();
    }
    // A drag step from the press with the mode word.
    void drag(int mode, PointT<int> press, PointT<int> to)
    {
        t->startState = t->state;
        t->pressPos = press;
        t->modeWord = mode;
        t->UpdateShapeByMouse(to);
    }
};

} // namespace

using FreeTransform = WindowFixture;

// ---- records --------------------------------------------------------------------------------

TEST_F(FreeTransform, the_handle_table_and_its_lookup_from_the_mode_word)
{
    const int bits[9] = {0x900, 0xa00, 0xc00, 0x1400, 0x2400, 0x2200, 0x2100, 0x1100, 0x4000};
    for (int h = 0; h < 9; ++h) {
        EXPECT_EQ(XF::kHandleBits[h], bits[h]) << h;
        EXPECT_EQ(XF::HandleOfMode(bits[h] | 4 | 0x8000), h) << h;
    }
    // A lone column or row bit stands for its edge handle.
    EXPECT_EQ(XF::HandleOfMode(0x100 | 8), 7);
    EXPECT_EQ(XF::HandleOfMode(0x400), 3);
    EXPECT_EQ(XF::HandleOfMode(0x800), 1);
    EXPECT_EQ(XF::HandleOfMode(0x2000), 5);
    EXPECT_EQ(XF::HandleOfMode(0x300), 8);
    EXPECT_EQ(XF::HandleOfMode(0), 8);
}

TEST_F(FreeTransform, states_compare_their_viewports_and_integer_mappings_truncate_the_image_point)
{
    AidsWindow s(false);
    s.Place(2.0);
    XF::sXFromState a, b;
    a.Set(s.master, PointT<int>(0, 0), SizeT<int>(10, 10));
    b.Set(nullptr, PointT<int>(0, 0), SizeT<int>(10, 10));
    EXPECT_FALSE(a == b);
    b.Set(static_cast<const Tavno::Document::sDocXForm&>(a));
    EXPECT_FALSE(a == b);
    b.viewport = s.master;
    EXPECT_TRUE(a == b);

    // Contents (0, 0) at image (10.9, -3.7): the viewport gets (10, -3).
    a.translation = {15.9, 1.3};
    a.UpdateMatrices();
    const PointT<double> image = a.ContentsToImage(PointT<double>(0, 0));
    ASSERT_NEAR(image.x, 10.9, 1e-9);
    ASSERT_NEAR(image.y, -3.7, 1e-9);
    EXPECT_EQ(a.ContentsToScreen(PointT<int>(0, 0)), s.master->Image2Viewport(PointT<int>(10, -3)));
    EXPECT_EQ(a.ContentsToScreen(PointT<int>(0, 0)), PointT<int>(20, -6));
    const PointT<double> exact = a.ContentsToScreen(PointT<double>(0, 0));
    EXPECT_NEAR(exact.x, 21.8, 1e-9);
    EXPECT_NEAR(exact.y, -7.4, 1e-9);
    // Back: screen (21, -7) is image (10.5, -3.5), contents truncated toward zero.
    EXPECT_EQ(a.ScreenToContents(PointT<int>(21, -7)), a.ImageToContents(s.master->Viewport2Image(PointT<int>(21, -7))));
}

TEST_F(FreeTransform, undo_and_redo_of_a_record_both_hand_it_to_the_owner_with_true)
{
    Doc::shared_ptr<Doc::DocumentData> doc;
    RecordingTransform t(doc);
    XF::XFormUndoItem item(&t);
    item.changed = 5;
    item.angle = 12.5f;
    item.undo();
    item.redo();
    ASSERT_EQ(t.applied.size(), 2u);
    for (const auto& a : t.applied) {
        EXPECT_EQ(a.first, &item);
        EXPECT_TRUE(a.second);
    }
    const XF::XFormUndoItem copy(item);
    EXPECT_EQ(copy.owner, &t);
    EXPECT_EQ(copy.changed, 5);
    EXPECT_EQ(copy.angle, 12.5f);
}

TEST_F(FreeTransform, a_copied_transform_is_blank)
{
    Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
    XF::sXFromLParam p;
    p.mode = XF::xfmScale;
    p.value = {3, 4};
    p.flag1 = true;
    p.number = 9;
    p.flag2 = true;
    RecordingTransform t(doc, p, true);
    EXPECT_EQ(t.restrictMode, XF::xfmScale);
    EXPECT_EQ(t.launchNumber, 9);
    EXPECT_FALSE(t.Frame().Shapes().empty());
    RecordingTransform copy(t);
    EXPECT_EQ(copy.restrictMode, XF::xfmNone);
    EXPECT_EQ(copy.launchValue, PointT<double>(0, 0));
    EXPECT_FALSE(copy.launchFlag1);
    EXPECT_EQ(copy.launchNumber, 2);
    EXPECT_FALSE(copy.launchFlag2);
    EXPECT_EQ(copy.workSpace, nullptr);
    EXPECT_NE(&copy.document, &doc);
    EXPECT_FALSE(copy.document);
    EXPECT_TRUE(copy.state.IsEmpty());
    EXPECT_TRUE(copy.Frame().Shapes().empty());
    EXPECT_EQ(copy.CursorMove().shape(), Qt::ArrowCursor);
    EXPECT_EQ(copy.pendingUndo.owner, nullptr);
    EXPECT_EQ(copy.parent(), nullptr);
}

// ---- binding and decorations ----------------------------------------------------------------

TEST_F(FreeTransform, binding_connects_frame_handles_and_pivot_in_order_and_takes_the_viewports_events)
{
    AidsWindow s(false);
    Doc::shared_ptr<Doc::DocumentData> doc;
    RecordingTransform t(doc);
    const std::size_t before = s.master->Decorations().size();
    t.InitContentViewport(s.window.get());
    EXPECT_TRUE(s.window->IgnoreKeyEvents());
    const auto& list = s.master->Decorations();
    ASSERT_EQ(list.size(), before + 10);
    // The same priority keeps the order of connection.
    EXPECT_EQ(list[before], &t.Frame());
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(list[before + 1 + std::size_t(k)], &t.Handle(k));
    EXPECT_EQ(list[before + 9], &t.PivotMark());
    EXPECT_EQ(s.master->cursor().pixmap().cacheKey(), t.CursorMove().pixmap().cacheKey());
    Move(s.master, QPoint(30, 30));
    EXPECT_EQ(std::count(t.events.begin(), t.events.end(), QEvent::MouseMove), 1);

    t.InitContentViewport(nullptr);
    EXPECT_FALSE(s.window->IgnoreKeyEvents());
    EXPECT_EQ(s.master->Decorations().size(), before);
    Move(s.master, QPoint(40, 30));
    EXPECT_EQ(std::count(t.events.begin(), t.events.end(), QEvent::MouseMove), 1);
}

TEST_F(FreeTransform, every_cursor_loads_from_the_resources)
{
    Doc::shared_ptr<Doc::DocumentData> doc;
    RecordingTransform t(doc);
    for (const QCursor* c : {&t.CursorMove(), &t.CursorMoveCut(), &t.CursorMovePivot()}) {
        EXPECT_EQ(c->shape(), Qt::BitmapCursor);
        EXPECT_EQ(c->hotSpot(), QPoint(6, 5));
    }
    EXPECT_FALSE(t.RotatePixmap().isNull());
    for (int i = 0; i < 4; ++i)
        for (const QCursor* c : {&t.CursorSize(i), &t.CursorSkew(i)}) {
            EXPECT_EQ(c->shape(), Qt::BitmapCursor) << i;
            EXPECT_EQ(c->hotSpot(), QPoint(c->pixmap().width() / 2, c->pixmap().height() / 2)) << i;
        }
}

TEST_F(FreeTransform, the_outline_handles_and_pivot_stand_on_the_contents)
{
    TransformScene s(1.0, {100, 80});
    RecordingTransform& t = *s.t;
    EXPECT_TRUE(t.Frame().IsVisible());
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(t.Handle(k).IsVisible());
    EXPECT_TRUE(t.PivotMark().IsVisible());
    // Handle 4 (bottom-right) at image (200, 130): a translation there.
    EXPECT_EQ(t.Handle(4).Transform().m[6], 200.0);
    EXPECT_EQ(t.Handle(4).Transform().m[7], 130.0);
    EXPECT_EQ(t.PivotMark().Transform().m[6], 150.0);
    EXPECT_EQ(t.PivotMark().Transform().m[7], 105.0);
    // The frame draws in contents coordinates.
    EXPECT_EQ(t.Frame().Transform().m[6], 100.0);
    EXPECT_EQ(t.Frame().Transform().m[7], 80.0);

    ASSERT_TRUE(ViewportTest::Settle(*s.master));
    ViewportTest::Frame(*s.master);
    ASSERT_TRUE(ViewportTest::Settle(*s.master));
    const QImage frame = ViewportTest::Frame(*s.master).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(frame.isNull());
    // Handle 2 (top-right) at (200, 80): white inside, a black ring, the image beyond.
    // Five white pixels centred on it, one black pixel around them.
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(frame.pixelColor(200 + d, 80), QColor(Qt::white)) << d;
        EXPECT_EQ(frame.pixelColor(200, 80 + d), QColor(Qt::white)) << d;
    }
    for (const QPoint ring : {QPoint(197, 80), QPoint(203, 80), QPoint(200, 77), QPoint(200, 83), QPoint(197, 77)})
        EXPECT_EQ(frame.pixelColor(ring), QColor(Qt::black)) << ring.x() << "," << ring.y();
    EXPECT_EQ(frame.pixelColor(204, 80), QColor(200, 200, 200));
    EXPECT_EQ(frame.pixelColor(200, 84), QColor(200, 200, 200));
    ViewportTest::Save(frame.copy(60, 40, 200, 140).scaled(800, 560), "free_transform_handles.png");
    ViewportTest::Save(frame, "free_transform_frame.png");

    // Neither handles nor pivot: the outline and the handles go (no cut marks to show).
    t.pivotEnabled = false;
    t.showHandles = false;
    t.UpdateDecorations();
    EXPECT_FALSE(t.Handle(0).IsVisible());
    EXPECT_FALSE(t.PivotMark().IsVisible());
    EXPECT_FALSE(t.Frame().IsVisible(-1));
}

TEST_F(FreeTransform, cut_marks_stand_at_two_corners_and_show_only_without_handles)
{
    AidsWindow s(false);
    Doc::shared_ptr<Doc::DocumentData> doc;
    RecordingTransform t(doc, XF::sXFromLParam(), true);
    t.InitContentViewport(s.window.get());
    t.state.Set(s.master, PointT<int>(0, 0), SizeT<int>(100, 50));
    t.UpdateContentRect(RectT<double>(0, 0, 100, 50));
    auto polyline = [&](int id) {
        const auto* shape =
            static_cast<const Tavno::GPU::cShapePoints*>(t.Frame().FindShape(Tavno::GPU::cDecoShape::kPolyline, id));
        return shape ? shape->Points() : std::vector<PointT<double>>();
    };
    // A quarter of each side, at most 40 across and 25 down.
    EXPECT_EQ(polyline(-2), (std::vector<PointT<double>>{{0, 12.5}, {0, 0}, {25, 0}}));
    EXPECT_EQ(polyline(-3), (std::vector<PointT<double>>{{100, 37.5}, {100, 50}, {75, 50}}));
    EXPECT_TRUE(t.Frame().IsVisible(-1));
    EXPECT_FALSE(t.Frame().IsVisible(-2));
    t.showHandles = false;
    t.pivotEnabled = false;
    t.UpdateDecorations();
    EXPECT_FALSE(t.Frame().IsVisible(-1));
    EXPECT_TRUE(t.Frame().IsVisible(-2));
    EXPECT_TRUE(t.Frame().IsVisible(-3));
    EXPECT_TRUE(t.Frame().IsVisible());
    // Too small for marks.
    t.UpdateContentRect(RectT<double>(0, 0, 3, 50));
    EXPECT_TRUE(polyline(-2).empty());

    // The handles as snap points in image coordinates, none for empty contents.
    t.UpdateContentRect(RectT<double>(0, 0, 100, 50));
    t.HandlesToSnapPoints();
    ASSERT_EQ(s.assistant->SnapPoints().size(), 8u);
    EXPECT_EQ(s.assistant->SnapPoints()[4], PointT<double>(100, 50));
    EXPECT_EQ(s.assistant->SnapPoints()[7], PointT<double>(0, 25));
    t.UpdateContentRect(RectT<double>(10, 10, 10, 30));
    t.HandlesToSnapPoints();
    EXPECT_TRUE(s.assistant->SnapPoints().empty());
    t.InitContentViewport(nullptr);
    t.modeWord = 5;
    t.ChangeRestrictMode(XF::xfmRotate);
    EXPECT_EQ(t.ModeWord(), 0);
}

TEST_F(FreeTransform, the_press_follows_its_contents_point_when_the_view_moves)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    t.pressPos = {60, 40};
    t.ForceRefreshPressPos();
    EXPECT_EQ(t.pressPos, PointT<int>(60, 40));
    s.window->SetImagePivot(PointT<double>(s.master->width() / 2.0 + 10, s.master->height() / 2.0), false);
    QCoreApplication::processEvents();
    ASSERT_EQ(s.master->Image2Viewport(PointT<double>(0, 0)), PointT<double>(-10, 0));
    t.ForceRefreshPressPos();
    EXPECT_EQ(t.pressPos, PointT<int>(50, 40));
}

// ---- hit test and cursor --------------------------------------------------------------------

TEST_F(FreeTransform, the_pointer_chooses_the_operation_and_handle)
{
    TransformScene s;
    s.assistant->SetSnapEnabled(false);
    RecordingTransform& t = *s.t;
    // sqrt(26) = 5.10 from the top-left handle is within 70/13 = 5.38: its scale.
    EXPECT_EQ(s.modeAt(-1, 5), 0x904);
    // sqrt(29) = 5.39 is beyond: the left edge, 2 pixels away, skews.
    EXPECT_EQ(s.modeAt(-2, 5), 0x1108);
    EXPECT_EQ(s.modeAt(30, 30), 1);
    // Outside and off the edges: rotation with the nearest handle (the top-right one).
    EXPECT_EQ(s.modeAt(150, 10), 0xc02);
    // The cut mode of the concrete transform marks the result.
    t.cut = true;
    EXPECT_EQ(s.modeAt(30, 30), 1 | 0x8000);
    t.cut = false;

    // The pivot dragged next to the top-left corner: 5 pixels beat a corner 1 pixel away.
    s.drag(0x4001, {50, 25}, {3, 5});
    EXPECT_EQ(t.pivotPos, PointT<double>(3, 5));
    EXPECT_EQ(t.pivotOffset, PointT<double>(-47, -20));
    EXPECT_EQ(t.pendingUndo.changed, 4);
    EXPECT_EQ(t.state.pivot, PointT<double>(50, 25));
    EXPECT_EQ(s.modeAt(0, 1), 0x4001);
    EXPECT_EQ(t.CursorKey(), 0x4001);
    EXPECT_EQ(s.master->cursor().pixmap().cacheKey(), t.CursorMovePivot().pixmap().cacheKey());

    // Without the pivot: inside does nothing, the edges scale, elsewhere moves.
    t.pivotEnabled = false;
    EXPECT_EQ(s.modeAt(30, 30), 0);
    EXPECT_EQ(t.CursorKey(), -1);
    EXPECT_EQ(s.modeAt(-2, 5), 0x1104);
    EXPECT_EQ(s.modeAt(150, 10), 1);
    t.pivotEnabled = true;

    // A restrict mode: on an edge its operation with the edge's handle, inside a move, elsewhere
    // the nearest handle.
    t.ChangeRestrictMode(XF::xfmScale);
    EXPECT_EQ(s.modeAt(25, -2), 0xa04);
    EXPECT_EQ(s.modeAt(30, 30), 1);
    EXPECT_EQ(s.modeAt(150, 10), 0xc04);
    EXPECT_EQ(s.modeAt(102, 26), 0x1404);
}

TEST_F(FreeTransform, cursor_keys_follow_the_pivots_sector_and_the_shapes_edges)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    struct Case {
        PointT<int> at;
        int key;
    };
    // Rotation around the pivot at (50, 25): (150, 0), (0, 75) and (100, -20) away.
    for (const Case& c : {Case{{200, 25}, 2}, Case{{50, 100}, 34}, Case{{150, 5}, 130}}) {
        t.UpdateTransformModeByMouse(c.at);
        EXPECT_EQ(t.ModeWord() & 0xff, 2) << c.at.x;
        EXPECT_EQ(t.CursorKey(), c.key) << c.at.x;
        EXPECT_EQ(s.master->cursor().pixmap().cacheKey(), t.CursorRotate().pixmap().cacheKey());
    }
    // Within one sector the rotate cursor is not made again.
    t.UpdateTransformModeByMouse({200, 25});
    const qint64 sector0 = t.CursorRotate().pixmap().cacheKey();
    // (Just below the pivot's row the same direction is sector 8, a key of its own.)
    for (const PointT<int> p : {PointT<int>(210, 30), PointT<int>(220, 40), PointT<int>(190, 30)}) {
        t.UpdateTransformModeByMouse(p);
        EXPECT_EQ(t.RotateSector(), 0);
        EXPECT_EQ(t.CursorRotate().pixmap().cacheKey(), sector0);
    }
    t.UpdateTransformModeByMouse({50, 100});
    EXPECT_NE(t.CursorRotate().pixmap().cacheKey(), sector0);

    // Scale and skew: the arrows follow the handle and the shape's edge directions.
    struct EdgeCase {
        PointT<int> at;
        int mode, key, index;
        bool skew;
    };
    const EdgeCase edges[] = {{{-1, 5}, 0x904, 20, 1, false},   {{102, 26}, 0x1404, 4, 0, false},
                              {{50, -1}, 0xa04, 36, 2, false},  {{101, -1}, 0xc04, 52, 3, false},
                              {{101, 12}, 0x1408, 40, 2, true}, {{50, 52}, 0x2204, 36, 2, false}};
    for (const EdgeCase& c : edges) {
        t.UpdateTransformModeByMouse(c.at);
        EXPECT_EQ(t.ModeWord(), c.mode) << c.at.x << "," << c.at.y;
        EXPECT_EQ(t.CursorKey(), c.key) << c.at.x << "," << c.at.y;
        const QCursor& expected = c.skew ? t.CursorSkew(c.index) : t.CursorSize(c.index);
        EXPECT_EQ(s.master->cursor().pixmap().cacheKey(), expected.pixmap().cacheKey());
    }
    // Mirrored in x: handle 0 stands at the top right and takes the other diagonal.
    t.state.Flip(true);
    t.UpdateDecorations();
    t.UpdateTransformModeByMouse({101, -1});
    EXPECT_EQ(t.ModeWord(), 0x904);
    EXPECT_EQ(t.CursorKey(), 52);
    EXPECT_EQ(s.master->cursor().pixmap().cacheKey(), t.CursorSize(3).pixmap().cacheKey());
    // Turned by 90 degrees the top edge runs down: the top-left corner's arrows turn with it.
    t.state.Flip(true);
    t.state.angle = 90;
    t.state.UpdateMatrices();
    t.UpdateDecorations();
    const PointT<double> corner = t.state.ContentsToScreen(PointT<double>(0, 0));
    t.UpdateTransformModeByMouse({int(std::lround(corner.x)), int(std::lround(corner.y))});
    EXPECT_EQ(t.ModeWord(), 0x904);
    EXPECT_EQ(t.CursorKey(), 3 * 16 + 4);
}

// ---- drags ----------------------------------------------------------------------------------

TEST_F(FreeTransform, a_move_drag_follows_the_pointer_in_image_units_and_returns_exactly)
{
    TransformScene s(2.0);
    RecordingTransform& t = *s.t;
    const PointT<double> start = t.state.translation;
    s.drag(1, {60, 40}, {70, 40});
    EXPECT_EQ(t.state.translation, PointT<double>(start.x + 5, start.y));
    EXPECT_EQ(t.state.ContentsToImage(PointT<double>(0, 0)), PointT<double>(5, 0));
    t.UpdateShapeByMouse({60, 40});
    EXPECT_EQ(t.state.translation, start);
    // The outline follows.
    EXPECT_EQ(t.Frame().Transform().m[6], 0.0);
}

TEST_F(FreeTransform, a_move_snaps_the_handles_to_the_image_edge_and_the_wheel_steps_off)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    ASSERT_TRUE(t.CanSnap());
    EXPECT_EQ(int(t.GetSnapMode()), 43);
    t.BeginSnapping();
    // 3 pixels right: the left handles lie 3 from the image's left edge and snap back.
    s.drag(1, {60, 40}, {63, 40});
    EXPECT_EQ(t.state.ContentsToImage(PointT<double>(0, 0)).x, 0.0);
    // 6 pixels right: beyond the tolerance.
    t.UpdateShapeByMouse({66, 40});
    EXPECT_EQ(t.state.ContentsToImage(PointT<double>(0, 0)).x, 6.0);
    // Snapped again, then a wheel notch away from the edge.
    t.UpdateShapeByMouse({64, 40});
    EXPECT_EQ(t.state.ContentsToImage(PointT<double>(0, 0)).x, 0.0);
    t.CreateSnapShift(-120, true);
    t.UpdateShapeByMouse({64, 40});
    EXPECT_EQ(t.state.ContentsToImage(PointT<double>(0, 0)).x, 1.0);
    t.EndSnapping();
    EXPECT_FALSE(s.assistant->SnapHighlight().IsVisible());
}

TEST_F(FreeTransform, rotation_by_steps_rounds_to_5_degrees_and_otherwise_to_hundredths)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    const PointT<int> c(50, 25), press(c.x + 100, c.y);
    struct Case {
        PointT<int> d;
        double approx;
        bool steps;
        float expected;
    };
    const Case cases[] = {{{100, 22}, 12.4, true, 10.0f}, {{67, 15}, 12.6, true, 15.0f},
                          {{100, 22}, 12.4, false, 12.41f}, {{-100, 1}, 179.4, false, 179.43f},
                          {{-100, -1}, -179.4, false, -179.43f}};
    for (const Case& k : cases) {
        t.state.angle = 0;
        t.state.UpdateMatrices();
        t.rotateBySteps = k.steps;
        const double angle = std::atan2(double(k.d.y), double(k.d.x)) * 57.295780181884766;
        ASSERT_NEAR(angle, k.approx, 0.1);
        s.drag(0x1402, press, {c.x + k.d.x, c.y + k.d.y});
        EXPECT_FLOAT_EQ(t.state.angle, k.expected) << k.approx;
        // Back at the press: the start angle.
        t.UpdateShapeByMouse(press);
        EXPECT_EQ(t.state.angle, 0.0f);
    }
}

TEST_F(FreeTransform, scale_drags_keep_the_untouched_axis_or_the_proportions)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    // The right edge handle from (100, 25) to (150, 40).
    s.drag(0x1404, {100, 25}, {150, 40});
    EXPECT_EQ(t.state.scale, PointT<double>(2, 1));
    t.state.scale = {1, 1};
    t.state.UpdateMatrices();
    // The bottom-right corner with proportions kept.
    t.keepProportions = true;
    s.drag(0x2404, {100, 50}, {150, 60});
    EXPECT_NEAR(t.state.scale.x, 1.4, 1e-12);
    EXPECT_NEAR(t.state.scale.y, 1.4, 1e-12);
    t.keepProportions = false;
    t.state.scale = {1, 1};
    t.state.UpdateMatrices();
    // The bottom edge onto the pivot's row would flatten the contents: nothing changes.
    s.drag(0x2204, {50, 50}, {50, 25});
    EXPECT_EQ(t.state.scale, PointT<double>(1, 1));
    EXPECT_TRUE(std::isfinite(t.state.inverse.m[0]));
    // A press on the pivot's row leaves the other axis alone.
    s.drag(0x2404, {100, 25}, {150, 40});
    EXPECT_EQ(t.state.scale, PointT<double>(2, 1));
}

TEST_F(FreeTransform, a_scale_drag_snaps_its_edge_to_a_guide_through_the_start_states_inverse)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    s.assistant->SetGuidelines({{200, Qt::Vertical}});
    s.assistant->SetGuidelinesEnabled(true);
    t.state.scale = {2, 1};
    t.state.UpdateMatrices();
    ASSERT_EQ(t.state.ContentsToImage(PointT<double>(100, 25)), PointT<double>(150, 25));
    // The right edge from 150 to 197: 3 image pixels from the guide, 1.5 contents pixels at the
    // start's scale 2; the edge lands on the guide.
    s.drag(0x1404, {150, 25}, {197, 25});
    EXPECT_NEAR(t.state.scale.x, 3.0, 1e-12);
    EXPECT_EQ(t.state.scale.y, 1.0);
    EXPECT_NEAR(t.state.ContentsToImage(PointT<double>(100, 25)).x, 200.0, 1e-9);
    EXPECT_TRUE(s.assistant->SnapHighlight().IsVisible());
}

TEST_F(FreeTransform, skew_drags_shear_along_the_edge_and_stop_at_89_degrees)
{
    TransformScene s;
    s.assistant->SetSnapEnabled(false);
    RecordingTransform& t = *s.t;
    s.drag(0x1408, {100, 10}, {100, 20});
    // The drag's degrees use single-precision 180 / pi, the shear conversion the double one.
    EXPECT_NEAR(t.state.shear.x, 0.0, 1e-12);
    EXPECT_NEAR(t.state.shear.y, 0.1, 1e-8);
    // The left edge the other way round.
    t.state.shear = {0, 0};
    t.state.UpdateMatrices();
    s.drag(0x1108, {0, 10}, {0, 20});
    EXPECT_NEAR(t.state.shear.y, -0.1, 1e-8);
    t.state.shear = {0, 0};
    t.state.UpdateMatrices();
    s.drag(0x1408, {100, 10}, {100, 100000});
    EXPECT_NEAR(t.state.ShearToAngles().y, 89.0, 1e-9);
    t.state.shear = {0, 0};
    t.state.UpdateMatrices();
    s.drag(0x0a08, {50, 0}, {-100000, 0});
    EXPECT_NEAR(t.state.ShearToAngles().x, 89.0, 1e-9);
}

TEST_F(FreeTransform, contents_under_a_pixel_wide_do_not_skew_and_get_no_nan)
{
    TransformScene s(1.0, {0, 0}, {0, 50});
    RecordingTransform& t = *s.t;
    const Tavno::Document::sDocXForm before = t.state;
    s.drag(0x1408, {0, 10}, {0, 30});
    t.modeWord = 8;
    t.UpdateShape(PointT<double>(5, 5));
    EXPECT_TRUE(static_cast<const Tavno::Document::sDocXForm&>(t.state) == before);
    EXPECT_EQ(t.state.shear, PointT<double>(0, 0));
    EXPECT_TRUE(std::isfinite(t.state.forward.m[0]));
}

// ---- commands -------------------------------------------------------------------------------

TEST_F(FreeTransform, scale_commands_mirror_on_a_zero_factor_and_tiny_skews_change_nothing)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    struct Case {
        PointT<double> value;
        PointT<double> scale;
    };
    for (const Case& c : {Case{{-1, 0}, {-1, 1}}, Case{{0.5, 0}, {1, -1}}, Case{{2, 3}, {2, 3}}}) {
        t.state.scale = {1, 1};
        t.state.UpdateMatrices();
        t.modeWord = 4;
        t.UpdateShape(c.value);
        EXPECT_EQ(t.state.scale, c.scale) << c.value.x;
    }
    t.state.scale = {1, 1};
    t.state.UpdateMatrices();
    const Tavno::Document::sDocXForm before = t.state;
    t.modeWord = 8;
    t.UpdateShape(PointT<double>(1e-7, -1e-7));
    EXPECT_TRUE(static_cast<const Tavno::Document::sDocXForm&>(t.state) == before);
    t.UpdateShape(PointT<double>(10, 0));
    EXPECT_NEAR(t.state.ShearToAngles().x, 10.0, 1e-9);
    t.modeWord = 2;
    t.UpdateShape(PointT<double>(370.004, 0));
    EXPECT_FLOAT_EQ(t.state.angle, 10.0f);
}

TEST_F(FreeTransform, a_rotate_command_by_any_amount_ends_with_an_angle_in_range_or_leaves_it)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double turn;
        float angle;
    };
    // From 30 degrees. 2^40 = 3,054,198,966 x 360 + 16, and a float that large neither holds
    // the 30 nor changes by 360. Turns that are no finite float leave the angle.
    const Case cases[] = {{1099511627776.0, 16.0f}, {-1099511627776.0, -16.0f}, {500.0, 170.0f}, {1e300, 30.0f},
                          {inf, 30.0f}, {-inf, 30.0f}, {std::numeric_limits<double>::quiet_NaN(), 30.0f}};
    for (const Case& c : cases) {
        t.state.angle = 30.0f;
        t.state.UpdateMatrices();
        t.modeWord = 2;
        t.UpdateShape(PointT<double>(c.turn, 0));
        EXPECT_FLOAT_EQ(t.state.angle, c.angle) << c.turn;
        EXPECT_TRUE(std::isfinite(t.state.forward.m[0]) && std::isfinite(t.state.inverse.m[4])) << c.turn;
    }
}

TEST_F(FreeTransform, run_command_applies_the_final_state_and_commits_only_what_changed)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    QSignalSpy menu(&t, &XF::Transform::MenuActionStateChanged);
    XF::sXFromLParam p;
    p.mode = XF::xfmMove;
    p.value = {5, 7};
    const PointT<double> start = t.state.translation;
    t.RunCommand(p, false);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"PrepareCommand(false)", "ApplyTransform(true)"}));
    EXPECT_EQ(t.state.translation, PointT<double>(start.x + 5, start.y + 7));
    EXPECT_EQ(menu.count(), 0);

    t.calls.clear();
    t.changedOnPrepare = 1;
    t.RunCommand(p, true);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"PrepareCommand(false)", "ApplyTransform(true)", "TakeUndoItem"}));
    ASSERT_EQ(t.taken.size(), 1u);
    EXPECT_NE(t.taken[0].get(), &t.pendingUndo);
    EXPECT_EQ(t.taken[0]->changed, 1);
    EXPECT_EQ(t.taken[0]->owner, &t);
    EXPECT_EQ(t.pendingUndo.changed, 0);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.takeFirst().at(0).toInt(), 1);
}

TEST_F(FreeTransform, resetting_the_pivot_records_a_step_only_when_it_was_moved)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    QSignalSpy menu(&t, &XF::Transform::MenuActionStateChanged);
    t.ResetPivot();
    EXPECT_TRUE(t.taken.empty());
    EXPECT_EQ(menu.count(), 0);
    s.assistant->SetSnapEnabled(false);
    s.drag(0x4001, {50, 25}, {70, 30});
    t.pendingUndo.changed = 0;
    t.ResetPivot();
    ASSERT_EQ(t.taken.size(), 1u);
    EXPECT_EQ(t.taken[0]->changed, 4);
    EXPECT_EQ(t.taken[0]->pivotOffset, PointT<double>(20, 5));
    EXPECT_EQ(t.pivotOffset, PointT<double>(0, 0));
    EXPECT_EQ(t.pivotPos, PointT<double>(50, 25));
    EXPECT_EQ(menu.count(), 1);
}

// ---- timers ---------------------------------------------------------------------------------

TEST_F(FreeTransform, the_update_timer_previews_only_a_changed_state_or_viewport)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    t.SetUpdateXFormTimer(true);
    EXPECT_TRUE(t.UpdateTimerActive());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return t.Count("ApplyTransform(false)") == 1; }));
    EXPECT_TRUE(t.appliedState == t.state);
    // Two more ticks with nothing changed.
    const int ticks = t.timerTicks;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return t.timerTicks >= ticks + 2; }));
    EXPECT_EQ(t.Count("ApplyTransform(false)"), 1);
    t.state.translation.x += 3;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return t.Count("ApplyTransform(false)") == 2; }));
    t.state.viewport = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return t.Count("ApplyTransform(false)") == 3; }));
    t.state.viewport = s.master;
    t.SetUpdateXFormTimer(false);
    EXPECT_FALSE(t.UpdateTimerActive());
}

TEST_F(FreeTransform, auto_scroll_moves_the_view_and_stops_where_the_view_cannot_follow)
{
    TransformScene s;
    RecordingTransform& t = *s.t;
    // The view's pivot at its centre with the image's corner at the viewport's (stored even
    // though the view does not move).
    const PointT<double> centre(s.master->width() / 2.0, s.master->height() / 2.0);
    s.window->SetImagePivot(centre, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(s.master->Image2Viewport(PointT<double>(0, 0)), PointT<double>(0, 0));
    t.startState = t.state;
    t.modeWord = 1;
    t.pressPos = {60, 40};
    t.autoScrollGrip = {60, 40};
    t.autoScrollPos = {60, 40};
    // The view cannot go further left.
    t.autoScrollStep = {-10, 0};
    t.SetAutoScrollTimer(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !t.AutoScrollTimerActive(); }));
    EXPECT_EQ(t.autoScrollStep, PointT<double>(0, 0));
    EXPECT_EQ(t.pressPos, PointT<int>(60, 40));

    // To the right it goes: the grip moves left on screen, the press with it, and the contents
    // follow the pointer that stays.
    s.window->SetImagePivot(centre, false);
    QCoreApplication::processEvents();
    t.autoScrollStep = {10, 0};
    t.SetAutoScrollTimer(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return t.pressPos.x <= 50; }));
    t.SetAutoScrollTimer(false);
    EXPECT_EQ(t.pressPos, s.window->Image2Viewport(PointT<int>(60, 40)));
    EXPECT_EQ(t.state.translation.x - t.startState.translation.x, double(60 - t.pressPos.x));
}

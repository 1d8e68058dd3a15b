// A work space bound to an image window and a navigator: both show the composite in either
// binding order, the navigator's frame lies on the visible part, a committed mask change
// repaints and an undo brings back the same picture; the extra pyramid's draw effect per
// extra draw mode, the mask colour and transparency overrides and their restoring, the
// resolution and layer rectangles pushed to the assistant, and view objects that go first.
#include "WorkSpaceBindingSupport.h"

#include "document/Selection.h"
#include "view/window/Assistant.h"

#include <cmath>

using namespace BindingTest;

namespace {

// The colour shown at an image point of a viewport's frame.
std::array<int, 3> ShownAt(FastViewport& v, const QImage& frame, double ix, double iy)
{
    const PointT<double> p = v.Image2Viewport(PointT<double>(ix, iy));
    return ViewportTest::RGB(frame, int(p.x), int(p.y));
}

void ExpectColour(const std::array<int, 3>& got, const Rgb& want, const char* where)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[std::size_t(k)], int(want[std::size_t(k)]), 3) << where << " channel " << k;
}

} // namespace

using WorkSpaceBinding = WindowFixture;

TEST_F(WorkSpaceBinding, both_views_show_the_composite_in_either_binding_order_with_the_frame_on_the_visible_part)
{
    for (bool navigatorFirst : {false, true}) {
        Bound b(240, 160, navigatorFirst);
        b.window->Fit2Viewport(false);
        b.window->SetImagePivotZoom(PointT<double>(150, 90), 2.0, false);
        EXPECT_TRUE(WaitValid(*b.ws));
        Rest();
        const QImage main = ViewportTest::SettledFrame(*b.master);
        FastViewport& nv = *b.navigator->Viewport();
        const QImage nav = ViewportTest::SettledFrame(nv);
        ASSERT_FALSE(main.isNull());
        ASSERT_FALSE(nav.isNull());
        // For a person to look at.
        ViewportTest::Save(main, navigatorFirst ? "binding_window_navigator_first.png" : "binding_window.png");
        ViewportTest::Save(nav, navigatorFirst ? "binding_navigator_navigator_first.png" : "binding_navigator.png");
        // Points well inside each quadrant that the window shows, and all four in the navigator.
        ExpectColour(ShownAt(*b.master, main, 130, 70), QuadrantColour(130, 70, 240, 160), "window top right");
        ExpectColour(ShownAt(*b.master, main, 170, 100), QuadrantColour(170, 100, 240, 160), "window bottom right");
        for (auto [x, y] : {std::pair{40, 30}, std::pair{200, 30}, std::pair{40, 130}, std::pair{200, 130}})
            ExpectColour(ShownAt(nv, nav, x, y), QuadrantColour(x, y, 240, 160), "navigator");

        // The frame: the visible rectangle (scale 1 here), mapped and grown by one pixel.
        const RectT<double> seen = b.window->ImageViewRect(true);
        const RectT<double> r = nv.Image2Viewport(seen);
        const int x0 = int(std::lround(r.left - 1)), y0 = int(std::lround(r.top - 1));
        const int ym = int(std::lround((r.top + r.bottom) / 2)), xm = int(std::lround((r.left + r.right) / 2));
        EXPECT_EQ(ViewportTest::RGB(nav, x0, ym), (std::array<int, 3>{190, 60, 60})) << navigatorFirst;
        EXPECT_EQ(ViewportTest::RGB(nav, xm, y0), (std::array<int, 3>{190, 60, 60})) << navigatorFirst;
    }
}

TEST_F(WorkSpaceBinding, a_committed_mask_change_repaints_and_undo_restores_an_identical_picture)
{
    Bound b;
    b.window->Fit2Viewport(false);
    EXPECT_TRUE(WaitValid(*b.ws));
    const QImage before = ViewportTest::SettledFrame(*b.master);
    // The foreground's mask cleared over the top-left quadrant: the background shows there.
    const RectT<int> area(0, 0, 120, 80);
    b.ws->BeginTransaction(QStringLiteral("Clear"), QString(), Doc::bmEdit);
    DS::DataChannel* mask = b.ws->rwLayerMask(b.layers.foregroundId);
    ASSERT_NE(mask, nullptr);
    const std::uint8_t zero = 0;
    mask->fillRect(area, &zero);
    b.ws->InvalidateLayer(b.layers.foregroundId, DS::ChannelSet(1, DS::Mask), area, true);
    b.ws->Commit();
    EXPECT_TRUE(WaitValid(*b.ws));
    Rest();
    const QImage changed = ViewportTest::SettledFrame(*b.master);
    EXPECT_NE(ShownAt(*b.master, changed, 60, 40), ShownAt(*b.master, before, 60, 40));
    // The other quadrants stay.
    EXPECT_EQ(ShownAt(*b.master, changed, 180, 120), ShownAt(*b.master, before, 180, 120));

    b.ws->Undo();
    EXPECT_TRUE(WaitValid(*b.ws));
    Rest();
    const QImage undone = ViewportTest::SettledFrame(*b.master);
    EXPECT_EQ(undone, before);
}

TEST_F(WorkSpaceBinding, the_extra_pyramid_is_drawn_with_the_effect_its_extra_draw_mode_asks_for)
{
    // The table of the extra modes, independent of any viewport.
    const int expected[] = {5, 6, 5, 5, 3, 4, 3, 3};
    for (int mode = 0; mode < 8; ++mode)
        EXPECT_EQ(Doc::WorkSpace::EffectOfExtraDrawMode(mode), expected[mode]) << mode;
    EXPECT_EQ(Doc::WorkSpace::EffectOfExtraDrawMode(-1), 3);

    Bound b;
    EXPECT_EQ(b.ws->ExtraDrawModeShown(), 4);
    b.ws->SetWorkingChannels(DS::ChannelSet(1, DS::Mask));
    ASSERT_TRUE(WaitValid(*b.ws));
    ASSERT_NE(int(b.ws->SceneGraph().DrawMode()), 1);
    for (int mode : {0, 1, 5, 3, 6, 2, 4}) {
        b.ws->SetDrawExtraMode_Mask(Doc::eDrawExtraMode(mode));
        ASSERT_TRUE(b.master->IsConnected(b.Extra())) << mode;
        EXPECT_EQ(int(b.master->DrawEffect(b.Extra())), expected[mode]) << mode;
        EXPECT_EQ(b.ws->ExtraDrawModeShown(), mode);
    }
    // Detached, the shown mode is 4 again and the window holds none of the pyramids.
    b.ws->SetImageWindow(nullptr);
    EXPECT_EQ(b.ws->ExtraDrawModeShown(), 4);
    EXPECT_FALSE(b.master->IsConnected(b.Extra()));
    EXPECT_FALSE(b.master->IsConnected(b.Composite()));
    EXPECT_FALSE(b.master->IsConnected(b.SelectionPyr()));
}

TEST_F(WorkSpaceBinding, modes_2_and_3_on_the_selection_turn_the_mask_colour_black_then_white_and_leaving_restores_it)
{
    Bound b;
    const QColor users(30, 160, 220, 255);
    b.master->SetSchemeMaskColor(users);
    QCoreApplication::processEvents();
    ASSERT_EQ(b.ws->KeptMaskColor(), users);
    // A selection to work on.
    b.ws->BeginTransaction(QStringLiteral("Select"), QString(), Doc::bmEdit);
    Doc::shared_ptr<Doc::Selection> selection;
    DS::DataChannel* raster = b.ws->CreateSelectionRaster(selection, true, false);
    ASSERT_NE(raster, nullptr);
    const std::uint8_t full = 255;
    raster->fillRect(RectT<int>(20, 20, 100, 80), &full);
    b.ws->Commit();
    b.ws->SetWorkingChannels(DS::ChannelSet(1, DS::Selection));
    ASSERT_TRUE(WaitValid(*b.ws));

    b.ws->SetDrawExtraMode_Selection(Doc::eDrawExtraMode(2));
    if (b.ws->DrawExtraMode_Selection() == 2 && int(b.ws->SceneGraph().DrawExtraMode()) == 2) {
        EXPECT_EQ(b.master->SchemeMaskColor(), QColor(0, 0, 0, 255));
        EXPECT_TRUE(b.master->IsVisible(b.Extra()));
        b.ws->SetDrawExtraMode_Selection(Doc::eDrawExtraMode(3));
        EXPECT_EQ(b.master->SchemeMaskColor(), QColor(255, 255, 255, 255));
        // The user's change while overridden is kept, and the override stays.
        const QColor later(10, 200, 10, 255);
        b.master->SetSchemeMaskColor(later);
        QCoreApplication::processEvents();
        EXPECT_EQ(b.ws->KeptMaskColor(), later);
        EXPECT_EQ(b.master->SchemeMaskColor(), QColor(255, 255, 255, 255));
        b.ws->SetDrawExtraMode_Selection(Doc::eDrawExtraMode(1));
        EXPECT_EQ(b.master->SchemeMaskColor(), later);
        // Detaching gives back the user's colour too.
        b.ws->SetDrawExtraMode_Selection(Doc::eDrawExtraMode(2));
        b.ws->SetImageWindow(nullptr);
        EXPECT_EQ(b.master->SchemeMaskColor(), later);
    } else {
        ADD_FAILURE() << "the compositor does not show the selection's extra mode";
    }
}

TEST_F(WorkSpaceBinding, mode_2_keeps_a_changed_transparency_scheme_and_shows_grey_again_only_for_one_colour_channel)
{
    Bound b;
    const Doc::ViewScheme grey{QColor(0, 0, 0, 255), QColor(0, 0, 0, 255), 64};
    auto shown = [&] {
        DV::SpecialScheme s;
        b.master->GetSchemeTransparent(s);
        return Doc::ViewScheme{s.first, s.second, s.size};
    };
    DV::SpecialScheme changed;
    changed.first = QColor(250, 10, 10, 255);
    changed.second = QColor(10, 10, 250, 255);
    changed.size = 12;
    const Doc::ViewScheme changedView{changed.first, changed.second, changed.size};

    // Mask worked on, no colour channel: the override shows, a change is kept and shown as is.
    b.ws->SetWorkingChannels(DS::ChannelSet(1, DS::Mask));
    ASSERT_TRUE(WaitValid(*b.ws));
    b.ws->SetDrawExtraMode_Mask(Doc::eDrawExtraMode(2));
    EXPECT_EQ(shown(), grey);
    EXPECT_FALSE(b.master->IsVisible(b.Extra()));
    b.master->SetSchemeTransparent(changed);
    QCoreApplication::processEvents();
    EXPECT_EQ(b.ws->KeptTransparentScheme(), changedView);
    EXPECT_EQ(shown(), changedView);

    // One colour channel worked on while mode 2 was last shown: a change is kept and grey,
    // grey, 64 comes back at once.
    b.ws->SetWorkingChannels(DS::ChannelSet(2, DS::Red, DS::Mask));
    ASSERT_TRUE(WaitValid(*b.ws));
    ASSERT_EQ(b.ws->ExtraDrawModeShown(), 2);
    ASSERT_EQ(b.ws->SceneGraph().WorkingChannels().filter(DS::CF_Color).count(), 1);
    DV::SpecialScheme again = changed;
    again.size = 20;
    b.master->SetSchemeTransparent(again);
    QCoreApplication::processEvents();
    EXPECT_EQ(b.ws->KeptTransparentScheme(), (Doc::ViewScheme{again.first, again.second, again.size}));
    EXPECT_EQ(shown(), grey);
    changed = again;
    // Detaching restores the kept scheme.
    b.ws->SetImageWindow(nullptr);
    EXPECT_EQ(shown(), (Doc::ViewScheme{changed.first, changed.second, changed.size}));
}

TEST_F(WorkSpaceBinding, a_single_document_sized_layer_gives_no_snap_rectangles_and_a_smaller_one_gives_its_bounds)
{
    DV::initWorkSpaceView();
    auto window = ShowWindow(300, 240);
    for (bool smaller : {false, true}) {
        // Opaque everywhere, or only over (10, 20)-(50, 40).
        DS::PixelPlane plane = QuadrantPlane(80, 60);
        if (smaller) {
            const std::uint8_t zero = 0, full = 255;
            plane.channelReadWrite(DS::Alpha)->fillRect(plane.rect(), &zero);
            plane.channelReadWrite(DS::Alpha)->fillRect(RectT<int>(10, 20, 50, 40), &full);
        }
        Doc::shared_ptr<Doc::DocumentData> state = TestSupport::loadedState(plane);
        Doc::WorkSpace ws;
        Doc::snapshots_t list;
        list.snapshots.emplace_back(state, QString());
        ws.SetDocuments(list, QStringLiteral("p"), true);
        window->GetAssistantRW()->SetSnapLayers({RectT<double>(1, 2, 3, 4)});
        ws.SetImageWindow(window.get());
        const std::vector<RectT<double>>& snap = window->GetAssistant()->SnapLayers();
        if (smaller) {
            ASSERT_EQ(snap.size(), 1u);
            EXPECT_EQ(snap.front(), RectT<double>(10, 20, 50, 40));
        } else {
            EXPECT_TRUE(snap.empty());
        }
        ws.SetImageWindow(nullptr);
    }
}

TEST_F(WorkSpaceBinding, the_resolution_reaches_the_rulers_only_when_it_differs_by_more_than_the_single_precision_micro)
{
    DV::initWorkSpaceView();
    auto window = ShowWindow(300, 240);
    struct Case {
        double dpi;
        bool pushed;
    };
    // 72 is the rulers' start; the threshold is 1e-6 as a float.
    for (const Case& c : {Case{72.0 + 9.0e-7, false}, Case{72.0 + 1.1e-6, true}, Case{300.0, true}}) {
        window->GetAssistantRW()->SetRulersDPI(PointT<double>(72.0, 72.0));
        Doc::WorkSpace ws;
        Tavno::WorkingLayers layers;
        const PointT<double> dpi(c.dpi, 72.0);
        SetMaskingDocument(ws, QuadrantPlane(40, 30), layers, &dpi);
        ws.SetImageWindow(window.get());
        EXPECT_EQ(window->GetAssistant()->GetRulersDPI().x, c.pushed ? c.dpi : 72.0) << c.dpi;
        ws.SetImageWindow(nullptr);
    }
}

TEST_F(WorkSpaceBinding, a_window_or_navigator_destroyed_while_bound_unbinds_itself_first)
{
    TestSupport::MessageLog log;
    Bound b;
    b.window.reset();
    EXPECT_EQ(b.ws->ImageWindow(), nullptr);
    EXPECT_EQ(b.ws->ImageViewportObject(), nullptr);
    b.navigator.reset();
    EXPECT_EQ(b.ws->Navigator(), nullptr);
    EXPECT_EQ(b.ws->NavigatorViewportObject(), nullptr);
    // The work space goes on working without them.
    b.ws->BeginTransaction(QStringLiteral("Clear"), QString(), Doc::bmEdit);
    const std::uint8_t zero = 0;
    b.ws->rwLayerMask(b.layers.foregroundId)->fillRect(RectT<int>(0, 0, 10, 10), &zero);
    b.ws->InvalidateLayer(b.layers.foregroundId, DS::ChannelSet(1, DS::Mask), RectT<int>(0, 0, 10, 10), true);
    b.ws->Commit();
    b.ws->SetDrawExtraMode_Mask(Doc::eDrawExtraMode(2));
    EXPECT_TRUE(WaitValid(*b.ws));
    EXPECT_FALSE(log.Mentions(QStringLiteral("destroyed")));
}

// The print page in a shown image window and navigator (xcb, Mesa): the page image, what
// binding saves and gives back, the print animation, and the placement tool's hit test and
// drags. Screenshots of the page go to the build folder.
#include "PrintTestSupport.h"
#include "WindowTestSupport.h"

#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/colorButton.h"

#include "ui_PrintFilterCore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace DV = Tavno::DataView;
using PrintTest::PdfPrinters;
using PrintTest::RecordingController;
using Tavno::tPrintParams;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tool = Tavno::DataView::PrintPlacementTool;

// An image 4 x 3 inches at 50 dpi: a blue-to-yellow ramp with a dark diagonal.
std::unique_ptr<Tavno::DataStorage::DataPyramid> picture()
{
    // The line runs corner to corner: x * 3 - y * 4 is 0 at (0, 0) and again at (200, 150). No
    // cast wraps: red ends at 199, green runs from 100 to 249, blue falls from 255 to 56.
    return ViewportTest::RgbaPyramid(200, 150, [](int x, int y) {
        const bool line = std::abs(x * 3 - y * 4) < 6;
        return ViewportTest::Rgba{std::uint8_t(line ? 20 : x), std::uint8_t(line ? 20 : 100 + y),
                                  std::uint8_t(line ? 20 : 255 - x), 255};
    });
}

// Gives each test a shown window with a navigator and a picture, but no controller. Most tests
// call bind() for that; a test that must set something between making the controller and
// connecting it does those steps itself.
class PrintWindow : public WindowTest::WindowFixture {
protected:
    void SetUp() override
    {
        WindowTest::WindowFixture::SetUp();
        window = WindowTest::ShowWindow(760, 640);
        navigator.reset(new DV::Navigator);
        navigator->resize(220, 260);
        navigator->move(600, 520);
        navigator->show();
        window->SetNavigator(navigator.get());
        // Sizes in inches below rest on this 50: the 200 x 150 picture is 4 x 3 inches, and
        // closing the page has to bring the same value back.
        window->GetAssistantRW()->SetRulersDPI(PointT<double>(50.0, 50.0));
        window->GetAssistantRW()->SetRulersEnabled(true);
        window->GetAssistantRW()->Update(true, false, false);
        image = picture();
    }
    void TearDown() override
    {
        // Disconnecting comes first, while the window, the navigator and the image still exist,
        // since all three were handed to OnConnect. The checks cover a test that stopped before
        // making a controller and one that has already disconnected it.
        if (controller && controller->isConnected())
            controller->OnDisconnect();
        controller.reset();
        // The window lets go of the navigator before the navigator is deleted, so it is not left
        // holding a dead pointer.
        window->SetNavigator(nullptr);
        navigator.reset();
        window.reset();
        WindowTest::WindowFixture::TearDown();
    }
    void bind(double screenDpi = 0.0)
    {
        controller = std::make_unique<RecordingController>();
        panel = controller->MakePropertyUI(true);
        if (screenDpi > 0.0)
            controller->screenResolution() = {screenDpi, screenDpi};
        controller->OnConnect(*image, window.get(), navigator.get());
        // The form is filled after connecting because connecting settles values of the record,
        // such as centred or fitted placement, which the widgets then have to show.
        controller->ParamsToUI();
        WindowTest::Rest(60);
    }
    Tavno::GPU::FastViewport* master() const { return window->MasterViewport(); }
    Tool& tool() { return controller->PlacementTool(); }
    // The grid of copies in viewport pixels, truncated as the hit test does.
    RectT<int> gridOnScreen()
    {
        // ImageRect is in inches on the page. Times the screen's dpi it is in pixels of the page
        // image, and Image2Viewport adds the window's zoom and position. At 96 dpi an edge at 2
        // inches is page pixel 192. The x resolution serves both axes.
        const RectT<double> r = tool().ImageRect();
        const double px = controller->ScreenDpi().x;
        const RectT<double> v = master()->Image2Viewport(RectT<double>(r.left * px, r.top * px, r.right * px, r.bottom * px));
        return {int(v.left), int(v.top), int(v.right), int(v.bottom)};
    }
    // The print page beside its panel, as the user sees them.
    void screenshot(const char* name)
    {
        // The panel at the height the main window's side area gives it.
        panel->resize(300, 720);
        // Lets the panel's new size and pending paints take effect before the two grabs.
        WindowTest::Rest(100);
        const QPixmap view = window->grab();
        const QPixmap side = panel->grab();
        // As wide as both pictures together and as high as the taller one; the white fill shows
        // below the shorter.
        QImage shot(view.width() + side.width(), std::max(view.height(), side.height()), QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter p(&shot);
        p.drawPixmap(0, 0, view);
        p.drawPixmap(view.width(), 0, side);
        // The painter has to be finished with the image before it is saved.
        p.end();
        shot.save(QStringLiteral(MATTECORE_VIEW_SCREENSHOTS "/") + QLatin1String(name));
    }

    // Declared before the controller, so the list stands before a controller is made and outlives
    // it. Index 0 in the form's list is the Letter printer at 100 and 300 dpi, index 1 the A4 one
    // with 600 dpi alone.
    PdfPrinters printers{{{QStringLiteral("Seam Letter"), {100, 300}},
                          {QStringLiteral("Seam 600"), {600}, QPageSize::A4}}};
    std::unique_ptr<DV::ImageWindow> window;
    std::unique_ptr<DV::Navigator> navigator;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> image;
    std::unique_ptr<RecordingController> controller;
    // Comes from the controller's MakePropertyUI and is not deleted by the fixture. It is set anew
    // whenever a test makes a controller.
    QWidget* panel = nullptr;
};

TEST_F(PrintWindow, the_page_image_has_the_papers_size_at_the_screens_resolution_and_is_rebuilt_only_for_a_new_size)
{
    // bind() is not used here: the 72-dpi screen and the second printer have to be set before
    // OnConnect, so that the first page is built from them.
    controller = std::make_unique<RecordingController>();
    panel = controller->MakePropertyUI(true);
    controller->screenResolution() = {72.0, 72.0};
    controller->OnComboPrinterActivated(1);
    controller->OnConnect(*image, window.get(), navigator.get());
    WindowTest::Rest(60);
    ASSERT_EQ(controller->Params().resolution, 600);
    const Tavno::DataStorage::DataPyramid& page = controller->PagePyramid();
    ASSERT_GT(page.levelCount(), 0);
    // The PDF printer's A4 sheet is whole points; a printer reporting 4960 x 7016 dots at
    // 600 dpi gives a 595 x 841 page on a 72-dpi screen.
    const RectT<int> paper = controller->Params().paperRect;
    // The casts cut off the fraction as the page's own size does. For the sheet set next, 4960 *
    // 72 / 600 = 595.2 gives 595 and 7016 * 72 / 600 = 841.92 gives 841, where rounding would give
    // 842.
    EXPECT_EQ(page.level(0).size(), (SizeT<int>(int(paper.width() * 72.0 / 600), int(paper.height() * 72.0 / 600))));
    // Written straight into the record, past the printer, so UpdatePage has to be called by hand
    // to build the page for it.
    controller->record().paperRect = {0, 0, 4960, 7016};
    controller->UpdatePage(false);
    EXPECT_EQ(page.level(0).size(), (SizeT<int>(595, 841)));
    EXPECT_TRUE(master()->IsConnected(&page));
    EXPECT_TRUE(navigator->Viewport()->IsConnected(&page));
    // The channel's address stands for the built page: if it is the same after the edits below,
    // the storage was not replaced. Copies, background and frame leave the paper's size alone, so
    // none of them may cause a rebuild.
    const Tavno::DataStorage::DataChannel* before = page.channelReadOnly(Tavno::DataStorage::Red);
    Ui_PrintFilterCore& ui = *controller->Form();
    ui.spinCopies->setValue(3);
    ui.colBg->setColor(int(qRgb(200, 230, 250)));
    ui.checkFrame->setChecked(true);
    EXPECT_EQ(page.channelReadOnly(Tavno::DataStorage::Red), before);
    EXPECT_EQ(controller->Params().bgColor, QColor(200, 230, 250));
    // The page frame fills the printable area with the background.
    EXPECT_TRUE(controller->ImageFrame().IsVisible(1));
    // Landscape swaps the two sides. The expected size uses `paper`, copied before the record was
    // overwritten, so the page has to follow the printer's sheet again and not the 4960 x 7016 set
    // by hand.
    ui.radioAlbum->click();
    EXPECT_EQ(page.level(0).size(), (SizeT<int>(int(paper.height() * 72.0 / 600), int(paper.width() * 72.0 / 600))));
    screenshot("print_page_landscape.png");
}

TEST_F(PrintWindow, binding_holds_the_guides_and_tool_and_closing_gives_back_guides_tool_pivot_and_zoom)
{
    // Lives on the test's stack while the window lasts until TearDown, which is why the last line
    // of the test takes it out of the window again.
    WindowTest::RecordingTool previous;
    window->SetTool(&previous);
    const std::vector<DV::Guideline> guides{{30.0, Qt::Horizontal}, {45.0, Qt::Vertical}};
    window->GetAssistantRW()->SetGuidelines(guides);
    window->SetImagePivotZoom(PointT<double>(12.0, 9.0), 2.0, false);
    WindowTest::Rest(40);
    // Pivot and zoom are read back after the window has settled, so the comparison at the end is
    // with what the window really held, not with the numbers asked for.
    const PointT<double> pivot = window->ImagePivot();
    const double zoom = window->ImageZoom();
    bind();
    EXPECT_EQ(window->Tool(), &tool());
    EXPECT_TRUE(window->GetAssistant()->GetGuidelines().empty());
    EXPECT_EQ(window->GetAssistant()->GetRulersDPI().x, controller->ScreenDpi().x);
    // An image that fits the printable area stays centred at scale 1.
    EXPECT_EQ(controller->Params().moveType, tPrintParams::moveCenter);
    EXPECT_DOUBLE_EQ(controller->Params().imageSize.width, 4.0);
    // Disconnected here and not in TearDown, to look at the window while it is still there.
    // TearDown then finds the controller unconnected and skips its own call.
    controller->OnDisconnect();
    EXPECT_EQ(window->Tool(), &previous);
    EXPECT_EQ(window->GetAssistant()->GetGuidelines(), guides);
    EXPECT_DOUBLE_EQ(window->GetAssistant()->GetRulersDPI().x, 50.0);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), zoom);
    EXPECT_NEAR(window->ImagePivot().x, pivot.x, 1e-9);
    EXPECT_NEAR(window->ImagePivot().y, pivot.y, 1e-9);
    EXPECT_FALSE(master()->IsConnected(&controller->PagePyramid()));
    window->SetTool(nullptr);
}

TEST_F(PrintWindow, an_image_larger_than_the_page_is_fitted_on_opening)
{
    // Replaced before bind(): assigning to `image` deletes the old pyramid, which a connected
    // controller would still be using.
    image = ViewportTest::RgbaPyramid(1000, 500, [](int, int) { return ViewportTest::Rgba{90, 90, 90, 255}; });
    bind(); // 20 x 10 inches on 8 x 10.5
    EXPECT_EQ(controller->Params().moveType, tPrintParams::moveFit);
    EXPECT_TRUE(controller->Form()->checkFit->isChecked());
    // The tighter side decides: 8 / 20 = 0.4 across against 10.5 / 10 = 1.05 down.
    EXPECT_NEAR(Tavno::GetActualScale(controller->Params()), 8.0 / 20.0, 1e-6);
}

TEST_F(PrintWindow, the_animation_shows_its_first_frame_at_once_and_is_gone_at_the_44th_tick)
{
    bind();
    const Tavno::GPU::Decoration& animation = controller->Animation();
    // The checks that follow run before control returns to the event loop, so no tick can have
    // come yet: what they see was shown by the start itself.
    controller->StartPrintAnimation();
    EXPECT_TRUE(animation.IsVisible());
    EXPECT_TRUE(animation.IsVisible(1));
    EXPECT_FALSE(animation.IsVisible(2));
    // In the viewport's bottom-right corner.
    EXPECT_DOUBLE_EQ(animation.Transform().m[6], master()->width() - 48.0);
    EXPECT_DOUBLE_EQ(animation.Transform().m[7], master()->height() - 48.0);
    // Every tick, seen after the controller has taken it: the tick's frame shown, the one
    // before it hidden, until the 44th ends the animation.
    std::vector<int> ticks;
    int wrongFrames = 0;
    // Qt calls slots in the order they were connected, so this one runs after the controller's
    // own. It is connected before the event loop runs again, so tick 1 is not missed. It writes to
    // locals of the test, so the animation has to be over before the test returns.
    QObject::connect(&controller->AnimationTimer(), &QTimer::timeout, controller.get(), [&] {
        const int frame = controller->AnimationFrame();
        ticks.push_back(frame);
        // The 22 frames are items 1 to 22 and play twice. Tick 1 shows item 2 and hides item 1;
        // tick 22 wraps round, showing item 1 and hiding item 22. Tick 44 is left out because it
        // hides everything.
        if (frame < 44 && (!animation.IsVisible(frame % 22 + 1) || animation.IsVisible((frame - 1) % 22 + 1)))
            ++wrongFrames;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !animation.IsVisible(); }, TestSupport::kWaitMs));
    EXPECT_EQ(wrongFrames, 0);
    // Stops the test on a wrong count, as the loop below indexes 44 entries.
    ASSERT_EQ(ticks.size(), 44u);
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(ticks[i], i + 1);
    EXPECT_EQ(controller->AnimationFrame(), 44);
    EXPECT_FALSE(controller->IsAnimationRunning());
}

TEST_F(PrintWindow, the_hit_test_reaches_three_pixels_around_the_grid_and_a_near_guide_wins)
{
    bind();
    ASSERT_EQ(window->Tool(), &tool());
    const RectT<int> g = gridOnScreen();
    // Presses at left + 20 have to land inside the grid and clear of the three-pixel reach of both
    // side edges.
    ASSERT_GT(g.width(), 40);
    const int ym = (g.top + g.bottom) / 2;
    // The reach is half open, from left - 3 up to but not including right + 3. For a grid from 100
    // to 300, 97 and 302 take hold of an edge, 96 and 303 do not.
    EXPECT_EQ(tool().CheckMode({g.left - 3, ym}), Tool::dragScale | Tool::edgeLeft);
    EXPECT_EQ(tool().CheckMode({g.left - 4, ym}), Tool::dragNone);
    EXPECT_EQ(tool().CheckMode({g.right + 2, ym}), Tool::dragScale | Tool::edgeRight);
    EXPECT_EQ(tool().CheckMode({g.right + 3, ym}), Tool::dragNone);
    // Within reach of two edges at once, the mode carries both edge flags, which makes it a
    // corner.
    EXPECT_EQ(tool().CheckMode({g.left + 1, g.top + 2}), Tool::dragScale | Tool::edgeLeft | Tool::edgeTop);
    EXPECT_EQ(tool().CheckMode({g.left + 20, ym}), Tool::dragMove);

    // A vertical guide 2.9 pixels from the press beats the grid below it; 3.0 pixels does not.
    DV::Assistant* assistant = window->GetAssistantRW();
    const PointT<int> press(g.left + 20, ym);
    for (const double distance : {2.9, 3.0}) {
        SCOPED_TRACE(distance);
        // Guides are kept in pixels of the page image, so the wanted distance on screen is
        // converted back through the window's zoom and position.
        const double position = master()->Viewport2Image(PointT<double>(press.x + distance, 0.0)).x;
        assistant->SetGuidelines({{position, Qt::Vertical}});
        const double actual = std::abs(master()->Image2Viewport(PointT<double>(position, 0.0)).x - press.x);
        ASSERT_NEAR(actual, distance, 1e-9);
        // The expected mode follows the distance measured after the round trip. Rounding may turn
        // 3.0 into a hair less, and that guide would rightly be picked; the bound itself is
        // strict.
        EXPECT_EQ(tool().CheckMode(press), actual < 3.0 ? Tool::dragGuide : Tool::dragMove);
    }
    assistant->SetGuidelines({});
    // Locked guides cannot be picked.
    assistant->SetGuidelines({{master()->Viewport2Image(PointT<double>(press.x + 1.0, 0.0)).x, Qt::Vertical}});
    assistant->SetGuidelinesLocked(true);
    EXPECT_EQ(tool().CheckMode(press), Tool::dragMove);
    assistant->SetGuidelinesLocked(false);
    assistant->SetGuidelines({});
}

TEST_F(PrintWindow, a_resize_stops_at_ten_preview_pixels_of_copy_height_and_keeps_the_opposite_edge)
{
    bind();
    const RectT<int> g = gridOnScreen();
    const int ym = (g.top + g.bottom) / 2;
    const RectT<double> before = tool().ImageRect();
    bool handled = false;
    double reportedScale = 0.0;
    QObject::connect(&tool(), &Tool::ScaleChanged, [&](double s) { reportedScale = s; });
    // Control is held so that snapping cannot move the edge.
    tool().OnMousePress({g.right, ym}, Qt::LeftButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
    ASSERT_EQ(tool().Mode(), Tool::dragScale | Tool::edgeRight);
    // Far past the opposite edge: without a lower limit the copy would shrink to nothing or turn
    // inside out.
    tool().OnMouseMove({g.left - 300, ym}, Qt::LeftButton, Qt::ControlModifier, handled, 0, nullptr);
    tool().OnMouseRelease({g.left - 300, ym}, Qt::NoButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
    const RectT<double> after = tool().ImageRect();
    const double px = controller->ScreenDpi().x;
    // The panel hands the record back with the printed scale, in single precision.
    EXPECT_NEAR(after.height() * px, 10.0, 1e-5);
    EXPECT_NEAR(after.left, before.left, 1e-9);
    // With the aspect locked the height shrinks about its centre.
    EXPECT_NEAR((after.top + after.bottom) / 2, (before.top + before.bottom) / 2, 1e-6);
    // The picture is 4 inches wide at scale 1 and there is one copy, so the grid's width over 4 is
    // the scale. At 96 dpi the limit of 10 pixels is a copy 0.104 inches high and 0.139 wide,
    // scale about 0.035.
    EXPECT_NEAR(reportedScale, after.width() / 4.0, 1e-6);
    EXPECT_DOUBLE_EQ(controller->Params().scale, reportedScale);
    EXPECT_EQ(controller->Params().moveType, tPrintParams::moveFree);
}

TEST_F(PrintWindow, a_move_snaps_to_a_guide_when_the_assistant_snaps_unless_control_is_held)
{
    bind();
    window->GetAssistantRW()->SetSnapEnabled(true);
    window->GetAssistantRW()->SetGuidelinesEnabled(true);
    const RectT<int> g = gridOnScreen();
    const int ym = (g.top + g.bottom) / 2;
    const double px = controller->ScreenDpi().x;
    const double startLeft = tool().ImageRect().left * px;
    // A guide two preview pixels right of where a 40-pixel move puts the left edge.
    const double step = 40.0 / master()->ImageScale().x;
    const double guide = startLeft + step + 2.0;
    window->GetAssistantRW()->SetGuidelines({{guide, Qt::Vertical}});
    // The second round starts where the first left the grid, so grid and left edge are measured
    // anew each time.
    for (const bool control : {false, true}) {
        SCOPED_TRACE(control);
        const Qt::KeyboardModifiers mods = control ? Qt::ControlModifier : Qt::NoModifier;
        const RectT<int> now = gridOnScreen();
        const double left = tool().ImageRect().left * px;
        bool handled = false;
        const PointT<int> from(now.left + 20, ym);
        // Aims the left edge at the same spot, two page pixels short of the guide, in both rounds.
        // The first drag is 40 viewport pixels; after a snap the second goes back by two page
        // pixels, which is 2 viewport pixels at zoom 1. lround keeps the mouse on whole pixels.
        const PointT<int> to(from.x + int(std::lround((startLeft + step - left) * master()->ImageScale().x)), ym);
        tool().OnMousePress(from, Qt::LeftButton, mods, Qt::LeftButton, handled, 0, nullptr);
        ASSERT_EQ(tool().Mode(), Tool::dragMove);
        // Asked between press and move, while the drag is under way, as that is the state the move
        // is judged in.
        const bool snaps = !control && tool().CanSnap();
        tool().OnMouseMove(to, Qt::LeftButton, mods, handled, 0, nullptr);
        tool().OnMouseRelease(to, Qt::NoButton, mods, Qt::LeftButton, handled, 0, nullptr);
        const double moved = tool().ImageRect().left * px;
        if (snaps)
            EXPECT_NEAR(moved, guide, 1e-6);
        else
            EXPECT_NEAR(moved, left + (to.x - from.x) / master()->ImageScale().x, 1e-6);
        EXPECT_EQ(controller->Params().moveType, tPrintParams::moveFree);
        // The record's offset is the grid's left edge in inches, so the drag has reached the
        // settings that get printed.
        EXPECT_NEAR(controller->Params().offset.x * px, moved, 1e-9);
    }
    window->GetAssistantRW()->SetGuidelines({});
}

// Escape in the middle of a drag puts back what the drag changed, as at the press, and the
// release that follows changes nothing: a guide dragged out of the view is not dropped.
TEST_F(PrintWindow, escape_during_a_drag_puts_back_the_grid_the_printable_area_or_the_guide)
{
    bind();
    DV::Assistant* assistant = window->GetAssistantRW();
    const RectT<int> g = gridOnScreen();
    const int ym = (g.top + g.bottom) / 2;
    // A reference to the live record, so it shows what a drag does at once. The values to compare
    // with are therefore copied in each case below.
    const tPrintParams& p = controller->Params();
    // Page-image pixels per printer dot: 96 dpi on screen and 300 on the printer give 0.32.
    const double k = controller->ScreenDpi().x / p.resolution;
    const RectT<double> page = master()->Image2Viewport(
        RectT<double>(p.pageRect.left * k, p.pageRect.top * k, p.pageRect.right * k, p.pageRect.bottom * k));
    // One pixel from the press at left + 20, within the reach of three.
    const double guideAt = master()->Viewport2Image(PointT<double>(g.left + 21.0, 0.0)).x;
    struct Case {
        const char* what;
        PointT<int> from, to;
        int mode;
    };
    const Case cases[] = {
        {"move", {g.left + 20, ym}, {g.left + 60, ym + 25}, Tool::dragMove},
        {"resize", {g.right, ym}, {g.right + 40, ym}, Tool::dragScale | Tool::edgeRight},
        {"printable area", {int(page.left), ym}, {int(page.left) + 30, ym}, Tool::dragPage | Tool::edgeLeft},
        {"guide", {g.left + 20, ym}, {g.left + 70, ym}, Tool::dragGuide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask keeps the kind of drag, leaving the edge flags out of the comparison.
        const bool guide = (c.mode & 0xF) == Tool::dragGuide;
        // Only the guide's own case has a guide. It stands one pixel from where the move case
        // presses too, and a near guide wins over the grid, so it would take that press.
        assistant->SetGuidelines(guide ? std::vector<DV::Guideline>{{guideAt, Qt::Vertical}}
                                       : std::vector<DV::Guideline>{});
        const std::vector<DV::Guideline> guidesBefore = assistant->GetGuidelines();
        const RectT<double> gridBefore = tool().ImageRect();
        const RectT<int> pageBefore = p.pageRect;
        const double scaleBefore = p.scale;
        bool handled = false;
        tool().OnMousePress(c.from, Qt::LeftButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
        ASSERT_EQ(tool().Mode(), c.mode);
        tool().OnMouseMove(c.to, Qt::LeftButton, Qt::ControlModifier, handled, 0, nullptr);
        // Without this, a drag that did nothing would pass every comparison after Escape.
        const bool moved = tool().ImageRect() != gridBefore || p.pageRect != pageBefore ||
                           assistant->GetGuidelines() != guidesBefore;
        ASSERT_TRUE(moved) << "the drag changed nothing";
        // Sent to the viewport with the drag still open: the release comes only further down.
        QTest::keyClick(master(), Qt::Key_Escape);
        EXPECT_NEAR(tool().ImageRect().left, gridBefore.left, 1e-9);
        EXPECT_NEAR(tool().ImageRect().top, gridBefore.top, 1e-9);
        EXPECT_NEAR(tool().ImageRect().right, gridBefore.right, 1e-9);
        EXPECT_NEAR(tool().ImageRect().bottom, gridBefore.bottom, 1e-9);
        EXPECT_DOUBLE_EQ(p.scale, scaleBefore);
        EXPECT_EQ(p.pageRect, pageBefore);
        EXPECT_EQ(assistant->GetGuidelines(), guidesBefore);
        // Released out of the view, where a guide's drag would drop it.
        tool().OnMouseMove({c.to.x, -5}, Qt::LeftButton, Qt::ControlModifier, handled, 0, nullptr);
        // By now the drag has to be over. Were the guide still held, a release above the view
        // would remove it.
        tool().OnMouseRelease({c.to.x, -5}, Qt::NoButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
        EXPECT_NEAR(tool().ImageRect().left, gridBefore.left, 1e-9);
        EXPECT_EQ(p.pageRect, pageBefore);
        EXPECT_EQ(assistant->GetGuidelines(), guidesBefore);
    }
    assistant->SetGuidelines({});
}

TEST_F(PrintWindow, a_corner_resize_lets_the_side_with_the_smaller_signed_snap_shift_govern)
{
    // Each call gets `height` as the one before left it or as set here. The starting values are
    // the opposite of what is expected, except in the call with no snapped side, which shows only
    // that false does not become true.
    bool height = true;
    // Signed values are compared, not distances: -4 is less than 1, so the width governs although
    // its shift is the longer one.
    DV::setToNearest({-4.0, 1.0}, {1, 1}, height);
    EXPECT_FALSE(height);
    DV::setToNearest({1.0, -4.0}, {1, 1}, height);
    EXPECT_TRUE(height);
    height = true;
    // Only sides flagged in the second argument count. The height's 0 is less than 3 but is not
    // flagged, so the width governs; the last call is the mirror of this.
    DV::setToNearest({3.0, 0.0}, {1, 0}, height);
    EXPECT_FALSE(height);
    DV::setToNearest({0.0, 0.0}, {0, 0}, height);
    EXPECT_FALSE(height);
    DV::setToNearest({0.0, 5.0}, {0, 1}, height);
    EXPECT_TRUE(height);
}

TEST_F(PrintWindow, on_a_poster_only_guides_can_be_dragged_and_a_guide_dropped_outside_is_removed)
{
    bind();
    Ui_PrintFilterCore& ui = *controller->Form();
    ui.tabPrintMode->setCurrentIndex(1);
    ui.checkGlue->setChecked(true);
    ui.checkCutLines->setChecked(true);
    ui.checkPageNumbers->setChecked(true);
    ui.checkFrame->setChecked(true);
    ui.colBg->setColor(int(qRgb(255, 236, 200)));
    // 10 x 7.5 inches: two sheets across.
    ui.spinBoxScale->setValue(250.0);
    WindowTest::Rest(60);
    const tPrintParams& p = controller->Params();
    EXPECT_EQ(p.printType, tPrintParams::printPoster);
    EXPECT_EQ(p.moveType, tPrintParams::moveCenter);
    // A sheet has 8 x 10.5 inches to print on: 10 inches across need two, 7.5 inches down fit on
    // one.
    EXPECT_EQ(p.posterHor, 2);
    EXPECT_EQ(p.posterVert, 1);
    // The handles are gone; the poster grid shows instead of the page frame.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(master()->IsConnected(&tool().Handle(i)));
    EXPECT_TRUE(controller->ImageGrid().IsVisible());
    EXPECT_FALSE(controller->ImageFrame().IsVisible());
    // Enough preview items for every poster page.
    EXPECT_GE(int(tool().ImageWindowSet().items.size()), p.posterHor * p.posterVert);
    const PointT<int> centre(master()->width() / 2, master()->height() / 2);
    EXPECT_EQ(tool().CheckMode(centre), Tool::dragNone);
    DV::Assistant* assistant = window->GetAssistantRW();
    // One pixel below the centre, within reach, at a spot where the line before found nothing to
    // drag.
    assistant->SetGuidelines({{master()->Viewport2Image(PointT<double>(0.0, centre.y + 1.0)).y, Qt::Horizontal}});
    EXPECT_EQ(tool().CheckMode(centre), Tool::dragGuide);
    bool handled = false;
    tool().OnMousePress(centre, Qt::LeftButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
    tool().OnMouseMove({centre.x, centre.y + 30}, Qt::LeftButton, Qt::ControlModifier, handled, 0, nullptr);
    // The guide goes to the mouse itself. It began one pixel below the press, yet after a move of
    // 30 it is at centre + 30, not centre + 31.
    EXPECT_NEAR(assistant->GetGuidelines().at(0).position,
                master()->Viewport2Image(PointT<double>(0.0, centre.y + 30.0)).y, 1e-9);
    // No move precedes this, so the guide is dropped by the place of the release alone; the last
    // move was still inside the view.
    tool().OnMouseRelease({centre.x, -5}, Qt::NoButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
    EXPECT_TRUE(assistant->GetGuidelines().empty());
    screenshot("print_page_poster.png");
}

TEST_F(PrintWindow, screenshot_of_the_page_with_framed_copies)
{
    bind();
    Ui_PrintFilterCore& ui = *controller->Form();
    ui.spinCopies->setValue(4);
    ui.checkFrame->setChecked(true);
    ui.colFrame->setColor(int(qRgb(40, 120, 60)));
    ui.colBg->setColor(int(qRgb(235, 240, 255)));
    const tPrintParams& p = controller->Params();
    EXPECT_EQ(p.copies, 4);
    // One preview item for each copy, and the eight handles stay on the page, unlike on a poster.
    EXPECT_EQ(int(tool().ImageWindowSet().items.size()), 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(master()->IsConnected(&tool().Handle(i)));
    screenshot("print_page.png");
}

} // namespace

// The main window's view modes, background colour and zoom over a masking document opened from
// a picture whose left half is transparent, seen on the master viewport of the image window.
#include "FixedScreenProfile.h"
#include "WindowFixture.h"
#include "app/PluginUI.h"
#include "Watchdog.h"
#include "WhenShown.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "colour/ScreenProfileProvider.h"
#include "core/progress/ProgressData.h"
#include "engine/CalcThread.h"
#include "document/DocumentData.h"
#include "document/scenegraph/SceneGraph.h"
#include "view/gpu/Context.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/Navigator.h"
#include "view/window/WorkSpaceViewLink.h"
#include "widgets/colorButton.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <memory>

namespace {

namespace DV = Tavno::DataView;

constexpr int kWidth = 120, kHeight = 80;

class ViewModes : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
        ASSERT_TRUE(showWindow());
        ASSERT_TRUE(openHalfPicture(m_Dir.path(), kWidth, kHeight));
        ASSERT_TRUE(settle());
    }

    // Until the compositor is valid, the viewports rest and what they queued has run.
    bool settle()
    {
        DV::ImageWindow* view = w().mainView;
        return TestSupport::waitUntil([&] {
                   return w().workSpace.SceneGraph().State() == 4 && w().workSpace.DeferredViewWork() == 0;
               }) &&
               TestSupport::waitUntil([&] { return view->MasterViewport()->AnimationTimerId() == 0; }) &&
               TestSupport::waitForQueued();
    }
    QImage frame()
    {
        Tavno::GPU::FastViewport* v = w().mainView->MasterViewport();
        QOpenGLWidget* surface = v->Context() ? v->Context()->Surface() : nullptr;
        if (!surface)
            return {};
        surface->grabFramebuffer();
        if (!settle())
            return {};
        return surface->grabFramebuffer();
    }
    // A frame that the next grab repeats: a frame drawn while work that the first grab set off
    // was still on its way may differ from the rest without any change of mode.
    QImage stableFrame()
    {
        QImage last = frame();
        for (int round = 0; round < 10; ++round) {
            QImage next = frame();
            if (next == last)
                return next;
            last = std::move(next);
        }
        ADD_FAILURE() << "no two frames in a row were the same";
        return last;
    }
    // The frame's colour over an image point.
    QColor at(const QImage& shot, int x, int y)
    {
        const auto p = w().mainView->Image2Viewport(Tavno::Detail::PointT<int>(x, y));
        return QColor(shot.pixel(p.x, p.y));
    }

    QTemporaryDir m_Dir;
};

bool Near(const QColor& c, int r, int g, int b, int tolerance)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

TEST_F(ViewModes, colour_and_mask_modes_show_what_the_mask_says_without_a_history_step)
{
    const Tavno::Document::DocumentData* state = w().workSpace.GetDocument().get();
    ASSERT_TRUE(state);
    const int leftX = kWidth / 4, rightX = 3 * kWidth / 4, midY = kHeight / 2;

    w().switchViewMode(1);
    ASSERT_TRUE(settle());
    QImage shot = frame();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(Near(at(shot, leftX, midY), 255, 102, 0, 1)) << at(shot, leftX, midY).name().toStdString();
    EXPECT_TRUE(Near(at(shot, rightX, midY), 30, 60, 200, 1)) << at(shot, rightX, midY).name().toStdString();
    EXPECT_EQ(w().currentViewMode(), 1);
    // For a person to look at: the window in the colour mode.
    w().grab().save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/main_window_colour_mode.png"));
    shot.save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/main_window_colour_mode_view.png"));

    w().switchViewMode(2);
    ASSERT_TRUE(settle());
    shot = stableFrame();
    EXPECT_TRUE(Near(at(shot, leftX, midY), 0, 0, 0, 1)) << at(shot, leftX, midY).name().toStdString();
    EXPECT_TRUE(Near(at(shot, rightX, midY), 255, 255, 255, 1)) << at(shot, rightX, midY).name().toStdString();
    EXPECT_EQ(w().workSpace.DrawExtraMode_Mask(), Tavno::Document::eDrawExtraMode(4));

    // A mode outside 0..3 changes nothing.
    w().switchViewMode(7);
    ASSERT_TRUE(settle());
    EXPECT_EQ(stableFrame(), shot);
    EXPECT_EQ(w().currentViewMode(), 2);
    EXPECT_EQ(w().workSpace.DrawExtraMode_Mask(), Tavno::Document::eDrawExtraMode(4));

    // Back to the colour background after the mask: opaque orange again.
    w().switchViewMode(3);
    w().switchViewMode(0);
    w().switchViewMode(1);
    ASSERT_TRUE(settle());
    shot = frame();
    EXPECT_TRUE(Near(at(shot, leftX, midY), 255, 102, 0, 1)) << at(shot, leftX, midY).name().toStdString();

    // No mode change is a history step.
    EXPECT_EQ(w().workSpace.GetDocument().get(), state);
    EXPECT_FALSE(w().workSpace.IsChangedStatus());
    EXPECT_FALSE(w().workSpace.InTransaction());
}

TEST_F(ViewModes, a_new_background_colour_switches_to_the_colour_mode)
{
    w().switchViewMode(2);
    w().btnPopupColor->SetButtonColor(QColor(20, 200, 40));
    emit w().btnPopupColor->valueChanged(QColor(20, 200, 40).rgba());
    ASSERT_TRUE(settle());
    EXPECT_EQ(w().currentViewMode(), 1);
    EXPECT_EQ(w().backgroundColor, QColor(20, 200, 40));
    EXPECT_EQ(w().viewModeButtons[1]->palette().color(QPalette::Button), QColor(20, 200, 40));
    EXPECT_EQ(w().viewModeButton->palette().color(QPalette::Window), QColor(20, 200, 40));
    const QImage shot = frame();
    EXPECT_TRUE(Near(at(shot, kWidth / 4, kHeight / 2), 20, 200, 40, 1));
}

TEST_F(ViewModes, zoom_steps_follow_the_ladder)
{
    struct Case {
        double from;
        bool in;
        double to;
    };
    const Case cases[] = {
        {0.5, true, 0.66}, {0.45, true, 0.5}, {16, true, 16},   {1, true, 1.25},
        {0.5, false, 0.33}, {0.6, false, 0.5}, {0.05, false, 0.05}, {2, false, 1.75},
        // Beyond the ladder's ends, as a fit of a very long or a tiny image leaves it.
        {0.02, false, 0.02}, {0.02, true, 0.05}, {40, true, 40}, {40, false, 16},
    };
    for (const Case& c : cases) {
        w().mainView->SetImageZoom(c.from, false);
        ASSERT_NEAR(w().mainView->ImageZoom(), c.from, 1e-9);
        ASSERT_TRUE(QMetaObject::invokeMethod(&w(), c.in ? "zoomIn" : "zoomOut"));
        EXPECT_NEAR(w().mainView->ImageZoom(), c.to, 1e-9) << c.from << (c.in ? " in" : " out");
    }
}

TEST_F(ViewModes, the_split_views_are_set_up_once)
{
    DV::ImageWindow* view = w().mainView;
    EXPECT_EQ(view->SplitMode(), DV::SplitTabbed);
    EXPECT_EQ(view->SplitTabbedIndex(), DV::SplitMaster);
    ASSERT_TRUE(view->MasterViewport() && view->SlaveViewport());
    EXPECT_EQ(view->WindowLayout()->TabButton(DV::SplitMaster)->text(), QStringLiteral("Masking"));
    EXPECT_EQ(view->WindowLayout()->TabButton(DV::SplitSlave)->text(), QStringLiteral("Original"));
    const auto* strokes = &w().dataUtils.strokesPyramid;
    for (Tavno::GPU::FastViewport* v : {view->MasterViewport(), w().mainNavigator->Viewport()}) {
        ASSERT_TRUE(v->IsConnected(strokes));
        EXPECT_FLOAT_EQ(v->Opacity(strokes), 0.6f);
        EXPECT_EQ(v->DrawEffect(strokes), DV::deOverlay);
    }
    ASSERT_TRUE(view->SlaveViewport()->IsConnected(&w().dataUtils.srcPyramid));
    EXPECT_EQ(view->SlaveViewport()->DrawEffect(&w().dataUtils.srcPyramid), DV::deMainPlane);
    // A later call only zooms: what the user changed stays.
    view->SetSplitTitles(DV::SplitSlave, QStringLiteral("Mine"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&w(), "zoomInit"));
    EXPECT_EQ(view->WindowLayout()->TabButton(DV::SplitSlave)->text(), QStringLiteral("Mine"));
    // Any mode brings the masking view to the front of the tabs.
    view->SetSplitTabbedIndex(DV::SplitSlave, true);
    w().switchViewMode(0);
    EXPECT_EQ(view->SplitTabbedIndex(), DV::SplitMaster);
}

// A display that states a profile of its own: the shown colours are the picture's converted
// into it (LittleCMS as the reference); the system display of the test (no profile) shows them
// as they are.
using FixedScreen = TestSupport::FixedScreenProfile;

TEST_F(ViewModes, the_view_shows_colours_in_the_display_profile)
{
    namespace DS = Tavno::DataStorage;
    const char adobePath[] = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    const int rightX = 3 * kWidth / 4, midY = kHeight / 2;
    w().switchViewMode(1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Near(at(frame(), rightX, midY), 30, 60, 200, 1)) << "the test display has no profile: colours pass";

    auto previous = DS::SetScreenProfileProvider(std::make_unique<FixedScreen>(QString::fromLatin1(adobePath)));
    DS::ManagerCMM_Profile()->NotifyDisplayChanged();
    w().mainView->MasterViewport()->update();
    ASSERT_TRUE(settle());
    const QColor shown = at(frame(), rightX, midY);

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE adobe = cmsOpenProfileFromFile(adobePath, "r");
    ASSERT_NE(adobe, nullptr);
    cmsHTRANSFORM reference = cmsCreateTransform(srgb, TYPE_RGB_8, adobe, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const unsigned char in[3] = {30, 60, 200};
    unsigned char out[3] = {};
    cmsDoTransform(reference, in, out, 1);
    cmsDeleteTransform(reference);
    cmsCloseProfile(adobe);
    cmsCloseProfile(srgb);
    DS::SetScreenProfileProvider(std::move(previous));
    DS::ManagerCMM_Profile()->NotifyDisplayChanged();

    ASSERT_FALSE(Near(QColor(out[0], out[1], out[2]), 30, 60, 200, 3)) << "the reference must differ to tell";
    EXPECT_TRUE(Near(shown, out[0], out[1], out[2], 2))
        << shown.name().toStdString() << " against " << QColor(out[0], out[1], out[2]).name().toStdString();
}

// The run's first edit of the work space is a blocking call that the GUI thread serves from
// its event loop: a window that waited for the run without cancelling it and without serving
// events would never finish closing.
TEST_F(ViewModes, destroying_the_window_during_an_engine_run_cancels_the_run_instead_of_hanging)
{
    TestSupport::Watchdog watchdog("main window destroyed during a run");
    CalcThread* run = w().calcThread;
    ASSERT_TRUE(run);
    run->progress.setCancelled(false);
    run->mode = 1;
    run->start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return run->isRunning(); }));
    m_Window.reset();
    SUCCEED();
}

} // namespace

namespace {

TEST_F(ViewModes, a_choice_in_the_view_mode_menu_closes_it)
{
    // The menu runs its own loop from the button; the choice is a click on a mode button in it.
    bool shown = false, closedAfter = false;
    TestSupport::WhenShown<QMenu> script([&](QMenu* menu) {
        shown = menu == w().viewModeMenu;
        QTest::mouseClick(w().viewModeButtons[2], Qt::LeftButton);
        closedAfter = !w().viewModeMenu->isVisible();
        // Whatever happened, the menu's loop ends.
        w().viewModeMenu->hide();
    });
    w().viewModeButton->click();
    EXPECT_TRUE(script.ran());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedAfter);
    EXPECT_EQ(w().currentViewMode(), 2);
}

} // namespace

// A dock layout as a person sees it: a main window with panel groups (one with tabs) on its
// left and right, a tool palette on top, a minimised group, and a floating dock; the screen is
// kept as a picture beside the test program.
#include "EventWaits.h"
#include "DockingTestSupport.h"

#include "widgets/docking/Overlay.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QStatusBar>

namespace {

using namespace DockingTest;

class DockGalleryTest : public DockingTestBase {};

TEST_F(DockGalleryTest, a_dock_layout_with_tabs_a_palette_and_a_floating_dock)
{
    auto w = window(QSize(1000, 640), QPoint(20, 20));
    auto* bar = new QStatusBar;
    bar->resize(bar->sizeHint());
    w->setStatusBar(bar);

    GUI::DockPanel* layers = panel(w.get(), "layers", QStringLiteral("Layers"), QSize(220, 200));
    GUI::DockPanel* history = panel(w.get(), "history", QStringLiteral("History"), QSize(220, 160));
    GUI::DockPanel* channels = panel(w.get(), "channels", QStringLiteral("Channels"), QSize(220, 160));
    GUI::DockPanel* navigator = panel(w.get(), "navigator", QStringLiteral("Navigator"), QSize(220, 180));
    auto* info = new GUI::DockPanel("info", w.get());
    info->setWindowTitle(QStringLiteral("Info"));
    info->setCloseButtonVisible(true);
    info->setWidget(new Content(QSize(200, 120)));
    GUI::DockPanel* swatches = panel(w.get(), "swatches", QStringLiteral("Swatches"), QSize(200, 140));
    w->rightSideOptions().setMinimum(210);
    w->addDockPanel(GUI::LeftDockArea, layers);
    layers->Group()->addDockPanel(history);
    layers->Group()->addDockPanel(channels);
    w->addDockPanel(GUI::LeftDockArea, navigator);
    w->addDockPanel(GUI::RightDockArea, info);
    w->addDockPanel(GUI::RightDockArea, swatches);

    auto* palette = new GUI::ToolPalette("tools", w.get());
    palette->setWindowTitle(QStringLiteral("Tools"));
    for (const char* name : {"Brush", "Eraser", "Wand", "Lasso"})
        palette->addAction(QString::fromLatin1(name));
    palette->addSeparator();
    palette->addAction(QStringLiteral("Zoom"));
    w->addToolPalette(GUI::TopDockArea, palette);

    ASSERT_TRUE(showWindow(w.get()));
    swatches->Group()->setMinimized(true);
    settle();

    // A floating dock made as a drag leaves it: a group of its own dropped where no zone is.
    GUI::DockPanel* brushes = panel(w.get(), "brushes", QStringLiteral("Brushes"), QSize(200, 150));
    w->addDockPanel(GUI::RightDockArea, brushes);
    settle();
    GUI::DockPanelGroup* group = brushes->Group();
    const QPoint grip = group->mapToGlobal(QPoint(group->width() - 40, 6));
    press(group, grip);
    const QPoint away(700, 300);
    dragTo(group, away);
    release(group, away);
    settle();
    auto* floating = qobject_cast<GUI::FloatingDock*>(group->parentWidget());
    ASSERT_NE(floating, nullptr) << "the group floats";
    EXPECT_TRUE(floating->isVisible());
    EXPECT_EQ(floating->windowOpacity(), 1.0);
    EXPECT_TRUE(WidgetsTest::waitUntil([&] { return floating->windowHandle() && floating->windowHandle()->isExposed(); }));
    settle();

    const QImage shot = screenShot();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(picturePath(QStringLiteral("dock_layout.png"))));
    const QImage mainShot = w->grab().toImage();
    EXPECT_TRUE(mainShot.save(picturePath(QStringLiteral("dock_main_window.png"))));

    // What the picture shows: the groups stand on their sides, the palette on top.
    EXPECT_EQ(w->mainLayout()->widgetArea(layers->Group()->parentWidget()), GUI::LeftDockArea);
    EXPECT_EQ(w->mainLayout()->widgetArea(info->Group()->parentWidget()), GUI::RightDockArea);
    EXPECT_EQ(w->mainLayout()->widgetArea(palette->parentWidget()), GUI::TopDockArea);
    EXPECT_TRUE(layers->Group()->groupLayout()->tabBar()->isVisible()) << "three tabs";
    EXPECT_EQ(layers->Group()->groupLayout()->tabBar()->count(), 3);
    EXPECT_TRUE(swatches->Group()->isMinimized());

    // The same floating dock dragged over the gap between the left groups: the zone shows.
    const QPoint header = floating->mapToGlobal(QPoint(60, 6));
    const QPoint gap = navigator->Group()->mapToGlobal(QPoint(60, 2));
    press(floating, header);
    dragTo(floating, gap);
    settle();
    GUI::BaseDock* target = GUI::BaseDock::sDockList.active().dock();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target, navigator->Group()->parentWidget()) << "the left line";
    EXPECT_TRUE(target->overlay()->isVisible());
    settle();
    EXPECT_TRUE(screenShot().save(picturePath(QStringLiteral("dock_drop_zone.png"))));
    release(floating, gap);
    settle();
    EXPECT_EQ(brushes->Group()->parentWidget(), target) << "dropped into the line";
    EXPECT_FALSE(target->overlay()->isVisible());
}

} // namespace

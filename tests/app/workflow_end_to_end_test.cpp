// The program used end to end: the main function opens a picture of a soft disc whose alpha is
// known; in the auto mode the keep pencil is drawn across the disc and the drop pencil round it
// and along the border with the mouse on the masking view; the process command makes the mask,
// the view modes show it, undo and redo move through it, and the result and the project are
// saved. The window is left as a screenshot in the build folder.
#include "AppSession.h"
#include "DialogAnswer.h"
#include "DiscScene.h"
#include "ScriptedSaveDialog.h"
#include "WaitFor.h"
#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "app/FileSaveThread.h"
#include "app/FileLoadThread.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/history/UndoRedoTree.h"
#include "document/scenegraph/SceneGraph.h"
#include "engine/CalcThread.h"
#include "view/gpu/Context.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

std::vector<std::uint8_t> bytesOf(const DS::DataChannel& channel)
{
    std::vector<std::uint8_t> v(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DS::getData(channel, channel.rect(), v.data(), unsigned(channel.width()) * channel.elementSize());
    return v;
}

std::vector<std::string> historyTexts(const Doc::WorkSpace& ws)
{
    std::vector<std::string> texts;
    if (const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState()))
        for (const Doc::UndoRedo::DataHolder& e : g->Entries())
            texts.push_back(e.undoText.toStdString());
    return texts;
}

using Tavno::Detail::PointT;
using Path = std::vector<PointT<double>>;

int historySize(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? int(g->Entries().size()) : 0;
}

// A mouse event as the platform delivers it: spontaneous, through the application's filters
// (the image window filters its viewports), so that the application keeps its button state.
void deliverMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, QPointF(target->mapToGlobal(pos.toPoint())), button, buttons, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(target, &e);
}

// Image points along a closed circle, about `step` viewport pixels apart at the given zoom.
Path circle(double cx, double cy, double r, double zoom, double step = 8.0)
{
    const int n = std::max(12, int(std::ceil(2 * M_PI * r * zoom / step)));
    Path p;
    for (int i = 0; i <= n; ++i)
        p.emplace_back(cx + r * std::cos(2 * M_PI * i / n), cy + r * std::sin(2 * M_PI * i / n));
    return p;
}

// The corners joined by straight runs, cut into steps of about `step` viewport pixels.
Path polyline(const Path& corners, double zoom, double step = 8.0)
{
    Path p{corners.front()};
    for (std::size_t k = 1; k < corners.size(); ++k) {
        const PointT<double> a = corners[k - 1], b = corners[k];
        const int n = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * zoom / step)));
        for (int i = 1; i <= n; ++i)
            p.emplace_back(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n);
    }
    return p;
}

// One pencil stroke with the left button held, as a hand draws it on the masking view: image
// points go through the view's own transform to the viewport. True when every point lay on the
// viewport and the stroke became one history step.
bool drawStroke(PluginUI& window, const Path& imagePath)
{
    Tavno::GPU::FastViewport* viewport = window.mainView->MasterViewport();
    std::vector<QPointF> points;
    for (const PointT<double>& q : imagePath) {
        const PointT<double> v = viewport->Image2Viewport(q);
        if (!QRectF(viewport->rect()).contains(v.x, v.y))
            return false;
        points.emplace_back(v.x, v.y);
    }
    const int before = historySize(window.workSpace);
    deliverMouse(viewport, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    for (std::size_t i = 1; i < points.size(); ++i) {
        deliverMouse(viewport, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
        // The job thread draws while the hand moves on.
        QCoreApplication::processEvents();
    }
    deliverMouse(viewport, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
    // The step is in the history before the tool's thread has ended its turn, and until then the
    // window refuses commands as busy: the stroke is done when the tool is at rest.
    return TestSupport::waitUntil([&] {
        return !window.strokeTool.StrokeOpen() && historySize(window.workSpace) == before + 1 && !window.toolEditOpen();
    });
}

// Until the compositor is valid, the master viewport rests and what they queued has run.
bool settle(PluginUI& window)
{
    return TestSupport::waitUntil([&] {
               return window.workSpace.SceneGraph().State() == 4 && window.workSpace.DeferredViewWork() == 0;
           }) &&
           TestSupport::waitUntil([&] { return window.mainView->MasterViewport()->AnimationTimerId() == 0; }) &&
           TestSupport::waitForQueued();
}

// What the masking view shows over image pixels.
std::vector<QColor> shownAt(PluginUI& window, const std::vector<PointT<int>>& pixels)
{
    Tavno::GPU::FastViewport* viewport = window.mainView->MasterViewport();
    QOpenGLWidget* surface = viewport->Context() ? viewport->Context()->Surface() : nullptr;
    std::vector<QColor> colours;
    if (!settle(window) || !surface)
        return colours;
    surface->grabFramebuffer();
    if (!settle(window))
        return colours;
    const QImage frame = surface->grabFramebuffer();
    for (const PointT<int>& p : pixels) {
        const PointT<double> v = viewport->Image2Viewport(PointT<double>(p.x + 0.5, p.y + 0.5));
        const QPoint at(int(std::floor(v.x)), int(std::floor(v.y)));
        colours.push_back(frame.rect().contains(at) ? QColor(frame.pixel(at)) : QColor());
    }
    return colours;
}

// Empty when the colour lies within the tolerance of the expected one, else what was shown.
std::string near(const QColor& c, int r, int g, int b, int tolerance)
{
    if (c.isValid() && std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
        std::abs(c.blue() - b) <= tolerance)
        return {};
    return QStringLiteral("%1 %2 %3 instead of %4 %5 %6")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(r)
        .arg(g)
        .arg(b)
        .toStdString();
}

TEST(Workflow, a_disc_opened_from_the_command_line_is_cut_out_by_the_process_command_and_undone)
{
    // The masking view is drawn with OpenGL on the X display.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ShellTest::ShellSandbox sandbox;
    QTemporaryDir dir;
    const RunTest::DiscScene scene(240, 160);
    const QImage picture = scene.picture();
    const QString file = dir.filePath(QStringLiteral("disc.png"));
    ASSERT_TRUE(picture.save(file));
    const std::size_t n = scene.alpha.size();

    // Where the hand draws, in image pixels: the keep pencil across the disc and in a ring inside
    // its edge, the drop pencil in a ring outside it and along the image border.
    const double cx = scene.cx, cy = scene.cy, r = scene.radius;
    const int w = scene.width, h = scene.height;
    const double zoom = 1.5;
    const std::vector<Path> keepPaths = {
        polyline({{cx - 0.65 * r, cy}, {cx + 0.65 * r, cy}}, zoom),
        polyline({{cx, cy - 0.65 * r}, {cx, cy + 0.65 * r}}, zoom),
        circle(cx, cy, 0.8 * r, zoom),
    };
    const std::vector<Path> dropPaths = {
        circle(cx, cy, 1.35 * r, zoom),
        polyline({{4, 4}, {w - 4.0, 4}, {w - 4.0, h - 4.0}, {4, h - 4.0}, {4, 4}}, zoom),
    };
    // The stroke codes the pencils must leave (1 drop, 2 keep, 0 none), by the geometry above
    // and the pencils' diameter of 10 pixels.
    struct Mark {
        const char* where;
        double x, y;
        int code;
    };
    const double d45 = std::sqrt(0.5);
    const Mark marks[] = {
        {"centre", cx, cy, 2},
        {"cross, left end", cx - 0.6 * r, cy, 2},
        {"cross, bottom end", cx, cy + 0.6 * r, 2},
        {"inner ring, top", cx, cy - 0.8 * r, 2},
        {"inner ring, lower right", cx + 0.8 * r * std::cos(1.0), cy + 0.8 * r * std::sin(1.0), 2},
        {"outer ring, left", cx - 1.35 * r, cy, 1},
        {"outer ring, lower left", cx + 1.35 * r * std::cos(2.0), cy + 1.35 * r * std::sin(2.0), 1},
        {"top left corner", 1, 1, 1},
        {"right border", w - 2.0, h / 2.0, 1},
        {"bottom border", w / 2.0, h - 2.0, 1},
        {"disc between cross and ring", cx + 0.55 * r * d45, cy + 0.55 * r * d45, 0},
        {"between disc and outer ring", cx + 1.1 * r * d45, cy - 1.1 * r * d45, 0},
        {"between outer ring and border", cx - 1.6 * r, cy, 0},
    };

    bool opened = false, finished = false, undoOn = false, masterShown = false, overlayOn = false;
    bool keepDrawn = false, dropDrawn = false, settled = false, historyMoved = false;
    int runs = 0, strokeSteps = 0;
    double shownZoom = 0.0;
    std::vector<std::string> history;
    std::vector<std::uint8_t> strokes, result, undone, redone, reopenedMask;
    QString imageProposed, projectProposed, nameAfterSave, shownTab;
    bool imageSaved = false, projectSaved = false, unchangedAfterSave = false, reopened = false, sameStrokes = false;
    QStringList leftovers{QStringLiteral("not read")};
    QImage savedCopy;
    int reopenedLayers = 0, askedOnClose = 0;
    // The view over the centre of the disc and a corner of the background, in each mode.
    const std::vector<PointT<int>> probes = {{int(cx), int(cy)}, {6, 6}};
    std::vector<QColor> colourMode, maskMode, maskUndone, maskRedone, softShown;
    // Two pixels of the soft edge, one more transparent and one more opaque, as the run left them.
    std::vector<PointT<int>> soft;
    std::vector<int> softValues;
    ShellTest::Arguments arguments({file});
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        // Out of the top-left corner, where the programs that other tests start appear on the
        // shared display.
        window.move(750, 500);
        QTimer::singleShot(0, &window, [&] {
            opened = TestSupport::waitUntil([&] { return window.currentFileName == QStringLiteral("disc.png"); });
            if (!opened) {
                window.close();
                return;
            }
            window.btnAuto->click();
            // Closer in, so that the view's transform is not the identity.
            settled = settle(window);
            QMetaObject::invokeMethod(&window, "zoomIn");
            QMetaObject::invokeMethod(&window, "zoomIn");
            settled = settle(window) && settled;
            shownZoom = window.mainView->MasterViewport()->ImageZoom();

            const int before = historySize(window.workSpace);
            // A pencil's button is pressed unless it is already down (a second press puts it away).
            const auto take = [&](QToolButton* pencil) {
                if (!pencil->isChecked())
                    pencil->click();
                return window.mainView->Tool() == &window.strokeTool;
            };
            const auto draw = [&](const Path& p) { return drawStroke(window, p); };
            keepDrawn = take(window.btnBluePen) && std::all_of(keepPaths.begin(), keepPaths.end(), draw);
            dropDrawn = take(window.btnRedPen) && std::all_of(dropPaths.begin(), dropPaths.end(), draw);
            strokeSteps = historySize(window.workSpace) - before;
            strokes = bytesOf(*window.dataUtils.strokesPyramid.channelReadOnly(DS::Indexed));
            overlayOn = window.btnShowStroke->isChecked();
            if (!keepDrawn || !dropDrawn) {
                // Without strokes the engine would stop at a message box.
                window.workSpace.ClearChangedStatus(window.currentFileName);
                window.close();
                return;
            }

            QObject::connect(window.calcThread, &QThread::started, [&] { ++runs; });
            window.btnRun->click();
            // A second request while the first runs is ignored.
            QMetaObject::invokeMethod(&window, "run");
            finished = TestSupport::waitUntil(
                           [&] { return !window.calcThread->isRunning() && window.btnUndo->isEnabled(); },
                           2 * TestSupport::kWaitMs) &&
                       TestSupport::waitForQueued();
            history = historyTexts(window.workSpace);
            undoOn = window.btnUndo->isEnabled();
            masterShown = window.mainView->SplitTabbedIndex() == Tavno::DataView::SplitMaster;
            shownTab = window.mainView->WindowLayout()->TabButton(window.mainView->SplitTabbedIndex())->text();
            const auto foreground = [&] { return window.workSpace.GetDocument()->GetLayer(window.dataUtils.idForeground); };
            result = bytesOf(*foreground()->Mask());
#ifdef MATTECORE_WINDOW_SCREENSHOTS
            // For a person to look at: the cut-out over the transparent background, with the strokes.
            settled = settle(window) && settled;
            window.grab().save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/workflow_disc.png"));
#endif

            // The image save in the transparent mode proposes the opened PNG; the copy is written
            // where the dialog says.
            const auto saveEnded = [&] {
                return TestSupport::waitUntil(
                    [&] { return window.saveThread && !window.saveThread->isRunning() && window.serviceTopPanel->isEnabled(); });
            };
            ShellTest::ScriptedSaveDialog::install();
            ShellTest::ScriptedSaveDialog::target = dir.filePath(QStringLiteral("copy.png"));
            window.btnFileSave->click();
            imageProposed = ShellTest::ScriptedSaveDialog::proposed;
            imageSaved = saveEnded() && window.lastSaveSucceeded;
            savedCopy = QImage(dir.filePath(QStringLiteral("copy.png")));

            // The other modes, without the strokes over them; then undo and redo seen in the mask mode.
            window.btnShowStroke->click();
            window.viewModeButtons[1]->click();
            colourMode = shownAt(window, probes);
            window.viewModeButtons[2]->click();
            maskMode = shownAt(window, probes);
            for (const auto& [lo, hi] : {std::pair<int, int>{30, 100}, std::pair<int, int>{155, 225}})
                for (std::size_t i = 0; i < result.size(); ++i)
                    if (result[i] >= lo && result[i] <= hi) {
                        soft.emplace_back(int(i % std::size_t(w)), int(i / std::size_t(w)));
                        softValues.push_back(result[i]);
                        break;
                    }
            softShown = shownAt(window, soft);
            // A history move brings the working channels of its state back (the strokes were
            // drawn in the transparent mode), so the mask mode is chosen again after each.
            window.btnUndo->click();
            historyMoved = TestSupport::waitUntil([&] { return window.workSpace.CanRedo(); }) &&
                           TestSupport::waitForQueued();
            undone = bytesOf(*foreground()->Mask());
            window.viewModeButtons[2]->click();
            maskUndone = shownAt(window, probes);
            window.btnRedo->click();
            historyMoved = TestSupport::waitUntil([&] { return !window.workSpace.CanRedo(); }) &&
                           TestSupport::waitForQueued() && historyMoved;
            redone = bytesOf(*foreground()->Mask());
            window.viewModeButtons[2]->click();
            maskRedone = shownAt(window, probes);

            // The project, in the colour mode: proposed beside the last target, written without
            // leftovers, reopened as it was.
            window.viewModeButtons[1]->click();
            ShellTest::ScriptedSaveDialog::target = dir.filePath(QStringLiteral("disc.tavno"));
            window.btnTavnoSave->click();
            projectProposed = ShellTest::ScriptedSaveDialog::proposed;
            projectSaved = saveEnded() && window.lastSaveSucceeded;
            nameAfterSave = window.currentFileName;
            unchangedAfterSave = !window.workSpace.IsChangedStatus();
            leftovers = QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
            const std::vector<std::uint8_t> strokesBefore =
                bytesOf(*window.dataUtils.strokesPyramid.channelReadOnly(DS::Indexed));
            QSignalSpy reopenSpy(&window, &PluginUI::fileOpened);
            window.loadImage(dir.filePath(QStringLiteral("disc.tavno")), false);
            reopened = reopenSpy.wait(TestSupport::kWaitMs) && window.currentFileName == QStringLiteral("disc.tavno");
            if (reopened) {
                reopenedLayers = int(window.workSpace.GetDocument()->GetRootGroup()->Children().size());
                reopenedMask = bytesOf(*foreground()->Mask());
                sameStrokes = bytesOf(*window.dataUtils.strokesPyramid.channelReadOnly(DS::Indexed)) == strokesBefore;
            }
            ShellTest::ScriptedSaveDialog::uninstall();
            // An open project is always offered for saving on closing.
            ShellTest::DialogAnswer dontSave(QStringLiteral("&Don't save"));
            window.close();
            askedOnClose = dontSave.titles.size();
        });
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(settled) << "the view did not come to rest";

    // The pencils: every point on the view, one history step per stroke, the codes where drawn.
    EXPECT_NEAR(shownZoom, zoom, 1e-9);
    EXPECT_TRUE(keepDrawn);
    EXPECT_TRUE(dropDrawn);
    EXPECT_EQ(strokeSteps, int(keepPaths.size() + dropPaths.size()));
    EXPECT_TRUE(overlayOn) << "a pencil stroke shows the hidden strokes";
    ASSERT_EQ(strokes.size(), n);
    for (const Mark& m : marks)
        EXPECT_EQ(int(strokes[std::size_t(m.y) * w + std::size_t(m.x)]), m.code) << m.where;

    ASSERT_TRUE(finished);
    EXPECT_EQ(runs, 1);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), "Process Mattecore");
    EXPECT_EQ(std::count(history.begin(), history.end(), std::string("Process Mattecore")), 1);
    EXPECT_TRUE(undoOn);
    EXPECT_TRUE(masterShown);
    EXPECT_EQ(shownTab.toStdString(), "Masking");
    ASSERT_EQ(result.size(), n);
    EXPECT_GE(scene.hardIoU(result), 0.98);
    // Undo brings back the opened picture's mask (an opaque picture: all white), redo the cut.
    EXPECT_TRUE(historyMoved);
    EXPECT_EQ(undone, std::vector<std::uint8_t>(n, 255));
    EXPECT_EQ(redone, result);

    // Transparent view: the saved copy's alpha is the cut-out.
    EXPECT_EQ(imageProposed.toStdString(), file.toStdString());
    ASSERT_TRUE(imageSaved);
    ASSERT_EQ(savedCopy.size(), picture.size());
    std::vector<std::uint8_t> savedAlpha;
    for (int y = 0; y < savedCopy.height(); ++y)
        for (int x = 0; x < savedCopy.width(); ++x)
            savedAlpha.push_back(std::uint8_t(qAlpha(savedCopy.pixel(x, y))));
    EXPECT_GE(scene.hardIoU(savedAlpha), 0.98);

    // The colour mode shows the disc as it was painted and the background colour around it;
    // the mask mode white inside and black outside; undone, white everywhere.
    const QRgb disc = scene.pixels[std::size_t(probes[0].y) * w + std::size_t(probes[0].x)];
    ASSERT_EQ(colourMode.size(), 2u);
    EXPECT_EQ(near(colourMode[0], qRed(disc), qGreen(disc), qBlue(disc), 2), "");
    EXPECT_EQ(near(colourMode[1], 255, 102, 0, 1), "");
    ASSERT_EQ(maskMode.size(), 2u);
    EXPECT_EQ(near(maskMode[0], 255, 255, 255, 2), "");
    EXPECT_EQ(near(maskMode[1], 0, 0, 0, 2), "");
    // The grey map shows the mask's own levels on the soft edge (within what the view's
    // filtering mixes in from the neighbours).
    ASSERT_EQ(softShown.size(), 2u) << "the edge has no soft pixels";
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(near(softShown[k], softValues[k], softValues[k], softValues[k], 24), "") << k;
    ASSERT_EQ(maskUndone.size(), 2u);
    EXPECT_EQ(near(maskUndone[0], 255, 255, 255, 2), "");
    EXPECT_EQ(near(maskUndone[1], 255, 255, 255, 2), "");
    ASSERT_EQ(maskRedone.size(), 2u);
    EXPECT_EQ(near(maskRedone[0], 255, 255, 255, 2), "");
    EXPECT_EQ(near(maskRedone[1], 0, 0, 0, 2), "");

    // The last chosen target (the copy) is where the project is proposed.
    EXPECT_EQ(projectProposed.toStdString(), dir.filePath(QStringLiteral("copy.tavno")).toStdString());
    EXPECT_TRUE(projectSaved);
    // The window names the project it now works in.
    EXPECT_EQ(nameAfterSave, QStringLiteral("disc.tavno"));
    EXPECT_TRUE(unchangedAfterSave);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopenedLayers, 3);
    EXPECT_EQ(reopenedMask, result);
    EXPECT_TRUE(sameStrokes);
    EXPECT_EQ(askedOnClose, 1);
}

} // namespace

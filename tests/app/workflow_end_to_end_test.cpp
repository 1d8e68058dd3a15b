// The program used end to end: the main function opens a picture of a soft disc whose alpha is
// known, keep and drop strokes are painted, the process command makes the mask, undo and redo
// move through it. The window is left as a screenshot in the build folder.
#include "AppSession.h"
#include "DialogAnswer.h"
#include "DiscScene.h"
#include "ScriptedSaveDialog.h"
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
#include "view/window/ImageWindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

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

// The keep and drop strokes as the pencils leave them: one history step.
void paintStrokes(PluginUI& window, const std::vector<std::uint8_t>& codes, int width, int height)
{
    const Tavno::Detail::RectT<int> rect(0, 0, width, height);
    DS::setData(*window.dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), rect, codes.data(), unsigned(width));
    window.workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
    window.dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(rect));
    window.workSpace.Commit();
}

TEST(Workflow, a_disc_opened_from_the_command_line_is_cut_out_by_the_process_command_and_undone)
{
    ShellTest::ShellSandbox sandbox;
    QTemporaryDir dir;
    const RunTest::DiscScene scene(240, 160);
    QImage picture(scene.width, scene.height, QImage::Format_ARGB32);
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x)
            picture.setPixel(x, y, scene.pixels[std::size_t(y) * scene.width + x]);
    const QString file = dir.filePath(QStringLiteral("disc.png"));
    ASSERT_TRUE(picture.save(file));
    const std::size_t n = scene.alpha.size();

    bool opened = false, finished = false, undoOn = false, masterShown = false;
    int runs = 0;
    std::vector<std::string> history;
    std::vector<std::uint8_t> result, undone, redone, reopenedMask;
    QString imageProposed, projectProposed, nameAfterSave;
    bool imageSaved = false, projectSaved = false, unchangedAfterSave = false, reopened = false, sameStrokes = false;
    QStringList leftovers{QStringLiteral("not read")};
    QImage savedCopy;
    int reopenedLayers = 0, askedOnClose = 0;
    ShellTest::Arguments arguments({file});
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        QTimer::singleShot(0, &window, [&] {
            opened = QTest::qWaitFor([&] { return window.currentFileName == QStringLiteral("disc.png"); }, 30000);
            if (!opened) {
                window.close();
                return;
            }
            window.btnAuto->click();
            paintStrokes(window, scene.strokes, scene.width, scene.height);
            QObject::connect(window.calcThread, &QThread::started, [&] { ++runs; });
            window.btnRun->click();
            // A second request while the first runs is ignored.
            QMetaObject::invokeMethod(&window, "run");
            finished = QTest::qWaitFor([&] { return !window.calcThread->isRunning() && window.btnUndo->isEnabled(); },
                                       120000);
            QTest::qWait(100);
            history = historyTexts(window.workSpace);
            undoOn = window.btnUndo->isEnabled();
            masterShown = window.mainView->SplitTabbedIndex() == Tavno::DataView::SplitMaster;
            const auto foreground = [&] { return window.workSpace.GetDocument()->GetLayer(window.dataUtils.idForeground); };
            result = bytesOf(*foreground()->Mask());
#ifdef MATTECORE_WINDOW_SCREENSHOTS
            (void)QTest::qWaitFor([&] {
                return window.workSpace.SceneGraph().State() == 4 && window.workSpace.DeferredViewWork() == 0;
            }, 5000);
            QTest::qWait(300);
            window.grab().save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/workflow_disc.png"));
#endif
            QMetaObject::invokeMethod(&window, "undo");
            QTest::qWait(50);
            undone = bytesOf(*foreground()->Mask());
            QMetaObject::invokeMethod(&window, "redo");
            QTest::qWait(50);
            redone = bytesOf(*foreground()->Mask());

            // The image save proposes the opened PNG; the copy is written where the dialog says.
            const auto saveEnded = [&] {
                return QTest::qWaitFor(
                    [&] { return window.saveThread && !window.saveThread->isRunning() && window.serviceTopPanel->isEnabled(); },
                    60000);
            };
            ShellTest::ScriptedSaveDialog::install();
            ShellTest::ScriptedSaveDialog::target = dir.filePath(QStringLiteral("copy.png"));
            window.btnFileSave->click();
            imageProposed = ShellTest::ScriptedSaveDialog::proposed;
            imageSaved = saveEnded() && window.lastSaveSucceeded;
            savedCopy = QImage(dir.filePath(QStringLiteral("copy.png")));

            // The project: proposed beside the picture, written without leftovers, reopened as it was.
            ShellTest::ScriptedSaveDialog::target = dir.filePath(QStringLiteral("disc.tavno"));
            window.btnTavnoSave->click();
            projectProposed = ShellTest::ScriptedSaveDialog::proposed;
            projectSaved = saveEnded() && window.lastSaveSucceeded;
            nameAfterSave = window.currentFileName;
            unchangedAfterSave = !window.workSpace.IsChangedStatus();
            leftovers = QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
            const std::vector<std::uint8_t> strokesBefore =
                bytesOf(*window.dataUtils.strokesPyramid.channelReadOnly(DS::Indexed));
            window.loadImage(dir.filePath(QStringLiteral("disc.tavno")), false);
            reopened = QTest::qWaitFor([&] { return window.currentFileName == QStringLiteral("disc.tavno"); }, 30000);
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
    ASSERT_TRUE(finished);
    EXPECT_EQ(runs, 1);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), "Process Mattecore");
    EXPECT_EQ(std::count(history.begin(), history.end(), std::string("Process Mattecore")), 1);
    EXPECT_TRUE(undoOn);
    EXPECT_TRUE(masterShown);
    ASSERT_EQ(result.size(), n);
    EXPECT_GE(scene.hardIoU(result), 0.98);
    // Undo brings back the opened picture's mask (an opaque picture: all white), redo the cut.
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

    // The last chosen target (the copy) is where the project is proposed.
    EXPECT_EQ(projectProposed.toStdString(), dir.filePath(QStringLiteral("copy.tavno")).toStdString());
    EXPECT_TRUE(projectSaved);
    EXPECT_EQ(nameAfterSave, QStringLiteral("disc.png"));
    EXPECT_TRUE(unchangedAfterSave);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopenedLayers, 3);
    EXPECT_EQ(reopenedMask, result);
    EXPECT_TRUE(sameStrokes);
    EXPECT_EQ(askedOnClose, 1);
}

} // namespace

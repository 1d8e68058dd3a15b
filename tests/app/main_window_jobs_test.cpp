// Commands while a job owns the document: every command the user can give (keys, menu actions,
// file-open events, drops and the window's command slots) while a project loads, an engine run
// goes on or a save is under way is refused, the program lives, and the document ends as the
// job alone would leave it.
#include "DialogAnswer.h"
#include "DiscScene.h"
#include "ScriptedSaveDialog.h"
#include "StageGate.h"
#include "WindowFixture.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/HotkeyDefinitions.h"
#include "app/PluginUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "app/progressObject.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/DocumentData.h"
#include "document/Selection.h"
#include "document/history/UndoRedoTree.h"
#include "document/ui/HistoryComponent.h"
#include "engine/CalcThread.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"
#include "engine/common/EngineStages.h"
#include "view/window/ImageWindow.h"
#include "widgets/ParamDbl.h"
#include "widgets/colorButton.h"

#include "ui_ChromaKeyUI.h"
#include "ui_HistoryComponent.h"
#include "ui_RefineEdgeUI.h"
#include "Gate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPushButton>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

int historyLength(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? int(g->Entries().size()) : 0;
}

struct Command {
    const char* what;
    std::function<void(PluginUI&, const QString& image, const QString& project)> give;
};

// A key as the user presses it: shortcuts act in the active window, which another program on
// the display may have taken meanwhile.
void press(PluginUI& w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, key, modifiers);
}

// Everything the window answers to, given as the user gives it where that can be done
// without a dialog standing in the way.
const Command kCommands[] = {
    {"Ctrl+R", [](PluginUI& w, const QString&, const QString&) { press(w, Qt::Key_R, Qt::ControlModifier); }},
    {"the menu's run", [](PluginUI& w, const QString&, const QString&) { w.actionSet()->runAction()->trigger(); }},
    {"the run button's slot", [](PluginUI& w, const QString&, const QString&) { QMetaObject::invokeMethod(&w, "run"); }},
    {"a file-open request for an image", [](PluginUI& w, const QString& image, const QString&) {
         QFileOpenEvent open(image);
         QCoreApplication::sendEvent(&w, &open);
     }},
    {"a dropped image", [](PluginUI& w, const QString& image, const QString&) {
         // As the window system delivers it: a drop reaches only a target whose entry took it.
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(image)});
         QWidget* target = w.mainView;
         const QPoint at = target->rect().center();
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(target, &enter);
         if (!enter.isAccepted())
             return;
         QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(target, &move);
         QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(target, &drop);
     }},
    {"a recent project", [](PluginUI& w, const QString&, const QString& project) { w.loadImage(project, true); }},
    {"open project", [](PluginUI& w, const QString&, const QString&) {
         QMetaObject::invokeMethod(&w, "my_btnTavnoLoad_clicked");
     }},
    {"save image", [](PluginUI& w, const QString&, const QString&) {
         QMetaObject::invokeMethod(&w, "my_btnFileSave_clicked");
     }},
    {"save project", [](PluginUI& w, const QString&, const QString&) {
         QMetaObject::invokeMethod(&w, "my_btnTavnoSave_clicked");
     }},
    {"Ctrl+Z", [](PluginUI& w, const QString&, const QString&) { press(w, Qt::Key_Z, Qt::ControlModifier); }},
    {"undo", [](PluginUI& w, const QString&, const QString&) { QMetaObject::invokeMethod(&w, "undo"); }},
    {"redo", [](PluginUI& w, const QString&, const QString&) { QMetaObject::invokeMethod(&w, "redo"); }},
    {"refine edge", [](PluginUI& w, const QString&, const QString&) {
         QMetaObject::invokeMethod(&w, "my_btnRefine_clicked");
     }},
    {"print", [](PluginUI& w, const QString&, const QString&) { QMetaObject::invokeMethod(&w, "my_btnPrint_clicked"); }},
    {"select all", [](PluginUI& w, const QString&, const QString&) { QMetaObject::invokeMethod(&w, "AllSelect"); }},
    {"clear inside the selection", [](PluginUI& w, const QString&, const QString&) {
         QMetaObject::invokeMethod(&w, "delInnerSelect");
     }},
    {"grey mask view", [](PluginUI& w, const QString&, const QString&) {
         QMetaObject::invokeMethod(&w, "ViewBtnClicked", Q_ARG(int, 2));
     }},
    {"the next pen", [](PluginUI& w, const QString&, const QString&) { QMetaObject::invokeMethod(&w, "RotatePens1"); }},
};

// A shape 160 x 120 around the viewport's middle, drawn as the user draws it; its last event
// hands the shape to the tool's thread.
void drawShape(QWidget* viewport, Tavno::ShapeSelectionTool::eShapeType shape)
{
    const QPoint c = viewport->rect().center();
    const auto move = [&](const QPoint& to) {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &e);
    };
    const auto click = [&](const QPoint& at) {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    };
    const QPoint a = c - QPoint(80, 60), b = c + QPoint(80, 60);
    if (shape == Tavno::ShapeSelectionTool::Polylines) {
        click(a);
        click(QPoint(b.x(), a.y()));
        click(b);
        click(a + QPoint(1, 1));
        return;
    }
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, a);
    if (shape == Tavno::ShapeSelectionTool::Freelines) {
        move(QPoint(b.x(), a.y()));
        move(b);
        move(QPoint(a.x(), b.y()));
    }
    move(b);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, b);
}

class WindowJobs : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        ShellTest::WindowFixture::SetUp();
        ShellTest::ScriptedSaveDialog::install();
        // A picture with strokes, saved as a project; the window then shows the project.
        const RunTest::DiscScene scene(900, 700);
        const QImage picture = scene.picture();
        m_Image = m_Dir.filePath(QStringLiteral("disc.png"));
        ASSERT_TRUE(picture.save(m_Image));
        ASSERT_TRUE(open(m_Image, false));
        const Tavno::Detail::RectT<int> rect(0, 0, scene.width, scene.height);
        DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), rect, scene.strokes.data(),
                    unsigned(scene.width));
        w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
        w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(rect));
        w().workSpace.Commit();
        m_Project = m_Dir.filePath(QStringLiteral("disc.tavno"));
        ShellTest::ScriptedSaveDialog::target = m_Project;
        w().saveImage(true);
        ASSERT_TRUE(idle());
        ASSERT_TRUE(w().lastSaveSucceeded);
        ShellTest::ScriptedSaveDialog::target.clear();
        ASSERT_TRUE(open(m_Project, true));
        m_Strokes = strokeCount();
        ASSERT_GT(m_Strokes, 0);
        m_OpenedSteps = historyLength(w().workSpace);
    }
    void TearDown() override
    {
        ShellTest::ScriptedSaveDialog::uninstall();
        ShellTest::WindowFixture::TearDown();
    }

    bool open(const QString& file, bool asProject)
    {
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(file, asProject) && (opened.count() > 0 || opened.wait(TestSupport::kWaitMs)) && idle();
    }
    // Until no job owns the document and the window is usable again.
    bool idle()
    {
        return QTest::qWaitFor([&] { return w().jobState.idle() && w().serviceTopPanel->isEnabled(); }, 120000);
    }
    int strokeCount()
    {
        const DS::DataChannel* strokes = w().dataUtils.StrokesForRun();
        if (!strokes || !w().workSpace.GetDocument())
            return -1;
        const Tavno::Detail::SizeT<int> size = w().workSpace.GetDocument()->GetSize();
        std::vector<std::uint8_t> codes(std::size_t(size.width) * std::size_t(size.height));
        DS::getData(*strokes, Tavno::Detail::RectT<int>(0, 0, size.width, size.height), codes.data(),
                    unsigned(size.width));
        return int(std::count_if(codes.begin(), codes.end(), [](std::uint8_t c) { return c != 0; }));
    }
    // The active selection's value under a point of the master view; -1 without one.
    int selectedAt(const QPoint& viewportPoint)
    {
        const unsigned id = w().workSpace.ActiveSelection();
        const auto& doc = w().workSpace.GetDocument();
        const auto sel = id && doc ? doc->GetSelection(id, false) : Doc::shared_ptr<Doc::Selection>();
        if (!sel || !sel->Raster())
            return -1;
        const Tavno::Detail::PointT<int> p =
            w().mainView->MasterViewport()->Viewport2Image(Tavno::Detail::PointT<int>(viewportPoint.x(), viewportPoint.y()));
        const int x = p.x - sel->Offset().x, y = p.y - sel->Offset().y;
        if (!sel->Raster()->rect().contains(x, y))
            return 0;
        std::uint8_t v = 0;
        DS::getData(*sel->Raster(), Tavno::Detail::RectT<int>(x, y, x + 1, y + 1), &v, 1);
        return v;
    }
    // The working plane's L, A and B bytes, row after row.
    std::vector<std::uint8_t> labBytes()
    {
        const DS::PixelPlane& lab = w().dataUtils.srcLab;
        std::vector<std::uint8_t> bytes(std::size_t(lab.width()) * std::size_t(lab.height()) * 3u);
        if (!bytes.empty())
            DS::getData(lab, lab.rect(), bytes.data(), unsigned(lab.width()) * 3u,
                        DS::PixelFormat(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt8));
        return bytes;
    }
    // Gives every command while `job` owns the document; none may start anything, open a
    // dialog or take the document from the job. With `settle` the event loop runs between
    // the commands, as it does between a user's keys.
    void giveEveryCommand(DocumentJobState::Job job, bool settle)
    {
        const PluginUI& window = w();
        for (const Command& c : kCommands) {
            SCOPED_TRACE(c.what);
            c.give(w(), m_Image, m_Project);
            if (settle)
                ASSERT_TRUE(TestSupport::waitForQueued());
            EXPECT_EQ(window.jobState.owner(), job);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_FALSE(window.modalMode());
            EXPECT_EQ(window.mainView->Tool(), nullptr);
        }
        // The refusals were said.
        EXPECT_FALSE(w().statusBar()->currentMessage().isEmpty());
    }

    // The four shape selection tools of the window.
    struct ShapeTool {
        const char* what;
        Tavno::DataUtils::eToolType type;
        Tavno::ShapeSelectionTool* tool;
    };
    std::vector<ShapeTool> shapeTools()
    {
        return {
            {"rectangle", Tavno::DataUtils::ToolRectangleSelection, &w().rectangleSelectionTool},
            {"ellipse", Tavno::DataUtils::ToolEllipseSelection, &w().ellipseSelectionTool},
            {"lasso", Tavno::DataUtils::ToolFreelinesSelection, &w().freelinesSelectionTool},
            {"polygon", Tavno::DataUtils::ToolPolylinesSelection, &w().polylinesSelectionTool},
        };
    }

    QTemporaryDir m_Dir;
    QString m_Image, m_Project;
    int m_Strokes = 0;
    int m_OpenedSteps = 0;
};

TEST_F(WindowJobs, while_a_project_loads_every_command_is_refused_and_the_project_opens)
{
    QSignalSpy runs(w().calcThread, &QThread::started);
    QSignalSpy loads(w().loadThread, &QThread::started);
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    {
        StageGate gate("lab.rgb");
        ASSERT_TRUE(w().loadImage(m_Project, true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, TestSupport::kWaitMs));
        giveEveryCommand(DocumentJobState::Loading, true);
    }
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    ASSERT_TRUE(idle());
    EXPECT_EQ(runs.count(), 0);
    EXPECT_EQ(loads.count(), 1);
    EXPECT_EQ(w().currentFile(), QFileInfo(m_Project).absoluteFilePath());
    EXPECT_EQ(strokeCount(), m_Strokes);
    EXPECT_EQ(historyLength(w().workSpace), m_OpenedSteps);
    EXPECT_EQ(w().currentViewMode(), 0);
    EXPECT_EQ(w().mainView->Tool(), w().getCheckedTool());
}

TEST_F(WindowJobs, while_a_run_goes_on_every_command_is_refused_and_the_run_commits)
{
    const int steps = historyLength(w().workSpace);
    QSignalSpy runs(w().calcThread, &QThread::started);
    QSignalSpy loads(w().loadThread, &QThread::started);
    {
        StageGate gate("step1.copy");
        QMetaObject::invokeMethod(&w(), "run");
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, TestSupport::kWaitMs));
        giveEveryCommand(DocumentJobState::Running, true);
    }
    ASSERT_TRUE(idle());
    EXPECT_EQ(runs.count(), 1);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_TRUE(w().calcThread->result.load());
    // The run's step and nothing else.
    EXPECT_EQ(historyLength(w().workSpace), steps + 1);
    EXPECT_EQ(w().currentFile(), QFileInfo(m_Project).absoluteFilePath());
    EXPECT_EQ(strokeCount(), m_Strokes);
    EXPECT_EQ(w().currentViewMode(), 0);
    EXPECT_EQ(w().mainView->Tool(), w().getCheckedTool());
}

// On a Russian layout with a Latin one beside it, the key at H's place names the letter Er; Qt's
// shortcuts read it through its key code as H, the hand tool's key. While a run owns the
// document that tool is greyed, and the refusal is said as for the H of a Latin layout.
TEST_F(WindowJobs, a_tool_key_on_a_cyrillic_layout_during_a_run_says_why_it_waits)
{
    // As X delivers it: the letter, the key code of H (43) and the keysym Cyrillic_er.
    const auto pressEr = [&] {
        QApplication::setActiveWindow(&w());
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleExtendedKeyEvent(w().windowHandle(), type, 0x420, Qt::NoModifier, 43, 0x6d2,
                                                           0, QString(QChar(0x440)));
        QWindowSystemInterface::flushWindowSystemEvents();
    };
    QAction* handKey = findHotkey("Hand Tool");
    ASSERT_NE(handKey, nullptr);
    QSignalSpy hand(handKey, &QAction::triggered);
    pressEr();
    ASSERT_EQ(hand.count(), 1) << "the display's keymap does not read key code 43 as H";

    const QString busy = QCoreApplication::translate(
        "PluginUI", "The image is busy. Wait until the current work has finished, or stop it.");
    {
        StageGate gate("step1.copy");
        QMetaObject::invokeMethod(&w(), "run");
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, TestSupport::kWaitMs));
        ASSERT_FALSE(w().btnHandTool->isEnabled());
        w().statusBar()->clearMessage();
        pressEr();
        EXPECT_EQ(w().statusBar()->currentMessage().toStdString(), busy.toStdString());
        EXPECT_EQ(w().jobState.owner(), DocumentJobState::Running);
    }
    ASSERT_TRUE(idle());
}

TEST_F(WindowJobs, while_a_save_goes_on_every_command_is_refused_and_the_file_is_written)
{
    const int steps = historyLength(w().workSpace);
    const QString target = m_Dir.filePath(QStringLiteral("result.png"));
    ShellTest::ScriptedSaveDialog::target = target;
    QSignalSpy runs(w().calcThread, &QThread::started);
    QSignalSpy loads(w().loadThread, &QThread::started);
    QSignalSpy saves(w().saveThread, &QThread::started);
    w().saveImage(false);
    ASSERT_EQ(w().jobState.owner(), DocumentJobState::Saving);
    ShellTest::ScriptedSaveDialog::target.clear();
    // The save may be written already; its end is taken by the event loop, and until then the
    // job owns the document. The commands come before the loop runs again.
    giveEveryCommand(DocumentJobState::Saving, false);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(w().lastSaveSucceeded);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(runs.count(), 0);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(QImage(target).size(), QSize(900, 700));
    EXPECT_EQ(historyLength(w().workSpace), steps);
    EXPECT_EQ(w().currentFile(), QFileInfo(m_Project).absoluteFilePath());
    EXPECT_EQ(strokeCount(), m_Strokes);
    EXPECT_EQ(w().mainView->Tool(), w().getCheckedTool());
}

// The keys that step through tools are no greyed buttons: while a save runs they still choose
// the tool the window shows checked, and the save's end binds that tool, not the one bound
// when the save began.
TEST_F(WindowJobs, a_tool_chosen_by_key_while_a_save_runs_is_the_tool_bound_after_it)
{
    struct Choice {
        const char* what;
        Tavno::DataUtils::eToolType before;
        Qt::Key key;
        Tavno::DataView::AbstractTool* after;
    };
    const Choice choices[] = {
        {"the eyedropper switch from the quick selection", Tavno::DataUtils::ToolQuickSelection, Qt::Key_I,
         &w().brushTool},
        {"the next selection tool from the rectangle", Tavno::DataUtils::ToolRectangleSelection, Qt::Key_V,
         &w().ellipseSelectionTool},
    };
    w().btnManual->click();
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.what);
        w().ToggleToolForce(c.before);
        ASSERT_NE(w().mainView->Tool(), c.after);
        ShellTest::ScriptedSaveDialog::target = m_Dir.filePath(QStringLiteral("chosen.png"));
        w().saveImage(false);
        ShellTest::ScriptedSaveDialog::target.clear();
        ASSERT_EQ(w().jobState.owner(), DocumentJobState::Saving);
        press(w(), c.key, Qt::NoModifier);
        ASSERT_EQ(w().getCheckedTool(), c.after) << "the key chose no other tool";
        ASSERT_TRUE(idle());
        EXPECT_TRUE(w().lastSaveSucceeded);
        EXPECT_EQ(w().mainView->Tool(), c.after);
    }
}

TEST_F(WindowJobs, after_a_job_the_same_commands_act_again)
{
    // The refusals belong to the job: afterwards a run starts and undo takes it back.
    const int steps = historyLength(w().workSpace);
    QSignalSpy runs(w().calcThread, &QThread::started);
    press(w(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs.count() == 1; }, TestSupport::kWaitMs));
    ASSERT_TRUE(idle());
    ASSERT_EQ(historyLength(w().workSpace), steps + 1);
    QMetaObject::invokeMethod(&w(), "undo");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w().btnRedo->isEnabled(); }, TestSupport::kWaitMs));
}

// A stroke under way owns the document as a job does, from its press to its release: the
// commands given in between change nothing, the stroke goes on and ends as one step of its
// own, stored with the document.
TEST_F(WindowJobs, while_a_stroke_is_under_way_every_command_is_refused_and_the_stroke_is_one_step)
{
    struct Case {
        const char* what;
        std::function<void(PluginUI&)> choose;
        const QString step;
    };
    const Case cases[] = {
        {"keep pencil", [](PluginUI& w) { w.ToggleToolForce(Tavno::DataUtils::ToolKeepPencil); },
         QStringLiteral("Keep Area Pencil{TC}PluginUIClass")},
        {"erase brush", [](PluginUI& w) {
             w.btnManual->click();
             w.ToggleToolForce(Tavno::DataUtils::ToolEraseOpacityBrush);
         },
         QStringLiteral("Erase opacity Brush{TC}PluginUIClass")},
    };
    // The selection keys of both modes besides the window's commands; a new pen is a tool
    // change, which ends the stroke.
    const Command keys[] = {
        {"Ctrl+A", [](PluginUI& w, const QString&, const QString&) { press(w, Qt::Key_A, Qt::ControlModifier); }},
        {"Delete", [](PluginUI& w, const QString&, const QString&) { press(w, Qt::Key_Delete, Qt::NoModifier); }},
        {"Ctrl+I", [](PluginUI& w, const QString&, const QString&) { press(w, Qt::Key_I, Qt::ControlModifier); }},
        {"Ctrl+D", [](PluginUI& w, const QString&, const QString&) { press(w, Qt::Key_D, Qt::ControlModifier); }},
        {"Ctrl+Y", [](PluginUI& w, const QString&, const QString&) { press(w, Qt::Key_Y, Qt::ControlModifier); }},
    };
    // A selection of the whole image first, so that the selection commands have one to act on.
    w().AllSelect();
    ASSERT_TRUE(w().workSpace.ActiveSelection() != 0);
    QSignalSpy runs(w().calcThread, &QThread::started);
    QSignalSpy loads(w().loadThread, &QThread::started);
    QSignalSpy saves(w().saveThread, &QThread::started);
    QWidget* viewport = w().mainView->MasterViewport();
    ASSERT_TRUE(viewport);
    const QPoint at = viewport->rect().center();
    const auto drag = [&](const QPoint& from, const QPoint& to) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + (to - from) / 2), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QMouseEvent last(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &last);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.choose(w());
        ASSERT_NE(w().mainView->Tool(), nullptr);
        const Doc::DocumentData* unchanged = w().workSpace.GetDocument().get();
        const int steps = historyLength(w().workSpace);
        // One stroke ended, for undo to take back; the second one crosses it.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at - QPoint(60, 0));
        drag(at - QPoint(60, 0), at + QPoint(60, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(60, 0));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !w().workSpace.InTransaction() && historyLength(w().workSpace) == steps + 1; },
            TestSupport::kWaitMs));
        ASSERT_NE(w().workSpace.GetDocument().get(), unchanged);
        const Doc::DocumentData* afterFirst = w().workSpace.GetDocument().get();
        const int strokesAfterFirst = strokeCount();

        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 60));
        drag(at - QPoint(0, 60), at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w().workSpace.InTransaction(); }, TestSupport::kWaitMs));
        w().statusBar()->clearMessage();
        const auto giveAll = [&](const auto& list) {
            for (const Command& command : list) {
                if (std::string(command.what) == "the next pen")
                    continue;
                SCOPED_TRACE(command.what);
                command.give(w(), m_Image, m_Project);
                ASSERT_TRUE(TestSupport::waitForQueued());
                EXPECT_TRUE(w().workSpace.InTransaction());
                EXPECT_TRUE(w().jobState.idle());
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                EXPECT_FALSE(w().modalMode());
            }
        };
        giveAll(kCommands);
        giveAll(keys);
        EXPECT_FALSE(w().statusBar()->currentMessage().isEmpty());
        drag(at, at + QPoint(0, 60));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 60));
        // The tool's thread holds the document a moment after the step (the undo below would be
        // refused as busy).
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w().workSpace.InTransaction() && !w().toolEditOpen(); },
                                    TestSupport::kWaitMs));
        ASSERT_TRUE(TestSupport::waitForQueued());
        // The reason went with the stroke.
        EXPECT_TRUE(w().statusBar()->currentMessage().isEmpty()) << w().statusBar()->currentMessage().toStdString();

        // Both strokes, each its own step, the second on top of the first.
        const Doc::UndoRedo* group = w().workSpace.History().ActiveGroup(w().workSpace.History().CurrentState());
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(historyLength(w().workSpace), steps + 2);
        EXPECT_EQ(group->Position(), steps + 1);
        EXPECT_EQ(group->Entries()[std::size_t(steps)].undoText, c.step);
        EXPECT_EQ(group->Entries()[std::size_t(steps + 1)].undoText, c.step);
        EXPECT_EQ(w().workSpace.GetDocument(), w().workSpace.History().ActualDocument());
        // The second stroke is stored with its step: undo brings back the first stroke's document.
        const int strokesAfterSecond = strokeCount();
        QMetaObject::invokeMethod(&w(), "undo");
        EXPECT_EQ(w().workSpace.GetDocument().get(), afterFirst);
        EXPECT_EQ(strokeCount(), strokesAfterFirst);
        QMetaObject::invokeMethod(&w(), "redo");
        EXPECT_EQ(strokeCount(), strokesAfterSecond);
        EXPECT_EQ(w().mainView->Tool(), w().getCheckedTool());
    }
    EXPECT_EQ(runs.count(), 0);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(w().currentFile(), QFileInfo(m_Project).absoluteFilePath());
}

// A load stopped at its very end (the Cancel press taken after the thread has finished, before
// its end is handled) opens nothing: the open document keeps the working plane of its own
// picture, and the tools and the run that read it work on that picture.
TEST_F(WindowJobs, a_load_cancelled_after_its_thread_ended_leaves_the_open_documents_working_plane)
{
    const QString other = m_Dir.filePath(QStringLiteral("other.png"));
    QImage picture(320, 200, QImage::Format_ARGB32);
    picture.fill(qRgba(250, 240, 10, 255));
    ASSERT_TRUE(picture.save(other));
    const Tavno::Detail::SizeT<int> size = w().workSpace.GetDocument()->GetSize();
    ASSERT_EQ(w().dataUtils.srcLab.size(), size);
    const std::vector<std::uint8_t> labBefore = labBytes();
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(other, false));
    // The thread's end is queued to this thread: until the loop runs it stays unhandled.
    ASSERT_TRUE(w().loadThread->wait(TestSupport::kWaitMs));
    w().fileProgressBar->buttonClick();
    ASSERT_TRUE(idle());
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(w().currentFile(), QFileInfo(m_Project).absoluteFilePath());
    EXPECT_EQ(w().workSpace.GetDocument()->GetSize(), size);
    EXPECT_EQ(w().dataUtils.srcLab.size(), size);
    EXPECT_EQ(labBytes(), labBefore);
}

// A save given from a modal page (the menu's save stays reachable there) ends with the page
// still holding the window: the top bar stays off, so its mode buttons bind no tool over the
// page's open edit, and the page's close gives everything back.
TEST_F(WindowJobs, a_save_from_a_modal_page_leaves_the_window_held_by_the_page)
{
    struct Case {
        const char* what;
        std::function<void(PluginUI&)> openPage;
        std::function<void(PluginUI&)> closePage;
    };
    const Case cases[] = {
        {"refine edge", [](PluginUI& w) { w.btnRefine->click(); },
         [](PluginUI& w) { QMetaObject::invokeMethod(&w, "my_RefineDlg_closed", Q_ARG(bool, false)); }},
        {"chroma key", [](PluginUI& w) { w.btnChroma->click(); },
         [](PluginUI& w) { QMetaObject::invokeMethod(&w, "my_ChromaDlg_closed", Q_ARG(bool, false)); }},
        {"print", [](PluginUI& w) { w.actionSet()->printAction()->trigger(); },
         [](PluginUI& w) { QMetaObject::invokeMethod(&w, "my_PrintDlg_closed"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool express = w().isExpress;
        c.openPage(w());
        ASSERT_TRUE(w().modalMode());
        ASSERT_TRUE(TestSupport::waitForQueued());
        const Doc::DocumentData* shown = w().workSpace.GetDocument().get();
        // The page's own tool, or none.
        Tavno::DataView::AbstractTool* const pageTool = w().mainView->Tool();
        const QString target = m_Dir.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(c.what).remove(' ')));
        ShellTest::ScriptedSaveDialog::target = target;
        w().actionSet()->fileSaveAction()->trigger();
        ShellTest::ScriptedSaveDialog::target.clear();
        ASSERT_EQ(w().jobState.owner(), DocumentJobState::Saving);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w().jobState.idle() && w().stackedParams->isEnabled(); },
                                    TestSupport::kWaitMs));
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_TRUE(w().lastSaveSucceeded);
        EXPECT_EQ(QImage(target).size(), QSize(900, 700));
        EXPECT_TRUE(w().modalMode());
        EXPECT_FALSE(w().serviceTopPanel->isEnabled());
        // The other mode's button: with the top bar on it would bind that mode's tool.
        (express ? w().btnManual : w().btnAuto)->click();
        EXPECT_EQ(w().isExpress, express);
        EXPECT_EQ(w().mainView->Tool(), pageTool);
        EXPECT_EQ(w().workSpace.GetDocument().get(), shown);
        c.closePage(w());
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_FALSE(w().modalMode());
        EXPECT_TRUE(w().serviceTopPanel->isEnabled());
        EXPECT_EQ(w().mainView->Tool(), w().getCheckedTool());
    }
}

// A stroke is under way from its press on, before the tool's thread has begun it, and a click
// until its thread has ended it: a save or an open given in between (a key taken in the same
// pass of the event loop as the press) is refused, and the stroke stays in the work, marked
// unsaved, rather than being drawn after the save took the document or under the load.
TEST_F(WindowJobs, a_stroke_pressed_but_not_yet_begun_refuses_saves_and_opens)
{
    struct Case {
        const char* what;
        bool released; // a click: released before the command comes
        std::function<void(PluginUI&)> give;
    };
    const QString image = m_Dir.filePath(QStringLiteral("pressed.png"));
    const QString project = m_Dir.filePath(QStringLiteral("pressed.tavno"));
    const Case cases[] = {
        {"save image", false, [&](PluginUI& w) {
             ShellTest::ScriptedSaveDialog::target = image;
             QMetaObject::invokeMethod(&w, "my_btnFileSave_clicked");
         }},
        {"save project after a click", true, [&](PluginUI& w) {
             ShellTest::ScriptedSaveDialog::target = project;
             QMetaObject::invokeMethod(&w, "my_btnTavnoSave_clicked");
         }},
        {"open the project again", false, [&](PluginUI& w) { w.loadImage(m_Project, true); }},
        {"a file-open request after a click", true, [&](PluginUI& w) {
             QFileOpenEvent open(m_Image);
             QCoreApplication::sendEvent(&w, &open);
         }},
    };
    QWidget* viewport = w().mainView->MasterViewport();
    ASSERT_TRUE(viewport);
    ASSERT_EQ(w().mainView->Tool(), &w().strokeTool);
    QSignalSpy loads(w().loadThread, &QThread::started);
    QSignalSpy saves(w().saveThread, &QThread::started);
    int shift = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int steps = historyLength(w().workSpace);
        const int strokes = strokeCount();
        const QPoint at = viewport->rect().center() + QPoint(shift, shift);
        shift += 25;
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        if (c.released)
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // The tool's thread waits for this thread to begin the stroke: the loop has not run yet.
        ASSERT_FALSE(w().workSpace.InTransaction());
        w().statusBar()->clearMessage();
        c.give(w());
        ShellTest::ScriptedSaveDialog::target.clear();
        // The refusal says why.
        EXPECT_FALSE(w().statusBar()->currentMessage().isEmpty());
        if (!c.released)
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // Until the stroke is a step, or a load has taken the document.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return idle() && !w().workSpace.InTransaction() &&
                       (historyLength(w().workSpace) > steps || loads.count() > 0);
            },
            TestSupport::kWaitMs));
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_EQ(loads.count(), 0);
        EXPECT_EQ(saves.count(), 0);
        EXPECT_EQ(w().currentFile(), QFileInfo(m_Project).absoluteFilePath());
        EXPECT_EQ(historyLength(w().workSpace), steps + 1);
        EXPECT_GT(strokeCount(), strokes);
        EXPECT_TRUE(w().workSpace.IsChangedStatus());
        EXPECT_EQ(w().mainView->Tool(), &w().strokeTool);
    }
    EXPECT_FALSE(QFileInfo::exists(image));
    EXPECT_FALSE(QFileInfo::exists(project));
}

// A save given from a filter page writes what the page shows at that moment; the page's edit
// stays open and goes on (another pass, then OK). The work the page then leaves is not the
// file's: it is not marked saved, and the close asks for it.
TEST_F(WindowJobs, a_save_from_a_filter_page_does_not_mark_the_pages_later_work_saved)
{
    struct Case {
        const char* what;
        std::function<void(PluginUI&)> openPage;
        std::function<bool(PluginUI&)> pageIdle;
        // The user's change after the save: a pass that changes the mask.
        std::function<void(PluginUI&)> change;
        std::function<QDialogButtonBox*(PluginUI&)> buttons;
    };
    const Case cases[] = {
        {"refine edge", [](PluginUI& w) { w.btnRefine->click(); },
         [](PluginUI& w) { return w.refineEdgePanel->idle(); },
         [](PluginUI& w) {
             Tavno::GUI::ParamDbl* feather = w.refineEdgePanel->form()->vFeather;
             feather->setValue(6.0);
             QMetaObject::invokeMethod(feather, "defferedValueChanged", Q_ARG(double, feather->value()));
         },
         [](PluginUI& w) { return w.refineEdgePanel->form()->btnBox; }},
        {"chroma key", [](PluginUI& w) { w.btnChroma->click(); },
         [](PluginUI& w) { return w.chromaKeyPanel->idle(); },
         // The key colour of the blue half takes it away.
         [](PluginUI& w) { w.chromaKeyPanel->keyButtons[0]->SetButtonColor(QColor(30, 60, 200)); },
         [](PluginUI& w) { return w.chromaKeyPanel->form()->btnBox; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openHalfPicture(m_Dir.path(), 240, 160));
        ASSERT_TRUE(idle());
        c.openPage(w());
        ASSERT_TRUE(w().modalMode());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.pageIdle(w()); }, TestSupport::kWaitMs));
        const QString target = m_Dir.filePath(QStringLiteral("page.png"));
        ShellTest::ScriptedSaveDialog::target = target;
        w().actionSet()->fileSaveAction()->trigger();
        ShellTest::ScriptedSaveDialog::target.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w().jobState.idle() && w().stackedParams->isEnabled(); },
                                    TestSupport::kWaitMs));
        ASSERT_TRUE(TestSupport::waitForQueued());
        ASSERT_TRUE(w().lastSaveSucceeded);
        const QImage saved(target);
        ASSERT_EQ(saved.size(), QSize(240, 160));

        c.change(w());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.pageIdle(w()); }, TestSupport::kWaitMs));
        c.buttons(w())->button(QDialogButtonBox::Ok)->click();
        ASSERT_TRUE(TestSupport::waitForQueued());
        ASSERT_FALSE(w().modalMode());
        ASSERT_FALSE(w().workSpace.InTransaction());
        EXPECT_TRUE(w().workSpace.IsChangedStatus());
        // Saved again, the file now holds the page's later work: it differs from the first.
        ShellTest::ScriptedSaveDialog::target = target;
        w().saveImage(false);
        ShellTest::ScriptedSaveDialog::target.clear();
        ASSERT_TRUE(idle());
        EXPECT_TRUE(w().lastSaveSucceeded);
        EXPECT_NE(QImage(target), saved);
        EXPECT_FALSE(w().workSpace.IsChangedStatus());
    }
}

// A shape selection is drawn by the tool's thread: from its release (or the click that closes a
// polygon) until the thread opens its step, the shape is the user's work as much as an open
// edit. A command given in between (taken in the same pass of the event loop as the release) is
// refused, and the shape becomes its own step on the open document, marked unsaved.
TEST_F(WindowJobs, a_shape_released_but_not_yet_begun_refuses_the_commands_that_take_the_document)
{
    const std::vector<ShapeTool> tools = shapeTools();
    const QString image = m_Dir.filePath(QStringLiteral("shape.png"));
    const QString project = m_Dir.filePath(QStringLiteral("shape.tavno"));
    const Command commands[] = {
        {"save image", [&](PluginUI& w, const QString&, const QString&) {
             ShellTest::ScriptedSaveDialog::target = image;
             QMetaObject::invokeMethod(&w, "my_btnFileSave_clicked");
         }},
        {"save project", [&](PluginUI& w, const QString&, const QString&) {
             ShellTest::ScriptedSaveDialog::target = project;
             QMetaObject::invokeMethod(&w, "my_btnTavnoSave_clicked");
         }},
        kCommands[3], // a file-open request
        kCommands[5], // a recent project
        {"undo", [](PluginUI& w, const QString&, const QString&) { QMetaObject::invokeMethod(&w, "undo"); }},
        {"a click on the history panel's first state", [](PluginUI& w, const QString&, const QString&) {
             QTreeWidget* tree = w.historyComponent->form()->treeHistory;
             QTreeWidgetItem* first = tree->topLevelItem(0);
             ASSERT_TRUE(first);
             ASSERT_NE(tree->currentItem(), first);
             tree->scrollToItem(first);
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(first).center());
         }},
    };
    w().btnManual->click();
    QWidget* viewport = w().mainView->MasterViewport();
    ASSERT_TRUE(viewport);
    const QPoint c = viewport->rect().center();
    const auto draw = [&](Tavno::ShapeSelectionTool::eShapeType shape) { drawShape(viewport, shape); };
    // Each polygon begins long after the last one closed.
    qint64 now = 0;
    w().polylinesSelectionTool.SetClock([&now] { return now += 1000; });
    QSignalSpy loads(w().loadThread, &QThread::started);
    QSignalSpy saves(w().saveThread, &QThread::started);
    ShellTest::DialogAnswer answer{QString()};
    for (const ShapeTool& t : tools) {
        w().ToggleToolForce(t.type);
        ASSERT_EQ(w().mainView->Tool(), t.tool);
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(t.what) + ", " + command.what);
            // Each shape on an image without a selection: a press over one would drag it.
            w().DeSelect();
            ASSERT_TRUE(TestSupport::waitForQueued());
            ASSERT_EQ(w().workSpace.ActiveSelection(), 0u);
            const int steps = historyLength(w().workSpace);
            draw(t.tool->ShapeType());
            ASSERT_FALSE(w().workSpace.InTransaction());
            w().statusBar()->clearMessage();
            command.give(w(), m_Image, m_Project);
            ShellTest::ScriptedSaveDialog::target.clear();
            EXPECT_FALSE(w().statusBar()->currentMessage().isEmpty());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return idle() && !w().workSpace.InTransaction() && !t.tool->Busy() &&
                           (historyLength(w().workSpace) > steps || loads.count() > 0 || saves.count() > 0);
                },
                TestSupport::kWaitMs));
            ASSERT_TRUE(TestSupport::waitForQueued());
            EXPECT_EQ(loads.count(), 0);
            EXPECT_EQ(saves.count(), 0);
            EXPECT_TRUE(answer.titles.isEmpty());
            EXPECT_EQ(w().currentFile(), QFileInfo(m_Project).absoluteFilePath());
            EXPECT_EQ(historyLength(w().workSpace), steps + 1);
            // Inside every shape drawn: right of the middle, above the diagonal that closes the
            // lasso and the polygon.
            EXPECT_EQ(selectedAt(c + QPoint(40, -20)), 255);
            EXPECT_TRUE(w().workSpace.IsChangedStatus());
            EXPECT_EQ(w().mainView->Tool(), t.tool);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(image));
    EXPECT_FALSE(QFileInfo::exists(project));
}

// A shape handed to the tool's thread still becomes its step on the document it was drawn on
// when the tool is unbound before the thread has opened the step (another tool chosen, the
// other working mode, the close question, taken in the same pass of the event loop as the
// release): it is neither dropped nor left for the tool's next binding, where it would land on
// whatever document is open then.
TEST_F(WindowJobs, a_shape_released_just_before_its_tool_is_unbound_is_a_step_of_its_own_document)
{
    const std::vector<ShapeTool> tools = shapeTools();
    struct Unbinding {
        const char* what;
        std::function<void(PluginUI&)> give;
        bool asks; // the close question comes up
    };
    const Unbinding unbindings[] = {
        {"the quick selection", [](PluginUI& w) { w.ToggleToolForce(Tavno::DataUtils::ToolQuickSelection); }, false},
        {"the express mode", [](PluginUI& w) { w.btnAuto->click(); }, false},
        {"the close question", [](PluginUI& w) { w.closeQuest(); }, true},
    };
    w().btnManual->click();
    QWidget* viewport = w().mainView->MasterViewport();
    ASSERT_TRUE(viewport);
    const QPoint c = viewport->rect().center();
    const auto draw = [&](Tavno::ShapeSelectionTool::eShapeType shape) { drawShape(viewport, shape); };
    const QPoint inside = c + QPoint(40, -20);
    qint64 now = 0;
    w().polylinesSelectionTool.SetClock([&now] { return now += 1000; });
    ShellTest::DialogAnswer answer(QStringLiteral("&Don't save"));
    for (const ShapeTool& t : tools) {
        for (const Unbinding& u : unbindings) {
            SCOPED_TRACE(std::string(t.what) + ", " + u.what);
            // Each on the picture just opened, without a selection.
            ASSERT_TRUE(open(m_Image, false));
            w().btnManual->click();
            w().ToggleToolForce(t.type);
            ASSERT_EQ(w().mainView->Tool(), t.tool);
            ASSERT_EQ(w().workSpace.ActiveSelection(), 0u);
            const int steps = historyLength(w().workSpace);
            answer.titles.clear();
            draw(t.tool->ShapeType());
            ASSERT_FALSE(w().workSpace.InTransaction());
            u.give(w());
            // The shape's step is there once the tool has gone.
            EXPECT_EQ(historyLength(w().workSpace), steps + 1);
            EXPECT_EQ(selectedAt(inside), 255);
            EXPECT_TRUE(w().workSpace.IsChangedStatus());
            // The question is about the work with the shape in it.
            EXPECT_EQ(answer.titles.size(), u.asks ? 1 : 0);
            ASSERT_TRUE(TestSupport::waitForQueued());
            EXPECT_FALSE(w().workSpace.InTransaction());
            EXPECT_EQ(historyLength(w().workSpace), steps + 1);

            // Another picture, and the shape tool bound again: the shape does not come back.
            ASSERT_TRUE(open(m_Image, false));
            w().btnManual->click();
            w().ToggleToolForce(t.type);
            ASSERT_EQ(w().mainView->Tool(), t.tool);
            ASSERT_TRUE(TestSupport::waitForQueued());
            EXPECT_FALSE(t.tool->ShapeUnderWay());
            EXPECT_FALSE(w().workSpace.InTransaction());
            EXPECT_EQ(w().workSpace.ActiveSelection(), 0u);
            EXPECT_FALSE(w().workSpace.IsChangedStatus());
        }
    }
}

// Closing the window in the middle of a stroke ends the stroke first: the answer "Save" writes
// the work with that stroke in it and lets the window go.
TEST_F(WindowJobs, closing_during_a_stroke_saves_the_work_with_the_stroke)
{
    const int steps = historyLength(w().workSpace);
    QWidget* viewport = w().mainView->MasterViewport();
    ASSERT_TRUE(viewport);
    ASSERT_EQ(w().mainView->Tool(), &w().strokeTool);
    const QPoint at = viewport->rect().center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(50, 20)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().workSpace.InTransaction(); }, TestSupport::kWaitMs));
    const QString target = m_Dir.filePath(QStringLiteral("closed.tavno"));
    ShellTest::ScriptedSaveDialog::target = target;
    ShellTest::DialogAnswer answer(QStringLiteral("&Save"));
    EXPECT_TRUE(w().closeQuest());
    ShellTest::ScriptedSaveDialog::target.clear();
    EXPECT_FALSE(w().workSpace.InTransaction());
    EXPECT_TRUE(w().lastSaveSucceeded);
    EXPECT_EQ(historyLength(w().workSpace), steps + 1);
    EXPECT_FALSE(w().workSpace.IsChangedStatus());
    EXPECT_GT(strokeCount(), m_Strokes);
    // The file holds the stroke.
    answer.answerWith(QStringLiteral("&Don't save"));
    const int shown = strokeCount();
    ASSERT_TRUE(open(target, true));
    EXPECT_EQ(strokeCount(), shown);
}

} // namespace

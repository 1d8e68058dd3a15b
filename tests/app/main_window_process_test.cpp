// The process command of the main window: refusals, cancelling, the engine's messages and the
// replies the waiting thread gets.
#include "WindowFixture.h"
#include "DiscScene.h"
#include "MessageBoxTexts.h"
#include "RefusedThreadStart.h"
#include "StageGate.h"
#include "app/PluginUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/history/UndoRedoTree.h"
#include "engine/CalcThread.h"
#include "view/window/ImageWindow.h"
#include "view/window/WorkSpaceViewLink.h"
#include "widgets/WarningDlg.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

// Number of steps in the history group that is active at the current state, or 0 when there is no
// such group. Tests compare it before and after a run to see whether a step was added.
int historyLength(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? int(g->Entries().size()) : 0;
}

// Answers the next modal dialog the way `answer` does, recording its title and text.
struct ModalAnswer {
    QString title, text;
    bool seen = false;
    QTimer timer;
    // The timer fires inside the dialog's own event loop and goes on after the first answer, so a
    // later dialog is answered too and overwrites title and text. The text stays empty for a
    // dialog that is not a QMessageBox. The record is made before answer() runs, since that may
    // close the dialog.
    explicit ModalAnswer(std::function<void(QDialog*)> answer)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                if (auto* box = qobject_cast<QMessageBox*>(dialog))
                    text = box->text();
                seen = true;
                answer(dialog);
            }
        });
        timer.start(20);
    }
};

class WindowProcess : public ShellTest::WindowFixture {
protected:

    // Opens the disc scene, with its strokes painted when asked.
    bool openDisc(const RunTest::DiscScene& scene, bool withStrokes)
    {
        const QImage picture = scene.picture();
        const QString file = m_Dir.filePath(QStringLiteral("disc.png"));
        if (!picture.save(file))
            return false;
        // Opening is not finished when loadImage returns; the test goes on only once fileOpened
        // arrives. The spy is connected beforehand, so the signal cannot be missed.
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        if (!w().loadImage(file, false) || !opened.wait(TestSupport::kWaitMs))
            return false;
        if (withStrokes) {
            const Tavno::Detail::RectT<int> rect(0, 0, scene.width, scene.height);
            // The stroke pixels are written straight into the indexed channel, then recorded
            // inside a transaction as a tool edit, so the document is in the state a painted
            // stroke leaves. The scene's width is the row length of the source data.
            DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), rect, scene.strokes.data(),
                        unsigned(scene.width));
            w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
            w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(rect));
            w().workSpace.Commit();
        }
        return true;
    }
    // Until the run has ended and its queued end has been handled.
    bool runEnded()
    {
        // A stopped thread alone is not enough: the window unlocks and drops the progress bar only
        // when its event loop handles the end of the run. Checks made between the two would see a
        // locked window. The limit is two minutes.
        return QTest::qWaitFor(
            [&] { return !w().calcThread->isRunning() && w().serviceTopPanel->isEnabled() && !w().mainView->ProgressWidget(); },
            120000);
    }

    QTemporaryDir m_Dir;
};

TEST_F(WindowProcess, without_a_document_the_process_command_does_nothing)
{
    QSignalSpy started(w().calcThread, &QThread::started);
    w().btnRun->click();
    // The slot is also called directly, because a click on a disabled button does nothing and
    // would not show that the command itself refuses.
    QMetaObject::invokeMethod(&w(), "run");
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(w().serviceTopPanel->isEnabled());
    EXPECT_TRUE(w().stackedParams->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WindowProcess, a_cancelled_run_unlocks_the_window_and_keeps_document_tab_and_history)
{
    const RunTest::DiscScene scene(1200, 900);
    ASSERT_TRUE(openDisc(scene, true));
    // The first zoom, queued by the open.
    ASSERT_TRUE(TestSupport::waitForQueued());
    // A finished run switches to the master tab, as the next test shows. Starting from the slave
    // tab makes it visible that the cancelled run did not switch.
    w().mainView->SetSplitTabbedIndex(Tavno::DataView::SplitSlave, true);
    // Kept for comparing identity only: the same pointer afterwards means the document was not
    // exchanged for another.
    const auto* document = w().workSpace.GetDocument().get();
    const int steps = historyLength(w().workSpace);
    const bool undoOn = w().btnUndo->isEnabled();
    QSignalSpy started(w().calcThread, &QThread::started);
    w().btnRun->click();
    // Locked while it runs, with the bar's Cancel over the image window.
    EXPECT_FALSE(w().serviceTopPanel->isEnabled());
    EXPECT_EQ(w().mainView->ProgressWidget(), static_cast<QWidget*>(w().calcProgressBar));
    // The stop action presses the bar's button.
    w().actionSet()->stopAction()->trigger();
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(w().calcThread->isCancel());
    EXPECT_TRUE(w().stackedParams->isEnabled());
    EXPECT_EQ(w().mainView->Tool(), w().getCheckedTool());
    EXPECT_EQ(w().mainView->SplitTabbedIndex(), Tavno::DataView::SplitSlave);
    EXPECT_EQ(w().workSpace.GetDocument().get(), document);
    EXPECT_EQ(historyLength(w().workSpace), steps);
    EXPECT_EQ(w().btnUndo->isEnabled(), undoOn);
}

// Cancel pressed as the run ends, after its commit: the step is in the history and the mask is
// the new one, so the window shows the result as after any finished run; nothing is said.
TEST_F(WindowProcess, a_cancel_that_crosses_the_commit_shows_the_committed_run)
{
    const RunTest::DiscScene scene(320, 240);
    ASSERT_TRUE(openDisc(scene, true));
    ASSERT_TRUE(TestSupport::waitForQueued());
    w().mainView->SetSplitTabbedIndex(Tavno::DataView::SplitSlave, true);
    const int steps = historyLength(w().workSpace);
    ShellTest::MessageBoxTexts boxes;
    {
        // The gate holds the run at its "run.end" stage while Cancel is pressed, which fixes an
        // order that would otherwise depend on timing. Leaving the block lets the run go on, so
        // the wait for its end has to stand outside.
        StageGate gate("run.end");
        w().btnRun->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, TestSupport::kWaitMs));
        w().calcProgressBar->buttonClick();
    }
    ASSERT_TRUE(runEnded());
    // The result stays true in spite of the cancel, because the commit had already been made.
    ASSERT_TRUE(w().calcThread->result.load());
    EXPECT_EQ(historyLength(w().workSpace), steps + 1);
    EXPECT_TRUE(w().btnUndo->isEnabled());
    EXPECT_EQ(w().mainView->SplitTabbedIndex(), Tavno::DataView::SplitMaster);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w().jobState.idle());
}

// A calculation thread the system will not start ends the run at once, with the reason: the
// window is not left locked behind a bar of a run that never began.
TEST_F(WindowProcess, a_run_whose_thread_cannot_start_says_so_and_unlocks_the_window)
{
    const RunTest::DiscScene scene(240, 180);
    ASSERT_TRUE(openDisc(scene, true));
    ASSERT_TRUE(TestSupport::waitForQueued());
    const int steps = historyLength(w().workSpace);
    ShellTest::MessageBoxTexts boxes;
    const QStringList& texts = boxes.texts;
    {
        // The refusal lasts only for this block. It has to be gone before the second run below,
        // which is expected to start on the same thread object.
        ShellTest::RefusedThreadStart refused(*w().calcThread);
        ASSERT_TRUE(refused.active());
        w().btnRun->click();
    }
    ASSERT_TRUE(runEnded());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.front().startsWith(QStringLiteral("There was not enough memory"))) << texts.front().toStdString();
    EXPECT_TRUE(w().stackedParams->isEnabled());
    EXPECT_EQ(historyLength(w().workSpace), steps);
    // The next run starts.
    QSignalSpy started(w().calcThread, &QThread::started);
    w().btnRun->click();
    // Stopped at once, as only the start of this run is of interest and not its result.
    w().actionSet()->stopAction()->trigger();
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(started.count(), 1);
}

// With no strokes painted, no transaction precedes the run. Undo must therefore still be off at
// the end, which would not hold if the refused run had left a step.
TEST_F(WindowProcess, a_run_without_drop_strokes_explains_itself_and_changes_nothing)
{
    const RunTest::DiscScene scene(200, 140);
    ASSERT_TRUE(openDisc(scene, false));
    const auto* document = w().workSpace.GetDocument().get();
    ModalAnswer answer([](QDialog* d) { d->accept(); });
    w().btnRun->click();
    ASSERT_TRUE(runEnded());
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(answer.title, QStringLiteral("Error"));
    EXPECT_FALSE(answer.text.isEmpty());
    EXPECT_FALSE(w().calcThread->result.load());
    EXPECT_EQ(w().workSpace.GetDocument().get(), document);
    EXPECT_FALSE(w().btnUndo->isEnabled());
}

TEST_F(WindowProcess, the_engines_messages_are_always_answered_with_the_button_code)
{
    CalcThread* thread = w().calcThread;
    struct Case {
        const char* what;
        QString title;
        bool waitReply, isAsk;
        bool closeWithoutButton;
        QString expectedTitle;
        int expectedReply;
    };
    // An empty title is replaced by "Error", and a given one is kept. Accepting the box replies
    // 0x4000, while closing it without a button replies 0, for a question and a plain message
    // alike. Even the messages that do not wait for a reply set the code.
    const Case cases[] = {
        {"critical, no title", QString(), false, false, false, QStringLiteral("Error"), 0x4000},
        {"critical, titled", QStringLiteral("Step"), false, false, false, QStringLiteral("Step"), 0x4000},
        {"question closed", QStringLiteral("Ask"), true, true, true, QStringLiteral("Ask"), 0},
        {"message closed", QStringLiteral("Note"), true, false, true, QStringLiteral("Note"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // None of the expected replies is -1, so the wait below ends exactly when a reply has been
        // stored, including a reply of 0.
        thread->replyCode = -1;
        ModalAnswer answer([&](QDialog* d) {
            if (c.closeWithoutButton)
                d->reject();
            else
                d->accept();
        });
        // The signal is emitted by the test itself, without a run, so each combination of title
        // and flags can be tried. The answering timer is already running, as the dialog may block
        // right here.
        emit thread->errorMsg(thread, QStringLiteral("Something went wrong"), c.title, c.waitReply, c.isAsk);
        ASSERT_TRUE(QTest::qWaitFor([&] { return thread->replyCode.load() != -1; }, TestSupport::kWaitMs));
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(answer.title, c.expectedTitle);
        EXPECT_EQ(thread->replyCode.load(), c.expectedReply);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace

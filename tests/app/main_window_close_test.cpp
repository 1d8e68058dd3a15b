// Closing the main window: when it asks about unsaved work, what each answer does, and running
// work stopped first.
#include "SaveDialogWindow.h"
#include "DialogAnswer.h"
#include "DiscScene.h"
#include "EndAnnouncementGate.h"
#include "StageGate.h"
#include "ScriptedSaveDialog.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/PluginUI.h"
#include "colour/ProcessingCMM.h"
#include "document/DocumentData.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "engine/CalcThread.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

class WindowClose : public ShellTest::SaveDialogWindow {
protected:
    // Opens a picture saved under `name` (the PNG writer takes any extension when told).
    bool open(const QString& name)
    {
        QImage picture(32, 20, QImage::Format_RGB32);
        picture.fill(qRgb(50, 60, 70));
        const QString file = m_Dir.filePath(name);
        if (!picture.save(file, "PNG"))
            return false;
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(file, false) && opened.wait(TestSupport::kWaitMs);
    }
    // Opens the scene's picture, saved once as `file`, with its strokes painted: work a run can take.
    bool openWithStrokes(const RunTest::DiscScene& scene, const QString& file)
    {
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        if (!w().loadImage(file, false) || !opened.wait(TestSupport::kWaitMs))
            return false;
        namespace DS = Tavno::DataStorage;
        DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed),
                    Tavno::Detail::RectT<int>(0, 0, scene.width, scene.height), scene.strokes.data(),
                    unsigned(scene.width));
        return true;
    }
    void change()
    {
        w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Tavno::Document::bmToolEdit);
        w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(Tavno::Detail::RectT<int>(0, 0, 4, 4)));
        w().workSpace.Commit();
    }

    QTemporaryDir m_Dir;
};

TEST_F(WindowClose, the_question_comes_for_changed_work_and_projects_and_its_answer_decides)
{
    struct Case {
        const char* what;
        bool changed;
        QString answer;        // empty: no question expected
        QString saveTarget;    // what the save dialog answers (empty: cancel)
        bool mayClose;
    };
    const QString failing = m_Dir.filePath(QStringLiteral("full.png"));
    const Case cases[] = {
        {"unchanged image", false, QString(), QString(), true},
        {"changed, don't save", true, QStringLiteral("&Don't save"), QString(), true},
        {"changed, cancel", true, QStringLiteral("Cancel"), QString(), false},
        {"changed, save cancelled", true, QStringLiteral("&Save"), QString(), false},
        {"changed, save failed", true, QStringLiteral("&Save"), failing, false},
        {"changed, saved", true, QStringLiteral("&Save"), m_Dir.filePath(QStringLiteral("kept.png")), true},
    };
    // A target that cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(failing));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the previous case left unsaved is not asked about again.
        if (w().workSpace.GetDocument())
            w().workSpace.ClearChangedStatus(w().currentFileName);
        ASSERT_TRUE(open(QStringLiteral("picture.png")));
        if (c.changed)
            change();
        ShellTest::ScriptedSaveDialog::target = c.saveTarget;
        // The failed save's message is acknowledged as well.
        ShellTest::DialogAnswer answer(c.answer.isEmpty() ? QStringLiteral("&Don't save") : c.answer);
        const bool mayClose = w().closeQuest();
        EXPECT_EQ(mayClose, c.mayClose);
        EXPECT_EQ(answer.titles.isEmpty(), c.answer.isEmpty()) << answer.titles.join(QLatin1Char('|')).toStdString();
        // Keeping the window open keeps the document.
        EXPECT_TRUE(w().workSpace.GetDocument());
        answer.answerWith(QStringLiteral("&Don't save"));
    }
}

TEST_F(WindowClose, an_unchanged_project_is_still_asked_about_and_cancel_keeps_it_open)
{
    ASSERT_TRUE(open(QStringLiteral("x.TAVNO")));
    ASSERT_FALSE(w().workSpace.IsChangedStatus());
    ShellTest::DialogAnswer answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(w().closeQuest());
    EXPECT_EQ(answer.titles.size(), 1);
}

TEST_F(WindowClose, a_running_process_is_cancelled_before_closing)
{
    const RunTest::DiscScene scene(1200, 900);
    const QImage picture = scene.picture();
    const QString file = m_Dir.filePath(QStringLiteral("disc.png"));
    ASSERT_TRUE(picture.save(file));
    ASSERT_TRUE(openWithStrokes(scene, file));
    w().btnRun->click();
    ASSERT_TRUE(w().calcThread->isRunning() || w().calcThread->isFinished());
    EXPECT_TRUE(w().closeQuest());
    EXPECT_FALSE(w().calcThread->isRunning());
    EXPECT_TRUE(w().calcThread->isCancel());
}

// A load or a save that has just begun to announce its end no longer counts as running, and its
// end has not reached the window yet. The close waits for that end as for a running job:
// otherwise the question comes first, about work the job's end then changes under it.
TEST_F(WindowClose, a_job_announcing_its_end_is_awaited_before_the_question)
{
    struct Case {
        const char* what;
        // Starts the job; the thread whose end is held.
        std::function<bool()> start;
        std::function<QThread*()> thread;
        // The file open before, what the window holds when the question comes ("" for no
        // question), and the file open after the close.
        QString first;
        QString asked;
        bool mayClose;
        QString fileAfter;
    };
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    const QString second = m_Dir.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(picture.save(second, "PNG"));
    const Case cases[] = {
        // The close cancels the load: the question is about the project still open, once the
        // load's end has been handled.
        {"load", [&] { return w().loadImage(second, false); }, [this] { return static_cast<QThread*>(w().loadThread); },
         QStringLiteral("first.tavno"), QStringLiteral("idle first.tavno"), false, QStringLiteral("first.tavno")},
        // The save is let finish: what it wrote is no unsaved work to ask about.
        {"save",
         [&] {
             change();
             ShellTest::ScriptedSaveDialog::target = m_Dir.filePath(QStringLiteral("saved.png"));
             w().saveImage(false);
             return true;
         },
         [this] { return static_cast<QThread*>(w().saveThread); }, QStringLiteral("first.png"), QString(), true,
         QStringLiteral("first.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open(c.first));
        QThread* const thread = c.thread();
        EndAnnouncementGate gate(thread);
        ASSERT_TRUE(c.start());
        ASSERT_TRUE(TestSupport::waitWithoutEvents([&] { return gate.held(); }));
        ASSERT_FALSE(thread->isRunning());
        ASSERT_FALSE(w().jobState.idle());
        // What the window holds when a question comes; the held end goes on at the first look.
        QStringList asked;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
                asked << QStringLiteral("%1 %2").arg(w().jobState.idle() ? "idle" : "busy",
                                                     QFileInfo(w().currentFileName).fileName());
                gate.open();
                dialog->reject();
                return;
            }
            gate.open();
        });
        look.start(20);
        EXPECT_EQ(w().closeQuest(), c.mayClose);
        look.stop();
        EXPECT_EQ(asked.join(QLatin1Char('|')).toStdString(), c.asked.toStdString());
        EXPECT_TRUE(w().jobState.idle());
        EXPECT_EQ(QFileInfo(w().currentFileName).fileName().toStdString(), c.fileAfter.toStdString());
        ASSERT_TRUE(thread->wait(TestSupport::kWaitMs));
        ShellTest::ScriptedSaveDialog::target.clear();
    }
}

// Closing waits for a running process while it serves the window's events; a second close
// requested meanwhile (Ctrl+Q or the window's close button pressed again) is the same close:
// the question comes once, and its answer is the one that counts.
TEST_F(WindowClose, a_close_requested_again_while_the_first_waits_asks_once)
{
    struct Case {
        const char* what;
        QString answer;
        bool mayClose;
    };
    const Case cases[] = {
        {"cancel", QStringLiteral("Cancel"), false},
        {"don't save", QStringLiteral("&Don't save"), true},
    };
    const RunTest::DiscScene scene(600, 450);
    const QImage picture = scene.picture();
    const QString file = m_Dir.filePath(QStringLiteral("disc.png"));
    ASSERT_TRUE(picture.save(file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openWithStrokes(scene, file));
        change();
        ASSERT_TRUE(w().workSpace.IsChangedStatus());
        StageGate gate("step1.copy");
        w().btnRun->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, TestSupport::kWaitMs));
        // The second request arrives while the first waits for the process, which goes on
        // only after it.
        QTimer::singleShot(0, m_Window.get(), [this] { w().close(); });
        QTimer::singleShot(0, m_Window.get(), [&gate] { gate.open(); });
        ShellTest::DialogAnswer answer(c.answer);
        EXPECT_EQ(w().closeQuest(), c.mayClose);
        EXPECT_FALSE(w().calcThread->isRunning());
        EXPECT_EQ(answer.titles.size(), 1) << answer.titles.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w().isVisible());
        answer.answerWith(QStringLiteral("&Don't save"));
        w().workSpace.ClearChangedStatus(w().currentFileName);
    }
}

} // namespace

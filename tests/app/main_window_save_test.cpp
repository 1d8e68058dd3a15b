// Saving from the main window: the proposed target, refusals, a save that fails part way and
// what the blocking save reports to the commands that wait for it.
#include "EndAnnouncementGate.h"
#include "Gate.h"
#include "MessageBoxTexts.h"
#include "RefusedThreadStart.h"
#include "SaveDialogWindow.h"
#include "ScriptedSaveDialog.h"
#include "app/PluginUI.h"
#include "app/FileSaveThread.h"
#include "app/FileLoadThread.h"
#include "app/SettingsStore.h"
#include "app/base/AppVars.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/DataExchange.h"
#include "document/jobs/EvalProgressBar.h"
#include "filters/RefineEdgeUI.h"
#include "view/window/WorkSpaceViewLink.h"

#include "ui_RefineEdgeUI.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>
#include <cstdint>
#include <unistd.h>

namespace {

class WindowSave : public ShellTest::SaveDialogWindow {
protected:
    QString path(const QString& name) const { return m_Dir.filePath(name); }

    bool openPicture(const QString& file)
    {
        QImage picture(36, 24, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 200, 90, 255));
        if (!picture.save(file, "PNG"))
            return false;
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(file, false) && opened.wait(TestSupport::kWaitMs);
    }
    // A change to the document, as a stroke would make.
    void change()
    {
        w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Tavno::Document::bmToolEdit);
        w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(Tavno::Detail::RectT<int>(0, 0, 4, 4)));
        w().workSpace.Commit();
    }
    bool saveEnded()
    {
        return QTest::qWaitFor(
            [&] { return !w().saveThread || (!w().saveThread->isRunning() && w().serviceTopPanel->isEnabled()); },
            TestSupport::kWaitMs);
    }

    QTemporaryDir m_Dir;
};

TEST_F(WindowSave, without_a_document_nothing_is_offered)
{
    w().btnFileSave->click();
    w().btnTavnoSave->click();
    EXPECT_EQ(ShellTest::ScriptedSaveDialog::shown, 0);
    EXPECT_FALSE(w().saveImageAndWait());
}

TEST_F(WindowSave, the_proposed_target_keeps_a_savable_extension_and_replaces_any_other)
{
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    const QString dotted = m_Dir.path() + QStringLiteral("/v1.2/shot");
    struct Case {
        const char* what;
        QString stored;
        bool project;
        QString expected;
    };
    const Case cases[] = {
        {"image after a PNG", path(QStringLiteral("a.png")), false, path(QStringLiteral("a.png"))},
        {"project after a PNG", path(QStringLiteral("a.png")), true, path(QStringLiteral("a.tavno"))},
        {"image after a RAW", path(QStringLiteral("a.cr2")), false, path(QStringLiteral("a.tiff"))},
        {"no extension, dotted folder", dotted, false, dotted + QStringLiteral(".tiff")},
        {"nothing stored", QString(), false, QStringLiteral(".tiff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore()->setValue(QStringLiteral("currentLoadPath"), c.stored);
        ShellTest::ScriptedSaveDialog::target.clear();
        (c.project ? w().btnTavnoSave : w().btnFileSave)->click();
        // The dialog gets folder and name apart; a bare name comes without a folder.
        QString proposed = ShellTest::ScriptedSaveDialog::proposed;
        if (c.stored.isEmpty())
            proposed = proposed.mid(proposed.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_EQ(proposed.toStdString(), c.expected.toStdString());
        // A cancelled dialog leaves the stored path alone.
        EXPECT_EQ(SettingsStore()->value(QStringLiteral("currentLoadPath")).toString(), c.stored);
    }
}

TEST_F(WindowSave, a_failing_save_keeps_what_was_there_warns_naming_the_file_and_the_document_stays_changed)
{
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    change();
    // A folder in the target's place: refused whoever runs the test, the superuser included.
    const QString target = path(QStringLiteral("out.png"));
    ASSERT_TRUE(QDir().mkpath(target));
    {
        QFile inside(target + QStringLiteral("/inside"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    }
    ShellTest::ScriptedSaveDialog::target = target;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->grab().save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/main_window_failed_save.png"));
            box->accept();
        }
    });
    watcher.start(20);
    // The blocking form, as opening and closing use it: a failure is no success.
    EXPECT_FALSE(w().saveImageAndWait());
    ASSERT_TRUE(saveEnded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, TestSupport::kWaitMs));
    EXPECT_EQ(title, QStringLiteral("%1 %2 v.%3")
                         .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                              Tavno::AppVars::applicationVersion()));
    EXPECT_EQ(text, QStringLiteral("Could not save the file %1: Is a directory").arg(target));
    EXPECT_EQ(icon, QMessageBox::Warning);
    QFile inside(target + QStringLiteral("/inside"));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), QByteArray("kept"));
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("open.png"), QStringLiteral("out.png")}));
    EXPECT_TRUE(w().workSpace.IsChangedStatus());
}

// The failure names the target as written, also where its name reads like markup: the user
// is told which file was not saved.
TEST_F(WindowSave, a_failed_save_names_a_target_that_looks_like_markup_as_written)
{
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    change();
    for (const QString& name : {QStringLiteral("<b>out.png"), QStringLiteral("x<br>y.png"), QStringLiteral("a &lt;b&gt;.png")}) {
        // A folder in the target's place refuses the save.
        const QString target = path(name);
        ASSERT_TRUE(QDir().mkpath(target));
        ShellTest::ScriptedSaveDialog::target = target;
        QString shown;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                const bool rich = box->textFormat() == Qt::RichText ||
                                  (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(box->text()));
                QTextDocument document;
                document.setHtml(box->text());
                shown = rich ? document.toPlainText() : box->text();
                box->accept();
            }
        });
        watcher.start(20);
        EXPECT_FALSE(w().saveImageAndWait());
        ASSERT_TRUE(saveEnded());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, TestSupport::kWaitMs));
        EXPECT_EQ(shown.toStdString(), QStringLiteral("Could not save the file %1: Is a directory").arg(target).toStdString());
        EXPECT_TRUE(w().workSpace.IsChangedStatus());
    }
}

// A save thread the system will not start fails the save there and then: the blocking form
// does not wait for it, the user is told, and nothing is written or marked saved.
TEST_F(WindowSave, a_save_whose_thread_cannot_start_fails_with_a_message_and_the_window_stays_usable)
{
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    change();
    const QString target = path(QStringLiteral("out.png"));
    ShellTest::ScriptedSaveDialog::target = target;
    ShellTest::MessageBoxTexts boxes;
    const QStringList& texts = boxes.texts;
    {
        ShellTest::RefusedThreadStart refused(*w().saveThread);
        ASSERT_TRUE(refused.active());
        EXPECT_FALSE(w().saveImageAndWait());
    }
    ASSERT_TRUE(saveEnded());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.front(), QStringLiteral("Could not save the file %1: Not enough memory").arg(target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(w().workSpace.IsChangedStatus());
    EXPECT_TRUE(w().saveImageAndWait());
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(WindowSave, the_blocking_save_is_true_only_when_the_target_was_written)
{
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    change();
    // Cancelled dialog.
    ShellTest::ScriptedSaveDialog::target.clear();
    EXPECT_FALSE(w().saveImageAndWait());
    EXPECT_TRUE(w().workSpace.IsChangedStatus());
    // Written.
    ShellTest::ScriptedSaveDialog::target = path(QStringLiteral("done.png"));
    EXPECT_TRUE(w().saveImageAndWait());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("done.png"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("done.png.tmp"))));
    EXPECT_FALSE(w().workSpace.IsChangedStatus());
    EXPECT_EQ(w().currentFileName, QStringLiteral("open.png"));
    EXPECT_EQ(SettingsStore()->value(QStringLiteral("currentLoadPath")).toString(), path(QStringLiteral("done.png")));
}

// The save thread stops counting as running as soon as it starts to announce its end, before
// the window's end is posted. Held there while the window serves its events three times, the
// blocking save still reports the written file, and the window takes the end.
TEST_F(WindowSave, the_blocking_save_waits_for_an_end_announced_after_the_thread_stops_running)
{
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    change();
    const QString target = path(QStringLiteral("late.png"));
    ShellTest::ScriptedSaveDialog::target = target;
    FileSaveThread* thread = w().saveThread;
    // The window's receiver of the end goes behind a door the thread waits at while it
    // announces the end.
    TestSupport::Gate door;
    std::atomic<bool> atDoor{false};
    ASSERT_TRUE(QObject::disconnect(thread, &QThread::finished, m_Window.get(), nullptr));
    const QMetaObject::Connection held = QObject::connect(
        thread, &QThread::finished, thread,
        [&] {
            atDoor = true;
            door.wait();
        },
        Qt::DirectConnection);
    ASSERT_TRUE(QObject::connect(thread, SIGNAL(finished()), m_Window.get(), SLOT(saveFinishEvent()),
                                 Qt::QueuedConnection));
    int served = 0;
    bool opened = false;
    QTimer server;
    QObject::connect(&server, &QTimer::timeout, [&] {
        if (!opened && atDoor.load() && !thread->isRunning() && ++served == 3) {
            opened = true;
            door.open();
        }
    });
    server.start(0);
    const bool written = w().saveImageAndWait();
    const bool endTaken = !w().workSpace.IsChangedStatus();
    if (!opened) {
        opened = true;
        door.open();
    }
    ASSERT_TRUE(saveEnded());
    server.stop();
    QObject::disconnect(held);
    EXPECT_TRUE(written);
    EXPECT_TRUE(endTaken);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(w().lastSaveSucceeded);
    EXPECT_FALSE(w().workSpace.IsChangedStatus());
}

// Cancel pressed as the save ends: either the old file stays and nothing is marked, or the
// new file is in place and the work counts as saved; never a new file the window thinks
// unsaved. Nothing is said either way.
TEST_F(WindowSave, a_cancel_that_crosses_the_end_of_a_written_save_leaves_the_save_whole)
{
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    change();
    const QString target = path(QStringLiteral("late.png"));
    const QByteArray old("the old file");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ShellTest::ScriptedSaveDialog::target = target;
    ShellTest::MessageBoxTexts boxes;
    {
        // The file is in place and the thread announces its end; the window has not taken it.
        EndAnnouncementGate gate(w().saveThread);
        w().btnFileSave->click();
        ASSERT_TRUE(TestSupport::waitWithoutEvents([&] { return gate.held(); }));
        w().fileProgressBar->buttonClick();
        gate.open();
    }
    ASSERT_TRUE(saveEnded());
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_NE(written.readAll(), old);
    EXPECT_TRUE(w().lastSaveSucceeded);
    EXPECT_FALSE(w().workSpace.IsChangedStatus());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w().jobState.idle());
}

TEST_F(WindowSave, a_project_saved_while_a_filter_page_is_open_keeps_its_picture_and_strokes)
{
    namespace DS = Tavno::DataStorage;
    ASSERT_TRUE(openPicture(path(QStringLiteral("open.png"))));
    // Keep strokes (code 2) in the picture's top left corner, stored as a stroke stores them.
    const Tavno::Detail::RectT<int> corner(0, 0, 6, 4);
    const std::vector<std::uint8_t> keep(std::size_t(corner.width() * corner.height()), 2);
    DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), corner, keep.data(),
                unsigned(corner.width()));
    w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Tavno::Document::bmToolEdit);
    w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(corner));
    w().workSpace.Commit();
    // The refine page holds its edit open; the close question's save comes from here.
    w().btnRefine->click();
    ASSERT_TRUE(w().refineEdgePanel && w().modalMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().refineEdgePanel->idle(); }, TestSupport::kWaitMs));
    ASSERT_TRUE(w().workSpace.InTransaction());
    const QString project = path(QStringLiteral("work.tavno"));
    ShellTest::ScriptedSaveDialog::target = project;
    // The page keeps the window's controls locked: the save's end is the thread's.
    EXPECT_TRUE(w().saveImageAndWait());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w().saveThread->isRunning(); }, TestSupport::kWaitMs));
    ASSERT_TRUE(QFile::exists(project));
    // The page's edit was not accepted: the work still counts as unsaved.
    EXPECT_TRUE(w().workSpace.IsChangedStatus());
    w().refineEdgePanel->form()->btnBox->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w().modalMode() && !w().workSpace.InTransaction(); },
                                TestSupport::kWaitMs));

    // Opened again, the file is the project, the strokes with it.
    w().workSpace.ClearChangedStatus(w().currentFileName);
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(project, true) && opened.wait(TestSupport::kWaitMs));
    EXPECT_EQ(w().currentFileName, QStringLiteral("work.tavno"));
    EXPECT_TRUE(w().loadThread->isProject);
    std::vector<std::uint8_t> strokes(keep.size(), 0);
    DS::getData(*w().dataUtils.strokesPyramid.channelReadOnly(DS::Indexed), corner, strokes.data(),
                unsigned(corner.width()));
    EXPECT_EQ(strokes, keep);
}

} // namespace

// A second document asked for while the window is busy with the first one: a file-open request
// served by the close question's or the save dialog's own event loop must not start a load that
// the closing window leaves running, or that runs beside the save; and a window that goes while
// the second one loads goes whole. Nor may a request served by an open's own save question or
// open dialog ask again or take the document from the open that asked.
#include "WindowFixture.h"
#include "DiscScene.h"
#include "ScriptedOpenDialog.h"
#include "ScriptedSaveDialog.h"
#include "StageGate.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/PluginUI.h"
#include "app/PluginUIPresets.h"
#include "app/presets/PresetDocXML.h"
#include "core/pixel/DataExchange.h"
#include "document/DocumentData.h"
#include "document/jobs/EvalProgressBar.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/FormatUiHooks.h"
#include "formats/registry/FileFormatManager.h"
#include "view/window/ImageWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

// The preset dialogs as a script: `whileShown` runs as the dialog's event loop would serve
// what comes meanwhile; the answer is `presetTarget`.
std::function<void()> presetWhileShown;
QString presetTarget;
QString scriptedPresetDialog(QWidget*, const QString&, const QString&, const QString&)
{
    if (presetWhileShown)
        presetWhileShown();
    return presetTarget;
}

// Answers each modal dialog of the window with the button of that text; before the first
// answer, `first` runs while the dialog is shown.
class AnswerAfter {
public:
    AnswerAfter(std::function<void()> first, const QString& button) : m_First(std::move(first)), m_Button(button)
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            if (m_First) {
                // Runs once; the dialog is answered at a later look, after what it posted.
                const std::function<void()> first = std::move(m_First);
                m_First = nullptr;
                first();
                return;
            }
            ++questions;
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->text() == m_Button) {
                    b->click();
                    return;
                }
            dialog->reject();
        });
        m_Timer.start(20);
    }
    void answerWith(const QString& button, std::function<void()> first = nullptr)
    {
        m_Button = button;
        m_First = std::move(first);
    }
    int questions = 0;

private:
    std::function<void()> m_First;
    QString m_Button;
    QTimer m_Timer;
};

class WindowDocuments : public ShellTest::WindowFixture {
protected:
    QString writeDisc(const QString& name, int width, int height, QImage::Format format)
    {
        const RunTest::DiscScene scene(width, height);
        const QImage rgb = scene.picture();
        const QString file = m_Dir.filePath(name);
        return rgb.convertToFormat(format).save(file) ? file : QString();
    }
    bool open(const QString& file)
    {
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(file, false) && opened.wait(TestSupport::kWaitMs);
    }
    // A stroke step, so that the document has unsaved work.
    void paintStrokes()
    {
        const Tavno::Detail::SizeT<int> size = w().workSpace.GetDocument()->GetSize();
        const RunTest::DiscScene scene(size.width, size.height);
        const Tavno::Detail::RectT<int> rect(0, 0, size.width, size.height);
        DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), rect, scene.strokes.data(),
                    unsigned(size.width));
        w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
        w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(rect));
        w().workSpace.Commit();
    }

    QTemporaryDir m_Dir;
};

TEST_F(WindowDocuments, a_file_open_request_while_the_close_question_is_shown_starts_no_load)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 200, 150, QImage::Format_ARGB32);
    // Large enough that its load would still run when the close has ended.
    const QString second = writeDisc(QStringLiteral("second.png"), 2600, 2000, QImage::Format_RGBA64);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(open(first));
    paintStrokes();
    const auto requestSecond = [&] { QCoreApplication::postEvent(&w(), new QFileOpenEvent(second)); };

    // Cancelled: the window stays with its document, and nothing loads behind the question.
    AnswerAfter answer(requestSecond, QStringLiteral("Cancel"));
    w().close();
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(answer.questions, 1);
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_FALSE(w().loadThread->isRunning());
    EXPECT_TRUE(w().jobState.idle());
    EXPECT_EQ(w().currentFileName, QStringLiteral("first.png"));
    EXPECT_EQ(w().workSpace.GetDocument()->GetSize().width, 200);
    // The window that stayed opens files again.
    answer.answerWith(QStringLiteral("&Don't save"));
    ASSERT_TRUE(open(first));
    paintStrokes();

    // Closed: the one question about the first document, and no load left running.
    answer.answerWith(QStringLiteral("&Don't save"), requestSecond);
    answer.questions = 0;
    w().close();
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(answer.questions, 1);
    EXPECT_FALSE(w().loadThread->isRunning());
    EXPECT_TRUE(w().jobState.idle());
    EXPECT_EQ(w().mainView->ProgressWidget(), nullptr);
}

TEST_F(WindowDocuments, a_drop_returns_to_the_dragging_program_before_the_open_asks_about_unsaved_work)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 200, 150, QImage::Format_ARGB32);
    const QString dropped = writeDisc(QStringLiteral("dropped.png"), 160, 120, QImage::Format_ARGB32);
    ASSERT_FALSE(dropped.isEmpty());
    const struct {
        const char* name;
        const char* answer;
        const char* shown;
    } cases[] = {
        {"the work given up", "&Don't save", "dropped.png"},
        {"the open cancelled", "Cancel", "first.png"},
    };
    AnswerAfter answer(nullptr, QStringLiteral("&Don't save"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer.answerWith(QStringLiteral("&Don't save"));
        ASSERT_TRUE(open(first));
        paintStrokes();
        answer.answerWith(QString::fromUtf8(c.answer));
        answer.questions = 0;
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        // As the window system delivers it, each event waited for by the dragging program.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dropped)});
        QWidget* target = w().mainView;
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // Answered without a question asked inside it, and nothing loaded yet.
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(answer.questions, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(w().loadThread->isRunning());
        // The open follows, with its one question.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.questions == 1; }));
        if (c.shown == QLatin1String("dropped.png"))
            ASSERT_TRUE(opened.count() > 0 || opened.wait(TestSupport::kWaitMs));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().loadThread->isRunning() && w().jobState.idle(); }));
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_EQ(answer.questions, 1);
        EXPECT_EQ(w().currentFileName, QString::fromUtf8(c.shown));
    }
}

TEST_F(WindowDocuments, a_file_open_request_while_the_save_dialog_is_shown_starts_no_load_beside_the_save)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 1200, 900, QImage::Format_RGBA64);
    const QString second = writeDisc(QStringLiteral("second.png"), 120, 90, QImage::Format_ARGB32);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(open(first));
    paintStrokes();
    // A question the request would ask about the unsaved work is answered "Don't save".
    AnswerAfter answer(nullptr, QStringLiteral("&Don't save"));
    bool loadedWhileShown = false;
    ShellTest::ScriptedSaveDialog::install();
    ShellTest::ScriptedSaveDialog::target = m_Dir.filePath(QStringLiteral("first.tavno"));
    ShellTest::ScriptedSaveDialog::whileShown = [&] {
        QCoreApplication::postEvent(&w(), new QFileOpenEvent(second));
        ASSERT_TRUE(TestSupport::waitForQueued());
        loadedWhileShown = w().loadThread->isRunning() || !w().jobState.idle() ||
                           w().currentFileName == QStringLiteral("second.png");
    };
    w().btnTavnoSave->click();
    ShellTest::ScriptedSaveDialog::whileShown = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !w().loadThread->isRunning() && !w().saveThread->isRunning() && w().jobState.idle();
    }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    ShellTest::ScriptedSaveDialog::uninstall();
    EXPECT_FALSE(loadedWhileShown);
    EXPECT_EQ(answer.questions, 0);
    // The save went on as asked, and the window names what it shows.
    EXPECT_TRUE(w().lastSaveSucceeded);
    EXPECT_TRUE(QFileInfo::exists(ShellTest::ScriptedSaveDialog::target));
    EXPECT_EQ(w().workSpace.GetDocument()->GetSize().width, 1200);
    EXPECT_EQ(w().currentFileName, QStringLiteral("first.tavno"));
    EXPECT_FALSE(w().workSpace.IsChangedStatus());
}

TEST_F(WindowDocuments, a_window_that_goes_while_a_second_picture_loads_stops_the_load_and_goes_whole)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 200, 150, QImage::Format_ARGB32);
    const QString second = writeDisc(QStringLiteral("second.png"), 300, 200, QImage::Format_RGBA64);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(open(first));
    // The second load held where its working copy begins: under way, whatever the machine.
    StageGate gate("lab.rgb");
    ASSERT_TRUE(w().loadImage(second, false));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(); }));
    ASSERT_EQ(w().mainView->ProgressWidget(), static_cast<QWidget*>(w().fileProgressBar));
    const QPointer<QWidget> bar(w().fileProgressBar);
    const QPointer<QThread> thread(w().loadThread);
    gate.open();
    m_Window.reset();
    EXPECT_TRUE(bar.isNull());
    EXPECT_TRUE(thread.isNull());
}

TEST_F(WindowDocuments, an_open_request_served_while_an_open_asks_neither_asks_again_nor_replaces_its_answer)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 200, 150, QImage::Format_ARGB32);
    const QString chosen = writeDisc(QStringLiteral("chosen.png"), 160, 120, QImage::Format_ARGB32);
    const QString other = writeDisc(QStringLiteral("other.png"), 300, 220, QImage::Format_ARGB32);
    ASSERT_FALSE(other.isEmpty());
    // Where the open waits for the user, serving the window's events meanwhile.
    enum class Wait { SaveQuestion, OpenDialog };
    // What arrives there, posted as the system or a drop would deliver it.
    enum class Request { FileOpenEvent, Drop };
    const auto post = [&](Request request) {
        if (request == Request::FileOpenEvent) {
            QCoreApplication::postEvent(&w(), new QFileOpenEvent(other));
            return;
        }
        QMetaObject::invokeMethod(
            &w(),
            [&] {
                QMimeData dropped;
                dropped.setUrls({QUrl::fromLocalFile(other)});
                w().processURLS(&dropped);
            },
            Qt::QueuedConnection);
    };
    const struct {
        const char* name;
        Wait wait;
        Request request;
    } cases[] = {
        {"file-open request during the save question", Wait::SaveQuestion, Request::FileOpenEvent},
        {"drop during the save question", Wait::SaveQuestion, Request::Drop},
        {"file-open request during the open dialog", Wait::OpenDialog, Request::FileOpenEvent},
        {"drop during the open dialog", Wait::OpenDialog, Request::Drop},
    };
    AnswerAfter answer(nullptr, QStringLiteral("&Don't save"));
    ShellTest::ScriptedOpenDialog::reset();
    Doc::FileFormat::SetFileDialogFactories(&ShellTest::ScriptedOpenDialog::make, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(first));
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        bool started = false;
        if (c.wait == Wait::SaveQuestion) {
            paintStrokes();
            answer.answerWith(QStringLiteral("&Don't save"), [&] { post(c.request); });
            answer.questions = 0;
            started = w().loadImage(chosen, false);
        } else {
            answer.questions = 0;
            ShellTest::ScriptedOpenDialog::names = QStringList{chosen};
            ShellTest::ScriptedOpenDialog::whileShown = [&] {
                post(c.request);
                ASSERT_TRUE(TestSupport::waitForQueued());
            };
            started = w().loadImage(QString(), false);
            ShellTest::ScriptedOpenDialog::whileShown = nullptr;
        }
        ASSERT_TRUE(opened.count() > 0 || opened.wait(TestSupport::kWaitMs));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().loadThread->isRunning() && w().jobState.idle(); }));
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_TRUE(started);
        // One question, about the first picture; the picture the user chose is the one shown.
        EXPECT_EQ(answer.questions, c.wait == Wait::SaveQuestion ? 1 : 0);
        EXPECT_EQ(opened.count(), 1);
        EXPECT_EQ(w().currentFileName, QStringLiteral("chosen.png"));
        EXPECT_EQ(w().workSpace.GetDocument()->GetSize().width, 160);
        EXPECT_TRUE(w().windowTitle().contains(QStringLiteral("chosen.png"))) << w().windowTitle().toStdString();
    }
    Doc::FileFormat::SetFileDialogFactories(nullptr, nullptr);
    // Once the open has its answer, requests are served again.
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    QCoreApplication::postEvent(&w(), new QFileOpenEvent(other));
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    EXPECT_EQ(w().currentFileName, QStringLiteral("other.png"));
}

TEST_F(WindowDocuments, a_project_asked_for_while_a_list_colour_is_being_chosen_does_not_pull_the_entry_away)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 200, 150, QImage::Format_ARGB32);
    ASSERT_TRUE(open(first));
    // A project whose keep list holds one colour: opening it rebuilds the list.
    const QColor kept(10, 200, 30);
    w().ListAdd(true, kept);
    const QString project = m_Dir.filePath(QStringLiteral("lists.tavno"));
    ShellTest::ScriptedSaveDialog::install();
    ShellTest::ScriptedSaveDialog::target = project;
    w().btnTavnoSave->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().saveThread->isRunning() && w().jobState.idle(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    ShellTest::ScriptedSaveDialog::uninstall();
    ASSERT_TRUE(QFileInfo::exists(project));
    ASSERT_TRUE(open(first));
    ASSERT_EQ(w().treeKeep->topLevelItemCount(), 1);

    // While the colour dialog of the entry is shown the project is asked for; then a colour is
    // chosen.
    const QColor chosen(200, 20, 40);
    bool loadedWhileShown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        look.stop();
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        QCoreApplication::postEvent(&w(), new QFileOpenEvent(project));
        ASSERT_TRUE(TestSupport::waitForQueued());
        loadedWhileShown = !w().jobState.idle() || w().loadThread->isRunning() ||
                           (opened.count() > 0 || opened.wait(TestSupport::kWaitMs / 4));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().loadThread->isRunning() && w().jobState.idle(); }));
        dialog->setCurrentColor(chosen);
        dialog->accept();
    });
    look.start(20);
    QTreeWidgetItem* entry = w().treeKeep->topLevelItem(0);
    emit w().treeKeep->itemDoubleClicked(entry, 0);
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_FALSE(loadedWhileShown);
    EXPECT_EQ(w().currentFileName, QStringLiteral("first.png"));
    // The entry shows the chosen colour, and the run uses it in place of the old one.
    ASSERT_EQ(w().treeKeep->topLevelItemCount(), 1);
    EXPECT_EQ(w().treeKeep->topLevelItem(0)->data(0, Qt::DecorationRole).value<QColor>(), chosen);
    EXPECT_EQ(w().dataUtils.keepColors.size(), 1);
    EXPECT_FALSE(w().dataUtils.keepColors.contains(kept));
}

TEST_F(WindowDocuments, a_close_requested_while_an_open_waits_for_its_save_leaves_no_load_in_a_closed_window)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 600, 450, QImage::Format_RGBA64);
    const QString chosen = writeDisc(QStringLiteral("chosen.png"), 160, 120, QImage::Format_ARGB32);
    ASSERT_FALSE(chosen.isEmpty());
    ASSERT_TRUE(open(first));
    paintStrokes();
    // The open's question is answered "Save"; the close comes while that save runs, as the
    // window's close button delivers it to the wait that serves the window's events.
    AnswerAfter answer(nullptr, QStringLiteral("&Save"));
    ShellTest::ScriptedSaveDialog::install();
    ShellTest::ScriptedSaveDialog::target = m_Dir.filePath(QStringLiteral("first.tiff"));
    ShellTest::ScriptedSaveDialog::whileShown = [&] {
        QMetaObject::invokeMethod(&w(), [&] { w().close(); }, Qt::QueuedConnection);
    };
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    const bool started = w().loadImage(chosen, false);
    ShellTest::ScriptedSaveDialog::whileShown = nullptr;
    ShellTest::ScriptedSaveDialog::uninstall();
    const bool closedWithLoad = !w().isVisible() && (w().loadThread->isRunning() || !w().jobState.idle());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !w().loadThread->isRunning() && !w().saveThread->isRunning() && w().jobState.idle();
    }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_FALSE(closedWithLoad);
    EXPECT_EQ(answer.questions, 1);
    EXPECT_TRUE(QFileInfo::exists(ShellTest::ScriptedSaveDialog::target));
    // The open the user answered goes on in the window that stayed.
    EXPECT_TRUE(started);
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(w().currentFileName, QStringLiteral("chosen.png"));
}

TEST_F(WindowDocuments, a_project_asked_for_while_a_preset_is_being_named_does_not_change_what_it_saves)
{
    const QString first = writeDisc(QStringLiteral("first.png"), 200, 150, QImage::Format_ARGB32);
    ASSERT_TRUE(open(first));
    // A project whose keep list holds another colour than the window's list when the preset
    // is saved.
    w().ListAdd(true, QColor(10, 200, 30));
    const QString project = m_Dir.filePath(QStringLiteral("lists.tavno"));
    ShellTest::ScriptedSaveDialog::install();
    ShellTest::ScriptedSaveDialog::target = project;
    w().btnTavnoSave->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().saveThread->isRunning() && w().jobState.idle(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    ShellTest::ScriptedSaveDialog::uninstall();
    ASSERT_TRUE(QFileInfo::exists(project));
    ASSERT_TRUE(open(first));
    w().treeKeep->setCurrentItem(w().treeKeep->topLevelItem(0));
    w().ListDel(true);
    w().ListAdd(true, QColor(200, 20, 40));
    QStringList names;
    QList<QVariant> values;
    w().getColorTree(names, values, true);

    bool loadedWhileShown = false;
    presetTarget = m_Dir.filePath(QStringLiteral("preset.xml"));
    presetWhileShown = [&] {
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        QCoreApplication::postEvent(&w(), new QFileOpenEvent(project));
        ASSERT_TRUE(TestSupport::waitForQueued());
        loadedWhileShown = !w().jobState.idle() || w().loadThread->isRunning() ||
                           (opened.count() > 0 || opened.wait(TestSupport::kWaitMs / 4));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().loadThread->isRunning() && w().jobState.idle(); }));
    };
    setPresetFileDialogs(&scriptedPresetDialog, &scriptedPresetDialog);
    w().btnSaveColors->click();
    setPresetFileDialogs(nullptr, nullptr);
    presetWhileShown = nullptr;
    EXPECT_FALSE(loadedWhileShown);
    EXPECT_EQ(w().currentFileName, QStringLiteral("first.png"));
    // The preset holds the list the window showed when it was asked for.
    QStringList groups;
    QList<QStringList> savedNames;
    QList<QList<QVariant>> savedValues;
    ASSERT_TRUE(loadDocXML(presetTarget, groups, savedNames, savedValues));
    const int keep = groups.indexOf(QStringLiteral("Keep Colors"));
    ASSERT_GE(keep, 0);
    EXPECT_EQ(savedNames.value(keep), names);
    EXPECT_EQ(savedValues.value(keep), values);
}

} // namespace

// Saving the result image or the project: saveImage asks for the target on the GUI thread and
// starts the save thread; saveFinishEvent takes its outcome.

#include "app/PluginUI.h"
#include "app/StoredAppSettings.h"
#include "app/base/AppVars.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/progressObject.h"
#include "app/SettingsStore.h"
#include "core/base/Locking.h"
#include "core/files/FileErrorText.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "view/window/ImageWindow.h"
#include "widgets/PlainMessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QThread>

namespace FF = Tavno::Document::FileFormat;

namespace {

const char* const kCurrentLoadPath = "currentLoadPath";

// The stored path with an extension the registry can save: kept when it can, else replaced
// (or appended) by the fallback. Only the file name is looked at, so a '.' in a folder name
// stays.
QString proposedTarget(const QString& stored, const FF::FileFormatManager& formats, const QString& fallback)
{
    const int slash = stored.lastIndexOf(QLatin1Char('/'));
    const int dot = stored.lastIndexOf(QLatin1Char('.'));
    if (dot > slash) {
        if (formats.IsSupportedExtension(stored.mid(dot + 1), FF::FileFormatManager::eSave))
            return stored;
        return stored.left(dot) + fallback;
    }
    return stored + fallback;
}

} // namespace

void PluginUI::saveImage(bool isProject)
{
    if (QThread::currentThread() != thread() || !workSpace.GetDocument() ||
        workSpace.GetActiveLayers().SingleLayer() == 0)
        return;
    // The thread's inputs, the progress object and the document belong to a running job.
    if (!admitCommand(DocumentJobState::SaveFile))
        return;
    if ((saveThread && saveThread->isRunning()) || (loadThread && loadThread->isRunning()))
        return;
    FileSaveThread* thread = saveThread;
    lastSaveSucceeded = false;

    FF::FileFormatManager* formats = isProject ? projectFormats : imageFormats;
    const QString stored = StoredAppSettings::currentLoadPath(*SettingsStore());
    const QString target =
        proposedTarget(stored, *formats, isProject ? QStringLiteral(".tavno") : QStringLiteral(".tiff"));
    const Tavno::DataStorage::PixelPlane composite(workSpace.SG_DataPyramid());
    Tavno::Document::snapshots_t states;
    // The states as last committed, also while a filter page holds its edit open: an empty list
    // would have the native format write the composite alone, and a project saved from the page
    // (or from the close question) would lose its picture, strokes and layers.
    workSpace.GetSnapshots(states, false);
    saveHostEnv(states.fileMetaData);
    Tavno::SmartPtr<FF::FileSaveOptionsBase> options;
    {
        // The dialog serves events: a load begun there would run beside this save.
        const QScopedValueRollback<bool> opensHeld(m_OpensHeld, true);
        options = formats->GetSaveOptions(this, target, states, composite);
    }
    activateWindow();
    if (!options) {
        fileProgress->cancel();
        return;
    }
    SettingsStore()->setValue(QLatin1String(kCurrentLoadPath), options->fileName);
    saveJob = DocumentJobOwner(jobState, DocumentJobState::Saving);
    setEnableGui(false, true);
    // No tool edits what is being saved: a stroke made meanwhile would be marked saved when
    // the save ends, and lost with the next close. The tool comes back when the save ends (in
    // the modal mode, the page's own).
    m_ToolBeforeSave = mainView->Tool();
    m_CheckedBeforeSave = getCheckedTool();
    mainView->SetTool(nullptr);
    fileProgress->reset();
    mainView->SetProgressWidget(fileProgressBar, 1000);
    thread->manager = formats;
    thread->options = options;
    thread->progress = fileProgress;
    thread->saved = false;
    thread->start(QThread::InheritPriority);
    // A thread the system refuses never finishes: the save ends here as failed, with the reason.
    if (!thread->isRunning() && !thread->isFinished()) {
        formats->lastError = Tavno::Files::SaveFailureText(
            options->fileName, QCoreApplication::translate("FileFormat", "Not enough memory"));
        saveFinishEvent();
    }
}

void PluginUI::saveFinishEvent()
{
    FileSaveThread* thread = saveThread;
    if (!thread)
        return;
    // The thread's own receiver of finished() need not have run yet (saveImageAndWait delivers
    // only this window's posted calls): take the run's end here before reading its results.
    Tavno::tsanAcquire(thread);
    mainView->SetProgressWidget(nullptr, 1000);
    // A written file is the save's word: the registry renames only while the flag is clear, so
    // a cancel that came later found the file in place and is too late.
    lastSaveSucceeded = thread->saved;
    const bool cancelled = !lastSaveSucceeded && fileProgress->isCancelled();
    const QString savedPath = thread->options ? thread->options->fileName : QString();
    QString message;
    if (lastSaveSucceeded) {
        // A project file now holds the whole work: the window names it from here on (and the
        // close question asks for it), as after opening it.
        if (savedPath.endsWith(QStringLiteral(".tavno"), Qt::CaseInsensitive)) {
            currentFileName = QFileInfo(savedPath).fileName();
            m_CurrentFile = QFileInfo(savedPath).absoluteFilePath();
        }
        // A filter page's edit stays open after a save given from the page, and goes on in
        // place (more passes, then OK): marked saved now, the work it leaves would pass for
        // the file's, and the close would not ask for it.
        if (!workSpace.InTransaction())
            workSpace.ClearChangedStatus(currentFileName);
        makeWindowTitle();
    } else if (!cancelled)
        message = thread->manager ? thread->manager->LastError() : QString();
    thread->options = Tavno::SmartPtr<FF::FileSaveOptionsBase>();
    thread->progress = nullptr;
    thread->manager = nullptr;
    saveJob.end();
    dropRefusalNotice();
    setEnableGui(true, true);
    // The tool keys stay live while the save runs (only the buttons are greyed): a tool chosen
    // meanwhile is the one shown checked, and the one bound now.
    const bool toolChosen = !modalMode() && getCheckedTool() != m_CheckedBeforeSave;
    bindViewTool(toolChosen ? getCheckedTool() : m_ToolBeforeSave);
    m_ToolBeforeSave = nullptr;
    m_CheckedBeforeSave = nullptr;
    // The registry's text names the file and the reason.
    if (!lastSaveSucceeded && !cancelled)
        Tavno::GUI::plainMessageBox(this, QMessageBox::Warning,
                                    QStringLiteral("%1 %2 v.%3")
                                        .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                                             Tavno::AppVars::applicationVersion()),
                                    message, QMessageBox::Ok);
}

bool PluginUI::saveImageAndWait()
{
    lastSaveSucceeded = false;
    saveImage(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The queued end of the thread settles the outcome.
    waitForThreadEnd(saveThread);
    // Only a save that wrote its target lets the caller go on: a failed or skipped save would
    // otherwise lose the work.
    return lastSaveSucceeded;
}

void PluginUI::my_btnFileSave_clicked()
{
    saveImage(false);
}

void PluginUI::my_btnTavnoSave_clicked()
{
    saveImage(true);
}

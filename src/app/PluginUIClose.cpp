// Closing the window: running work is stopped or finished first, then unsaved work is offered
// for saving.

#include "app/PluginUI.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/progressObject.h"
#include "core/progress/ProgressData.h"
#include "engine/CalcThread.h"
#include "view/window/ImageWindow.h"
#include "widgets/AskSaveChanges.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QThread>

void PluginUI::waitForThreadEnd(QThread* thread)
{
    // Until the thread has ended, not only stopped running: it no longer counts as running from
    // the moment it starts to announce its end, before that end has been posted here.
    while (thread && !thread->wait(50))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The end by name: inside the delivery of another queued call (a queued close), the event
    // loop would not count an end queued before that call as waiting.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool PluginUI::closeQuest()
{
    // The waits below serve the window's events: a close requested again meanwhile (the quit
    // key or the close button pressed twice) is this one, and neither asks nor closes on its
    // own; the first request's answer decides.
    if (m_CloseUnderWay)
        return false;
    // Likewise while an open waits for the save its question asked for: the open goes on once
    // the save has ended, and would load into the closed window.
    if (m_OpensHeld)
        return false;
    const QScopedValueRollback<bool> underWay(m_CloseUnderWay, true);
    // Until the window has closed or stayed, open requests are dropped.
    const QScopedValueRollback<bool> opensHeld(m_OpensHeld, true);
    // Each job that owns the document is stopped or awaited until its end has been handled:
    // a thread announcing its end no longer counts as running, and its end would otherwise
    // come inside the question (a load's document put in place under it).
    if (calcThread && (calcThread->isRunning() || jobState.owner() == DocumentJobState::Running)) {
        calcThread->progress.cancel();
        waitForThreadEnd(calcThread);
    }
    if (loadThread && (loadThread->isRunning() || jobState.owner() == DocumentJobState::Loading)) {
        fileProgress->cancel();
        waitForThreadEnd(loadThread);
    }
    // A save in progress is allowed to complete.
    if (saveThread && (saveThread->isRunning() || jobState.owner() == DocumentJobState::Saving))
        waitForThreadEnd(saveThread);
    // The threads' queued ends settle before the question.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A stroke under way ends as the tool's unbinding ends it: the question is about the work
    // with that step, and a save refuses while the edit is open.
    if (toolEditOpen()) {
        Tavno::DataView::AbstractTool* tool = mainView->Tool();
        mainView->SetTool(nullptr);
        bindViewTool(tool);
    }
    if (!workSpace.GetDocument())
        return true;
    if (workSpace.IsChangedStatus() || currentFileName.endsWith(QLatin1String(".tavno"), Qt::CaseInsensitive)) {
        const int answer = Tavno::GUI::askSaveChanges(this, currentFileName);
        if (answer == QMessageBox::Save)
            // Only a written file lets the window go: a cancelled or failed save keeps it open.
            return saveImageAndWait();
        return answer != QMessageBox::Cancel;
    }
    return true;
}

void PluginUI::commitSession(QSessionManager& manager)
{
    if (manager.allowsInteraction()) {
        // The window stays open: the session manager ends the program once every program has
        // agreed, and a logout that another program cancels, or a mere checkpoint, keeps the work.
        if (!closeQuest())
            manager.cancel();
        return;
    }
    // No question may come (a forced logout, a checkpoint): a save under way completes, as at a
    // close; a run or a load ends with the program.
    if (saveThread && (saveThread->isRunning() || jobState.owner() == DocumentJobState::Saving))
        waitForThreadEnd(saveThread);
}

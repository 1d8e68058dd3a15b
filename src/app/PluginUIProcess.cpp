// The process command: the engine run on the calculation thread, its messages, cancelling,
// and undo and redo, whose effects reach the window through the work space's notifications.

#include "app/PluginUI.h"
#include "document/jobs/EvalProgressBar.h"
#include "engine/CalcThread.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"
#include "tools/ShapeSelectionTool.h"
#include "view/window/ImageWindow.h"
#include "widgets/WarningDlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QToolButton>

#include <algorithm>

namespace {

// One run at a time in the process: the engine steps keep their options and working state in
// process-wide storage. Touched by the GUI thread only.
bool runBusy = false;

} // namespace

void PluginUI::run()
{
    if (!workSpace.GetDocument() || !calcThread)
        return;
    if (runBusy || calcThread->isRunning() || !admitCommand(DocumentJobState::Run))
        return;
    runBusy = true;
    runJob = DocumentJobOwner(jobState, DocumentJobState::Running);
    setEnableGui(false, true);
    mainView->SetTool(nullptr);
    MattecoreStep1::Preprocess(&dataUtils);
    MattecoreStep2::Preprocess(&dataUtils);
    optionFromScreen();
    calcThread->mode = 1;
    calcThread->progress.reset();
    calcThread->start(QThread::InheritPriority);
    calcProgressBar->setButtonRole(Tavno::Document::EvalProgressBar::RoleCancel);
    mainView->SetProgressWidget(calcProgressBar, 0);
}

void PluginUI::runFinishEvent()
{
    if (!calcThread)
        return;
    mainView->SetProgressWidget(nullptr, 1000);
    runJob.end();
    setEnableGui(true, true);
    bindViewTool(getCheckedTool());
    // The result first: it is published last by the run, so the cancel flag read after it is
    // the run's final word.
    const bool succeeded = calcThread->result.load(std::memory_order_acquire);
    if (succeeded && !calcThread->isCancel())
        mainView->SetSplitTabbedIndex(Tavno::DataView::SplitMaster, true);
    runBusy = false;
}

void PluginUI::errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    int reply = 0;
    if (!waitReply) {
        if (title.isEmpty())
            title = QStringLiteral("Error");
        QMessageBox::critical(this, title, errorStr, QMessageBox::Ok);
        reply = QMessageBox::Yes;
    } else {
        reply = isAsk ? WarningDlg::MsgBoxAsk(this, errorStr, title) : WarningDlg::MsgBox(this, errorStr, title);
    }
    // Always answered: the thread waits for it.
    if (pThread)
        pThread->errorReply(reply);
    QApplication::restoreOverrideCursor();
}

void PluginUI::exitCancel()
{
    if (calcThread && calcThread->isRunning())
        calcThread->progress.cancel();
}

void PluginUI::OnStopActionTriggered()
{
    if (auto* bar = qobject_cast<Tavno::Document::EvalProgressBar*>(mainView->ProgressWidget()))
        bar->buttonClick();
}

void PluginUI::undo()
{
    if (workSpace.CanUndo() && admitCommand(DocumentJobState::UndoRedo))
        workSpace.Undo();
}

void PluginUI::redo()
{
    if (workSpace.CanRedo() && admitCommand(DocumentJobState::UndoRedo))
        workSpace.Redo();
}

void PluginUI::checkUndoRedo()
{
    btnUndo->setEnabled(workSpace.CanUndo());
    btnRedo->setEnabled(workSpace.CanRedo());
}

void PluginUI::OnWorkSpaceChanges(int changes)
{
    if ((changes & 0x80000) && (changes & 0x700)) {
        const sToolList& list = toolLists[isExpress ? 0 : 1];
        for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
            if (list.entries[j].active) {
                if (auto* shape = dynamic_cast<Tavno::ShapeSelectionTool*>(list.entries[j].tool))
                    shape->OnWorkSpaceChanges(changes);
                break;
            }
        }
    }
    if (changes & 0x4000) {
        dataUtils.RestoreStrokesFromMeta();
        checkUndoRedo();
    }
}

// The process command: the engine run on the calculation thread, its messages, cancelling,
// and undo and redo, whose effects reach the window through the work space's notifications.

#include "app/PluginUI.h"
#include "core/datachannel/DataChannel.h"
#include "document/jobs/EvalProgressBar.h"
#include "engine/CalcThread.h"
#include "engine/RunMemory.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"
#include "tools/ShapeSelectionTool.h"
#include "view/window/ImageWindow.h"
#include "widgets/WarningDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QToolButton>

#include <algorithm>

namespace {

// One run at a time in the process: the engine steps keep their options and working state in
// process-wide storage. Touched by the GUI thread only.
bool runBusy = false;

namespace DS = Tavno::DataStorage;

enum StrokeKind : unsigned { DropStrokes = 1u, KeepStrokes = 2u };

// Which of the drop (code 1) and keep (code 2) strokes the channel holds. The walk ends at the
// first tile that shows both; uniform tiles are read without their pixels.
unsigned strokeKinds(const DS::DataChannel& strokes)
{
    unsigned kinds = 0;
    DS::DataChannel::TileReadOnly tile(&strokes, -1);
    const Tavno::Detail::RectT<int> inside = strokes.rect();
    for (int n = 0; n < strokes.tileCount() && kinds != (DropStrokes | KeepStrokes); ++n) {
        std::uint8_t value = 0;
        if (tile.switchToUnlessUniform(n, &value)) {
            if (value == 1 || value == 2)
                kinds |= value;
            continue;
        }
        // Only the tile's part inside the channel: an edge tile's rest holds nothing drawn.
        const Tavno::Detail::RectT<int> r = strokes.tileRect(n) & inside;
        const auto* data = static_cast<const std::uint8_t*>(tile.data());
        for (int y = 0; y < r.height(); ++y) {
            const std::uint8_t* row = data + std::size_t(y) * 64;
            for (int x = 0; x < r.width(); ++x)
                if (row[x] == 1 || row[x] == 2)
                    kinds |= row[x];
        }
    }
    return kinds;
}

// The refusal of a run that lacks strokes of a kind, naming each kind that is missing; empty
// when both are there.
QString missingStrokesText(unsigned kinds)
{
    switch (kinds) {
    case 0:
        return QCoreApplication::translate("PluginUI", "Please, define included(blue) and excluded(red) strokes");
    case DropStrokes:
        return QCoreApplication::translate("PluginUI", "Please, define included(blue) strokes");
    case KeepStrokes:
        return QCoreApplication::translate("PluginUI", "Please, define excluded(red) strokes");
    default:
        return QString();
    }
}

} // namespace

void PluginUI::run()
{
    if (!workSpace.GetDocument() || !calcThread)
        return;
    if (runBusy || calcThread->isRunning() || !admitCommand(DocumentJobState::Run))
        return;
    // Said before the run starts: the engine would name only the first kind it finds missing.
    if (const DS::DataChannel* strokes = dataUtils.StrokesForRun()) {
        const QString missing = missingStrokesText(strokeKinds(*strokes));
        if (!missing.isEmpty()) {
            QMessageBox::critical(this, QCoreApplication::translate("PluginUI", "Error"), missing, QMessageBox::Ok);
            return;
        }
    }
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
    // A thread the system refuses never finishes: the run ends here, and the user learns why.
    if (!calcThread->isRunning() && !calcThread->isFinished()) {
        calcThread->result.store(false, std::memory_order_release);
        MattecoreStep1::Cleanup();
        MattecoreStep2::Cleanup();
        runFinishEvent();
        QMessageBox::critical(this, QCoreApplication::translate("PluginUI", "Error"),
                              Tavno::RunMemory::outOfMemoryText(), QMessageBox::Ok);
        return;
    }
    calcProgressBar->setButtonRole(Tavno::Document::EvalProgressBar::RoleCancel);
    mainView->SetProgressWidget(calcProgressBar, 0);
}

void PluginUI::runFinishEvent()
{
    if (!calcThread)
        return;
    mainView->SetProgressWidget(nullptr, 1000);
    runJob.end();
    dropRefusalNotice();
    setEnableGui(true, true);
    bindViewTool(getCheckedTool());
    // The run's result is its word: it commits only while the cancel flag is clear, so a cancel
    // that came later found the step in the history and is too late.
    if (calcThread->result.load(std::memory_order_acquire))
        mainView->SetSplitTabbedIndex(Tavno::DataView::SplitMaster, true);
    runBusy = false;
}

void PluginUI::errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    int reply = 0;
    if (!waitReply) {
        if (title.isEmpty())
            title = QCoreApplication::translate("PluginUI", "Error");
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

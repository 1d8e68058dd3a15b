/*
 * Changes the guide lines, grid, rulers and snapping of a work space's image window. Clearing
 * guide lines touches two places, the document's metadata and the view, and only the metadata part
 * is a transaction. The other commands all go through setFlag to the one WorkSpaceView instance
 * and leave the document alone.
 */
#include "document/commands/GuideCommands.h"

#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceGuides.h"
#include "document/workspace/WorkSpaceView.h"

#include <QCoreApplication>

namespace Tavno::Document::UserCommands {

namespace {

// Translated when the history shows it.
const char* const kClearGuidelinesText = QT_TRANSLATE_NOOP("UndoRedo", "Clear Guidelines");

// Either direction is enough. A document without metadata or without the guides section counts as
// having none.
bool storedGuidelines(const DocumentData& document)
{
    const shared_ptr<MetaData>& meta = document.GetMetaData();
    if (!meta)
        return false;
    const shared_ptr<MetaDataSection>& section = meta->GetSection(kGuidesSection);
    return section && (section->IsExistValue(kGuidesHorizontal) || section->IsExistValue(kGuidesVertical));
}

// A missing work space, window or view makes the command do nothing, so the setters below need no
// checks of their own.
void setFlag(WorkSpace* workspace, WorkSpaceView::eAssistantFlag which, int value)
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (workspace && workspace->ImageWindow() && view)
        view->SetAssistantFlag(workspace->ImageWindow(), which, value);
}

} // namespace

void ClearGuidelines(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    WorkSpaceView* view = WorkSpaceView::instance();
    // Lines can be shown without being stored, so the view is asked as well; either one justifies
    // the step.
    const bool shown = view && workspace->ImageWindow() && view->HasGuidelines(workspace->ImageWindow());
    // Without a window only stored guide lines count.
    if (!storedGuidelines(*workspace->GetDocument()) && !shown)
        return;
    workspace->BeginTransaction(QString::fromLatin1(kClearGuidelinesText), QString(), bmEdit);
    // Fetched inside the transaction, because the section is about to be changed and the change
    // has to belong to this step.
    shared_ptr<MetaDataSection>& section = workspace->MetaData_rwGetSection(kGuidesSection);
    if (section) {
        section->DeleteValue(kGuidesHorizontal);
        section->DeleteValue(kGuidesVertical);
    }
    workspace->Commit();
    // The view keeps its own lines, which deleting the metadata here does not replace clearing.
    if (view && workspace->ImageWindow())
        view->ClearGuidelines(workspace->ImageWindow());
}

void SetGuidelinesLocked(WorkSpace* workspace, bool locked)
{
    setFlag(workspace, WorkSpaceView::afGuidelinesLocked, locked ? 1 : 0);
}

void SetSnapMode(WorkSpace* workspace, int mode)
{
    // The mode goes to the view unchanged, unlike the on/off commands, which pass 1 or 0.
    setFlag(workspace, WorkSpaceView::afSnapMode, mode);
}

void SetSnapEnabled(WorkSpace* workspace, bool enabled)
{
    setFlag(workspace, WorkSpaceView::afSnapEnabled, enabled ? 1 : 0);
}

void SetGuidelinesEnabled(WorkSpace* workspace, bool enabled)
{
    setFlag(workspace, WorkSpaceView::afGuidelinesEnabled, enabled ? 1 : 0);
}

void SetGridEnabled(WorkSpace* workspace, bool enabled)
{
    setFlag(workspace, WorkSpaceView::afGridEnabled, enabled ? 1 : 0);
}

void SetRulersEnabled(WorkSpace* workspace, bool enabled)
{
    setFlag(workspace, WorkSpaceView::afRulersEnabled, enabled ? 1 : 0);
}

} // namespace Tavno::Document::UserCommands

// Default names of new layers, groups, selections and snapshots, and names of duplicates.
#include "document/workspace/WorkSpace.h"

#include "document/LayerGroup.h"
#include "document/Selection.h"
#include "document/history/UndoRedo.h"
#include "document/workspace/LayerNames.h"

#include <QCoreApplication>

#include <algorithm>

namespace Tavno::Document {

namespace {

// Length a caller's counter array must have, since FillMaxLayerNameId clears this many ints. Slot
// 0 counts groups and slot 1 layers.
constexpr int kCounters = 7;

// Sends a visitor from the root group through the layer tree and returns the largest number it
// collected. Without a document the visitor's starting value comes back.
int maxNameNumber(const DocumentData* document, eLayerType type)
{
    FindMaxLayerNameId visitor(type);
    if (document)
        document->GetRootGroup()->Accept(&visitor);
    return visitor.processing.maxId;
}

QString defaultName(eLayerType type, int number)
{
    return type == LT_Group ? QCoreApplication::translate("Document", "Group %1").arg(number)
                            : QCoreApplication::translate("Document", "Layer %1").arg(number);
}

} // namespace

// Searches the tree anew on each call, so two calls with no layer added in between return the same
// name. If the largest number found is 4, the new name gets 5.
QString WorkSpace::NextLayerName(eLayerType type) const
{
    return defaultName(type, maxNameNumber(document_.get(), type) + 1);
}

// Names a run of new layers without searching the tree again. The array filled by
// FillMaxLayerNameId is advanced before use, so a slot holding 4 gives 5, then 6. Types other than
// LT_Group share slot 1.
QString WorkSpace::NextLayerName(eLayerType type, int* counters) const
{
    int& counter = counters[type == LT_Group ? 0 : 1];
    return defaultName(type, ++counter);
}

void WorkSpace::FillMaxLayerNameId(int* counters) const
{
    std::fill(counters, counters + kCounters, 0);
    counters[0] = maxNameNumber(document_.get(), LT_Group);
    counters[1] = maxNameNumber(document_.get(), LT_Raster);
}

QString WorkSpace::LayerDuplicateName(const QString& name) const
{
    FindNextDuplicateName visitor(name);
    if (document_)
        document_->GetRootGroup()->Accept(&visitor);
    return visitor.processing.Result();
}

QString WorkSpace::SelectionDuplicateName(const QString& name) const
{
    sMaxDuplicateNameProcessing processing(name);
    if (document_)
        for (const shared_ptr<Selection>& selection : document_->GetSelections())
            if (selection)
                processing.CalcMaxNameId(selection->Name());
    return processing.Result();
}

QString WorkSpace::NextSelectionName() const
{
    sMaxNameProcessing processing;
    if (document_)
        for (const shared_ptr<Selection>& selection : document_->GetSelections())
            if (selection)
                processing.CalcMaxNameId(selection->Name());
    return QCoreApplication::translate("Document", "Selection %1").arg(processing.maxId + 1);
}

// Takes the number after the last blank of each snapshot entry in the active history group,
// whatever words precede it: "Checkpoint 3" and "Before crop 7" lead to "Checkpoint 8".
QString WorkSpace::NextSnapshotName() const
{
    int largest = 0;
    if (const UndoRedo* group = history_.ActiveGroup(history_.CurrentState())) {
        for (const UndoRedo::DataHolder& entry : group->Entries()) {
            if (entry.type != UndoRedo::htSnapshot)
                continue;
            // Snapshot names are read as they are: no copy suffix, no trimming.
            const int blank = entry.undoText.lastIndexOf(QLatin1Char(' '));
            if (blank < 0)
                continue;
            bool ok = false;
            // A rest that is not a number, or is empty after a trailing blank, clears ok and does
            // not count.
            const int number = entry.undoText.mid(blank + 1).toInt(&ok, 10);
            if (ok && number > largest)
                largest = number;
        }
    }
    return QCoreApplication::translate("Document", "Checkpoint %1").arg(largest + 1);
}

} // namespace Tavno::Document

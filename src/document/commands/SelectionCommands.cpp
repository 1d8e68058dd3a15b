#include "document/commands/SelectionCommands.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "processing/BaseDataProcessing.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"
#include "processing/Invert.h"

#include <cstdint>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::tRegion;

namespace UserCommands {

namespace {

// The state check of the selection lock: the selection's locked flag against the wanted one.
int selectionLockState(const DocumentData* document, unsigned selectionId, const void* wanted)
{
    const shared_ptr<Selection>& selection = document ? document->GetSelection(selectionId, false)
                                                      : shared_ptr<Selection>();
    if (!selection)
        return -1;
    return selection->IsLocked() == *static_cast<const bool*>(wanted) ? 1 : 0;
}

} // namespace

void SelectAll(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    workspace->BeginTransaction(QStringLiteral("Select All"), QString(), bmEdit);
    shared_ptr<Selection> selection;
    if (DS::DataChannel* raster = workspace->CreateSelectionRaster(selection, true, false)) {
        const std::uint8_t full = 255;
        raster->fillRect(raster->rect(), &full);
    }
    workspace->Commit();
}

void SelectInverse(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    const unsigned id = workspace->ActiveSelection();
    const shared_ptr<Selection>& active = workspace->GetDocument()->GetSelection(id, false);
    if (!active || active->IsLocked() || !active->Raster())
        return;
    // The history text's spelling is kept as it always was.
    workspace->BeginTransaction(QStringLiteral("Inverse select"), QString(), bmEdit);
    if (DS::DataChannel* raster = workspace->rwSelectionRaster(id)) {
        const Tavno::SmartPtr<DS::BaseDataProcessing> invert = DS::GetDataProcessing_invert(raster->type(), raster->type());
        if (invert) {
            DS::DataProcessingResult result;
            result.channel = raster;
            result.region = tRegion<int>(raster->rect());
            DS::DataProcessing(*invert, result, DS::DataProcessingArgument{raster, PointT<int>(0, 0)});
        }
    }
    workspace->InvalidateSelection(id, true);
    workspace->SendWorkSpaceChanges(wscSelectionContent);
    workspace->Commit();
}

void Deselect(WorkSpace* workspace)
{
    if (!workspace)
        return;
    workspace->BeginTransaction(QStringLiteral("Deselect"), QString(), bmEdit);
    workspace->SetActiveSelection(0);
    workspace->Commit();
}

void SetSelectionLocked(WorkSpace* workspace, unsigned selectionId, bool locked)
{
    if (!workspace || !workspace->GetDocument() || !workspace->GetDocument()->GetSelection(selectionId, false))
        return;
    const QString tag = QString::number(selectionId, 16) + QStringLiteral("SelectionLock");
    if (workspace->SmartRestoreDocumentState(tag, selectionId, &locked, &selectionLockState, wscSelectionList))
        return;
    const QString text = locked ? QStringLiteral("Lock Selection") : QStringLiteral("Unlock Selection");
    workspace->BeginTransaction(text + QStringLiteral("{UT}") + tag, QString(), bmEdit);
    workspace->SetSelectionLocked(selectionId, locked);
    workspace->Commit();
}

} // namespace UserCommands

void ApplySelection(DS::PixelPlane& plane, const shared_ptr<Selection>& selection)
{
    if (!selection || !selection->Raster())
        return;
    const RectT<int> opaque = selection->OpacityBounds();
    if (opaque.right <= opaque.left || opaque.bottom <= opaque.top)
        return;
    const RectT<int> bounds = opaque.translated(selection->Offset());
    const DS::DataChannel& mask = *selection->Raster();
    if (!plane.hasChannel(DS::Alpha)) {
        DS::DataChannel alpha(plane.size(), plane.channelType(DS::NoChannel));
        alpha.copy(mask, mask.rect(), selection->Offset());
        plane.addChannel(DS::Alpha, alpha);
    } else {
        DS::DataChannel* alpha = plane.channelReadWrite(DS::Alpha);
        const Tavno::SmartPtr<DS::BaseDataProcessing> multiply =
            DS::GetDataProcessing_mul(alpha->type(), alpha->type(), mask.type());
        if (multiply) {
            DS::DataProcessingResult result;
            result.channel = alpha;
            result.region = tRegion<int>(alpha->rect());
            DS::DataProcessing(*multiply, result, DS::DataProcessingArgument{alpha, PointT<int>(0, 0)},
                               DS::DataProcessingArgument{&mask, selection->Offset()});
        }
    }
    if (bounds == plane.rect())
        return;
    DS::PixelPlane cropped(plane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User),
                           plane.channelType(DS::NoChannel), bounds.size(), plane.profile());
    DS::copy(cropped, plane, bounds, PointT<int>(0, 0));
    plane = cropped;
}

} // namespace Tavno::Document

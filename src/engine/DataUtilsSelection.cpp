// The selection menu's actions of the data provider.
#include "engine/DataUtils.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "document/commands/SelectionCommands.h"
#include "document/workspace/WorkSpace.h"
#include "processing/BaseDataProcessing.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"

#include <QString>

#include <cstdint>

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;
using Document::shared_ptr;

namespace {

// Whether the 8-bit raster is uniform with that value.
bool uniformWith(const DS::DataChannel* raster, std::uint8_t value)
{
    // A missing raster, or one of another element type, counts as not uniform, so the shortcuts in
    // doSelectAction don't apply and the command runs.
    if (!raster || raster->type() != DS::CT_UInt8)
        return false;
    // One byte is enough room for the reported value because the type test above has let only
    // 8-bit rasters through.
    std::uint8_t v = 0;
    return raster->isMonotone(&v) && v == value;
}

} // namespace

void DataUtils::doSelectAction(eSelectAction action)
{
    if (!workSpace)
        return;
    const shared_ptr<Document::DocumentData> document = workSpace->GetDocument();
    if (!document)
        return;
    // Id 0 means that no selection is active. The pointer is then null, and it can also be null
    // for a nonzero id, so the cases below test the two separately.
    const unsigned s = workSpace->ActiveSelection();
    const shared_ptr<Document::Selection> selection = s ? document->GetSelection(s, false)
                                                        : shared_ptr<Document::Selection>();
    switch (action) {
    case Deselect:
        if (s == 0)
            return;
        // A raster of zeros selects nothing, so there is nothing to drop; the active id stays as
        // it is.
        if (selection && uniformWith(selection->Raster().get(), 0))
            return;
        Document::UserCommands::Deselect(workSpace);
        return;
    case SelectAll:
        // A selection that already is the whole document stays; anything else is replaced.
        if (s != 0 && selection && selection->Offset() == PointT<int>(0, 0) && selection->Raster() &&
            selection->Raster()->size() == document->GetSize() && uniformWith(selection->Raster().get(), 255))
            return;
        Document::UserCommands::SelectAll(workSpace);
        return;
    case SelectInverse:
        if (s != 0)
            Document::UserCommands::SelectInverse(workSpace);
        return;
    case ClearInside:
        applySelect(false);
        return;
    case ClearOutside:
        applySelect(true);
        return;
    }
}

// Multiplies the mask by the selection raster, or by its inverse, in place. Soft selection edges
// therefore scale the mask instead of cutting it.
void DataUtils::applySelect(bool outside)
{
    if (!workSpace || !workSpace->GetDocument())
        return;
    const unsigned s = workSpace->ActiveSelection();
    // Leaves before the transaction opens, so a call without a selection adds no history step.
    // From BeginTransaction on, each path must reach the Commit at the end.
    if (s == 0)
        return;
    // The history shows the text before {TC} translated in the context after it.
    workSpace->BeginTransaction(outside ? QStringLiteral("Clear out of select{TC}HotkeysUI")
                                        : QStringLiteral("Clear select{TC}HotkeysUI"),
                                QString(), Document::bmToolEdit);
    const shared_ptr<Document::DocumentData> document = workSpace->GetDocument();
    const shared_ptr<Document::Selection> selection = document->GetSelection(s, false);
    const shared_ptr<Document::Layer> foreground = document->GetLayer(idForeground);
    const DS::DataChannel::shared_ptr_t raster = selection ? selection->Raster() : DS::DataChannel::shared_ptr_t();
    if (raster && foreground && foreground->Mask()) {
        // The mask lies at its own offset in the document.
        const PointT<int> l = foreground->MaskOffset();
        const PointT<int> so = selection->Offset();
        const Detail::SizeT<int> size = document->GetSize();
        if (DS::DataChannel* mask = workSpace->rwLayerMask(idForeground)) {
            // With a mask value of 200, a raster value of 255 gives 200 when clearing outside and
            // 0 when clearing inside; a raster value of 128 gives about 100 either way.
            const Tavno::SmartPtr<DS::BaseDataProcessing> op =
                outside ? DS::GetDataProcessing_mul(mask->type(), mask->type(), raster->type())
                        : DS::GetDataProcessing_invert_mul(mask->type(), mask->type(), raster->type());
            if (op) {
                DS::DataProcessingResult result;
                result.channel = mask;
                // The region is the whole document in the mask's coordinates, not just the
                // raster's rectangle, since clearing outside must reach pixels beyond the raster.
                // With l = (10, 20) and a 100 x 80 document it runs from (-10, -20) to (90, 60).
                result.region = Detail::tRegion<int>(RectT<int>(-l.x, -l.y, size.width - l.x, size.height - l.y));
                // The mask is both operand and result, hence its zero offset. The raster is moved
                // from document to mask coordinates: so = (30, 50) with l = (10, 20) puts it at
                // (20, 30).
                DS::DataProcessing(*op, result, DS::DataProcessingArgument{mask, PointT<int>(0, 0)},
                                   DS::DataProcessingArgument{raster.get(), PointT<int>(so.x - l.x, so.y - l.y)});
            }
        }
    }
    workSpace->InvalidateLayer(idForeground, DS::ChannelSet(1, DS::Mask), true);
    workSpace->Commit();
}

} // namespace Tavno

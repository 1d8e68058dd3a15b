/*
 * Carries out the edits on selections and the clearing of layer pixels through them. Most commands
 * check their preconditions, open a transaction, fetch a writable raster or plane from the work
 * space, change it, invalidate it and commit. ClearSelectedArea and PasteCenter open no
 * transaction, so they can serve inside another command's step, and MergeIntoSelection and
 * ApplySelection work on bare channels and planes. A raster has its own coordinates, and adding
 * its selection's offset gives document coordinates, so the code subtracts offsets wherever two
 * rasters meet.
 */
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
#include "processing/AlphaBlend.h"
#include "processing/Invert.h"
#include "document/ActiveLayers.h"
#include "document/Layer.h"
#include "document/workspace/WorkSpaceView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    // The conditional yields a temporary copy of the pointer, and binding it to a const reference
    // keeps that copy alive to the end of the function.
    const shared_ptr<Selection>& selection = document ? document->GetSelection(selectionId, false)
                                                      : shared_ptr<Selection>();
    if (!selection)
        return -1;
    // Three answers: -1 when the selection does not exist, 1 when its lock already has the wanted
    // value, 0 when it differs. The pointer must lead to a bool.
    return selection->IsLocked() == *static_cast<const bool*>(wanted) ? 1 : 0;
}


// Runs a two-input point operation into result over area, the second input placed at offset.
void pointOp(const Tavno::SmartPtr<DS::BaseDataProcessing>& op, DS::DataChannel& result, const RectT<int>& area,
             const DS::DataChannel& source, const PointT<int>& offset)
{
    // A missing operation for the element types, or an empty area, leaves the result untouched and
    // reports nothing.
    if (!op || area.isEmpty())
        return;
    DS::DataProcessingResult r;
    r.channel = &result;
    // The area is clipped to the result, so callers may pass one that sticks out. The result also
    // serves as first input, which makes the operation work in place.
    r.region = tRegion<int>(area & result.rect());
    DS::DataProcessing(*op, r, DS::DataProcessingArgument{&result, PointT<int>(0, 0)},
                       DS::DataProcessingArgument{&source, offset});
}

bool hasArea(const RectT<int>& r)
{
    // Strict comparison, so rectangles with no width or height and inverted ones both count as
    // empty.
    return r.right > r.left && r.bottom > r.top;
}

// The active selection when it has an opaque area, else null.
const Selection* activeSelectionWithArea(const WorkSpace* workspace)
{
    // The returned raw pointer belongs to the document's state; take what is needed from it before
    // a write that may replace that state.
    const shared_ptr<Selection>& s = workspace->GetDocument()->GetSelection(workspace->ActiveSelection(), false);
    return s && s->Raster() && hasArea(s->OpacityBounds()) ? s.get() : nullptr;
}

// The full (fill) or zero element of a type; 64-bit floats take 1.0 as full.
void fillValue(int type, bool fill, unsigned char (&value)[8])
{
    // Zeroing all eight bytes gives the empty value for each type in one go, and it is also what
    // remains for a type the switch does not know.
    std::memset(value, 0, sizeof value);
    if (!fill)
        return;
    switch (type) {
    case DS::CT_UInt8: {
        const std::uint8_t v = 255;
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DS::CT_UInt16: {
        const std::uint16_t v = 65535;
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DS::CT_Float: {
        const float v = 1.0f;
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DS::CT_Double: {
        const double v = 1.0;
        std::memcpy(value, &v, sizeof v);
        break;
    }
    default:
        break;
    }
}

void fillChannel(DS::DataChannel& channel, bool fill)
{
    unsigned char value[8];
    fillValue(channel.type(), fill, value);
    channel.fillRect(channel.rect(), value);
}

void applyToSelection(WorkSpace* workspace, const ActiveLayers& active, eSelectionMerge mode, bool fromMask)
{
    static const char* const alphaTexts[] = {"Include Alpha to Selection", "Exclude Alpha from Selection",
                                             "Intersect Alpha with Selection"};
    static const char* const maskTexts[] = {"Include Mask to Selection", "Exclude Mask from Selection",
                                            "Intersect Mask with Selection"};
    // The mode indexes the text tables below, so it has to lie within 0 to 2 before anything else
    // happens.
    if (!workspace || !workspace->GetDocument() || int(mode) < 0 || int(mode) > 2)
        return;
    const shared_ptr<Layer> layer = workspace->GetDocument()->GetLayer(active.SingleLayer());
    if (!layer)
        return;
    // The source is held by reference: the writes below copy the document, not the layer.
    DS::DataChannel::shared_ptr_t sourceHolder;
    const DS::DataChannel* source = nullptr;
    PointT<int> origin;
    RectT<int> bounds;
    if (fromMask) {
        sourceHolder = layer->Mask();
        source = sourceHolder.get();
        origin = layer->MaskOffset();
        bounds = layer->MaskOpacityBounds();
    } else {
        // Alpha is taken just from layers whose pixels can be read directly; the mask branch has
        // no such condition.
        if (!(layer->LayerCaps() & LC_DirectPixels))
            return;
        source = layer->RasterPlane().channelReadOnly(DS::Alpha);
        origin = layer->Offset();
        bounds = layer->OpacityBounds();
    }
    if (!source)
        return;
    // Opened after all the checks on the source, so a layer without a mask or alpha adds no
    // history step.
    workspace->BeginTransaction(QString::fromLatin1((fromMask ? maskTexts : alphaTexts)[int(mode)]), QString(), bmEdit);
    shared_ptr<Selection> selection;
    DS::DataChannel* raster = workspace->CreateSelectionRaster(selection, true, true);
    if (raster && selection) {
        const unsigned id = selection->Id();
        // The selection's origin seen from the source. With a selection at (0, 0) and a mask at
        // (10, 20), d is (-10, -20), and mask bounds (0, 0, 50, 50) become (10, 20, 60, 70) in the
        // raster.
        const PointT<int> d = selection->Offset() - origin;
        const RectT<int> area = hasArea(bounds) ? bounds.translated(-d.x, -d.y) : RectT<int>();
        const RectT<int> whole = raster->rect();
        const RectT<int> united = whole | area;
        // Including can reach past the raster, so it may have to grow; excluding and intersecting
        // just take away and fit in the existing one.
        if (mode == smInclude && united != whole) {
            DS::DataChannel::shared_ptr_t grown(new DS::DataChannel(united.size(), raster->type()));
            // Cleared first, because the old raster and the source together need not cover the
            // united rectangle.
            fillChannel(*grown, false);
            // Old pixels keep their document position. If the area starts at -20, the old raster
            // is copied to x = 20 and the selection is translated by -20 afterwards, which cancels
            // out.
            grown->copy(*raster, whole, PointT<int>(-united.left, -united.top));
            MergeIntoSelection(*grown, *source, area.translated(-united.left, -united.top),
                               PointT<int>(-d.x - united.left, -d.y - united.top), mode);
            // The raster is exchanged and the offset moved as a pair; doing one without the other
            // would shift the selection in the document.
            workspace->SetSelectionRaster(id, grown);
            workspace->TranslateSelection(id, PointT<int>(united.left, united.top));
        } else {
            MergeIntoSelection(*raster, *source, area, PointT<int>(-d.x, -d.y), mode);
        }
        workspace->InvalidateSelection(id, true);
    }
    workspace->Commit();
}

} // namespace

void SelectAll(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    // Stored untranslated, shown translated (context "UndoRedo", the history's default).
    workspace->BeginTransaction(QLatin1String(QT_TRANSLATE_NOOP("UndoRedo", "Select All")), QString(), bmEdit);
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
    // A missing or locked selection, or one without a raster, ends the command before a step is
    // opened.
    if (!active || active->IsLocked() || !active->Raster())
        return;
    // The history text's spelling is kept as it always was.
    workspace->BeginTransaction(QLatin1String(QT_TRANSLATE_NOOP("UndoRedo", "Inverse select")), QString(), bmEdit);
    // Fetched again by id: the reference read above belongs to the state before the transaction
    // and is not used past this point.
    if (DS::DataChannel* raster = workspace->rwSelectionRaster(id)) {
        const Tavno::SmartPtr<DS::BaseDataProcessing> invert = DS::GetDataProcessing_invert(raster->type(), raster->type());
        if (invert) {
            DS::DataProcessingResult result;
            result.channel = raster;
            // The inversion is limited to the raster's own rectangle, so document areas outside it
            // do not become selected.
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
    workspace->BeginTransaction(QLatin1String(QT_TRANSLATE_NOOP("UndoRedo", "Deselect")), QString(), bmEdit);
    // Id 0 stands for no active selection. The command removes no selection itself; Reselect later
    // activates the one the work space reports as previous.
    workspace->SetActiveSelection(0);
    workspace->Commit();
}

void SetSelectionLocked(WorkSpace* workspace, unsigned selectionId, bool locked)
{
    if (!workspace || !workspace->GetDocument() || !workspace->GetDocument()->GetSelection(selectionId, false))
        return;
    // The id in hexadecimal plus a fixed word: selection 26 gives "1aSelectionLock". Each
    // selection thus has its own tag, shared by locking and unlocking.
    const QString tag = QString::number(selectionId, 16) + QStringLiteral("SelectionLock");
    // When this returns true the command ends without a step of its own. The address of locked is
    // what selectionLockState reads back as a bool, so the two types must stay in agreement.
    if (workspace->SmartRestoreDocumentState(tag, selectionId, &locked, &selectionLockState, wscSelectionList))
        return;
    const QString text = locked ? QStringLiteral("Lock Selection") : QStringLiteral("Unlock Selection");
    // The tag goes into the history text behind "{UT}" and must be the same string that was passed
    // to SmartRestoreDocumentState above.
    workspace->BeginTransaction(text + QStringLiteral("{UT}") + tag, QString(), bmEdit);
    workspace->SetSelectionLocked(selectionId, locked);
    workspace->Commit();
}


void Reselect(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    workspace->BeginTransaction(QStringLiteral("Reselect"), QString(), bmEdit);
    workspace->SetActiveSelection(workspace->PreviousSelection());
    workspace->Commit();
}

void DeleteSelection(WorkSpace* workspace, unsigned selectionId)
{
    // An unknown id ends here, before a history step is opened for nothing.
    if (!workspace || !workspace->GetDocument() || !workspace->GetDocument()->GetSelection(selectionId, false))
        return;
    workspace->BeginTransaction(QStringLiteral("Delete Selection"), QString(), bmEdit);
    workspace->RemoveSelection(selectionId);
    workspace->Commit();
}

void Duplicate(WorkSpace* workspace, const shared_ptr<Selection>& selection, const PointT<int>& offset,
               const QString& text)
{
    // A selection without a raster has nothing to copy and adds no step.
    if (!workspace || !workspace->GetDocument() || !selection || !selection->Raster())
        return;
    // Held here: the source may be a selection of the state the transaction replaces.
    const shared_ptr<Selection> source = selection;
    workspace->BeginTransaction(text.isEmpty() ? QStringLiteral("Copy Selection") : text, QString(), bmEdit);
    workspace->Duplicate(source, offset, true);
    workspace->Commit();
}

void ClearAtSelection(WorkSpace* workspace, const QString& text)
{
    // The conditions are repeated in ClearSelectedArea, but they have to be tested here too,
    // before a step named "Clear" is opened.
    if (!workspace || !workspace->GetDocument() || !workspace->GetDocument()->GetLayer(workspace->GetActiveLayers().SingleLayer()) ||
        !activeSelectionWithArea(workspace))
        return;
    workspace->BeginTransaction(text.isEmpty() ? QStringLiteral("Clear") : text, QString(), bmEdit);
    ClearSelectedArea(workspace);
    workspace->Commit();
}

// Needs an open edit from the caller: ClearAtSelection opens its own, and the cut command calls
// this inside the paste step.
void ClearSelectedArea(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    const unsigned id = workspace->GetActiveLayers().SingleLayer();
    const shared_ptr<Layer> layer = workspace->GetDocument()->GetLayer(id);
    const Selection* selection = activeSelectionWithArea(workspace);
    if (!layer || !selection)
        return;
    // Held: the selection's state may be replaced while the target is written.
    const DS::DataChannel::shared_ptr_t raster = selection->Raster();
    const PointT<int> selectionOffset = selection->Offset();
    const DS::ChannelSet special = workspace->WorkingChannels().filter(DS::CF_AlphaMask);
    DS::DataChannel* target = nullptr;
    PointT<int> origin;
    int channel = DS::Alpha;
    // Decides what is cleared: the mask when special channels are working without alpha among
    // them, otherwise the layer's alpha. Colour channels are left alone, so the cleared area turns
    // transparent and keeps its colour values.
    if (!special.isEmpty() && !special.contains(DS::Alpha)) {
        target = workspace->rwLayerMask(id);
        origin = layer->MaskOffset();
        channel = DS::Mask;
    } else if (DS::PixelPlane* plane = workspace->rwRasterLayerPlane(id, -1)) {
        // A plane without an alpha channel gives no target, and the function returns without
        // changing pixels.
        target = plane->hasChannel(DS::Alpha) ? plane->channelReadWrite(DS::Alpha) : nullptr;
        origin = layer->Offset();
    }
    if (!target)
        return;
    // Reduces the target by the selection's strength, so soft edges clear partially. The raster is
    // placed relative to the target: a selection at (50, 40) over a layer at (20, 10) lands at
    // (30, 30).
    pointOp(DS::GetDataProcessing_invert_mul(target->type(), target->type(), raster->type()), *target, target->rect(),
            *raster, selectionOffset - origin);
    workspace->InvalidateLayer(id, DS::ChannelSet(1, channel), true);
}

// Fills whole channels with full or zero and ignores the shape of the active selection.
void ClearChannels(WorkSpace* workspace, const DS::ChannelSet& channels, bool fill, const QString& text)
{
    if (!workspace || !workspace->GetDocument())
        return;
    workspace->BeginTransaction(text.isEmpty() ? QStringLiteral("Clear Channels") : text, QString(), bmEdit);
    DS::ChannelSet set = channels;
    // The selection belongs to the document and not to a layer, so it is handled first and taken
    // out of the set; this part works without an active layer.
    if (set.contains(DS::Selection)) {
        const unsigned selectionId = workspace->ActiveSelection();
        if (DS::DataChannel* raster = selectionId ? workspace->rwSelectionRaster(selectionId) : nullptr) {
            fillChannel(*raster, fill);
            workspace->InvalidateSelection(selectionId, true);
        }
        set.remove(DS::Selection);
    }
    const unsigned id = workspace->GetActiveLayers().SingleLayer();
    if (!set.isEmpty() && workspace->GetDocument()->GetLayer(id)) {
        // Remembers the set before the mask is taken out, so that the invalidation at the end
        // still includes the mask.
        const DS::ChannelSet kept = set;
        if (set.contains(DS::Mask)) {
            if (DS::DataChannel* mask = workspace->rwLayerMask(id))
                fillChannel(*mask, fill);
            set.remove(DS::Mask);
        }
        // With the mask as the sole channel the set is empty by now, and the raster plane is not
        // requested for writing.
        if (!set.isEmpty()) {
            if (DS::PixelPlane* plane = workspace->rwRasterLayerPlane(id, -1)) {
                for (int c : set)
                    if (plane->hasChannel(c))
                        fillChannel(*plane->channelReadWrite(c), fill);
            }
        }
        workspace->InvalidateLayer(id, kept, true);
    }
    workspace->Commit();
}

void ApplyAlphaToSelection(WorkSpace* workspace, const ActiveLayers& active, eSelectionMerge mode)
{
    applyToSelection(workspace, active, mode, false);
}

void ApplyMaskToSelection(WorkSpace* workspace, const ActiveLayers& active, eSelectionMerge mode)
{
    applyToSelection(workspace, active, mode, true);
}

// Area is in the raster's coordinates, and sourceOffset is where the source's origin lies in them.
// The raster keeps its size, so whoever needs room for an include must enlarge it first, as
// applyToSelection does.
void MergeIntoSelection(DS::DataChannel& raster, const DS::DataChannel& source, const RectT<int>& area,
                        const PointT<int>& sourceOffset, eSelectionMerge mode)
{
    const int r = raster.type();
    const int a = source.type();
    switch (mode) {
    case smInclude:
        // Including and excluding leave everything outside the area as it was; intersecting
        // differs, since what lies outside the source must be dropped too.
        pointOp(DS::GetDataProcessing_alpha_blend(r, r, a), raster, area, source, sourceOffset);
        break;
    case smExclude:
        pointOp(DS::GetDataProcessing_invert_mul(r, r, a), raster, area, source, sourceOffset);
        break;
    case smIntersect: {
        const RectT<int> whole = raster.rect();
        const RectT<int> inside = area & whole;
        unsigned char zero[8] = {};
        // No overlap means an empty intersection, so the whole raster is cleared. An empty source
        // area ends up here as well.
        if (!hasArea(inside)) {
            raster.fillRect(whole, zero);
            break;
        }
        // The raster minus the area: the bands above and below, then left and right of it.
        const RectT<int> bands[] = {{whole.left, whole.top, whole.right, inside.top},
                                    {whole.left, inside.bottom, whole.right, whole.bottom},
                                    {whole.left, inside.top, inside.left, inside.bottom},
                                    {inside.right, inside.top, whole.right, inside.bottom}};
        // With a raster of (0, 0, 100, 100) and an inside of (20, 30, 60, 70), the bands are rows
        // 0 to 30, rows 70 to 100, and columns 0 to 20 and 60 to 100 between them. An inside that
        // touches an edge gives a band without area, which is skipped.
        for (const RectT<int>& band : bands)
            if (hasArea(band))
                raster.fillRect(band, zero);
        // The smaller value wins: a raster at 200 over a source at 120 becomes 120, so partly
        // selected pixels do not gain strength.
        pointOp(DS::GetDataProcessing_min(r, r, a), raster, inside, source, sourceOffset);
        break;
    }
    default:
        break;
    }
}

// Picks a rectangle in document coordinates and returns its centre, held inside the document. The
// selection comes first, then the visible part of the image, then the whole document.
PointT<int> PasteCenter(WorkSpace* workspace, int kind)
{
    if (!workspace || !workspace->GetDocument())
        return PointT<int>(0, 0);
    const Tavno::Detail::SizeT<int> size = workspace->GetDocument()->GetSize();
    RectT<int> rect(0, 0, size.width, size.height);
    const shared_ptr<Selection>& selection =
        workspace->GetDocument()->GetSelection(workspace->ActiveSelection(), false);
    Tavno::Detail::RectT<double> shown;
    WorkSpaceView* view = WorkSpaceView::instance();
    // When the paste goes into the selection itself, the selection's old bounds do not steer the
    // position and the next choice applies.
    if (selection && selection->Raster() && !(kind == 2 && workspace->WorkingChannels().contains(DS::Selection))) {
        rect = selection->OpacityBounds().translated(selection->Offset());
    } else if (view && workspace->ImageWindow() && workspace->ImageViewportObject() &&
               view->ViewportImageRect(workspace->ImageViewportObject(), shown)) {
        // Limits the value before the conversion, because turning a double outside the range of
        // int into an int is undefined. Far zoomed-out views can produce large edges.
        auto edge = [](double v) {
            const double r = std::round(v);
            return r < -1e9 ? -1000000000 : r > 1e9 ? 1000000000 : int(r);
        };
        rect = RectT<int>(edge(shown.left), edge(shown.top), edge(shown.right), edge(shown.bottom));
    }
    // Summed in 64 bits so that two large edges cannot overflow before the halving.
    const long long sx = (long long)rect.left + rect.right;
    const long long sy = (long long)rect.top + rect.bottom;
    long long x = sx / 2;
    long long y = sy / 2;
    // Holds the point to the last column and row: a view centred on x = 900 in an image 800 wide
    // gives 799.
    x = std::min<long long>(x, size.width - 1);
    y = std::min<long long>(y, size.height - 1);
    // Negative centres are drawn to 0. A sum of -1 needs no handling, since integer division
    // already makes it 0.
    if (sx < -1)
        x = 0;
    if (sy < -1)
        y = 0;
    return PointT<int>(int(x), int(y));
}

} // namespace UserCommands

void ApplySelection(DS::PixelPlane& plane, const shared_ptr<Selection>& selection)
{
    // Without a selection, a raster or an opaque area the plane keeps its size and alpha, as if no
    // selection were set.
    if (!selection || !selection->Raster())
        return;
    const RectT<int> opaque = selection->OpacityBounds();
    if (opaque.right <= opaque.left || opaque.bottom <= opaque.top)
        return;
    // The selection's offset is applied to the plane directly, so the plane must start at the
    // document's origin.
    const RectT<int> bounds = opaque.translated(selection->Offset());
    const DS::DataChannel& mask = *selection->Raster();
    // A plane without alpha takes the selection's raster as its alpha; one with alpha has it
    // multiplied, so transparent pixels stay transparent inside the selection.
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
    // A selection that covers exactly the plane needs no cropping, which saves a full copy.
    if (bounds == plane.rect())
        return;
    // The size follows the selection's opaque bounds. Opaque (5, 5, 25, 15) with offset (100, 50)
    // gives (105, 55, 125, 65), a plane of 20 x 10 whose pixel (0, 0) was document pixel (105,
    // 55).
    DS::PixelPlane cropped(plane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User),
                           plane.channelType(DS::NoChannel), bounds.size(), plane.profile());
    DS::copy(cropped, plane, bounds, PointT<int>(0, 0));
    // Assigned after the copy has finished, because the old plane is the source of that copy.
    plane = cropped;
}

} // namespace Tavno::Document

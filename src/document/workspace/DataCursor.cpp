/*
 * Turns a cursor into pixels. Calculate first looks at the requested channels: without a colour
 * channel it returns the selection, a layer mask or an alpha channel as a gray plane. With colour,
 * a single raster layer is read directly, and anything else is composited by a temporary work
 * space. The selection is applied to the outcome, except when the selection itself was asked for.
 * The caller's plane is assigned only on success, so a false return leaves it as it was.
 */
#include "document/workspace/DataCursor.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/PlaneCopy.h"
#include "document/Selection.h"
#include "document/Snapshots.h"
#include "document/commands/LayerStructureCommands.h"
#include "document/commands/SelectionCommands.h"
#include "document/workspace/WorkSpace.h"
#include "processing/BaseDataProcessing.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"

#include <cstring>

namespace Tavno::Document {

DataCursor::DataCursor() = default;

DataCursor::DataCursor(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
                       const Tavno::DataStorage::ChannelSet& channels, const ActiveLayers& activeLayers)
    : workspace(workspace), document(document), selection(selection), channels(channels), activeLayers(activeLayers)
{
}

DataCursor::DataCursor(const DataCursor& other) = default;
DataCursor& DataCursor::operator=(const DataCursor& other) = default;
DataCursor::~DataCursor() = default;

} // namespace Tavno::Document

namespace Tavno::Document {

namespace {

namespace DS = Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;

// The 8-bit value 255 in an element type.
void opaqueValue(int type, unsigned char (&value)[8])
{
    // Clears all eight bytes first, so the unused ones, and the whole value for an unlisted type,
    // are zero.
    std::memset(value, 0, sizeof value);
    switch (type) {
    case DS::CT_UInt8: value[0] = 255; break;
    case DS::CT_UInt16: { const std::uint16_t v = 65535; std::memcpy(value, &v, 2); break; }
    case DS::CT_Float: { const float v = 1.0f; std::memcpy(value, &v, 4); break; }
    case DS::CT_Double: { const double v = 1.0; std::memcpy(value, &v, 8); break; }
    default: break;
    }
}

DS::PixelPlane grayAlphaPlane(int type, const Detail::SizeT<int>& size)
{
    DS::ChannelSet set;
    set.add(DS::Gray);
    set.add(DS::Alpha);
    return DS::PixelPlane(set, type, size);
}

// The channel id of src copied whole into dst's channel into, at the point.
void copyChannel(DS::PixelPlane& dst, int into, const DS::PixelPlane& src, int id, const PointT<int>& at)
{
    // If either plane lacks its channel, dst keeps what it had.
    const DS::DataChannel* from = src.channelReadOnly(id);
    DS::DataChannel* to = dst.channelReadWrite(into);
    if (from && to)
        to->copy(*from, from->rect(), at);
}

} // namespace

bool DataCursor::Calculate(DS::PixelPlane& plane) const
{
    if (!document || activeLayers.effectsActive)
        return false;
    const DocumentData& doc = *document;
    const shared_ptr<Selection> sel = doc.GetSelection(selection, true);
    // A selection without a raster counts as none, here and for the later ApplySelection calls.
    const Selection* s = sel && sel->Raster() ? sel.get() : nullptr;
    // Zero stands for no single layer, and the layer pointer then stays null.
    const unsigned single = activeLayers.SingleLayer();
    const shared_ptr<Layer> layer = single ? doc.GetLayer(single) : shared_ptr<Layer>();
    const DS::ChannelSet colour = channels.filter(DS::CF_Color);
    const shared_ptr<Selection> applied = s ? sel : shared_ptr<Selection>();

    // Without colour the order of the tests decides: selection goes before mask, and mask before
    // alpha, if several are requested.
    if (colour.isEmpty()) {
        if (channels.contains(DS::Selection)) {
            if (s) {
                DS::PixelPlane result(*s->Raster(), DS::Gray);
                plane = result;
            } else {
                // With no selection the answer is still a success: an 8-bit gray plane of the
                // document's size, left as constructed.
                DS::PixelPlane result(DS::ChannelSet(1, DS::Gray), DS::CT_UInt8, doc.GetSize());
                plane = result;
            }
            return true;
        }
        if (channels.contains(DS::Mask)) {
            // A mask belongs to one layer, so several active layers, or a layer without a mask,
            // give no result.
            if (!layer || !layer->Mask())
                return false;
            DS::PixelPlane result(DS::ChannelSet(1, DS::Gray), DS::CT_UInt8, doc.GetSize());
            result.channelReadWrite(DS::Gray)->copy(*layer->Mask(), layer->Mask()->rect(), layer->MaskOffset());
            ApplySelection(result, applied);
            plane = result;
            return true;
        }
        if (channels.contains(DS::Alpha)) {
            const int type = doc.GetChannelType();
            DS::PixelPlane result(DS::ChannelSet(1, DS::Gray), type, doc.GetSize());
            // Null unless a single raster layer has an alpha channel; the fill below then treats
            // the whole document area as opaque, for instance 65535 in each element at 16 bits.
            const DS::DataChannel* alpha =
                layer && layer->LayerType() == LT_Raster ? layer->RasterPlane().channelReadOnly(DS::Alpha) : nullptr;
            if (alpha) {
                result.channelReadWrite(DS::Gray)->copy(*alpha, alpha->rect(), layer->Offset());
            } else {
                unsigned char full[8];
                opaqueValue(type, full);
                result.channelReadWrite(DS::Gray)->fillRect(result.rect(), full);
            }
            ApplySelection(result, applied);
            plane = result;
            return true;
        }
        return false;
    }

    const DS::ChannelSet docColour = doc.GetChannelSet().filter(DS::CF_Color);
    // One colour channel out of several becomes gray plus alpha. In a document whose only colour
    // channel is gray, asking for gray is asking for all its colour, so the normal path is kept.
    const bool oneChannel = colour.count() == 1 && colour != docColour;
    if (layer && layer->LayerType() == LT_Raster) {
        const DS::PixelPlane& source = layer->RasterPlane();
        if (oneChannel) {
            DS::PixelPlane result = grayAlphaPlane(doc.GetChannelType(), doc.GetSize());
            copyChannel(result, DS::Gray, source, colour.first(), layer->Offset());
            copyChannel(result, DS::Alpha, source, DS::Alpha, layer->Offset());
            ApplySelection(result, applied);
            plane = result;
            return true;
        }
        // The plane has the document's size and format, so a layer that is smaller or shifted
        // lands at its own offset within it.
        DS::PixelPlane result(doc.GetChannelSet(), doc.GetChannelType(), doc.GetSize(), doc.GetProfile());
        CopyIntoDocumentFormat(result, source, source.rect(), layer->Offset());
        if (layer->Mask() && result.hasChannel(DS::Alpha)) {
            DS::DataChannel* alpha = result.channelReadWrite(DS::Alpha);
            const DS::DataChannel& mask = *layer->Mask();
            // Multiplies the mask into alpha in place: alpha is both the first input and the
            // output. The mask offset lines the mask up with document coordinates. When no
            // operation exists for these two types, alpha stays unmasked.
            const Tavno::SmartPtr<DS::BaseDataProcessing> op = DS::GetDataProcessing_mul(alpha->type(), alpha->type(), mask.type());
            if (op) {
                DS::DataProcessingResult r;
                r.channel = alpha;
                r.region = Detail::tRegion<int>(alpha->rect());
                DS::DataProcessing(*op, r, DS::DataProcessingArgument{alpha, PointT<int>(0, 0)},
                                   DS::DataProcessingArgument{&mask, layer->MaskOffset()});
            }
        }
        ApplySelection(result, applied);
        plane = result;
        return true;
    }

    // The composite: of copies of the active layers, or of the whole state.
    shared_ptr<DocumentData> source = document;
    // Copies are needed only when layers are named and the root group has at least two children.
    // With one child, the document as it stands is composited.
    const bool fresh = !activeLayers.layers.empty() && doc.GetRootGroup()->Children().size() >= 2;
    if (fresh) {
        source = shared_ptr<DocumentData>(new DocumentData);
        // The new document takes over the format, profile and size before layers are copied in, so
        // the composite matches the original in these.
        source->SetChannelSet(doc.GetChannelSet());
        source->SetChannelType(doc.GetChannelType());
        source->SetProfile(doc.GetProfile());
        source->SetSize(doc.GetSize());
        source->SetMetaData(doc.GetMetaData());
    }
    WorkSpace::ptr_t temporary(new WorkSpace);
    // The work space lives only for this call, so no thumbnail is wanted.
    temporary->SetGenerateThumbnail(false);
    snapshots_t list;
    list.snapshots.emplace_back(source, QString());
    list.current = 0;
    temporary->SetDocuments(list, QString(), true);
    // Comes after SetDocuments, because the copies go into the work space's current document, and
    // before the composite is read.
    if (fresh)
        UserCommands::Duplicate(temporary.get(), document, activeLayers, PointT<int>(0, 0), QString(), QString());
    DS::PixelPlane result(temporary->SG_DataPyramid());
    ApplySelection(result, applied);
    // Runs after ApplySelection, so gray and alpha are both taken from the plane as the selection
    // left it. Red alone from an RGB composite, for example, ends up in the gray channel with the
    // composite's alpha beside it.
    if (colour.count() == 1 && result.channelSet(DS::CF_Color) != colour) {
        DS::PixelPlane reduced = grayAlphaPlane(result.dataType(), result.size());
        copyChannel(reduced, DS::Gray, result, colour.first(), PointT<int>(0, 0));
        copyChannel(reduced, DS::Alpha, result, DS::Alpha, PointT<int>(0, 0));
        result = reduced;
    }
    plane = result;
    return true;
}

} // namespace Tavno::Document

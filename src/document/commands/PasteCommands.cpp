/*
 * Turns clipboard, dragged or foreign image data into either a new raster layer or pixels written
 * into a working channel, a layer mask or the active selection. PasteFromMimeData identifies the
 * source, picks the destination as a kind (0 new layer, 1 one colour channel, 2 alpha, mask or
 * selection) and hands over to pasteNewLayer, or to checkTarget and then pasteIntoChannels. It
 * expects an edit to be open already; pasteAsStep supplies one for the three commands at the end
 * and commits or rolls back on the returned bool. Foreign images are measured against the size
 * limits before their pixels are decoded or converted. Positions are computed in document
 * coordinates and shifted by the target's own offset just before writing.
 */
#include "document/commands/PasteCommands.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/PlaneCopy.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/commands/SelectionCommands.h"
#include "document/workspace/ClipboardMimeData.h"
#include "document/workspace/DocumentServices.h"
#include "document/workspace/WorkSpace.h"
#include "processing/BaseDataProcessing.h"
#include "processing/DataProcessing.h"
#include "processing/Interpolate3.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tavno::Document::UserCommands {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Compared with the offered formats after both casts to our own classes have failed; a match makes
// the paste return false instead of trying the data as an image.
const char* const kOwnFormats[] = {"application/tavno-document-clipboard", "application/tavno-document-drag&drop"};

// Blocks until the user closes the box, while the caller's edit is still open; the rollback
// follows once false has travelled back up.
void refuse(const char* message)
{
    // The message is looked up at run time in the "Brushes" context, so a new refusal text needs
    // its translation entered there, while the title belongs to "UndoRedo".
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("UndoRedo", "Paste"),
                    QCoreApplication::translate("Brushes", message), QMessageBox::Ok, nullptr);
    box.setDefaultButton(static_cast<QPushButton*>(nullptr));
    box.exec();
}

// Both limits must hold: 16384 x 16384 is exactly 1 << 28 pixels and passes, 20000 x 20000 has
// permitted sides but too many pixels.
bool sizeAllowed(const QSize& size)
{
    // The sides are tested first, so an invalid size (-1 x -1) fails at once. The product needs 64
    // bits, since two sides of 1 << 17 multiply to 1 << 34.
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxForeignSide &&
           size.height() <= kMaxForeignSide && (long long)size.width() * size.height() <= kMaxForeignPixels;
}

// The size an icon's first picture, the one read, decodes to. The icon's directory gives a side
// in one byte; a picture stored as PNG is decoded at whatever size its own header claims.
QSize iconPictureSize(const QByteArray& bytes, const QSize& listed)
{
    // The six-byte icon header plus one sixteen-byte directory entry; shorter data has no complete
    // first entry, and the listed size is all there is to go by.
    constexpr int kFirstEntryEnd = 22;
    if (bytes.size() < kFirstEntryEnd)
        return listed;
    // Reads a little-endian 32-bit value byte by byte, independent of the host's byte order and
    // alignment. The uchar cast comes before widening because a signed char of 0x89 would
    // otherwise smear ones over the upper bits.
    const auto le32 = [&bytes](int at) {
        return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8 | quint32(uchar(bytes[at + 2])) << 16 |
               quint32(uchar(bytes[at + 3])) << 24;
    };
    const quint32 length = le32(14);
    const quint32 offset = le32(18);
    // This test must stay ahead of the subtraction below: it keeps size minus offset from wrapping
    // around and makes the cast of offset to int fit.
    if (offset >= quint32(bytes.size()))
        return listed;
    // A length that runs past the data is cut to what remains. With 1000 bytes, offset 900 and a
    // claimed length of 500, 100 bytes are taken.
    QByteArray picture = bytes.mid(int(offset), int(std::min<quint32>(length, quint32(bytes.size()) - offset)));
    // A picture without the PNG signature keeps the directory's size, which the caller already
    // has.
    if (!picture.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return listed;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    // Asks for the size without decoding the pixels. A damaged header yields an invalid size,
    // which sizeAllowed then turns down, so the picture is refused rather than read.
    return QImageReader(&buffer, "png").size();
}

// Encoded data, measured before it is decoded; null when unreadable. `refused` tells a size
// past the limits, declared or, should a handler decode more than it declared, decoded.
QImage measuredImage(QByteArray bytes, bool& refused)
{
    // Two kinds of null leave here: with refused false the data was unreadable and the caller may
    // try another type, with refused true the caller has to stop.
    refused = false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return QImage();
    const QByteArray format = reader.format();
    // Icons go through iconPictureSize because the directory's one-byte sides can understate an
    // embedded PNG.
    const QSize declared =
        format == "ico" || format == "cur" ? iconPictureSize(bytes, reader.size()) : reader.size();
    // A handler that cannot tell its size in advance reports an invalid one, so such data is
    // refused too instead of being decoded unmeasured.
    refused = !sizeAllowed(declared);
    if (refused)
        return QImage();
    QImage image = reader.read();
    // The second measurement covers the decoded result. A null image here is a failed decode, not
    // a refusal, and leaves refused false.
    refused = !image.isNull() && !sizeAllowed(image.size());
    return refused ? QImage() : image;
}

// Another program's image. Encoded data is measured before it is decoded; an image already
// decoded in this process is measured before it is converted. PNG goes first whatever order the
// owner lists its types in: it keeps every pixel and the alpha, where JPEG or BMP would not. Each
// type is asked for once, and one sent empty ends the search: an owner that does not answer
// costs the platform's wait once, not once per type and again for Qt's own image type, which
// asks the same types.
QImage foreignImage(const QMimeData& data, const QStringList& formats)
{
    QStringList types;
    for (const QString& format : formats)
        if (format.startsWith(QLatin1String("image/")))
            types.append(format);
    // indexOf gives -1 when there is no PNG and 0 when it already leads, so a move is needed just
    // above 0. The other types keep their order: jpeg, bmp, png becomes png, jpeg, bmp.
    const int png = types.indexOf(QStringLiteral("image/png"));
    if (png > 0)
        types.move(png, 0);
    bool refused = false;
    for (const QString& type : types) {
        const QByteArray bytes = data.data(type);
        // An empty answer ends the search with no image, even if later types are listed.
        if (bytes.isEmpty())
            return QImage();
        const QImage image = measuredImage(bytes, refused);
        // A refusal is final: another encoding of the same picture is not tried as a way past the
        // limits.
        if (refused)
            return QImage();
        // Non-empty data that cannot be decoded falls through to the next type in the list.
        if (!image.isNull())
            return image;
    }
    const QString qtImage = QStringLiteral("application/x-qt-image");
    // Qt's own type is consulted just when no "image/" type was offered at all; a list that was
    // tried and failed ends here.
    if (!types.isEmpty() || !formats.contains(qtImage))
        return QImage();
    // Qt's own image type gives another program's bytes, which asking for the image would
    // decode unmeasured; only an image of this process comes as none.
    const QByteArray offered = data.data(qtImage);
    // Encoded bytes take the same measured route as the other types; refused needs no look
    // afterwards because the result is null in that case.
    if (!offered.isEmpty())
        return measuredImage(offered, refused);
    if (!data.hasImage())
        return QImage();
    const QImage image = qvariant_cast<QImage>(data.imageData());
    // A variant that holds no image converts to a null QImage of size 0 x 0, which sizeAllowed
    // rejects as well.
    return sizeAllowed(image.size()) ? image : QImage();
}

// Brings an element to the scale 0 to 1 for integer types and passes floats through unchanged,
// possibly outside that range. memcpy avoids unaligned reads from the byte row.
double elementAt(const unsigned char* row, int type, int index)
{
    switch (type) {
    case DS::CT_UInt8: return row[index] / 255.0;
    case DS::CT_UInt16: { std::uint16_t v; std::memcpy(&v, row + 2 * index, 2); return v / 65535.0; }
    case DS::CT_Float: { float v; std::memcpy(&v, row + 4 * index, 4); return v; }
    default: { double v; std::memcpy(&v, row + 8 * index, 8); return v; }
    }
}

void storeElement(unsigned char* row, int type, int index, double v)
{
    // Clamping first keeps the integer conversions below in range; float targets lose values
    // outside 0 to 1 here as well.
    v = v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
    switch (type) {
    // Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
    case DS::CT_UInt8: row[index] = std::uint8_t(v * 255.0 + 0.5); break;
    case DS::CT_UInt16: { const std::uint16_t e = std::uint16_t(v * 65535.0 + 0.5); std::memcpy(row + 2 * index, &e, 2); break; }
    case DS::CT_Float: { const float e = float(v); std::memcpy(row + 4 * index, &e, 4); break; }
    default: std::memcpy(row + 8 * index, &v, 8); break;
    }
}

// The gray form of a plane: its Gray channel, else the luminance of its RGB, else its first
// colour channel.
DS::DataChannel::shared_ptr_t grayOf(const DS::PixelPlane& p)
{
    const int type = p.dataType();
    DS::DataChannel::shared_ptr_t gray(new DS::DataChannel(p.size(), type));
    // A plane with its own Gray channel is copied as it stands, without any weighting.
    if (const DS::DataChannel* g = p.channelReadOnly(DS::Gray)) {
        gray->copy(*g, g->rect(), PointT<int>(0, 0));
        return gray;
    }
    if (p.hasChannel(DS::Red) && p.hasChannel(DS::Green) && p.hasChannel(DS::Blue)) {
        // The order of this set fixes the interleaving the loop relies on: element 3 * x is red, 3
        // * x + 1 green, 3 * x + 2 blue.
        DS::ChannelSet rgb(3, DS::Red, DS::Green, DS::Blue);
        DS::PixelPlane out(DS::ChannelSet(1, DS::Gray), type, p.size());
        const int size = DS::elementSize(type);
        // Buffers for a single line, reused for each row, so extra memory depends on the width and
        // not on the height.
        std::vector<unsigned char> in(std::size_t(p.width()) * 3 * size);
        std::vector<unsigned char> row(std::size_t(p.width()) * size);
        for (int y = 0; y < p.height(); ++y) {
            const RectT<int> line(0, y, p.width(), y + 1);
            DS::getData(p, line, in.data(), unsigned(in.size()), DS::PixelFormat(rgb, DS::ChannelType(type)));
            // The weights add up to 1, so white stays white. Pure 8-bit red gives 0.299 * 255 +
            // 0.5 = 76.7, stored as 76.
            for (int x = 0; x < p.width(); ++x)
                storeElement(row.data(), type, x,
                             0.299 * elementAt(in.data(), type, 3 * x) + 0.587 * elementAt(in.data(), type, 3 * x + 1) +
                                 0.114 * elementAt(in.data(), type, 3 * x + 2));
            DS::setData(out, line, row.data(), unsigned(row.size()), DS::PixelFormat(DS::ChannelSet(1, DS::Gray), DS::ChannelType(type)));
        }
        gray->copy(*out.channelReadOnly(DS::Gray), out.rect(), PointT<int>(0, 0));
        return gray;
    }
    // Covers the remaining planes, such as one with red alone. If there is no colour channel
    // either, the new gray channel is returned without anything copied into it.
    const DS::ChannelSet colour = p.channelSet(DS::CF_Color);
    if (const DS::DataChannel* c = colour.isEmpty() ? nullptr : p.channelReadOnly(colour.first()))
        gray->copy(*c, c->rect(), PointT<int>(0, 0));
    return gray;
}

// Writes the block into target at q: weighted by the alpha when there is one.
void writeBlock(DS::DataChannel& target, const DS::DataChannel& block, const DS::DataChannel* alpha,
                const PointT<int>& q)
{
    // Without alpha the block replaces what is under it; with alpha the target is both the first
    // input and the output, so its old values show through where alpha is low.
    if (!alpha) {
        target.copy(block, block.rect(), q);
        return;
    }
    const Tavno::SmartPtr<DS::BaseDataProcessing> op =
        DS::GetDataProcessing_ipol3(target.type(), target.type(), block.type(), alpha->type());
    if (!op)
        return;
    // The region spans the whole target, and the block and its alpha are both placed at q, so they
    // must share one origin and stay aligned.
    DS::DataProcessingResult r;
    r.channel = &target;
    r.region = Tavno::Detail::tRegion<int>(target.rect());
    DS::DataProcessing(*op, r, DS::DataProcessingArgument{&target, PointT<int>(0, 0)},
                       DS::DataProcessingArgument{&block, q}, DS::DataProcessingArgument{alpha, q});
}

void fillOpaque(DS::DataChannel& channel)
{
    // Eight bytes hold the largest element type, a double; smaller types use the first bytes.
    unsigned char value[8] = {};
    storeElement(value, channel.type(), 0, 1.0);
    channel.fillRect(channel.rect(), value);
}

// Clipboard data supplies its own result plane, other sources are calculated from the cursor. A
// plane with no width or height counts as failure, so callers can divide and centre without
// checking again.
bool computeSource(const DataCursor& cursor, const ClipboardMimeData* clip, DS::PixelPlane& plane)
{
    if (clip) {
        plane = clip->ResultPlane();
        return plane.width() > 0 && plane.height() > 0;
    }
    return cursor.Calculate(plane) && plane.width() > 0 && plane.height() > 0;
}

// Refusals of a paste into channels; true when the paste may go on.
bool checkTarget(WorkSpace* workspace, int kind, const DS::ChannelSet& working, unsigned target)
{
    // Runs before any rw call, so a refusal leaves nothing written. The selection case comes first
    // and returns on its own, because a selection target needs no active layer.
    const DocumentData& doc = *workspace->GetDocument();
    if (working.contains(DS::Selection)) {
        const shared_ptr<Selection>& s = doc.GetSelection(workspace->ActiveSelection(), false);
        if (!s || !s->Raster())
            return false; // nothing to paste into: refused without a message
        if (s->IsLocked()) {
            refuse("Selection data locked");
            return false;
        }
        return true;
    }
    const shared_ptr<Layer>& layer = doc.GetLayer(target);
    if (!layer)
        return false;
    // The total locks are used rather than the layer's own, and the general lock is reported ahead
    // of the narrower colour, alpha and mask locks below.
    const LayerLocks locks = doc.TotalLayerLocks(target);
    const bool raster = layer->LayerType() == LT_Raster;
    if (locks & LL_All) {
        refuse("All layer data locked");
        return false;
    }
    if (!doc.IsLayerVisible(target)) {
        refuse("Layer inaccessible");
        return false;
    }
    // For kind 1 the caller has made sure that exactly one colour channel is working, which is
    // what makes colour.first() valid further down.
    const DS::ChannelSet colour = working.filter(DS::CF_Color);
    if (kind == 1) {
        if (!raster) {
            refuse("Layer data has non-raster type");
            return false;
        }
        if (locks & LL_Color) {
            refuse("Layer color data locked");
            return false;
        }
        if (!layer->BlendChannels().contains(colour.first())) {
            refuse("Color channel disabled in 'Blending Options'");
            return false;
        }
        return true;
    }
    if (working.contains(DS::Alpha)) {
        if (!raster) {
            refuse("Layer data has non-raster type");
            return false;
        }
        if (locks & LL_Alpha) {
            refuse("Layer alpha channel locked");
            return false;
        }
        // A raster layer without an alpha channel is refused silently, like a layer without a
        // mask.
        return layer->RasterPlane().hasChannel(DS::Alpha);
    }
    if (locks & LL_Mask) {
        refuse("Layer mask data locked");
        return false;
    }
    return bool(layer->Mask()); // no mask to paste into: refused without a message
}

bool pasteIntoChannels(WorkSpace* workspace, int kind, const DataCursor& cursor, const ClipboardMimeData* clip,
                       const DS::ChannelSet& working, unsigned target)
{
    // The source is calculated before any target is opened for writing, so an empty or failed
    // source returns with the document untouched.
    DS::PixelPlane p;
    if (!computeSource(cursor, clip, p))
        return false;
    const DS::DataChannel::shared_ptr_t block = grayOf(p);
    const DS::DataChannel* alpha = p.channelReadOnly(DS::Alpha);
    const PointT<int> c = PasteCenter(workspace, kind);
    // Top left corner in document coordinates. Integer halving puts the extra pixel of an odd size
    // right and below: a block 31 wide centred on 100 starts at 85.
    const PointT<int> at(c.x - block->rect().width() / 2, c.y - block->rect().height() / 2);
    const DocumentData& doc = *workspace->GetDocument();
    if (working.contains(DS::Selection)) {
        const unsigned id = workspace->ActiveSelection();
        // The offset is read before the raster is requested for writing. Subtracting it turns the
        // document position into raster coordinates: 85 with a selection offset of 20 becomes 65.
        const PointT<int> offset = doc.GetSelection(id, false)->Offset();
        DS::DataChannel* d = workspace->rwSelectionRaster(id);
        if (!d)
            return false;
        writeBlock(*d, *block, alpha, at - offset);
        workspace->InvalidateSelection(id, true);
        return true;
    }
    // A pointer of its own rather than a reference into the document: the rw calls below may
    // replace the state, and the offsets are still read from this layer afterwards.
    const shared_ptr<Layer> layer = doc.GetLayer(target);
    DS::DataChannel* d = nullptr;
    PointT<int> origin;
    DS::ChannelSet invalid;
    // Colour and alpha live in the raster plane and use the layer's offset; the mask has a
    // separate offset. Mixing the two would shift the pasted block.
    if (kind == 1) {
        DS::PixelPlane* plane = workspace->rwRasterLayerPlane(target, -1);
        d = plane ? plane->channelReadWrite(working.filter(DS::CF_Color).first()) : nullptr;
        origin = layer->Offset();
        invalid = working.filter(DS::CF_Color);
    } else if (working.contains(DS::Alpha)) {
        DS::PixelPlane* plane = workspace->rwRasterLayerPlane(target, -1);
        d = plane ? plane->channelReadWrite(DS::Alpha) : nullptr;
        origin = layer->Offset();
        invalid = working.filter(DS::CF_AlphaMask);
    } else {
        d = workspace->rwLayerMask(target);
        origin = layer->MaskOffset();
        invalid = working.filter(DS::CF_AlphaMask);
    }
    // Nothing has been written at this point, so returning false lets the caller roll back.
    if (!d)
        return false;
    writeBlock(*d, *block, alpha, at - origin);
    workspace->InvalidateLayer(target, invalid, true);
    shared_ptr<Selection> selection;
    // After a paste into a layer the selection is set from the pasted alpha, or filled completely
    // when the block has none. A paste into the selection itself returned earlier and skips this.
    if (DS::DataChannel* raster = workspace->CreateSelectionRaster(selection, true, false)) {
        if (alpha)
            raster->copy(*alpha, alpha->rect(), at);
        else
            fillOpaque(*raster);
    }
    return true;
}

bool pasteNewLayer(WorkSpace* workspace, const DataCursor& cursor, const ClipboardMimeData* clip,
                   DS::PixelPlane* foreign)
{
    const DocumentData& doc = *workspace->GetDocument();
    const PointT<int> c = PasteCenter(workspace, 0);
    DS::PixelPlane p;
    if (foreign) {
        p = *foreign;
    } else {
        // Foreign images skip this branch because they have no source document; for our own data,
        // active effects or a missing document end the paste.
        if (cursor.activeLayers.effectsActive || !cursor.document)
            return false;
        const DS::ChannelSet colour = cursor.channels.filter(DS::CF_Color);
        const DS::ChannelSet special = cursor.channels.filter(DS::CF_AlphaMask);
        // True when one channel is meant rather than a whole picture. Red alone in an RGB document
        // counts, while Gray in a gray document does not, since it is the full colour set.
        const bool singleChannel =
            (colour.count() == 1 && colour != cursor.document->GetChannelSet().filter(DS::CF_Color)) ||
            (colour.isEmpty() &&
             (special.contains(DS::Selection) || special.contains(DS::Mask) || special.contains(DS::Alpha)));
        // With no selection and no single channel, whole layers are duplicated instead of
        // flattened to pixels.
        if (cursor.selection == 0 && !singleChannel && !cursor.activeLayers.layers.empty()) {
            const SizeT<int> size = cursor.document->GetSize();
            // The source document's centre is moved onto the paste centre: 800 x 600 pasted at
            // (400, 300) gives offset (0, 0), leaving the layers where they were.
            workspace->Duplicate(cursor.document, cursor.activeLayers,
                                 PointT<int>(c.x - size.width / 2, c.y - size.height / 2));
            return true;
        }
        if (!computeSource(cursor, clip, p))
            return false;
    }
    const PointT<int> at(c.x - p.width() / 2, c.y - p.height() / 2);
    // Placement from the first working active layer.
    unsigned parent = 0;
    unsigned sibling = 0;
    const std::vector<unsigned>& active = workspace->GetActiveLayers().layers;
    const unsigned first = active.empty() ? 0u : active.front();
    if (const shared_ptr<Layer>& r = doc.GetLayer(first)) {
        // An unlocked group takes the new layer inside itself, with no sibling. Otherwise the
        // layer goes next to the first active one, provided the surrounding groups are not locked;
        // failing both, parent and sibling stay 0.
        if (r->LayerType() == LT_Group && !(doc.TotalLayerLocks(first) & LL_All)) {
            parent = first;
        } else {
            LayerLocks inherited;
            LayerLocks own;
            const LayerGroup* group = doc.DetailLayerLocks(first, inherited, own);
            if (group && !(inherited & LL_All)) {
                parent = group->Id();
                sibling = first;
            }
        }
    }
    shared_ptr<RasterLayer> layer(new RasterLayer);
    layer->SetName(workspace->NextLayerName(LT_Raster));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    // The plane takes channels, element type and profile from the document, not from the source,
    // so the new layer matches the other layers whatever was pasted.
    DS::PixelPlane::ptr_t plane(new DS::PixelPlane(doc.GetChannelSet(), doc.GetChannelType(), p.size(), doc.GetProfile()));
    CopyIntoDocumentFormat(*plane, p, p.rect(), PointT<int>(0, 0));
    // A gray block of channel data (a single channel, a mask or a selection: no profile) goes
    // into every colour channel as it is; the colours of a gray document were converted above.
    if (p.hasChannel(DS::Gray) && !plane->hasChannel(DS::Gray) && !p.profile())
        for (int id : plane->channelSet(DS::CF_Color))
            if (DS::DataChannel* to = plane->channelReadWrite(id))
                to->copy(*p.channelReadOnly(DS::Gray), p.rect(), PointT<int>(0, 0));
    // A source without alpha is made fully opaque here, after the conversion, provided the
    // document's channel set has an alpha channel to fill.
    if (!p.hasChannel(DS::Alpha))
        if (DS::DataChannel* alpha = plane->channelReadWrite(DS::Alpha))
            fillOpaque(*alpha);
    layer->SetPlane(plane);
    layer->SetOffset(at);
    shared_ptr<Layer> added = layer;
    return workspace->internalAddLayer(added, true, parent, sibling, IM_Above) != 0;
}

// Clearing and pasting share one transaction, so a paste that fails also takes back the clearing
// and leaves no half-finished cut.
void pasteAsStep(WorkSpace* workspace, const QString& text, const QMimeData* data, bool into, bool clearFirst)
{
    workspace->BeginTransaction(text, QString(), bmEdit);
    if (clearFirst)
        ClearSelectedArea(workspace);
    if (PasteFromMimeData(workspace, data, into))
        workspace->Commit();
    else
        workspace->Rollback();
}

} // namespace

bool PasteFromMimeData(WorkSpace* workspace, const QMimeData* data, bool intoChannels)
{
    if (!workspace || !workspace->GetDocument() || !data)
        return false;
    DataCursor cursor;
    const ClipboardMimeData* clip = nullptr;
    DS::PixelPlane foreign;
    bool isForeign = false;
    // For dragged data clip stays null, which later sends computeSource to the cursor's own
    // calculation instead of a clipboard result plane.
    if (const auto* dragged = qobject_cast<const DragAndDropMimeData*>(data)) {
        cursor = dragged->Cursor();
    } else if ((clip = qobject_cast<const ClipboardMimeData*>(data))) {
        cursor = clip->Cursor();
    } else {
        // Asked for once: each question to an owner that does not answer waits.
        const QStringList formats = data->formats();
        // Our formats name data only our own classes carry.
        for (const char* own : kOwnFormats)
            if (formats.contains(QLatin1String(own)))
                return false;
        const QImage image = foreignImage(*data, formats);
        if (image.isNull() || !DS::QImage2DataStorage(foreign, image, false, true) || foreign.width() <= 0 ||
            foreign.height() <= 0)
            return false;
        cursor.channels = foreign.channelSet(7);
        // A foreign image has no source document to calculate from, so it is kept to the new layer
        // route, where its plane is passed directly.
        intoChannels = false;
        isForeign = true;
    }
    const DocumentData& doc = *workspace->GetDocument();
    const DS::ChannelSet working = workspace->WorkingChannels();
    const DS::ChannelSet wColour = working.filter(DS::CF_Color);
    const DS::ChannelSet wSpecial = working.filter(DS::CF_AlphaMask);
    const unsigned target = workspace->GetActiveLayers().SingleLayer();
    const bool hasTarget = target != 0 && doc.GetLayer(target);
    int kind = 0;
    // Kind 0 is the fallback. A document without layers also stays there, even if channels were
    // asked for.
    if (intoChannels && !doc.GetRootGroup()->Children().empty()) {
        if (wColour.isEmpty()) {
            // A working selection is enough by itself, while mask and alpha need a single active
            // layer that exists.
            if (wSpecial.contains(DS::Selection) ||
                (hasTarget && (wSpecial.contains(DS::Mask) || wSpecial.contains(DS::Alpha))))
                kind = 2;
        } else if (hasTarget && wColour.count() == 1 && wColour != doc.GetChannelSet().filter(DS::CF_Color)) {
            // Needs a true subset of the colours: green alone in an RGB document pastes into
            // green, while all three working give a new layer.
            kind = 1;
        }
    }
    if (kind != 0) {
        if (!checkTarget(workspace, kind, working, target))
            return false;
        return pasteIntoChannels(workspace, kind, cursor, clip, working, target);
    }
    return pasteNewLayer(workspace, cursor, clip, isForeign ? &foreign : nullptr);
}

void PasteFromClipboard(WorkSpace* workspace, const QString& text)
{
    if (!workspace || !workspace->GetDocument())
        return;
    const QMimeData* data = DocumentServices::instance().ClipboardMimeData();
    if (!data)
        return;
    // Passes into as true, so the working channels decide between a channel and a new layer; the
    // two commands below pass false and get a new layer whenever they succeed.
    pasteAsStep(workspace, text.isEmpty() ? QStringLiteral("Paste") : text, data, true, false);
}

void NewLayerByCopy(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    // Captures document, selection, channels and layers before the transaction opens. The object
    // lives on the stack and outlasts the pasteAsStep call that reads it.
    const ClipboardMimeData data(workspace, workspace->GetDocument(), workspace->ActiveSelection(),
                                 workspace->WorkingChannels(), workspace->GetActiveLayers());
    pasteAsStep(workspace, QStringLiteral("New Layer By Copy"), &data, false, false);
}

void NewLayerByCut(WorkSpace* workspace)
{
    if (!workspace || !workspace->GetDocument())
        return;
    // Must be built ahead of the step: pasteAsStep clears the selected area first, and the paste
    // then draws on the document as captured here.
    const ClipboardMimeData data(workspace, workspace->GetDocument(), workspace->ActiveSelection(),
                                 workspace->WorkingChannels(), workspace->GetActiveLayers());
    pasteAsStep(workspace, QStringLiteral("New Layer By Cut"), &data, false, true);
}

} // namespace Tavno::Document::UserCommands

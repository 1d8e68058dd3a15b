/*
 * Builds new documents out of layers, a pixel plane or clipboard data, and also makes framed
 * thumbnails and work-space filters. The three CreateDocument forms check their input, reset the
 * snapshot list to one fresh document, set its channels and size and write its standard metadata.
 * The two that copy from another document then run the edit in a temporary work space and put the
 * committed document back into the list. The plane form adds its layer directly, without a work
 * space.
 */
#include "document/commands/DocumentCreation.h"

#include "core/base/ISettings.h"
#include "core/base/StoredSetting.h"
#include "core/channels/Channel.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/Snapshots.h"
#include "document/StoredUnits.h"
#include "document/commands/PasteCommands.h"
#include "document/workspace/ClipboardMimeData.h"
#include "document/workspace/DocumentServices.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceFilter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QMetaType>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <cstring>

namespace Tavno::Document::UserCommands {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;

namespace {

// An author's name or a copyright notice, as the metadata keep them.
constexpr int kMaxUserInfoChars = 4096;

// Used when nothing else sets a value: 72 by 72 with unit 2, the same unit the screen resolution
// is written with.
struct Resolution {
    int x = 72;
    int y = 72;
    int unit = 2;
};

int screenResolution()
{
    return Tavno::Document::storedScreenResolution();
}

// Takes the source's resolution only when all three values exist, so that a number is not combined
// with a unit it was not stored with. Otherwise both axes get the screen resolution.
Resolution resolutionOf(const DocumentData& source)
{
    const shared_ptr<MetaDataSection>& std = source.MetaData_GetSection("/STD");
    if (std && std->IsExistValue("XResolution") && std->IsExistValue("YResolution") &&
        std->IsExistValue("ResolutionUnit"))
        return {std->GetValue("XResolution").toInt(), std->GetValue("YResolution").toInt(),
                std->GetValue("ResolutionUnit").toInt()};
    const int screen = screenResolution();
    return {screen, screen, 2};
}

void writeStandardSection(DocumentData& document, const Resolution& r, const QDateTime& created)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("UserInfo"));
    QString author = Tavno::StoredSetting::text(settings, QStringLiteral("Author"), QString(), kMaxUserInfoChars);
    const QString copyright =
        Tavno::StoredSetting::text(settings, QStringLiteral("Copyright"), QString(), kMaxUserInfoChars);
    settings.endGroup();
    if (author.isEmpty())
        author = DocumentServices::instance().RealUserName();
    document.SetMetaData(shared_ptr<MetaData>(new MetaData));
    shared_ptr<MetaDataSection>& std = document.MetaData_rwGetSection("/STD");
    if (!std)
        return;
    if (!author.isEmpty())
        std->SetValue("Author", author);
    if (!copyright.isEmpty())
        std->SetValue("Copyright", copyright);
    std->SetValue("CreationDate", created);
    std->SetValue("XResolution", r.x);
    std->SetValue("YResolution", r.y);
    std->SetValue("ResolutionUnit", r.unit);
}

// The new document's channels from a reference set; false when it names nothing to hold.
bool chooseChannels(const DocumentData& source, const DS::ChannelSet& reference, DocumentData& target)
{
    // The number of colour channels in the reference decides the case, and the source's own number
    // tells a grey document from a single channel taken out of a colour one.
    const int colour = reference.filter(DS::CF_Color).count();
    const int sourceColour = source.GetChannelSet().filter(DS::CF_Color).count();
    DS::ChannelSet grayAlpha;
    grayAlpha.add(DS::Gray);
    grayAlpha.add(DS::Alpha);
    // The source's whole channel set is taken here, not just the reference. A reference with 3
    // colour channels comes this way, and so does the 1 colour channel of a source that has only
    // that one.
    if (colour >= 2 || (colour == 1 && sourceColour == 1)) {
        target.SetChannelSet(source.GetChannelSet());
        target.SetChannelType(source.GetChannelType());
        target.SetProfile(source.GetProfile());
        return true;
    }
    // One colour channel out of several, say 1 of 3, becomes a grey document of the source's
    // depth; no profile is copied.
    if (colour == 1) {
        target.SetChannelSet(grayAlpha);
        target.SetChannelType(source.GetChannelType());
        return true;
    }
    // Without colour, an Alpha, Mask or Selection channel can still become a grey document. Alpha
    // keeps the source's channel type, while Mask or Selection alone gives 8 bits.
    const DS::ChannelSet special = reference.filter(DS::CF_AlphaMask);
    if (!special.contains(DS::Alpha) && !special.contains(DS::Mask) && !special.contains(DS::Selection))
        return false;
    target.SetChannelSet(grayAlpha);
    target.SetChannelType(special.contains(DS::Alpha) ? source.GetChannelType() : int(DS::CT_UInt8));
    return true;
}

// Leaves exactly one entry, a new empty document, with no current index yet. The returned
// reference points into the list, so it must not be used after entries are added or removed.
shared_ptr<DocumentData>& resetList(snapshots_t& list)
{
    list.snapshots.clear();
    list.current = -1;
    list.snapshots.emplace_back(shared_ptr<DocumentData>(new DocumentData), QString());
    return list.snapshots.back().document;
}

// Thumbnail generation is switched off before the list is handed over, since this work space
// exists only to run one edit.
WorkSpace::ptr_t temporaryWorkSpace(const snapshots_t& list)
{
    WorkSpace::ptr_t ws(new WorkSpace);
    ws->SetGenerateThumbnail(false);
    ws->SetDocuments(list, QString(), true);
    return ws;
}

void fillOpaque(DS::DataChannel& channel)
{
    unsigned char value[8] = {};
    switch (channel.type()) {
    case DS::CT_UInt8: value[0] = 255; break;
    case DS::CT_UInt16: { const std::uint16_t v = 65535; std::memcpy(value, &v, 2); break; }
    case DS::CT_Float: { const float v = 1.0f; std::memcpy(value, &v, 4); break; }
    default: { const double v = 1.0; std::memcpy(value, &v, 8); break; }
    }
    channel.fillRect(channel.rect(), value);
}

// Null data fails both casts and gives null, so callers need no check of their own. The cursor
// belongs to the mime data and is valid only as long as that is.
const DataCursor* ownCursor(const QMimeData* data)
{
    if (const auto* dragged = qobject_cast<const DragAndDropMimeData*>(data))
        return &dragged->Cursor();
    if (const auto* clip = qobject_cast<const ClipboardMimeData*>(data))
        return &clip->Cursor();
    return nullptr;
}

} // namespace

bool CreateDocument(snapshots_t& list, const shared_ptr<DocumentData>& sourceState, const ActiveLayers& active,
                    const QString& name)
{
    const QDateTime created = QDateTime::currentDateTime();
    // Holds its own reference: sourceState may be an entry of the list that is cleared below, and
    // the source is still read after that.
    const shared_ptr<DocumentData> source = sourceState;
    if (!source)
        return false;
    // A trial run on a throwaway document, so that a refusal comes before the list is reset.
    DocumentData probe;
    if (!chooseChannels(*source, source->GetChannelSet(), probe))
        return false;
    shared_ptr<DocumentData>& state = resetList(list);
    chooseChannels(*source, source->GetChannelSet(), *state);
    state->SetSize(source->GetSize());
    writeStandardSection(*state, resolutionOf(*source), created);
    WorkSpace::ptr_t ws = temporaryWorkSpace(list);
    ws->BeginTransaction(QStringLiteral("Duplicate"), QString(), bmEdit);
    ws->Duplicate(source, active, PointT<int>(0, 0));
    // The name is applied only when the work space reports a single active layer after the copy;
    // with several copies it is ignored.
    const unsigned single = ws->GetActiveLayers().SingleLayer();
    if (!name.isEmpty() && single != 0)
        ws->SetLayerName(single, name);
    ws->Commit();
    // The edit ran in the work space, so its committed document has to replace the empty one
    // placed in the list by resetList.
    list.snapshots.back().document = ws->GetDocument();
    return true;
}

shared_ptr<RasterLayer> CreateDocument(snapshots_t& list, DS::PixelPlane::ptr_t& plane, const QImage& thumbnail,
                                       int resolution)
{
    const QDateTime created = QDateTime::currentDateTime();
    if (!plane)
        return shared_ptr<RasterLayer>();
    shared_ptr<DocumentData>& state = resetList(list);
    // The plane is the caller's own pointer, so an Alpha added here is also seen by the caller
    // afterwards.
    DS::PixelPlane* own = plane.exclusiveData();
    // Must happen before the channel set is read below, or the document and the layer's blend
    // channels would lack the new Alpha.
    if (!own->hasChannel(DS::Alpha)) {
        DS::DataChannel alpha(own->size(), own->channelType(DS::NoChannel));
        fillOpaque(alpha);
        own->addChannel(DS::Alpha, alpha);
    }
    state->SetChannelSet(own->channelSet(DS::CF_Color | DS::CF_AlphaMask));
    state->SetChannelType(own->colorChannelType());
    state->SetProfile(own->profile());
    state->SetSize(own->size());
    shared_ptr<RasterLayer> layer(new RasterLayer);
    layer->SetName(QCoreApplication::translate("Document", "Layer %1").arg(1));
    layer->SetBlendChannels(state->GetChannelSet());
    layer->SetPlane(plane);
    layer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    shared_ptr<Layer> added = layer;
    state->internalAddLayer(added, 0, 0, IM_Above);
    // A resolution of 300 is written as 300 by 300; 0 or a negative one gives way to the screen
    // resolution.
    const int r = resolution > 0 ? resolution : screenResolution();
    writeStandardSection(*state, Resolution{r, r, 2}, created);
    // The same image is stored under id 0 and under the layer's own id, so the layer must exist by
    // now.
    if (!thumbnail.isNull()) {
        state->UpdateThumbnail(TT_Layer, 0, thumbnail, QString());
        state->UpdateThumbnail(TT_Layer, layer->Id(), thumbnail, QString());
    }
    return layer;
}

bool CreateDocument(snapshots_t& list, const QMimeData* data)
{
    const QDateTime created = QDateTime::currentDateTime();
    const DataCursor* cursor = ownCursor(data);
    // Data of another program yields no cursor. A cursor without a document, or one whose layer
    // effects are the active part, is refused as well.
    if (!cursor || !cursor->document || cursor->activeLayers.effectsActive)
        return false;
    const DocumentData& source = *cursor->document;
    DocumentData probe;
    if (!chooseChannels(source, cursor->channels, probe))
        return false;
    shared_ptr<DocumentData>& state = resetList(list);
    chooseChannels(source, cursor->channels, *state);
    const shared_ptr<Selection>& selection = source.GetSelection(cursor->selection, true);
    // With a rasterised selection the new document is only as large as the selection's opacity
    // bounds; otherwise it gets the source's full size.
    state->SetSize(selection && selection->Raster() ? selection->OpacityBounds().size() : source.GetSize());
    writeStandardSection(*state, resolutionOf(source), created);
    WorkSpace::ptr_t ws = temporaryWorkSpace(list);
    ws->BeginTransaction(QStringLiteral("Paste"), QString(), bmEdit);
    if (!PasteFromMimeData(ws.get(), data, false)) {
        ws->Rollback();
        return false;
    }
    ws->Commit();
    list.snapshots.back().document = ws->GetDocument();
    return true;
}

QPixmap PlaceThumbnailToCenter(const QImage& image, int size)
{
    if (size <= 0)
        return QPixmap();
    // Any format and any size: converted, and clipped to the square.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage canvas(size, size, QImage::Format_ARGB32);
    canvas.fill(QColor(255, 255, 255, 0));
    const int x = (size - source.width()) / 2;
    const int y = (size - source.height()) / 2;
    if (source.size() == QSize(size, size)) {
        canvas = source.copy();
    } else if (!source.isNull()) {
        // Clips to the square. A 140 × 60 image in a square of 100 has x = -20 and y = 20, so
        // canvas columns 0 to 99 of rows 20 to 79 are filled from source column 20 onwards. The
        // factor 4 is the bytes per ARGB32 pixel.
        const int left = std::max(x, 0);
        const int top = std::max(y, 0);
        const int right = std::min(x + source.width(), size);
        const int bottom = std::min(y + source.height(), size);
        for (int row = top; row < bottom; ++row)
            std::memcpy(canvas.scanLine(row) + 4 * left, source.constScanLine(row - y) + 4 * (left - x),
                        std::size_t(right - left) * 4);
    }
    QPainter painter(&canvas);
    // A one-pixel pen draws one pixel beyond the given width and height, hence the minus 1. Where
    // the image is clipped, the frame's side falls outside the square too: in the 140 × 60 case
    // only the top and bottom lines show.
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    if (source.size() == QSize(size, size))
        painter.drawRect(0, 0, size - 1, size - 1);
    else if (!source.isNull())
        painter.drawRect(x, y, source.width() - 1, source.height() - 1);
    // Painting must be finished before the canvas is converted.
    painter.end();
    return QPixmap::fromImage(canvas);
}

// Looks the class up in Qt's meta-type registry and creates it through its meta object, which
// needs an invokable constructor without arguments. The filter is then asked whether it suits the
// work space, and only a suitable one has its parameters restored, from its own settings group.
// The silent flag is only passed to the filter; the message about an unsuitable one is shown
// either way.
Tavno::SmartPtr<WorkSpaceFilter> CreateFilter(WorkSpace* workspace, const QString& className,
                                              Tavno::ISettings* settings, bool silent)
{
    if (className.isEmpty())
        return Tavno::SmartPtr<WorkSpaceFilter>();
    const QByteArray name = className.toLatin1();
    // Filters register their pointer type under the class name with a star.
    const QMetaObject* meta = nullptr;
    for (const QByteArray& typeName : {name + '*', name}) {
        const int type = QMetaType::type(typeName.constData());
        if (type != QMetaType::UnknownType && (meta = QMetaType::metaObjectForType(type)))
            break;
    }
    QObject* object = meta ? meta->newInstance() : nullptr;
    WorkSpaceFilter* filter = object ? qobject_cast<WorkSpaceFilter*>(object) : nullptr;
    // An unknown name or a class that is no filter is treated as a programming error: qFatal ends
    // the program.
    if (!filter) {
        delete object;
        qFatal("Error create effect: %s\n", name.constData());
    }
    Tavno::SmartPtr<WorkSpaceFilter> held(filter);
    filter->SetSilence(silent);
    const QString incompatible = filter->IncompatibilityText(workspace);
    if (incompatible.isEmpty()) {
        if (settings) {
            settings->beginGroup(filter->GroupName());
            filter->RestoreParameters(*settings);
            settings->endGroup();
        }
        return held;
    }
    QMessageBox box(QMessageBox::Critical, filter->Name(), incompatible, QMessageBox::Ok, nullptr);
    box.setDefaultButton(static_cast<QPushButton*>(nullptr));
    box.exec();
    return Tavno::SmartPtr<WorkSpaceFilter>();
}

} // namespace Tavno::Document::UserCommands

/*
 * Offers document content to the clipboard and to drag and drop as a cursor, and works out pixels
 * when they are asked for. The copy commands gather the work space's document, selection and
 * channels into a ClipboardMimeData and hand it to DocumentServices. A request for the standard
 * image goes through retrieveData, which calculates the plane, shrinks it if it is too large and
 * stores the image in the base class. A hook registered with WorkSpace clears the cursor's back
 * link when its work space lets go.
 */
#include "document/workspace/ClipboardMimeData.h"

#include "core/pixel/PixelFormat.h"
#include "core/qimage/QImageBridge.h"
#include "core/scaling/ScaleData.h"
#include "document/commands/SelectionCommands.h"
#include "document/workspace/DocumentServices.h"
#include "document/workspace/WorkSpace.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Detail::RectT;
using Detail::SizeT;

namespace {

const QString kQtImage = QStringLiteral("application/x-qt-image");
const QString kClipboard = QStringLiteral("application/tavno-document-clipboard");
const QString kDragAndDrop = QStringLiteral("application/tavno-document-drag&drop");
constexpr double kImageLimit = 209715200.0; // 200 MiB

// A work space that goes or replaces its documents: clipboard data made from it forgets it.
void releaseSource(const WorkSpace* workspace)
{
    // The cast gives null for an empty clipboard and for data of another class, so both are left
    // alone.
    const QMimeData* data = DocumentServices::instance().ClipboardMimeData();
    // The clipboard hands out const data; this object is ours and only its back link changes.
    if (auto* ours = const_cast<ClipboardMimeData*>(qobject_cast<const ClipboardMimeData*>(data)))
        if (ours->Cursor().workspace == workspace)
            ours->ClearSource();
}

void registerReleaseHook()
{
    // Registered with the first clipboard object, and once only, however many copies follow.
    static std::once_flag once;
    std::call_once(once, [] { WorkSpace::SetSourceReleaseHook(&releaseSource); });
}

int roundAway(double v)
{
    // Halves round away from zero, so 2621.5 gives 2622; results outside 0 to INT_MAX are clamped
    // before the conversion to int.
    const double r = std::round(v);
    return r >= double(INT_MAX) ? INT_MAX : r <= 0 ? 0 : int(r);
}

void putOnClipboard(WorkSpace* workspace, const ActiveLayers& active)
{
    if (!workspace || !workspace->GetDocument())
        return;
    auto* data = new ClipboardMimeData(workspace, workspace->GetDocument(), workspace->ActiveSelection(),
                                       workspace->WorkingChannels(), active);
    DocumentServices::instance().SetClipboardMimeData(data);
}

} // namespace

ClipboardMimeData::ClipboardMimeData(const WorkSpace* workspace, const shared_ptr<DocumentData>& document,
                                     unsigned selection, const DS::ChannelSet& channels,
                                     const ActiveLayers& activeLayers)
    : cursor_(workspace, document, selection, channels, activeLayers)
{
    registerReleaseHook();
}

ClipboardMimeData::~ClipboardMimeData() = default;

const DS::PixelPlane& ClipboardMimeData::ResultPlane() const
{
    // An empty plane means not calculated yet. If the cursor yields nothing, the plane stays empty
    // and the next call tries again.
    if (result_.width() < 1 || result_.height() <= 0)
        cursor_.Calculate(result_);
    return result_;
}

QStringList ClipboardMimeData::formats() const
{
    QStringList list = QMimeData::formats();
    list << kQtImage << kClipboard;
    return list;
}

SizeT<int> ClipboardMimeData::ImageSize(const SizeT<int>& size, int bytesPerPixel)
{
    // Multiplied as doubles, since the byte count of a large image overflows int.
    const double bytes = double(std::max(size.width, 0)) * double(std::max(size.height, 0)) * double(bytesPerPixel);
    if (bytes <= kImageLimit || size.width <= 0 || size.height <= 0)
        return size;
    // For 20000 x 10000 at 4 bytes the data is 800000000 bytes, about 3.81 times the limit, so the
    // longer side becomes 5243 and the shorter 2622. Both sides shrink by that ratio, so the
    // result lands well under the limit.
    const int n = roundAway(std::max(size.width, size.height) / (bytes / kImageLimit));
    const double a = double(size.width) / double(size.height);
    if (a >= 1.0)
        return {n, std::max(roundAway(n / a), 1)};
    return {std::max(roundAway(n * a), 1), n};
}

QVariant ClipboardMimeData::retrieveData(const QString& mimeType, QVariant::Type type) const
{
    // The format merely marks the data as ours; readers inside the program take the cursor from
    // the object, so there are no bytes to return.
    if (mimeType == kClipboard)
        return QVariant();
    if (mimeType != kQtImage || imageState_ != 1)
        return QMimeData::retrieveData(mimeType, type);
    // Set before the calculation, so a request arriving meanwhile goes to the base class instead
    // of starting over.
    imageState_ = 2;
    const DS::PixelPlane& plane = ResultPlane();
    const SizeT<int> size = ImageSize(plane.size(), plane.pixelFormat(7).pixelSize());
    QImage image;
    if (size == plane.size()) {
        DS::DataStorage2QImage(image, plane, false);
    } else {
        const DS::ChannelSet channels = plane.channelSet(7);
        DS::PixelPlane reduced(channels, plane.dataType(), size, plane.profile());
        for (int id : channels) {
            const DS::DataChannel* from = plane.channelReadOnly(id);
            DS::DataChannel* to = reduced.channelWriteOnly(id);
            // A channel missing on either side is skipped.
            if (from && to)
                DS::scaleData<DS::Nearest>(to, from, reduced.rect(), plane.rect());
        }
        DS::DataStorage2QImage(image, reduced, false);
    }
    // Stored in the base, which serves every later request.
    const_cast<ClipboardMimeData*>(this)->setImageData(image);
    return QVariant(image);
}

DragAndDropMimeData::DragAndDropMimeData(const WorkSpace* workspace, const shared_ptr<DocumentData>& document,
                                         unsigned selection, const DS::ChannelSet& channels,
                                         const ActiveLayers& activeLayers)
    : cursor_(workspace, document, selection, channels, activeLayers)
{
}

DragAndDropMimeData::~DragAndDropMimeData() = default;

QStringList DragAndDropMimeData::formats() const
{
    QStringList list = QMimeData::formats();
    list << kDragAndDrop;
    return list;
}

namespace UserCommands {

void CopyToClipboard(WorkSpace* workspace)
{
    if (workspace)
        putOnClipboard(workspace, workspace->GetActiveLayers());
}

void CopyMergedToClipboard(WorkSpace* workspace)
{
    // Naming no layers makes the cursor stand for the composite; the null check is in
    // putOnClipboard.
    putOnClipboard(workspace, ActiveLayers());
}

void CutToClipboard(WorkSpace* workspace)
{
    // Copy first, so the cursor records the document as it was before the clear.
    CopyToClipboard(workspace);
    ClearAtSelection(workspace, QStringLiteral("Cut"));
}

} // namespace UserCommands

} // namespace Tavno::Document

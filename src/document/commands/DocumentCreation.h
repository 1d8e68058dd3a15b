#pragma once

#include "core/base/SmartPtr.h"
#include "core/pixel/PixelPlane.h"
#include "document/ScriptablePtr.h"

#include <QImage>
#include <QPixmap>
#include <QString>

class QMimeData;

namespace Tavno {
class ISettings;
}

namespace Tavno::Document {

struct ActiveLayers;
class DocumentData;
class RasterLayer;
class WorkSpace;
class WorkSpaceFilter;
struct snapshots_t;

// New documents as snapshot lists, each with a fresh "/STD" section (author, copyright,
// creation date, resolution). The list is reset only once the input passed its checks.
namespace UserCommands {

// From copies of the source's active layers; a non-empty name renames a single copy.
bool CreateDocument(snapshots_t& list, const shared_ptr<DocumentData>& source, const ActiveLayers& active,
                    const QString& name);
// Around the plane (shared by the one layer, which is returned; an opaque Alpha is added when
// missing). A resolution of 0 or less takes the screen resolution of the settings.
shared_ptr<RasterLayer> CreateDocument(snapshots_t& list, Tavno::DataStorage::PixelPlane::ptr_t& plane,
                                       const QImage& thumbnail, int resolution);
// From our own clipboard or drag-and-drop data; anything else is refused, the list untouched.
bool CreateDocument(snapshots_t& list, const QMimeData* data);
// The image centred on a transparent white square of the size, framed in dark grey. Images
// larger than the square are clipped.
QPixmap PlaceThumbnailToCenter(const QImage& image, int size);
// A work-space filter made by its registered class name, its parameters restored from the
// settings; null for an empty name or a filter that cannot work on the work space (told in a
// message box).
Tavno::SmartPtr<WorkSpaceFilter> CreateFilter(WorkSpace* workspace, const QString& className,
                                              Tavno::ISettings* settings, bool silent);

} // namespace UserCommands

} // namespace Tavno::Document

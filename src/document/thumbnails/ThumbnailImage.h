#pragma once

#include "document/scenegraph/SceneGraphTypes.h"

class QImage;

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::Detail {

// The plane as a 32-bit ARGB image whose longer side is at most maxSide (aspect kept, each
// side at least 1). A plane of one channel (a mask, a selection) shows it as grey levels;
// RGB and Gray planes show their colour and alpha. False for an empty plane and for colour
// spaces that need colour management (CMYK, Lab, indexed). The one place where thumbnails
// are made from planes: it gives way to pixel storage's own conversion once that exists.
bool PlaneToThumbnail(QImage& image, const Tavno::DataStorage::PixelPlane& plane, int maxSide);

} // namespace Tavno::Document::Detail

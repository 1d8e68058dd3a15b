#pragma once

#include "document/scenegraph/SceneGraphTypes.h"

class QImage;

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::Detail {

// The plane as a 32-bit ARGB image whose longer side is at most maxSide (aspect kept, each
// side at least 1). A plane of one channel (a mask, a selection) shows it as grey levels;
// RGB and Gray planes show their colour and alpha; CMYK, Lab and indexed planes go through
// pixel storage's ThumbnailToQImage. A plane more than twice maxSide is first reduced by nearest
// neighbour to twice the thumbnail's size; any plane over maxSide is then fitted by the
// four-sample average of CheatScaled_FitToSize. False for an empty plane.
bool PlaneToThumbnail(QImage& image, const Tavno::DataStorage::PixelPlane& plane, int maxSide);

} // namespace Tavno::Document::Detail

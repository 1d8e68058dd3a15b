#pragma once

class QImage;
class QPixmap;

namespace Tavno::Document::UserCommands {

// A size × size pixmap, transparent elsewhere, with the image centred on a 4 × 4 grey/white
// checker (so its transparent pixels show as such) and a one-pixel dark grey frame on the
// image's outermost pixels. An image of a device pixel ratio above 1 gives a pixmap of that
// ratio: size is then in the screen's units, and the checker and the frame grow with the ratio.
QPixmap ConstructThumbnail(const QImage& image, int size);

} // namespace Tavno::Document::UserCommands

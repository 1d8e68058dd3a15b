#pragma once

class QImage;

namespace Tavno::Document {

// The image scaled, aspect kept, so that its longer side is size (up or down; each side at
// least 1); a copy when the longer side already is size; a null image stays null. The one
// place where document thumbnails are scaled: it becomes the cheap 32-bit thumbnail scaler of
// pixel storage once that exists; until then Qt's plain (nearest) scaling stands in.
QImage FitThumbnailToSize(const QImage& image, int size);

} // namespace Tavno::Document

#pragma once

class QImage;

namespace Tavno::DataStorage {

// Cheap scaling of 32-bit images for thumbnails: each output pixel is the byte-wise mean of
// four source pixels picked in 8.8 fixed point (integer arithmetic only, alpha averaged like
// the colours). Other formats are first converted to ARGB32 or RGB32. Each side at least 1;
// a null source gives a null image.
QImage CheatScaled(const QImage& source, int width, int height);
// Scaled by width / source width (height / source height), each side rounded.
QImage CheatScaled_ToWidth(const QImage& source, int width);
QImage CheatScaled_ToHeight(const QImage& source, int height);
// Scaled so that the larger side is size (the height when taller than wide); a copy when it
// already is. Enlarges too.
QImage CheatScaled_FitToSize(const QImage& source, int size);

} // namespace Tavno::DataStorage

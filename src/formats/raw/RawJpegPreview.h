#pragma once

#include "core/geometry/Size.h"

#include <QByteArray>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

class PContainerNode;

// The JPEG a directory of the tree holds as "JPEGInterchangeFormatArray"; empty without one.
QByteArray DirectoryJpeg(const PContainerNode& root, const char* path);

// The reduction of 8, 4, 2 or 1 that keeps a side of w x h at least size.
unsigned int PreviewScale(unsigned int w, unsigned int h, unsigned int size);

// The size of a JPEG held in bytes; throws as the JPEG reader does.
Tavno::Detail::SizeT<int> JpegSize(QByteArray bytes);

// Decodes the JPEG in bytes into plane at PreviewScale, turned by orientation. False (plane
// untouched) when there are no bytes or, with requireSize, when its longer side is under size;
// throws as the JPEG reader does.
bool DecodeJpegPreview(QByteArray bytes, Tavno::DataStorage::PixelPlane& plane, unsigned int size, bool requireSize,
                       unsigned short orientation, Tavno::DataStorage::ProgressData* progress);

} // namespace Tavno::Document::FileFormat

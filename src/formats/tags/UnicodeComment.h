#pragma once

#include <QByteArray>

namespace Tavno::Document::FileFormat {

// EXIF UserComment (tag 0x9286).
constexpr unsigned short kTagUserComment = 0x9286;

// A UserComment of the UNICODE character code holds UCS-2 in the byte order of the directory it
// sits in. The metadata tree keeps it big-endian, so that a writer of either order can put it
// back as its readers expect: the value with its code units swapped when it is one of UNICODE,
// else the value as it is.
QByteArray SwapUnicodeComment(const QByteArray& value);

} // namespace Tavno::Document::FileFormat

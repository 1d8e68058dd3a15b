#pragma once

#include <QByteArray>

namespace Tavno::Document::FileFormat {

// EXIF entries of the UNDEFINED type whose bytes hold numbers or UCS-2 text in the byte order of
// the directory they sit in: the UserComment of the UNICODE character code, the tables OECF and
// SpatialFrequencyResponse (columns, rows, names, rationals) and DeviceSettingDescription
// (columns, rows, UCS-2 settings). The metadata tree keeps them big-endian, so that a writer of
// either order can put them back as their readers expect.
bool HasExifValueOrder(unsigned int tag);

// The value of such an entry in the other byte order; bigEndian tells the order it is in. A value
// of another tag, or one whose layout does not hold, comes back as it is as far as it goes.
QByteArray SwapExifValueOrder(unsigned int tag, const QByteArray& value, bool bigEndian);

} // namespace Tavno::Document::FileFormat

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace Tavno::Document::FileFormat {

// Date-times that files give as a clock showed them, without a zone (EXIF, XMP without an
// offset), as local date-times. A camera's clock shows times that the local zone skips (its
// spring-forward hour, or the clock of another zone): Qt takes those for invalid, so they keep
// their fields at the offset in force the day before instead of being lost.
QDateTime WallClockDateTime(const QDate& date, const QTime& time);
// EXIF's "yyyy:MM:dd HH:mm:ss"; any other text gives an invalid date-time.
QDateTime ExifDateTime(const QString& text);
// ISO 8601; a text with an offset keeps it.
QDateTime IsoDateTime(const QString& text);

} // namespace Tavno::Document::FileFormat

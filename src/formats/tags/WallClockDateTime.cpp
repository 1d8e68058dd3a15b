#include "formats/tags/WallClockDateTime.h"

namespace Tavno::Document::FileFormat {

QDateTime WallClockDateTime(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // No zone skips the same hour on two days running.
    const QDateTime before(date.addDays(-1), time, Qt::LocalTime);
    if (!before.isValid())
        return local;
    return QDateTime(date, time, Qt::OffsetFromUTC, before.offsetFromUtc());
}

QDateTime ExifDateTime(const QString& text)
{
    const QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (parsed.isValid() || text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return parsed;
    // Invalid as a whole only when the time is skipped: the date and time parse apart.
    return WallClockDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy:MM:dd")),
                             QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")));
}

QDateTime IsoDateTime(const QString& text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    // Only a time without an offset can be skipped.
    if (parsed.isValid() || text.size() != 19 || text.at(10) != QLatin1Char('T'))
        return parsed;
    return WallClockDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime::fromString(text.mid(11), Qt::ISODate));
}

} // namespace Tavno::Document::FileFormat

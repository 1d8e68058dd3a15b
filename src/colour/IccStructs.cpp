/*
 * Moves ICC structures between a QDataStream and memory, and converts their fixed-point and date
 * fields to the types used for calculation. The stream operators go field by field in file order,
 * so struct padding never reaches the file; they rely on the stream having QDataStream's default
 * big-endian byte order. Read errors are left in the stream status for the caller to check. The
 * Set overloads work on values already read and touch no stream.
 */
#include "colour/IccStructs.h"

#include "colour/Rounding.h"

#include <QDataStream>

namespace Tavno::CMM {

// The order of fields is the file layout: six words and six 16-bit date fields take 24 + 12 = 36
// bytes, which puts magic at offset 36, and the 44 reserved bytes complete 128.
QDataStream& operator>>(QDataStream& s, icHeader& h)
{
    s >> h.size >> h.cmmId >> h.version >> h.deviceClass >> h.colorSpace >> h.pcs;
    for (std::uint16_t& d : h.date)
        s >> d;
    s >> h.magic >> h.platform >> h.flags >> h.manufacturer >> h.model >> h.attributes[0] >> h.attributes[1]
        >> h.renderingIntent >> h.illuminant[0] >> h.illuminant[1] >> h.illuminant[2] >> h.creator;
    // readRawData may return fewer bytes without changing the status, so a short read is flagged
    // by hand.
    if (s.readRawData(reinterpret_cast<char*>(h.reserved), sizeof h.reserved) != int(sizeof h.reserved))
        s.setStatus(QDataStream::ReadPastEnd);
    return s;
}

QDataStream& operator<<(QDataStream& s, const icHeader& h)
{
    s << h.size << h.cmmId << h.version << h.deviceClass << h.colorSpace << h.pcs;
    for (std::uint16_t d : h.date)
        s << d;
    s << h.magic << h.platform << h.flags << h.manufacturer << h.model << h.attributes[0] << h.attributes[1]
      << h.renderingIntent << h.illuminant[0] << h.illuminant[1] << h.illuminant[2] << h.creator;
    s.writeRawData(reinterpret_cast<const char*>(h.reserved), sizeof h.reserved);
    return s;
}

QDataStream& operator>>(QDataStream& s, icTag& t)
{
    return s >> t.sig >> t.offset >> t.size;
}

QDataStream& operator<<(QDataStream& s, const icTag& t)
{
    return s << t.sig << t.offset << t.size;
}

QDataStream& operator>>(QDataStream& s, icTagBase& t)
{
    // Cleared first, so a failed read leaves no stale type behind.
    t.sig = 0;
    s >> t.sig;
    if (s.readRawData(reinterpret_cast<char*>(t.reserved), 4) != 4)
        s.setStatus(QDataStream::ReadPastEnd);
    return s;
}

QDataStream& operator<<(QDataStream& s, const icTagBase& t)
{
    s << t.sig;
    s.writeRawData(reinterpret_cast<const char*>(t.reserved), 4);
    return s;
}

QDataStream& operator>>(QDataStream& s, icXYZNumber& v)
{
    return s >> v.X >> v.Y >> v.Z;
}

QDataStream& operator<<(QDataStream& s, const icXYZNumber& v)
{
    return s << v.X << v.Y << v.Z;
}

QDataStream& operator>>(QDataStream& s, icDateTimeNumber& v)
{
    return s >> v.year >> v.month >> v.day >> v.hours >> v.minutes >> v.seconds;
}

QDataStream& operator<<(QDataStream& s, const icDateTimeNumber& v)
{
    return s << v.year << v.month << v.day << v.hours << v.minutes << v.seconds;
}

QDataStream& operator>>(QDataStream& s, vec3fixed_t& v)
{
    return s >> v[0].v >> v[1].v >> v[2].v;
}

QDataStream& operator<<(QDataStream& s, const vec3fixed_t& v)
{
    return s << v[0].v << v[1].v << v[2].v;
}

float S15Fixed16ToFloat(std::int32_t n)
{
    // 65536 becomes 1.0. A float has 24 significant bits, so large values lose their lowest
    // fraction bits.
    return static_cast<float>(n) / 65536.0f;
}

std::int32_t FloatToS15Fixed16(float v)
{
    // Single precision, as stored, then halves away from zero.
    const float scaled = v * 65536.0f;
    // 0.9642 scales to about 63189.8 and is stored as 63190; results outside the int32 range are
    // clamped.
    return Detail::ClampToInt32(Detail::RoundHalfAway(static_cast<double>(scaled)));
}

void Set(sCIEXYZ& out, const icXYZNumber& in)
{
    sCIEXYZ v{S15Fixed16ToFloat(in.X), S15Fixed16ToFloat(in.Y), S15Fixed16ToFloat(in.Z)};
    // Divides by ten until at least one component is 2 or less: 96.42, 100, 82.49 takes two passes
    // to 0.9642, 1.0, 0.8249. A colour with one small component is left as it is.
    while (v.X > 2.0f && v.Y > 2.0f && v.Z > 2.0f) {
        v.X *= 0.1f;
        v.Y *= 0.1f;
        v.Z *= 0.1f;
    }
    out = v;
}

void Set(icXYZNumber& out, const sCIEXYZ& in)
{
    out.X = FloatToS15Fixed16(in.X);
    out.Y = FloatToS15Fixed16(in.Y);
    out.Z = FloatToS15Fixed16(in.Z);
}

void Set(vec3real_t& out, const icXYZNumber& in)
{
    out[0] = S15Fixed16ToFloat(in.X);
    out[1] = S15Fixed16ToFloat(in.Y);
    out[2] = S15Fixed16ToFloat(in.Z);
}

void Set(icXYZNumber& out, const vec3real_t& in)
{
    out.X = FloatToS15Fixed16(in[0]);
    out.Y = FloatToS15Fixed16(in[1]);
    out.Z = FloatToS15Fixed16(in[2]);
}

void Set(QDateTime& out, const icDateTimeNumber& in)
{
    // Fields that form no real date, such as month 0, give an invalid QDateTime rather than an
    // error.
    out = QDateTime(QDate(in.year, in.month, in.day), QTime(in.hours, in.minutes, in.seconds), Qt::LocalTime);
}

void Set(icDateTimeNumber& out, const QDateTime& in)
{
    // An invalid date or time reports -1 or 0 for its fields; those are written as 0.
    auto field = [](int v) { return static_cast<std::uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v)); };
    const QDate d = in.date();
    const QTime t = in.time();
    out.year = field(d.year());
    out.month = field(d.month());
    out.day = field(d.day());
    out.hours = field(t.hour());
    out.minutes = field(t.minute());
    out.seconds = field(t.second());
}

} // namespace Tavno::CMM

#pragma once

#include "colour/ColourValues.h"
#include "colour/IccSignatures.h"
#include "colour/Matrix.h"

#include <QDateTime>

#include <cstdint>

class QDataStream;

namespace Tavno::CMM {

// The 128-byte profile header as stored.
struct icHeader {
    std::uint32_t size;
    std::uint32_t cmmId;
    std::uint32_t version;
    std::uint32_t deviceClass;
    std::uint32_t colorSpace;
    std::uint32_t pcs;
    std::uint16_t date[6];
    std::uint32_t magic;
    std::uint32_t platform;
    std::uint32_t flags;
    std::uint32_t manufacturer;
    std::uint32_t model;
    std::uint32_t attributes[2];
    std::uint32_t renderingIntent;
    std::int32_t illuminant[3];
    std::uint32_t creator;
    std::uint8_t reserved[44]; // profile ID and reserved bytes
};

// One entry of the tag table.
struct icTag {
    std::uint32_t sig;
    std::uint32_t offset;
    std::uint32_t size;
};

// The 8-byte header of every tag type.
struct icTagBase {
    std::uint32_t sig;
    std::uint8_t reserved[4];
};

struct icXYZNumber {
    std::int32_t X, Y, Z;
};

struct icDateTimeNumber {
    std::uint16_t year, month, day, hours, minutes, seconds;
};

QDataStream& operator>>(QDataStream& s, icHeader& h);
QDataStream& operator<<(QDataStream& s, const icHeader& h);
QDataStream& operator>>(QDataStream& s, icTag& t);
QDataStream& operator<<(QDataStream& s, const icTag& t);
QDataStream& operator>>(QDataStream& s, icTagBase& t);
QDataStream& operator<<(QDataStream& s, const icTagBase& t);
QDataStream& operator>>(QDataStream& s, icXYZNumber& v);
QDataStream& operator<<(QDataStream& s, const icXYZNumber& v);
QDataStream& operator>>(QDataStream& s, icDateTimeNumber& v);
QDataStream& operator<<(QDataStream& s, const icDateTimeNumber& v);
QDataStream& operator>>(QDataStream& s, vec3fixed_t& v);
QDataStream& operator<<(QDataStream& s, const vec3fixed_t& v);

// s15Fixed16Number: n / 65536, and v * 65536 with halves away from zero.
float S15Fixed16ToFloat(std::int32_t n);
std::int32_t FloatToS15Fixed16(float v);

// XYZNumber to XYZ with the scale repair (values on a 0..100 scale come back to 0..1).
void Set(sCIEXYZ& out, const icXYZNumber& in);
void Set(icXYZNumber& out, const sCIEXYZ& in);
// The same without the scale repair.
void Set(vec3real_t& out, const icXYZNumber& in);
void Set(icXYZNumber& out, const vec3real_t& in);
// Local time as stored; no conversion from UTC.
void Set(QDateTime& out, const icDateTimeNumber& in);
void Set(icDateTimeNumber& out, const QDateTime& in);

} // namespace Tavno::CMM

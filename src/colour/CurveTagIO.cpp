// The ICC curve tag types "curv" and "para" of cGammaTable.
#include "colour/GammaTable.h"

#include "colour/IccStructs.h"
#include "colour/Profile.h"
#include "colour/Rounding.h"
#include "colour/TagTypes.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

namespace Tavno::CMM {

// The count is checked against the bytes left before the table is resized, so a damaged count
// fails the stream instead of causing a large allocation. The product is taken in 64 bits so that
// it cannot overflow.
bool cGammaTable::LoadTable16_16(QDataStream& s, int n)
{
    if (n < 0 || static_cast<std::int64_t>(n) * 2 > Detail::BytesAvailable(s)) {
        s.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    m_Table.resize(n);
    for (int i = 0; i < n; ++i)
        s >> m_Table[i];
    if (s.status() != QDataStream::Ok)
        return false;
    m_Stamp = CalcCrc32();
    return true;
}

bool cGammaTable::LoadTable8_16(QDataStream& s, int n)
{
    if (n < 0 || static_cast<std::int64_t>(n) > Detail::BytesAvailable(s)) {
        s.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    m_Table.resize(n);
    for (int i = 0; i < n; ++i) {
        std::uint8_t b = 0;
        s >> b;
        // Multiplying by 257 repeats the byte in both halves of the word: 0x80 becomes 0x8080 and
        // 255 reaches exactly 65535.
        m_Table[i] = static_cast<std::uint16_t>(b * 257);
    }
    if (s.status() != QDataStream::Ok)
        return false;
    m_Stamp = CalcCrc32();
    return true;
}

// The type signature selects the layout. A formula is sampled into 4096 entries by Build, which
// also keeps its type and parameters; a stored table becomes type 0.
bool cGammaTable::Load(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!Detail::ReadTypeHeader(s, base))
        return false;
    if (base.sig == icSigParametricCurveType) {
        std::uint16_t function = 0, reserved = 0;
        s >> function >> reserved;
        if (s.status() != QDataStream::Ok)
            return false;
        if (function > 4) {
            Detail::FailRead(s, QString::asprintf("Unknown parametric curve type '%d' found.\n", function).toLatin1().constData());
            return false;
        }
        float params[kMaxParams] = {};
        // Functions 0 to 4 of the tag are types 1 to 5 here, so function 3 is read as type 4 with
        // five values. Parameters the type does not use stay 0.
        const int k = Detail::ParametricParamCount(function + 1);
        for (int i = 0; i < k; ++i) {
            std::int32_t v = 0;
            s >> v;
            params[i] = S15Fixed16ToFloat(v);
        }
        if (s.status() != QDataStream::Ok)
            return false;
        Build(4096, function + 1, params);
        return true;
    }
    if (base.sig == icSigCurveType || base.sig == icSigCurveTypeAlias) {
        std::uint32_t count = 0;
        s >> count;
        if (s.status() != QDataStream::Ok)
            return false;
        // The limit also keeps the later cast to int positive.
        if (count >= 65536) {
            Detail::FailRead(s, QString::asprintf("Too large curve table: %d items.\n", static_cast<int>(count)).toLatin1().constData());
            return false;
        }
        if (count == 1) {
            std::uint16_t g8 = 0;
            s >> g8;
            if (s.status() != QDataStream::Ok)
                return false;
            // A single entry is not a table but an exponent in steps of 1/256: 563 gives about
            // 2.199.
            const float gamma = g8 / 256.0f;
            Build(4096, 1, &gamma);
        } else if (count == 0) {
            // A curve without entries is the identity, held as the two ends of a straight line.
            m_Type = 0;
            m_Table = {0, 65535};
        } else {
            m_Type = 0;
            if (!LoadTable16_16(s, static_cast<int>(count)))
                return false;
        }
        m_Stamp = CalcCrc32();
        return true;
    }
    Detail::BadSignature(s, base.sig);
    return false;
}

bool cGammaTable::Save(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    // The formula is written only while the stamp still matches. A table edited after Build, or
    // one of type 0 or of a negative (inverse) type, goes out entry by entry.
    const bool intact = m_Type >= 1 && m_Type <= 5 && m_Stamp == CalcCrc32();
    // Types 2 to 5 need the parametric tag, which is written from format version 4 on; for an
    // older profile, or none, they are saved as sampled entries.
    const bool v4 = io.profile && io.profile->FormatVersion() >= 0x04000000u;
    if (intact && m_Type == 1) {
        s << static_cast<std::uint32_t>(icSigCurveType) << std::uint32_t(0) << std::uint32_t(1)
          << static_cast<std::uint16_t>(Detail::ClampToWord(Detail::RoundHalfAway(static_cast<double>(m_Params[0]) * 256.0)));
    } else if (intact && v4) {
        s << static_cast<std::uint32_t>(icSigParametricCurveType) << std::uint32_t(0)
          << static_cast<std::uint16_t>(m_Type - 1) << std::uint16_t(0);
        const int k = Detail::ParametricParamCount(m_Type);
        for (int i = 0; i < k; ++i)
            s << FloatToS15Fixed16(m_Params[i]);
    } else {
        s << static_cast<std::uint32_t>(icSigCurveType) << std::uint32_t(0) << static_cast<std::uint32_t>(m_Table.size());
        for (std::uint16_t e : m_Table)
            s << e;
    }
    return s.status() == QDataStream::Ok;
}

} // namespace Tavno::CMM

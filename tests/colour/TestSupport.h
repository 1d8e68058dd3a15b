/*
 * Finds the ICC profiles installed on the system and takes profile bytes apart without using the
 * colour engine. TagBytes searches the list from TagTable, which decodes its numbers with
 * BigEndian32. A missing folder, an unreadable file or an absent tag gives an empty result;
 * RequireFixtures is what turns missing profiles into test failures. Random supplies data that
 * repeats for a given seed.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "MessageLog.h"
#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace ColourTest {

using TestSupport::MessageLog;

// The profile folders of Debian's icc-profiles-free, colord-data and libgs-common.
inline QStringList FixtureProfiles()
{
    QStringList files;
    const QString root = QStringLiteral("/usr/share/color/icc");
    for (const QString& dir : {root, root + QStringLiteral("/colord"), root + QStringLiteral("/ghostscript")}) {
        const QDir d(dir);
        for (const QString& name : d.entryList(QDir::Files, QDir::Name)) {
            const QString lower = name.toLower();
            if (lower.endsWith(QLatin1String(".icc")) || lower.endsWith(QLatin1String(".icm")))
                files << d.filePath(name);
        }
    }
    return files;
}

// Fails the test when the set-up script's fixtures are not installed.
inline QStringList RequireFixtures()
{
    const QStringList required = {
        QStringLiteral("/usr/share/color/icc/sRGB.icc"),
        QStringLiteral("/usr/share/color/icc/ITULab.icc"),
        QStringLiteral("/usr/share/color/icc/colord/sRGB.icc"),
        QStringLiteral("/usr/share/color/icc/colord/Crayons.icc"),
        QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"),
        QStringLiteral("/usr/share/color/icc/ghostscript/lab.icc"),
    };
    // EXPECT rather than ASSERT: each missing file is reported and the caller still gets its list,
    // so the test goes on after the failure.
    for (const QString& f : required)
        EXPECT_TRUE(QFile::exists(f)) << "missing fixture " << qPrintable(f) << " (run scripts/setup.sh)";
    const QStringList all = FixtureProfiles();
    EXPECT_GE(all.size(), 45) << "profile fixtures missing (run scripts/setup.sh)";
    return all;
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline std::uint32_t BigEndian32(const QByteArray& b, int at)
{
    // Unsigned bytes, since a plain char of 0x80 or more could sign-extend into the other bytes.
    // There is no bounds check: at + 3 must lie inside b.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline std::uint16_t BigEndian16(const QByteArray& b, int at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

struct sTableEntry {
    std::uint32_t sig, offset, size;
};

// The tag table of a profile file, read directly from its bytes.
inline std::vector<sTableEntry> TagTable(const QByteArray& b)
{
    std::vector<sTableEntry> t;
    if (b.size() < 132)
        return t;
    const std::uint32_t n = BigEndian32(b, 128);
    // The count comes from the file, so the size of b also limits the loop: 156 bytes hold two
    // entries (132 + 24) however many are claimed.
    for (std::uint32_t i = 0; i < n && 132 + 12 * (i + 1) <= std::uint32_t(b.size()); ++i)
        t.push_back({BigEndian32(b, 132 + 12 * i), BigEndian32(b, 136 + 12 * i), BigEndian32(b, 140 + 12 * i)});
    return t;
}

// The data of one tag in a profile file, or an empty array.
inline QByteArray TagBytes(const QByteArray& b, std::uint32_t sig)
{
    // The first entry with this signature whose data fits is taken. The sum is made in 64 bits
    // because in 32 an offset of 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and pass.
    for (const sTableEntry& e : TagTable(b))
        if (e.sig == sig && std::int64_t(e.offset) + e.size <= b.size())
            return b.mid(int(e.offset), int(e.size));
    return QByteArray();
}

// A small deterministic generator for test data.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint32_t Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Takes the top 31 bits, as the low bits of a generator modulo 2^64 repeat after short
        // periods. The result is below 2^31, so the fraction in Uniform stays below 1.
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Next() & 0xFFFF); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() / 2147483648.0); }

private:
    std::uint64_t m_state;
};

} // namespace ColourTest

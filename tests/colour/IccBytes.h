/*
 * Assembles an ICC profile in memory, big-endian throughout, from values the test chooses. The Put
 * functions append to a QByteArray; the tag makers start from TypeHeader and return one tag's
 * data, which Profile places behind the 128-byte header and the tag table. Set32 instead
 * overwrites bytes that already exist, so Profile can reserve room first and fill in offsets and
 * sizes once they are known. Counts and parameters are written as given, without a check that they
 * form a valid tag.
 */
#pragma once

// Builds ICC profile bytes by hand for tests of the reader.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace ColourTest {

inline void Put32(QByteArray& b, std::uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

inline void Put16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v >> 8)).append(char(v));
}

inline void Put8(QByteArray& b, std::uint8_t v)
{
    b.append(char(v));
}

inline void PutSig(QByteArray& b, const char (&s)[5])
{
    b.append(s, 4);
}

inline void Set32(QByteArray& b, int at, std::uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

// Reads four characters, so s must hold at least that many. The casts through uint8_t keep a
// character of 0x80 or more from sign-extending over the higher bytes. "RGB " gives 0x52474220.
inline std::uint32_t SigOf(const char* s)
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
        | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// The array parameter makes a literal of the wrong length fail to compile; SigOf is for the plain
// pointers kept in sHeader.
inline std::uint32_t Sig(const char (&s)[5])
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
        | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// A tag type's header: the type signature and 4 zero bytes.
inline QByteArray TypeHeader(const char (&type)[5])
{
    QByteArray b;
    PutSig(b, type);
    Put32(b, 0);
    return b;
}

// Fixed point with 16 fraction bits. The conversion to int32_t cuts towards zero, so half a unit
// is added away from zero to round: 0.9642 gives 63190 (0xF6D6), -0.5 gives 0xFFFF8000.
inline QByteArray S15(double v)
{
    QByteArray b;
    Put32(b, std::uint32_t(std::int32_t(v * 65536.0 + (v < 0 ? -0.5 : 0.5))));
    return b;
}

inline QByteArray XYZTag(double x, double y, double z)
{
    return TypeHeader("XYZ ") + S15(x) + S15(y) + S15(z);
}

inline QByteArray TextTag(const QByteArray& text)
{
    return TypeHeader("text") + text + QByteArray(1, '\0');
}

inline QByteArray DescTag(const QByteArray& text)
{
    QByteArray b = TypeHeader("desc");
    Put32(b, std::uint32_t(text.size() + 1));
    // The 78 zeros are the empty Unicode and ScriptCode parts: 4 + 4 bytes, then 2 + 1 + 67.
    b += text + QByteArray(1, '\0') + QByteArray(78, '\0');
    return b;
}

struct sMlucRecord {
    const char* language;
    const char* country;
    QString text;
};

inline QByteArray MlucTag(const std::vector<sMlucRecord>& records)
{
    QByteArray b = TypeHeader("mluc");
    Put32(b, std::uint32_t(records.size()));
    Put32(b, 12);
    // Offsets count from the start of the tag: 16 bytes of header, record count and record size,
    // then 12 per record. With two records the first text is at 40, and if it has three UTF-16
    // units the second is at 46.
    std::uint32_t offset = 16 + 12 * std::uint32_t(records.size());
    QByteArray strings;
    for (const sMlucRecord& r : records) {
        b.append(r.language, 2).append(r.country, 2);
        Put32(b, std::uint32_t(2 * r.text.size()));
        Put32(b, offset + std::uint32_t(strings.size()));
        for (QChar c : r.text)
            Put16(strings, c.unicode());
    }
    return b + strings;
}

inline QByteArray CurvTag(const std::vector<std::uint16_t>& entries)
{
    QByteArray b = TypeHeader("curv");
    Put32(b, std::uint32_t(entries.size()));
    for (std::uint16_t e : entries)
        Put16(b, e);
    return b;
}

inline QByteArray ParaTag(std::uint16_t function, const std::vector<double>& params)
{
    QByteArray b = TypeHeader("para");
    Put16(b, function);
    Put16(b, 0);
    for (double p : params)
        b += S15(p);
    return b;
}

struct sHeader {
    std::uint32_t version = 0x02100000;
    const char* deviceClass = "mntr";
    const char* colorSpace = "RGB ";
    const char* pcs = "XYZ ";
    double illuminant[3] = {0.9642, 1.0, 0.8249};
};

// Header, tag table and the tags' data in order, each tag 4-aligned; a tag given the
// signature of an earlier one with "share" points at that one's data instead.
inline QByteArray Profile(const sHeader& h, const std::vector<std::pair<std::uint32_t, QByteArray>>& tags,
                          const std::vector<std::pair<std::uint32_t, std::uint32_t>>& shares = {})
{
    QByteArray b(128, '\0');
    Set32(b, 4, Sig("test"));
    Set32(b, 8, h.version);
    Set32(b, 12, SigOf(h.deviceClass));
    Set32(b, 16, SigOf(h.colorSpace));
    Set32(b, 20, SigOf(h.pcs));
    Set32(b, 36, Sig("acsp"));
    for (int i = 0; i < 3; ++i)
        Set32(b, 68 + 4 * i, std::uint32_t(std::int32_t(h.illuminant[i] * 65536.0 + 0.5)));
    const std::uint32_t n = std::uint32_t(tags.size() + shares.size());
    Put32(b, n);
    const int table = b.size();
    b += QByteArray(int(12 * n), '\0');
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed; // offset, size per tag
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::uint32_t offset = std::uint32_t(b.size());
        b += tags[i].second;
        // The padding aligns the next tag and is not part of the recorded size: 14 bytes of data
        // take 16 but are entered as 14.
        while (b.size() % 4)
            b.append('\0');
        Set32(b, table + 12 * int(i), tags[i].first);
        Set32(b, table + 12 * int(i) + 4, offset);
        Set32(b, table + 12 * int(i) + 8, std::uint32_t(tags[i].second.size()));
        placed.emplace_back(offset, std::uint32_t(tags[i].second.size()));
    }
    for (std::size_t k = 0; k < shares.size(); ++k) {
        const int at = table + 12 * int(tags.size() + k);
        // The second value of a share is an index into tags, not a signature, and must be less
        // than tags.size().
        const auto& target = placed[shares[k].second];
        Set32(b, at, shares[k].first);
        Set32(b, at + 4, target.first);
        Set32(b, at + 8, target.second);
    }
    Set32(b, 0, std::uint32_t(b.size()));
    return b;
}

} // namespace ColourTest

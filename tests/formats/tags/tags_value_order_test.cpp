// EXIF entries of the UNDEFINED type that hold numbers or UCS-2 text in the byte order of their
// directory (a UNICODE UserComment, OECF, SpatialFrequencyResponse, DeviceSettingDescription):
// read from a block of either order and written to a block of either order, each comes out as
// a reader of the written block's order decodes it, with the source's columns, rows, names,
// rationals and text.

#include "TagsTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

namespace {

using namespace TagsTest;

// Little- or big-endian numbers appended to a byte array.
struct Encoder {
    bool big;
    QByteArray bytes;
    Encoder& u16(unsigned v)
    {
        const char b[2] = {char(big ? v >> 8 : v), char(big ? v : v >> 8)};
        bytes.append(b, 2);
        return *this;
    }
    Encoder& u32(std::uint32_t v)
    {
        return big ? u16(v >> 16).u16(v & 0xFFFF) : u16(v & 0xFFFF).u16(v >> 16);
    }
    Encoder& raw(const QByteArray& b)
    {
        bytes.append(b);
        return *this;
    }
};

// A TIFF-structured block: IFD0 with the EXIF pointer, and an EXIF directory holding one
// UNDEFINED entry with the value.
QByteArray exifBlock(bool big, unsigned tag, const QByteArray& value)
{
    Encoder e{big, {}};
    e.raw(big ? "MM" : "II").u16(42).u32(8);
    // IFD0 at 8: one entry, next 0; EXIF directory at 26.
    e.u16(1).u16(34665).u16(4).u32(1).u32(26).u32(0);
    // EXIF directory at 26: one entry, next 0, the value at 44.
    e.u16(1).u16(tag).u16(7).u32(std::uint32_t(value.size())).u32(44).u32(0);
    e.raw(value);
    return e.bytes;
}

// The value of the first entry with the tag in the directory at 8 of a block of the given order.
QByteArray valueOf(const QByteArray& b, bool big, unsigned tag)
{
    auto u16 = [&](int p) {
        const unsigned x = uchar(b[p]), y = uchar(b[p + 1]);
        return big ? (x << 8 | y) : (y << 8 | x);
    };
    auto u32 = [&](int p) { return big ? (u16(p) << 16 | u16(p + 2)) : (u16(p + 2) << 16 | u16(p)); };
    const int n = int(u16(8));
    for (int i = 0; i < n; ++i) {
        const int at = 10 + 12 * i;
        if (u16(at) == tag) {
            const unsigned count = u32(at + 4);
            return count <= 4 ? b.mid(at + 8, int(count)) : b.mid(int(u32(at + 8)), int(count));
        }
    }
    ADD_FAILURE() << "no entry " << tag;
    return {};
}

QByteArray ucs2(const QString& text, bool big)
{
    Encoder e{big, {}};
    for (const QChar c : text)
        e.u16(c.unicode());
    return e.bytes;
}

// columns, rows, a zero-closed name per column, then columns × rows rationals.
QByteArray table(bool big, const QList<QByteArray>& names, unsigned rows, const std::vector<std::int32_t>& rationals)
{
    Encoder e{big, {}};
    e.u16(unsigned(names.size())).u16(rows);
    for (const QByteArray& name : names)
        e.raw(name + '\0');
    for (const std::int32_t v : rationals)
        e.u32(std::uint32_t(v));
    return e.bytes;
}

TEST(ExifValueOrder, undefined_values_of_numbers_and_ucs2_follow_the_written_block)
{
    struct Case {
        const char* name;
        unsigned tag;
        std::function<QByteArray(bool)> value; // the value as a block of that order holds it
    };
    const QString text = QString::fromUtf8("Grüße Ω!");
    const Case cases[] = {
        {"unicode user comment", 0x9286, [&](bool big) { return QByteArray("UNICODE\0", 8) + ucs2(text, big); }},
        // ASCII text has no byte order: the same bytes in either block.
        {"ascii user comment", 0x9286, [](bool) { return QByteArray("ASCII\0\0\0hello", 13); }},
        {"oecf", 0x8828,
         [](bool big) { return table(big, {"ISO", "Density"}, 2, {100, 1, -3, 10, 200, 1, 7, 100}); }},
        {"spatial frequency response", 0xA20C,
         [](bool big) { return table(big, {"Spatial frequency", "Horizontal SFR", "Vertical SFR"}, 1, {1, 10, 3, 4, 5, 6}); }},
        {"device setting description", 0xA40B, [&](bool big) {
             Encoder e{big, {}};
             e.u16(2).u16(1);
             return e.bytes + ucs2(QStringLiteral("Sharp"), big) + QByteArray(2, '\0') + ucs2(text, big) +
                 QByteArray(2, '\0');
         }},
    };
    for (const Case& c : cases)
        for (const bool from : {false, true})
            for (const bool to : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (from ? " from MM" : " from II") + (to ? " to MM" : " to II"));
                const ReadResult r = readTree(exifBlock(from, c.tag, c.value(from)));
                ASSERT_TRUE(r.ok);
                const FF::PContainerNode exif = r.root.GetSubContainer("EXIF");
                ASSERT_FALSE(exif.IsEmpty());
                ASSERT_EQ(exif->dataNodes.size(), 1u);
                FF::PContainerNode written("EXIF");
                written.AddNode(exif->dataNodes.front());

                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadWrite);
                FF::TagsFileStruct out(&buffer, to ? 0x4D4D : 0x4949);
                out.WriteWord(to ? 0x4D4D : 0x4949);
                out.WriteWord(42);
                out.WriteLong(8);
                std::vector<unsigned int> offsets;
                ASSERT_EQ(FF::TagsFileStruct::SaveTiffIfd(written, out, offsets, 0), 1u);
                EXPECT_EQ(valueOf(bytes, to, c.tag).toHex(' ').toStdString(), c.value(to).toHex(' ').toStdString());
            }
}

} // namespace

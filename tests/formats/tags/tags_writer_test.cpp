// Directory writing: the stated byte layouts, what is left out, offsets and their list, and
// the value kinds, from node containers and from document sections.

#include "TagsTestSupport.h"
#include "TimeZone.h"

#include "document/MetaData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>

namespace {

using namespace TagsTest;
namespace Doc = Tavno::Document;

QByteArray hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

struct Written {
    unsigned int n = 0;
    QByteArray bytes;
    std::vector<unsigned int> offsets;
};

// A TIFF header (8 bytes) in the stream's order, then the block.
template <class Source>
Written writeAfterHeader(const Source& source, bool big)
{
    Written w;
    QBuffer buffer(&w.bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::TagsFileStruct out(&buffer, big ? 0x4D4D : 0x4949);
    out.WriteWord(big ? 0x4D4D : 0x4949);
    out.WriteWord(42);
    out.WriteLong(8);
    w.n = FF::TagsFileStruct::SaveTiffIfd(source, out, w.offsets, 0);
    return w;
}

FF::PDataNode node(const char* name, std::initializer_list<QVariant> values)
{
    FF::PDataNode n;
    n->name = name;
    for (const QVariant& v : values)
        n.AddValue(v);
    return n;
}

FF::PContainerNode container(std::initializer_list<FF::PDataNode> nodes)
{
    FF::PContainerNode c("IFD0");
    for (const FF::PDataNode& n : nodes)
        c.AddNode(n);
    return c;
}

// One 12-byte entry of a little-endian block: tag, type, count, field.
struct EntryBytes {
    unsigned tag, type, count, field;
};

EntryBytes entryAt(const QByteArray& b, int pos)
{
    auto u16 = [&](int p) { return unsigned(uchar(b[p])) | unsigned(uchar(b[p + 1])) << 8; };
    auto u32 = [&](int p) { return u16(p) | u16(p + 2) << 16; };
    return {u16(pos), u16(pos + 2), u32(pos + 4), u32(pos + 8)};
}

// The entries of the little-endian directory at pos.
std::vector<EntryBytes> entriesAt(const QByteArray& b, int pos)
{
    std::vector<EntryBytes> out;
    const unsigned n = unsigned(uchar(b[pos])) | unsigned(uchar(b[pos + 1])) << 8;
    for (unsigned i = 0; i < n; ++i)
        out.push_back(entryAt(b, pos + 2 + 12 * int(i)));
    return out;
}

EntryBytes entryWithTag(const QByteArray& b, int pos, unsigned tag)
{
    for (const EntryBytes& e : entriesAt(b, pos))
        if (e.tag == tag)
            return e;
    ADD_FAILURE() << "no entry " << tag;
    return {};
}

TEST(DirectoryWriter, three_values_give_sorted_entries_and_word_aligned_values_with_their_offsets)
{
    // Given out of tag order. "Sony" with its zero byte is five bytes, out of the entry; the
    // rational after it starts on the next word.
    const FF::PContainerNode c =
        container({node("Orientation", {1}), node("Make", {QString("Sony")}), node("XResolution", {300.0})});
    const Written ii = writeAfterHeader(c, false);
    EXPECT_EQ(ii.n, 3u);
    // Count; Make, Orientation, XResolution (tag, type, count, field); next offset 0;
    // "Sony\0" at 50 and a pad byte; 300/1 at 56.
    EXPECT_EQ(ii.bytes.mid(8).toHex(' '),
              hex("03 00 0F 01 02 00 05 00 00 00 32 00 00 00 12 01 03 00 01 00 00 00 01 00 00 00 "
                  "1A 01 05 00 01 00 00 00 38 00 00 00 00 00 00 00 53 6F 6E 79 00 00 2C 01 00 00 01 00 00 00")
                  .toHex(' '));
    EXPECT_EQ(ii.offsets, std::vector<unsigned int>({18, 42}));

    const Written mm = writeAfterHeader(c, true);
    EXPECT_EQ(mm.bytes.mid(8).toHex(' '),
              hex("00 03 01 0F 00 02 00 00 00 05 00 00 00 32 01 12 00 03 00 00 00 01 00 01 00 00 "
                  "01 1A 00 05 00 00 00 01 00 00 00 38 00 00 00 00 53 6F 6E 79 00 00 00 00 01 2C 00 00 00 01")
                  .toHex(' '));
    EXPECT_EQ(mm.offsets, ii.offsets);

    // A block ends on a word boundary, so a directory written after it starts on one.
    const Written text = writeAfterHeader(container({node("Make", {QString("Canon")})}), false);
    EXPECT_EQ(text.bytes.size(), 8 + 2 + 12 + 4 + 6);
    const Written odd = writeAfterHeader(container({node("Make", {QString("Nikon!")})}), false);
    EXPECT_EQ(odd.bytes.size(), 8 + 2 + 12 + 4 + 8);
    EXPECT_EQ(odd.bytes.mid(26), QByteArray("Nikon!\0\0", 8));
}

TEST(DirectoryWriter, names_without_records_write_nothing)
{
    const Written w = writeAfterHeader(
        container({node("Compression", {1}), node("ImageWidth", {8}), node("StripOffsets", {100})}), false);
    EXPECT_EQ(w.n, 0u);
    EXPECT_EQ(w.bytes.size(), 8);
    EXPECT_TRUE(w.offsets.empty());

    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    meta->rwGetSection("EXIF")->SetValue("make", QString("Canon"));
    EXPECT_EQ(writeAfterHeader(meta->GetSection("EXIF"), false).n, 0u);
}

TEST(DirectoryWriter, a_jpeg_thumbnail_directory_writes_its_compression)
{
    const QByteArray jpeg("\xFF\xD8thumbnail\xFF\xD9", 13);
    const Written w = writeAfterHeader(
        container({node("Compression", {6}), node("JPEGInterchangeFormatArray", {jpeg})}), true);
    EXPECT_EQ(w.n, 3u);
    // Compression, SHORT, 1, 6; then the pointer and the length of the thumbnail.
    EXPECT_EQ(w.bytes.mid(10, 12), hex("01 03 00 03 00 00 00 01 00 06 00 00"));
    const ReadResult r = readTree(w.bytes);
    EXPECT_EQ(r.root.FindContainer("/TMP/IFD0").GetDataNode("Compression").GetUIntValue(0), 6u);
    EXPECT_EQ(r.root.FindContainer("/TMP/IFD0").GetDataNode("JPEGInterchangeFormatArray").GetByteArrayValue(0), jpeg);
}

TEST(DirectoryWriter, gps_and_interoperability_subdirectories_write_no_pointer)
{
    FF::PContainerNode c = container({node("InteroperabilityIndex", {QString("R98")}), node("Orientation", {1})});
    FF::PContainerNode gps("GPS");
    gps.AddNode(node("GPSLatitude", {1.0, 2.0, 3.0}));
    FF::PContainerNode interop("Interoperability");
    interop.AddNode(node("InteroperabilityIndex", {QString("R98")}));
    c.AddNode(gps);
    c.AddNode(interop);
    const Written w = writeAfterHeader(c, false);
    EXPECT_EQ(w.n, 2u);
    EXPECT_EQ(entryAt(w.bytes, 10).tag, 0x0001u);
    EXPECT_EQ(entryAt(w.bytes, 22).tag, 0x0112u);
}

// An EXIF directory may list an Exif, GPS or Interoperability pointer among its values; the
// offset it holds belongs to the file it came from. Only sub-directories make pointers.
TEST(DirectoryWriter, pointers_read_as_values_are_not_written)
{
    const char* const pointers[] = {"Exif IFD Pointer", "GPSIFD", "InteroperabilityIFD"};
    for (const char* name : pointers) {
        const Written fromNodes = writeAfterHeader(container({node(name, {1000u}), node("Orientation", {6})}), false);
        ASSERT_EQ(fromNodes.n, 1u) << name;
        EXPECT_EQ(entryAt(fromNodes.bytes, 10).tag, 0x0112u) << name;

        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        meta->rwGetSection("EXIF")->SetValue(name, 1000u);
        meta->rwGetSection("EXIF")->SetValue("ExposureProgram", 2);
        const Written fromSection = writeAfterHeader(meta->GetSection("EXIF"), false);
        ASSERT_EQ(fromSection.n, 1u) << name;
        EXPECT_EQ(entryAt(fromSection.bytes, 10).tag, 0x8822u) << name;
    }
    // A sub-directory still gets its pointer, to where it was written.
    FF::PContainerNode c = container({node("Exif IFD Pointer", {1000u})});
    FF::PContainerNode exif("EXIF");
    exif.AddNode(node("ExposureProgram", {2}));
    c.AddNode(exif);
    const Written w = writeAfterHeader(c, false);
    ASSERT_EQ(w.n, 1u);
    const EntryBytes pointer = entryAt(w.bytes, 10);
    EXPECT_EQ(pointer.tag, 0x8769u);
    EXPECT_EQ(entryAt(w.bytes, int(pointer.field) + 2).tag, 0x8822u);
}

TEST(DirectoryWriter, subdirectories_become_long_pointers_after_value_entries)
{
    FF::PContainerNode c = container({node("Orientation", {6})});
    for (const char* name : {"SubIFD0", "SubIFD1"}) {
        FF::PContainerNode s(name);
        s.AddNode(node("Artist", {QString(name)}));
        c.AddNode(s);
    }
    const Written w = writeAfterHeader(c, false);
    ASSERT_EQ(w.n, 3u);
    const EntryBytes p0 = entryAt(w.bytes, 22);
    const EntryBytes p1 = entryAt(w.bytes, 34);
    EXPECT_EQ(std::vector<unsigned>({p0.tag, p0.type, p0.count, p1.tag, p1.type, p1.count}),
              std::vector<unsigned>({330, 4, 1, 330, 4, 1}));
    // Each pointer leads to a directory whose Artist text lies at the offset it names.
    for (const auto& [p, text] : {std::make_pair(p0, QByteArray("SubIFD0")), std::make_pair(p1, QByteArray("SubIFD1"))}) {
        EXPECT_EQ(p.field % 2, 0u);
        const EntryBytes artist = entryAt(w.bytes, int(p.field) + 2);
        EXPECT_EQ(artist.tag, 0x013Bu);
        EXPECT_EQ(w.bytes.mid(int(artist.field), int(artist.count)), text + '\0');
    }
    // Every listed offset field holds an offset inside the block.
    for (unsigned int o : w.offsets) {
        const unsigned v = entryAt(w.bytes, int(o) - 8).field;
        EXPECT_LT(v, unsigned(w.bytes.size())) << o;
    }
    EXPECT_EQ(w.offsets.size(), 4u); // two pointers, two Artist texts
}

TEST(DirectoryWriter, value_kinds_take_their_stated_encodings)
{
    const QByteArray jpeg(1000, 'j');
    const FF::PContainerNode c = container({
        node("ExifVersion", {QString("0220")}),
        node("DateTimeOriginal", {QDateTime(QDate(2012, 5, 1), QTime(10, 20, 30))}),
        node("Copyright", {QString()}),
        node("Make", {QString("Son")}),
        node("XResolution", {-2.5}),
        node("ExposureBiasValue", {-2.5}),
        node("PixelXDimension", {}),
        node("GainControl", {2}),
        node("JPEGInterchangeFormatArray", {jpeg}),
    });
    const Written w = writeAfterHeader(c, false);
    ASSERT_EQ(w.n, 10u);
    const QByteArray& b = w.bytes;
    std::vector<unsigned> tags;
    for (const EntryBytes& e : entriesAt(b, 8))
        tags.push_back(e.tag);
    EXPECT_EQ(tags, std::vector<unsigned>({0x010F, 0x011A, 0x0201, 0x0202, 0x8298, 0x9000, 0x9003, 0x9204, 0xA002,
                                           0xA407}));

    const EntryBytes version = entryWithTag(b, 8, 0x9000);
    EXPECT_EQ(std::vector<unsigned>({version.type, version.count}), std::vector<unsigned>({7, 4}));
    EXPECT_EQ(b.mid(8 + 2 + 12 * 5 + 8, 4), QByteArray("0220"));

    const EntryBytes dt = entryWithTag(b, 8, 0x9003);
    EXPECT_EQ(std::vector<unsigned>({dt.type, dt.count}), std::vector<unsigned>({2, 20}));
    EXPECT_EQ(b.mid(int(dt.field), 20), QByteArray("2012:05:01 10:20:30\0", 20));

    // Texts carry their zero byte: an empty one is that byte alone, in the field.
    const EntryBytes copyright = entryWithTag(b, 8, 0x8298);
    EXPECT_EQ(std::vector<unsigned>({copyright.type, copyright.count, copyright.field}),
              std::vector<unsigned>({2, 1, 0}));
    const EntryBytes make = entryWithTag(b, 8, 0x010F);
    EXPECT_EQ(make.count, 4u);
    EXPECT_EQ(b.mid(8 + 2 + 8, 4), QByteArray("Son\0", 4));

    const EntryBytes xres = entryWithTag(b, 8, 0x011A);
    EXPECT_EQ(b.mid(int(xres.field), 8).toHex(), hex("00000000 01000000").toHex()); // 0 / 1
    const EntryBytes bias = entryWithTag(b, 8, 0x9204);
    EXPECT_EQ(bias.type, 10u);
    EXPECT_EQ(b.mid(int(bias.field), 8).toHex(), hex("FBFFFFFF 02000000").toHex()); // -5 / 2

    const EntryBytes pixels = entryWithTag(b, 8, 0xA002);
    EXPECT_EQ(std::vector<unsigned>({pixels.type, pixels.count, pixels.field}), std::vector<unsigned>({4, 1, 0}));
    // GainControl is a SHORT in EXIF.
    const EntryBytes gain = entryWithTag(b, 8, 0xA407);
    EXPECT_EQ(std::vector<unsigned>({gain.type, gain.count, gain.field}), std::vector<unsigned>({3, 1, 2}));

    const EntryBytes at = entryWithTag(b, 8, 0x0201);
    const EntryBytes length = entryWithTag(b, 8, 0x0202);
    EXPECT_EQ(std::vector<unsigned>({at.type, at.count, length.type, length.count, length.field}),
              std::vector<unsigned>({4, 1, 4, 1, 1000}));
    EXPECT_EQ(b.mid(int(at.field), 1000), jpeg);
    EXPECT_NE(std::find(w.offsets.begin(), w.offsets.end(), 8u + 2 + 12 * 2 + 8), w.offsets.end());
    // Every value out of line starts on a word boundary.
    for (unsigned int o : w.offsets)
        EXPECT_EQ(entryAt(b, int(o) - 8).field % 2, 0u) << o;

    // An empty thumbnail still gives both entries, 514 being 0.
    const Written e = writeAfterHeader(container({node("JPEGInterchangeFormatArray", {QByteArray()})}), false);
    EXPECT_EQ(e.n, 2u);
    EXPECT_EQ(entryAt(e.bytes, 22).field, 0u);
}

TEST(DirectoryWriter, section_form_writes_lists_and_exif_subsection)
{
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    Doc::shared_ptr<Doc::MetaDataSection>& ifd = meta->rwGetSection("IFD0");
    ifd->SetValue("Artist", QString("Jane"));
    ifd->SetValue("WhitePoint", QVariantList({0.3125, 0.329}));
    meta->rwGetSection("IFD0/EXIF")->SetValue("ISOSpeedRatings", QVariantList({100, 200}));
    const Written w = writeAfterHeader(meta->GetSection("IFD0"), false);
    ASSERT_EQ(w.n, 3u);
    const EntryBytes white = entryAt(w.bytes, 22);
    EXPECT_EQ(std::vector<unsigned>({white.tag, white.type, white.count}), std::vector<unsigned>({0x013E, 5, 2}));
    EXPECT_EQ(w.bytes.mid(int(white.field), 16).toHex(), hex("05000000 10000000 49010000 E8030000").toHex());
    const EntryBytes exif = entryAt(w.bytes, 34);
    EXPECT_EQ(std::vector<unsigned>({exif.tag, exif.type, exif.count}), std::vector<unsigned>({0x8769, 4, 1}));
    const EntryBytes iso = entryAt(w.bytes, int(exif.field) + 2);
    EXPECT_EQ(std::vector<unsigned>({iso.tag, iso.type, iso.count, iso.field}),
              std::vector<unsigned>({0x8827, 3, 2, 100 | 200u << 16}));
}

// A date-time that did not read from its file (kept as an invalid value), a text in another
// layout, or a year of more than four digits is written as EXIF's unknown date: 19 characters,
// blanks between the colons, and the zero byte. An empty text would be no date to any reader.
TEST(DirectoryWriter, dates_that_are_no_exif_date_are_written_as_the_unknown_date)
{
    const QByteArray unknown("    :  :     :  :  \0", 20);
    struct Case {
        const char* what;
        QVariant value;
        QByteArray want;
    };
    const Case cases[] = {
        {"invalid date-time", QDateTime(), unknown},
        {"damaged date-time", QDateTime(QDate(2024, 13, 45), QTime(99, 99, 99)), unknown},
        {"damaged text", QString("2024:13:45 99:99:99"), unknown},
        {"blank text", QString("    :  :     :  :  "), unknown},
        {"empty bytes", QByteArray(), unknown},
        {"year 10000", QDateTime(QDate(10000, 1, 1), QTime(0, 0)), unknown},
        {"year 9999", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), QByteArray("9999:12:31 23:59:59\0", 20)},
        {"year 1", QDateTime(QDate(1, 1, 1), QTime(0, 0)), QByteArray("0001:01:01 00:00:00\0", 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Written w = writeAfterHeader(container({node("DateTimeDigitized", {c.value})}), false);
        ASSERT_EQ(w.n, 1u);
        const EntryBytes dt = entryWithTag(w.bytes, 8, 0x9004);
        EXPECT_EQ(std::vector<unsigned>({dt.type, dt.count}), std::vector<unsigned>({2, 20}));
        EXPECT_EQ(w.bytes.mid(int(dt.field), 20), c.want);
        // The same value from a document section.
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        meta->rwGetSection("IFD0")->SetValue("DateTime", c.value);
        const Written s = writeAfterHeader(meta->GetSection("IFD0"), false);
        ASSERT_EQ(s.n, 1u);
        const EntryBytes st = entryAt(s.bytes, 10);
        EXPECT_EQ(std::vector<unsigned>({st.tag, st.type, st.count}), std::vector<unsigned>({0x0132, 2, 20}));
        EXPECT_EQ(s.bytes.mid(int(st.field), 20), c.want);
    }
}

// A time that the local zone skips, as text or as read from a file, goes out as it came in.
TEST(DirectoryWriter, a_date_time_the_local_zone_skips_is_written_as_it_reads)
{
    TestSupport::TimeZone zone("Europe/Berlin");
    const QByteArray want("2021:03:28 02:30:00\0", 20);
    const QVariant values[] = {QString("2021:03:28 02:30:00"), QByteArray("2021:03:28 02:30:00")};
    for (const QVariant& value : values) {
        SCOPED_TRACE(value.typeName());
        const Written w = writeAfterHeader(container({node("DateTimeOriginal", {value})}), false);
        ASSERT_EQ(w.n, 1u);
        const EntryBytes dt = entryWithTag(w.bytes, 8, 0x9003);
        EXPECT_EQ(w.bytes.mid(int(dt.field), 20), want);
    }
}

} // namespace

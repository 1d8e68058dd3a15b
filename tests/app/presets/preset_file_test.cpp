// Preset files: the document the writer produces, the values the reader decodes (packed byte
// arrays and embedded images checked before they allocate), refused documents, and saving that
// keeps the old file when the write fails.
#include "LargestAllocation.h"
#include "LzwReference.h"
#include "app/presets/PresetDocXML.h"
#include "app/presets/XPresetReader.h"
#include "app/presets/XPresetWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>

#include <csignal>
#include <vector>

namespace {

// Three lists matched by index: names[g][p] and values[g][p] belong to parameter p of groups[g].
struct Lists {
    QStringList groups;
    QList<QStringList> names;
    QList<QList<QVariant>> values;
};

// Fixture with a temporary folder per test and two ways in: whole documents through files, or text
// handed straight to the reader from memory.
class PresetFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // These are static because QApplication goes on using argc and argv after this function
        // returns.
        static int argc = 1;
        static char name[] = "preset_file_test";
        static char* argv[] = {name, nullptr};
        // Runs once for this suite and again for each suite derived from it, but only one
        // application may exist. It is needed for pixmaps and message boxes.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    void writeText(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // alike to the caller.
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads from memory, without loadDocXML and its file handling. The lists may have been changed
    // even when the result is false, which the document cases rely on.
    static bool readDocument(const QByteArray& text, Lists& lists)
    {
        // QBuffer takes a pointer to a non-const array, hence the copy.
        QByteArray copy = text;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        XPresetReader reader;
        return reader.readFile(&buffer, lists.groups, lists.names, lists.values);
    }
    // Wraps one parameter's attributes in the smallest document that holds it and returns the
    // decoded value.
    static QVariant readParameter(const QByteArray& attributes)
    {
        Lists lists;
        const QByteArray text = "<?xml version=\"1.0\"?><Mattecore_Preset version=\"1.0\"><group_def name=\"g\">"
                                "<param_def " + attributes + "/></group_def></Mattecore_Preset>";
        // An invalid QVariant is a proper outcome for several cases, so a document that fails to
        // read gets a text of its own and cannot be mistaken for one.
        if (!readDocument(text, lists) || lists.values.size() != 1 || lists.values[0].size() != 1)
            return QVariant(QStringLiteral("<not read>"));
        return lists.values[0][0];
    }
    QTemporaryDir m_Dir;
};

// Checks the saved text by parsing it again rather than through the program's reader, so a mistake
// made alike in writing and reading would still show.
TEST_F(PresetFiles, writer_lays_out_root_groups_and_typed_parameters_in_order)
{
    const QStringList groups = {QStringLiteral("Drop Colors"), QStringLiteral("Keep Colors")};
    const QList<QStringList> names = {{QStringLiteral("(value)"), QStringLiteral("(stats)")},
                                      {QStringLiteral("flag"), QStringLiteral("count"), QStringLiteral("ratio"),
                                       QStringLiteral("spot"), QStringLiteral("tint"), QStringLiteral("nothing")}};
    // The byte array is given its length because it ends in a zero byte. The last parameter is an
    // invalid QVariant, which has to be written without a value.
    const QList<QList<QVariant>> values = {
        {QVariant(QStringLiteral("255/0/0;0/128/255")), QVariant(QByteArray("\x01\x00", 2))},
        {QVariant(true), QVariant(-42), QVariant(0.1234567), QVariant(QPointF(0.5, 1e6)),
         QVariant(QColor(1, 2, 3, 4)), QVariant()}};
    // Numbers are written with a decimal point whatever the user's locale.
    const QLocale before;
    // German uses a decimal comma, so a writer that followed the default locale would produce
    // 0,123457.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(saveDocXML(path(QStringLiteral("p.xml")), groups, names, values));
    QLocale::setDefault(before);

    const QByteArray text = readAll(path(QStringLiteral("p.xml")));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.constData();
    EXPECT_TRUE(text.contains("\n    <group_def")) << "four-space indentation";

    QXmlStreamReader xml(text);
    QStringList seenGroups;
    std::vector<std::vector<std::pair<QString, QString>>> params;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Mattecore_Preset"))
            EXPECT_EQ(xml.attributes().value(QLatin1String("version")), QLatin1String("1.0"));
        else if (xml.name() == QLatin1String("group_def"))
            seenGroups << xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("param_def")) {
            // Each parameter becomes a list of name and value pairs in document order, so the
            // comparison below fixes the order of the attributes too.
            params.emplace_back();
            for (const QXmlStreamAttribute& a : xml.attributes())
                params.back().emplace_back(a.name().toString(), a.value().toString());
        }
    }
    ASSERT_FALSE(xml.hasError());
    EXPECT_EQ(seenGroups, groups);
    using A = std::vector<std::pair<QString, QString>>;
    const auto attrs = [](std::initializer_list<std::pair<const char*, const char*>> list) {
        A out;
        for (const auto& [k, v] : list)
            out.emplace_back(QString::fromLatin1(k), QString::fromLatin1(v));
        return out;
    };
    // With six significant digits 0.1234567 becomes 0.123457, and 1e6 needs seven digits so it
    // turns to exponent form, 1e+06. AQA= is the base64 form of the bytes 1 and 0. The invalid
    // value keeps type 0 and an empty type name, with neither value nor base64.
    const std::vector<A> expected = {
        attrs({{"typeName", "QString"}, {"type", "10"}, {"name", "(value)"}, {"value", "255/0/0;0/128/255"}}),
        attrs({{"typeName", "QByteArray"}, {"type", "12"}, {"name", "(stats)"}, {"base64", "AQA="}}),
        attrs({{"typeName", "bool"}, {"type", "1"}, {"name", "flag"}, {"value", "true"}}),
        attrs({{"typeName", "int"}, {"type", "2"}, {"name", "count"}, {"value", "-42"}}),
        attrs({{"typeName", "double"}, {"type", "6"}, {"name", "ratio"}, {"value", "0.123457"}}),
        attrs({{"typeName", "QPointF"}, {"type", "26"}, {"name", "spot"}, {"value", "0.5;1e+06"}}),
        attrs({{"typeName", "QColor"}, {"type", "67"}, {"name", "tint"}, {"value", "1/2/3/4"}}),
        attrs({{"typeName", ""}, {"type", "0"}, {"name", "nothing"}}),
    };
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(params.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(params[i], expected[i]) << "parameter " << i;
}

TEST_F(PresetFiles, saved_values_of_every_written_type_load_back)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 200));
    // One pixel off the diagonal pattern of a plain fill, with another alpha, so a lost, moved or
    // flattened pixel is noticed.
    image.setPixel(1, 1, qRgba(200, 100, 50, 255));
    // A pixmap may keep its pixels premultiplied: an opaque one compares exactly.
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(QColor(10, 20, 30));
    opaque.setPixel(2, 0, qRgb(1, 2, 250));
    // The string holds characters that XML must escape, and the byte array holds a zero and a byte
    // that is not valid UTF-8 alone; both must come back unchanged.
    const QList<QVariant> written = {QVariant(false),        QVariant(7),
                                     QVariant(0.1234567),    QVariant(QStringLiteral("a <b> & \"c\"")),
                                     QVariant(QByteArray("\x00\xff\x10", 3)), QVariant(QPointF(-2.5, 3)),
                                     QVariant(QColor(9, 8, 7, 6)), QVariant(image),
                                     QVariant(QPixmap::fromImage(opaque))};
    QStringList names;
    for (int i = 0; i < written.size(); ++i)
        names << QStringLiteral("p%1").arg(i);
    ASSERT_TRUE(saveDocXML(path(QStringLiteral("all.xml")), {QStringLiteral("g")}, {names}, {written}));

    Lists read;
    ASSERT_TRUE(loadDocXML(path(QStringLiteral("all.xml")), read.groups, read.names, read.values));
    ASSERT_EQ(read.groups, QStringList{QStringLiteral("g")});
    ASSERT_EQ(read.names.value(0), names);
    // QList::value() gives an empty list when there is no such entry, so the size check below
    // reports the failure instead of an index going out of range.
    const QList<QVariant> back = read.values.value(0);
    ASSERT_EQ(back.size(), written.size());
    EXPECT_EQ(back[0], QVariant(false));
    EXPECT_EQ(back[1], QVariant(7));
    EXPECT_DOUBLE_EQ(back[2].toDouble(), 0.123457) << "six significant digits";
    EXPECT_EQ(back[3], written[3]);
    EXPECT_EQ(back[4], written[4]);
    EXPECT_EQ(back[5], written[5]);
    EXPECT_EQ(back[6].value<QColor>(), QColor(9, 8, 7, 6));
    // The stored type is checked before the content, as image and pixmap variants can be converted
    // into each other and value() alone would hide a swap.
    ASSERT_EQ(back[7].userType(), int(QMetaType::QImage));
    // The decoded image may use another pixel format, and QImage compares as different when
    // formats differ in kind, so both sides are brought to ARGB32.
    EXPECT_EQ(back[7].value<QImage>().convertToFormat(QImage::Format_ARGB32), image);
    ASSERT_EQ(back[8].userType(), int(QMetaType::QPixmap));
    EXPECT_EQ(back[8].value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB32), opaque);
}

// A preset saved by an editor elsewhere: the same document with other line breaks (a Mac's
// CR among them) and other encodings. A line break is the only space between a tag's name and
// its attributes, and the second group's name holds U+010D, whose UTF-16 form holds a CR byte.
struct ForeignText {
    const char* name;
    const char* lineBreak;
    const char* codec;
    bool byteOrderMark;
};

// googletest finds this function by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const ForeignText& text, std::ostream* out) { *out << text.name; }

// Takes the file helpers from PresetFiles and adds the parameter through the interface class, so
// there is still one test base.
class ForeignPresets : public PresetFiles, public ::testing::WithParamInterface<ForeignText> {};

TEST_P(ForeignPresets, preset_with_other_line_breaks_and_encodings_loads_as_written)
{
    const QString second = QStringLiteral("Kol\u00e1\u010d");
    QString document = QStringLiteral("<?xml version=\"1.0\"?>\n<Mattecore_Preset\nversion=\"1.0\">\n"
                                      "<group_def\nname=\"Drop Colors\">\n<param_def\ntype=\"10\"\nname=\"(value)\"\n"
                                      "value=\"255/0/0;0/128/255\"/>\n</group_def>\n<group_def\nname=\"%1\">\n"
                                      "<param_def\ntype=\"2\"\nname=\"(count)\"\nvalue=\"7\"/>\n</group_def>\n"
                                      "</Mattecore_Preset>\n")
                           .arg(second);
    // The document is written with \n throughout and changed in one go, so each break inside a tag
    // gets the form under test as well.
    document.replace(QLatin1Char('\n'), QString::fromLatin1(GetParam().lineBreak));
    QTextCodec* codec = QTextCodec::codecForName(GetParam().codec);
    ASSERT_NE(codec, nullptr);
    // IgnoreHeader keeps the encoder from writing a byte order mark of its own.
    QTextEncoder encoder(codec, GetParam().byteOrderMark ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader);
    QByteArray bytes = encoder.fromUnicode(document);
    if (GetParam().byteOrderMark && QByteArray(GetParam().codec) == "UTF-8")
        bytes.prepend("\xef\xbb\xbf");
    writeText(QStringLiteral("foreign.xml"), bytes);

    Lists read;
    ASSERT_TRUE(loadDocXML(path(QStringLiteral("foreign.xml")), read.groups, read.names, read.values));
    // The second name has U+010D, bytes 01 and 0D in UTF-16. Line breaks replaced byte by byte,
    // before decoding, would damage this name.
    EXPECT_EQ(read.groups, (QStringList{QStringLiteral("Drop Colors"), second}));
    EXPECT_EQ(read.names, (QList<QStringList>{{QStringLiteral("(value)")}, {QStringLiteral("(count)")}}));
    EXPECT_EQ(read.values, (QList<QList<QVariant>>{{QVariant(QStringLiteral("255/0/0;0/128/255"))}, {QVariant(7)}}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ForeignPresets,
    ::testing::Values(ForeignText{"utf8_lf", "\n", "UTF-8", false}, ForeignText{"utf8_cr", "\r", "UTF-8", false},
                      ForeignText{"utf8_crlf", "\r\n", "UTF-8", false},
                      ForeignText{"utf8_mark_cr", "\r", "UTF-8", true},
                      ForeignText{"utf16le_mark_lf", "\n", "UTF-16LE", true},
                      ForeignText{"utf16le_mark_cr", "\r", "UTF-16LE", true},
                      ForeignText{"utf16be_mark_crlf", "\r\n", "UTF-16BE", true}),
    [](const auto& info) { return std::string(info.param.name); });

// One parameter given as raw attribute text, with the value it must decode to. An invalid QVariant
// as expected value means the text is not usable.
struct Decoding {
    const char* name;
    QByteArray attributes;
    QVariant expected;
};

class PresetValues : public PresetFiles, public ::testing::WithParamInterface<Decoding> {};

TEST_P(PresetValues, attribute_text_decodes_to_the_stated_value)
{
    const QVariant value = readParameter(GetParam().attributes);
    // The type is compared on its own because comparing two QVariants can convert one to the
    // other's type, so an int 0 could pass for a double 0.
    EXPECT_EQ(value.userType(), GetParam().expected.userType()) << value.typeName();
    EXPECT_EQ(value, GetParam().expected);
}

// Colours, sizes and points accept either semicolons or slashes between their parts. AQID is
// base64 for the bytes 1, 2, 3: an announced size of 3 is no larger than the data, so nothing is
// unpacked, and the method name must match LZW in capitals. A failed unpack gives back the packed
// bytes and not an invalid value.
INSTANTIATE_TEST_SUITE_P(
    Types, PresetValues,
    ::testing::Values(
        Decoding{"colour_three_parts", "type=\"67\" name=\"c\" value=\"10;20;30\"", QVariant(QColor(10, 20, 30, 255))},
        Decoding{"colour_four_parts", "type=\"67\" name=\"c\" value=\"10/20/30/40\"", QVariant(QColor(10, 20, 30, 40))},
        Decoding{"colour_two_parts_transparent", "type=\"67\" name=\"c\" value=\"1/2\"", QVariant(QColor(Qt::transparent))},
        Decoding{"colour_by_type_name", "typeName=\"QColor\" name=\"c\" value=\"1/2/3\"", QVariant(QColor(1, 2, 3))},
        Decoding{"double_rounded", "type=\"6\" name=\"d\" value=\"0.123457\"", QVariant(0.123457)},
        Decoding{"double_not_a_number", "type=\"6\" name=\"d\" value=\"x\"", QVariant(0.0)},
        Decoding{"int_not_a_number", "type=\"2\" name=\"i\" value=\"1.5\"", QVariant(0)},
        Decoding{"bool_only_exact_true", "type=\"1\" name=\"b\" value=\"TRUE\"", QVariant(false)},
        Decoding{"size_two_parts", "type=\"21\" name=\"s\" value=\"3;4\"", QVariant(QSize(3, 4))},
        Decoding{"size_three_parts_invalid", "type=\"21\" name=\"s\" value=\"3;4;5\"", QVariant()},
        Decoding{"point_with_slash", "type=\"25\" name=\"p\" value=\"-1/2\"", QVariant(QPoint(-1, 2))},
        Decoding{"unknown_type_invalid", "type=\"4\" name=\"x\" value=\"12\"", QVariant()},
        Decoding{"image_without_data_invalid", "type=\"70\" name=\"i\" format=\"PNG\" base64=\"\"", QVariant()},
        Decoding{"image_not_decodable_invalid", "type=\"70\" name=\"i\" format=\"PNG\" base64=\"AAAA\"", QVariant()},
        Decoding{"bytes_packed_size_not_greater", "type=\"12\" name=\"b\" packed=\"LZW\" size=\"3\" base64=\"AQID\"",
                 QVariant(QByteArray("\x01\x02\x03"))},
        Decoding{"bytes_packed_other_method", "type=\"12\" name=\"b\" packed=\"lzw\" size=\"30\" base64=\"AQID\"",
                 QVariant(QByteArray("\x01\x02\x03"))},
        Decoding{"bytes_packed_bad_stream_kept", "type=\"12\" name=\"b\" packed=\"LZW\" size=\"30\" base64=\"AQID\"",
                 QVariant(QByteArray("\x01\x02\x03"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresetFiles, packed_byte_array_unpacks_to_the_announced_size)
{
    // "a", then ten codes that each name the string being defined: "aa", "aaa", ... 11 times
    // "a" -- 1 + 2 + ... + 11 = 66 bytes from 15 packed ones.
    LzwReference::BitWriter writer;
    writer.put(256, 9);
    writer.put('a', 9);
    // Each code equals the reader's next free one, so it stands for the previous string plus its
    // own first byte. The highest is 267, so all codes stay at 9 bits.
    for (unsigned code = 258; code < 268; ++code)
        writer.put(code, 9);
    writer.put(257, 9);
    // 13 codes of 9 bits are 117 bits, which fill 15 bytes.
    const QByteArray packed(reinterpret_cast<const char*>(writer.bytes.data()), int(writer.bytes.size()));
    const QByteArray base64 = packed.toBase64();
    EXPECT_EQ(readParameter("type=\"12\" name=\"b\" packed=\"LZW\" size=\"66\" base64=\"" + base64 + "\""),
              QVariant(QByteArray(66, 'a')));
    // Sizes the stream does not fill exactly fail the unpack: the packed bytes are the value.
    for (const QByteArray& size : {QByteArray("67"), QByteArray("65")})
        EXPECT_EQ(readParameter("type=\"12\" name=\"b\" packed=\"LZW\" size=\"" + size + "\" base64=\"" + base64 + "\""),
                  QVariant(packed))
            << size.constData();
}

// The sizes cover the edges of the check: 32769 is one above what ten bytes could spell,
// 2147483648 is one above the int range, 18446744073709551615 is the largest 64-bit number, the
// next does not fit 64 bits at all, and the last is negative.
TEST_F(PresetFiles, announced_sizes_beyond_the_data_are_taken_unpacked_without_allocating_them)
{
    const QByteArray ten("0123456789");
    // Ten bytes hold at most 8 codes of 4096 bytes each: 32768.
    for (const QByteArray& size : {QByteArray("2147483648"), QByteArray("1000000"), QByteArray("32769"),
                                  QByteArray("18446744073709551615"),
                                  QByteArray("99999999999999999999999"), QByteArray("-5")}) {
        // Reset for each size, so the reading below cannot be charged with an earlier round's
        // allocation.
        LargestAllocation::reset();
        const QVariant value =
            readParameter("type=\"12\" name=\"b\" packed=\"LZW\" size=\"" + size + "\" base64=\"" + ten.toBase64() + "\"");
        EXPECT_EQ(value, QVariant(ten)) << size.constData();
        // The bound is checked only where allocations are being tracked; elsewhere the returned
        // value is the whole check.
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), std::size_t(32769)) << size.constData();
    }
}

// 'a' repeated at the codec's greatest expansion: `tables` full tables of ever longer strings,
// each after a clear, about 7.4 MB from 5.4 KB apiece. `unpacked` is set to the bytes it spells.
QByteArray greatestExpansion(int tables, quint64& unpacked)
{
    LzwReference::BitWriter writer;
    unpacked = 0;
    unsigned width = 9;
    for (int t = 0; t < tables; ++t) {
        // The clear still goes out at the width in force, 12 bits after a full table; only the
        // codes after it return to 9.
        writer.put(256, width);
        width = 9;
        writer.put('a', width);
        quint64 length = 1;
        unpacked += length;
        // Each code names the string being defined: one byte longer than the last.
        for (unsigned next = 258; next < 4096;) {
            writer.put(next, width);
            // Lengths run from 1 to 3839, as 258 to 4095 are 3838 codes after the literal. One
            // table thus spells 3839 x 3840 / 2 = 7370880 bytes.
            unpacked += ++length;
            ++next;
            // The width has to grow exactly when the reader's does, once the next code reaches
            // 512, 1024 or 2048, or all later codes would be read at the wrong bit.
            if (width < 12 && next >= (1u << width))
                ++width;
        }
    }
    writer.put(257, width);
    return QByteArray(reinterpret_cast<const char*>(writer.bytes.data()), int(writer.bytes.size()));
}

// The limit applies to the document as a whole: two arrays of 29483520 bytes make 58967040, under
// 64 MB, and a third would bring 88450560. An array that is turned down uses up none of the
// allowance, since the two after the huge one are still unpacked.
TEST_F(PresetFiles, packed_arrays_of_one_document_unpack_to_64_megabytes_at_most_together)
{
    quint64 hugeSize = 0;
    quint64 bigSize = 0;
    // 1 GB from 760 KB; 29.5 MB from 22 KB.
    const QByteArray huge = greatestExpansion(140, hugeSize);
    const QByteArray big = greatestExpansion(4, bigSize);
    const auto element = [](const QByteArray& packed, quint64 size) {
        return "<param_def type=\"12\" name=\"b\" packed=\"LZW\" size=\"" + QByteArray::number(size) +
               "\" base64=\"" + packed.toBase64() + "\"/>";
    };
    const QByteArray text = "<?xml version=\"1.0\"?><Mattecore_Preset version=\"1.0\"><group_def name=\"g\">" +
                            element(huge, hugeSize) + element(big, bigSize) + element(big, bigSize) +
                            element(big, bigSize) + "</group_def></Mattecore_Preset>";
    Lists lists;
    // A failed ASSERT inside the lambda leaves only the lambda, so the size check that follows
    // keeps an empty result from being indexed.
    const LargestAllocation::Cost cost = LargestAllocation::costOf([&] { ASSERT_TRUE(readDocument(text, lists)); });
    ASSERT_EQ(lists.values.size(), 1);
    QList<int> sizes;
    for (const QVariant& value : lists.values[0])
        sizes << value.toByteArray().size();
    // The first alone and the fourth after two others would pass the sum: their packed bytes.
    EXPECT_EQ(sizes, (QList<int>{huge.size(), int(bigSize), int(bigSize), big.size()}));
    EXPECT_EQ(lists.values[0].value(1).toByteArray(), QByteArray(int(bigSize), 'a'));
    // This bounds the sum of all requests, not the largest one. Two unpacked arrays take about 56
    // MB, which leaves some room for the parsing but none for a third array.
    if (LargestAllocation::tracking())
        EXPECT_LT(cost.requestedBytes, std::size_t(80) << 20);
}

// Builds a PNG chunk: body length, four-letter type, body, checksum. The checksums are correct so
// that a reader cannot turn the image down merely for a damaged chunk.
QByteArray pngChunk(const char* type, const QByteArray& body)
{
    QByteArray chunk;
    const quint32 length = quint32(body.size());
    // PNG numbers are big-endian, so the highest byte goes first.
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char(length >> shift & 0xFF));
    // The checksum covers the type and the body but not the length, so these two are joined before
    // it is taken.
    const QByteArray typed = QByteArray(type) + body;
    chunk.append(typed);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char(crc >> shift & 0xFF));
    return chunk;
}

TEST_F(PresetFiles, embedded_image_announcing_huge_dimensions_is_refused_before_decoding)
{
    // An RGBA header of 60000 x 60000 (14 GB decoded) with a scrap of data.
    QByteArray header;
    for (const quint32 side : {60000u, 60000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char(side >> shift & 0xFF));
    // The rest of the IHDR body: 8 bits per channel, colour type 6 for RGBA, then zero for the
    // compression, filter and interlace methods.
    header.append("\x08\x06\x00\x00\x00", 5);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                           pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                           pngChunk("IEND", QByteArray());
    // An image that fails late in decoding would give the same invalid value, so it is the
    // allocation bound that shows the refusal comes before the pixels are allocated.
    LargestAllocation::reset();
    EXPECT_EQ(readParameter("type=\"70\" name=\"i\" format=\"PNG\" base64=\"" + png.toBase64() + "\""), QVariant());
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), std::size_t(64) << 20);
}

// A document, whether reading it succeeds, and the group names left in the list afterwards. The
// list holds "before" at the start of each case.
struct Document {
    const char* name;
    QByteArray text;
    bool accepted;
    QStringList groups;
};

class PresetDocuments : public PresetFiles, public ::testing::WithParamInterface<Document> {};

TEST_P(PresetDocuments, document_is_accepted_or_refused_with_the_groups_read)
{
    Lists lists;
    // The entry tells two kinds of failure apart: it survives when a document is refused before
    // the lists are touched, and it is gone once reading has replaced them.
    lists.groups = QStringList{QStringLiteral("before")};
    EXPECT_EQ(readDocument(GetParam().text, lists), GetParam().accepted);
    EXPECT_EQ(lists.groups, GetParam().groups);
}

// Stands above the cases that use it, as objects of one source file are initialised in order.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The names differ, a0, a1 and so on, because a repeated attribute is malformed XML and would be
// refused for that reason instead of for the count.
QByteArray manyAttributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=''";
    return text;
}

// Success replaces the list even when the document has no groups, so version_1_0_without_groups
// ends empty. When the fault comes later, as with the unclosed group b or the deep nesting after
// top, the groups read so far stay in the list although the result is false.
INSTANTIATE_TEST_SUITE_P(
    Files, PresetDocuments,
    ::testing::Values(
        Document{"version_1_1_refused_lists_kept", kHead + "<Mattecore_Preset version=\"1.1\"/>", false, {"before"}},
        Document{"other_root_refused", kHead + "<Preset version=\"1.0\"/>", false, {"before"}},
        Document{"empty_input_refused", QByteArray(), false, {"before"}},
        Document{"version_1_0_without_groups", kHead + "<Mattecore_Preset version=\"1.0\"/>", true, {}},
        Document{"malformed_keeps_what_was_read",
                 kHead + "<Mattecore_Preset version=\"1.0\"><group_def name=\"a\"></group_def><group_def name=\"b\">",
                 false, {"a", "b"}},
        Document{"groups_inside_other_elements_still_read",
                 kHead + "<Mattecore_Preset version=\"1.0\"><extra><group_def name=\"x\"/></extra>"
                         "<group_def name=\"y\"/></Mattecore_Preset>",
                 true, {"x", "y"}},
        // A group 63 elements down is read; 64 elements below the root end the reading.
        Document{"nested_64_deep_read",
                 kHead + "<Mattecore_Preset version=\"1.0\">" + QByteArray("<e>").repeated(63) +
                     "<group_def name=\"deep\"/>" + QByteArray("</e>").repeated(63) + "</Mattecore_Preset>",
                 true, {"deep"}},
        Document{"nested_deeper_refused",
                 kHead + "<Mattecore_Preset version=\"1.0\"><group_def name=\"top\"/>" +
                     QByteArray("<e>").repeated(64) + "<group_def name=\"deep\"/>" + QByteArray("</e>").repeated(64) +
                     "</Mattecore_Preset>",
                 false, {"top"}},
        // Declarations of the document's own expand at each use.
        Document{"declared_entity_refused",
                 kHead + "<!DOCTYPE Mattecore_Preset [<!ENTITY a \"x\">]><Mattecore_Preset version=\"1.0\">"
                         "<group_def name=\"&a;\"/></Mattecore_Preset>",
                 false, {"before"}},
        // Each attribute is compared with all before it in its element: a million took hours.
        Document{"element_of_too_many_attributes_refused",
                 kHead + "<Mattecore_Preset version=\"1.0\"><group_def name=\"g\"" + manyAttributes(5793) +
                     "/></Mattecore_Preset>",
                 false, {"before"}},
        Document{"declared_attribute_default_refused",
                 kHead + "<!DOCTYPE Mattecore_Preset [<!ATTLIST group_def name CDATA \"x\">]>"
                         "<Mattecore_Preset version=\"1.0\"><group_def/></Mattecore_Preset>",
                 false, {"before"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The expansion would be 4000 x 20000 = 80000000 characters, 160 MB as a QString, so the 16 MB
// bound holds only if the references are never expanded.
TEST_F(PresetFiles, small_document_whose_entities_expand_to_gigabytes_allocates_little)
{
    // 60 KB of references to a 4000-character entity: 80 million characters once expanded.
    const QByteArray text = kHead + "<!DOCTYPE Mattecore_Preset [<!ENTITY a \"" + QByteArray(4000, 'x') +
                            "\">]><Mattecore_Preset version=\"1.0\"><group_def name=\"" +
                            QByteArray("&a;").repeated(20000) + "\"/></Mattecore_Preset>";
    Lists lists;
    LargestAllocation::reset();
    EXPECT_FALSE(readDocument(text, lists));
    EXPECT_TRUE(lists.groups.isEmpty());
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::requested(), std::size_t(16) << 20);
}

// Position in the list follows reading order, not nesting: "nested" sits inside an unknown element
// and "after" follows the closed group, yet both go to g. "orphan" has no group to join and is
// dropped without failing the document.
TEST_F(PresetFiles, parameters_join_the_last_group_and_one_before_any_group_is_skipped)
{
    Lists lists;
    ASSERT_TRUE(readDocument(kHead + "<Mattecore_Preset version=\"1.0\">"
                                     "<param_def type=\"2\" name=\"orphan\" value=\"1\"/>"
                                     "<group_def name=\"g\"><other><param_def type=\"2\" name=\"nested\" value=\"2\"/>"
                                     "</other></group_def><param_def type=\"2\" name=\"after\" value=\"3\"/>"
                                     "</Mattecore_Preset>",
                             lists));
    EXPECT_EQ(lists.groups, QStringList{QStringLiteral("g")});
    EXPECT_EQ(lists.names.value(0), (QStringList{QStringLiteral("nested"), QStringLiteral("after")}));
    EXPECT_EQ(lists.values.value(0), (QList<QVariant>{QVariant(2), QVariant(3)}));
}

TEST_F(PresetFiles, unknown_element_is_skipped_with_everything_inside_it)
{
    QByteArray text = kHead + "<Mattecore_Preset version=\"1.0\"><skip><a><b/></a><group_def name=\"in\"/></skip>"
                              "<group_def name=\"out\"/></Mattecore_Preset>";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    XPresetReader reader;
    reader.setDevice(&buffer);
    // Steps by hand to the start tag of "skip", since readUnknownElement() is called while the
    // reader stands on the element to be skipped.
    while (!(reader.isStartElement() && reader.name() == QLatin1String("skip")))
        reader.readNext();
    reader.readUnknownElement();
    // The reader must stop on the end tag of "skip" itself, not on the first end tag met inside,
    // those of b and a. The caller's next readNext() then goes on with the sibling.
    EXPECT_TRUE(reader.isEndElement());
    EXPECT_EQ(reader.name(), QLatin1String("skip"));
    // The document has no white space between the two tags, so the very next token is the start of
    // "out".
    reader.readNext();
    EXPECT_TRUE(reader.isStartElement());
    EXPECT_EQ(reader.attributes().value(QLatin1String("name")), QLatin1String("out"));
}

// Files written past this size fail with EFBIG (SIGXFSZ ignored) while the guard lives.
// Message boxes as they come up, "title|text", each answered.
class BoxTexts {
public:
    // A message box runs its own event loop and blocks the caller, so it has to be answered by a
    // timer firing inside that loop. The object must exist before the call that may show a box.
    BoxTexts()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is taken before the box is accepted, while it is certain to exist.
                texts << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        timer_.start(20);
    }
    // Declared before the timer and so destroyed after it: the timer's slot can never run with the
    // list gone.
    QStringList texts;

private:
    QTimer timer_;
};

// Lowers the limit for the whole process, including any log the test program writes to a file, so
// a guard should live only around the call being tested.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process; when it is ignored, the write returns an error the
        // program can handle.
        m_Handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Old);
        rlimit limit = m_Old;
        // Only the soft limit is lowered. A process without privileges cannot raise its hard limit
        // again, so changing that one could not be undone.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so there is no moment when the low limit is in force and the
        // signal could end the process.
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_Handler);
    }

private:
    rlimit m_Old{};
    void (*m_Handler)(int) = nullptr;
};

// The value of 4000 characters cannot fit in 1024 bytes, so the file is opened normally and the
// failure comes while writing. The old content must survive it, which a save that first empties
// the target would not manage.
TEST_F(PresetFiles, failed_write_reports_failure_and_keeps_the_old_file)
{
    const QString target = path(QStringLiteral("old.xml"));
    writeText(QStringLiteral("old.xml"), "old content");
    const QList<QList<QVariant>> values = {{QVariant(QString(4000, QLatin1Char('x')))}};
    BoxTexts boxes;
    // Starts as true so that the false expected below has to come from the call.
    bool saved = true;
    {
        // The inner block ends the guard before the checks, which may themselves have something to
        // write.
        FileSizeLimit limit(1024);
        saved = saveDocXML(target, {QStringLiteral("g")}, {{QStringLiteral("n")}}, values);
    }
    EXPECT_FALSE(saved);
    // The file and the system's reason.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Mattecore|Could not save the file %1: File too large").arg(target)});
    EXPECT_EQ(readAll(target), QByteArray("old content"));
    // Also rules out a temporary file left beside the target by the failed save.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xml")}) << "no leftovers";
}

// Covers both directions: loading a path that does not exist, and saving to a path that names a
// folder. Each must return false and show exactly one box.
TEST_F(PresetFiles, file_that_cannot_be_opened_is_reported_with_its_path)
{
    BoxTexts boxes;
    const QString missing = path(QStringLiteral("missing.xml"));
    Lists lists;
    EXPECT_FALSE(loadDocXML(missing, lists.groups, lists.names, lists.values));
    const QString folderAsFile = m_Dir.path();
    EXPECT_FALSE(saveDocXML(folderAsFile, {}, {}, {}));
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Mattecore|Could not open the file %1: ").arg(missing)))
        << boxes.texts[0].toStdString();
    // Compared in full, reason included, whereas the check on the loading message stops before the
    // system's text.
    EXPECT_EQ(boxes.texts[1], QStringLiteral("Mattecore|Could not save the file %1: Is a directory").arg(folderAsFile));
}

} // namespace

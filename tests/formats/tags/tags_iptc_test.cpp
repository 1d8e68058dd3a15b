// IPTC-IIM datasets read into the node tree and written back from document metadata, with the
// bytes the datasets must have, and XMP packets kept as bytes.

#include "TagsTestSupport.h"

#include "document/MetaData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QTime>

#include <set>

namespace {

using namespace TagsTest;
namespace Doc = Tavno::Document;

// Checks IPTC reading and writing against literal bytes, and that an XMP packet stays as it came.
// Small builders make datasets and resource blocks by hand, independent of the writer under test,
// while parse and write run the reader and the writer over a memory buffer. The round trips chain
// them: bytes become a node tree, NodeContainerToMetaData turns that into metadata, and the
// writer's output is compared with the expected bytes or parsed again. Written bytes are compared
// as hex, so a mismatch can be read in the test's output.
QByteArray ds(int record, int dataset, const QByteArray& data)
{
    QByteArray b;
    b += char(0x1C);
    b += char(record);
    b += char(dataset);
    // The length is big-endian: 11 goes out as 00 0B. Its top bit marks an extended dataset, so
    // the data must stay below 32,768 bytes; longer ones are put together by hand in the tests.
    b += char((data.size() >> 8) & 0xFF);
    b += char(data.size() & 0xFF);
    return b + data;
}

struct Parsed {
    bool ok = false;
    FF::PContainerNode root;
    FF::PContainerNode iptc() const { return root.GetSubContainer("IPTC"); }
};

// A length of all ones stands for the whole block; a test passes a smaller one to end the block
// before the stream does. The block is taken by value, so the buffer works on a copy that lives
// until the parse is over.
Parsed parse(QByteArray block, unsigned int length = ~0u, unsigned short order = 0x4949)
{
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, order);
    Parsed p;
    p.ok = tags.ParseIPTC(p.root, 0, length == ~0u ? unsigned(block.size()) : length);
    return p;
}

// Returns the bytes written. The two optional pointers receive the count the writer reports and
// the byte order it is left in, so that tests can compare both with what they expect.
QByteArray write(const Doc::shared_ptr<Doc::MetaData>& meta, unsigned short order = 0x4D4D,
                 unsigned int* result = nullptr, unsigned short* orderAfter = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    FF::TagsFileStruct tags(&buffer, order);
    const unsigned int n = tags.WriteIPTC(meta);
    if (result)
        *result = n;
    if (orderAfter)
        *orderAfter = tags.GetByteOrder();
    return out;
}

// Makes metadata that never went through the reader, so it carries nothing a read might have
// attached, such as a time's zone. rwGetSection has to supply the section on a new document, as
// its result is used at once.
Doc::shared_ptr<Doc::MetaData> iptcMeta(const std::vector<std::pair<const char*, QVariant>>& values)
{
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    Doc::shared_ptr<Doc::MetaDataSection>& s = meta->rwGetSection("IPTC");
    for (const auto& v : values)
        s->SetValue(v.first, v.second);
    return meta;
}

// Eight bytes for seven letters: the second letter takes C3 BC. Read as Latin-1 it would turn into
// two characters, so a wrong choice of character set shows.
const QByteArray kUmlautWord = QString::fromUtf8("M\xC3\xBC" "nchen").toUtf8();

// Another dataset stands between the keywords, so they have to be joined by id and not merely
// because they are neighbours. The node keeps the place of its first keyword, ahead of Caption.
TEST(IptcRead, repeated_keywords_are_one_node_with_values_in_order_and_a_list_in_the_document)
{
    const Parsed p = parse(ds(2, 0, QByteArray("\x00\x04", 2)) + ds(2, 25, "red") + ds(2, 120, "cap") +
                           ds(2, 25, "car") + ds(2, 25, "night"));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(dataNames(p.iptc()), QStringList({"RecordVersion", "Keywords", "Caption"}));
    const FF::PDataNode k = p.iptc().GetDataNode("Keywords");
    EXPECT_EQ(k->values, QVector<QVariant>({QString("red"), QString("car"), QString("night")}));
    // An id is the record in the upper 16 bits and the dataset in the lower: 2 * 65536 + 25 =
    // 131097.
    EXPECT_EQ(k.GetAttribute("Id").toUInt(), 131097u);
    EXPECT_EQ(p.iptc().GetDataNode("RecordVersion").GetValue(0), QVariant(4));

    Doc::shared_ptr<Doc::MetaData> meta;
    FF::NodeContainerToMetaData(meta, p.root);
    EXPECT_EQ(meta->GetSection("/IPTC")->GetValue("Keywords"),
              QVariant(QVariantList({QString("red"), QString("car"), QString("night")})));
}

// Records are found by their dataset id as they are read: a block of many short records over
// all the datasets of both records must cost in proportion to its length, and still gather
// each dataset's values on one node, in the order read, also across blocks read into one root.
TEST(IptcRead, many_records_over_every_dataset_keep_one_node_each_in_first_read_order)
{
    QByteArray first, second;
    for (int round = 0; round < 40; ++round)
        for (int d = 1; d < 256; ++d) {
            // The first block runs through datasets 1 to 255 and the second from 255 down to 1.
            // The nodes must keep the order of the first, so ids[d - 1] belongs to dataset d.
            first += ds(2, d, QByteArray::number(round));
            second += ds(2, 255 - d + 1, QByteArray::number(100 + round));
        }
    FF::PContainerNode root;
    for (QByteArray block : {first, second}) {
        QBuffer buffer(&block);
        buffer.open(QIODevice::ReadOnly);
        // Each block gets a new reader, so what joins the second block's values to the first's can
        // only be the shared root.
        FF::TagsFileStruct tags(&buffer, 0x4949);
        ASSERT_TRUE(tags.ParseIPTC(root, 0, unsigned(block.size())));
    }
    const FF::PContainerNode iptc = root.GetSubContainer("IPTC");
    ASSERT_EQ(iptc->dataNodes.size(), 255u);
    std::vector<unsigned> ids;
    for (const FF::PDataNode& n : iptc->dataNodes)
        ids.push_back(n.GetAttribute("Id").toUInt());
    // Dates and times keep the first occurrence alone.
    const std::set<unsigned> oneValue = {30, 35, 37, 38, 55, 60, 62, 63};
    for (unsigned d = 1; d < 256; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ids[d - 1], (2u << 16) | d);
        const FF::PDataNode n = iptc.GetDataNode("Id", QVariant((2u << 16) | d));
        if (oneValue.count(d)) {
            // The digits are no date or time, yet the node holds one value, the invalid result of
            // its first record; the other 79 records add nothing.
            EXPECT_EQ(n->values.size(), 1);
            continue;
        }
        ASSERT_EQ(n->values.size(), 80);
        // Values 0 to 39 come from the first block's rounds and 40 to 79 from the second's, which
        // start at 100. The four indices are the edges of both runs.
        EXPECT_EQ(n.GetStringValue(0), "0");
        EXPECT_EQ(n.GetStringValue(39), "39");
        EXPECT_EQ(n.GetStringValue(40), "100");
        EXPECT_EQ(n.GetStringValue(79), "139");
    }
}

// The time keeps the hour as written: 143000+0100 gives 14:30, not 13:30 in UTC. A date with
// hyphens is not the eight digits expected, so its node exists but holds an invalid date.
TEST(IptcRead, dates_and_times_convert_and_other_layouts_are_invalid)
{
    const Parsed p = parse(ds(2, 55, "20240131") + ds(2, 60, "143000+0100") + ds(2, 30, "2024-01-31") +
                           ds(2, 60, "150000+0000"));
    const FF::PDataNode date = p.iptc().GetDataNode("DateCreated");
    EXPECT_EQ(date->values, QVector<QVariant>({QDate(2024, 1, 31)}));
    EXPECT_EQ(date.GetAttribute("Type").toInt(), 16);
    EXPECT_EQ(date.GetAttribute("Length").toInt(), 1);
    const FF::PDataNode time = p.iptc().GetDataNode("TimeCreated");
    // A second occurrence does not change the first one's value.
    EXPECT_EQ(time->values, QVector<QVariant>({QTime(14, 30, 0)}));
    EXPECT_EQ(time.GetAttribute("Type").toInt(), 17);
    EXPECT_FALSE(p.iptc().GetDataNode("ReleaseDate").GetValue(0).toDate().isValid());
}

TEST(IptcRead, character_set_and_dataset_kinds)
{
    const QByteArray latin1Word("M\xFCnchen");
    struct Case {
        // names lists every node in the order read. lastValues belongs to the last of them alone,
        // so a new case should put the dataset whose values matter at the end.
        const char* name;
        QByteArray block;
        QStringList names;
        QVector<QVariant> lastValues;
    };
    const Case cases[] = {
        {"utf8_designation_decodes_following_text_as_utf8",
         ds(1, 90, "\x1B\x25\x47") + ds(2, 120, kUmlautWord), {"CodeCharacterSet", "Caption"},
         {QString::fromUtf8(kUmlautWord)}},
        {"without_designation_non_utf8_bytes_read_as_latin1", ds(2, 120, latin1Word), {"Caption"},
         {QString::fromLatin1(latin1Word)}},
        {"designation_after_the_text_does_not_change_it",
         ds(2, 120, latin1Word) + ds(1, 90, "\x1B\x25\x47"), {"Caption", "CodeCharacterSet"},
         {QByteArray("\x1B\x25\x47")}},
        {"envelope_datasets_keep_no_value", ds(1, 20, QByteArray("\x00\x01", 2)), {"FileFormat"}, {}},
        {"dataset_without_row_is_unknown", ds(2, 45, "text"), {"Unknown (131117)"}, {QString("text")}},
        {"other_records_are_skipped", ds(8, 10, "xx") + ds(2, 5, "name"), {"ObjectName"}, {QString("name")}},
        {"empty_dataset_gives_empty_text", ds(2, 5, ""), {"ObjectName"}, {QString("")}},
        {"text_ends_at_zero_byte", ds(2, 5, QByteArray("ab\0cd", 5)), {"ObjectName"}, {QString("ab")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.block);
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(dataNames(p.iptc()), c.names);
        EXPECT_EQ(p.iptc().GetDataNode(c.names.last().toLatin1())->values, c.lastValues);
    }
    // Record 1 gives 65536 + 20 = 65556. The node has its id even though envelope datasets like
    // this one keep no value.
    EXPECT_EQ(parse(ds(1, 20, "ab")).iptc().GetDataNode("FileFormat").GetAttribute("Id").toUInt(), 65556u);
}

TEST(IptcRead, lengths_extended_and_cut_to_the_block)
{
    // Extended: 0x8004 and four length bytes 00 00 01 00: 256 bytes, then a normal dataset.
    QByteArray ext("\x1C\x02\x78\x80\x04\x00\x00\x01\x00", 9);
    ext += QByteArray(256, 'a');
    const Parsed e = parse(ext + ds(2, 5, "after"));
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.iptc().GetDataNode("Caption").GetValue(0).toString(), QString(256, 'a'));
    EXPECT_EQ(e.iptc().GetDataNode("ObjectName").GetValue(0).toString(), "after");

    // Declared 300, 20 left in the block: those 20, and the parse ends there.
    QByteArray cut("\x1C\x02\x78\x01\x2C", 5);
    cut += QByteArray(20, 'b');
    // The stream goes on with another dataset, but the block is said to end after 5 + 20 bytes. A
    // reader that cut the declared 300 to the stream and not to the block would take the bytes of
    // the next dataset into the caption.
    const Parsed c = parse(cut + ds(2, 5, "never"), unsigned(cut.size()));
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.iptc().GetDataNode("Caption").GetValue(0).toString(), QString(20, 'b'));
    EXPECT_EQ(dataNames(c.iptc()), QStringList({"Caption"}));
}

// After the chop 54 bytes are left: the first dataset's 9, the second's header and 40 of its 50
// bytes, against a stated length of 200. What was read before the end stays in the tree although
// the call fails. The start at position 3 differs from the parse offset 0, so a missing restore
// shows.
TEST(IptcRead, stream_ending_inside_the_block_returns_false_and_restores_position_and_order)
{
    QByteArray block = ds(2, 5, "kept") + ds(2, 120, QByteArray(50, 'x'));
    block.chop(10);
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0x4949);
    buffer.seek(3);
    FF::PContainerNode root;
    EXPECT_FALSE(tags.ParseIPTC(root, 0, 200));
    EXPECT_EQ(tags.Position(), 3u);
    EXPECT_EQ(tags.GetByteOrder(), 0x4949);
    EXPECT_EQ(root.GetSubContainer("IPTC").GetDataNode("ObjectName").GetValue(0).toString(), "kept");
}

// Builds one image resource. The name's length byte and the name are padded to an even total: none
// gives 00 00, and nm gives 02, two letters and 00. The size field holds the unpadded size, so 21
// bytes of data are stated as 21 and followed by one zero byte.
QByteArray resource(unsigned short id, const QByteArray& data, const QByteArray& name = QByteArray())
{
    QByteArray b("8BIM");
    b += char(id >> 8);
    b += char(id & 0xFF);
    b += char(name.size());
    b += name;
    if ((name.size() + 1) % 2)
        b += '\0';
    const unsigned s = unsigned(data.size());
    b += char(s >> 24);
    b += char((s >> 16) & 0xFF);
    b += char((s >> 8) & 0xFF);
    b += char(s & 0xFF);
    b += data;
    if (s % 2)
        b += '\0';
    return b;
}

// The root is passed by value, yet callers find the new nodes through their own variable: copies
// of a PContainerNode refer to the same node.
bool readIptc(QByteArray payload, FF::PContainerNode root)
{
    QBuffer buffer(&payload);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0x4D4D);
    return tags.ReadIPTC(root);
}

TEST(IptcRead, image_resource_blocks)
{
    // Odd size 21: parsed over 22 bytes, the pad byte ignored.
    const QByteArray data = ds(2, 5, "sixteen bytes ok");
    ASSERT_EQ(data.size(), 21);
    FF::PContainerNode a;
    EXPECT_TRUE(readIptc(resource(0x0404, data, "nm"), a));
    EXPECT_EQ(a.GetSubContainer("IPTC").GetDataNode("ObjectName").GetValue(0).toString(), "sixteen bytes ok");

    // Only the first block is looked at.
    FF::PContainerNode b;
    EXPECT_FALSE(readIptc(resource(0x03ED, QByteArray(16, '\0')) + resource(0x0404, data), b));
    EXPECT_TRUE(b.GetSubContainer("IPTC").IsEmpty());

    // Sizes of 0, all ones, or beyond the payload: nothing is read and nothing allocated.
    for (unsigned s : {0u, 0xFFFFFFFFu, 0xFFFFFFFEu, 1000u}) {
        QByteArray r = resource(0x0404, data);
        // With an empty name the size field always starts at byte 8: four bytes of signature, two
        // of id and two of padded name. The data behind it stays whole, so only the size can cause
        // the refusal.
        r[8] = char(s >> 24);
        r[9] = char((s >> 16) & 0xFF);
        r[10] = char((s >> 8) & 0xFF);
        r[11] = char(s & 0xFF);
        FF::PContainerNode c;
        EXPECT_FALSE(readIptc(r, c)) << s;
    }
}

// Each row states the output byte by byte. An invalid value still writes its header with length 0,
// and the character set record goes out ahead of the caption although it was set after it. Names
// are matched with their case, and a name the writer doesn't know yields no bytes.
TEST(IptcWrite, datasets_have_the_stated_bytes)
{
    const QByteArray word = kUmlautWord;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> values;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"record_version", {{"RecordVersion", 4}}, QByteArray("\x1C\x02\x00\x00\x02\x00\x04", 7)},
        {"date", {{"DateCreated", QDate(2024, 1, 31)}}, QByteArray("\x1C\x02\x37\x00\x08", 5) + "20240131"},
        {"time", {{"TimeCreated", QTime(14, 30, 0)}}, QByteArray("\x1C\x02\x3C\x00\x0B", 5) + "143000+0000"},
        {"invalid_date", {{"DateCreated", QDate()}}, QByteArray("\x1C\x02\x37\x00\x00", 5)},
        {"invalid_envelope_value", {{"Destination", QVariant()}}, QByteArray("\x1C\x01\x05\x00\x00", 5)},
        {"keywords_list", {{"Keywords", QVariantList({QString("red"), QString("car"), QString("night")})}},
         ds(2, 25, "red") + ds(2, 25, "car") + ds(2, 25, "night")},
        {"utf8_designation_first",
         {{"Caption", QString::fromUtf8(word)}, {"CodeCharacterSet", QByteArray("\x1B\x25\x47")}},
         QByteArray("\x1C\x01\x5A\x00\x03\x1B\x25\x47", 8) + ds(2, 120, word)},
        {"lower_case_name_is_not_written", {{"keywords", QString("red")}}, QByteArray()},
        {"unknown_and_other_character_set_are_not_written",
         {{"Unknown (131117)", QString("x")}, {"CodeCharacterSet", QByteArray("\x1B\x28\x42")}}, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned int n = 0;
        EXPECT_EQ(write(iptcMeta(c.values), 0x4D4D, &n).toHex(), c.bytes.toHex());
        // The returned count must equal the bytes that reached the device, also when that is 0.
        EXPECT_EQ(n, unsigned(c.bytes.size()));
    }
}

TEST(IptcWrite, nothing_without_a_section_and_byte_order_is_restored)
{
    // Starts at 1, so the 0 below must come from the call. Both an empty document and a null
    // pointer are accepted and write nothing.
    unsigned int n = 1;
    EXPECT_TRUE(write(Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData), 0x4949, &n).isEmpty());
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(write(Doc::shared_ptr<Doc::MetaData>(), 0x4949, &n).isEmpty());
    unsigned short order = 0;
    // The writer is set to little-endian here, but IPTC numbers are big-endian: 4 must come out as
    // 00 04 and not 04 00. The order the caller chose has to be back in place afterwards.
    const QByteArray b = write(iptcMeta({{"RecordVersion", 4}}), 0x4949, &n, &order);
    EXPECT_EQ(order, 0x4949);
    EXPECT_EQ(b.toHex(), QByteArray("1c0200000200 04").replace(" ", ""));
}

TEST(IptcRoundTrip, read_write_read_keeps_values_and_order)
{
    QByteArray block = ds(1, 90, "\x1B\x25\x47") + ds(2, 0, QByteArray("\x00\x04", 2)) + ds(2, 5, "Title") +
                       ds(2, 25, "red") + ds(2, 25, "car") + ds(2, 25, "night") + ds(2, 120, kUmlautWord) +
                       ds(2, 55, "20240131") + ds(2, 60, "143000+0000") + ds(2, 80, "Jane");
    // A caption longer than a standard dataset goes out as an extended one.
    QByteArray longCaption(40000, 'q');
    // 40,000 is 0x9C40, beyond the 32,767 a standard length can state. 0x8004 announces four
    // length bytes, the form the writer must choose as well for the block to match.
    block += QByteArray("\x1C\x02\x69\x80\x04\x00\x00\x9C\x40", 9) + longCaption;
    const Parsed first = parse(block);
    ASSERT_TRUE(first.ok);

    Doc::shared_ptr<Doc::MetaData> meta;
    FF::NodeContainerToMetaData(meta, first.root);
    const QByteArray written = write(meta);
    const Parsed second = parse(written);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(dump(first.iptc()), dump(second.iptc()));
    EXPECT_EQ(second.iptc().GetDataNode("Headline").GetValue(0).toString().size(), 40000);
    // Datasets of one name stand together here, so the writer gives back the very block.
    EXPECT_EQ(written.toHex(), block.toHex());
}

TEST(IptcRoundTrip, a_time_is_written_back_with_the_zone_it_was_read_with)
{
    // IPTC-IIM times are HHMMSS followed by the UTC offset, a sign and HHMM; what is no offset
    // gives +0000, as a time read without one.
    struct Case {
        const char* name;
        QByteArray block, written;
    };
    // Where the offset can't be used the time itself is still kept, and only the zone falls back
    // to +0000. Each row needs a 2:60 dataset, since the loop looks up TimeCreated.
    const Case cases[] = {
        {"east", ds(2, 60, "101112+0100"), ds(2, 60, "101112+0100")},
        {"west_with_minutes", ds(2, 60, "101112-0530"), ds(2, 60, "101112-0530")},
        {"utc", ds(2, 60, "101112+0000"), ds(2, 60, "101112+0000")},
        {"no_offset", ds(2, 60, "101112"), ds(2, 60, "101112+0000")},
        {"offset_cut_short", ds(2, 60, "101112+01"), ds(2, 60, "101112+0000")},
        {"hours_beyond_a_day", ds(2, 60, "101112+2500"), ds(2, 60, "101112+0000")},
        {"letters", ds(2, 60, "101112+01a0"), ds(2, 60, "101112+0000")},
        {"more_after_the_offset", ds(2, 60, "101112+01000"), ds(2, 60, "101112+0000")},
        {"each_time_its_own", ds(2, 35, "080000-0800") + ds(2, 60, "101112+0930"),
         ds(2, 35, "080000-0800") + ds(2, 60, "101112+0930")},
        // A second occurrence changes neither the time nor its zone.
        {"first_occurrence_decides", ds(2, 60, "101112+0100") + ds(2, 60, "121314-0200"), ds(2, 60, "101112+0100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.block);
        ASSERT_TRUE(p.ok);
        // The time itself stays a time of day.
        EXPECT_EQ(p.iptc().GetDataNode("TimeCreated").GetValue(0).type(), QVariant::Time);
        Doc::shared_ptr<Doc::MetaData> meta;
        // QTime has no zone, so the offset has to pass through this conversion beside the value;
        // otherwise 101112+0100 would go out with +0000.
        FF::NodeContainerToMetaData(meta, p.root);
        EXPECT_EQ(write(meta).toHex(), c.written.toHex());
    }
    // A time given without an offset read goes out as UTC.
    EXPECT_EQ(write(iptcMeta({{"TimeCreated", QTime(9, 8, 7)}})).toHex(), ds(2, 60, "090807+0000").toHex());
}

TEST(IptcRoundTrip, text_without_a_utf8_record_goes_out_in_the_bytes_readers_take_it_in)
{
    // Readers take IPTC text without a 1:90 record as Latin-1. Text that Latin-1 holds goes out
    // so; any other text (or Latin-1 bytes that would read back as UTF-8) makes the whole block
    // UTF-8 under ESC % G. Either way the block reads back as the text that was written.
    const QByteArray utf8Record = ds(1, 90, "\x1B\x25\x47");
    const QString cyrillic = QString::fromUtf8("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"); // Moskva
    const QString enye = QString::fromUtf8("head \xC3\xB1");                                      // head ñ
    // As Latin-1 these two characters are the bytes C3 B1, which are also valid UTF-8 for the
    // single letter ñ. Written without the record they would come back as that letter, so fitting
    // into Latin-1 isn't enough.
    const QString mojibake = QString::fromUtf8("\xC3\x83\xC2\xB1");                                // Ã±
    const QString euro = QString::fromUtf8("5 \xE2\x82\xAC");                                      // 5 €
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> values;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ascii", {{"Caption", QString("plain")}}, ds(2, 120, "plain")},
        {"latin1", {{"Caption", enye}}, ds(2, 120, "head \xF1")},
        {"latin1_list", {{"Keywords", QVariantList{enye, QString("car")}}}, ds(2, 25, "head \xF1") + ds(2, 25, "car")},
        {"beyond_latin1", {{"Caption", cyrillic}}, utf8Record + ds(2, 120, cyrillic.toUtf8())},
        {"euro_sign", {{"Caption", euro}}, utf8Record + ds(2, 120, euro.toUtf8())},
        {"latin1_bytes_that_are_utf8", {{"Caption", mojibake}}, utf8Record + ds(2, 120, mojibake.toUtf8())},
        // One element beyond Latin-1 makes every text of the block UTF-8.
        {"one_list_element_decides",
         {{"City", enye}, {"Keywords", QVariantList{QString("red"), cyrillic}}},
         utf8Record + ds(2, 90, enye.toUtf8()) + ds(2, 25, "red") + ds(2, 25, cyrillic.toUtf8())},
        // Names the writer skips do not count.
        {"skipped_entries_do_not_decide", {{"Caption", enye}, {"Unknown (131117)", cyrillic}},
         ds(2, 120, "head \xF1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc::shared_ptr<Doc::MetaData> meta = iptcMeta(c.values);
        const QByteArray written = write(meta);
        // Where no UTF-8 record is expected, the comparison also shows that the writer added none,
        // since it would stand at the front.
        EXPECT_EQ(written.toHex().toStdString(), c.bytes.toHex().toStdString());
        const Parsed back = parse(written);
        ASSERT_TRUE(back.ok);
        for (const auto& [name, value] : c.values) {
            const FF::PDataNode node = back.iptc().GetDataNode(name);
            // A skipped name leaves no dataset behind, so there is no node to compare.
            if (QByteArray(name).startsWith("Unknown"))
                continue;
            QStringList got;
            for (const QVariant& v : node->values)
                got << v.toString();
            EXPECT_EQ(got, value.type() == QVariant::List ? value.toStringList() : QStringList{value.toString()}) << name;
        }
    }

    // A Latin-1 block read and written again keeps its bytes.
    const QByteArray latin1Block = ds(2, 120, "head \xF1") + ds(2, 90, "M\xFCnchen");
    const Parsed first = parse(latin1Block);
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.iptc().GetDataNode("Caption").GetValue(0).toString(), enye);
    Doc::shared_ptr<Doc::MetaData> meta;
    FF::NodeContainerToMetaData(meta, first.root);
    EXPECT_EQ(write(meta).toHex().toStdString(), latin1Block.toHex().toStdString());
}

TEST(Xmp, packet_is_kept_byte_for_byte)
{
    QByteArray packet(4000, '\0');
    // 7 and 256 have no common factor, so each 256 steps run through every byte value, zeros
    // included. Handling the packet as text, or ending it at a zero, would change it.
    for (int i = 0; i < packet.size(); ++i)
        packet[i] = char(i * 7);
    // The buffer is never opened: ParseXMP gets its data through the pointer and length and must
    // work without the device.
    QBuffer buffer;
    FF::TagsFileStruct tags(&buffer, 0);
    FF::PContainerNode root;
    EXPECT_TRUE(tags.ParseXMP(root, reinterpret_cast<const unsigned char*>(packet.constData()), 4000));
    EXPECT_EQ(root.GetSubContainer("XMP").GetDataNode("XMP")->values, QVector<QVariant>({packet}));
}

} // namespace

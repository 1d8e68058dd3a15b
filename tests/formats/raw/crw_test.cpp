// Canon CRW: the CIFF heap walk, record names, the metadata read back (headerless sizes,
// border corrections, white-balance tables, data depth), the colour matrices, the full- and
// half-size reads against the frame they were made from, previews and the load sequence, on
// files built by hand from the published layout.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "CrwFixtures.h"
#include "DevelopmentTestSupport.h"
#include "RawLoadTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "formats/raw/readers/crw/CrwFileStruct.h"
#include "formats/raw/readers/crw/FileFormatCrw.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

namespace {

using namespace CrwTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawLoadTest::Device;
using Read = RawLoadTest::MetaRead<FF::CrwFileStruct>;
// Every metadata test goes through this pointer: bytes go in, and the result holds the reader, the
// node tree under root and an ok flag. Tests that go on to use the reader's fields mostly assert
// ok first, so a failed parse stops them there.
const auto readMeta = &RawLoadTest::ReadMeta<FF::CrwFileStruct>;

class CrwTest : public FormatsTest::FormatsTestBase { };

// Low bits 3 in the first four samples and 1 in the next: the low-bits area begins FF 01.
Samples frameOf(unsigned w, unsigned h, unsigned lo, unsigned span, unsigned seed)
{
    // Values run from lo to lo + span - 1, so lo 100 with span 800 gives 100 to 899 and fits 10
    // bits, while 400 with 3000 gives 400 to 3399 and fits 12. The standard fixes the output of
    // mt19937 for a seed, and the plain modulo keeps the frame the same with any standard library,
    // which a distribution class would not.
    Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(lo + rng() % span);
    return s;
}

unsigned crc(const char* text)
{
    // The terminating zero is not part of the checksum, because strlen stops before it. The tests
    // compare this value with ModelKey for cameras that carry no model id.
    return unsigned(crc32(0L, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
}

// Default border corrections (left 8, top 4, right 9) for an id the tables do not list.
constexpr std::uint32_t kPlainId = 0x01500000;

// Colour of a frame position under the three-colour or four-colour layout from the origin.
int bayerColour(unsigned fx, unsigned fy)
{
    // The result is an index in the order of rgbIds: even rows alternate 0 and 1, odd rows 1 and
    // 2. Callers pass positions in the whole frame, borders included, so a view position needs
    // left and top added first; view (0, 1) with borders of 2 is frame (2, 3) and gives 1.
    return (fy & 1) == 0 ? ((fx & 1) == 0 ? 0 : 1) : ((fx & 1) == 0 ? 1 : 2);
}
// Even rows alternate 0 and 2, odd rows 3 and 1, as indices in the order of gcmyIds. Unlike the
// three-colour layout, each 2 by 2 cell holds all four colours once, so no colour is measured
// twice.
int gcmyColour(unsigned fx, unsigned fy)
{
    return (fy & 1) == 0 ? ((fx & 1) == 0 ? 0 : 2) : ((fx & 1) == 0 ? 3 : 1);
}

CrwLayout frameLayout(const QByteArray& raw, unsigned w, unsigned h, unsigned left, unsigned top, unsigned right)
{
    // The arguments are the borders the reader should end up with. The stored values have the
    // default corrections added back: for w 64 and borders of 2, 2 and 2 the record holds 10, 6
    // and 53, and the reader gets 10 - 8 = 2, 6 - 4 = 2 and 64 - 53 - 9 = 2. The plain id has to
    // be present, since another model's corrections would shift the view.
    CrwLayout L;
    L.raw = raw;
    L.exif = {{0x1834, longs({kPlainId})}, sensorInfo(std::uint16_t(w), std::uint16_t(h), std::uint16_t(left + 8),
                                                       std::uint16_t(top + 4), std::uint16_t(w - right - 9))};
    return L;
}

// ---- heap and names ----

TEST_F(CrwTest, heap_records_become_named_nodes)
{
    CrwLayout L;
    // Two bytes are enough wherever the pixels are not decoded. FF followed by a byte other than
    // zero also settles the data depth at 12 bits for ordinary models.
    L.raw = QByteArray("\xFF\x01", 2);
    // Seven bytes make three whole 16-bit values and the odd last byte is dropped. The low byte
    // comes first, so 01 02 reads as 0x0201 and 05 06 as 0x0605. The two 0x0805 records further
    // down share a tag but differ in length, and must end up as two nodes with different names.
    L.exif = {{0x0032, QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7)},
              {0x0805, QByteArray(32, 'a')},
              {0x0805, QByteArray(40, 'b')},
              {0x0123, QByteArray("xy", 2)},
              {0x1028, words({1, 2})},
              {0x1813, longs({0x40000000u, 0x3F000000u})},
              {0x5029, words({77}), {}, true}};
    L.model = "Canon PowerShot Pro70";
    const Read r = readMeta(buildCrw(L));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode exif = r.root.FindContainer("/TMP/ImageProps/EXIF");
    const FF::PDataNode colour = exif.GetDataNode("ColorInfo1");
    // A fatal check, because the lines below index up to value 2.
    ASSERT_EQ(colour->values.size(), 3);
    EXPECT_EQ(colour.GetAttribute("Length").toInt(), 3);
    EXPECT_EQ(colour.GetUIntValue(0), 0x0201u);
    EXPECT_EQ(colour.GetUIntValue(2), 0x0605u);
    EXPECT_EQ(exif.GetDataNode("FileDescription").GetAttribute("Length").toUInt(), 32u);
    EXPECT_EQ(exif.GetDataNode("UserComment").GetAttribute("Length").toUInt(), 40u);
    EXPECT_FALSE(exif.GetDataNode("Unknown (0x123)").IsEmpty());
    // The data node and the container of one name stand side by side.
    EXPECT_EQ(exif.GetDataNode("FlashInfo")->values.size(), 2);
    // The record stores 32-bit patterns that are read as floats: 0x40000000 is 2.0 and 0x3F000000
    // is 0.5. Both are exact in binary, so plain equality holds.
    EXPECT_EQ(exif.GetSubContainer("FlashInfo").GetDataNode("FlashGuideNumber").GetDoubleValue(0), 2.0);
    EXPECT_EQ(exif.GetSubContainer("FlashInfo").GetDataNode("FlashThreshold").GetDoubleValue(0), 0.5);
    // Data held in the record: one word, length 1, no offset.
    const FF::PDataNode focal = exif.GetDataNode("FocalLength");
    // Tag 0x5029 is 0x1029 with the 0x4000 bit set, which marks data kept inside the record
    // itself. There is no place in the heap to point to, hence the missing Offset attribute.
    EXPECT_EQ(focal.GetUIntValue(0), 77u);
    EXPECT_EQ(focal.GetAttribute("Length").toUInt(), 1u);
    EXPECT_FALSE(focal.GetAttribute("Offset").isValid());
    // The make-and-model text record.
    const FF::PContainerNode camera = r.root.FindContainer("/TMP/ImageProps/CameraObject");
    EXPECT_EQ(camera.GetDataNode("Make").GetStringValue(0), QStringLiteral("Canon"));
    EXPECT_EQ(camera.GetDataNode("Model").GetStringValue(0), QStringLiteral("Canon PowerShot Pro70"));
    // The combined record is split into Make and Model and must not remain beside them.
    EXPECT_TRUE(camera.GetDataNode("RawMakeModel").IsEmpty());
    // Pro70: four colours, 10 bits, a pattern of 8 rows.
    EXPECT_TRUE(r.reader->FourColors);
    EXPECT_EQ(r.reader->MosaicType, 1);
    // The raw data is the same FF 01 that gives 12 bits for other models, so this shows that the
    // model's own depth takes precedence over the one found in the data.
    EXPECT_EQ(r.reader->BitsPerSample, 10u);
    EXPECT_EQ(r.reader->CFARepeatPatternDIM[0], 8u);
    EXPECT_EQ(r.reader->AsShotNeutral.size(), 4u);
}

TEST_F(CrwTest, heap_record_counts_and_cycles_are_bounded)
{
    // A heap may hold up to 100 records. Zero is accepted but produces nothing, 100 is walked, and
    // 101 is refused as a whole instead of being cut off at the limit.
    for (const auto& [count, walked] : std::vector<std::pair<int, bool>>{{0, true}, {100, true}, {101, false}}) {
        Heap root;
        for (int i = 0; i < count; ++i)
            root.records.push_back({0x0123, QByteArray("ab", 2)});
        Device d(crwFile(root));
        FF::CrwFileStruct reader(&d.buffer);
        FF::PContainerNode container;
        // The root heap starts at byte 26, after the file header, and its length is the rest of
        // the file. Offsets inside the heap count from that start, not from the start of the file.
        EXPECT_EQ(reader.ReadIFD(container, "TMP", 26, unsigned(d.data.size() - 26)), walked) << count;
        // The container stays empty for 0 records as well as for the refused 101, so of the three
        // counts just 100 leaves nodes behind.
        EXPECT_EQ(container.GetSubContainer("TMP").IsEmpty(), count != 100) << count;
    }
    // A sub-heap whose record points back at its own heap, and two sub-heaps of one name.
    Heap root;
    // The second record is an ordinary one placed after the looping one, to show that breaking the
    // loop does not lose what follows it.
    root.records = {{0x300A, {}, nullptr, false, -1, -1}, {0x0123, QByteArray("ab", 2)}};
    QByteArray file = crwFile(root);
    // The sub-heap record spans the whole root heap: the walk would enter it again and again.
    const int recordAt = file.size() - 4 - 2 * 10;
    // A record is 10 bytes: a 2-byte tag, a 4-byte length and a 4-byte offset. The two records and
    // the 4-byte table position close the file, so the first one starts 24 bytes before the end.
    // Its length now covers the whole root heap.
    file.replace(recordAt + 2, 4, enc32(std::uint32_t(file.size() - 26), false));
    // Offset 0 is the start of the root heap, so together with the new length the sub-heap is its
    // own parent.
    file.replace(recordAt + 6, 4, enc32(0, false));
    Device d(file);
    FF::CrwFileStruct reader(&d.buffer);
    FF::PContainerNode container;
    // The loop is not an error: the walk has to end by itself and still report success.
    EXPECT_TRUE(reader.ReadIFD(container, "TMP", 26, unsigned(file.size() - 26)));
    EXPECT_FALSE(container.FindContainer("/TMP").GetDataNode("Unknown (0x123)").IsEmpty());

    Heap twice;
    // Each sub-heap carries a different tag, so the checks can tell whose records survived.
    twice.records = {sub(0x300A, {{0x0123, QByteArray("ab", 2)}}), sub(0x300A, {{0x0124, QByteArray("cd", 2)}})};
    Device d2(crwFile(twice));
    FF::CrwFileStruct reader2(&d2.buffer);
    FF::PContainerNode c2;
    reader2.ReadIFD(c2, "TMP", 26, unsigned(d2.data.size() - 26));
    // The lookup yields one ImageProps container, and records from both sub-heaps must be in it.
    // Had the second replaced the first, 0x123 would be gone; had it been ignored, 0x124 would be.
    const FF::PContainerNode props = c2.FindContainer("/TMP/ImageProps");
    EXPECT_FALSE(props.GetDataNode("Unknown (0x123)").IsEmpty());
    EXPECT_FALSE(props.GetDataNode("Unknown (0x124)").IsEmpty());
}

TEST_F(CrwTest, record_data_past_the_end_is_refused_before_it_is_read)
{
    // The three tags take different paths through the reader, as the different messages show, and
    // each path needs its own length check.
    for (const auto& [tag, message] : std::vector<std::pair<std::uint16_t, std::string>>{
             {0x0123, "Bad TIFF tag!"}, {0x1028, "Read error!"}, {0x1834, "Read error!"}}) {
        Heap root;
        Record r{tag, QByteArray(4, '\x01')};
        // The record claims 2,147,483,632 bytes while its data is 4 bytes long. The value still
        // fits a signed 32-bit integer, so a test for negative lengths would not catch it.
        r.forcedLength = 0x7FFFFFF0;
        root.records = {r};
        Device d(crwFile(root));
        FF::CrwFileStruct reader(&d.buffer);
        FF::PContainerNode container;
        EXPECT_EQ(RawTest::formatErrorOf([&] { reader.ReadMetaData(container); }), message) << std::hex << tag;
    }
}

TEST_F(CrwTest, headerless_files_are_known_by_their_size)
{
    // The filler byte means nothing here: the file has no header, and its exact length alone
    // selects the camera.
    QByteArray a460(6553440, '\x10');
    EXPECT_NO_THROW({
        Device d(a460);
        FF::CrwFileStruct reader(&d.buffer);
    });
    // One extra byte must already break the match, and with neither a header nor a listed size the
    // constructor throws.
    Device longer(a460 + QByteArray(1, '\x10'));
    EXPECT_EQ(RawTest::formatErrorOf([&] { FF::CrwFileStruct reader(&longer.buffer); }), "Can not create CrwFileStruct!");

    {
        // The length is that of packed 10-bit samples: 3344 * 2484 * 10 / 8 = 10,383,120. The
        // image area follows from the borders, 3344 - 12 - 44 = 3288 by 2484 - 6 - 0 = 2478, and
        // the white level is 2^10 - 1 = 1023.
        const Read r = readMeta(QByteArray(10383120, '\x10'));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->Model, QStringLiteral("Canon PowerShot A630"));
        EXPECT_EQ(r.reader->Make, QStringLiteral("Canon"));
        EXPECT_EQ(r.reader->RawWidth, 3344u);
        EXPECT_EQ(r.reader->RawHeight, 2484u);
        EXPECT_EQ(r.reader->TopBorder, 6u);
        EXPECT_EQ(r.reader->LeftBorder, 12u);
        EXPECT_EQ(r.reader->RightBorder, 44u);
        EXPECT_EQ(r.reader->BottomBorder, 0u);
        EXPECT_EQ(r.reader->m_Width, 3288u);
        EXPECT_EQ(r.reader->m_Height, 2478u);
        EXPECT_EQ(r.reader->WhiteLevel, 1023);
        // The pattern is stored as 16 entries, 8 rows of 2, so a two-row Bayer layout is repeated
        // down to fill it.
        EXPECT_EQ(r.reader->CFAPattern, RawTest::bayerPattern(0, 1, 1, 2).repeated(4).left(16));
        // Such a file has no record with a model id, so the key falls back to the checksum of the
        // model name.
        EXPECT_EQ(r.reader->ModelKey, crc("Canon PowerShot A630"));
        // No balance is known for this camera: the factors stay at 1 and the automatic balance
        // stays on. The next size brings fixed factors, which turn it off.
        EXPECT_TRUE(r.reader->m_AutoWhiteBalance);
        EXPECT_EQ(r.reader->WhiteBalance[0], 1.0f);
    }
    const Read r = readMeta(QByteArray(15636240, '\x10'));
    EXPECT_EQ(r.reader->WhiteBalance[0], 1.5f);
    EXPECT_EQ(r.reader->WhiteBalance[2], 2.5f);
    EXPECT_FALSE(r.reader->m_AutoWhiteBalance);
    EXPECT_EQ(r.reader->BottomBorder, 12u);
    EXPECT_EQ(r.reader->m_Width, 4032u);
    EXPECT_EQ(r.reader->m_Height, 3024u);
}

// ---- metadata ----

TEST_F(CrwTest, borders_follow_the_model_corrections)
{
    CrwLayout L;
    L.raw = QByteArray("\xFF\x01", 2);
    // For this id the corrections are 20 on the left, 12 at the top and 21 on the right: 36 - 20 =
    // 16, 14 - 12 = 2 and 3048 - 3023 - 21 = 4. The width is then 3048 - 16 - 4 = 3028.
    L.exif = {{0x1834, longs({0x01400000})}, sensorInfo(3048, 2000, 36, 14, 3023)};
    const Read r = readMeta(buildCrw(L));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.reader->LeftBorder, 16u);
    EXPECT_EQ(r.reader->TopBorder, 2u);
    EXPECT_EQ(r.reader->RightBorder, 4u);
    EXPECT_EQ(r.reader->BottomBorder, 4u);
    EXPECT_EQ(r.reader->m_Width, 3028u);

    // Without a model id: the CRC of the model and the last row's corrections.
    L.exif = {sensorInfo(3048, 2000, 36, 14, 3023)};
    const Read plain = readMeta(buildCrw(L));
    EXPECT_EQ(plain.reader->ModelKey, crc("Canon PowerShot G2"));
    // The same sensor record now goes through the default corrections: 36 - 8 = 28, 14 - 4 = 10
    // and 3048 - 3023 - 9 = 16, with nothing cut at the bottom.
    EXPECT_EQ(plain.reader->LeftBorder, 28u);
    EXPECT_EQ(plain.reader->TopBorder, 10u);
    EXPECT_EQ(plain.reader->RightBorder, 16u);
    EXPECT_EQ(plain.reader->BottomBorder, 0u);

    // "ImageWidth" without sensor information: 16 more; rotation turns the orientation.
    CrwLayout info;
    info.raw = QByteArray("\xFF\x01", 2);
    info.withImageInfo = true;
    info.imageW = 2000;
    info.imageH = 1500;
    info.rotation = 270;
    const Read i = readMeta(buildCrw(info));
    EXPECT_EQ(i.reader->RawWidth, 2016u);
    EXPECT_EQ(i.reader->RawHeight, 1500u);
    // A stored rotation of 270 degrees becomes orientation 8 in the EXIF numbering.
    EXPECT_EQ(i.reader->Orientation, 8);
}

TEST_F(CrwTest, data_depth_follows_the_stuffed_bytes)
{
    // In Huffman data an FF byte is followed by a stuffed 00, while the low-bits area has no
    // stuffing. The first case has a single FF 00 pair and gives 10 bits. The second has no FF at
    // all, which is no proof of stuffing, and gives 12. In the third, FF 07 outweighs the earlier
    // FF 00 and gives 12.
    for (const auto& [raw, bits] : std::vector<std::pair<QByteArray, unsigned>>{
             {QByteArray("\x12\xFF\x00\x34", 4) + QByteArray(17000, '\0'), 10},
             {QByteArray(17000, '\x12'), 12},
             {QByteArray("\xFF\x00\x20\xFF\x07", 5), 12}}) {
        CrwLayout L;
        L.raw = raw;
        const Read r = readMeta(buildCrw(L));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->BitsPerSample, bits);
        // The white level is the largest value of the depth found: 1023 for 10 bits and 4095 for
        // 12.
        EXPECT_EQ(r.reader->WhiteLevel, (1u << bits) - 1);
    }
}

TEST_F(CrwTest, white_balance_sources_and_tables)
{
    // All entries differ, so a ratio taken from the wrong group would not match by chance.
    std::vector<std::uint16_t> table(34);
    for (unsigned i = 0; i < table.size(); ++i)
        table[i] = std::uint16_t(400 + 9 * i);
    struct Case {
        std::size_t count;
        int first; // first value of the group read
    };
    // The number of values tells the two table layouts apart. The same setting, 2 in the last word
    // of 0x102A, reads a group starting at entry 13 of 34 values but at entry 9 of 33.
    for (const Case& c : {Case{34, 13}, Case{33, 9}}) {
        CrwLayout L;
        L.raw = QByteArray("\xFF\x01", 2);
        L.exif = {{0x10A9, words(std::vector<std::uint16_t>(table.begin(), table.begin() + long(c.count)))},
                  {0x102A, words({0, 0, 0, 0, 0, 0, 0, 2})}};
        const Read r = readMeta(buildCrw(L));
        ASSERT_TRUE(r.ok);
        const auto u = [&](int i) { return float(table[std::size_t(c.first + i)]); };
        // A group is ordered red, green, green, blue, and each outer colour is divided by its
        // neighbouring green. With 34 values red is 517 / 526 and blue 544 / 535. The test does
        // the same float division, so the results can be compared exactly.
        EXPECT_EQ(r.reader->WhiteBalance[0], u(0) / u(1)) << c.count;
        EXPECT_EQ(r.reader->WhiteBalance[2], u(3) / u(2)) << c.count;
        EXPECT_FALSE(r.reader->m_AutoWhiteBalance);
    }
    // A setting beyond the renumbering table gives nothing.
    CrwLayout L;
    L.raw = QByteArray("\xFF\x01", 2);
    // The table itself is valid here; it is the setting 12 that has no entry. The factors then
    // stay at 1 and the automatic balance stays on.
    L.exif = {{0x10A9, words(table)}, {0x102A, words({0, 0, 0, 0, 0, 0, 0, 12})}};
    const Read r = readMeta(buildCrw(L));
    EXPECT_EQ(r.reader->WhiteBalance[0], 1.0f);
    EXPECT_TRUE(r.reader->m_AutoWhiteBalance);

    // 384 values: 1024 over the four entries; value 37 of 0 leaves green.
    std::vector<std::uint16_t> info1(384, 0);
    // Red is 1024 / 512 = 2. Blue comes from the last entry, 1024 / 2048 = 0.5; taking entry 38 by
    // mistake would give 4. The zero in entry 37 must not be divided by, and leaves green at 1.
    info1[36] = 512, info1[37] = 0, info1[38] = 256, info1[39] = 2048;
    L.exif = {{0x0032, words(info1)}};
    const Read c1 = readMeta(buildCrw(L));
    EXPECT_EQ(c1.reader->WhiteBalance[0], 2.0f);
    EXPECT_EQ(c1.reader->WhiteBalance[1], 1.0f);
    EXPECT_EQ(c1.reader->WhiteBalance[2], 0.5f);
    EXPECT_FALSE(c1.reader->m_AutoWhiteBalance);
}

TEST_F(CrwTest, colour_matrices_by_model_key)
{
    // Builds a file around one model id and returns both matrices. SetMatrix has to come after the
    // metadata read, because it picks by the key and the colour count found there. The 0x102C
    // record, whose first word is 600, is what makes the sensor count as four-colour.
    auto matrices = [](std::uint32_t id, bool fourColours) {
        CrwLayout L;
        L.raw = QByteArray("\xFF\x01", 2);
        L.exif = {{0x1834, longs({id})}};
        if (fourColours)
            L.exif.push_back({0x102C, words(std::vector<std::uint16_t>(70, 600))});
        Read r = readMeta(buildCrw(L));
        r.reader->SetMatrix();
        return std::make_pair(r.reader->ColorMatrix1, r.reader->ColorMatrix2);
    };
    // Two different ids that must lead to one and the same pair of matrices.
    const auto a = matrices(0x80000168, false), b = matrices(0x80000170, false);
    EXPECT_EQ(a.first(0, 0), 0.8985);
    for (int i = 0; i < 9; ++i) {
        // Elements are addressed as column, row, so i runs through the nine values row by row: i =
        // 5 is column 2, row 1.
        EXPECT_EQ(a.first(i % 3, i / 3), b.first(i % 3, i / 3));
        EXPECT_EQ(a.second(i % 3, i / 3), b.second(i % 3, i / 3));
    }
    // A four-colour sensor whose key has a three-row entry: row 3 stays zero.
    const auto four = matrices(0x01400000, true);
    // The height must be 4 before row 3 may be read below.
    ASSERT_EQ(four.first.height(), 4);
    EXPECT_EQ(four.first(0, 0), 1.1775);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(four.first(c, 3), 0.0);
        EXPECT_EQ(four.second(c, 3), 0.0);
    }
    // Unknown: the default in both.
    const auto other = matrices(0x12345678, false);
    // An id without an entry still gives a usable matrix, so such a file can be developed instead
    // of refused.
    EXPECT_EQ(other.first(0, 0), 3.1336);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(other.first(i % 3, i / 3), other.second(i % 3, i / 3));
}

// ---- the reads ----

TEST_F(CrwTest, full_size_reads_are_the_frame_from_its_borders)
{
    const unsigned w = 64, h = 20, left = 2, top = 2, right = 2;
    // The view is 64 - 2 - 2 = 60 by 20 - 2 = 18. Both leading borders are even, so the view
    // starts on the same colour as the frame.
    const unsigned vw = w - left - right, vh = h - top;
    for (const bool twelve : {false, true}) {
        SCOPED_TRACE(twelve ? "12-bit" : "10-bit");
        Samples frame = frameOf(w, h, twelve ? 400 : 100, twelve ? 3000 : 800, 3);
        // Four samples share one byte of the low-bits area. Low bits of 3 in the first four make
        // it FF, and the 1s make the next byte nonzero, which the depth check takes for 12 bits. A
        // sample of 1001 becomes 1003. Random low bits alone would not guarantee such a pair.
        if (twelve)
            for (int i = 0; i < 8; ++i)
                frame[std::size_t(i)] = static_cast<unsigned short>((frame[std::size_t(i)] & ~3u) | (i < 4 ? 3u : 1u));
        const QByteArray raw = twelve ? RawTest::toQt(RawTest::EncodeCrw(frame, w, 1, true)) : huffman10(frame, w, 1);
        CrwLayout L = frameLayout(raw, w, h, left, top, right);
        // The first number names the Huffman table and must agree with the 1 handed to the
        // encoders above; with another table the codes would decode to other values.
        L.exif.push_back({0x1835, longs({1, 0, 0})});
        Read r = readMeta(buildCrw(L));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.reader->BitsPerSample, twelve ? 12u : 10u);
        // The codec is chosen from the depth and model, so this call belongs after the metadata
        // read and before any image read.
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        ASSERT_EQ(plane.width(), int(vw));
        ASSERT_EQ(plane.height(), int(vh));
        const std::vector<unsigned short> got = RawTest::readWords(plane, RawTest::rgbIds());
        // The plane has three values per pixel but the sensor measured one, so the other two must
        // be 0. View (0, 0) is frame (2, 2), sample 2 * 64 + 2 = 130, and goes into red.
        std::vector<unsigned short> want(std::size_t(vw) * vh * 3, 0);
        for (unsigned y = 0; y < vh; ++y)
            for (unsigned x = 0; x < vw; ++x)
                want[(std::size_t(y) * vw + x) * 3 + bayerColour(x + left, y + top)] =
                    frame[std::size_t(y + top) * w + x + left];
        // Comparing to a bool keeps a failure to one line instead of printing 3,240 values.
        EXPECT_TRUE(got == want);
        EXPECT_EQ(r.reader->BlackLevel.size(), 3u);
    }
}

TEST_F(CrwTest, twelve_bits_choose_the_low_bits_codec_before_the_pro70_rule)
{
    const unsigned w = 64, h = 20, left = 2, top = 2, right = 2;
    Samples frame = frameOf(w, h, 400, 3000, 13);
    for (int i = 0; i < 8; ++i)
        frame[std::size_t(i)] = static_cast<unsigned short>((frame[std::size_t(i)] & ~3u) | (i < 4 ? 3u : 1u));
    CrwLayout L = frameLayout(RawTest::toQt(RawTest::EncodeCrw(frame, w, 0, true)), w, h, left, top, right);
    L.model = "Canon PowerShot Pro70";
    Read r = readMeta(buildCrw(L));
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.reader->FourColors);
    // A Pro70 file is read as packed 10 bits; with 12 bits the Huffman codec with low bits wins.
    r.reader->BitsPerSample = 12;
    // The depth was changed by hand after the metadata read, so the codec has to be chosen after
    // that change to see it.
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadGCMYImage(plane, nullptr);
    const std::vector<unsigned short> got = RawTest::readWords(plane, RawTest::gcmyIds());
    const unsigned vw = w - left - right;
    for (unsigned y = 0; y < h - top; ++y)
        for (unsigned x = 0; x < vw; ++x) {
            const std::size_t p = (std::size_t(y) * vw + x) * 4;
            // Three of the four channels are 0 at every pixel, so their sum is the measured
            // sample. This checks the decoding without depending on the colour pattern, which for
            // this model repeats over 8 rows.
            ASSERT_EQ(unsigned(got[p]) + got[p + 1] + got[p + 2] + got[p + 3], frame[std::size_t(y + top) * w + x + left])
                << x << "," << y;
        }
}

TEST_F(CrwTest, half_size_reads_average_the_greens_and_keep_red_and_blue)
{
    const unsigned w = 64, h = 22, left = 2, top = 2, right = 2;
    Samples frame = frameOf(w, h, 100, 800, 8);
    // One cell with greens 101 and 102.
    frame[std::size_t(top) * w + left + 1] = 101;
    // The two greens of a cell lie right of red and below it. Their sum is odd on purpose: (101 +
    // 102) / 2 is 101 after integer division, so rounding up would show.
    frame[std::size_t(top + 1) * w + left] = 102;
    Read r = readMeta(buildCrw(frameLayout(huffman10(frame, w), w, h, left, top, right)));
    ASSERT_TRUE(r.ok);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadScaledImage(plane, nullptr);
    // Each 2 by 2 cell becomes one pixel: 60 / 2 = 30 wide and 20 / 2 = 10 high.
    const unsigned vw = (w - left - right) / 2, vh = (h - top) / 2;
    ASSERT_EQ(plane.width(), int(vw));
    ASSERT_EQ(plane.height(), int(vh));
    const std::vector<unsigned short> got = RawTest::readWords(plane, RawTest::rgbIds());
    for (unsigned j = 0; j < vh; ++j)
        for (unsigned i = 0; i < vw; ++i) {
            // Index a is the red sample at the top left of the cell and b is the green one
            // directly below it, so a + 1 is the other green and b + 1 is blue.
            const std::size_t a = std::size_t(top + 2 * j) * w + left + 2 * i, b = a + w;
            const std::size_t p = (std::size_t(j) * vw + i) * 3;
            ASSERT_EQ(got[p], frame[a]) << i << "," << j;
            ASSERT_EQ(got[p + 1], (frame[a + 1] + frame[b]) / 2) << i << "," << j;
            ASSERT_EQ(got[p + 2], frame[b + 1]) << i << "," << j;
        }
    EXPECT_EQ(got[1], 101);
}

TEST_F(CrwTest, four_colour_reads_measure_their_own_balance)
{
    const unsigned w = 64, h = 20, left = 2, top = 2, right = 2;
    // Each colour half at 0 and half at its top value; magenta reaches half the others'.
    Samples frame(std::size_t(w) * h);
    // The order is that of gcmyColour, so the 500 at index 2 belongs to magenta.
    const unsigned short tops[4] = {1000, 1000, 500, 1000};
    // Whole 2 by 2 cells alternate between 0 and the top values. The view holds 30 by 9 cells, 135
    // of each kind, so every colour gets the same share of dark and bright samples and differs
    // just in its top value.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            frame[std::size_t(y) * w + x] = ((x / 2 + y / 2) % 2) ? tops[gcmyColour(x, y)] : 0;
    CrwLayout L = frameLayout(huffman10(frame, w), w, h, left, top, right);
    std::vector<std::uint16_t> info2(70, 0);
    // A first word of 600 is enough to mark the sensor as four-colour; the rest of the record may
    // be zero.
    info2[0] = 600;
    L.exif.push_back({0x102C, words(info2)});
    Read r = readMeta(buildCrw(L));
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.reader->FourColors);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadGCMYImage(plane, nullptr);
    const std::vector<unsigned short> got = RawTest::readWords(plane, RawTest::gcmyIds());
    const unsigned vw = w - left - right;
    for (unsigned y = 0; y < h - top; ++y)
        for (unsigned x = 0; x < vw; ++x)
            ASSERT_EQ(got[(std::size_t(y) * vw + x) * 4 + gcmyColour(x + left, y + top)],
                      frame[std::size_t(y + top) * w + x + left]);
    ASSERT_EQ(r.reader->AutoNeutral.size(), 4u);
    // Magenta reaches 500 where the others reach 1000, so its neutral value is 0.5 and its factor
    // 1 / 0.5 = 2. The loop below checks the same reciprocal for all four colours.
    EXPECT_DOUBLE_EQ(r.reader->AutoNeutral[2], 0.5);
    EXPECT_EQ(r.reader->WhiteBalance[2], 2.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.reader->WhiteBalance[k], float(1.0 / r.reader->AutoNeutral[std::size_t(k)]));
}

TEST_F(CrwTest, reads_refuse_frames_without_an_image_or_cut_in_their_top_rows)
{
    const unsigned w = 64, h = 20;
    const Samples frame = frameOf(w, h, 100, 800, 5);
    // Borders that leave nothing.
    {
        // Left and right together are 70, more than the 64 columns. An unsigned subtraction would
        // wrap round to a huge width, so the read has to notice this before it sizes the plane.
        CrwLayout L = frameLayout(huffman10(frame, w), w, h, 40, 2, 30);
        Read r = readMeta(buildCrw(L));
        r.reader->SetCodec();
        DS::PixelPlane plane;
        EXPECT_EQ(RawTest::formatErrorOf([&] { r.reader->ReadImage(plane, nullptr); }), "Damaged file!");
    }
    // The data ends inside the top border (the raw data ends the heap's data).
    {
        const unsigned tall = 120, top = 100;
        Samples deep = frameOf(w, tall, 400, 3000, 6);
        for (int i = 0; i < 8; ++i)
            deep[std::size_t(i)] = static_cast<unsigned short>((deep[std::size_t(i)] & ~3u) | (i < 4 ? 3u : 1u));
        const QByteArray raw = RawTest::toQt(RawTest::EncodeCrw(deep, w, 0, true));
        // The low-bits area takes 64 * 120 / 4 = 1,920 bytes and stays whole; 24 bytes of Huffman
        // data follow. They run out long before row 100, so the error arises while skipping rows
        // that never reach the picture.
        CrwLayout L = frameLayout(raw.left(int(w * tall / 4) + 24), w, tall, 2, top, 2);
        // With the raw data last, no other record's data follows the cut for the decoder to take
        // as more codes.
        L.rawLast = true;
        Read r = readMeta(buildCrw(L));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.reader->BitsPerSample, 12u);
        r.reader->SetCodec();
        DS::PixelPlane plane;
        EXPECT_EQ(RawTest::formatErrorOf([&] { r.reader->ReadImage(plane, nullptr); }), "Damaged file!");
    }
}

// ---- previews, information, load ----

TEST_F(CrwTest, previews_choose_by_size_and_scale_the_large_jpeg)
{
    CrwLayout L;
    L.raw = QByteArray("\xFF\x01", 2);
    L.withImageInfo = true;
    // The reader adds 16 to this width, so 2995 becomes 3011 and agrees with the sensor record.
    // Borders of 5 on each side then leave 3011 - 10 = 3001.
    L.imageW = 3001 - 16 + 10;
    L.imageH = 2001;
    L.exif = {{0x1834, longs({kPlainId})}, sensorInfo(3011, 2001, 13, 4, 3011 - 9 - 5)};
    {
        // No JPEG: one size, half the image area.
        Read r = readMeta(buildCrw(L));
        ASSERT_EQ(r.reader->m_Width, 3001u);
        const auto sizes = r.reader->GetSizesOfImages(r.root);
        ASSERT_EQ(sizes.size(), 1u);
        // Both sides of the area are odd and the halves round down: 3001 / 2 = 1500 and 2001 / 2 =
        // 1000.
        EXPECT_EQ(sizes.front().width, 1500);
        EXPECT_EQ(sizes.front().height, 1000);
    }
    L.rootExtra = {{0x2008, JpegTest::cjpeg(JpegTest::photo(160, 120, 3, 2))},
                   {0x2007, JpegTest::cjpeg(JpegTest::photo(3072, 2048, 3, 3))}};
    const QByteArray file = buildCrw(L);
    {
        Read r = readMeta(file);
        const auto sizes = r.reader->GetSizesOfImages(r.root);
        // With JPEGs in the file the two embedded pictures are listed, smaller first, and the
        // half-size raw read is no longer offered.
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_EQ(sizes.front().width, 160);
        EXPECT_EQ(sizes.back().width, 3072);
    }
    // A request of 160 is met by the small JPEG. For 161 the large one is decoded at an eighth,
    // 3072 / 8 = 384; for 500 that is too small, so a quarter gives 768. Nothing reaches 4000, and
    // the full 3072 is returned.
    for (const auto& [size, width] :
         std::vector<std::pair<unsigned, int>>{{160, 160}, {161, 384}, {500, 768}, {4000, 3072}}) {
        Read r = readMeta(file);
        DS::PixelPlane plane;
        ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, size, nullptr));
        EXPECT_EQ(plane.width(), width) << size;
    }
}

TEST_F(CrwTest, image_information_turns_the_image_area)
{
    CrwLayout L = frameLayout(QByteArray("\xFF\x01", 2), 64, 20, 2, 2, 2);
    L.withImageInfo = true;
    L.imageW = 48;
    L.imageH = 20;
    L.rotation = 90;
    Device d(buildCrw(L));
    FF::ImageInfoStruct info;
    ASSERT_TRUE(FF::FileFormatCRW().GetImageInfo(&d.buffer, info));
    // The area is 60 by 18, and a rotation of 90 degrees swaps its sides. No pixels are decoded
    // for this, so two bytes of raw data are enough.
    EXPECT_EQ(info.width, 18u);
    EXPECT_EQ(info.height, 60u);
    EXPECT_EQ(info.bitsPerSample, 12u);
}

// Qt takes a plain function pointer as message handler, which cannot carry a capture, so the
// collected lines live in a global.
QStringList g_messages;
void captureHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Messages of other types are dropped while the handler is installed, so debug output does not
    // fail the test.
    if (type == QtCriticalMsg)
        g_messages << text;
}

TEST_F(CrwTest, loads_develop_and_fail_without_a_log_line)
{
    const unsigned w = 64, h = 20;
    const Samples frame = frameOf(w, h, 100, 800, 12);
    const QByteArray file = buildCrw(frameLayout(huffman10(frame, w), w, h, 2, 2, 2));
    // Each call opens its own device on the same bytes and sets the thread count for its own scope
    // alone.
    auto load = [&](int threads) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        FF::FileFormatCRW format;
        EXPECT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
        EXPECT_EQ(plane.width(), 60);
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("CRW"));
        return RawTest::read<unsigned short>(plane, DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
    };
    // Splitting the work over threads must not change a single sample, so the two results are
    // compared exactly.
    EXPECT_EQ(load(1), load(16));

    // The record count of the root heap lies past the end: "Read error!", no log line.
    QByteArray broken = file;
    // The last four bytes of a heap give the position of its record table. The new value lies far
    // past the end of the file, so the count cannot be read.
    broken.replace(broken.size() - 4, 4, enc32(0x7FFFFFF0u, false));
    g_messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(&captureHandler);
    Device d(broken);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    FF::FileFormatCRW format;
    const bool ok = format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr);
    // The former handler goes back before the checks, so that nothing they print passes through
    // the capture.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(format.lastError, QStringLiteral("Read error!"));
    EXPECT_TRUE(g_messages.isEmpty());
}

} // namespace

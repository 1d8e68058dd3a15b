// Fujifilm RAF: the probe, the header, the Fuji directory, the sensor geometry of each layout,
// the mosaic readers, the colour tables, the previews and the shared load sequence, on files
// built by hand from the published layout; exiftool, Python's zlib, cjpeg and the values the
// format fixes as oracles.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "RawLoadTestSupport.h"
#include "RafFixtures.h"
#include "RafPreview.h"
#include "RawMakerEncoders.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/raf/FileFormatRaf.h"
#include "formats/raw/readers/raf/RafFileStruct.h"
#include "formats/raw/RegisterRawFormats.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace RafTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawLoadTest::Device;
using RawLoadTest::metaValue;
using RawLoadTest::pythonCrc32;
using RawLoadTest::numbers;
// Fixes the file name at f.raf, so that a caller passes just the bytes and the tag options.
QJsonObject exiftoolJson(const QByteArray& bytes, const QStringList& args)
{
    return RawLoadTest::exiftoolJsonAs(bytes, args, "f.raf");
}

class RafTest : public FormatsTest::FormatsTestBase { };

// A model name whose CRC-32 is the key of the sensor that lies on its side (checked against
// Python's zlib where it is used).
const QByteArray kQuarterTurnModel = "FinePix S72-BZlj";

// A parsed file together with what it stands on. The reader is given a pointer to the buffer
// inside dev, so dev sits on the heap, where its address survives a move of this struct. It is
// declared first and so destroyed last, after the reader.
struct Read {
    std::unique_ptr<Device> dev;
    std::unique_ptr<FF::RafFileStruct> reader;
    FF::PContainerNode root;
    // The two flags tell where reading stopped: header true with ok false means that the metadata
    // step failed, and ok is never true without header.
    bool header = false;
    bool ok = false;
};

// Runs the two parsing steps in the order the reader needs, without decoding samples. Failures are
// returned in the flags and not asserted here, so a caller checks ok before it uses the geometry.
Read readRaf(const QByteArray& bytes)
{
    Read r;
    r.dev = std::make_unique<Device>(bytes);
    r.reader = std::make_unique<FF::RafFileStruct>(&r.dev->buffer);
    r.header = r.reader->ReadHeader();
    // The short circuit keeps ReadMetaData from running on offsets that a failed header never
    // filled.
    r.ok = r.header && r.reader->ReadMetaData(r.root);
    return r;
}

// What a test asks of a file: the sensor layout byte (-1: no "FujiLayout"), the stored frame,
// the picture size record, and a second frame for EXR.
struct Shape {
    // A value of 0 or more becomes the first of the four bytes of record 0x0130, the other three
    // being zero. 0 is thus a real layout, different from having no record.
    int layout = -1;
    unsigned rawW = 24, rawH = 16;
    // make() looks at picH alone to decide whether record 0x0121 is written, so set both or
    // neither: a picH with picW left at -1 would store a converted negative width.
    int picH = -1, picW = -1; // "RawImageSize" (height, width); -1: none
    bool second = false;
    bool tiff = false;
    // Handed to the area as it is. For 12-bit samples make() tests it against 0, so -1 and 1 pack
    // the words the same way and 0 the other way.
    int packed = -1;
    // 12 selects the packed encoder; any other value stores 16-bit words, whatever depth the area
    // states.
    unsigned bits = 16;
    QByteArray model = "X-T1";
    int orientation = 1;
    QByteArray pattern; // "CFAPattern" bytes (empty: none)
    std::vector<unsigned> black;
    // Written after the standard records, so a test can add a record that the fields above can't
    // express, such as an empty layout value.
    std::vector<Record> extra;
    // The second frame is drawn with seed + 100, which keeps a reader that mixes up the two frames
    // from passing unnoticed.
    unsigned seed = 1;
};

// The file and the samples that went into it. Frames are row by row with rawW samples to a row,
// borders included, so a picture position must be moved by the borders before it is looked up.
// frame2 stays empty unless a second frame was asked for.
struct Made {
    QByteArray bytes;
    Samples frame1, frame2;
};

// Turns a Shape into a complete file. The preview is built first, because its bytes decide the
// byte order of samples in a bare area; the records follow in a fixed order and the encoded frames
// come last.
Made make(const Shape& s)
{
    Made m;
    RafLayout layout;
    layout.jpeg = previewJpeg(s.model, s.orientation);
    // Sizes in the directory are height first, then width, the reverse of the Area fields below.
    layout.records.push_back(words(0x0100, {s.rawH, s.rawW}));
    if (s.picH >= 0)
        layout.records.push_back(words(0x0121, {unsigned(s.picH), unsigned(s.picW)}));
    if (s.layout >= 0)
        layout.records.push_back(bytes(0x0130, QByteArray(1, char(s.layout)) + QByteArray(3, '\0')));
    if (!s.pattern.isEmpty())
        layout.records.push_back(bytes(0x0131, s.pattern));
    // Green, red, green, blue. The reader is expected to turn these into 410/302 for red and
    // 605/302 for blue.
    layout.records.push_back(words(0x2FF0, {302, 410, 302, 605}));
    for (const Record& r : s.extra)
        layout.records.push_back(r);
    // Samples in a TIFF area are written little-endian here. Those in a bare area must follow what
    // the reader will conclude from the start of the preview, or the values would come back with
    // their bytes swapped.
    const bool big = !s.tiff && bareSamplesBigEndian(layout.jpeg);
    auto encode = [&](const Samples& f) {
        if (s.bits == 12)
            return RawTest::toQt(RawTest::PackWords12(f, s.packed != 0));
        return encode16(f, big);
    };
    // The largest 12-bit value. The arguments for 12-bit frames, 100 and 3995, add up to it, so no
    // sample needs more bits than the packing has.
    const unsigned top = 4095;
    m.frame1 = sampleFrame(s.rawW, s.rawH, s.seed, 100, s.bits == 12 ? top - 100 : 3000);
    Area a;
    a.tiff = s.tiff;
    a.width = s.rawW;
    a.height = s.rawH;
    a.bits = s.bits;
    a.packed = s.packed;
    a.black = s.black;
    a.samples = encode(m.frame1);
    layout.areas.push_back(a);
    if (s.second) {
        m.frame2 = sampleFrame(s.rawW, s.rawH, s.seed + 100, 100, 3000);
        // Copies the size, depth and levels of the first area, so that the two frames differ in
        // their samples alone.
        Area b = a;
        b.samples = encode(m.frame2);
        layout.areas.push_back(b);
    }
    m.bytes = buildRaf(layout).bytes;
    return m;
}

// The channel values of a 16-bit mosaic plane: the one non-zero component (or 0) and its index.
struct Cell {
    // 0 when no component is set, and 0xFFFFFFFF when more than one is. No 16-bit sample can equal
    // that marker, so a cell with two colours fails any comparison with a stored value.
    unsigned value;
    // -1 for a cell of value 0, since a zero sample leaves no trace of its colour. Compare
    // channels only where the value is not zero.
    int channel;
};

std::vector<Cell> cells(const DS::PixelPlane& plane)
{
    // Three words for each pixel in red, green, blue order, hence the division by 3 below.
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    std::vector<Cell> out(rgb.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        int c = -1, nonzero = 0;
        for (int k = 0; k < 3; ++k)
            if (rgb[i * 3 + k]) {
                c = k;
                ++nonzero;
            }
        out[i] = {nonzero == 1 ? rgb[i * 3 + c] : (nonzero == 0 ? 0u : 0xFFFFFFFFu), c};
    }
    return out;
}

// ---------------------------------------------------------------- probe and header

TEST_F(RafTest, probe_takes_the_exact_signature_and_leaves_the_device_at_zero)
{
    // The signature is the eight bytes alone: what follows is free, seven bytes are too few, and
    // case counts in both directions.
    const struct {
        QByteArray head;
        bool accepted;
    } cases[] = {{"FUJIFILM", true},          {"FUJIFILMCCD-RAW 0201", true}, {"FUJIFILm whatever", false},
                 {"fujifilm whatever", false}, {"FUJIFIL", false},             {"", false}};
    for (const auto& c : cases) {
        Device d(c.head);
        // A value set beforehand shows that an accepted file leaves the error text untouched and a
        // refused one replaces it.
        QString error = QStringLiteral("before");
        EXPECT_EQ(FF::CanLoadRaf(&d.buffer, error), c.accepted) << c.head.constData();
        EXPECT_EQ(error, c.accepted ? QStringLiteral("before") : QStringLiteral("Bad File Format")) << c.head.constData();
        EXPECT_EQ(d.buffer.pos(), 0) << c.head.constData();
    }
    // A null device is refused too, but unlike a wrong signature it leaves the error text as it
    // was.
    QString error = QStringLiteral("before");
    EXPECT_FALSE(FF::CanLoadRaf(nullptr, error));
    EXPECT_EQ(error, QStringLiteral("before"));
}

// Builds a bare header with a different number in each offset field, so that a field read from the
// wrong place shows up as the wrong number. The directory and raw offsets point nowhere useful:
// this suits ReadHeader alone, not a full load.
QByteArray header(unsigned jpegOffset, unsigned total)
{
    QByteArray b(int(total), '\0');
    b.replace(0, 8, "FUJIFILM");
    b.replace(84, 4, be32(jpegOffset));
    b.replace(88, 4, be32(50));
    b.replace(92, 4, be32(1111));
    b.replace(100, 4, be32(2222));
    // The second raw offset ends at byte 128 + 4 = 132, so a shorter file gets no second set.
    if (total >= 132) {
        b.replace(120, 4, be32(3333));
        b.replace(128, 4, be32(4444));
    }
    // Replacing bytes across the end lengthens the array: with a total of 103, the four bytes at
    // 100 make it 104. Cutting it back gives the short file that the caller asked for.
    b.truncate(int(total));
    return b;
}

TEST_F(RafTest, header_reads_the_second_triple_after_byte_120_and_the_sample_order_near_the_preview)
{
    // 120 and 121 stand on either side of the limit: a preview that starts at byte 120 leaves no
    // room for a second triple, so its offsets must stay 0 even though the bytes there hold 3333
    // and 4444.
    for (unsigned offset : {120u, 121u}) {
        QByteArray b = header(offset, 200);
        Device d(b);
        FF::RafFileStruct raf(&d.buffer);
        // An arbitrary position other than 0, to tell a reader that restores the caller's position
        // from one that merely rewinds.
        d.buffer.seek(17);
        ASSERT_TRUE(raf.ReadHeader());
        EXPECT_EQ(d.buffer.pos(), 17);
        EXPECT_EQ(raf.JpegOffset, offset);
        EXPECT_EQ(raf.DirectoryOffset, 1111u);
        EXPECT_EQ(raf.RawDataOffset, 2222u);
        // At 121 the triple is read where it stands (bytes 120 to 131).
        EXPECT_EQ(raf.DirectoryOffset2, offset == 120 ? 0u : 3333u);
        EXPECT_EQ(raf.RawDataOffset2, offset == 120 ? 0u : 4444u);
    }
    // "MM" among the 32 bytes at the preview makes the samples big-endian; beyond them it does not.
    const struct {
        // Offset from the start of the preview. At 30 the two letters fill bytes 30 and 31, the
        // last of the 32; at 31 the second letter falls outside, and the order stays 0x4949, the
        // same as for an explicit "II".
        int at;
        QByteArray mark;
        unsigned short order;
    } marks[] = {{0, "MM", 0x4D4D}, {30, "MM", 0x4D4D}, {31, "MM", 0x4949}, {6, "II", 0x4949}};
    for (const auto& m : marks) {
        // With the preview at 150 the 32 bytes examined end at 181, clear of the header fields and
        // well inside the 260 bytes.
        QByteArray b = header(150, 260);
        b.replace(150 + m.at, 2, m.mark);
        Device d(b);
        FF::RafFileStruct raf(&d.buffer);
        ASSERT_TRUE(raf.ReadHeader());
        EXPECT_EQ(raf.RawByteOrder, m.order) << m.at;
    }
    // 104 bytes hold the first triple; 103 do not.
    for (unsigned total : {103u, 104u}) {
        // The first raw offset takes bytes 100 to 103, so 104 is the smallest length that holds
        // it. The position is 0 after success and failure alike.
        Device d(header(100, total));
        FF::RafFileStruct raf(&d.buffer);
        EXPECT_EQ(raf.ReadHeader(), total == 104) << total;
        EXPECT_EQ(d.buffer.pos(), 0);
    }
}

TEST_F(RafTest, a_file_too_short_for_its_header_is_a_damaged_file_to_every_entry)
{
    // One byte less than the header needs; the same bytes go through each entry below on a fresh
    // device, so no call depends on where the one before left the position.
    const QByteArray shortFile = header(100, 103);
    FF::FileFormatRaf format;
    {
        Device d(shortFile);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        // A leftover message is planted before each call that reports an error. A call that failed
        // without setting its own text would still show it.
        format.lastError = QStringLiteral("stale");
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
    }
    {
        Device d(shortFile);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        format.lastError = QStringLiteral("stale");
        EXPECT_FALSE(format.LoadMetaInfo(&d.buffer, meta));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
    }
    {
        Device d(shortFile);
        FF::ImageInfoStruct info;
        format.lastError = QStringLiteral("stale");
        EXPECT_FALSE(format.GetImageInfo(&d.buffer, info));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
        Device d2(shortFile);
        QImage image;
        format.lastError = QStringLiteral("stale");
        EXPECT_FALSE(format.LoadThumbnail(&d2.buffer, image, 160, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
        Device d3(shortFile);
        // This entry has no success flag to return, so an empty list is how the failure shows.
        EXPECT_TRUE(format.GetThumbnailSizes(&d3.buffer).empty());
    }
    // No log line: the header step fails quietly.
    {
        // Collects messages while the load runs. The error reaches the caller through lastError,
        // and a critical message besides it would make this fail.
        JpegTest::MessageCapture capture;
        Device d(shortFile);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_TRUE(capture.critical.isEmpty()) << capture.critical.join(QLatin1Char('|')).toStdString();
    }
}

// ---------------------------------------------------------------- the Fuji directory

FF::PContainerNode directoryOf(const std::vector<Record>& records, int count = -1, int cut = 0)
{
    // By default the true number of records is written; a count given by the caller is written as
    // it is, so the stated number need not match the records that follow.
    QByteArray b = be32(count >= 0 ? unsigned(count) : unsigned(records.size()));
    // Each record is an id, a length and the value, big-endian. A length set in the record
    // replaces the real size of its value, which lets a test state one size and store another.
    for (const Record& r : records)
        b += be16(r.id) + be16(r.length >= 0 ? unsigned(r.length) : unsigned(r.value.size())) + r.value;
    // Drops bytes from the end to imitate a file that stops inside the last value.
    b.chop(cut);
    // The sixteen zero bytes put the directory at offset 16, the position passed to ReadMakerNote.
    // The header step is skipped, so this exercises the directory parser alone, and an exception
    // it throws passes straight to the caller.
    Device d(QByteArray(16, '\0') + b);
    FF::RafFileStruct raf(&d.buffer);
    FF::PContainerNode root;
    raf.ReadMakerNote(root, 16, 0);
    return root;
}

TEST_F(RafTest, directory_records_follow_their_lengths_and_names)
{
    // A record with a known pair of values yields two whatever its length says, while the length
    // alone decides where the next record starts. The first record shows surplus bytes being
    // skipped, the second a length too short for the pair; the records after them prove that the
    // parser is still in step.
    std::vector<Record> records = {
        {0x0100, be16(1000) + be16(1500) + be16(7) + be16(9)}, // length 8: two values, 12 bytes on
        {0x0100, be16(2000), 2},                               // length 2: still two values, 6 bytes on
        words(0x1005, {5000}),
        size2(10001, 3000, 2000, 5),
        {0x1034, be32(77)},
        words(0x0110, {11, 12}),
        bytes(0x0130, QByteArray("\x80\x01", 2)),
        {0x7777, QByteArray(5, 'x')},
    };
    const FF::PContainerNode maker = directoryOf(records).FindContainer("/TMP/MakerNote");
    // Stops the test here on a wrong number of nodes, because the lines below index up to 7.
    ASSERT_EQ(maker->dataNodes.size(), records.size());
    const auto& n = maker->dataNodes;
    EXPECT_EQ(n[0]->name, QByteArray("RawImageFullSize"));
    EXPECT_EQ(n[0].GetUIntValue(0), 1000u);
    EXPECT_EQ(n[0].GetUIntValue(1), 1500u);
    EXPECT_EQ(n[0]->values.size(), 2);
    EXPECT_EQ(n[1]->values.size(), 2);
    EXPECT_EQ(n[1].GetUIntValue(0), 2000u);
    EXPECT_EQ(n[1].GetUIntValue(1), 0x1005u); // the next record's id, read and stepped back over
    EXPECT_EQ(n[2]->name, QByteArray("ColorTemperature"));
    EXPECT_EQ(n[2].GetUIntValue(0), 5000u);
    EXPECT_EQ(n[3]->name, QByteArray("RawImageSize2"));
    EXPECT_EQ(n[3].GetUIntValue(0), 10001u);
    EXPECT_EQ(n[3].GetUIntValue(1), 3000u);
    EXPECT_EQ(n[3].GetUIntValue(2), 2000u);
    // The fourth value is kept as well, although the geometry tests in this file depend on the
    // first three.
    EXPECT_EQ(n[3].GetUIntValue(3), 5u);
    EXPECT_EQ(n[4]->name, QByteArray("EXRMode"));
    EXPECT_EQ(n[4].GetAttribute("Id").toInt(), 0x1034);
    EXPECT_EQ(n[4].GetAttribute("Length").toInt(), 4);
    // The value 77 is not kept: such a record leaves just its id, its length and its name.
    EXPECT_TRUE(n[4]->values.isEmpty());
    // Unnamed ids appear in decimal: 0x0110 is 272 and, below, 0x7777 is 30583. The pair of values
    // is still read for the former.
    EXPECT_EQ(n[5]->name, QByteArray("Unknown (272)"));
    EXPECT_EQ(n[5].GetUIntValue(1), 12u);
    EXPECT_EQ(n[6]->name, QByteArray("FujiLayout"));
    EXPECT_EQ(n[6].GetByteArrayValue(0), QByteArray("\x80\x01", 2));
    EXPECT_EQ(n[7]->name, QByteArray("Unknown (30583)"));
}

TEST_F(RafTest, directory_counts_from_one_to_255_are_read_and_others_ignored)
{
    // The limits and their outer neighbours. The stated count matches the records stored, so at
    // 256 the refusal comes from the count itself and not from missing data.
    for (int count : {0, 1, 255, 256}) {
        std::vector<Record> records(std::size_t(count), words(0x1005, {42}));
        const FF::PContainerNode root = directoryOf(records, count);
        const FF::PContainerNode maker = root.FindContainer("/TMP/MakerNote");
        EXPECT_EQ(maker->dataNodes.size(), std::size_t(count >= 1 && count <= 255 ? count : 0)) << count;
        if (count == 0 || count == 256)
            EXPECT_TRUE(root.GetSubContainer("TMP").IsEmpty()) << count;
    }
}

TEST_F(RafTest, a_layout_or_pattern_value_cut_by_the_end_of_file_is_a_bad_tag)
{
    for (unsigned id : {0x0130u, 0x0131u}) {
        // The second value states 10 bytes and loses 4, leaving 6. The record before it is whole,
        // so the error can only come from the cut one.
        std::vector<Record> records = {words(0x1005, {1}), bytes(id, QByteArray(10, '\1'))};
        EXPECT_EQ(RawTest::formatErrorOf([&] { directoryOf(records, -1, 4); }), "Bad tag!") << id;
    }
    // Through the load: the exception's text is the load's error.
    Shape s;
    s.extra = {bytes(0x0130, QByteArray(4, '\0'))};
    Made m = make(s);
    QByteArray cut = m.bytes;
    // Bytes 92 to 95 of the header hold the directory offset, big-endian.
    const unsigned dir = unsigned(qFromBigEndian<quint32>(cut.constData() + 92));
    cut.truncate(int(dir) + 4); // the count only: the first record cannot be read
    // Writes a new first record that claims 40 bytes and has 3. The count kept from the original
    // directory is at least 1, so the parser does go on to read it.
    cut += be16(0x0130) + be16(40) + QByteArray(3, '\0');
    FF::FileFormatRaf format;
    Device d(cut);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Bad tag!"));
}

TEST_F(RafTest, directory_sizes_layout_and_white_balance_equal_exiftool)
{
    // The stored frame of 30 x 20 with two rows to a line gives lines of 60 samples, 10 of them.
    // The picture record asks for 52 x 8, so the numbers for the stored and the developed
    // arrangement differ and can't be mistaken for each other.
    Shape s;
    s.layout = 0x80;
    s.rawW = 30;
    s.rawH = 20;
    s.picH = 8;
    s.picW = 52;
    Made m = make(s);
    Read r = readRaf(m.bytes);
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
    const QJsonObject tool =
        exiftoolJson(m.bytes, {QStringLiteral("-RawImageFullSize"), QStringLiteral("-RawImageSize"),
                               QStringLiteral("-FujiLayout"), QStringLiteral("-WB_GRGBLevels")});
    ASSERT_FALSE(tool.isEmpty());
    // exiftool gives sizes as width, height.
    const std::vector<double> full = numbers(tool.value(QStringLiteral("RawImageFullSize")));
    ASSERT_EQ(full.size(), 2u);
    // The indexes cross because the directory stores height first and exiftool prints width first.
    EXPECT_EQ(maker.GetDataNode("RawImageFullSize").GetUIntValue(1), unsigned(full[0]));
    EXPECT_EQ(maker.GetDataNode("RawImageFullSize").GetUIntValue(0), unsigned(full[1]));
    // exiftool turns the picture size of a two-rows-per-line sensor as the layout byte says;
    // the borders leave the same picture.
    const std::vector<double> size = numbers(tool.value(QStringLiteral("RawImageSize")));
    ASSERT_EQ(size.size(), 2u);
    const FF::RafFileStruct& f = *r.reader;
    // In stored samples the picture is 26 wide and 16 high: 52 / 2 and 8 * 2. The active size
    // below undoes this, giving 2 * 26 = 52 and 16 / 2 = 8.
    EXPECT_EQ(f.RawWidth - f.LeftBorder - f.RightBorder, unsigned(size[0]));
    EXPECT_EQ(f.RawHeight - f.TopBorder - f.BottomBorder, unsigned(size[1]));
    EXPECT_EQ(f.ActiveWidth, 2 * unsigned(size[0]));
    EXPECT_EQ(f.ActiveHeight, unsigned(size[1]) / 2);
    const std::vector<double> layout = numbers(tool.value(QStringLiteral("FujiLayout")));
    ASSERT_FALSE(layout.empty());
    EXPECT_EQ(static_cast<unsigned char>(maker.GetDataNode("FujiLayout").GetByteArrayValue(0).at(0)), unsigned(layout[0]));
    const std::vector<double> wb = numbers(tool.value(QStringLiteral("WB_GRGBLevels")));
    ASSERT_EQ(wb.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(maker.GetDataNode("WB_GRGBLevels").GetUIntValue(i), unsigned(wb[std::size_t(i)])) << i;
    // Red is divided by the first green and blue by the second, so both multipliers are relative
    // to green.
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], float(wb[1]) / float(wb[0]));
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], float(wb[3]) / float(wb[2]));
}

// ---------------------------------------------------------------- geometry and layouts

QByteArray wordPattern(unsigned word)
{
    // Unpacks sixteen colour codes of two bits, lowest bits first. The low byte 0x94 is 10 01 01
    // 00 in binary, which gives 0, 1, 1, 2; in 0x46644664 the low byte 0x64 gives 0, 1, 2, 1 and
    // the next, 0x46, gives 2, 1, 0, 1.
    QByteArray p(16, '\0');
    for (int i = 0; i < 16; ++i)
        p[i] = char((word >> (2 * i)) & 3u);
    return p;
}

TEST_F(RafTest, layout_byte_and_second_frame_choose_the_sensor_arrangement)
{
    // A second frame matters only where the layout is not diagonal: it turns a missing layout or
    // 0x08 into EXR, but leaves 0x00 as it is. Layout 0x08 with a single frame is treated as plain
    // Bayer.
    const struct {
        int layout;
        bool second;
        bool diagonal, bit7, six, exr;
        int mosaicType, cfaLayout;
        unsigned dimRows, dimCols;
        unsigned word;
    } cases[] = {
        {-1, false, false, false, false, false, 5, 1, 2, 2, 0x94949494u},
        {-1, true, false, false, false, true, 3, 1, 2, 2, 0x94949494u},
        {0x00, false, true, false, false, false, 2, 2, 2, 4, 0x46644664u},
        {0x00, true, true, false, false, false, 2, 2, 2, 4, 0x46644664u},
        {0x80, false, true, true, false, false, 2, 1, 2, 4, 0x46644664u},
        {0x08, false, false, false, false, false, 5, 1, 2, 2, 0x94949494u},
        {0x08, true, false, false, false, true, 3, 1, 2, 2, 0x94949494u},
        {0x0C, false, false, false, true, false, 4, 1, 6, 6, 0},
    };
    for (const auto& c : cases) {
        Shape s;
        s.layout = c.layout;
        s.second = c.second;
        if (c.six) {
            // The 6 x 6 arrangement takes its colours from the pattern record, so the file has to
            // carry 36 codes. The word of 0 in the table skips the pattern comparison for this
            // case, which has its own test.
            s.pattern = QByteArray(36, '\0');
            for (int i = 0; i < 36; ++i)
                s.pattern[i] = char(i % 3);
        }
        Read r = readRaf(make(s).bytes);
        ASSERT_TRUE(r.ok) << c.layout;
        const FF::RafFileStruct& f = *r.reader;
        const std::string at = std::to_string(c.layout) + (c.second ? " two frames" : "");
        EXPECT_EQ(f.DiagonalLayout, c.diagonal) << at;
        EXPECT_EQ(f.FujiLayoutBit7, c.bit7) << at;
        EXPECT_EQ(f.Pattern6x6, c.six) << at;
        EXPECT_EQ(f.PatternEXR, c.exr) << at;
        EXPECT_EQ(f.MosaicType, c.mosaicType) << at;
        EXPECT_EQ(f.CFALayout, unsigned(c.cfaLayout)) << at;
        EXPECT_EQ(f.CFARepeatPatternDIM[0], c.dimRows) << at;
        EXPECT_EQ(f.CFARepeatPatternDIM[1], c.dimCols) << at;
        if (c.word)
            EXPECT_EQ(f.CFAPattern, wordPattern(c.word)) << at;
        const bool scaled = c.diagonal || c.exr;
        // The factors are 1/√2 and √2. Their product is 1, so the correction changes the shape of
        // the picture and not its area.
        EXPECT_FLOAT_EQ(f.DefaultScaleH, scaled ? 0.70710677f : 1.0f) << at;
        EXPECT_FLOAT_EQ(f.DefaultScaleV, scaled ? 1.4142135f : 1.0f) << at;
        // The raised second frame counts only for EXR: the diagonal case that stores two still
        // ends with one offset.
        EXPECT_EQ(f.FrameOffsets.size(), c.exr ? 2u : 1u) << at;
    }
    // The default pattern is red, green, green, blue.
    EXPECT_EQ(wordPattern(0x94949494u).left(4), QByteArray("\0\1\1\2", 4));
    // An empty layout value is diagonal without bit 7.
    Shape s;
    // The record is present but has no bytes, unlike a layout of -1, which writes no record at
    // all. The reader must not look for a first byte here.
    s.extra = {bytes(0x0130, QByteArray())};
    Read r = readRaf(make(s).bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.reader->DiagonalLayout);
    EXPECT_FALSE(r.reader->FujiLayoutBit7);
}

TEST_F(RafTest, pattern_record_is_reversed_mapped_and_repeated_by_whole_copies)
{
    QByteArray codes(36, '\0');
    // Runs 1, 0, 3, 2 over and over, so the four codes all occur and the sequence read backwards
    // differs from the one read forwards.
    for (int i = 0; i < 36; ++i)
        codes[i] = char((i * 7 + 1) % 4);
    Shape s;
    s.layout = 0x0C;
    s.pattern = codes;
    Read r = readRaf(make(s).bytes);
    ASSERT_TRUE(r.ok);
    // Codes 1 and 3 both mean green, so 3 has to become 1.
    const int rgb[4] = {0, 1, 2, 1};
    ASSERT_EQ(r.reader->CFAPattern.size(), 36);
    // Cell 0 comes from the last code: (35 * 7 + 1) % 4 = 2, which maps to 2.
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(int(r.reader->CFAPattern[i]), rgb[int(codes[35 - i])]) << i;

    // Four bytes fill sixteen cells; five fill fifteen, the last cell is 0; none is ignored.
    const struct {
        // The first value, 1, 2, 0, 3, becomes 3, 0, 2, 1 when reversed and 1, 0, 2, 1 when
        // mapped, and four copies fill the cells. The unfilled cell of the second value stays 0,
        // since a partial copy is not made.
        QByteArray value;
        QByteArray expect;
    } repeats[] = {
        {QByteArray("\1\2\0\3", 4), QByteArray("\1\0\2\1\1\0\2\1\1\0\2\1\1\0\2\1", 16)},
        {QByteArray("\2\2\2\2\1", 5), QByteArray("\1\2\2\2\2\1\2\2\2\2\1\2\2\2\2\0", 16)},
        {QByteArray(), wordPattern(0x94949494u)},
    };
    for (const auto& c : repeats) {
        Shape t;
        t.extra = {bytes(0x0131, c.value)};
        Read q = readRaf(make(t).bytes);
        ASSERT_TRUE(q.ok);
        EXPECT_EQ(q.reader->CFAPattern, c.expect) << c.value.size();
    }
}

TEST_F(RafTest, picture_size_records_set_the_borders_and_the_mosaic_size)
{
    // Spare columns and rows are split between the two sides: 4000 - 3900 leaves 50 and 50. A
    // picture wider than the frame leaves no border. A first RawImageSize2 value of 10000 is
    // itself the width; from 10001 on, the size is taken from the two values after it. The 6 x 6
    // case puts its 4 spare columns on the right and none on the left.
    const struct {
        const char* what;
        int layout;
        unsigned rawW, rawH;
        std::vector<Record> records;
        bool second;
        // Borders count stored samples and rows; the active size counts those of the plane. They
        // differ for bit 7: (4000 - 3960) / 4 = 10 stored columns on each side, and (2000 - 2 *
        // 990) / 2 = 10 stored rows above and below.
        unsigned top, left, right, bottom, activeW, activeH;
    } cases[] = {
        {"width 3900 of 4000", -1, 4000, 10, {words(0x0121, {10, 3900})}, false, 0, 50, 50, 0, 3900, 10},
        {"width 4010 of 4000", -1, 4000, 10, {words(0x0121, {10, 4010})}, false, 0, 0, 0, 0, 4000, 10},
        {"height 6 of 10", -1, 40, 10, {words(0x0121, {6, 40})}, false, 2, 0, 0, 2, 40, 6},
        {"bit 7, 2000 x 2000", 0x80, 2000, 2000, {}, false, 0, 0, 0, 0, 4000, 1000},
        {"bit 7 picture rule", 0x80, 2000, 2000, {words(0x0121, {990, 3960})}, false, 10, 10, 10, 10, 3960, 990},
        {"size2 a0 10000", -1, 10004, 30, {size2(10000, 20, 99)}, false, 5, 2, 2, 5, 10000, 20},
        {"size2 a0 10001", -1, 10005, 30, {size2(10001, 10000, 20)}, false, 5, 0, 5, 5, 10000, 20},
        {"size2 6 x 6 right only", 0x0C, 40, 30, {size2(36, 20, 0)}, false, 5, 0, 4, 5, 36, 20},
        {"EXR 2000 x 1500", 0x08, 2000, 1500, {}, true, 0, 0, 0, 0, 4000, 1500},
    };
    for (const auto& c : cases) {
        Shape s;
        s.layout = c.layout;
        s.rawW = c.rawW;
        s.rawH = c.rawH;
        s.extra = c.records;
        s.second = c.second;
        if (c.layout == 0x0C) {
            // These codes only have to be present and 36 long; their values play no part in the
            // borders.
            s.pattern = QByteArray(36, '\1');
        }
        Made m = make(s);
        Read r = readRaf(m.bytes);
        ASSERT_TRUE(r.ok) << c.what;
        const FF::RafFileStruct& f = *r.reader;
        EXPECT_EQ(f.TopBorder, c.top) << c.what;
        EXPECT_EQ(f.LeftBorder, c.left) << c.what;
        EXPECT_EQ(f.RightBorder, c.right) << c.what;
        EXPECT_EQ(f.BottomBorder, c.bottom) << c.what;
        EXPECT_EQ(f.ActiveWidth, c.activeW) << c.what;
        EXPECT_EQ(f.ActiveHeight, c.activeH) << c.what;
    }
}

TEST_F(RafTest, the_sideways_sensor_model_halves_its_height_and_is_twelve_bit)
{
    // Checks the name against an independent CRC first. Were the string altered, the reader would
    // treat it as an ordinary model and the failures below would point to the wrong place.
    ASSERT_EQ(pythonCrc32(kQuarterTurnModel), 0x7398358Au);
    Shape s;
    s.model = kQuarterTurnModel;
    s.layout = 0x00;
    s.rawW = 2100;
    s.rawH = 1600;
    // The record's first value, 1000, ends up doubled as the width of 2000, and its second, 3000,
    // halved as the height of 1500. Both fit inside the stored 2100 x 1600.
    s.extra = {words(0x0121, {1000, 3000})};
    Read r = readRaf(make(s).bytes);
    ASSERT_TRUE(r.ok);
    const FF::RafFileStruct& f = *r.reader;
    EXPECT_EQ(f.ModelKey, 0x7398358Au);
    EXPECT_TRUE(f.QuarterTurn);
    EXPECT_EQ(f.ActiveHeight, 1500u);
    EXPECT_EQ(f.ActiveWidth, 2000u);
    // The samples in this file are stored as 16-bit words, so the 12 bits and the white level of
    // 4095 come from the model and not from the area.
    EXPECT_EQ(f.BitsPerSample, 12u);
    EXPECT_EQ(f.WhiteLevel, 4095);
    // This model applies a further factor to red and to blue on top of the ratio to green.
    EXPECT_FLOAT_EQ(f.WhiteBalance[0], 410.0f / 302.0f * 0.9009f);
    EXPECT_FLOAT_EQ(f.WhiteBalance[2], 605.0f / 302.0f * 0.884955f);
    // The neutral is the reciprocal of the multiplier that has already been corrected.
    EXPECT_DOUBLE_EQ(f.AsShotNeutral[0], 1.0 / double(f.WhiteBalance[0]));
}

TEST_F(RafTest, metadata_load_and_image_information_predict_the_developed_size)
{
    ASSERT_EQ(pythonCrc32(kQuarterTurnModel), 0x7398358Au);
    const struct {
        QByteArray model;
        int orientation;
        // 1000 * 0.7071 is 707, and 600 * 1.4142 is 848.5, rounded to 849. The sideways model
        // exchanges the two; with orientation 6 a second quarter turn exchanges them back.
        unsigned w, h;
    } cases[] = {{"X-T1", 1, 707, 849}, {kQuarterTurnModel, 1, 849, 707}, {kQuarterTurnModel, 6, 707, 849}};
    for (const auto& c : cases) {
        Shape s;
        s.layout = 0x00;
        s.rawW = 1000;
        s.rawH = 600;
        s.model = c.model;
        s.orientation = c.orientation;
        const QByteArray bytes = make(s).bytes;
        Device d(bytes);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        FF::FileFormatRaf format;
        ASSERT_TRUE(format.LoadMetaInfo(&d.buffer, meta)) << format.lastError.toStdString();
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), c.w) << c.model.constData() << c.orientation;
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), c.h) << c.model.constData() << c.orientation;
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("RAF"));
        // The two entries work from separate devices, so the second answer can't lean on the first
        // one's position.
        Device d2(bytes);
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&d2.buffer, info));
        EXPECT_EQ(unsigned(info.width), c.w);
        EXPECT_EQ(unsigned(info.height), c.h);
        EXPECT_EQ(info.samplesPerPixel, 1u);
        EXPECT_EQ(info.colorSpace, 2);
    }
    // Two frames side by side make 2000 stored columns into 4000; scaled, 4000 * 0.7071 is 2828
    // and 1500 * 1.4142 is 2121.
    Shape exr;
    exr.layout = 0x08;
    exr.second = true;
    exr.rawW = 2000;
    exr.rawH = 1500;
    Device d(make(exr).bytes);
    FF::ImageInfoStruct info;
    ASSERT_TRUE(FF::FileFormatRaf().GetImageInfo(&d.buffer, info));
    EXPECT_EQ(info.width, 2828u);
    EXPECT_EQ(info.height, 2121u);
}

// ---------------------------------------------------------------- mosaic readers

struct Mosaic {
    // Kept beside the plane because the read also fills the reader's histograms and levels, which
    // the tests look at afterwards.
    Read r;
    DS::PixelPlane plane;
};

// Decodes the mosaic and stops before development, so that plane values can be compared with
// stored samples one for one.
Mosaic readMosaic(const QByteArray& bytes)
{
    Mosaic m;
    m.r = readRaf(bytes);
    // ASSERT would not compile in a function that returns a value, so a bad file is merely
    // recorded here; pass files that parse.
    EXPECT_TRUE(m.r.ok);
    FF::RafFileStruct& f = *m.r.reader;
    // Comes after the metadata, which supplies the geometry, and before the first scanline is
    // read.
    f.SetCodec();
    // Both diagonal arrangements set DiagonalLayout, so the one with bit 7 must be tested before
    // the plain one, or its paired rows would be read as separate lines.
    if (f.DiagonalLayout && f.FujiLayoutBit7)
        f.ReadFujiImage(m.plane, nullptr);
    else if (f.DiagonalLayout)
        f.ReadFujiImage2(m.plane, nullptr);
    else if (f.PatternEXR)
        f.ReadFujiImageEXR(m.plane, nullptr);
    else if (f.Pattern6x6)
        f.ReadFujiImage6x6(m.plane, nullptr);
    else
        f.ReadImage(m.plane, nullptr);
    return m;
}

TEST_F(RafTest, each_reader_places_the_stored_samples_as_the_layout_says)
{
    QByteArray six(36, '\0');
    // Equals (row + column) % 3, so colours run along diagonals and a shift by one row or one
    // column changes nearly the whole match.
    for (int i = 0; i < 36; ++i)
        six[i] = char((i / 6 + i) % 3);
    const struct {
        const char* what;
        Shape spec;
    } cases[] = {
        // Picture 20 x 12 in a 22 x 16 frame: borders 2 above and below, 1 left and right.
        {"bayer", [] { Shape s; s.rawW = 22; s.rawH = 16; s.picH = 12; s.picW = 20; return s; }()},
        {"bayer packed", [] { Shape s; s.rawW = 22; s.rawH = 16; s.picH = 12; s.picW = 20; s.tiff = true; s.bits = 12; s.packed = 1; return s; }()},
        {"bayer packed low first", [] { Shape s; s.rawW = 22; s.rawH = 16; s.picH = 12; s.picW = 20; s.tiff = true; s.bits = 12; s.packed = 0; return s; }()},
        {"diagonal", [] { Shape s; s.layout = 0; s.rawW = 22; s.rawH = 16; s.picH = 12; s.picW = 20; return s; }()},
        {"diagonal two rows", [] { Shape s; s.layout = 0x80; s.rawW = 10; s.rawH = 16; return s; }()},
        {"EXR", [] { Shape s; s.layout = 0x08; s.second = true; s.rawW = 12; s.rawH = 10; s.picH = 8; s.picW = 10; return s; }()},
        {"EXR unpacked", [] { Shape s; s.layout = 0x08; s.second = true; s.tiff = true; s.packed = 0; s.rawW = 12; s.rawH = 10; return s; }()},
        {"6 x 6", [&] { Shape s; s.layout = 0x0C; s.pattern = six; s.rawW = 22; s.rawH = 16; s.picH = 12; s.picW = 20; return s; }()},
    };
    for (const auto& c : cases) {
        const Shape& s = c.spec;
        Made made = make(s);
        Mosaic m = readMosaic(made.bytes);
        const FF::RafFileStruct& f = *m.r.reader;
        // The position in the plane plus these borders gives the position in the stored frame, for
        // the values and, in most layouts, for the colours too.
        const unsigned T = f.TopBorder, L = f.LeftBorder;
        const unsigned W = f.ActiveWidth, H = f.ActiveHeight;
        ASSERT_EQ(m.plane.width(), int(W)) << c.what;
        ASSERT_EQ(m.plane.height(), int(H)) << c.what;
        // One cell for each plane pixel, row by row, W to a row.
        const std::vector<Cell> got = cells(m.plane);
        // The colour of a stored sample at frame position (fx, fy), from the unshifted pattern.
        auto colour = [&](unsigned fx, unsigned fy, unsigned px, unsigned py) -> int {
            if (s.layout == 0x0C) {
                // The record is stored backwards, so the cell at row 0, column 0 is its last byte,
                // six[35]. The codes here stay within 0 to 2 and need no mapping from 3 to 1.
                const int code = six[35 - int((fy % 6) * 6 + fx % 6)];
                return code;
            }
            if (s.layout == 0x80) // four by four cells, taken at the plane position
                return int(wordPattern(0x46644664u)[int((py & 3) * 4 + (px & 3))]);
            if (s.layout == 0x00)
                return int(wordPattern(0x46644664u)[int((fy & 3) * 4 + (fx & 3))]);
            // The sixteen cells are read as eight rows of two columns, which repeats the 2 x 2
            // pattern four times downwards.
            const QByteArray bayer = wordPattern(0x94949494u);
            if (s.layout == 0x08) // cells two columns wide, the pattern moved by the left border
                return int(bayer[int((fy & 7) * 2 + ((L + ((px >> 1) & 1)) & 1))]);
            return int(bayer[int((fy & 7) * 2 + (fx & 1))]);
        };
        // Ends a case after five mismatches, so that a misplaced frame doesn't report hundreds of
        // cells.
        int bad = 0;
        for (unsigned y = 0; y < H && bad < 5; ++y)
            for (unsigned x = 0; x < W && bad < 5; ++x) {
                unsigned value, fx, fy;
                if (s.layout == 0x80) {
                    // Two stored rows make one line: even columns come from the first and odd
                    // columns from the second. Plane position x = 5, y = 3 is thus stored at row T
                    // + 7, column L + 2.
                    fy = T + 2 * y + (x & 1);
                    fx = L + x / 2;
                    value = made.frame1[std::size_t(fy) * s.rawW + fx];
                } else if (s.layout == 0x08) {
                    // Packed (the default) puts the first frame on the odd columns.
                    const bool firstFrame = ((x & 1) == 1) == f.Packed;
                    // Each plane row takes one row from each frame, and neighbouring columns
                    // alternate between them, so x / 2 finds the stored column in both.
                    fy = T + y;
                    fx = L + x / 2;
                    value = (firstFrame ? made.frame1 : made.frame2)[std::size_t(fy) * s.rawW + fx];
                } else {
                    fy = T + y;
                    fx = L + x;
                    value = made.frame1[std::size_t(fy) * s.rawW + fx];
                }
                const Cell& cell = got[std::size_t(y) * W + x];
                const int want = std::min(colour(fx, fy, x, y), 2);
                // The channel is compared only for non-zero samples, because a zero sample leaves
                // channel at -1.
                if (cell.value != value || (value != 0 && cell.channel != want)) {
                    ++bad;
                    ADD_FAILURE() << c.what << " at " << x << "," << y << ": " << cell.value << " in " << cell.channel
                                  << ", expected " << value << " in " << want;
                }
            }
        // No black level in the file: one per colour from the histograms.
        EXPECT_EQ(f.BlackLevel.size(), 3u) << c.what;
        EXPECT_EQ(f.AutoNeutral.size(), 3u) << c.what;
    }
}

TEST_F(RafTest, full_sixteen_bit_values_and_the_file_black_levels_are_kept)
{
    Shape s;
    s.tiff = true;
    s.black = {1024, 1025, 1026};
    Made made = make(s);
    // One sample of 40000 at frame position (3, 2).
    const std::size_t at = 2 * s.rawW + 3;
    // Changes the expected frame as well as the file, since the two were produced together and
    // must stay in agreement.
    made.frame1[at] = 40000;
    Read probe = readRaf(made.bytes);
    ASSERT_TRUE(probe.ok);
    // make() does not report where it put the samples, so a first parse supplies the offset for
    // the patch.
    const unsigned samples = probe.reader->RawDataOffset;
    // Sample 2 * 24 + 3 = 51 lies 102 bytes into the data, little-endian because the area is a
    // TIFF one.
    made.bytes.replace(int(samples + at * 2), 2, le16(40000));
    Mosaic m = readMosaic(made.bytes);
    const std::vector<Cell> got = cells(m.plane);
    // The shape has no borders, so the same index serves the stored frame and the plane.
    EXPECT_EQ(got[2 * s.rawW + 3].value, 40000u);
    // Exactly one count at index 40000 shows that the value was counted at full depth, neither
    // clipped to 12 or 14 bits nor counted twice.
    EXPECT_EQ(m.r.reader->Histograms[unsigned(got[2 * s.rawW + 3].channel)][40000], 1u);
    // Levels stated in the file take precedence over those worked out from the histograms.
    EXPECT_EQ(m.r.reader->BlackLevel, (std::vector<unsigned short>{1024, 1025, 1026}));
}

TEST_F(RafTest, a_file_cut_in_the_middle_of_the_picture_keeps_the_rows_it_holds)
{
    Shape s;
    s.tiff = true;
    s.rawW = 40;
    s.rawH = 20;
    Made made = make(s);
    Read probe = readRaf(made.bytes);
    ASSERT_TRUE(probe.ok);
    const unsigned start = probe.reader->RawDataOffset;
    // Eleven whole rows and part of the twelfth.
    QByteArray cut = made.bytes.left(int(start + 11 * s.rawW * 2 + 9));
    Mosaic m = readMosaic(cut);
    const std::vector<Cell> got = cells(m.plane);
    // The plane has its full 800 cells even though the data ended early; the rows without data are
    // zero.
    ASSERT_EQ(got.size(), std::size_t(s.rawW) * s.rawH);
    for (unsigned y = 0; y < s.rawH; ++y)
        for (unsigned x = 0; x < s.rawW; ++x)
            ASSERT_EQ(got[std::size_t(y) * s.rawW + x].value, y < 11 ? made.frame1[std::size_t(y) * s.rawW + x] : 0u)
                << x << "," << y;
    // The levels come from the rows read: nothing was counted beyond them.
    unsigned long long counted = 0;
    // Adds up the counts over the three colours. 11 * 40 = 440 means that the zero rows were left
    // out; counted in, they would pull the black levels towards 0.
    for (const auto& h : m.r.reader->Histograms)
        for (unsigned n : h)
            counted += n;
    EXPECT_EQ(counted, 11ull * s.rawW);
    EXPECT_EQ(m.r.reader->BlackLevel.size(), 3u);
}

TEST_F(RafTest, the_frame_cursor_stops_after_the_last_frame)
{
    Shape s;
    Made made = make(s);
    Read r = readRaf(made.bytes);
    ASSERT_TRUE(r.ok);
    // Must precede ReadScanline. Each call then delivers the next stored row, and with a single
    // frame the seventeenth call has nothing left to give.
    r.reader->SetCodec();
    std::vector<unsigned short> row(s.rawW);
    for (unsigned y = 0; y < s.rawH; ++y)
        ASSERT_TRUE(r.reader->ReadScanline(row.data(), s.rawW)) << y;
    EXPECT_FALSE(r.reader->ReadScanline(row.data(), s.rawW));
}

// ---------------------------------------------------------------- colour tables

TEST_F(RafTest, colour_matrices_come_from_the_model_key)
{
    // The bytes are never parsed here. The reader needs a device to be constructed, while
    // SetMatrix works from the model key and the colour count set by hand.
    Device d(QByteArray(200, '\0'));
    FF::RafFileStruct raf(&d.buffer);
    raf.ColorCount = 3;
    // Flattens both matrices so that they can be compared with plain lists. The accessor is called
    // with c first, and c runs fastest, so each group of three in the lists shares one r.
    auto matrices = [&](unsigned key) {
        raf.ModelKey = key;
        raf.SetMatrix();
        std::vector<double> m1, m2;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                m1.push_back(raf.ColorMatrix1(c, r));
                m2.push_back(raf.ColorMatrix2(c, r));
            }
        return std::make_pair(m1, m2);
    };
    const std::vector<double> fallback = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};
    // A key of zero and one that is not in the table both get the fallback for both matrices.
    for (unsigned key : {0u, 0x12345678u}) {
        const auto m = matrices(key);
        EXPECT_EQ(m.first, fallback) << key;
        EXPECT_EQ(m.second, fallback) << key;
    }
    // Two model keys that share one pair of matrices.
    const auto a = matrices(0x5AB1C722u);
    const auto b = matrices(0x9061B588u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.first, (std::vector<double>{1.267, -0.66, 0.0088, -0.2824, 1.0665, 0.2495, -0.0842, 0.1988, 0.7109}));
    EXPECT_EQ(a.second, (std::vector<double>{0.8458, -0.2451, -0.0855, -0.4597, 1.2447, 0.2407, -0.1475, 0.2482, 0.6526}));
    // This model has a second matrix of its own but no first. The same reader held another model's
    // pair just before, so the fallback also shows that SetMatrix leaves nothing behind from the
    // previous key.
    const auto own = matrices(0x3EDD0226u);
    EXPECT_EQ(own.first, fallback);
    EXPECT_EQ(own.second, (std::vector<double>{1.0763, -0.456, -0.0917, -0.3346, 1.1311, 0.2322, -0.0475, 0.1135, 0.5843}));

    // The key is the CRC-32 of the trimmed model name.
    Shape s;
    // The trailing space must go before the key is computed, or the CRC would differ and the model
    // would lose its own tables.
    s.model = "X-T1 ";
    Read r = readRaf(make(s).bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.reader->Model, QStringLiteral("X-T1"));
    EXPECT_EQ(r.reader->ModelKey, pythonCrc32("X-T1"));
}

// ---------------------------------------------------------------- previews

TEST_F(RafTest, thumbnails_use_the_exif_one_when_large_enough_else_the_preview_reduced)
{
    RafLayout layout;
    // A preview of 1920 x 1280 that carries an EXIF thumbnail of 160 x 120.
    layout.jpeg = previewJpeg("X-T1", 1, 1920, 1280, 160, 120);
    layout.records = {words(0x0100, {8, 8})};
    Area a;
    // Sized to the frame, 8 * 8 samples of two bytes; the pixel values don't matter to the
    // previews.
    a.samples = QByteArray(128, '\1');
    a.width = a.height = 8;
    layout.areas = {a};
    const QByteArray bytes = buildRaf(layout).bytes;
    // At 160 the EXIF thumbnail is just large enough. At 200 it isn't, and the preview divided by
    // 8 gives 240 x 160. At 300 that would be too small in turn, so the division is by 4, giving
    // 480 x 320.
    const struct {
        unsigned size;
        int w, h;
    } cases[] = {{160, 160, 120}, {200, 240, 160}, {300, 480, 320}};
    for (const auto& c : cases) {
        Read r = readRaf(bytes);
        ASSERT_TRUE(r.ok);
        DS::PixelPlane plane;
        ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, c.size, nullptr)) << c.size;
        EXPECT_EQ(plane.width(), c.w) << c.size;
        EXPECT_EQ(plane.height(), c.h) << c.size;
    }
    // Without an EXIF thumbnail the 1920 x 1280 preview is reduced 8 times for 160.
    layout.jpeg = previewJpeg("X-T1", 1, 1920, 1280);
    Read r = readRaf(buildRaf(layout).bytes);
    ASSERT_TRUE(r.ok);
    DS::PixelPlane plane;
    ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, 160, nullptr));
    EXPECT_EQ(plane.width(), 240);
    EXPECT_EQ(plane.height(), 160);
    // The sizes listed are the preview's and the thumbnail's.
    Device d(bytes);
    // Reads the first file again, the one with both pictures; the preview leads the list and the
    // thumbnail ends it.
    const auto sizes = FF::FileFormatRaf().GetThumbnailSizes(&d.buffer);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes.front().width, 1920);
    EXPECT_EQ(sizes.back().width, 160);
}

// ---------------------------------------------------------------- the load sequence

std::vector<Shape> everyLayout()
{
    // One shape for each mosaic reader and a last one for the sideways model. They are copied from
    // the Bayer shape, so a change to its size reaches the whole set.
    std::vector<Shape> out;
    Shape bayer;
    bayer.rawW = 30;
    bayer.rawH = 20;
    bayer.picH = 16;
    bayer.picW = 28;
    out.push_back(bayer);
    Shape diagonal = bayer;
    diagonal.layout = 0x00;
    out.push_back(diagonal);
    Shape two = bayer;
    two.layout = 0x80;
    // Drops the picture record: at two rows to a line, 20 stored rows give 10 lines, fewer than
    // the 16 that the record would state.
    two.picH = -1;
    out.push_back(two);
    Shape exr = bayer;
    exr.layout = 0x08;
    exr.second = true;
    out.push_back(exr);
    Shape six = bayer;
    six.layout = 0x0C;
    six.pattern = QByteArray("\1\1\0\1\1\2\1\1\2\1\1\0\2\0\1\0\2\1\1\1\2\1\1\0\1\1\0\1\1\2\0\2\1\2\0\1", 36);
    out.push_back(six);
    Shape sideways = diagonal;
    sideways.model = kQuarterTurnModel;
    // Combines the sensor's own quarter turn with one from the orientation tag, so both have to be
    // taken into account in the predicted size.
    sideways.orientation = 6;
    out.push_back(sideways);
    return out;
}

TEST_F(RafTest, every_layout_develops_upright_to_the_predicted_size_through_the_registry)
{
    // Fills the catalogue that CreateFormat draws on; the test then works through the base class,
    // as a caller with no knowledge of RAF would.
    FF::RegisterRawFormats();
    std::unique_ptr<FF::FileFormatBase> format(FF::CreateFormat(FF::eFileRaf));
    ASSERT_TRUE(dynamic_cast<FF::FileFormatRaf*>(format.get()));
    EXPECT_STREQ(format->Extension(), "raf");
    EXPECT_STREQ(format->SupportedExtensions(), "Fujifilm raw format(*.raf)");
    EXPECT_EQ(int(format->BaseCaps()), 8);
    EXPECT_EQ(int(format->FileFormatType()), 15);
    for (const Shape& s : everyLayout()) {
        const QByteArray bytes = make(s).bytes;
        const std::string at = std::to_string(s.layout) + " " + s.model.toStdString();
        Device d(bytes);
        FF::MetaDataRef predicted(new Tavno::Document::MetaData);
        // The size is predicted before development, from the headers and on a separate device. The
        // load must then produce just that size, since a caller may already have used the
        // prediction.
        ASSERT_TRUE(format->LoadMetaInfo(&d.buffer, predicted)) << at;
        Device d2(bytes);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        QImage preview;
        ASSERT_TRUE(format->LoadPlane(&d2.buffer, plane, profile, meta, &preview, nullptr))
            << at << format->lastError.toStdString();
        EXPECT_EQ(plane.colorChannelType(), DS::CT_UInt16) << at;
        EXPECT_EQ(unsigned(plane.width()), metaValue(predicted, "/STD", "Width").toUInt()) << at;
        EXPECT_EQ(unsigned(plane.height()), metaValue(predicted, "/STD", "Height").toUInt()) << at;
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toInt(), plane.width()) << at;
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("RAF")) << at;
        EXPECT_TRUE(meta->GetSection("/TMP/FILTER_Raw")) << at;
        ASSERT_TRUE(profile) << at;
        EXPECT_FALSE(preview.isNull()) << at;
        // The longer side is the one limited, so this holds for upright and sideways pictures.
        EXPECT_LE(std::max(preview.width(), preview.height()), 160) << at;
        // The undeveloped load keeps the mosaic geometry.
        Device d3(bytes);
        DS::PixelPlane raw;
        FF::MetaDataRef rawMeta(new Tavno::Document::MetaData);
        // Uses the same file without development: no scaling and no turn, so width and height are
        // those of the active mosaic, which the metadata must state as well.
        ASSERT_TRUE(format->LoadRawData(&d3.buffer, raw, profile, rawMeta, nullptr)) << at;
        Read r = readRaf(bytes);
        EXPECT_EQ(unsigned(raw.width()), r.reader->ActiveWidth) << at;
        EXPECT_EQ(unsigned(raw.height()), r.reader->ActiveHeight) << at;
        EXPECT_EQ(metaValue(rawMeta, "/STD", "Width").toUInt(), r.reader->ActiveWidth) << at;
    }
    // The catalogue is shared by the whole process, so the RAF creator is taken out again for the
    // tests that run later.
    FF::SetFormatCreator(FF::eFileRaf, nullptr);
}

TEST_F(RafTest, developed_planes_are_the_same_on_one_and_sixteen_threads)
{
    // A copy, since its height is changed below.
    for (Shape s : everyLayout()) {
        // Tall enough for several bands of every development step.
        s.rawH = 180;
        // Leaves 2 spare rows above and 2 below, as in the 20-row shapes; a shape without a
        // picture record stays without one.
        s.picH = s.picH < 0 ? -1 : 176;
        const QByteArray bytes = make(s).bytes;
        std::vector<unsigned short> results[2];
        int k = 0;
        for (int threads : {1, 16}) {
            // Lives for one turn of the loop, so each load runs entirely under its own thread
            // count.
            Tavno::Tasks::ScopedThreadCount guard(threads);
            Device d(bytes);
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Tavno::Document::MetaData);
            ASSERT_TRUE(FF::FileFormatRaf().LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
            results[k++] = RawTest::readWords(plane, RawTest::rgbIds());
        }
        // Compares exact words, with no tolerance: a step whose bands affected each other's edges
        // or summed in a varying order would show here.
        EXPECT_EQ(results[0], results[1]) << s.layout;
    }
}

} // namespace
